/*
 * Creates the datasets on one connection, reads the settings and refuses a database whose schema
 * version does not match. The constructor depends on its order: datasets first, then the
 * connection hooks, and only then ModServCreate, because connecting runs DatabaseAfterConnect,
 * which already reads tblVersione. OpenDatasets later fills the shared lists step by step and
 * stops reading once the server cannot be reached; m_unreachableAtStart brings it the outcome of
 * the first attempt. The live lists stay with m_live, and the module keeps only pointers to their
 * datasets.
 */
#include "data/ModServ.h"

#include "data/ErrorHandler.h"
#include "data/Errors.h"
#include "data/Formats.h"
#include "data/IniFile.h"
#include "data/Prompt.h"
#include "data/UnitOfWork.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <cstdlib>
#include <unistd.h>

namespace quadrillo {

// Set at the start of the constructor and cleared by the destructor; null means that no module
// exists.
ModServ *ModServ::s_instance = nullptr;

namespace {
const char *const kUnsupportedSchema = "Attenzione, lo schema di questo database non è supportato.";

// servizi.ini holds the database password: nobody but its owner may read it.
// Every write of the file makes it so; a file made readable by hand is
// reported at start-up, with the offer to fix it.
void offerToProtectConfig(const IniFile &ini)
{
    // Without a stored password there is nothing to protect, so neither a missing file nor an
    // empty PASSWORD leads to the question.
    if (!ini.exists() || ini.value(QStringLiteral("DATABASE"), QStringLiteral("PASSWORD"), {}).isEmpty())
        return;
    QFile file(ini.path());
    // Only the owner can change it; a system file's modes are its administrator's business.
    if (QFileInfo(file).ownerId() != ::getuid())
        return;
    // One of the two read bits is enough: mode 0640 or 0604 brings the question, 0600 does not.
    if (!(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther)))
        return;
    if (!AskYesNo(QStringLiteral("Il file di configurazione %1 contiene la password del database ed è leggibile "
                                 "da altri utenti di questo computer.\n\nRenderlo leggibile solo dal proprio utente?")
                      .arg(QDir::toNativeSeparators(ini.path()))))
        return;
    // This replaces the whole mode rather than removing the read bits: 0664 becomes 0600, so the
    // write bits of group and others go too.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        showError(QStringLiteral("Impossibile salvare il file.\n") + file.errorString());
}
} // namespace

