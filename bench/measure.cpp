#include "bench/measure.h"

#include "data/Errors.h"
#include "data/ModServ.h"
#include "data/Prompt.h"
#include "data/Suggestions.h"
#include "data/UnitOfWork.h"
#include "data/Utils.h"
#include "data/ui/Utils.h"
#include "data/ServerOptions.h"
#include "services/ServiceList.h"
#include "services/ServiceRecord.h"
#include "services/ServiceRecords.h"
#include "services/ServiceResult.h"
#include "services/ui/ServiceListModel.h"
#include "services/dmdServizi.h"
#include "shell/ui/Application.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QUuid>
#include <atomic>
#include <sys/resource.h>
#include <sys/wait.h>
#include <functional>
#include <thread>
#include <unistd.h>
#include <vector>

namespace quadrillo::bench {

namespace {
QTextStream out(stdout);

struct Figure {
    QString name;
    double program;   // ms, or operations per second when `higherIsBetter`
    double raw;
    QString unit;
    double target;    // ratio program/raw must be <= target (or >= when higherIsBetter)
    bool higherIsBetter = false;
    double limit = 0;  // when set, the program's own figure must be <= limit (in its unit)
    double floor = 0;  // the same statements from the C floor program (bench/cfloor.c), when measured
    double floorTarget = 0;  // ratio program/floor must be <= this too, when set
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
    explicit RawClient(const ConnectionSettings &server)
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
    QTemporaryDir m_dir;
    QString m_options;
};

// The median round of the statements run by the C floor program
// (bench/cfloor.c): prepared once, then executed round after round on one
// session; each "?" is the round's sheet number. 0 when it could not run.
double cFloor(const ConnectionSettings &server, const QStringList &statements, int rounds)
{
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("statements.sql"));
    {
        QFile file(script);
        file.open(QIODevice::WriteOnly);
        for (QString statement : statements)
            file.write(statement.replace(u'\n', u' ').toUtf8() + '\n');
    }
    QProcess floor;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUADRILLO_DB_PASSWORD"), server.password);
    floor.setProcessEnvironment(environment);
    floor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    floor.start(QCoreApplication::applicationDirPath() + QStringLiteral("/quadrillo-bench-cfloor"),
                {QStringLiteral("--host"), server.host, QStringLiteral("--port"), QString::number(server.port),
                 QStringLiteral("--user"), server.user, QStringLiteral("--rounds"), QString::number(rounds),
                 QStringLiteral("--script"), script});
    if (!floor.waitForFinished(600000) || floor.exitCode() != 0)
        return 0;
    return floor.readAllStandardOutput().trimmed().toDouble();
}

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
Figure dashboard(ModServ &mod, const RawClient &raw, const ConnectionSettings &server, int rounds)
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
    QStringList statements;
    for (DataSet *ds : lists) {
        script += ds->sql() + QStringLiteral(";\n");
        statements << ds->sql();
    }
    Figure figure{QStringLiteral("Dashboard RefreshQuery (3 liste)"), medianOf(times),
                  raw.timeOfWork(script, std::max(rounds, 300)), QStringLiteral("ms"), 1.1};
    figure.floor = cFloor(server, statements, std::max(rounds, 300));
    return figure;
}

// ---- service record
const QVariantMap kMission{
    {"mezzo", "A1"}, {"cliente", "118 H24"}, {"cs", "ROSSI MARIO"}, {"autista", "BIANCHI LUCA"},
    {"milite", "VERDI ANNA"}, {"centralino", "RICCI PAOLO"}, {"num118", "1209876"}, {"luogo", "VIA ROMA 12"},
    {"luogo_citta", "TRADATE (VA)"}, {"motivo", "MALORE"}, {"trasp_a", "GIALLO"}, {"trasp_r", "VERDE"},
    {"stato", "REGOLARE"}, {"destinaz", "H. CIVILE"}, {"destinaz_citta", "VARESE (VA)"}, {"ora_part", "10.02"},
    {"ora_posto", "10.11"}, {"ora_caric", "10.25"}, {"ora_dest", "10.41"}, {"ora_lib", "10.58"},
    {"ora_rientro", "11.00"}, {"ora_fine", "11.20"}, {"km", 23}};

QString sqlLiteral(const QVariant &v)
{
    if (v.typeId() == QMetaType::Int)
        return v.toString();
    return u'\'' + v.toString().replace(u'\'', QStringLiteral("''")) + u'\'';
}

