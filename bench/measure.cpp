#include "bench/measure.h"

#include "data/ModServ.h"
#include "data/Prompt.h"
#include "shell/ui/Application.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QUuid>
#include <sys/resource.h>
#include <sys/wait.h>
#include <functional>
#include <thread>
#include <unistd.h>
#include <vector>

namespace quadrillo::bench {

namespace {
QTextStream out(stdout);

struct Server {
    QString host, user, password;
    int port = 3306;
};

struct Figure {
    QString name;
    double program;   // ms, or operations per second when `higherIsBetter`
    double raw;
    QString unit;
    double target;    // ratio program/raw must be <= target (or >= when higherIsBetter)
    bool higherIsBetter = false;
};

// Answers every prompt with its default; the benchmark never waits on a window.
class SilentPrompter : public Prompter {
public:
    PromptAnswer show(const PromptMessage &m) override
    {
        out << "  messaggio: " << m.text << Qt::endl;
        return m.buttons == PromptButtons::YesNo ? PromptAnswer::No : PromptAnswer::Ok;
    }
    QString chooseFile(const FilePrompt &) override { return {}; }
};

// The raw client, fed statements on its standard input; a private option
// file carries the password.
class RawClient {
public:
    explicit RawClient(const Server &server) : m_server(server)
    {
        m_options = m_dir.filePath(QStringLiteral("client.cnf"));
        QFile file(m_options);
        file.open(QIODevice::WriteOnly);
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        file.write(QStringLiteral("[client]\nhost=%1\nport=%2\nuser=%3\npassword=%4\n")
                       .arg(server.host).arg(server.port).arg(server.user, server.password).toUtf8());
    }

    QProcess *start(const QString &script) const
    {
        auto *p = new QProcess;
        p->start(client(), {QStringLiteral("--defaults-extra-file=") + m_options, QStringLiteral("--batch"),
                            QStringLiteral("--silent"), QStringLiteral("quadrillo_5")});
        p->waitForStarted();
        p->write(script.toUtf8());
        p->closeWriteChannel();
        return p;
    }

    // Wall time of one client session running the script, in ms.
    double time(const QString &script) const
    {
        QElapsedTimer clock;
        clock.start();
        std::unique_ptr<QProcess> p(start(script));
        p->waitForFinished(-1);
        if (p->exitCode() != 0)
            out << "  errore del client: " << p->readAllStandardError() << Qt::endl;
        return clock.nsecsElapsed() / 1e6;
    }

    // Time of the script alone: the session's own start-up subtracted.
    double timeOfWork(const QString &script, int rounds) const
    {
        QString repeated;
        for (int i = 0; i < rounds; ++i)
            repeated += script;
        const double empty = best(3, [&] { return time(QStringLiteral("SELECT 1;\n")); });
        const double full = time(repeated);
        return std::max(0.0, full - empty) / rounds;
    }