// An empty `onUnsupportedSchema` is replaced by a call that ends the process, so
// m_onUnsupportedSchema can be called without a test. The replaced default can run inside this
// constructor, since ModServCreate connects at its end.
ModServ::ModServ(const QString &programFolder, std::function<void()> onUnsupportedSchema, QObject *parent)
    : QObject(parent), m_programFolder(programFolder),
      m_configPlaces(ConfigPlaces::standard(programFolder)), m_live(m_connection),
      m_onUnsupportedSchema(onUnsupportedSchema ? std::move(onUnsupportedSchema) : [] { std::exit(EXIT_FAILURE); })
{
    // Set before anything else, so that code reached from the rest of the constructor, such as a
    // message or an error report, can already call instance().
    s_instance = this;
    m_configPath = findConfigFile(m_configPlaces);
    // From here m_configPath is not empty, whether or not a file was found; whether it exists is
    // asked of the file itself.
    if (m_configPath.isEmpty())   // none yet: reads find nothing, writes change only the held values
        m_configPath = QDir(programFolder).filePath(QLatin1String(ConfigFileName));

    TblPosizione = table(QStringLiteral("TblPosizione"), QStringLiteral("posizione"), QStringLiteral("id_posizione"));
    TblSq_feriale = table(QStringLiteral("TblSq_feriale"), QStringLiteral("sq_feriale"), QStringLiteral("id_feriale"));
    TblSq_festivi = table(QStringLiteral("TblSq_festivi"), QStringLiteral("sq_festivi"), QStringLiteral("id_festivo"));
    TblStudio = table(QStringLiteral("TblStudio"), QStringLiteral("studio"), QStringLiteral("id_studio"));
    TblPark = table(QStringLiteral("TblPark"), QStringLiteral("park"), QStringLiteral("id"));
    TblColonnine = table(QStringLiteral("TblColonnine"), QStringLiteral("colonnine"), QStringLiteral("id"));
    tblOspedali = table(QStringLiteral("tblOspedali"), QStringLiteral("ospedali"), QStringLiteral("id"));
    TblCosto = table(QStringLiteral("TblCosto"), QStringLiteral("costo"), QStringLiteral("id"));
    TblQualSocc = table(QStringLiteral("TblQualSocc"), QStringLiteral("qualifiche_soccorritori"), QStringLiteral("id_qualifica"));
    TblQualAut = table(QStringLiteral("TblQualAut"), QStringLiteral("qualifiche_autisti"), QStringLiteral("id_autista"));
    TblOrtelio = table(QStringLiteral("TblOrtelio"), QStringLiteral("ortelio"), QStringLiteral("id"));
    qryClienteList = query(QStringLiteral("qryClienteList"),
                           QStringLiteral("SELECT cod AS id_cliente, ragsoc FROM quadrillo_5.cliente ORDER BY ragsoc"));
    // The table name carries no schema, so it is looked up in the session's default database,
    // unlike the statements that name quadrillo_5. CheckDatabaseVersion therefore judges the
    // database the connection is set to.
    tblVersione = query(QStringLiteral("tblVersione"), QStringLiteral("SELECT * FROM versione"));

    DataSetServizi = editor(QStringLiteral("DataSetServizi"),
                            QStringLiteral("SELECT * FROM quadrillo_5.servizi WHERE id_servizio = :id_servizio"),
                            QStringLiteral("quadrillo_5.servizi"), QStringLiteral("id_servizio"));
    // The rows are selected by the service they belong to but updated by their own key, id, since
    // one service can have several. The other detail editors below work the same way.
    DataSetTrasport = editor(QStringLiteral("DataSetTrasport"),
                             QStringLiteral("SELECT * FROM quadrillo_5.trasport WHERE id_servizio = :id_servizio"),
                             QStringLiteral("quadrillo_5.trasport"), QStringLiteral("id"));
    DataSetTrasport->setMaster(DataSetServizi, QStringLiteral("id_servizio"), QStringLiteral("id_servizio"),
                               QStringLiteral("id_servizio"));
    DataSetPersonale = editor(QStringLiteral("DataSetPersonale"),
                              QStringLiteral("SELECT * FROM quadrillo_5.personale WHERE id_volontario = :id_volontario"),
                              QStringLiteral("quadrillo_5.personale"), QStringLiteral("id_volontario"));
    // The four tables about a person differ only in name and key, so one loop builds them.
    // `target` is the address of the member pointer, which the loop fills in. For corsi the table
    // becomes quadrillo_5.corsi, the statement "SELECT * FROM quadrillo_5.corsi WHERE
    // id_volontario = :id_volontario" and the update key id_corso.
    struct Side { DataSet **target; const char *name; const char *table; const char *key; };
    const Side sides[] = {
        {&DataSetVaccinazioni, "DataSetVaccinazioni", "vaccinazioni", "id_vaccinazioni"},
        {&DataSetVestiario, "DataSetVestiario", "vestiario", "id_vestiario"},
        {&DataSetCorsi, "DataSetCorsi", "corsi", "id_corso"},
        {&DataSetRubrica, "DataSetRubrica", "rubrica", "id_rubrica"},
    };
    for (const Side &side : sides) {
        const QString tableName = QStringLiteral("quadrillo_5.") + QLatin1String(side.table);
        *side.target = editor(QLatin1String(side.name),
                              QStringLiteral("SELECT * FROM %1 WHERE id_volontario = :id_volontario").arg(tableName),
                              tableName, QLatin1String(side.key));
        (*side.target)->setMaster(DataSetPersonale, QStringLiteral("id_volontario"), QStringLiteral("id_volontario"),
                                  QStringLiteral("id_volontario"));
    }
    DataSetSoci = editor(QStringLiteral("DataSetSoci"),
                         QStringLiteral("SELECT * FROM quadrillo_5.soci WHERE id_socio = :id_socio"),
                         QStringLiteral("quadrillo_5.soci"), QStringLiteral("id_socio"));
    DataSetSociRinnovi = editor(QStringLiteral("DataSetSociRinnovi"),
                                QStringLiteral("SELECT * FROM quadrillo_5.soci_rinnovi WHERE id_socio = :id_socio "
                                               "ORDER BY anno DESC"),
                                QStringLiteral("quadrillo_5.soci_rinnovi"), QStringLiteral("id_rinnovo"));
    DataSetSociRinnovi->setMaster(DataSetSoci, QStringLiteral("id_socio"), QStringLiteral("id_socio"), QStringLiteral("id_socio"));
    DataSetSociFamiliari = editor(QStringLiteral("DataSetSociFamiliari"),
                                  QStringLiteral("SELECT * FROM quadrillo_5.soci_familiari WHERE id_socio = :id_socio"),
                                  QStringLiteral("quadrillo_5.soci_familiari"), QStringLiteral("id_familiari"));
    DataSetSociFamiliari->setMaster(DataSetSoci, QStringLiteral("id_socio"), QStringLiteral("id_socio"), QStringLiteral("id_socio"));
    // The parameter is not named after its column here (:id_modello for id), nor in DataSetcliente
    // below (:id_cliente for cod); code that sets the key must use the parameter's name.
    DataSetModelli = editor(QStringLiteral("DataSetModelli"),
                            QStringLiteral("SELECT * FROM quadrillo_5.modelli WHERE id = :id_modello"),
                            QStringLiteral("quadrillo_5.modelli"), QStringLiteral("id"));
    DataSetcliente = editor(QStringLiteral("DataSetcliente"),
                            QStringLiteral("SELECT * FROM quadrillo_5.cliente WHERE cod = :id_cliente"),
                            QStringLiteral("quadrillo_5.cliente"), QStringLiteral("cod"));

    // The live lists belong to their owner; these names forward to it.
    qryMezziActive = m_live.dataset(LiveLists::List::MezziActive);
    qryLast10Service = m_live.dataset(LiveLists::List::Last10Service);
    QryPersonaleiDisponibile = m_live.dataset(LiveLists::List::PersonaleDisponibile);
    DataSetOrariDispo = m_live.dataset(LiveLists::List::OrariDispo);
    DataSetDispoEquipaggi = m_live.dataset(LiveLists::List::DispoEquipaggi);
    QryVolActive = query(QStringLiteral("QryVolActive"),
                         QStringLiteral("SELECT id_volontario, matricola, nominativo, dae FROM personale "
                                        "WHERE dimiss = 0 AND aspett = 0 ORDER BY nominativo"));
    // Only ties the two together: the counters are not read before startLiveUpdates.
    m_live.follow(m_changes);

    // These statements have no ORDER BY; the order is given to the dataset instead. The two lists
    // of unprocessed messages run by ascending id, the inbox and outbox lists by descending date.
    struct Sms { DataSet **target; const char *name; const char *sql; const char *order; Qt::SortOrder direction; };
    const Sms sms[] = {
        {&qrySmsInbox, "qrySmsInbox", "SELECT * FROM inbox", "smsdate", Qt::DescendingOrder},
        {&qrySmsInboxUnread, "qrySmsInboxUnread", "SELECT * FROM inbox WHERE processed = '0'", "id", Qt::AscendingOrder},
        {&qrySMSInboxMultipart, "qrySMSInboxMultipart", "SELECT * FROM multipartinbox", "smsdate", Qt::DescendingOrder},
        {&qrySmsOutbox, "qrySmsOutbox", "SELECT * FROM outbox", "insertdate", Qt::DescendingOrder},
        {&qrySmsOutboxUnsend, "qrySmsOutboxUnsend", "SELECT * FROM outbox WHERE processed = '0'", "id", Qt::AscendingOrder},
        {&qrySmsTrash, "qrySmsTrash", "SELECT * FROM trash", "id", Qt::AscendingOrder},
        {&qrySmsDraft, "qrySmsDraft", "SELECT * FROM draft", "id", Qt::AscendingOrder},
    };
    for (const Sms &s : sms) {
        *s.target = query(QLatin1String(s.name), QLatin1String(s.sql));
        (*s.target)->setClientOrder(QLatin1String(s.order), s.direction);
    }

    // Must be set before ModServCreate, which opens the first session; set later, that session
    // would go on without its schema check.
    m_connection.setAfterConnect([this] { DatabaseAfterConnect(); });
    m_connection.setServerChanged([this] {
        // serverInUse is empty when only one server is configured, so the signal is sent only
        // where several are listed.
        if (!serverInUse().isEmpty())
            emit serverChanged(serverInUse());
    });
    ModServCreate();
}

