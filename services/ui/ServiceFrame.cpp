/*
 * Builds the editing page of one service record: a single widget class whose look and behaviour
 * follow the description found for its service code. The constructor lays out the panels, shows or
 * hides their parts, binds controls to the record's fields and wires vehicles, times, place and
 * price. From then on control edits, actions and focus changes write to the shared data module,
 * and the controls and the price follow the record. Actions that depend on typed text commit the
 * pending edits first, because the price and the phase times are worked out from the record rather
 * than from the controls.
 */
#include "services/ui/ServiceFrame.h"

#include "ui_FrameColumns.h"
#include "ui_ServiceFrame.h"

#include "data/ui/ColumnProxy.h"
#include "data/Formats.h"
#include "data/ModServ.h"
#include "data/ErrorHandler.h"
#include "data/Prompt.h"
#include "services/Mission118.h"
#include "services/Pricing.h"
#include "services/RecordChecks.h"
#include "services/ServiceCodes.h"
#include "data/Suggestions.h"
#include "data/Utils.h"
#include "data/ui/Accessibility.h"
#include "data/ui/UpperCase.h"
#include "data/ui/Utils.h"
#include "services/ui/FrameDescription.h"
#include "services/ui/FrmCaricato.h"
#include "services/ui/ServicePanels.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QMenu>
#include <QTime>

namespace quadrillo {

namespace {
// The descriptions are built at the first call and never changed afterwards, so the returned
// reference stays valid for the rest of the run. A code without a description throws, which makes
// the constructor of the frame fail.
const FrameDescription &descriptionOf(int cod)
{
    static const std::vector<FrameDescription> all = makeDescriptions();
    for (const FrameDescription &d : all)
        if (d.cod == cod)
            return d;
    throw Error(QStringLiteral("Nessuna scheda per il codice di servizio %1").arg(cod));
}

// A static inside the function exists from its first use, so a creator can be registered while
// other translation units are still initialising their own statics.
QHash<int, FrameCreator> &creators()
{
    static QHash<int, FrameCreator> registry;
    return registry;
}

// The shared arrangement: three columns of panels, the notes below.
FramePanels arrangeInColumns(QWidget &frame)
{
    // The form belongs to the frame, and its panels belong to the form. The local `columns` holds
    // just pointers to them, so it may go out of scope once panelsOf has copied them. The frame
    // must already have a layout here.
    auto *form = new QWidget(&frame);
    Ui::FrameColumns columns;
    columns.setupUi(form);
    frame.layout()->addWidget(form);
    return panelsOf(columns);
}

// The widgets of a layout in the order of its items, nested layouts and
// group boxes included.
void collectInOrder(QLayout *layout, QList<QWidget *> &out)
{
    // The recursion ends here: a widget without a layout of its own and a spacer both hand in a
    // null pointer.
    if (!layout)
        return;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (QWidget *w = item->widget()) {
            out << w;
            collectInOrder(w->layout(), out);
        } else {
            collectInOrder(item->layout(), out);
        }
    }
}
} // namespace

// A second registration for the same code replaces the first. The constant result lets the call
// stand as the initialiser of a static variable.
bool registerServiceFrame(int cod, FrameCreator creator)
{
    creators().insert(cod, std::move(creator));
    return true;
}

ServiceFrame *createServiceFrame(int cod, QWidget *owner, FrameHost &host, bool isLive, dmdServizi &dm)
{
    // An unknown code yields nullptr here, before the constructor would look for its description
    // and throw.
    if (!serviceCode(cod))
        return nullptr;
    // value() returns an empty function for a code nobody registered, which tests false; such
    // codes get the general frame below.
    if (const FrameCreator creator = creators().value(cod))
        return creator(owner, host, isLive, dm, cod);
    return new ServiceFrame(owner, host, isLive, dm, cod);
}

ServiceFrame::ServiceFrame(QWidget *owner, FrameHost &host, bool isLive, dmdServizi &dm, int cod)
    : ServiceFrame(owner, host, isLive, dm, cod, arrangeInColumns)
{
}

// The order of the steps matters. setupUi creates the layout and the actions, the arrangement
// fills m_panels, and the remaining steps use those pointers. applyDescription goes before the
// wiring because wirePlace and wireVehicles depend on what it shows, hides and sets. The binder is
// a child of the frame and is deleted with it.
ServiceFrame::ServiceFrame(QWidget *owner, FrameHost &host, bool isLive, dmdServizi &dm, int cod,
                           const FrameArrangement &arrange)
    : QWidget(owner), m_ui(std::make_unique<Ui::ServiceFrame>()), m_host(host), m_dm(dm), m_live(isLive), m_cod(cod),
      m_desc(descriptionOf(cod)), m_binder(new FieldBinder(dm.DataSetServizi, this))
{
    m_ui->setupUi(this);
    m_panels = arrange(*this);
    applyDescription();
    bindRecord();
    wireVehicles();
    wireTimes();
    wirePlace();
    wirePrice();
    wirePlaceKinds();
    wireClientAndTemplates();
    wireMission();
    // Only a live frame adds its actions to the host's menus.
    if (m_live)
        copyMenus();
    // A suggestion list read in the background reaches the boxes that show one.
    followSuggestions(m_dm.suggestions(), QStringLiteral("servizi"),
                      {{m_panels.place->MOTIVO, QStringLiteral("motivo")},
                       {m_panels.place->luogo_citta, QStringLiteral("luogo_citta")},
                       {m_panels.destination->destinaz_citta, QStringLiteral("destinaz_citta")},
                       {m_panels.destination->DESTINAZ, QStringLiteral("destinaz")}},
                      this);
    m_panels.sheet->lblScheda->setText(m_dm.sheetNumber());
    updateTrasportButton();
    // The price comes late because CalcolaCosto reads the hours edit and the discount box, which
    // applyDescription has prepared by now.
    if (m_desc.priceOnBuild)
        CalcolaCosto();
    setTabChain();
}