std::vector<Figure> serviceRecord(ModServ &mod, const RawClient &raw, const ConnectionSettings &server, int rounds)
{
    std::vector<double> opens, saves, savesAlone;
    QVariantList stored;   // the program's services, removed at the end
    QString openScript;
    // The second half of the rounds saves without the live lists' re-read
    // that follows a commit of this desk (the save itself).
    for (int i = 0; i < 2 * rounds; ++i) {
        if (i == rounds)
            mod.connection().setAfterCommit({});
        QElapsedTimer clock;
        clock.start();
        std::unique_ptr<ServiceRecord> record = ServiceRecord::create(mod, QStringLiteral("frmServizi"));
        opens.push_back(clock.nsecsElapsed() / 1e6);
        if (!record)
            return {};
        dmdServizi &dm = record->dm();
        if (openScript.isEmpty()) {
            for (DataSet *ds : dm.findChildren<DataSet *>(Qt::FindDirectChildrenOnly))
                if (ds->isOpen())
                    openScript += withNullParams(ds->sql()) + QStringLiteral(";\n");
            openScript += QStringLiteral("call generate_sequence_number(@num);\nSELECT LAST_INSERT_ID();\n");
        }
        dm.setValue(QStringLiteral("tipo"), QStringLiteral("118"));
        for (auto it = kMission.cbegin(); it != kMission.cend(); ++it)
            dm.setValue(it.key(), it.value());
        const int person = dm.addTrasportato();
        dm.DataSetTrasport->setValue(person, QStringLiteral("nominativo"), QStringLiteral("FERRARI GIUSEPPE"));
        dm.DataSetTrasport->setValue(person, QStringLiteral("indirizzo"), QStringLiteral("VIA ROMA 12"));
        dm.DataSetTrasport->setValue(person, QStringLiteral("paese"), QStringLiteral("TRADATE"));
        clock.restart();
        if (!record->Save())
            return {};
        (i < rounds ? saves : savesAlone).push_back(clock.nsecsElapsed() / 1e6);
        stored << dm.value(QStringLiteral("id_servizio"));
    }

    // The same writes through the raw client: the record, its person, one transaction.
    QStringList columns{QStringLiteral("num"), QStringLiteral("tipo"), QStringLiteral("data_serv"), QStringLiteral("ora_serv"),
                        QStringLiteral("pagato"), QStringLiteral("luogo_partenza")};
    QStringList values{QStringLiteral("@n"), QStringLiteral("'118'"), QStringLiteral("CURDATE()"), QStringLiteral("'10.00'"),
                       QStringLiteral("0"), QStringLiteral("'SEDE'")};
    for (auto it = kMission.cbegin(); it != kMission.cend(); ++it) {
        columns << it.key();
        values << sqlLiteral(it.value());
    }
    for (const char *flag : {"dae", "msa", "msaonb", "eli", "vvf", "poliz", "vnote", "msb"}) {
        columns << QLatin1String(flag);
        values << QStringLiteral("'False'");
    }
    const QString saveStatements =
        QStringLiteral("START TRANSACTION;\nINSERT INTO servizi (%1) VALUES (%2);\n"
                       "INSERT INTO trasport (id_servizio, num, nominativo, indirizzo, paese, socio) "
                       "VALUES (LAST_INSERT_ID(), @n, 'FERRARI GIUSEPPE', 'VIA ROMA 12', 'TRADATE', 0);\nCOMMIT;\n")
            .arg(columns.join(u','), values.join(u','));
    const QString saveScript = QStringLiteral("SET @n = IFNULL(@n, 1000000000 + CONNECTION_ID() * 10000) + 1;\n") +
                               saveStatements;
    // The same statements for the C floor, the sheet number bound.
    QStringList floorStatements = QString(saveStatements).replace(QStringLiteral("@n"), QStringLiteral("?"))
                                      .split(QStringLiteral(";\n"), Qt::SkipEmptyParts);
    const double rawSave = raw.timeOfWork(saveScript, rounds);
    const double floorSave = cFloor(server, floorStatements, rounds);
    Figure save{QStringLiteral("Registrazione missione 118 completa"), medianOf(savesAlone), rawSave,
                QStringLiteral("ms"), 1.3};
    save.floor = floorSave;
    save.floorTarget = 1.6;
    Figure withLists{QStringLiteral("  con la rilettura delle liste vive"), medianOf(saves), rawSave, QStringLiteral("ms"), 0};
    withLists.floor = floorSave;
    // The raw and C sides number their services from 1,000,000,000: they go
    // again, or the dashboard's last services (by number) would show only them.
    // The program's own go too: the register keeps its size for the next run.
    mod.connection().transaction([&] {
        mod.connection().exec(QStringLiteral("DELETE FROM trasport WHERE num >= 1000000000"));
        mod.connection().exec(QStringLiteral("DELETE FROM servizi WHERE num >= 1000000000"));
        for (const QVariant &id : std::as_const(stored)) {
            mod.connection().exec(QStringLiteral("DELETE FROM trasport WHERE id_servizio = :id"), {{QStringLiteral("id"), id}});
            mod.connection().exec(QStringLiteral("DELETE FROM servizi WHERE id_servizio = :id"), {{QStringLiteral("id"), id}});
        }
    });
    return {{QStringLiteral("Apertura scheda (numero estratto)"), medianOf(opens), raw.timeOfWork(openScript, rounds),
             QStringLiteral("ms"), 0.0},
            save, withLists};
}

