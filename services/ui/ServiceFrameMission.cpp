// The shared service frame: what the doctor-car and night-doctor frames take
// from the 118 mission - the outcome rules, the colour codes, where the
// vehicle goes after the mission, the summary - and the map, hospital and
// SMS buttons of the frames that have them. The rules are those of
// services/Mission118.h, with the parts these frames lack switched off.
#include "services/ui/ServiceFrame.h"


#include "ui_FrameExtras.h"
#include "ui_ServiceFrame.h"

#include "data/ui/ColumnProxy.h"
#include "data/ErrorHandler.h"
#include "data/ui/Accessibility.h"
#include "data/ModServ.h"
#include "data/Prompt.h"
#include "data/Utils.h"
#include "services/Mission118.h"
#include "services/ui/ColourCodeCombo.h"
#include "services/ui/FrameDescription.h"
#include "services/ui/FrmChiusuraMissione.h"
#include "services/ui/MissionSms.h"
#include "shell/ui/Extensions.h"

#include <QHeaderView>
#include <QTableView>

namespace quadrillo {

namespace {
int gridRow(QGridLayout *grid, QWidget *w)
{
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(grid->indexOf(w), &row, &column, &rows, &columns);
    return row;
}
} // namespace

void ServiceFrame::placeExtras()
{
    m_extras = std::make_unique<Ui::FrameExtras>();
    auto *form = new QWidget;
    m_extras->setupUi(form);
    Ui::FrameExtras &x = *m_extras;
    // Beside the street and the destination hospital; under the end time;
    // after the persons.
    m_ui->grpInterventoLayout->addWidget(x.GetMap, gridRow(m_ui->grpInterventoLayout, m_ui->INDIRIZZO), 3);
    m_ui->grpDestinazioneLayout->addWidget(x.btnOspedaliTo, gridRow(m_ui->grpDestinazioneLayout, m_ui->DESTINAZ), 3);
    const int end = gridRow(m_ui->grpFineLayout, m_ui->ORA_FINE);
    const std::pair<QWidget *, QWidget *> rows[] = {
        {x.lblPosizione, x.POSIZIONE}, {x.lblColonnina, x.COLONNINA}, {x.lblMotivoStacco, x.MOTIVOSTACCO}};
    for (int i = 0; i < 3; ++i) {
        m_ui->grpFineLayout->addWidget(rows[i].first, end + 1 + i, 0);
        m_ui->grpFineLayout->addWidget(rows[i].second, end + 1 + i, 1, 1, 3);
    }
    const int persons = m_ui->colonna3Layout->indexOf(m_ui->grpTrasportati);
    m_ui->colonna3Layout->insertWidget(persons + 1, x.grpChiusura);
    m_ui->colonna3Layout->insertWidget(persons + 2, x.grpSms);
    x.acnOrari118->setParent(this);
    delete form;
}

void ServiceFrame::wireMission()
{
    Ui::FrameExtras *x = m_extras.get();
    if (x && m_desc.destinationPicker)
        connect(x->btnOspedaliTo, &QToolButton::clicked, this, &ServiceFrame::btnOspedaliToClick);
    if (x && m_desc.sms)
        connect(x->btnSms, &QPushButton::clicked, this, &ServiceFrame::btnSmsClick);
    if (x && m_desc.map)
        connect(x->GetMap, &QToolButton::clicked, this, &ServiceFrame::showMap);
    if (x && m_desc.summary) {
        connect(x->Btn118, &QPushButton::clicked, x->acnOrari118, &QAction::trigger);
        connect(x->acnOrari118, &QAction::triggered, this, [this] { guarded([this] { showSummary(); }); });
    }

    if (m_desc.colourCodes) {
        onChoiceCommitted(m_ui->TRASP_A, [this] { chooseTransportTo(); });
        // A colour code written by the outcome rules is coloured as a chosen one.
        connect(m_dm.DataSetServizi, &DataSet::valueChanged, this, [this](int, const QString &field) {
            if (field == QLatin1String("trasp_a") || field == QLatin1String("trasp_r"))
                paintCodes();
        });
        paintCodes();
    }

    if (m_desc.outcomeRules) {
        connect(m_ui->STATO, &QComboBox::activated, this, [this] { guarded([this] { chooseOutcome(); }); });
        // A new mission shows the transport part with its outcome; a stored
        // one is corrected with everything in sight.
        if (m_live)
            hideTransportPart();
    }

    if (x && m_desc.availability) {
        // No placeholder persons, and a standby point moves no position.
        m_after = std::make_unique<VehicleAfterMission>(m_dm, VehicleAfterMission::Options{false, false});
        m_periodBinder = new FieldBinder(m_dm.DataSetOrariDispo, this);
        m_periodBinder->lookup(x->MOTIVOSTACCO, QStringLiteral("motivo_stacco"), m_dm.TblMotiviStacco,
                               QStringLiteral("motivo"));
        if (m_desc.standbyPoints) {
            DataSet *points = m_dm.mod().TblColonnine;
            if (!points->isOpen())
                points->open();
            bindTableDropDown(x->COLONNINA, points, {QStringLiteral("colonnina"), QStringLiteral("comune")});
        }
        x->POSIZIONE->setCurrentIndex(-1);
        x->COLONNINA->setCurrentIndex(-1);
        hideStandbyAndReason();
        connect(x->POSIZIONE, &QComboBox::activated, this, &ServiceFrame::chooseAvailability);
        // Another vehicle: the choice made for the previous one no longer holds.
        connect(m_dm.DataSetServizi, &DataSet::valueChanged, this, [this](int, const QString &field) {
            if (field != QLatin1String("mezzo") || m_after->choice() == Availability::None)
                return;
            m_after->reset();
            m_extras->POSIZIONE->setCurrentIndex(-1);
            hideStandbyAndReason();
        });
        if (!m_live) {
            x->POSIZIONE->setEnabled(false);
            x->COLONNINA->setEnabled(false);
        }
    }
}

// ---------------------------------------------------------------- outcome

void ServiceFrame::hideTransportPart()
{
    for (const char *name : {"@CARIC", "@DEST", "@TRASPR", "@DESTOSP", "@DESTCITTA"})
        setShown(name, false);
}

void ServiceFrame::chooseOutcome()
{
    const OutcomeEffect effect = outcomeEffect(outcomeCode(m_dm));
    // What every outcome does first.
    unpaintColourCode(m_ui->TRASP_R);
    m_ui->TRASP_R->setEnabled(true);
    hideTransportPart();
    m_ui->lblOraLib->setText(QStringLiteral("Ora libero da P.S. :"));
    setShown("@POSTO", true);
    if (effect.transport)
        for (const char *name : {"@CARIC", "@DEST", "@TRASPR", "@DESTOSP", "@DESTCITTA"})
            setShown(name, true);
    if (effect.fixedTransportColour) {
        setShown("@TRASPR", true);
        m_ui->TRASP_R->setEnabled(false);
    }
    if (effect.interrupted) {
        m_ui->lblOraLib->setText(QStringLiteral("Ora Interrotta :"));
        setShown("@POSTO", false);
    }
    applyOutcome(m_dm, effect);
    if (m_desc.colourCodes)
        paintCodes();
}

// ---------------------------------------------------------------- colour codes

void ServiceFrame::paintCodes()
{
    if (!m_dm.hasRecord())
        return;
    paintColourCode(m_ui->TRASP_A, colourTone(m_dm.value(QStringLiteral("trasp_a")).toString()));
    paintColourCode(m_ui->TRASP_R, colourTone(m_dm.value(QStringLiteral("trasp_r")).toString()));
}

void ServiceFrame::chooseTransportTo()
{
    // A white or black code is no dispatch code: the doctor car drops it
    // without a word.
    if (!refusedAsDispatchColour(m_dm.value(QStringLiteral("trasp_a")).toString()))
        return;
    m_binder->clear(QStringLiteral("trasp_a"));
    paintColourCode(m_ui->TRASP_A, ColourTone::White);
    m_ui->TRASP_A->setFocus();
}

// ---------------------------------------------------------------- after the mission

void ServiceFrame::hideStandbyAndReason()
{
    setShown("@COLONNINA", false);
    setShown("@MOTIVOSTACCO", false);
}

void ServiceFrame::chooseAvailability(int index)
{
    if (!m_after || index < -1 || index > int(Availability::OnTheRoad))
        return;
    guarded([this, index] {
        commitEdits();
        hideStandbyAndReason();
        const auto choice = Availability(index);
        m_after->choose(choice);
        if (choice == Availability::AtStandby) {
            m_extras->COLONNINA->setCurrentIndex(-1);
            setShown("@COLONNINA", true);
        } else if (choice == Availability::OutOfService) {
            setShown("@MOTIVOSTACCO", true);
            m_extras->MOTIVOSTACCO->setFocus();
        }
    });
}

// ---------------------------------------------------------------- summary, SMS, map

void ServiceFrame::showSummary()
{
    commitEdits();
    const Availability choice = m_after ? m_after->choice() : Availability::None;
    FrmChiusuraMissione summary(this);
    summary.fill(missionSummary(m_dm), availabilityText(choice, m_extras->MOTIVOSTACCO->currentText()),
                 m_ui->TRASP_R->property("colourShown").value<QColor>());
    summary.exec();
}

void ServiceFrame::btnSmsClick()
{
    commitEdits();
    guarded([this] { showMissionSms(*this, m_dm); });
}

void ServiceFrame::showMap()
{
    commitEdits();
    const QString town = m_ui->luogo_citta->text().trimmed();
    const QString street = m_ui->INDIRIZZO->text().trimmed().toUpper();
    if (town.isEmpty() || street.isEmpty()) {
        showWarning(QStringLiteral("Inserire un'indirizzo valido."));
        return;
    }
    if (const AddressLocator locate = addressLocator())
        guarded([&] { locate(*this, town, QString(), street); });
    else
        ShowNotImplemented();
}

} // namespace quadrillo
