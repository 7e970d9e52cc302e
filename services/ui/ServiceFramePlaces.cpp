// The shared service frame: pick-up and destination as an address or a
// hospital, the hospital picker, the new-client button and the templates.
#include "services/ui/ServiceFrame.h"

#include "registries/ui/FrmCliente.h"
#include "registries/ui/FrmOspedali.h"
#include "data/ModServ.h"
#include "data/ui/ColumnProxy.h"
#include "data/ErrorHandler.h"
#include "data/ui/Utils.h"
#include "services/ui/FrameDescription.h"
#include "services/ui/ServicePanels.h"


namespace quadrillo {

// ---------------------------------------------------------------- places

void ServiceFrame::wirePlaceKinds()
{
    connect(m_panels.place->btnOspedaliFrom, &QToolButton::clicked, this, &ServiceFrame::btnOspedaliFromClick);

    if (m_desc.transportedBox) {
        // toggled fires only when the state changes, so setting the box to the state it already
        // has shows or hides nothing; hence the explicit showTransported call below.
        connect(m_panels.destination->chkTrasportato, &QCheckBox::toggled, this, &ServiceFrame::showTransported);
        // A record that names a destination (reopened) keeps it in sight.
        const bool destination = m_dm.hasRecord() && !m_dm.value(QStringLiteral("destinaz")).toString().isEmpty();
        m_panels.destination->chkTrasportato->setChecked(destination);
        showTransported(destination);
    }

    if (!m_desc.placeKinds)
        return;
    // clicked rather than toggled: showPickUpAs and showDestinationAs set these radio buttons
    // themselves, and setChecked emits no clicked, so they do not call themselves again.
    connect(m_panels.place->rdiFromIndirizzo, &QRadioButton::clicked, this, [this] { showPickUpAs(false); });
    connect(m_panels.place->rdiFromOspedale, &QRadioButton::clicked, this, [this] { showPickUpAs(true); });
    connect(m_panels.destination->rdiToIndirizzo, &QRadioButton::clicked, this, [this] { showDestinationAs(false); });
    connect(m_panels.destination->rdiToOspedale, &QRadioButton::clicked, this, [this] { showDestinationAs(true); });
    // A new record starts from the frame's usual trip; a stored place shows
    // as what it is (a hospital is written "H. ...").
    const QString luogo = m_dm.hasRecord() ? m_dm.value(QStringLiteral("luogo")).toString() : QString();
    const QString destinaz = m_dm.hasRecord() ? m_dm.value(QStringLiteral("destinaz")).toString() : QString();
    if (luogo.isEmpty())
        showPickUpAs(m_desc.pickUpHospitalFirst);
    else
        ChooseDestinationKind(luogo, m_panels.place->rdiFromIndirizzo, m_panels.place->rdiFromOspedale);
    // An empty destination starts as a hospital whatever pickUpHospitalFirst says; that flag
    // governs the pick-up alone.
    if (destinaz.isEmpty())
        showDestinationAs(true);
    else
        ChooseDestinationKind(destinaz, m_panels.destination->rdiToIndirizzo, m_panels.destination->rdiToOspedale);
}

// Switches the radio buttons and the visible controls; the record's columns and the text in the
// hidden edits stay as they are.
void ServiceFrame::showPickUpAs(bool hospital)
{
    m_panels.place->rdiFromOspedale->setChecked(hospital);
    m_panels.place->rdiFromIndirizzo->setChecked(!hospital);
    // The casts give the braced list one element type; labels and edits mixed would not let the
    // loop deduce it.
    for (QWidget *w : {static_cast<QWidget *>(m_panels.place->lblIndirizzo), static_cast<QWidget *>(m_panels.place->INDIRIZZO),
                       static_cast<QWidget *>(m_panels.place->lblCivico), static_cast<QWidget *>(m_panels.place->CIVICO)})
        w->setVisible(!hospital);
    for (QWidget *w : {static_cast<QWidget *>(m_panels.place->lblLuogo), static_cast<QWidget *>(m_panels.place->LUOGO),
                       static_cast<QWidget *>(m_panels.place->btnOspedaliFrom)})
        w->setVisible(hospital);
}

// Works on whole rows through setShown, and leaves the destination town row alone because both
// kinds use it.
void ServiceFrame::showDestinationAs(bool hospital)
{
    m_panels.destination->rdiToOspedale->setChecked(hospital);
    m_panels.destination->rdiToIndirizzo->setChecked(!hospital);
    setShown(Part::DestinationHospital, hospital);
    setShown(Part::DestinationAddress, !hospital);
}

void ServiceFrame::btnOspedaliFromClick()
{
    guarded([this] {
        // Text still being typed has to reach the record before the picker works on it.
        commitEdits();
        FrmOspedali::pickInto(this, *m_dm.DataSetServizi, HospitalEnd::Departure, *m_dm.tblOspedali);
    });
}

void ServiceFrame::btnOspedaliToClick()
{
    guarded([this] {
        commitEdits();
        // The focus moves on to the transport code after a successful pick, unless that row is
        // hidden, as the outcome rules may leave it. isVisibleTo tests this relative to the frame,
        // whether or not the frame itself is on screen.
        if (FrmOspedali::pickInto(this, *m_dm.DataSetServizi, HospitalEnd::Destination, *m_dm.tblOspedali) &&
            m_panels.destination->TRASP_R->isVisibleTo(this))
            m_panels.destination->TRASP_R->setFocus();
    });
}

// The button and the menu action are switched together, so the persons dialog is equally available
// from both. The action is dereferenced here, so it must exist before wirePlaceKinds runs on a
// frame with the box.
void ServiceFrame::showTransported(bool shown)
{
    for (Part part : {Part::DestinationHospital, Part::DestinationTown})
        setShown(part, shown);
    m_panels.persons->Btntrasp->setEnabled(shown);
    action(FrameAction::Persons)->setEnabled(shown);
}

// ---------------------------------------------------------------- client and template

void ServiceFrame::wireClientAndTemplates()
{
    connect(m_panels.request->SpeedButton15, &QToolButton::clicked, this, &ServiceFrame::SpeedButton15Click);
    if (!m_desc.templates)
        return;
    // The list shows the name of the template and its trip.
    bindTableDropDown(m_panels.request->MODELLO, m_dm.qryModelliList, {QStringLiteral("identificativo"), QStringLiteral("viaggio")},
                      QStringLiteral("Elenco modelli"));
    m_panels.request->MODELLO->setCurrentIndex(-1);
    // A reloaded list goes back to showing no template. Setting the index from code emits no
    // activated, so this never applies one.
    connect(m_dm.qryModelliList, &QAbstractItemModel::modelReset, this, [this] { m_panels.request->MODELLO->setCurrentIndex(-1); });
    connect(m_panels.request->MODELLO, &QComboBox::activated, this, &ServiceFrame::CopyFromModel);
}

void ServiceFrame::SpeedButton15Click()
{
    guarded([this] {
        commitEdits();
        const QString name = FrmCliente::createClient(this, *m_dm.qryClienteList, *m_dm.DataSetcliente,
                                                      m_dm.mod().qryClienteList);
        // An empty name leaves the record's client unchanged.
        if (!name.isEmpty())
            m_dm.setValue(QStringLiteral("cliente"), name);
    });
}

// `row` counts in qryModelliList, the list the combo box is bound to; a row outside it, such as
// -1, is ignored.
void ServiceFrame::CopyFromModel(int row)
{
    if (row < 0 || row >= m_dm.qryModelliList->count())
        return;
    guarded([this, row] {
        commitEdits();
        // The price calculation is passed in as a callback, so applyModello decides when it runs.
        const TemplateApplication applied =
            m_dm.applyModello(m_dm.qryModelliList->value(row, QStringLiteral("id_modello")), [this] { CalcolaCosto(); });
        // Outward: from home to hospital; back: from hospital to home.
        showPickUpAs(!applied.outward);
        showDestinationAs(applied.outward);
        // Read back from the record after the template is applied. The whole place goes into the
        // street edit, and the number is cleared so that an earlier house number is not left
        // beside the new place. For a return trip (outward false) this edit is filled although
        // showPickUpAs(true) has just hidden it.
        const QString luogo = m_dm.value(QStringLiteral("luogo")).toString();
        if (!luogo.isEmpty()) {
            m_panels.place->INDIRIZZO->setText(luogo);
            m_panels.place->CIVICO->clear();
        }
        // Same treatment for the destination; an empty column leaves both edits untouched.
        const QString destinaz = m_dm.value(QStringLiteral("destinaz")).toString();
        if (!destinaz.isEmpty()) {
            m_panels.destination->DESTINDIRIZZO->setText(destinaz);
            m_panels.destination->DESTCIVICO->clear();
        }
        updateTrasportButton();
    });
}

} // namespace quadrillo
