#include "services/ui/ServiceFrame.h"

#include "ui_FrameExtras.h"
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

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QTime>

namespace quadrillo {

namespace {
const QHash<QString, QStringList> &rows()
{
    static const QHash<QString, QStringList> r = {
        {"@OP", {"lblMezzo", "MEZZIATTIVI", "sbListMezzi"}},
        {"@CS", {"lblCS", "CS", "CSClear"}},
        {"@MILITE", {"lblMilite", "MILITE", "MLTClear"}},
        {"@MILITE2", {"lblMilite2", "MILITE2", "MLT2Clear"}},
        {"@NUM118", {"lblNum118", "NUM118"}},
        {"@TRASPA", {"lblTraspA", "TRASP_A"}},
        {"@PART", {"lblOraPart", "ORA_PART", "sbpartenza", "lblF6"}},
        {"@INDIRIZZO", {"lblIndirizzo", "INDIRIZZO"}},
        {"@CIVICO", {"lblCivico", "CIVICO"}},
        {"@CROSS", {"chkIncrocio", "INCROCIO"}},
        {"@LUOGO", {"lblLuogo", "LUOGO"}},
        {"@RIF", {"lblRiferimenti", "RIFERIMENTI"}},
        {"@POSTO", {"lblOraPosto", "ORA_POSTO", "sbposto", "lblF7"}},
        {"@CARIC", {"lblOraCaric", "ORA_CARIC", "sbcaricato", "lblF8"}},
        {"@PZ", {"lblPazienti", "nPz1", "nPz2"}},
        {"@DEST", {"lblOraDest", "ORA_DEST", "sbdestinazione", "lblF9"}},
        {"@TRASPR", {"lblTraspR", "TRASP_R"}},
        {"@LIB", {"lblOraLib", "ORA_LIB", "sblibero", "lblF10"}},
        {"@RIENTRO", {"lblOraRientro", "ORA_RIENTRO", "sbrientro", "lblF11"}},
        {"@FERMO", {"lblOreFermo", "OreFermo"}},
        {"@F12", {"sbfine", "lblF12"}},
        {"@MODELLO", {"lblModello", "MODELLO"}},
        {"@DESTOSP", {"lblDestinaz", "DESTINAZ", "btnOspedaliTo"}},
        {"@DESTIND", {"lblDestIndirizzo", "DESTINDIRIZZO", "lblDestCivico", "DESTCIVICO"}},
        {"@DESTCITTA", {"lblDestCitta", "destinaz_citta"}},
        {"@POSIZIONE", {"lblPosizione", "POSIZIONE"}},
        {"@COLONNINA", {"lblColonnina", "COLONNINA"}},
        {"@MOTIVOSTACCO", {"lblMotivoStacco", "MOTIVOSTACCO"}},
    };
    return r;
}

const char *const kAllTimes[] = {"acnPartenza", "acnPosto", "acnCaricato", "acnDestinazione",
                                 "acnLibero", "acnRientro", "acnFine"};

std::vector<FrameDescription> makeDescriptions()
{
    std::vector<FrameDescription> d;
    const std::vector<const char *> allTimes(std::begin(kAllTimes), std::end(kAllTimes));
    const std::vector<const char *> vehicleLists{"acnMezziAttivi", "acnMezziPark"};
    const std::vector<const char *> departureAndEnd{"acnPartenza", "acnFine"};
    const std::vector<const char *> persons{"acnTrasportati"};
    const std::vector<std::pair<const char *, const char *>> requester{
        {"lblCliente", "Richiedente :"}, {"lblOraServ", "Ora inizio :"}, {"lblMotivo", "Motivo  :"}};
    // Hidden by every frame of the transport family.
    const std::vector<const char *> transportHidden{"@OP", "@NUM118", "@TRASPA", "chkDae", "@CROSS",
                                                    "@RIF", "@POSTO", "@CARIC", "chkBoxEquipe", "grpAltriMezzi",
                                                    "@DEST", "@TRASPR", "@LIB", "@RIENTRO", "chkScontoSoci"};
    auto plus = [](std::vector<const char *> a, std::initializer_list<const char *> b) {
        a.insert(a.end(), b);
        return a;
    };

    FrameDescription m118;
    m118.cod = 1;
    m118.serviceTitle = "Scheda 118";
    m118.hidden = {"@LUOGO", "@FERMO", "chkScontoSoci"};
    m118.orari = allTimes;
    m118.utilita = plus(vehicleLists, {"acnTrasportati"});
    m118.operationalVehicles = m118.fillCrew = m118.clientAndDae = m118.agreementClients = true;
    m118.loadedNeedsRegolare = true;
    m118.place = PlaceRule::Mission118;
    m118.registeredCaption = true;
    m118.priceOnLeave = {"STATO", "nPz1", "nPz2", "KM"};
    m118.priceOnClient = m118.priceWhenTwoOrMore = true;
    d.push_back(m118);

    // The prices of the other frames follow the kilometres (and the escort
    // where it is priced) as soon as they are typed, so the price stored
    // never misses a term of its own rule.
    FrameDescription standby;
    standby.cod = 2;
    standby.serviceTitle = "Servizio di stazionamento";
    standby.placeTitle = "Luogo manifestazione";
    standby.freeTitle = "Fine servizio";
    standby.hidden = {"@OP", "@NUM118", "@TRASPA", "chkDae", "@CROSS", "@LUOGO", "@POSTO", "@CARIC",
                      "chkBoxEquipe", "@PZ", "grpAltriMezzi", "@DEST", "@TRASPR", "@LIB", "@RIENTRO"};
    standby.captions = {{"lblCliente", "Richiedente :"}, {"lblOraServ", "Ora inizio :"}, {"lblMotivo", "Manifestazione :"}};
    standby.hints = {{"MOTIVO", "Inserire il motivo generico della chiamata, per avere un elenco di possibili motivi usare "
                                "la freccia verso il basso sulla tastiera dopo aver selezionato il campo"}};
    standby.orari = departureAndEnd;
    standby.utilita = persons;
    standby.costEditable = true;
    standby.priceOnLeave = {"OreFermo", "KM"};
    standby.priceOnSconto = standby.priceAfterPersons = true;
    standby.newClient = standby.destinationPicker = standby.transportedBox = true;
    d.push_back(standby);

    FrameDescription transport;
    transport.cod = 3;
    transport.serviceTitle = "Servizio di trasporto";
    transport.placeTitle = "Trasporto da...";
    transport.destinationTitle = "Con destinazione...";
    transport.freeTitle = "Fine servizio";
    transport.hidden = plus(transportHidden, {"@CS", "@MILITE2", "@FERMO"});
    transport.disabled = {"STATO"};
    transport.captions = requester;
    transport.captions.push_back({"lblMilite", "Accompagnatore :"});
    transport.orari = departureAndEnd;
    transport.utilita = persons;
    transport.costEditable = true;
    transport.priceOnLeave = {"nPz1", "nPz2", "KM", "MILITE"};
    transport.priceAfterPersons = transport.priceOnBuild = true;
    transport.newClient = transport.templates = transport.placeKinds = transport.destinationPicker = true;
    d.push_back(transport);

    FrameDescription doctor;
    doctor.cod = 4;
    doctor.serviceTitle = "Scheda 118";
    doctor.hidden = {"chkDae", "chkBoxEquipe", "@PZ", "grpTrasportati", "@LUOGO", "@FERMO", "chkScontoSoci"};
    doctor.disabled = {"MILITE", "MLTClear", "MILITE2", "MLT2Clear", "CLIENTE"};
    doctor.captions = {{"lblCliente", "Richiedente :"}, {"lblNum118", "Numero missione :"},
                       {"lblTraspR", "Codice rientro :"}, {"chkMSA", "Altro MSA"}, {"chkMSB", "MSB"}};
    doctor.endTitle = "Stato mezzo";
    doctor.orari = allTimes;
    doctor.menu118 = {"acnOrari118"};
    doctor.utilita = vehicleLists;
    doctor.operationalVehicles = doctor.fillCrew = true;
    doctor.place = PlaceRule::DoctorCar;
    doctor.destinationPicker = doctor.outcomeRules = doctor.colourCodes = doctor.availability = true;
    doctor.standbyPoints = doctor.crossingHides = doctor.summary = doctor.sms = doctor.map = true;
    d.push_back(doctor);

    FrameDescription ambulance = transport;
    ambulance.cod = 5;
    ambulance.hidden = transportHidden;
    ambulance.captions = requester;
    ambulance.priceOnLeave = {"nPz1", "nPz2", "OreFermo", "KM"};
    d.push_back(ambulance);
    FrameDescription flat = ambulance;
    flat.cod = 7;
    flat.hidden = plus(transportHidden, {"@PZ"});
    d.push_back(flat);

    FrameDescription disabled = transport;
    disabled.cod = 6;
    disabled.priceOnLeave = {"MILITE", "nPz1", "nPz2", "KM"};
    disabled.placeTrigger = PlaceTrigger::Number;
    d.push_back(disabled);

    FrameDescription night;
    night.cod = 8;
    night.serviceTitle = "Scheda Guardia Medica";
    night.endTitle = "Stato mezzo";
    night.hidden = {"@CS", "@MILITE", "@NUM118", "@TRASPA", "chkDae", "@CROSS", "@LUOGO", "@CARIC", "chkBoxEquipe",
                    "@PZ", "grpAltriMezzi", "grpDestinazione", "@RIENTRO", "@FERMO", "chkScontoSoci", "grpTrasportati"};
    night.captions = {{"lblCliente", "Richiedente :"}, {"lblOraLib", "Ora libero :"}, {"lblOraFine", "Alle ore :"}};
    night.orari = {"acnPartenza", "acnPosto", "acnLibero", "acnFine"};
    night.utilita = vehicleLists;
    night.operationalVehicles = night.fillCrew = true;
    night.availability = night.sms = night.map = true;
    d.push_back(night);

    FrameDescription special;
    special.cod = 9;
    special.serviceTitle = "Servizio di trasporto";
    special.placeTitle = "Trasporto da...";
    special.destinationTitle = "Con destinazione...";
    special.freeTitle = "Fine servizio";
    special.hidden = plus(transportHidden, {"@CS", "@MILITE2", "@PART", "@PZ", "@FERMO", "grpTrasportati", "@F12"});
    special.disabled = {"STATO"};
    special.captions = requester;
    special.captions.push_back({"lblMilite", "Accompagnatore :"});
    special.hints = {{"MOTIVO", "(es: Trasporto Plasma / Trasporto Organi)"}};
    special.costEditable = true;
    special.priceOnBuild = true;
    special.priceOnLeave = {"KM", "MILITE"};
    special.placeTrigger = PlaceTrigger::Never;
    special.newClient = special.placeKinds = special.pickUpHospitalFirst = special.destinationPicker = true;
    special.sms = true;
    d.push_back(special);
    return d;
}

const FrameDescription &descriptionOf(int cod)
{
    static const std::vector<FrameDescription> all = makeDescriptions();
    for (const FrameDescription &d : all)
        if (d.cod == cod)
            return d;
    throw Error(QStringLiteral("Nessuna scheda per il codice di servizio %1").arg(cod));
}

QHash<int, FrameCreator> &creators()
{
    static QHash<int, FrameCreator> registry;
    return registry;
}

// The phase time written by each time action.
struct TimeAction {
    const char *action;
    const char *button;
    const char *field;
};
const TimeAction kTimeActions[] = {
    {"acnPartenza", "sbpartenza", "ora_part"}, {"acnPosto", "sbposto", "ora_posto"},
    {"acnCaricato", "sbcaricato", "ora_caric"}, {"acnDestinazione", "sbdestinazione", "ora_dest"},
    {"acnLibero", "sblibero", "ora_lib"},     {"acnRientro", "sbrientro", "ora_rientro"},
    {"acnFine", "sbfine", "ora_fine"},
};
} // namespace

bool registerServiceFrame(int cod, FrameCreator creator)
{
    creators().insert(cod, std::move(creator));
    return true;
}

ServiceFrame *createServiceFrame(int cod, QWidget *owner, FrameHost &host, bool isLive, dmdServizi &dm)
{
    if (!serviceCode(cod))
        return nullptr;
    if (const FrameCreator creator = creators().value(cod))
        return creator(owner, host, isLive, dm, cod);
    return new ServiceFrame(owner, host, isLive, dm, cod);
}

ServiceFrame::ServiceFrame(QWidget *owner, FrameHost &host, bool isLive, dmdServizi &dm, int cod)
    : QWidget(owner), m_ui(std::make_unique<Ui::ServiceFrame>()), m_host(host), m_dm(dm), m_live(isLive), m_cod(cod),
      m_desc(descriptionOf(cod)), m_binder(new FieldBinder(dm.DataSetServizi, this))
{
    m_ui->setupUi(this);
    if (m_desc.destinationPicker || m_desc.availability || m_desc.summary || m_desc.sms || m_desc.map)
        placeExtras();
    applyDescription();
    bindRecord();
    wireVehicles();
    wireTimes();
    wirePlace();
    wirePrice();
    wirePlaceKinds();
    wireClientAndTemplates();
    wireMission();
    if (m_live)
        copyMenus();
    // A suggestion list read in the background reaches the boxes that show one.
    followSuggestions(m_dm.suggestions(), QStringLiteral("servizi"),
                      {{m_ui->MOTIVO, QStringLiteral("motivo")},
                       {m_ui->luogo_citta, QStringLiteral("luogo_citta")},
                       {m_ui->destinaz_citta, QStringLiteral("destinaz_citta")},
                       {m_ui->DESTINAZ, QStringLiteral("destinaz")}},
                      this);
    m_ui->lblScheda->setText(QString::number(m_dm.num()));
    updateTrasportButton();
    if (m_desc.priceOnBuild)
        CalcolaCosto();
}

ServiceFrame::~ServiceFrame() = default;

QAction *ServiceFrame::action(const QString &name) const
{
    return findChild<QAction *>(name);
}

void ServiceFrame::setShown(const char *nameOrRow, bool shown)
{
    const QString key = QLatin1String(nameOrRow);
    const QStringList names = key.startsWith(u'@') ? rows().value(key) : QStringList{key};
    for (const QString &n : names)
        if (QWidget *w = findChild<QWidget *>(n))
            w->setVisible(shown);
}

void ServiceFrame::applyDescription()
{
    // What only some codes have stays hidden unless the code has it.
    setShown("SpeedButton15", m_desc.newClient);
    setShown("@MODELLO", m_desc.templates);
    for (const char *name : {"pnlDa", "pnlA", "btnOspedaliFrom", "@DESTIND"})
        setShown(name, m_desc.placeKinds);
    setShown("btnOspedaliTo", m_desc.destinationPicker);
    setShown("chkTrasportato", m_desc.transportedBox);
    for (const char *name : {"@POSIZIONE", "@COLONNINA", "@MOTIVOSTACCO"})
        setShown(name, m_desc.availability);
    setShown("grpChiusura", m_desc.summary);
    setShown("grpSms", m_desc.sms);
    setShown("GetMap", m_desc.map);
    if (m_desc.placeKinds)
        m_ui->lblLuogo->setText(QStringLiteral("Ospedale :"));
    for (const char *name : m_desc.hidden) {
        const QString key = QLatin1String(name);
        const QStringList names = key.startsWith(u'@') ? rows().value(key) : QStringList{key};
        for (const QString &n : names)
            if (QWidget *w = findChild<QWidget *>(n))
                w->hide();
    }
    for (const char *name : m_desc.disabled)
        if (QWidget *w = findChild<QWidget *>(QLatin1String(name)))
            w->setEnabled(false);
    for (const auto &[name, caption] : m_desc.captions) {
        QWidget *w = findChild<QWidget *>(QLatin1String(name));
        if (!w)
            continue;
        const QString text = QString::fromUtf8(caption);
        // A label or button is announced by the text it shows.
        if (auto *label = qobject_cast<QLabel *>(w))
            label->setText(text);
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            button->setText(text);
        else
            w->setAccessibleName(spokenCaption(text));
    }
    for (const auto &[name, hint] : m_desc.hints)
        if (QWidget *w = findChild<QWidget *>(QLatin1String(name)))
            w->setToolTip(QString::fromUtf8(hint));
    m_ui->grpServizio->setTitle(QString::fromUtf8(m_desc.serviceTitle));
    m_ui->grpIntervento->setTitle(QString::fromUtf8(m_desc.placeTitle));
    m_ui->grpDestinazione->setTitle(QString::fromUtf8(m_desc.destinationTitle));
    m_ui->grpLibero->setTitle(QString::fromUtf8(m_desc.freeTitle));
    m_ui->grpFine->setTitle(QString::fromUtf8(m_desc.endTitle));
    m_ui->COSTO->setReadOnly(!m_desc.costEditable);
    m_ui->PAGATO->setEnabled(m_desc.costEditable);
    m_ui->OreFermo->setText(QStringLiteral("0"));
    if (m_cod == 8)
        m_ui->acnLibero->setText(QStringLiteral("Ora Libero / Interrotta* "));
}

void ServiceFrame::bindRecord()
{
    FieldBinder &b = *m_binder;
    for (const auto &[combo, field, clear] :
         {std::tuple{m_ui->CS, "cs", m_ui->CSClear}, std::tuple{m_ui->AUTISTA, "autista", m_ui->ATSClear},
          std::tuple{m_ui->MILITE, "milite", m_ui->MLTClear}, std::tuple{m_ui->MILITE2, "milite2", m_ui->MLT2Clear},
          std::tuple{m_ui->CENTRALINO, "centralino", m_ui->CNTClear}}) {
        b.lookup(combo, QLatin1String(field), m_dm.qryVolActive, QStringLiteral("nominativo"));
        connect(clear, &QToolButton::clicked, this, [this, f = QString::fromLatin1(field)] { m_binder->clear(f); });
    }
    b.lookup(m_ui->CLIENTE, QStringLiteral("cliente"), m_desc.agreementClients ? m_dm.QrySelectConv : m_dm.qryClienteList,
             QStringLiteral("ragsoc"));
    b.lookup(m_ui->STATO, QStringLiteral("stato"), m_dm.TblStato, QStringLiteral("statobolla"));
    b.lookup(m_ui->TRASP_A, QStringLiteral("trasp_a"), m_dm.TblCodCol, QStringLiteral("modo"));
    b.lookup(m_ui->TRASP_R, QStringLiteral("trasp_r"), m_dm.TblCodCol, QStringLiteral("modo"));
    b.text(m_ui->NUM118, QStringLiteral("num118"), true, 10);
    b.text(m_ui->luogo_citta, QStringLiteral("luogo_citta"), true, 50);
    b.text(m_ui->MOTIVO, QStringLiteral("motivo"), true, 50);
    b.text(m_ui->RIFERIMENTI, QStringLiteral("riferimenti"), true, 50);
    b.text(m_ui->LUOGO, QStringLiteral("luogo"), true, 50);
    b.text(m_ui->DESTINAZ, QStringLiteral("destinaz"), true, 50);
    b.text(m_ui->destinaz_citta, QStringLiteral("destinaz_citta"), true, 50);
    b.integer(m_ui->KM, QStringLiteral("km"));
    b.decimal(m_ui->COSTO, QStringLiteral("costo"));
    b.check(m_ui->PAGATO, QStringLiteral("pagato"), 1, 0);
    b.memo(m_ui->Note, QStringLiteral("note"));
    const QVariant yes = QStringLiteral("True"), no = QStringLiteral("False");
    for (const auto &[box, field] :
         {std::pair{m_ui->chkDae, "dae"}, std::pair{m_ui->chkBoxEquipe, "msaonb"}, std::pair{m_ui->chkMSA, "msa"},
          std::pair{m_ui->chkEli, "eli"}, std::pair{m_ui->chkVVF, "vvf"}, std::pair{m_ui->chkForzordine, "poliz"},
          std::pair{m_ui->chkMSB, "msb"}, std::pair{m_ui->chkAltro, "vnote"}})
        b.check(box, QLatin1String(field), yes, no);
    b.time(m_ui->ORA_SERV, QStringLiteral("ora_serv"));
    for (const auto &[edit, field] :
         {std::pair{m_ui->ORA_PART, "ora_part"}, std::pair{m_ui->ORA_POSTO, "ora_posto"},
          std::pair{m_ui->ORA_CARIC, "ora_caric"}, std::pair{m_ui->ORA_DEST, "ora_dest"},
          std::pair{m_ui->ORA_LIB, "ora_lib"}, std::pair{m_ui->ORA_RIENTRO, "ora_rientro"},
          std::pair{m_ui->ORA_FINE, "ora_fine"}})
        b.time(edit, QLatin1String(field));

    // Choosing the crew leader tells whether a defibrillator operator is on board.
    if (m_desc.clientAndDae) {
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

void ServiceFrame::copyMenus()
{
    auto copy = [this](int index, const std::vector<const char *> &names) {
        QMenu *menu = m_host.missionSubMenu(index);
        if (!menu)
            return;
        for (const char *name : names)
            if (QAction *a = action(QLatin1String(name)))
                menu->addAction(a);
    };
    copy(0, m_desc.orari);
    copy(1, m_desc.menu118);
    copy(2, m_desc.utilita);
}

// ---------------------------------------------------------------- vehicles

void ServiceFrame::wireVehicles()
{
    // The operational list shows code, agreement and type in its drop-down.
    bindTableDropDown(m_ui->MEZZIATTIVI, m_dm.qryMezziAttivi,
                      {QStringLiteral("mezzo"), QStringLiteral("convenzione"), QStringLiteral("tipo")});
    bindTableDropDown(m_ui->MEZZO, m_dm.qryMezzi,
                      {QStringLiteral("mezzo"), QStringLiteral("tipo"), QStringLiteral("modello")});
    auto show = [this] {
        const QString mezzo = m_dm.hasRecord() ? m_dm.value(QStringLiteral("mezzo")).toString() : QString();
        for (QComboBox *combo : {m_ui->MEZZIATTIVI, m_ui->MEZZO}) {
            const QSignalBlocker block(combo);
            combo->setCurrentIndex(mezzo.isEmpty() ? -1 : combo->findText(mezzo));
        }
    };
    show();
    connect(m_dm.qryMezziAttivi, &QAbstractItemModel::modelReset, this, show);
    connect(m_dm.qryMezzi, &QAbstractItemModel::modelReset, this, show);
    connect(m_dm.DataSetServizi, &DataSet::valueChanged, this, [show](int, const QString &field) {
        if (field == QLatin1String("mezzo"))
            show();
    });

    connect(m_ui->MEZZIATTIVI, &QComboBox::activated, this, [this](int row) {
        const QString mezzo = m_dm.qryMezziAttivi->value(row, QStringLiteral("mezzo")).toString();
        if (!m_live) {
            m_dm.setValue(QStringLiteral("mezzo"), mezzo);
            return;
        }
        m_host.vehicleChosen(mezzo);
        if (m_desc.fillCrew)
            m_dm.chooseOperationalVehicle(row, m_desc.clientAndDae);
        else
            m_dm.setValue(QStringLiteral("mezzo"), mezzo);
    });
    connect(m_ui->MEZZO, &QComboBox::activated, this, [this](int row) {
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
    connect(m_ui->sbListMezzi, &QToolButton::clicked, this, [this] {
        if (m_ui->MEZZIATTIVI->isVisibleTo(this))
            showParkVehicles();
        else
            showOperationalVehicles();
    });

    const bool operational = m_desc.operationalVehicles && m_live;
    bool listed = false;
    if (operational) {
        if (!m_dm.qryMezziAttivi->isOpen())
            m_dm.qryMezziAttivi->open();
        listed = !m_dm.qryMezziAttivi->isEmpty();
        if (!listed)
            m_dm.qryMezziAttivi->close();
    }
    m_ui->lblMezzo->setVisible(listed);
    m_ui->MEZZIATTIVI->setVisible(listed);
    m_ui->sbListMezzi->setVisible(m_desc.operationalVehicles && m_live);
    m_ui->lblMezzoPark->setVisible(!listed);
    m_ui->MEZZO->setVisible(!listed);
}

void ServiceFrame::showOperationalVehicles()
{
    if (!m_dm.qryMezziAttivi->isOpen())
        m_dm.qryMezziAttivi->open();
    if (m_dm.qryMezziAttivi->isEmpty()) {
        showInformation(QStringLiteral("Nessun record trovato tra i mezzi attivi"));
        return;
    }
    m_ui->lblMezzo->show();
    m_ui->MEZZIATTIVI->show();
    m_ui->lblMezzoPark->hide();
    m_ui->MEZZO->hide();
    m_ui->sbListMezzi->setToolTip(m_ui->acnMezziPark->text());
    m_ui->sbListMezzi->setAccessibleName(QStringLiteral("Mostra tutti i mezzi"));
}

void ServiceFrame::showParkVehicles()
{
    if (!m_dm.qryMezzi->isOpen())
        m_dm.qryMezzi->open();
    if (m_dm.qryMezzi->isEmpty()) {
        showInformation(QStringLiteral("Nessun record trovato tra nella lista dei mezzi"));
        return;
    }
    m_dm.qryMezziAttivi->close();
    m_ui->lblMezzo->hide();
    m_ui->MEZZIATTIVI->hide();
    m_ui->lblMezzoPark->show();
    m_ui->MEZZO->show();
    m_ui->sbListMezzi->setToolTip(m_ui->acnMezziAttivi->text());
    m_ui->sbListMezzi->setAccessibleName(QStringLiteral("Mostra soltanto i mezzi operativi"));
}

// ---------------------------------------------------------------- times

void ServiceFrame::writeNow(const QString &field)
{
    if (m_desc.loadedNeedsRegolare && (field == QLatin1String("ora_caric") || field == QLatin1String("ora_dest")) &&
        m_dm.value(QStringLiteral("stato")).toString() != OutcomeRegolare)
        return;
    m_dm.setValue(field, formatTime(QTime::currentTime()));
}

void ServiceFrame::wireTimes()
{
    for (const TimeAction &t : kTimeActions) {
        QAction *a = action(QLatin1String(t.action));
        connect(a, &QAction::triggered, this, [this, field = QString::fromLatin1(t.field)] {
            commitEdits();
            writeNow(field);
        });
        if (auto *button = findChild<QToolButton *>(QLatin1String(t.button)))
            connect(button, &QToolButton::clicked, a, &QAction::trigger);
    }
    connect(m_ui->acnTrasportati, &QAction::triggered, this, &ServiceFrame::showTrasportati);
    connect(m_ui->Btntrasp, &QPushButton::clicked, this, &ServiceFrame::showTrasportati);
}

// ---------------------------------------------------------------- place

void ServiceFrame::wirePlace()
{
    loadPlace();
    auto crossing = [this](bool ticked) {
        m_ui->CIVICO->setEnabled(!ticked);
        m_ui->INCROCIO->setEnabled(ticked);
        if (m_desc.crossingHides) {
            // The crossing takes the place of the number.
            m_ui->INCROCIO->setVisible(ticked);
            m_ui->CIVICO->setVisible(!ticked);
            m_ui->lblCivico->setVisible(!ticked);
        }
    };
    connect(m_ui->chkIncrocio, &QCheckBox::toggled, this, [this, crossing](bool ticked) {
        crossing(ticked);
        rebuildPlace();
    });
    if (!m_ui->chkIncrocio->isHidden())
        crossing(m_ui->chkIncrocio->isChecked());
    for (QLineEdit *edit : {m_ui->INDIRIZZO, m_ui->CIVICO, m_ui->INCROCIO, m_ui->DESTINDIRIZZO, m_ui->DESTCIVICO})
        enterUpperCase(edit);
    // Which edits write the place (and the destination) when left.
    switch (m_desc.placeTrigger) {
    case PlaceTrigger::StreetOrNumber:
        for (QLineEdit *edit : {m_ui->INDIRIZZO, m_ui->CIVICO, m_ui->INCROCIO})
            connect(edit, &QLineEdit::editingFinished, this, &ServiceFrame::rebuildPlace);
        for (QLineEdit *edit : {m_ui->DESTINDIRIZZO, m_ui->DESTCIVICO})
            connect(edit, &QLineEdit::editingFinished, this, &ServiceFrame::rebuildDestination);
        break;
    case PlaceTrigger::Number:
        connect(m_ui->CIVICO, &QLineEdit::editingFinished, this, &ServiceFrame::rebuildPlace);
        connect(m_ui->DESTCIVICO, &QLineEdit::editingFinished, this, &ServiceFrame::rebuildDestination);
        break;
    case PlaceTrigger::Never:
        break;
    }
}

void ServiceFrame::loadPlace()
{
    if (!m_dm.hasRecord())
        return;
    const QString luogo = m_dm.value(QStringLiteral("luogo")).toString();
    if (!luogo.isEmpty()) {
        SplitAddress(luogo, m_ui->INDIRIZZO, m_ui->CIVICO, m_ui->INCROCIO);
        m_ui->INDIRIZZO->setText(m_ui->INDIRIZZO->text().trimmed());
        if (!m_ui->INCROCIO->text().isEmpty()) {
            const QSignalBlocker block(m_ui->chkIncrocio);
            m_ui->chkIncrocio->setChecked(true);
            m_ui->CIVICO->setEnabled(false);
        }
    }
    const QString destinaz = m_dm.value(QStringLiteral("destinaz")).toString();
    if (m_desc.placeKinds && !destinaz.isEmpty()) {
        SplitAddress(destinaz, m_ui->DESTINDIRIZZO, m_ui->DESTCIVICO);
        m_ui->DESTINDIRIZZO->setText(m_ui->DESTINDIRIZZO->text().trimmed());
    }
}

void ServiceFrame::rebuildPlace()
{
    if (m_desc.placeTrigger == PlaceTrigger::Never || !m_ui->INDIRIZZO->isVisibleTo(this))
        return;
    const QString place = buildPlace(m_desc.place, m_ui->INDIRIZZO->text().trimmed().toUpper(),
                                     m_ui->CIVICO->text().trimmed().toUpper(), m_ui->chkIncrocio->isChecked(),
                                     m_ui->INCROCIO->text().trimmed().toUpper());
    if (place.isNull())
        return;
    const QVariant value = place.trimmed().isEmpty() ? QVariant() : QVariant(place.left(50));
    if (value.toString() != m_dm.value(QStringLiteral("luogo")).toString())
        m_dm.setValue(QStringLiteral("luogo"), value);
}

void ServiceFrame::rebuildDestination()
{
    if (m_desc.placeTrigger == PlaceTrigger::Never || !m_ui->DESTINDIRIZZO->isVisibleTo(this))
        return;
    const QString place = buildPlace(PlaceRule::NumberOnly, m_ui->DESTINDIRIZZO->text().trimmed().toUpper(),
                                     m_ui->DESTCIVICO->text().trimmed().toUpper(), false, {});
    if (place.isNull())
        return;
    const QString value = place.left(50);
    if (value != m_dm.value(QStringLiteral("destinaz")).toString())
        m_dm.setValue(QStringLiteral("destinaz"), value);
}

// ---------------------------------------------------------------- price

void ServiceFrame::wirePrice()
{
    for (const char *name : m_desc.priceOnLeave)
        if (QWidget *w = findChild<QWidget *>(QLatin1String(name)))
            w->installEventFilter(this);
    if (m_desc.priceOnSconto)
        connect(m_ui->chkScontoSoci, &QCheckBox::toggled, this, &ServiceFrame::CalcolaCosto);
    if (m_desc.priceOnClient)
        connect(m_ui->CLIENTE, &QComboBox::activated, this, &ServiceFrame::CalcolaCosto);
    for (QRadioButton *radio : {m_ui->nPz1, m_ui->nPz2})
        radio->setAutoExclusive(true);
    for (QLineEdit *edit : {m_ui->MOTIVO, m_ui->luogo_citta, m_ui->destinaz_citta, m_ui->DESTINAZ, m_ui->LUOGO})
        edit->installEventFilter(this);
}

double ServiceFrame::oreFermo(bool *ok) const
{
    const std::optional<double> hours = parseOreFermo(m_ui->OreFermo->text());
    *ok = hours.has_value();
    return hours.value_or(0);
}

void ServiceFrame::CalcolaCosto()
{
    const ServiceCode *code = serviceCode(m_cod);
    if (!code || !code->priced || !m_live || !m_dm.isEditing())
        return;
    FramePriceInputs frame;
    if (m_ui->OreFermo->isVisibleTo(this)) {
        bool ok = false;
        frame.oreFermo = oreFermo(&ok);
        if (!ok) {
            showWarning(QStringLiteral("'%1' non è un valore numerico valido.").arg(m_ui->OreFermo->text()));
            return;
        }
    }
    frame.scontoSoci = m_ui->chkScontoSoci->isChecked();
    m_dm.CalcolaCosto(m_cod, frame);
}

void ServiceFrame::leftControl(QWidget *control)
{
    for (const char *name : m_desc.priceOnLeave) {
        if (control->objectName() == QLatin1String(name)) {
            m_binder->commit();
            CalcolaCosto();
            return;
        }
    }
}

bool ServiceFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut)
        if (auto *w = qobject_cast<QWidget *>(watched))
            leftControl(w);
    if (event->type() == QEvent::FocusIn) {
        const std::pair<QLineEdit *, const char *> columns[] = {{m_ui->MOTIVO, "motivo"},
                                                                {m_ui->LUOGO, "luogo"},
                                                                {m_ui->luogo_citta, "luogo_citta"},
                                                                {m_ui->destinaz_citta, "destinaz_citta"},
                                                                {m_ui->DESTINAZ, "destinaz"}};
        for (const auto &[edit, column] : columns)
            if (watched == edit)
                guarded([&] { SendToAutocomplete(QLatin1String(column), edit); });
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- suggestions

void ServiceFrame::ActiveAutoComplete(const QStringList &list)
{
    if (!m_dm.mod().settings.autoComplete)
        return;
    for (QLineEdit *edit : {m_ui->MOTIVO, m_ui->luogo_citta, m_ui->destinaz_citta, m_ui->DESTINAZ, m_ui->LUOGO})
        AttachAutoComplete(edit, list);
}

void ServiceFrame::SendToAutocomplete(const QString &column, QLineEdit *edit)
{
    if (!m_dm.mod().settings.autoComplete)
        return;
    QStringList &list = m_host.AutoCompleteList();
    FillAutoCompleteList(m_dm.mod(), column, list);
    AttachAutoComplete(edit, list);
}

void ServiceFrame::commitEdits()
{
    m_binder->commit();
    if (m_periodBinder)
        m_periodBinder->commit();
    // As leaving the edit being typed in would.
    if (m_desc.placeTrigger == PlaceTrigger::StreetOrNumber) {
        rebuildPlace();
        rebuildDestination();
    } else if (m_desc.placeTrigger == PlaceTrigger::Number) {
        const QWidget *focus = QApplication::focusWidget();
        if (focus == m_ui->CIVICO)
            rebuildPlace();
        if (focus == m_ui->DESTCIVICO)
            rebuildDestination();
    }
}

// ---------------------------------------------------------------- persons

void ServiceFrame::showTrasportati()
{
    if (m_ui->grpTrasportati->isHidden())
        return;   // this type carries no registered persons
    commitEdits();
    {
        FrmCaricato dialog(this, m_dm);
        dialog.exec();
    }
    updateTrasportButton();
    const int n = m_dm.DataSetTrasport->count();
    if (m_desc.priceAfterPersons || (m_desc.priceWhenTwoOrMore && n >= 2))
        CalcolaCosto();
}

void ServiceFrame::updateTrasportButton()
{
    const int n = m_dm.DataSetTrasport->isOpen() ? m_dm.DataSetTrasport->count() : 0;
    const QString word = m_desc.registeredCaption ? (n == 1 ? QStringLiteral(" &Registrato") : QStringLiteral(" &Registrati"))
                                                  : (n == 1 ? QStringLiteral(" &Trasportato") : QStringLiteral(" &Trasportati"));
    m_ui->Btntrasp->setText(QString::number(n) + word);
    if (m_desc.registeredCaption && n == 0) {
        m_ui->nPz1->setAutoExclusive(false);
        m_ui->nPz2->setAutoExclusive(false);
        m_ui->nPz1->setChecked(false);
        m_ui->nPz2->setChecked(false);
        m_ui->nPz1->setAutoExclusive(true);
        m_ui->nPz2->setAutoExclusive(true);
    } else if (n == 1) {
        m_ui->nPz1->setChecked(true);
    } else if (n >= 2 || !m_desc.registeredCaption) {
        m_ui->nPz2->setChecked(true);
    }
}

} // namespace quadrillo