// ---- suggestion boxes
// What a focus of a suggestion box runs (the frame's focus handler: the list
// of the column from its source, attached to the box), timed on the UI
// thread; beside it the statement that built the list on every focus before
// the lists were read in the background.
std::vector<Figure> suggestionFocus(ModServ &mod, const RawClient &raw, int rounds)
{
    mod.settings.autoComplete = true;
    mod.settings.motivi = QStringLiteral("SQL");
    Suggestions &lists = mod.suggestions();
    lists.clear();
    QLineEdit box;
    auto timed = [](const std::function<void()> &f) {
        QElapsedTimer clock;
        clock.start();
        f();
        return clock.nsecsElapsed() / 1e6;
    };
    QStringList list;
    auto serviceFocus = [&] {
        FillAutoCompleteList(mod, QStringLiteral("motivo"), list);
        AttachAutoComplete(&box, list);
    };
    auto personFocus = [&] { AttachAutoComplete(&box, lists.values(QStringLiteral("trasport"), QStringLiteral("nominativo"))); };

    const double firstService = timed(serviceFocus);
    const double readService = timed([&] { lists.waitUntilIdle(600000); });
    const double firstPerson = timed(personFocus);
    const double readPerson = timed([&] { lists.waitUntilIdle(600000); });
    std::vector<double> service, person;
    for (int i = 0; i < rounds; ++i) {
        service.push_back(timed(serviceFocus));
        person.push_back(timed(personFocus));
    }
    const double rawService = raw.timeOfWork(Suggestions::statement(QStringLiteral("motivo"), QStringLiteral("servizi")) +
                                                 QStringLiteral(";\n"), 3);
    const double rawPerson = raw.timeOfWork(
        Suggestions::statement(QStringLiteral("nominativo"), QStringLiteral("trasport")) + QStringLiteral(";\n"), 3);
    out << "  suggerimenti: " << list.size() << " motivi, "
        << lists.values(QStringLiteral("trasport"), QStringLiteral("nominativo")).size() << " nominativi" << Qt::endl;
    const QString ms = QStringLiteral("ms");
    return {{QStringLiteral("Focus suggerimenti servizio (motivo)"), medianOf(service), rawService, ms, 0, false, 50},
            {QStringLiteral("  primo focus, lista non ancora letta (motivo)"), firstService, rawService, ms, 0, false, 50},
            {QStringLiteral("  lettura della lista in background (motivo)"), readService, rawService, ms, 0},
            {QStringLiteral("Focus suggerimenti trasportati (nominativo)"), medianOf(person), rawPerson, ms, 0, false, 50},
            {QStringLiteral("  primo focus, lista non ancora letta (nominativo)"), firstPerson, rawPerson, ms, 0, false, 50},
            {QStringLiteral("  lettura della lista in background (nominativo)"), readPerson, rawPerson, ms, 0}};
}