ServiceFrame::~ServiceFrame() = default;

// The menus and the time buttons get their actions through this mapping. The 118 summary is the
// one action that lives in a panel instead of the frame's own form. A value outside the enum gives
// nullptr.
QAction *ServiceFrame::action(FrameAction which) const
{
    switch (which) {
    case FrameAction::Departure: return m_ui->acnPartenza;
    case FrameAction::OnSite: return m_ui->acnPosto;
    case FrameAction::Loaded: return m_ui->acnCaricato;
    case FrameAction::AtDestination: return m_ui->acnDestinazione;
    case FrameAction::Free: return m_ui->acnLibero;
    case FrameAction::Back: return m_ui->acnRientro;
    case FrameAction::End: return m_ui->acnFine;
    case FrameAction::OperationalVehicles: return m_ui->acnMezziAttivi;
    case FrameAction::ParkVehicles: return m_ui->acnMezziPark;
    case FrameAction::Persons: return m_ui->acnTrasportati;
    case FrameAction::Summary118: return m_panels.summary->acnOrari118;
    }
    return nullptr;
}

// Searches by object name through the frame's children at any depth, so an action added by a
// derived frame or a panel is found too. An unknown name gives nullptr.
QAction *ServiceFrame::action(const QString &name) const
{
    return findChild<QAction *>(name);
}

// Maps a part of the description to its widgets. Where a row has a caption it must come first,
// since applyDescription writes the caption into the first widget. Parts may overlap: sbfine
// belongs to both End and EndKey, and btnOspedaliTo to both DestinationHospital and
// DestinationPicker, so the last setShown call decides for a shared widget.
QList<QWidget *> ServiceFrame::widgets(Part part) const
{
    const FramePanels &p = m_panels;
    switch (part) {
    case Part::OperationalVehicle: return {p.crew->lblMezzo, p.crew->MEZZIATTIVI, p.crew->sbListMezzi};
    case Part::CrewLeader: return {p.crew->lblCS, p.crew->CS, p.crew->CSClear};
    case Part::Escort: return {p.crew->lblMilite, p.crew->MILITE, p.crew->MLTClear};
    case Part::SecondEscort: return {p.crew->lblMilite2, p.crew->MILITE2, p.crew->MLT2Clear};
    case Part::Num118: return {p.request->lblNum118, p.request->NUM118};
    case Part::Client: return {p.request->lblCliente, p.request->CLIENTE};
    case Part::NewClient: return {p.request->SpeedButton15};
    case Part::RequestTime: return {p.request->lblOraServ, p.request->ORA_SERV};
    case Part::TransportTo: return {p.request->lblTraspA, p.request->TRASP_A};
    case Part::Departure: return {p.request->lblOraPart, p.request->ORA_PART, p.request->sbpartenza, p.request->lblF6};
    case Part::Template: return {p.request->lblModello, p.request->MODELLO};
    case Part::Dae: return {p.dae};
    case Part::PickUpKind: return {p.place->pnlDa};
    case Part::Crossing: return {p.place->chkIncrocio, p.place->INCROCIO};
    case Part::Hospital: return {p.place->lblLuogo, p.place->LUOGO};
    case Part::PickUpPicker: return {p.place->btnOspedaliFrom};
    case Part::Reason: return {p.place->lblMotivo, p.place->MOTIVO};
    case Part::References: return {p.place->lblRiferimenti, p.place->RIFERIMENTI};
    case Part::OnSite: return {p.place->lblOraPosto, p.place->ORA_POSTO, p.place->sbposto, p.place->lblF7};
    case Part::Map: return {p.place->GetMap};
    case Part::TransportedBox: return {p.destination->chkTrasportato};
    case Part::DestinationKind: return {p.destination->pnlA};
    case Part::Waiting:
        return {p.destination->lblOraDest, p.destination->ORA_DEST, p.destination->sbdestinazione,
                p.destination->lblF9};
    case Part::TransportCode: return {p.destination->lblTraspR, p.destination->TRASP_R};
    case Part::DestinationHospital:
        return {p.destination->lblDestinaz, p.destination->DESTINAZ, p.destination->btnOspedaliTo};
    case Part::DestinationPicker: return {p.destination->btnOspedaliTo};
    case Part::DestinationAddress:
        return {p.destination->lblDestIndirizzo, p.destination->DESTINDIRIZZO, p.destination->lblDestCivico,
                p.destination->DESTCIVICO};
    case Part::DestinationTown: return {p.destination->lblDestCitta, p.destination->destinaz_citta};
    case Part::DestinationPanel: return {p.destination};
    case Part::Outcome: return {p.outcome->lblStato, p.outcome->STATO};
    case Part::Loaded: return {p.outcome->lblOraCaric, p.outcome->ORA_CARIC, p.outcome->sbcaricato, p.outcome->lblF8};
    case Part::MedicalTeam: return {p.outcome->chkBoxEquipe};
    case Part::Patients: return {p.outcome->lblPazienti, p.outcome->nPz1, p.outcome->nPz2};
    case Part::Free: return {p.free->lblOraLib, p.free->ORA_LIB, p.free->sblibero, p.free->lblF10};
    case Part::Km: return {p.free->lblKm, p.free->KM};
    case Part::Back: return {p.free->lblOraRientro, p.free->ORA_RIENTRO, p.free->sbrientro, p.free->lblF11};
    case Part::HoursStopped: return {p.free->lblOreFermo, p.free->OreFermo};
    case Part::MemberDiscount: return {p.free->chkScontoSoci};
    case Part::Persons: return {p.persons};
    case Part::OtherVehicles: return {p.otherVehicles};
    case Part::Msa: return {p.otherVehicles->chkMSA};
    case Part::Msb: return {p.otherVehicles->chkMSB};
    case Part::Position: return {p.end->lblPosizione, p.end->POSIZIONE};
    case Part::StandbyPoint: return {p.end->lblColonnina, p.end->COLONNINA};
    case Part::DetachReason: return {p.end->lblMotivoStacco, p.end->MOTIVOSTACCO};
    case Part::End: return {p.end->lblOraFine, p.end->ORA_FINE, p.end->sbfine, p.end->lblF12};
    case Part::EndKey: return {p.end->sbfine, p.end->lblF12};
    case Part::Summary: return {p.summary};
    case Part::Sms: return {p.sms};
    }
    return {};
}

