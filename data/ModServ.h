#pragma once
// The main data module: the one connection, the settings held from
// servizi.ini, the section access state and the shared datasets.
#include "data/ChangeCounters.h"
#include "data/ConfigLocation.h"
#include "data/Connection.h"
#include "data/DataSet.h"
#include "data/LiveLists.h"
#include "data/Settings.h"
#include "data/Suggestions.h"

#include <QObject>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace quadrillo {

// Receives the start-up progress (the splash window).
class StartupReporter {
public:
    virtual ~StartupReporter() = default;
    virtual void StatusUpdate(const QString &text) = 0;
    virtual void SplashUpdate(int position) = 0;
};

class ModServ : public QObject {
    Q_OBJECT
public:
    // servizi.ini is looked for beside the program (`programFolder`), then in
    // the user's and the system's configuration folders. The creation reads the file, sets the
    // formats and connects (ModServCreate); a failure to read or connect is
    // reported through the program-wide error handler and start-up goes on.
    // `onUnsupportedSchema` runs after the message about an unsupported schema;
    // by default the program ends at once.
    explicit ModServ(const QString &programFolder, std::function<void()> onUnsupportedSchema = {},
                     QObject *parent = nullptr);
    ~ModServ() override;

    static ModServ &instance();
    static bool exists();

    // ---- held values
    HeldSettings settings;
    QString programFolder() const { return m_programFolder; }
    // The configuration file in use (it may not exist: nothing was found).
    QString configPath() const { return m_configPath; }
    const ConfigPlaces &configPlaces() const { return m_configPlaces; }
    // After a write went into the user's copy of the file.
    void setConfigPath(const QString &path) { m_configPath = path; }
    QString VersionNumber() const { return m_version; }
    void SetVersionNumber(const QString &version) { m_version = version; }
    QString RequestedSection;
    bool AccessGranted = false;

    Connection &connection() { return m_connection; }
    // The suggestion lists of the text boxes, read in the background.
    Suggestions &suggestions() { return m_suggestions; }
    // What other desks (and this one) changed in the live lists; reads
    // nothing until startLiveUpdates().
    ChangePoller &changes() { return m_changes; }
    // The owner of the live lists (qryMezziActive and the others below forward to it).
    LiveLists &liveLists() { return m_live; }
    // Starts reading the change counters every second on a session of its own.
    void startLiveUpdates(int intervalMs = ChangePoller::IntervalMs);

    // ---- operations
    void ModServCreate();
    bool CheckDatabaseVersion();
    void DatabaseAfterConnect();
    // Opens the code tables, the client list, the availability periods and
    // the active personnel, one splash line each, and the SMS lists when SMS
    // handling is on. The editors read by a key stay closed until their
    // window opens them; the dashboard reads its own lists.
    void OpenDatasets(StartupReporter *reporter = nullptr);
    // Starts the background reads of the suggestion lists the settings ask for.
    void prefetchSuggestions();
    void CloseDatasets();
    void OpenSMS();
    void CloseSMS();

    // Draws the next service sheet number (generate_sequence_number, then the
    // connection's last insert id). Throws DbError.
    int drawSequenceNumber();

    // ---- shared datasets
    // Code tables and registries
    DataSet *TblPosizione, *TblSq_feriale, *TblSq_festivi, *TblStudio, *TblPark, *TblColonnine,
        *tblOspedali, *TblCosto, *TblQualSocc, *TblQualAut, *TblOrtelio, *qryClienteList, *tblVersione;
    // Editors
    DataSet *DataSetServizi, *DataSetTrasport, *DataSetPersonale, *DataSetVaccinazioni, *DataSetVestiario,
        *DataSetCorsi, *DataSetRubrica, *DataSetSoci, *DataSetSociRinnovi, *DataSetSociFamiliari, *DataSetModelli,
        *DataSetcliente;
    // Live lists (held by liveLists(), which alone re-reads them)
    DataSet *qryMezziActive, *qryLast10Service, *QryPersonaleiDisponibile, *QryVolActive, *DataSetOrariDispo,
        *DataSetDispoEquipaggi;
    // SMS
    DataSet *qrySmsInbox, *qrySmsInboxUnread, *qrySMSInboxMultipart, *qrySmsOutbox, *qrySmsOutboxUnsend,
        *qrySmsTrash, *qrySmsDraft;

    // Applies the client editor and re-reads the client list.
    void applyClienti();

    // The server the desk's connection uses ("host:port"), when servizi.ini
    // lists several (a cluster); empty with a single server.
    QString serverInUse() const;

signals:
    // The desk's connection opened a session on another server of the list.
    void serverChanged(const QString &server);
    void smsOpened();
    void smsClosed();

private:
    DataSet *table(const QString &name, const QString &table, const QString &key);
    DataSet *query(const QString &name, const QString &sql);
    DataSet *editor(const QString &name, const QString &sql, const QString &table, const QString &key,
                    DataSet::LocateBy locate = DataSet::LocateBy::Key);
    QList<DataSet *> smsDatasets() const;

    static ModServ *s_instance;
    QString m_programFolder;
    ConfigPlaces m_configPlaces;
    QString m_configPath;
    QString m_version;
    Connection m_connection;
    Suggestions m_suggestions;
    ChangePoller m_changes;
    LiveLists m_live;
    std::function<void()> m_onUnsupportedSchema;
    bool m_unreachableAtStart = false;
};

} // namespace quadrillo
