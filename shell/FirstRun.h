#pragma once
// What the first-run assistant does for a desk with no configuration file:
// checks a server account, writes the first servizi.ini, and sets up the
// private demo desk (a MariaDB server of this user, as run.sh does) through
// scripts/demodb.sh. A configuration that names a private server has it
// started before the program connects.
#include "data/Settings.h"

#include <QObject>
#include <QProcess>

namespace quadrillo {

class IniFile;

// The section of servizi.ini that names a private server of this user.
inline constexpr auto PrivateServerSection = "PRIVATE SERVER";
inline constexpr auto PrivateServerFolderKey = "FOLDER";

// Connects with the settings on a session of its own and checks that
// quadrillo_5 is a register of version 5.0. Empty on success; otherwise the
// message for the operator.
QString checkServerAccount(const ConnectionSettings &settings);

// What the first configuration holds besides the account.
struct FirstDesk {
    QString associationName;       // [OPTIONS] NOME ASSOCIAZIONE
    QString privateServerFolder;   // the demo desk's server: [PRIVATE SERVER] FOLDER
};
// The association's number written into the demo desk's SMS.
inline constexpr auto DemoSmsNumber = "+390000000000";

// Writes a new configuration file: the account's [DATABASE] keys, the
// association's name, the feeds off until their addresses are set ([FEED]
// FEEDRSS=False: the centre's real addresses are not known yet) and, for the
// demo desk, its private server and SMS handling on (its register holds a few
// messages): folder created 0700, file 0600. Throws Error with the system's
// message.
void writeFirstConfig(const QString &path, const ConnectionSettings &settings, const FirstDesk &desk = {});

// The [DATABASE] lines printed by demodb.sh ("KEY=value").
ConnectionSettings parseDatabaseLines(const QString &text);

// When the file names a private server, starts it if it does not answer
// (scripts/privatedb.sh) and waits for it. False when it could not be started.
bool startPrivateServer(const QString &programFolder, const IniFile &ini);

// The demo desk's private server from the command line ("quadrillo
// --demo-server stop|remove"): the server keeps running after the program
// ends, and nothing of the package removes what it keeps in the home folder.
struct DemoServerOutcome {
    bool ok = false;
    QString text;   // what was done, or why not, for the terminal
};
// Stops the private server in <dataFolder>/mariadb (nothing to do when none).
DemoServerOutcome stopDemoServer(const QString &programFolder, const QString &dataFolder);
// Stops it and removes it with all its data: the server's folder, the
// administrator's account file, the section passwords, the SMS daemon's
// folder and account file, and those of `configFiles` that name that server
// (the next start opens the first-run assistant again).
DemoServerOutcome removeDemoServer(const QString &programFolder, const QString &dataFolder,
                                   const QStringList &configFiles);

// The private demo desk, set up in the background.
class DemoDesk : public QObject {
    Q_OBJECT
public:
    // `dataFolder` receives the server, the administrator's account file and
    // the section passwords (run.sh uses the same folder).
    DemoDesk(const QString &programFolder, const QString &dataFolder, QObject *parent = nullptr);
    ~DemoDesk() override;

    static QString standardDataFolder();

    // What is missing to build it (a message for the operator); empty when nothing.
    QString missing() const;
    void start();
    bool running() const { return m_process.state() != QProcess::NotRunning; }
    QString serverFolder() const;
    QString dataFolder() const { return m_dataFolder; }

signals:
    // On failure `message` holds the script's last words.
    void finished(bool ok, const quadrillo::ConnectionSettings &settings, const QString &message);

private:
    void launch();

    QString m_programFolder;
    QString m_dataFolder;
    QProcess m_process;
    int m_launches = 0;
};

} // namespace quadrillo