    static double best(int tries, const std::function<double()> &f)
    {
        double b = 1e18;
        for (int i = 0; i < tries; ++i)
            b = std::min(b, f());
        return b;
    }

private:
    static QString client()
    {
        for (const char *name : {"/usr/bin/mariadb", "/usr/bin/mysql"})
            if (QFile::exists(QLatin1String(name)))
                return QLatin1String(name);
        return QStringLiteral("mariadb");
    }
    Server m_server;
    QTemporaryDir m_dir;
    QString m_options;
};

QString withNullParams(QString sql)
{
    static const QRegularExpression param(QStringLiteral(":[a-z_]+"));
    return sql.replace(param, QStringLiteral("NULL"));
}

double medianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// ---- dashboard
Figure dashboard(ModServ &mod, const RawClient &raw, int rounds)
{
    const std::vector<DataSet *> lists = {mod.qryMezziActive, mod.qryLast10Service, mod.QryPersonaleiDisponibile};
    for (DataSet *ds : lists)
        ds->open();
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer clock;
        clock.start();
        for (DataSet *ds : lists)
            ds->refresh();
        times.push_back(clock.nsecsElapsed() / 1e6);
    }
    QString script;
    for (DataSet *ds : lists)
        script += ds->sql() + QStringLiteral(";\n");
    return {QStringLiteral("Dashboard RefreshQuery (3 liste)"), medianOf(times), raw.timeOfWork(script, std::max(rounds, 300)),
            QStringLiteral("ms"), 1.2};
}

// ---- sheet numbers
double drawNumbersProgram(const Server &server, int connections, int perConnection)
{
    std::vector<std::thread> threads;
    QElapsedTimer clock;
    clock.start();
    for (int c = 0; c < connections; ++c) {
        threads.emplace_back([&, c] {
            const QString name = QStringLiteral("bench-seq-%1").arg(c);
            {
                Connection connection(name);
                ConnectionSettings s;
                s.host = server.host;
                s.port = server.port;
                s.user = server.user;
                s.password = server.password;
                connection.configure(s);
                connection.ensureConnected();
                for (int i = 0; i < perConnection; ++i) {
                    connection.execText(QStringLiteral("call generate_sequence_number(@num)"));
                    QSqlQuery last = connection.execText(QStringLiteral("SELECT LAST_INSERT_ID();"));
                    last.next();
                }
            }
        });
    }
    for (auto &t : threads)
        t.join();
    return connections * perConnection / (clock.nsecsElapsed() / 1e9);
}

double drawNumbersRaw(const RawClient &raw, int connections, int perConnection)
{
    QString script;
    for (int i = 0; i < perConnection; ++i)
        script += QStringLiteral("call generate_sequence_number(@num);\nSELECT LAST_INSERT_ID();\n");
    const double sessionStart = RawClient::best(3, [&] { return raw.time(QStringLiteral("SELECT 1;\n")); });
    QElapsedTimer clock;
    clock.start();
    std::vector<std::unique_ptr<QProcess>> clients;
    for (int c = 0; c < connections; ++c)
        clients.emplace_back(raw.start(script));
    for (auto &p : clients)
        p->waitForFinished(-1);
    const double seconds = std::max(1e-6, (clock.nsecsElapsed() / 1e6 - sessionStart) / 1e3);
    return connections * perConnection / seconds;
}

// ---- start-up
struct StartupRun {
    double ms = 0;
    double peakMb = 0;
};

StartupRun startProgram(const QString &program, const QString &folder, const char *mode = "--quit-when-ready")
{
    QElapsedTimer clock;
    clock.start();
    const pid_t pid = fork();
    if (pid == 0) {
        const QByteArray exe = program.toLocal8Bit();
        const QByteArray log = (folder + QStringLiteral("/prompts.log")).toLocal8Bit();
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        execl(exe.constData(), exe.constData(), mode, "--prompt-log", log.constData(), nullptr);
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    return {clock.nsecsElapsed() / 1e6, usage.ru_maxrss / 1024.0};
}
} // namespace

int run(int argc, char **argv)
{
    Application app(argc, argv);
    QCommandLineParser options;
    options.addHelpOption();
    const QCommandLineOption host(QStringLiteral("host"), QStringLiteral("Server host."), QStringLiteral("host"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Server port."), QStringLiteral("port"), QStringLiteral("3306"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("Server user."), QStringLiteral("user"));
    const QCommandLineOption rounds(QStringLiteral("rounds"), QStringLiteral("Repetitions."), QStringLiteral("n"), QStringLiteral("50"));
    options.addOptions({host, port, user, rounds});
    options.process(app);
    const Server server{options.value(host), options.value(user), qEnvironmentVariable("QUADRILLO_DB_PASSWORD"),
                        options.value(port).toInt()};
    const int n = options.value(rounds).toInt();
    setPrompter(std::make_shared<SilentPrompter>());

    // A program folder with its servizi.ini, as an installed desk has.
    QTemporaryDir folder;
    {
        QFile ini(folder.filePath(QStringLiteral("servizi.ini")));
        ini.open(QIODevice::WriteOnly);
        ini.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        ini.write(QStringLiteral("[DATABASE]\nHOSTNAME=%1\nPORT=%2\nUSER NAME=%3\nPASSWORD=%4\n[FEED]\nFEEDRSS=False\n")
                      .arg(server.host).arg(server.port).arg(server.user, server.password).toUtf8());
    }
    RawClient raw(server);
    std::vector<Figure> figures;

    const QString services = QStringLiteral("SELECT COUNT(*) FROM servizi");
    {
        ModServ mod(folder.path());
        out << "Registro: " << mod.connection().scalar(services).toLongLong() << " servizi" << Qt::endl;
        figures.push_back(dashboard(mod, raw, n));

        for (int connections : {1, 2, 4, 8}) {
            const int each = 4000 / connections;
            const double program = drawNumbersProgram(server, connections, each);
            const double rawRate = drawNumbersRaw(raw, connections, each);
            figures.push_back({QStringLiteral("Numeri di scheda, %1 connessioni").arg(connections), program, rawRate,
                               QStringLiteral("num/s"), connections == 8 ? 0.9 : 0.0, true});
        }

        // The reads of start-up, as the raw client does them: a bare connect
        // plus every statement the dataset opening runs.
        mod.OpenDatasets();
        QString startupReads = QStringLiteral("SELECT * FROM versione;\n");
        for (DataSet *ds : mod.findChildren<DataSet *>())
            if (ds->isOpen() && ds != mod.tblVersione)
                startupReads += withNullParams(ds->sql()) + QStringLiteral(";\n");

        const QString program = folder.filePath(QStringLiteral("quadrillo"));
        QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/quadrillo"), program);
        std::vector<double> starts, peaks;
        for (int i = 0; i < 5; ++i) {
            const StartupRun r = startProgram(program, folder.path());
            starts.push_back(r.ms);
            peaks.push_back(r.peakMb);
        }
        // The same process that only brings up the toolkit and ends.
        std::vector<double> bare;
        for (int i = 0; i < 5; ++i)
            bare.push_back(startProgram(program, folder.path(), "--version").ms);
        const double rawStart = RawClient::best(5, [&] { return raw.time(startupReads); });
        figures.push_back({QStringLiteral("Avvio fino a \"pronto!\" (processo intero)"), medianOf(starts), rawStart,
                           QStringLiteral("ms"), 1.5});
        figures.push_back({QStringLiteral("Avvio al netto del toolkit grafico"), medianOf(starts) - medianOf(bare),
                           rawStart, QStringLiteral("ms"), 0.0});
        figures.push_back({QStringLiteral("Memoria residente di picco"), *std::max_element(peaks.begin(), peaks.end()), 150.0,
                           QStringLiteral("MB"), 1.0});
    }

    out << Qt::endl;
    out << QStringLiteral("%1 %2 %3 %4 %5 %6").arg(QStringLiteral("Misura"), -42).arg(QStringLiteral("programma"), 12)
               .arg(QStringLiteral("client"), 12).arg(QStringLiteral("rapporto"), 9).arg(QStringLiteral("obiettivo"), 10)
               .arg(QStringLiteral("esito"))
        << Qt::endl;
    for (const Figure &f : figures) {
        const double ratio = f.raw > 0 ? f.program / f.raw : 0;
        QString target = QStringLiteral("-");
        QString verdict = QStringLiteral("(informativo)");
        if (f.target > 0) {
            const bool met = f.higherIsBetter ? ratio >= f.target : ratio <= f.target;
            target = (f.higherIsBetter ? QStringLiteral(">= ") : QStringLiteral("<= ")) + QString::number(f.target);
            verdict = met ? QStringLiteral("RAGGIUNTO") : QStringLiteral("NON raggiunto");
        }
        out << QStringLiteral("%1 %2 %3 %4 %5 %6")
                   .arg(f.name, -42)
                   .arg(QStringLiteral("%1 %2").arg(f.program, 0, 'f', 2).arg(f.unit), 12)
                   .arg(QStringLiteral("%1 %2").arg(f.raw, 0, 'f', 2).arg(f.unit), 12)
                   .arg(QString::number(ratio, 'f', 2), 9)
                   .arg(target, 10)
                   .arg(verdict)
            << Qt::endl;
    }
    return 0;
}

} // namespace quadrillo::bench