ModServ::~ModServ()
{
    // Clears the pointer only while it still names this object; if another module was created
    // since, that one stays registered.
    if (s_instance == this)
        s_instance = nullptr;
}

// Throws instead of returning null, so callers need no test; code that may run without a module
// asks exists() first.
ModServ &ModServ::instance()
{
    if (!s_instance)
        throw Error(QStringLiteral("modulo dati non creato"));
    return *s_instance;
}

bool ModServ::exists()
{
    return s_instance != nullptr;
}

// Builds a dataset over a whole table, ordered by its key and updatable through it. `tableName`
// comes without the schema, which is added here for both the statement and the updates; editor()
// expects it already included.
DataSet *ModServ::table(const QString &name, const QString &tableName, const QString &key)
{
    auto *ds = new DataSet(m_connection, name, this);
    ds->setSql(QStringLiteral("SELECT * FROM quadrillo_5.%1 ORDER BY %2").arg(tableName, key));
    ds->setUpdateTable(QStringLiteral("quadrillo_5.") + tableName, key);
    return ds;
}

// Sets no update table; editor() adds one to what this returns. The dataset is a child of the
// module, which deletes it, and it stays closed until someone opens it.
DataSet *ModServ::query(const QString &name, const QString &sql)
{
    auto *ds = new DataSet(m_connection, name, this);
    ds->setSql(sql);
    return ds;
}