void ServiceFrame::setShown(Part part, bool shown)
{
    for (QWidget *w : widgets(part))
        w->setVisible(shown);
}

// Links each widget that takes the Tab key to the one before it, in layout order. It needs the
// finished arrangement, so it is the constructor's last step. Widgets without the TabFocus bit,
// such as captions, are passed over without breaking the chain.
void ServiceFrame::setTabChain()
{
    // The keys walk the panels as they are laid out.
    QList<QWidget *> all;
    collectInOrder(layout(), all);
    QWidget *previous = nullptr;
    for (QWidget *w : std::as_const(all)) {
        if (!(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

// Applies the description from general to particular. The switches come first, then the explicit
// hidden list, so a part that is both switched on and listed as hidden ends up hidden.
void ServiceFrame::applyDescription()
{
    const FramePanels &p = m_panels;
    // What only some codes have stays hidden unless the code has it.
    setShown(Part::NewClient, m_desc.newClient);
    setShown(Part::Template, m_desc.templates);
    for (Part part : {Part::PickUpKind, Part::DestinationKind, Part::PickUpPicker, Part::DestinationAddress})
        setShown(part, m_desc.placeKinds);
    setShown(Part::DestinationPicker, m_desc.destinationPicker);
    setShown(Part::TransportedBox, m_desc.transportedBox);
    for (Part part : {Part::Position, Part::StandbyPoint, Part::DetachReason})
        setShown(part, m_desc.availability);
    setShown(Part::Summary, m_desc.summary);
    setShown(Part::Sms, m_desc.sms);
    setShown(Part::Map, m_desc.map);
    // Set before the captions are applied, so that a caption given for Part::Hospital still
    // replaces this text.
    if (m_desc.placeKinds)
        p.place->lblLuogo->setText(QStringLiteral("Ospedale :"));
    for (Part part : m_desc.hidden)
        setShown(part, false);
    // Labels are left enabled, so the caption of a disabled row stays readable while its inputs
    // and buttons turn grey.
    for (Part part : m_desc.disabled)
        for (QWidget *w : widgets(part))
            if (!qobject_cast<QLabel *>(w))
                w->setEnabled(false);
    for (const auto &[part, caption] : m_desc.captions) {
        // A label or button is announced by the text it shows.
        const QList<QWidget *> row = widgets(part);
        // value(0) gives a null pointer for a part without widgets, and both casts then fail, so
        // such a caption has no effect.
        if (auto *label = qobject_cast<QLabel *>(row.value(0)))
            label->setText(QString::fromUtf8(caption));
        else if (auto *button = qobject_cast<QAbstractButton *>(row.value(0)))
            button->setText(QString::fromUtf8(caption));
    }
    for (const auto &[part, hint] : m_desc.hints)
        for (QWidget *w : widgets(part))
            if (!qobject_cast<QLabel *>(w))
                w->setToolTip(QString::fromUtf8(hint));
    p.request->setTitle(QString::fromUtf8(m_desc.serviceTitle));
    p.place->setTitle(QString::fromUtf8(m_desc.placeTitle));
    p.destination->setTitle(QString::fromUtf8(m_desc.destinationTitle));
    p.free->setTitle(QString::fromUtf8(m_desc.freeTitle));
    p.end->setTitle(QString::fromUtf8(m_desc.endTitle));
    // The cost field and the paid box go together: a code whose cost cannot be typed does not let
    // the operator tick the payment either.
    p.price->COSTO->setReadOnly(!m_desc.costEditable);
    p.price->PAGATO->setEnabled(m_desc.costEditable);
    // The hours stopped are not bound to a field in bindRecord. CalcolaCosto parses the text of
    // this edit, so it starts with a number.
    p.free->OreFermo->setText(QStringLiteral("0"));
    if (m_cod == 8)
        m_ui->acnLibero->setText(QStringLiteral("Ora Libero / Interrotta* "));
}

// Ties the controls to the columns of the current record. The vehicle drop-downs are missing here
// because wireVehicles handles them, and the street, number and crossing edits because
// rebuildPlace joins them into the one column `luogo`.
void ServiceFrame::bindRecord()
{
    FieldBinder &b = *m_binder;
    const FramePanels &p = m_panels;
    const CrewPanel &crew = *p.crew;
    const OtherVehiclesPanel &others = *p.otherVehicles;
    for (const auto &[combo, field, clear] :
         {std::tuple{crew.CS, "cs", crew.CSClear}, std::tuple{crew.AUTISTA, "autista", crew.ATSClear},
          std::tuple{crew.MILITE, "milite", crew.MLTClear}, std::tuple{crew.MILITE2, "milite2", crew.MLT2Clear},
          std::tuple{crew.CENTRALINO, "centralino", crew.CNTClear}}) {
        // The name of the volunteer itself is stored in the crew column, not a key, so the text
        // must match the `nominativo` shown in the list.
        b.lookup(combo, QLatin1String(field), m_dm.qryVolActive, QStringLiteral("nominativo"));
        // The lambda keeps its own copy of the field name, as the loop variable is gone by the
        // time the button is clicked.
        connect(clear, &QToolButton::clicked, this, [this, f = QString::fromLatin1(field)] { m_binder->clear(f); });
    }
    // Descriptions with agreementClients offer the clients of QrySelectConv, the others the
    // general client list. Either way the name from `ragsoc` is what gets stored.
    b.lookup(p.request->CLIENTE, QStringLiteral("cliente"),
             m_desc.agreementClients ? m_dm.QrySelectConv : m_dm.qryClienteList, QStringLiteral("ragsoc"));
    b.lookup(p.outcome->STATO, QStringLiteral("stato"), m_dm.TblStato, QStringLiteral("statobolla"));
    b.lookup(p.request->TRASP_A, QStringLiteral("trasp_a"), m_dm.TblCodCol, QStringLiteral("modo"));
    b.lookup(p.destination->TRASP_R, QStringLiteral("trasp_r"), m_dm.TblCodCol, QStringLiteral("modo"));
    b.text(p.request->NUM118, QStringLiteral("num118"), true, 10);
    b.text(p.place->luogo_citta, QStringLiteral("luogo_citta"), true, 50);
    b.text(p.place->MOTIVO, QStringLiteral("motivo"), true, 50);
    b.text(p.place->RIFERIMENTI, QStringLiteral("riferimenti"), true, 50);
    // `luogo` can be written from two sides: directly through this edit, or by rebuildPlace from
    // street and number. Both respect the limit of 50 characters.
    b.text(p.place->LUOGO, QStringLiteral("luogo"), true, 50);
    b.text(p.destination->DESTINAZ, QStringLiteral("destinaz"), true, 50);
    b.text(p.destination->destinaz_citta, QStringLiteral("destinaz_citta"), true, 50);
    b.integer(p.free->KM, QStringLiteral("km"));
    b.decimal(p.price->COSTO, QStringLiteral("costo"));
    b.check(p.price->PAGATO, QStringLiteral("pagato"), 1, 0);
    b.memo(p.note->Note, QStringLiteral("note"));
    // These flags are stored as the words "True" and "False", unlike `pagato`, which holds 1 or 0.
    // Code that reads the columns has to compare with the matching form.
    const QVariant yes = QStringLiteral("True"), no = QStringLiteral("False");
    for (const auto &[box, field] :
         {std::pair{p.dae->chkDae, "dae"}, std::pair{p.outcome->chkBoxEquipe, "msaonb"},
          std::pair{others.chkMSA, "msa"},
          std::pair{others.chkEli, "eli"}, std::pair{others.chkVVF, "vvf"}, std::pair{others.chkForzordine, "poliz"},
          std::pair{others.chkMSB, "msb"}, std::pair{others.chkAltro, "vnote"}})
        b.check(box, QLatin1String(field), yes, no);
    b.time(p.request->ORA_SERV, QStringLiteral("ora_serv"));
    for (const auto &[edit, field] :
         {std::pair{p.request->ORA_PART, "ora_part"}, std::pair{p.place->ORA_POSTO, "ora_posto"},
          std::pair{p.outcome->ORA_CARIC, "ora_caric"}, std::pair{p.destination->ORA_DEST, "ora_dest"},
          std::pair{p.free->ORA_LIB, "ora_lib"}, std::pair{p.free->ORA_RIENTRO, "ora_rientro"},
          std::pair{p.end->ORA_FINE, "ora_fine"}})
        b.time(edit, QLatin1String(field));

    // Choosing the crew leader tells whether a defibrillator operator is on board.
    if (m_desc.clientAndDae) {
        // Runs on a change made through a control, so loading a record does not overwrite its
        // stored `dae`. The new leader's name is looked up among the active volunteers; a blank or
        // "0" in their `dae` column gives "False", and so does a name that is not in the list.
        connect(&b, &FieldBinder::edited, this, [this](const QString &field) {
            if (field != QLatin1String("cs"))
                return;
            bool dae = false;
            const QString name = m_dm.value(QStringLiteral("cs")).toString();
            for (int row = 0; row < m_dm.qryVolActive->count(); ++row) {
                if (m_dm.qryVolActive->value(row, QStringLiteral("nominativo")).toString() != name)
                    continue;
                const QVariant v = m_dm.qryVolActive->value(row, QStringLiteral("dae"));
                dae = !isBlank(v) && v.toString().trimmed() != QLatin1String("0");
            }
            m_dm.setValue(QStringLiteral("dae"), dae ? QStringLiteral("True") : QStringLiteral("False"));
        });
    }
}

// Adds the frame's actions to the host's three submenus: 0 for the times, 1 for the 118 entries, 2
// for the utilities. A host without one of them returns null and that group is skipped. A menu
// does not own the actions added to it, so they leave it when the frame is destroyed.
void ServiceFrame::copyMenus()
{
    auto copy = [this](int index, const std::vector<FrameAction> &actions) {
        QMenu *menu = m_host.missionSubMenu(index);
        if (!menu)
            return;
        for (FrameAction which : actions)
            menu->addAction(action(which));
    };
    copy(0, m_desc.orari);
    copy(1, m_desc.menu118);
    copy(2, m_desc.utilita);
}

// ---------------------------------------------------------------- vehicles

void ServiceFrame::wireVehicles()
{
    // The operational list shows code, agreement and type in its drop-down.
    bindTableDropDown(m_panels.crew->MEZZIATTIVI, m_dm.qryMezziAttivi,
                      {QStringLiteral("mezzo"), QStringLiteral("convenzione"), QStringLiteral("tipo")});
    // Both drop-downs must list the rows in dataset order, because the handlers below use the
    // chosen index as a row number of the dataset.
    bindTableDropDown(m_panels.crew->MEZZO, m_dm.qryMezzi,
                      {QStringLiteral("mezzo"), QStringLiteral("tipo"), QStringLiteral("modello")});
    // Brings both drop-downs to the vehicle in the record, the hidden one included, so that
    // switching between them shows the same choice. With no record, an empty code or a vehicle
    // missing from a list, the index becomes -1 and nothing is selected. The blocker keeps this
    // from looking like a new selection to listeners.
    auto show = [this] {
        const QString mezzo = m_dm.hasRecord() ? m_dm.value(QStringLiteral("mezzo")).toString() : QString();
        for (QComboBox *combo : {m_panels.crew->MEZZIATTIVI, m_panels.crew->MEZZO}) {
            const QSignalBlocker block(combo);
            combo->setCurrentIndex(mezzo.isEmpty() ? -1 : combo->findText(mezzo));
        }
    };
    show();
    // A reset model loses the selected entry, so the vehicle has to be looked up again after each
    // reload of either list.
    connect(m_dm.qryMezziAttivi, &QAbstractItemModel::modelReset, this, show);
    connect(m_dm.qryMezzi, &QAbstractItemModel::modelReset, this, show);
    // This also catches a vehicle set from outside the drop-downs, for example by the data module
    // when a period is chosen.
    connect(m_dm.DataSetServizi, &DataSet::valueChanged, this, [show](int, const QString &field) {
        if (field == QLatin1String("mezzo"))
            show();
    });

    // activated is emitted for a choice by the operator, not for the index set by `show`, so
    // displaying a record never chooses a vehicle again.
    connect(m_panels.crew->MEZZIATTIVI, &QComboBox::activated, this, [this](int row) {
        const QString mezzo = m_dm.qryMezziAttivi->value(row, QStringLiteral("mezzo")).toString();
        // On a frame that is not live the code alone is stored: the host is not told, and neither
        // period nor crew is taken over.
        if (!m_live) {
            m_dm.setValue(QStringLiteral("mezzo"), mezzo);
            return;
        }
        m_host.vehicleChosen(mezzo);
        // With fillCrew the data module takes over the chosen row, and clientAndDae is passed
        // along with it; otherwise the vehicle's code is written by itself.
        if (m_desc.fillCrew)
            m_dm.chooseOperationalVehicle(row, m_desc.clientAndDae);
        else
            m_dm.setValue(QStringLiteral("mezzo"), mezzo);
    });
    connect(m_panels.crew->MEZZO, &QComboBox::activated, this, [this](int row) {
        const QString mezzo = m_dm.qryMezzi->value(row, QStringLiteral("mezzo")).toString();
        if (!m_live) {
            m_dm.setValue(QStringLiteral("mezzo"), mezzo);
            return;
        }
        m_host.vehicleChosen(mezzo);
        m_dm.chooseParkVehicle(mezzo);
    });
    connect(m_ui->acnMezziAttivi, &QAction::triggered, this, &ServiceFrame::showOperationalVehicles);
    connect(m_ui->acnMezziPark, &QAction::triggered, this, &ServiceFrame::showParkVehicles);
    // One button switches back and forth. isVisibleTo(this) asks whether the list would show
    // within the frame, so the answer is right even when the frame itself is not on screen.
    connect(m_panels.crew->sbListMezzi, &QToolButton::clicked, this, [this] {
        if (m_panels.crew->MEZZIATTIVI->isVisibleTo(this))
            showParkVehicles();
        else
            showOperationalVehicles();
    });

    // The operational list is the first choice, but only for a live frame whose description wants
    // it. When it turns out empty it is closed again and the park list is shown instead.
    const bool operational = m_desc.operationalVehicles && m_live;
    bool listed = false;
    if (operational) {
        if (!m_dm.qryMezziAttivi->isOpen())
            m_dm.qryMezziAttivi->open();
        listed = !m_dm.qryMezziAttivi->isEmpty();
        if (!listed)
            m_dm.qryMezziAttivi->close();
    }
    m_panels.crew->lblMezzo->setVisible(listed);
    m_panels.crew->MEZZIATTIVI->setVisible(listed);
    // The switch button depends on the description, not on `listed`: with an empty list at the
    // start the operator can still ask for the operational vehicles later.
    m_panels.crew->sbListMezzi->setVisible(m_desc.operationalVehicles && m_live);
    m_panels.crew->lblMezzoPark->setVisible(!listed);
    m_panels.crew->MEZZO->setVisible(!listed);
}

// Opens the list if needed and swaps the two rows. An empty result ends in a notice before
// anything is hidden, so the park list stays usable.
void ServiceFrame::showOperationalVehicles()
{
    if (!m_dm.qryMezziAttivi->isOpen())
        m_dm.qryMezziAttivi->open();
    if (m_dm.qryMezziAttivi->isEmpty()) {
        showInformation(QStringLiteral("Nessun record trovato tra i mezzi attivi"));
        return;
    }
    m_panels.crew->lblMezzo->show();
    m_panels.crew->MEZZIATTIVI->show();
    m_panels.crew->lblMezzoPark->hide();
    m_panels.crew->MEZZO->hide();
    // The button's hint names the list that the next click would bring, not the one on screen.
    m_panels.crew->sbListMezzi->setToolTip(m_ui->acnMezziPark->text());
    m_panels.crew->sbListMezzi->setAccessibleName(QStringLiteral("Mostra tutti i mezzi"));
}

void ServiceFrame::showParkVehicles()
{
    if (!m_dm.qryMezzi->isOpen())
        m_dm.qryMezzi->open();
    if (m_dm.qryMezzi->isEmpty()) {
        showInformation(QStringLiteral("Nessun record trovato tra nella lista dei mezzi"));
        return;
    }
    // Closing the operational list makes showOperationalVehicles open it again, so the next switch
    // works on newly read vehicles.
    m_dm.qryMezziAttivi->close();
    m_panels.crew->lblMezzo->hide();
    m_panels.crew->MEZZIATTIVI->hide();
    m_panels.crew->lblMezzoPark->show();
    m_panels.crew->MEZZO->show();
    m_panels.crew->sbListMezzi->setToolTip(m_ui->acnMezziAttivi->text());
    m_panels.crew->sbListMezzi->setAccessibleName(QStringLiteral("Mostra soltanto i mezzi operativi"));
}

// ---------------------------------------------------------------- times

void ServiceFrame::writeNow(const QString &field)
{
    // When the description asks for it, the loaded and destination times are written only if the
    // outcome is OutcomeRegolare. Otherwise the request is dropped without a message; the other
    // phase times are not affected.
    if (m_desc.loadedNeedsRegolare && (field == QLatin1String("ora_caric") || field == QLatin1String("ora_dest")) &&
        m_dm.value(QStringLiteral("stato")).toString() != OutcomeRegolare)
        return;
    m_dm.setValue(field, formatTime(QTime::currentTime()));
}

void ServiceFrame::wireTimes()
{
    // The phase time each action writes, and the button beside its edit.
    const FramePanels &p = m_panels;
    // Each row joins an action, its button and its column. A new phase time needs its row here and
    // its edit bound in bindRecord.
    const std::tuple<FrameAction, QToolButton *, const char *> times[] = {
        {FrameAction::Departure, p.request->sbpartenza, "ora_part"},
        {FrameAction::OnSite, p.place->sbposto, "ora_posto"},
        {FrameAction::Loaded, p.outcome->sbcaricato, "ora_caric"},
        {FrameAction::AtDestination, p.destination->sbdestinazione, "ora_dest"},
        {FrameAction::Free, p.free->sblibero, "ora_lib"},
        {FrameAction::Back, p.free->sbrientro, "ora_rientro"},
        {FrameAction::End, p.end->sbfine, "ora_fine"},
    };
    for (const auto &[which, button, field] : times) {
        QAction *a = action(which);
        connect(a, &QAction::triggered, this, [this, field = QString::fromLatin1(field)] {
            // Commit first, then write. The outcome just picked must be in the record before
            // writeNow checks it, and old text still pending in the time edit must not be stored
            // over the new time.
            commitEdits();
            writeNow(field);
        });
        // The button fires the action instead of writing by itself, so key, menu and button take
        // the same path.
        connect(button, &QToolButton::clicked, a, &QAction::trigger);
    }
    connect(m_ui->acnTrasportati, &QAction::triggered, this, &ServiceFrame::showTrasportati);
    connect(m_panels.persons->Btntrasp, &QPushButton::clicked, this, &ServiceFrame::showTrasportati);
}

// ---------------------------------------------------------------- place

void ServiceFrame::wirePlace()
{
    // The edits are filled before any signal is connected, so showing a stored place does not
    // write it back.
    loadPlace();
    // House number and crossing exclude each other: the tick enables one edit and disables the
    // other. With crossingHides the unused one disappears as well.
    auto crossing = [this](bool ticked) {
        m_panels.place->CIVICO->setEnabled(!ticked);
        m_panels.place->INCROCIO->setEnabled(ticked);
        if (m_desc.crossingHides) {
            // The crossing takes the place of the number.
            m_panels.place->INCROCIO->setVisible(ticked);
            m_panels.place->CIVICO->setVisible(!ticked);
            m_panels.place->lblCivico->setVisible(!ticked);
        }
    };
    connect(m_panels.place->chkIncrocio, &QCheckBox::toggled, this, [this, crossing](bool ticked) {
        crossing(ticked);
        rebuildPlace();
    });
    // The starting state is applied only where the tick box is offered. isHidden looks at the
    // box's own state, so it works while the frame is still under construction.
    if (!m_panels.place->chkIncrocio->isHidden())
        crossing(m_panels.place->chkIncrocio->isChecked());
    const PlacePanel &place = *m_panels.place;
    const DestinationPanel &destination = *m_panels.destination;
    for (QLineEdit *edit :
         {place.INDIRIZZO, place.CIVICO, place.INCROCIO, destination.DESTINDIRIZZO, destination.DESTCIVICO})
        enterUpperCase(edit);
    // Which edits write the place (and the destination) when left.
    switch (m_desc.placeTrigger) {
    // Leaving any of the street, number or crossing edits writes the place again. In the Number
    // case only leaving the house number does, so a street typed alone waits for its number. With
    // Never these edits write nothing, and rebuildPlace refuses as well.
    case PlaceTrigger::StreetOrNumber:
        for (QLineEdit *edit : {m_panels.place->INDIRIZZO, m_panels.place->CIVICO, m_panels.place->INCROCIO})
            connect(edit, &QLineEdit::editingFinished, this, &ServiceFrame::rebuildPlace);
        for (QLineEdit *edit : {m_panels.destination->DESTINDIRIZZO, m_panels.destination->DESTCIVICO})
            connect(edit, &QLineEdit::editingFinished, this, &ServiceFrame::rebuildDestination);
        break;
    case PlaceTrigger::Number:
        connect(m_panels.place->CIVICO, &QLineEdit::editingFinished, this, &ServiceFrame::rebuildPlace);
        connect(m_panels.destination->DESTCIVICO, &QLineEdit::editingFinished, this, &ServiceFrame::rebuildDestination);
        break;
    case PlaceTrigger::Never:
        break;
    }
}

// The reverse of rebuildPlace: splits the stored text back into street, number and crossing.
// Without a record or a stored place the edits keep their content.
void ServiceFrame::loadPlace()
{
    if (!m_dm.hasRecord())
        return;
    const QString luogo = m_dm.value(QStringLiteral("luogo")).toString();
    if (!luogo.isEmpty()) {
        SplitAddress(luogo, m_panels.place->INDIRIZZO, m_panels.place->CIVICO, m_panels.place->INCROCIO);
        m_panels.place->INDIRIZZO->setText(m_panels.place->INDIRIZZO->text().trimmed());
        if (!m_panels.place->INCROCIO->text().isEmpty()) {
            // With its signals blocked the box can be ticked without triggering a rebuild, but
            // nothing else reacts either, so the number edit is disabled by hand.
            const QSignalBlocker block(m_panels.place->chkIncrocio);
            m_panels.place->chkIncrocio->setChecked(true);
            m_panels.place->CIVICO->setEnabled(false);
        }
    }
    const QString destinaz = m_dm.value(QStringLiteral("destinaz")).toString();
    // Only descriptions with placeKinds show street and number for the destination; elsewhere
    // `destinaz` is edited as one text.
    if (m_desc.placeKinds && !destinaz.isEmpty()) {
        SplitAddress(destinaz, m_panels.destination->DESTINDIRIZZO, m_panels.destination->DESTCIVICO);
        m_panels.destination->DESTINDIRIZZO->setText(m_panels.destination->DESTINDIRIZZO->text().trimmed());
    }
}

void ServiceFrame::rebuildPlace()
{
    // When the street edit is hidden the place is entered elsewhere, and joining the unused edits
    // would overwrite it. isVisibleTo keeps the test true for a frame whose tab is in the
    // background.
    if (m_desc.placeTrigger == PlaceTrigger::Never || !m_panels.place->INDIRIZZO->isVisibleTo(this))
        return;
    const PlacePanel &p = *m_panels.place;
    const QString place = buildPlace(m_desc.place, p.INDIRIZZO->text().trimmed().toUpper(),
                                     p.CIVICO->text().trimmed().toUpper(), p.chkIncrocio->isChecked(),
                                     p.INCROCIO->text().trimmed().toUpper());
    // Null and empty differ: a null text means there is nothing to write and the field stays,
    // while an empty one clears it to NULL below.
    if (place.isNull())
        return;
    const QVariant value = place.trimmed().isEmpty() ? QVariant() : QVariant(place.left(50));
    // An unchanged place is not written, so leaving an edit without typing does not count as a
    // change. A NULL field and an empty place both compare as empty text.
    if (value.toString() != m_dm.value(QStringLiteral("luogo")).toString())
        m_dm.setValue(QStringLiteral("luogo"), value);
}

// Works like rebuildPlace, but always with the NumberOnly rule and without a crossing, since the
// destination has no edit for one.
void ServiceFrame::rebuildDestination()
{
    if (m_desc.placeTrigger == PlaceTrigger::Never || !m_panels.destination->DESTINDIRIZZO->isVisibleTo(this))
        return;
    const DestinationPanel &d = *m_panels.destination;
    const QString place = buildPlace(PlaceRule::NumberOnly, d.DESTINDIRIZZO->text().trimmed().toUpper(),
                                     d.DESTCIVICO->text().trimmed().toUpper(), false, {});
    if (place.isNull())
        return;
    const QString value = place.left(50);
    if (value != m_dm.value(QStringLiteral("destinaz")).toString())
        m_dm.setValue(QStringLiteral("destinaz"), value);
}

// ---------------------------------------------------------------- price

void ServiceFrame::wirePrice()
{
    // FocusOut on these inputs recalculates the price through eventFilter, which hands the control
    // to leftControl.
    for (Part part : m_desc.priceOnLeave)
        for (QWidget *w : priceInputs(part))
            w->installEventFilter(this);
    if (m_desc.priceOnSconto)
        connect(m_panels.free->chkScontoSoci, &QCheckBox::toggled, this, &ServiceFrame::CalcolaCosto);
    if (m_desc.priceOnClient)
        connect(m_panels.request->CLIENTE, &QComboBox::activated, this, &ServiceFrame::CalcolaCosto);
    // The two patient buttons exclude each other. updateTrasportButton lifts this for a moment
    // when neither may be selected.
    for (QRadioButton *radio : {m_panels.outcome->nPz1, m_panels.outcome->nPz2})
        radio->setAutoExclusive(true);
    // An edit may already have the filter from the price loop. Qt does not install the same filter
    // twice on an object, so each event still arrives once.
    for (const auto &[edit, column] : suggestionEdits())
        edit->installEventFilter(this);
}

// `ok` must point to a bool. It tells an unreadable text from a real zero, as both return 0.
double ServiceFrame::oreFermo(bool *ok) const
{
    const std::optional<double> hours = parseOreFermo(m_panels.free->OreFermo->text());
    *ok = hours.has_value();
    return hours.value_or(0);
}

void ServiceFrame::CalcolaCosto()
{
    const ServiceCode *code = serviceCode(m_cod);
    // The request is ignored in silence when the code is unknown or carries no price, the frame is
    // not live or the record is not being edited. Callers may therefore ask at any time without
    // checking first.
    if (!code || !code->priced || !m_live || !m_dm.isEditing())
        return;
    FramePriceInputs frame;
    // Hours the operator cannot see are not read, so the default of FramePriceInputs applies to
    // them.
    if (m_panels.free->OreFermo->isVisibleTo(this)) {
        bool ok = false;
        frame.oreFermo = oreFermo(&ok);
        if (!ok) {
            // An unreadable number stops the calculation with a warning, and the cost already in
            // the record stays.
            showWarning(QStringLiteral("'%1' non è un valore numerico valido.").arg(m_panels.free->OreFermo->text()));
            return;
        }
    }
    frame.scontoSoci = m_panels.free->chkScontoSoci->isChecked();
    m_dm.CalcolaCosto(m_cod, frame);
}

QList<QWidget *> ServiceFrame::priceInputs(Part part) const
{
    // The inputs of the row, not its caption or its clear button.
    QList<QWidget *> inputs;
    for (QWidget *w : widgets(part))
        if (!qobject_cast<QLabel *>(w) && !qobject_cast<QToolButton *>(w))
            inputs << w;
    return inputs;
}

// The filter sees FocusOut before the control has handled it, so the typed text may not be in the
// record yet; commit puts it there before the price is worked out. The return limits this to one
// calculation even if the control belongs to several parts.
void ServiceFrame::leftControl(QWidget *control)
{
    for (Part part : m_desc.priceOnLeave) {
        if (priceInputs(part).contains(control)) {
            m_binder->commit();
            CalcolaCosto();
            return;
        }
    }
}

// It only watches: the event is passed on to the base class, so the control still receives its
// focus change. Focus entering a suggestion edit refreshes the list for that edit's column.
bool ServiceFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut)
        if (auto *w = qobject_cast<QWidget *>(watched))
            leftControl(w);
    if (event->type() == QEvent::FocusIn) {
        for (const auto &[edit, column] : suggestionEdits())
            if (watched == edit)
                guarded([&] { SendToAutocomplete(QLatin1String(column), edit); });
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- suggestions

QList<std::pair<QLineEdit *, const char *>> ServiceFrame::suggestionEdits() const
{
    return {{m_panels.place->MOTIVO, "motivo"},
            {m_panels.place->LUOGO, "luogo"},
            {m_panels.place->luogo_citta, "luogo_citta"},
            {m_panels.destination->destinaz_citta, "destinaz_citta"},
            {m_panels.destination->DESTINAZ, "destinaz"}};
}

void ServiceFrame::ActiveAutoComplete(const QStringList &list)
{
    if (!m_dm.mod().settings.autoComplete)
        return;
    for (const auto &[edit, column] : suggestionEdits())
        AttachAutoComplete(edit, list);
}

void ServiceFrame::SendToAutocomplete(const QString &column, QLineEdit *edit)
{
    if (!m_dm.mod().settings.autoComplete)
        return;
    // The list belongs to the host and is taken by reference. It is refilled with the column of
    // the edit that has just got the focus, replacing the role it had for the previous one.
    QStringList &list = m_host.AutoCompleteList();
    FillAutoCompleteList(m_dm.mod(), column, list);
    AttachAutoComplete(edit, list);
}

// Brings the record up to date with the controls while one of them still has the focus, as an
// action run by key or menu does not make the operator leave it.
void ServiceFrame::commitEdits()
{
    m_binder->commit();
    // The constructor does not create this second binder, so it can be null.
    if (m_periodBinder)
        m_periodBinder->commit();
    // As leaving the edit being typed in would.
    if (m_desc.placeTrigger == PlaceTrigger::StreetOrNumber) {
        // Both calls compare with the stored text first, so running them on every commit changes
        // nothing when the address is the same.
        rebuildPlace();
        rebuildDestination();
    } else if (m_desc.placeTrigger == PlaceTrigger::Number) {
        // Here the place is written only on leaving a number edit, so the rebuild runs only if the
        // cursor is in one at this moment.
        const QWidget *focus = QApplication::focusWidget();
        if (focus == m_panels.place->CIVICO)
            rebuildPlace();
        if (focus == m_panels.destination->DESTCIVICO)
            rebuildDestination();
    }
}

// ---------------------------------------------------------------- persons

void ServiceFrame::showTrasportati()
{
    if (m_panels.persons->isHidden())
        return;   // this type carries no registered persons
    // The dialog works on the same data module, so what has been typed must be stored before it
    // opens.
    commitEdits();
    {
        // The inner block destroys the dialog before the persons are counted and the price is
        // worked out.
        FrmCaricato dialog(this, m_dm);
        dialog.exec();
    }
    updateTrasportButton();
    const int n = m_dm.DataSetTrasport->count();
    // Some descriptions want a new price after each visit to the dialog, others only from two
    // persons on: with priceWhenTwoOrMore alone, 1 person leaves the cost as it is and 2
    // recalculate it.
    if (m_desc.priceAfterPersons || (m_desc.priceWhenTwoOrMore && n >= 2))
        CalcolaCosto();
}

// Shows the number of persons on the button and sets the patient choice to match. A dataset that
// is not open counts as 0, and only exactly 1 takes the singular: "1 Trasportato", but "0
// Trasportati" and "2 Trasportati".
void ServiceFrame::updateTrasportButton()
{
    const int n = m_dm.DataSetTrasport->isOpen() ? m_dm.DataSetTrasport->count() : 0;
    const QString word = m_desc.registeredCaption ? (n == 1 ? QStringLiteral(" &Registrato") : QStringLiteral(" &Registrati"))
                                                  : (n == 1 ? QStringLiteral(" &Trasportato") : QStringLiteral(" &Trasportati"));
    m_panels.persons->Btntrasp->setText(QString::number(n) + word);
    if (m_desc.registeredCaption && n == 0) {
        // An exclusive group does not let its selected button be cleared, so exclusivity is
        // switched off while both are unticked and restored afterwards.
        m_panels.outcome->nPz1->setAutoExclusive(false);
        m_panels.outcome->nPz2->setAutoExclusive(false);
        m_panels.outcome->nPz1->setChecked(false);
        m_panels.outcome->nPz2->setChecked(false);
        m_panels.outcome->nPz1->setAutoExclusive(true);
        m_panels.outcome->nPz2->setAutoExclusive(true);
    } else if (n == 1) {
        m_panels.outcome->nPz1->setChecked(true);
    } else if (n >= 2 || !m_desc.registeredCaption) {
        m_panels.outcome->nPz2->setChecked(true);
    }
}

} // namespace quadrillo
