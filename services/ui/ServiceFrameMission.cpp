// The shared service frame: what the doctor-car and night-doctor frames add
// to the others - the outcome rules, the colour codes, where the vehicle goes
// after the mission, the summary, the SMS and the map.
#include "services/ui/ServiceFrame.h"

#include "ui_ServiceFrame.h"

#include "data/ErrorHandler.h"
#include "data/ModServ.h"
#include "data/Prompt.h"
#include "data/Utils.h"
#include "services/FrameRules.h"
#include "services/ui/FrameDescription.h"
#include "shell/ui/Extensions.h"

#include <QDateTime>
#include <QHeaderView>
#include <QTableView>

namespace quadrillo {

using namespace framerules;

namespace {
void paintCode(QComboBox *combo, const QString &word)
{
    const char *colour = nullptr;
    switch (codeColour(word)) {
    case CodeColour::Unchanged: return;
    case CodeColour::White: colour = "white"; break;
    case CodeColour::Green: colour = "lime"; break;
    case CodeColour::Yellow: colour = "yellow"; break;
    case CodeColour::Red: colour = "red"; break;
    }
    combo->setStyleSheet(QStringLiteral("QComboBox { background-color: %1; }").arg(QLatin1String(colour)));
}
} // namespace

QPair<QString, QString> mapAddress(const ServiceFrame &frame)
{
    return {frame.ui().INDIRIZZO->text().trimmed(), frame.ui().luogo_citta->text().trimmed()};
}

void ServiceFrame::wireMission()
{
    connect(m_ui->btnSms, &QPushButton::clicked, this, &ServiceFrame::btnSmsClick);
    connect(m_ui->GetMap, &QToolButton::clicked, this, &ServiceFrame::GetMapClick);
    connect(m_ui->Btn118, &QPushButton::clicked, m_ui->acnOrari118, &QAction::trigger);
    connect(m_ui->acnOrari118, &QAction::triggered, this, &ServiceFrame::showSummary);

    if (m_desc.colourCodes) {
        connect(m_ui->TRASP_A, &QComboBox::activated, this, &ServiceFrame::trasportoAClick);
        connect(m_dm.DataSetServizi, &DataSet::valueChanged, this, [this](int, const QString &field) {
            if (field == QLatin1String("trasp_a") || field == QLatin1String("trasp_r"))
                paintCodes();
        });
        paintCodes();
    }

    if (m_desc.outcomeRules) {
        connect(m_ui->STATO, &QComboBox::activated, this, &ServiceFrame::STATOClick);
        // A new mission shows the transport part with its outcome; a stored
        // one is corrected with everything in sight.
        if (m_live)
            hideTransportPart();
    }

    if (m_desc.availability) {
        m_periodBinder = new RecordBinder(m_dm.DataSetOrariDispo, this);
        m_periodBinder->lookup(m_ui->MOTIVOSTACCO, QStringLiteral("motivo_stacco"), m_dm.TblMotiviStacco,
                               QStringLiteral("motivo"));
        if (m_desc.standbyPoints) {
            DataSet *points = ModServ::instance().TblColonnine;
            if (!points->isOpen())
                points->open();
            auto *view = new QTableView(m_ui->COLONNINA);
            view->horizontalHeader()->hide();
            view->verticalHeader()->hide();
            view->setSelectionBehavior(QAbstractItemView::SelectRows);
            m_ui->COLONNINA->setModel(points);
            m_ui->COLONNINA->setView(view);
            for (int c = 0; c < points->columnCount(); ++c) {
                const QString field = points->fieldNames().value(c);
                view->setColumnHidden(c, field != QLatin1String("colonnina") && field != QLatin1String("comune"));
            }
            view->resizeColumnsToContents();
            m_ui->COLONNINA->setModelColumn(std::max(0, points->fieldIndex(QStringLiteral("colonnina"))));
        }
        m_ui->POSIZIONE->setCurrentIndex(-1);
        m_ui->COLONNINA->setCurrentIndex(-1);
        setShown("@COLONNINA", false);
        setShown("@MOTIVOSTACCO", false);
        connect(m_ui->POSIZIONE, &QComboBox::activated, this,
                [this](int index) { POSIZIONEChange(m_ui->POSIZIONE->itemText(index)); });
        // Another vehicle: the choice made for the previous one no longer holds.
        connect(m_dm.DataSetServizi, &DataSet::valueChanged, this, [this](int, const QString &field) {
            if (field != QLatin1String("mezzo") || m_ui->POSIZIONE->currentIndex() < 0)
                return;
            m_ui->POSIZIONE->setCurrentIndex(-1);
            setShown("@COLONNINA", false);
            setShown("@MOTIVOSTACCO", false);
        });
        if (!m_live) {
            m_ui->POSIZIONE->setEnabled(false);
            m_ui->COLONNINA->setEnabled(false);
        }
    }
}

// ---------------------------------------------------------------- outcome

void ServiceFrame::hideTransportPart()
{
    for (const char *name : {"@CARIC", "@DEST", "@TRASPR", "@DESTOSP", "@DESTCITTA"})
        setShown(name, false);
}

void ServiceFrame::STATOClick()
{
    guarded([this] {
        const OutcomeEffect effect = outcomeEffect(outcomeCode(*m_dm.TblStato, m_dm.value(QStringLiteral("stato")).toString()));
        // What every outcome does first.
        m_ui->TRASP_R->setStyleSheet({});
        m_ui->TRASP_R->setEnabled(true);
        hideTransportPart();
        m_ui->lblOraLib->setText(QStringLiteral("Ora libero da P.S. :"));
        setShown("@POSTO", true);
        if (effect.transport)
            for (const char *name : {"@CARIC", "@DEST", "@DESTOSP", "@DESTCITTA"})
                setShown(name, true);
        if (effect.transportCodeShown) {
            setShown("@TRASPR", true);
            m_ui->TRASP_R->setEnabled(!effect.transportCodeLocked);
        }
        if (effect.interrupted) {
            m_ui->lblOraLib->setText(QStringLiteral("Ora Interrotta :"));
            setShown("@POSTO", false);
        }
        applyOutcome(m_dm, effect);
        if (m_desc.colourCodes)
            paintCodes();
    });
}

// ---------------------------------------------------------------- colour codes

void ServiceFrame::paintCodes()
{
    if (!m_dm.hasRecord())
        return;
    paintCode(m_ui->TRASP_A, m_dm.value(QStringLiteral("trasp_a")).toString());
    paintCode(m_ui->TRASP_R, m_dm.value(QStringLiteral("trasp_r")).toString());
}

void ServiceFrame::trasportoAClick()
{
    // A white or black code is no dispatch code: the doctor car drops it
    // without a word.
    if (!refusedAsDispatchCode(m_dm.value(QStringLiteral("trasp_a")).toString()))
        return;
    m_binder->clear(QStringLiteral("trasp_a"));
    paintCode(m_ui->TRASP_A, QStringLiteral("BIANCO"));
    m_ui->TRASP_A->setFocus();
}

// ---------------------------------------------------------------- after the mission

void ServiceFrame::POSIZIONEChange(const QString &item)
{
    guarded([this, &item] {
        commitEdits();
        setShown("@COLONNINA", false);
        setShown("@MOTIVOSTACCO", false);
        const std::optional<AvailabilityChoice> choice = availabilityChoice(item);
        if (!choice)
            return;
        chooseAvailability(m_dm, *choice, QDateTime::currentDateTime());
        if (*choice == AvailabilityChoice::AtStandbyPoint) {
            m_ui->COLONNINA->setCurrentIndex(-1);
            setShown("@COLONNINA", true);
        } else if (*choice == AvailabilityChoice::OutOfService) {
            setShown("@MOTIVOSTACCO", true);
            m_ui->MOTIVOSTACCO->setFocus();
        }
    });
}

// ---------------------------------------------------------------- summary, SMS, map

void ServiceFrame::showSummary()
{
    commitEdits();
    ShowNotImplemented();
}

void ServiceFrame::btnSmsClick()
{
    commitEdits();
    if (const ActionHandler handler = actionHandler(MissionSmsKey))
        guarded([&] { handler(*this); });
    else
        ShowNotImplemented();
}

void ServiceFrame::GetMapClick()
{
    commitEdits();
    const auto [street, town] = mapAddress(*this);
    if (street.isEmpty() || town.isEmpty()) {
        showWarning(QStringLiteral("Inserire un'indirizzo valido."));
        return;
    }
    if (const ActionHandler handler = actionHandler(LocateOnMapKey))
        guarded([&] { handler(*this); });
    else
        ShowNotImplemented();
}

} // namespace quadrillo