DataSet *ModServ::editor(const QString &name, const QString &sql, const QString &tableName, const QString &key,
                         DataSet::LocateBy locate)
{
    auto *ds = query(name, sql);
    ds->setUpdateTable(tableName, key, locate);
    return ds;
}

// Runs in two stages with separate error handling: a failure to read the file ends it before any
// attempt to connect, while a failure to connect is reported and leaves the module usable.
void ModServ::ModServCreate()
{
    applyProcessFormats();
    // Declared outside the try block because both outcomes use it: after a failed read it holds
    // whatever was filled in before the exception.
    ConnectionSettings connection;
    bool readAll = true;
    try {
        const IniFile ini = IniFile::load(m_configPath);
        offerToProtectConfig(ini);
        readStartupSettings(ini, settings, connection);
    } catch (...) {
        readAll = false;
        // Configured even after a failed read, and before the report, so that the later first use
        // finds the connection set up.
        m_connection.configure(connection);
        reportUnhandled(std::current_exception());
    }
    m_suggestions.configure(connection);
    if (!readAll)
        return;   // the connection opens at the first use of a dataset
    m_connection.configure(connection);
    try {
        m_connection.ensureConnected();
    } catch (const DbError &e) {
        // Reported once here; start-up reads nothing more from a server that cannot be reached.
        m_unreachableAtStart = e.connectionLost();
        reportUnhandled(std::current_exception());
    } catch (...) {
        reportUnhandled(std::current_exception());
    }
}

QString ModServ::serverInUse() const
{
    if (m_connection.settings().otherServers.isEmpty())
        return {};
    return m_connection.currentServer().text();
}