// ---- closing with suggestion reads in flight
// The eight lists of the boxes asked for at once (the first read under way
// on the server, the others queued), then the time the lists take to stop,
// as the program's exit runs it.
Figure exitWithReads(ModServ &mod)
{
    Suggestions &lists = mod.suggestions();
    lists.clear();
    lists.setRefreshAge(0);
    for (const char *column : {"motivo", "luogo_citta", "destinaz_citta", "destinaz"})
        lists.values(QStringLiteral("servizi"), QLatin1String(column));
    for (const char *column : {"nominativo", "indirizzo", "cap", "paese"})
        lists.values(QStringLiteral("trasport"), QLatin1String(column));
    QThread::msleep(200);   // the first read has reached the server
    QElapsedTimer clock;
    clock.start();
    lists.stop();
    return {QStringLiteral("Uscita, 8 letture suggerimenti in corso"), clock.nsecsElapsed() / 1e6, 0,
            QStringLiteral("ms"), 0, false, 200};
}

// ---- service list
// A statement with its bound values written in, for the raw client.
QString inlined(const BoundStatement &statement)
{
    static const QRegularExpression param(QStringLiteral(":([a-z_0-9]+)"));
    QString sql = statement.sql;
    QString result;
    qsizetype last = 0;
    for (auto it = param.globalMatch(sql); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        result += sql.mid(last, m.capturedStart() - last);
        const QVariant v = statement.binds.value(m.captured(1));
        if (v.isNull())
            result += QStringLiteral("NULL");
        else if (v.typeId() == QMetaType::QDate)
            result += u'\'' + v.toDate().toString(Qt::ISODate) + u'\'';
        else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
            result += v.toString();
        else
            result += u'\'' + v.toString().replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("''")) + u'\'';
        last = m.capturedEnd();
    }
    return result + sql.mid(last);
}

ServiceFilter lastYear()
{
    ServiceFilter f;
    f.to = QDate::currentDate();
    f.from = f.to.addYears(-1).addDays(1);
    return f;
}

ServiceFilter tenYearsOfPerson()
{
    ServiceFilter f;
    f.to = QDate::currentDate();
    f.from = f.to.addYears(-10);
    f.nominativo = QStringLiteral("ROSSI");
    return f;
}

// The search as the window runs it, until the grid has drawn its first page.
struct ListGrid {
    explicit ListGrid(Connection &connection) : list(connection), result(list), model(result)
    {
        view.setModel(&model);
        view.resize(1200, 700);
        view.show();
    }
    // Until the first page is drawn; the totals follow (timed apart).
    double show(const ServiceFilter &filter)
    {
        QElapsedTimer clock;
        clock.start();
        model.search(filter);
        view.repaint();
        return clock.nsecsElapsed() / 1e6;
    }
    ServiceList list;
    ServiceResult result;
    ServiceListModel model;
    QTableView view;
};

std::vector<Figure> serviceList(Connection &connection, const RawClient &raw, int rounds)
{
    ListGrid grid(connection);
    std::vector<Figure> figures;
    const struct {
        QString name, shortName;
        ServiceFilter filter;
    } searches[] = {{QStringLiteral("Elenco servizi, un anno, prima pagina"), QStringLiteral("un anno"), lastYear()},
                    {QStringLiteral("Elenco servizi, dieci anni + nominativo"), QStringLiteral("dieci anni + nom."),
                     tenYearsOfPerson()}};
    for (const auto &search : searches) {
        // Both sides run the same sequence: one round that warms the
        // server's pages, then the rounds of the page, then those of the
        // totals (a totals read between two pages would push the page's rows
        // out of the buffer pool on one side only).
        grid.show(search.filter);
        grid.list.totals(search.filter);
        std::vector<double> shown, totals;
        for (int i = 0; i < rounds; ++i)
            shown.push_back(grid.show(search.filter));
        for (int i = 0; i < rounds; ++i) {
            QElapsedTimer clock;
            clock.start();
            grid.list.totals(search.filter);
            totals.push_back(clock.nsecsElapsed() / 1e6);
        }
        grid.result.readTotals();
        out << "  " << search.name << ": " << grid.result.totals().rows << " righe" << Qt::endl;
        // The same statements with the same values: the period's bounds, the
        // first page of services and, with a person filter, their persons.
        const IdRange range = grid.list.range(search.filter);
        QString page = inlined(ServiceRecords::rangeStatement(search.filter)) + QStringLiteral(";\n") +
                       inlined(ServiceRecords::pageStatement(search.filter, range)) + QStringLiteral(";\n");
        if (search.filter.joinsTransported()) {
            QList<qint64> ids;
            for (int row = 0; row < grid.result.count(); ++row) {
                const qint64 id = grid.result.value(row, QStringLiteral("id_servizio")).toLongLong();
                if (ids.isEmpty() || ids.last() != id)
                    ids << id;
            }
            page += inlined(ServiceRecords::personsStatement(search.filter, ids)) + QStringLiteral(";\n");
        }
        const QString total = inlined(ServiceRecords::totalsStatement(search.filter)) + QStringLiteral(";\n");
        figures.push_back({search.name, medianOf(shown), raw.timeOfWork(page, rounds), QStringLiteral("ms"), 1.2});
        figures.push_back({QStringLiteral("  totali del riepilogo (%1)").arg(search.shortName), medianOf(totals),
                           raw.timeOfWork(total, rounds),
                           QStringLiteral("ms"), 1.1});
    }
    return figures;
}

