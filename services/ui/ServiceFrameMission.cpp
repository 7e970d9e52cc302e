// The shared service frame: what the doctor-car and night-doctor frames take
// from the 118 mission - the outcome rules, the colour codes, where the
// vehicle goes after the mission, the summary - and the map, hospital and
// SMS buttons of the frames that have them. The rules are those of
// services/Mission118.h, with the parts these frames lack switched off.
#include "services/ui/ServiceFrame.h"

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
#include "services/ui/FrmSmsMissione.h"
#include "services/ui/ServicePanels.h"
#include "shell/ui/Extensions.h"


namespace quadrillo {

void ServiceFrame::wireMission()
{
    if (m_desc.destinationPicker)
        connect(m_panels.destination->btnOspedaliTo, &QToolButton::clicked, this, &ServiceFrame::btnOspedaliToClick);
    if (m_desc.sms)
        connect(m_panels.sms->btnSms, &QPushButton::clicked, this, &ServiceFrame::btnSmsClick);
    if (m_desc.map)
        connect(m_panels.place->GetMap, &QToolButton::clicked, this, &ServiceFrame::showMap);
    if (m_desc.summary) {
        connect(m_panels.summary->Btn118, &QPushButton::clicked, m_panels.summary->acnOrari118, &QAction::trigger);
        connect(m_panels.summary->acnOrari118, &QAction::triggered, this, [this] { guarded([this] { showSummary(); }); });
    }

    if (m_desc.colourCodes) {
        onChoiceCommitted(m_panels.request->TRASP_A, [this] { chooseTransportTo(); });
        // A colour code written by the outcome rules is coloured as a chosen one.
        connect(m_dm.DataSetServizi, &DataSet::valueChanged, this, [this](int, const QString &field) {
            if (field == QLatin1String("trasp_a") || field == QLatin1String("trasp_r"))
                paintCodes();
        });
        paintCodes();
    }

    if (m_desc.outcomeRules) {
        connect(m_panels.outcome->STATO, &QComboBox::activated, this, [this] { guarded([this] { chooseOutcome(); }); });
        // A new mission shows the transport part with its outcome; a stored
        // one is corrected with everything in sight.
        if (m_live)
            setTransportPartShown(false);
    }

    if (m_desc.availability) {
        // No placeholder persons, and a standby point moves no position.
        m_after = std::make_unique<VehicleAfterMission>(m_dm, VehicleAfterMission::Options{false, false});
        m_periodBinder = new FieldBinder(m_dm.DataSetOrariDispo, this);
        m_periodBinder->lookup(m_panels.end->MOTIVOSTACCO, QStringLiteral("motivo_stacco"), m_dm.TblMotiviStacco,
                               QStringLiteral("motivo"));
        if (m_desc.standbyPoints) {
            DataSet *points = m_dm.mod().TblColonnine;
            if (!points->isOpen())
                points->open();
            bindTableDropDown(m_panels.end->COLONNINA, points, {QStringLiteral("colonnina"), QStringLiteral("comune")});
        }
        m_panels.end->POSIZIONE->setCurrentIndex(-1);
        m_panels.end->COLONNINA->setCurrentIndex(-1);
        hideStandbyAndReason();
        connect(m_panels.end->POSIZIONE, &QComboBox::activated, this, &ServiceFrame::chooseAvailability);
        // Another vehicle: the choice made for the previous one no longer holds.
        connect(m_dm.DataSetServizi, &DataSet::valueChanged, this, [this](int, const QString &field) {
            if (field != QLatin1String("mezzo") || m_after->choice() == Availability::None)
                return;
            m_after->reset();
            m_panels.end->POSIZIONE->setCurrentIndex(-1);
            hideStandbyAndReason();
        });
        if (!m_live) {
            m_panels.end->POSIZIONE->setEnabled(false);
            m_panels.end->COLONNINA->setEnabled(false);
        }
    }
}

// ---------------------------------------------------------------- outcome

namespace {
// The rows of the transport part of a mission.
const Part kTransportPart[] = {Part::Loaded, Part::Waiting, Part::TransportCode, Part::DestinationHospital,
                               Part::DestinationTown};
} // namespace

void ServiceFrame::setTransportPartShown(bool shown)
{
    for (Part part : kTransportPart)
        setShown(part, shown);
}

void ServiceFrame::chooseOutcome()
{
    const OutcomeEffect effect = outcomeEffect(outcomeCode(m_dm));
    // What every outcome does first.
    unpaintColourCode(m_panels.destination->TRASP_R);
    m_panels.destination->TRASP_R->setEnabled(true);
    setTransportPartShown(false);
    m_panels.free->lblOraLib->setText(QStringLiteral("Ora libero da P.S. :"));
    setShown(Part::OnSite, true);
    if (effect.transport)
        setTransportPartShown(true);
    if (effect.fixedTransportColour) {
        setShown(Part::TransportCode, true);
        m_panels.destination->TRASP_R->setEnabled(false);
    }
    if (effect.interrupted) {
        m_panels.free->lblOraLib->setText(QStringLiteral("Ora Interrotta :"));
        setShown(Part::OnSite, false);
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
    paintColourCode(m_panels.request->TRASP_A, colourTone(m_dm.value(QStringLiteral("trasp_a")).toString()));
    paintColourCode(m_panels.destination->TRASP_R, colourTone(m_dm.value(QStringLiteral("trasp_r")).toString()));
}

void ServiceFrame::chooseTransportTo()
{
    // A white or black code is no dispatch code: the doctor car drops it
    // without a word.
    if (!refusedAsDispatchColour(m_dm.value(QStringLiteral("trasp_a")).toString()))
        return;
    m_binder->clear(QStringLiteral("trasp_a"));
    paintColourCode(m_panels.request->TRASP_A, ColourTone::White);
    m_panels.request->TRASP_A->setFocus();
}

// ---------------------------------------------------------------- after the mission

void ServiceFrame::hideStandbyAndReason()
{
    setShown(Part::StandbyPoint, false);
    setShown(Part::DetachReason, false);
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
            m_panels.end->COLONNINA->setCurrentIndex(-1);
            setShown(Part::StandbyPoint, true);
        } else if (choice == Availability::OutOfService) {
            setShown(Part::DetachReason, true);
            m_panels.end->MOTIVOSTACCO->setFocus();
        }
    });
}

// ---------------------------------------------------------------- summary, SMS, map

void ServiceFrame::showSummary()
{
    commitEdits();
    const Availability choice = m_after ? m_after->choice() : Availability::None;
    FrmChiusuraMissione summary(this);
    summary.fill(missionSummary(m_dm), availabilityText(choice, m_panels.end->MOTIVOSTACCO->currentText()),
                 m_panels.destination->TRASP_R->property("colourShown").value<QColor>());
    summary.exec();
}

void ServiceFrame::btnSmsClick()
{
    commitEdits();
    guarded([this] { FrmSmsMissione::open(*this, m_dm); });
}

void ServiceFrame::showMap()
{
    commitEdits();
    const QString town = m_panels.place->luogo_citta->text().trimmed();
    const QString street = m_panels.place->INDIRIZZO->text().trimmed().toUpper();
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