// Takes the settings m_connection holds at this moment, so call it after ModServCreate has
// configured them.
void ModServ::startLiveUpdates(int intervalMs)
{
    m_changes.start(m_connection.settings(), intervalMs);
}

bool ModServ::CheckDatabaseVersion()
{
    tblVersione->open();   // read again: after a reconnect the schema may have changed
    // A versione table without rows counts as unsupported, like a missing one.
    if (tblVersione->isEmpty())
        return false;
    tblVersione->setCurrentRow(0);
    // The null tests matter because a null converts to 0: with majorRelease 5 and minorRelease
    // null, the two comparisons alone would accept the row as version 5.0.
    return tblVersione->value(QStringLiteral("majorRelease")).toInt() == 5 &&
           tblVersione->value(QStringLiteral("minorRelease")).toInt() == 0 &&
           !tblVersione->value(QStringLiteral("majorRelease")).isNull() &&
           !tblVersione->value(QStringLiteral("minorRelease")).isNull();
}

// Called after each connect, so a reconnect to a server with another schema is refused too. Only
// DbError is taken to mean an unsupported schema; other exceptions go on to the caller.
void ModServ::DatabaseAfterConnect()
{
    bool supported = false;
    try {
        supported = CheckDatabaseVersion();
    } catch (const DbError &) {
        supported = false;   // no versione table: not a database of this program
    }
    if (!supported) {
        showError(QString::fromUtf8(kUnsupportedSchema));
        // Disconnects before the callback, so that one which returns, unlike the default, leaves
        // no session open on the refused database.
        m_connection.disconnect();
        m_onUnsupportedSchema();
    }
}

void ModServ::OpenDatasets(StartupReporter *reporter)
{
    // The editors read by a key (a person, a member, a template...) are
    // opened by the window that sets the key: opened now they would read
    // nothing. The dashboard's lists are read after its first paint.
    const std::pair<const char *, DataSet *> steps[] = {
        {"Posizione", TblPosizione},
        {"Squadre feriali", TblSq_feriale},
        {"Squadre festivi", TblSq_festivi},
        {"Titoli di studio", TblStudio},
        {"Autparco", TblPark},
        {"Colonnine", TblColonnine},
        {"Elenco Clienti", qryClienteList},
        {"Ospedali", tblOspedali},
        {"Prezzi", TblCosto},
        {"Qualifiche soccorritore", TblQualSocc},
        {"Qualifiche autista", TblQualAut},
        {"Stradario", TblOrtelio},
        {"Orari disponibilità mezzi", DataSetOrariDispo},
        {"Elenco personale", QryVolActive},
    };
    // Puts the title in quotes for the splash window; an empty title is passed on empty, which the
    // last call uses to clear the line. Without a reporter it does nothing.
    auto status = [reporter](const QString &title) {
        if (reporter)
            reporter->StatusUpdate(title.isEmpty() ? QString() : u'"' + title + u'"');
    };
    // The connection may have come up since start-up, so the earlier failure counts only while
    // there is still no session.
    bool unreachable = m_unreachableAtStart && !m_connection.isConnected();
    for (const auto &[title, dataset] : steps) {
        status(QString::fromUtf8(title));
        // The remaining titles are still shown, only their reads are skipped.
        if (unreachable)
            continue;
        // A live list is read through its owner, which records the counters it was read at; opened
        // directly, it would lack them. Of these steps only the availability periods are a live
        // list.
        const auto live = m_live.listOf(dataset);
        // A failure with the session still up, such as a missing table, does not stop the
        // following steps.
        if (!guarded([&] { live ? m_live.readNow({*live}) : dataset->open(); }))
            unreachable = !m_connection.isConnected();   // one report for a server that cannot be reached
    }
    if (settings.smsd) {
        status(QStringLiteral("S.M.S."));
        if (!unreachable)
            guarded([this] { OpenSMS(); });
    }
    if (!unreachable)
        prefetchSuggestions();
    status(QString());
}