// The ten-year search alone in a process of its own (see run()).
int serviceListMemoryProcess(const ConnectionSettings &server)
{
    Connection connection(QStringLiteral("bench-list"));
    connection.configure(server);
    ListGrid grid(connection);
    grid.show(tenYearsOfPerson());
    grid.result.readTotals();
    QCoreApplication::processEvents();
    return grid.model.rowCount() > 0 ? 0 : 1;
}

double serviceListPeakMb(const ConnectionSettings &server)
{
    const QByteArray exe = QCoreApplication::applicationFilePath().toLocal8Bit();
    const QByteArray host = server.host.toLocal8Bit(), port = QByteArray::number(server.port),
                     user = server.user.toLocal8Bit();
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        execl(exe.constData(), exe.constData(), "--host", host.constData(), "--port", port.constData(), "--user",
              user.constData(), "--service-list-memory", nullptr);
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? usage.ru_maxrss / 1024.0 : -1;
}

// ---- sheet numbers
// Draws that failed even after their retries (shown, not fatal).
std::atomic<int> drawErrors{0};

double drawNumbersProgram(const ConnectionSettings &server, int connections, int perConnection)
{
    std::vector<std::thread> threads;
    QElapsedTimer clock;
    clock.start();
    for (int c = 0; c < connections; ++c) {
        threads.emplace_back([&, c] {
            const QString name = QStringLiteral("bench-seq-%1").arg(c);
            {
                Connection connection(name);
                connection.configure(server);
                connection.ensureConnected();
                for (int i = 0; i < perConnection; ++i) {
                    // As the desk draws: a draw refused by a conflict (other
                    // nodes of a cluster drawing at once) is drawn again.
                    try {
                        UnitOfWork::retrying([&] {
                            connection.execText(QStringLiteral("call generate_sequence_number(@num)"));
                            QSqlQuery last = connection.execText(QStringLiteral("SELECT LAST_INSERT_ID();"));
                            last.next();
                        });
                    } catch (const DbError &e) {
                        ++drawErrors;
                    }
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

// Runs a program offscreen to its end: wall time and peak memory.
StartupRun startProcess(const QString &program, const QStringList &arguments, const QByteArray &password = {})
{
    std::vector<QByteArray> args{program.toLocal8Bit()};
    for (const QString &a : arguments)
        args.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    QElapsedTimer clock;
    clock.start();
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        freopen("/dev/null", "w", stdout);   // --version's lines are not figures
        if (!password.isNull())
            setenv("QUADRILLO_DB_PASSWORD", password.constData(), 1);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        out << "  " << program << ": uscita " << status << Qt::endl;
    return {clock.nsecsElapsed() / 1e6, usage.ru_maxrss / 1024.0};
}

StartupRun startProgram(const QString &program, const QString &folder, const char *mode = "--quit-when-ready")
{
    return startProcess(program, {QLatin1String(mode), QStringLiteral("--prompt-log"), folder + QStringLiteral("/prompts.log")});
}
} // namespace

int run(int argc, char **argv)
{
    Application app(argc, argv);
    QCommandLineParser options;
    const QCommandLineOption rounds(QStringLiteral("rounds"), QStringLiteral("Repetitions."), QStringLiteral("n"), QStringLiteral("50"));
    const QCommandLineOption only(QStringLiteral("only"), QStringLiteral("Only these groups of figures, comma-separated: elenco (the service list), "
                                                 "salvataggio (dashboard and save), avvio (the rest: suggestions, "
                                                 "sheet numbers, start-up)."),
                                  QStringLiteral("figures"));
    const QCommandLineOption listMemory(QStringLiteral("service-list-memory"),
                                        QStringLiteral("Runs the ten-year search of the service list and ends (for its peak memory)."));
    const QCommandLineOption tableOption(QStringLiteral("table"),
                                         QStringLiteral("Also writes the figures as tab-separated lines to this file."),
                                         QStringLiteral("file"));
    const ConnectionSettings server = ServerOptions().process(options, {rounds, only, listMemory, tableOption}, app);
    const int n = options.value(rounds).toInt();
    setPrompter(std::make_shared<SilentPrompter>());
    if (options.isSet(listMemory))
        return serviceListMemoryProcess(server);
    // --only elenco,salvataggio,avvio: those groups of figures alone.
    const QStringList onlyGroups = options.value(only).split(u',', Qt::SkipEmptyParts);
    const auto wanted = [&](const char *group) { return onlyGroups.isEmpty() || onlyGroups.contains(QLatin1String(group)); };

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
    }
    if (wanted("elenco")) {
        ModServ mod(folder.path());
        for (const Figure &f : serviceList(mod.connection(), raw, std::max(3, n / 10)))
            figures.push_back(f);
        figures.push_back({QStringLiteral("Memoria di picco, elenco dieci anni"), serviceListPeakMb(server), 150.0,
                           QStringLiteral("MB"), 1.0});
    }
    if (wanted("salvataggio")) {
        ModServ mod(folder.path());
        figures.push_back(dashboard(mod, raw, server, n));
        for (const Figure &f : serviceRecord(mod, raw, server, std::max(10, n / 5)))
            figures.push_back(f);
    }
    if (wanted("avvio")) {
        ModServ mod(folder.path());
        for (const Figure &f : suggestionFocus(mod, raw, n))
            figures.push_back(f);

        for (int connections : {1, 2, 4, 8}) {
            const int each = 4000 / connections;
            const double program = drawNumbersProgram(server, connections, each);
            const double rawRate = drawNumbersRaw(raw, connections, each);
            figures.push_back({QStringLiteral("Numeri di scheda, %1 connessioni").arg(connections), program, rawRate,
                               QStringLiteral("num/s"), connections == 8 ? 0.9 : 0.0, true});
        }
        if (drawErrors > 0)
            out << "  numeri di scheda non estratti dopo i nuovi tentativi: " << drawErrors.load() << Qt::endl;

        // The reads of start-up, as the raw client does them: a bare connect
        // plus every statement the dataset opening and the dashboard's first
        // read run ("pronto!" waits for both).
        mod.OpenDatasets();
        mod.liveLists().readNow(LiveLists::dashboard());
        QString startupReads = QStringLiteral("SELECT * FROM versione;\n");
        QStringList floorReads{QStringLiteral("SELECT * FROM versione")};
        for (DataSet *ds : mod.findChildren<DataSet *>())
            if (ds->isOpen() && ds != mod.tblVersione) {
                startupReads += withNullParams(ds->sql()) + QStringLiteral(";\n");
                if (ds != mod.qryMezziActive)
                    floorReads << withNullParams(ds->sql()).replace(u'\n', u' ');
            }
        floorReads << LiveLists::mezziActiveSql();   // the floor's window shows it
        const QString readsFile = folder.filePath(QStringLiteral("startup-reads.sql"));
        {
            QFile file(readsFile);
            file.open(QIODevice::WriteOnly);
            file.write(floorReads.join(u'\n').toUtf8());
        }

        const QString program = folder.filePath(QStringLiteral("quadrillo"));
        QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/quadrillo"), program);
        // Program and floor alternate, pair after pair, so that the load of
        // the machine weighs on both alike.
        std::vector<double> starts, peaks, floors, bare;
        const QString floorProgram = QCoreApplication::applicationDirPath() + QStringLiteral("/quadrillo-bench-floor");
        const QStringList floorArguments{QStringLiteral("--host"), server.host, QStringLiteral("--port"),
                                         QString::number(server.port), QStringLiteral("--user"), server.user,
                                         QStringLiteral("--reads"), readsFile};
        for (int i = 0; i < 15; ++i) {
            const StartupRun r = startProgram(program, folder.path());
            starts.push_back(r.ms);
            peaks.push_back(r.peakMb);
            floors.push_back(startProcess(floorProgram, floorArguments, server.password.toUtf8()).ms);
        }
        // The same process that only brings up the toolkit and ends.
        for (int i = 0; i < 5; ++i)
            bare.push_back(startProgram(program, folder.path(), "--version").ms);
        const double rawStart = RawClient::best(5, [&] { return raw.time(startupReads); });
        figures.push_back({QStringLiteral("Avvio fino a \"pronto!\" / pavimento Qt"), medianOf(starts), medianOf(floors),
                           QStringLiteral("ms"), 1.5});
        figures.push_back({QStringLiteral("Avvio fino a \"pronto!\" / client grezzo"), medianOf(starts), rawStart,
                           QStringLiteral("ms"), 0.0});
        figures.push_back({QStringLiteral("Avvio al netto del toolkit grafico"), medianOf(starts) - medianOf(bare),
                           rawStart, QStringLiteral("ms"), 0.0});
        figures.push_back({QStringLiteral("Memoria residente di picco"), *std::max_element(peaks.begin(), peaks.end()), 60.0,
                           QStringLiteral("MB"), 1.0});
    }

    // The figures, and the same as tab-separated lines for bench/run.sh,
    // which sets the registers of several sizes side by side.
    std::unique_ptr<QFile> tableFile;
    std::unique_ptr<QTextStream> table;
    if (options.isSet(tableOption)) {
        tableFile = std::make_unique<QFile>(options.value(tableOption));
        if (tableFile->open(QIODevice::WriteOnly | QIODevice::Truncate))
            table = std::make_unique<QTextStream>(tableFile.get());
    }
    if (wanted("avvio")) {
        ModServ mod(folder.path());
        figures.push_back(exitWithReads(mod));
    }

    out << Qt::endl;
    out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
               .arg(QStringLiteral("Misura"), -42)
               .arg(QStringLiteral("programma"), 12)
               .arg(QStringLiteral("client"), 12)
               .arg(QStringLiteral("rapporto"), 9)
               .arg(QStringLiteral("pavimento C"), 12)
               .arg(QStringLiteral("rapp. C"), 8)
               .arg(QStringLiteral("obiettivo"), 16)
               .arg(QStringLiteral("esito"))
        << Qt::endl;
    for (const Figure &f : figures) {
        const double ratio = f.raw > 0 ? f.program / f.raw : 0;
        const double floorRatio = f.floor > 0 ? f.program / f.floor : 0;
        QString target = QStringLiteral("-");
        QString verdict = QStringLiteral("(informativo)");
        if (f.target > 0) {
            bool met = f.higherIsBetter ? ratio >= f.target : ratio <= f.target;
            target = (f.higherIsBetter ? QStringLiteral(">= ") : QStringLiteral("<= ")) + QString::number(f.target);
            if (f.floorTarget > 0) {
                met = met && f.floor > 0 && floorRatio <= f.floorTarget;
                target += QStringLiteral(", C <= ") + QString::number(f.floorTarget);
            }
            verdict = met ? QStringLiteral("RAGGIUNTO") : QStringLiteral("NON raggiunto");
        }
        if (f.limit > 0) {
            target = QStringLiteral("<= %1 %2").arg(f.limit).arg(f.unit);
            verdict = f.program <= f.limit ? QStringLiteral("RAGGIUNTO") : QStringLiteral("NON raggiunto");
        }
        const QString floorText = f.floor > 0 ? QStringLiteral("%1 %2").arg(f.floor, 0, 'f', 2).arg(f.unit) : QStringLiteral("-");
        const QString floorRatioText = f.floor > 0 ? QString::number(floorRatio, 'f', 2) : QStringLiteral("-");
        out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                   .arg(f.name, -42)
                   .arg(QStringLiteral("%1 %2").arg(f.program, 0, 'f', 2).arg(f.unit), 12)
                   .arg(QStringLiteral("%1 %2").arg(f.raw, 0, 'f', 2).arg(f.unit), 12)
                   .arg(QString::number(ratio, 'f', 2), 9)
                   .arg(floorText, 12)
                   .arg(floorRatioText, 8)
                   .arg(target, 16)
                   .arg(verdict)
            << Qt::endl;
        if (table)
            *table << f.name.trimmed() << '\t' << QString::number(f.program, 'f', 2) << '\t' << QString::number(f.raw, 'f', 2)
                   << '\t' << QString::number(ratio, 'f', 2) << '\t' << floorText << '\t' << floorRatioText << '\t'
                   << f.unit << '\t' << target << '\t' << verdict << '\n';
    }
    return 0;
}

} // namespace quadrillo::bench