void ModServ::prefetchSuggestions()
{
    // The lists the boxes read from the register start reading now, in the
    // background, so that the first focus already finds them.
    if (!settings.autoComplete)
        return;
    const std::pair<const char *, const QString *> service[] = {{"motivo", &settings.motivi},
                                                                {"luogo_citta", &settings.comuni},
                                                                {"destinaz_citta", &settings.comuni},
                                                                {"destinaz", &settings.ospedali}};
    // The comparison is exact: "SQL" starts the read, "sql" does not. The two town columns follow
    // the same setting, so `comuni` starts both or neither.
    for (const auto &[column, source] : service)
        if (*source == QLatin1String("SQL"))
            m_suggestions.values(QStringLiteral("servizi"), QLatin1String(column));
    if (settings.trasportati == QLatin1String("SQL"))
        for (const char *column : {"nominativo", "indirizzo", "paese", "cap"})
            m_suggestions.values(QStringLiteral("trasport"), QLatin1String(column));
}

// The list is kept by hand: a dataset added to the module is closed here only if it is added too.
// The SMS lists are closed whether or not SMS handling is on, so smsClosed is sent either way.
void ModServ::CloseDatasets()
{
    DataSet *const order[] = {
        DataSetServizi, DataSetTrasport, DataSetPersonale, TblPosizione, TblSq_feriale, TblSq_festivi, TblStudio,
        TblPark, TblColonnine, DataSetModelli, tblOspedali, TblCosto, DataSetSoci, DataSetSociRinnovi,
        DataSetSociFamiliari, TblQualSocc, TblQualAut, TblOrtelio, DataSetCorsi, DataSetVestiario,
        DataSetVaccinazioni, DataSetRubrica, qryClienteList, QryPersonaleiDisponibile, DataSetOrariDispo,
        DataSetDispoEquipaggi,
    };
    for (DataSet *dataset : order)
        dataset->close();
    CloseSMS();
    QryVolActive->close();
}

QList<DataSet *> ModServ::smsDatasets() const
{
    return {qrySmsInbox, qrySmsInboxUnread, qrySMSInboxMultipart, qrySmsOutbox, qrySmsOutboxUnsend, qrySmsTrash, qrySmsDraft};
}

// smsOpened is sent only after the last list is open; an exception on the way skips it and leaves
// the earlier lists open.
void ModServ::OpenSMS()
{
    for (DataSet *dataset : smsDatasets())
        dataset->open();
    emit smsOpened();
}

void ModServ::CloseSMS()
{
    for (DataSet *dataset : smsDatasets())
        dataset->close();
    emit smsClosed();
}

int ModServ::drawSequenceNumber()
{
    // Desks on several servers of a cluster draw from the one row at once:
    // a draw refused for that (a certification conflict) is drawn again, and
    // so is one whose session was lost (at worst a number is skipped, never
    // handed out twice).
    // Inside a save the save's own retry runs it again.
    int number = 0;
    // Both statements must run on the same session, one right after the other: LAST_INSERT_ID() is
    // kept per session, so draws by other desks do not disturb it. A missing row or a value of 0
    // or less becomes a DbError, and `number` is set only by a draw that succeeded.
    const auto draw = [&] {
        m_connection.execText(QStringLiteral("call generate_sequence_number(@num)"));
        QSqlQuery last = m_connection.execText(QStringLiteral("SELECT LAST_INSERT_ID();"));
        if (!last.next() || last.value(0).toInt() <= 0)
            throw DbError(QStringLiteral("Numero di scheda non assegnato"), QStringLiteral("SELECT LAST_INSERT_ID();"));
        number = last.value(0).toInt();
    };
    if (m_connection.inTransaction())
        draw();
    else
        UnitOfWork::retrying(draw, true);
    return number;
}

void ModServ::applyClienti()
{
    // If the save throws, the list is not re-read. A closed list is left closed, since it will
    // read the saved rows when it is opened.
    UnitOfWork::apply(m_connection, {DataSetcliente});
    if (qryClienteList->isOpen())
        qryClienteList->refresh();
}

} // namespace quadrillo
