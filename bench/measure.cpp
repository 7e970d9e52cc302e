#include "bench/measure.h"
#include "bench/Mission.h"

#include "data/Errors.h"
#include "data/LiveLists.h"
#include "data/NativeWrite.h"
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
#include <QDate>
#include <QDateTime>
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
#include <QWindow>
#include <atomic>
#include <sys/resource.h>
#include <sys/wait.h>
#include <functional>
#include <thread>
#include <unistd.h>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

namespace quadrillo::bench {

namespace {
QTextStream out(stdout);

// Under callgrind (--collect-atstart=no), QUADRILLO_BENCH_PROFILE=dashboard,
// save, save-reread, elenco (the service list's one-year page) or elenco-nome
// (its ten years with a name) collects the instructions of those timed rounds
// alone.
struct Profiled {
    explicit Profiled(const char *what) : on(qgetenv("QUADRILLO_BENCH_PROFILE") == what)
    {
        if (on)
            CALLGRIND_TOGGLE_COLLECT;
    }
    ~Profiled()
    {
        if (on)
            CALLGRIND_TOGGLE_COLLECT;
    }
    const bool on;
};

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
        // A yes/no question is declined, so nothing that asks for consent goes ahead during a run.
        return m.buttons == PromptButtons::YesNo ? PromptAnswer::No : PromptAnswer::Ok;
    }
    QString chooseFile(const FilePrompt &) override { return {}; }
};

// The raw client, fed statements on its standard input; a private option
// file carries the password.
class RawClient {
public:
    // The password goes into a file instead of the client's arguments, where other users could
    // list it, and the permissions are narrowed before it is written. The file goes with m_dir, so
    // this object must outlive the clients it starts.
    explicit RawClient(const ConnectionSettings &server)
    {
        m_options = m_dir.filePath(QStringLiteral("client.cnf"));
        QFile file(m_options);
        file.open(QIODevice::WriteOnly);
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        file.write(QStringLiteral("[client]\nhost=%1\nport=%2\nuser=%3\npassword=%4\n")
                       .arg(server.host).arg(server.port).arg(server.user, server.password).toUtf8());
    }

    // The caller owns the returned process. closeWriteChannel() takes effect after the script has
    // been written out, and the client ends by itself at the end of its input.
    QProcess *start(const QString &script) const
    {
        auto *p = new QProcess;
        // The client accepts --defaults-extra-file only as its first argument.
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
        // -1 means no time limit, as a long script may run past the default 30 s. A failing client
        // is reported below, but its time is still returned.
        p->waitForFinished(-1);
        if (p->exitCode() != 0)
            out << "  errore del client: " << p->readAllStandardError() << Qt::endl;
        return clock.nsecsElapsed() / 1e6;
    }

    // Time of the script alone: the session's own start-up subtracted.
    double timeOfWork(const QString &script, int rounds) const
    {
        // The rounds run in a single session, so the start-up to be subtracted occurs once however
        // many rounds there are.
        QString repeated;
        for (int i = 0; i < rounds; ++i)
            repeated += script;
        const double empty = best(3, [&] { return time(QStringLiteral("SELECT 1;\n")); });
        const double full = time(repeated);
        // With 12 ms for the bare session and 112 ms for 50 rounds, one round is 100 / 50 = 2 ms.
        // Noise can make the full run the shorter one, hence the floor at 0. rounds must be above
        // 0.
        return std::max(0.0, full - empty) / rounds;
    }

    // The same for a script that holds every round already; the session's
    // start is the median of five (the least of a few would count part of an
    // unlucky start as work).
    double timeOfRounds(const QString &allRounds, int rounds) const
    {
        std::vector<double> starts;
        for (int i = 0; i < 5; ++i)
            starts.push_back(time(QStringLiteral("SELECT 1;\n")));
        std::sort(starts.begin(), starts.end());
        const double empty = starts[starts.size() / 2];
        const double full = time(allRounds);
        return std::max(0.0, full - empty) / rounds;
    }

    // Takes the smallest of the tries, because other load on the machine can lengthen a run but
    // not shorten it. With no tries the starting 1e18 comes back.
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
        // The first client found is taken; if neither path exists, the bare name is left to the
        // search path.
        for (const char *name : {"/usr/bin/mariadb", "/usr/bin/mysql"})
            if (QFile::exists(QLatin1String(name)))
                return QLatin1String(name);
        return QStringLiteral("mariadb");
    }
    QTemporaryDir m_dir;
    QString m_options;
};

// A statement with its bound values written in, for the raw client.
QString inlined(const BoundStatement &statement);

// What a piece of the program sends, statement by statement, as it sends it
// (the connection's statement tap): the baselines run the same.
QList<BoundStatement> statementsOf(Connection &connection, const std::function<void()> &work)
{
    QList<BoundStatement> sent;
    connection.setStatementTap([&](const QString &sql, const QVariantMap &binds) { sent.append({sql, binds}); });
    work();
    connection.setStatementTap({});
    return sent;
}

// The value a statement is given in a round of the baselines for the column
// its placeholder stands for: the program's own, or in its place what that
// round needs (its own row, a new token).
using RoundValue = std::function<QVariant(const QString &column, const QVariant &value, int round)>;

QVariant sameValue(const QString &, const QVariant &value, int)
{
    return value;
}

// The column each placeholder of a write stands for: "INSERT INTO t (a, b)
// VALUES (:x, :y)", "`a` = :x", "`a` <=> :x".
QHash<QString, QString> placeholderColumns(const QString &sql)
{
    QHash<QString, QString> columns;
    static const QRegularExpression insert(QStringLiteral("^INSERT INTO \\S+ \\(([^)]*)\\) VALUES \\(([^)]*)\\)"));
    if (const QRegularExpressionMatch m = insert.match(sql); m.hasMatch()) {
        const QStringList names = m.captured(1).split(u','), values = m.captured(2).split(u',');
        for (qsizetype i = 0; i < names.size() && i < values.size(); ++i)
            if (values[i].trimmed().startsWith(u':'))
                columns.insert(values[i].trimmed().mid(1), names[i].trimmed().remove(u'`'));
        return columns;
    }
    static const QRegularExpression term(QStringLiteral("`?(\\w+)`? (?:=|<=>) :(\\w+)"));
    for (auto it = term.globalMatch(sql); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        columns.insert(m.captured(2), m.captured(1));
    }
    return columns;
}

// The rounds of the raw client: every statement with the round's values written in.
QString rawRounds(const QList<BoundStatement> &statements, int rounds, const RoundValue &valueOf = sameValue)
{
    QString script;
    for (int round = 0; round < rounds; ++round)
        for (const BoundStatement &statement : statements) {
            BoundStatement given{statement.sql, {}};
            const QHash<QString, QString> columns = placeholderColumns(statement.sql);
            for (auto it = statement.binds.cbegin(); it != statement.binds.cend(); ++it)
                given.binds.insert(it.key(), valueOf(columns.value(it.key()), it.value(), round));
            script += inlined(given) + QStringLiteral(";\n");
        }
    return script;
}

// A value as the C floor reads it: a letter for its type, then its text.
QByteArray floorValue(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return "N";
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return 'I' + QByteArray::number(value.toLongLong());
    case QMetaType::Double:
        return 'F' + QByteArray::number(value.toDouble(), 'g', 17);
    case QMetaType::QDate:
        return 'D' + value.toDate().toString(Qt::ISODate).toUtf8();
    case QMetaType::QDateTime:
        return 'T' + value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toUtf8();
    case QMetaType::QTime:
        return 'H' + value.toTime().toString(QStringLiteral("HH:mm:ss.zzz")).toUtf8();
    default:
        break;
    }
    QByteArray text = value.toString().toUtf8();
    text.replace('\\', "\\\\").replace('\t', "\\t").replace('\n', "\\n");
    return 'S' + text;
}

// The median round of the statements run by the C floor program
// (bench/cfloor.c): prepared once, then executed round after round on one
// session, each placeholder bound to the round's value (round 0 warms the
// server up). 0 when it could not run.
double cFloor(const ConnectionSettings &server, const QList<BoundStatement> &statements, int rounds,
              const RoundValue &valueOf = sameValue)
{
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("statements.sql"));
    {
        QFile file(script);
        file.open(QIODevice::WriteOnly);
        QList<QStringList> names;
        bool anyValue = false;
        for (const BoundStatement &statement : statements) {
            names.append(QStringList());
            QString sql = NativeWrite::positional(statement.sql, names.last());
            file.write(sql.replace(u'\n', u' ').toUtf8() + '\n');
            anyValue = anyValue || !names.last().isEmpty();
        }
        if (anyValue) {
            file.write("%%\n");
            for (int round = 0; round <= rounds; ++round) {
                QByteArrayList values;
                for (qsizetype i = 0; i < statements.size(); ++i) {
                    const QHash<QString, QString> columns = placeholderColumns(statements[i].sql);
                    for (const QString &name : std::as_const(names[i]))
                        values << floorValue(valueOf(columns.value(name), statements[i].binds.value(name), round));
                }
                file.write(values.join('\t') + '\n');
            }
        }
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

// Lets a dataset's statement run in the raw client, which has no binds. "WHERE id = :id" becomes
// "WHERE id = NULL", which parses but matches no row, as a comparison with NULL is never true.
QString withNullParams(QString sql)
{
    static const QRegularExpression param(QStringLiteral(":[a-z_]+"));
    return sql.replace(param, QStringLiteral("NULL"));
}

// The middle of a sorted copy, so that a few slow rounds do not shift the result. For an even
// count it is the upper of the two middle values: index 2 of 4. The values must not be empty.
double medianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// ---- dashboard
// What "Aggiorna Elenco" and the main window's first read run
// (FrmMain::RefreshQuery): the counters, then the three lists, each re-read.
Figure dashboard(ModServ &mod, const RawClient &raw, const ConnectionSettings &server, int rounds)
{
    LiveLists &live = mod.liveLists();
    const auto refresh = [&] { live.readNow(LiveLists::dashboard()); };
    refresh();
    const QList<BoundStatement> sent = statementsOf(mod.connection(), refresh);
    // In turns, as the save (the machine's load weighs on all three alike).
    constexpr int Turns = 5;
    const int each = std::max(1, rounds / Turns);
    const int baseEach = std::max(each, 100);
    std::vector<double> times, floors;
    double rawTime = 0;
    for (int turn = 0; turn < Turns; ++turn) {
        for (int i = 0; i < each; ++i) {
            QElapsedTimer clock;
            clock.start();
            {
                const Profiled profiled("dashboard");
                refresh();
            }
            times.push_back(clock.nsecsElapsed() / 1e6);
        }
        rawTime += raw.timeOfRounds(rawRounds(sent, baseEach), baseEach) / Turns;
        floors.push_back(cFloor(server, sent, baseEach));
    }
    Figure figure{QStringLiteral("Dashboard RefreshQuery (3 liste)"), medianOf(times), rawTime, QStringLiteral("ms"), 1.1};
    figure.floor = medianOf(floors);
    return figure;
}

// ---- service record
// A save as the program sent it, and its record as stored before the save.
struct SentSave {
    QList<BoundStatement> statements;
    qint64 id = 0, num = 0;
    QStringList fields;
    QVariantList before;
    bool ok = false;
};

SentSave sendSave(ModServ &mod, QVariantList &stored)
{
    SentSave sent;
    std::unique_ptr<ServiceRecord> record = ServiceRecord::create(mod, QStringLiteral("frmServizi"));
    if (!record)
        return sent;
    fillMission(*record);
    DataSet &services = *record->dm().DataSetServizi;
    sent.id = services.value(QStringLiteral("id_servizio")).toLongLong();
    sent.num = services.value(QStringLiteral("num")).toLongLong();
    sent.fields = services.fieldNames();
    for (const QString &field : std::as_const(sent.fields))
        sent.before << services.originalValue(services.currentRow(), field);
    sent.statements = statementsOf(mod.connection(), [&] { sent.ok = record->Save(); });
    stored << sent.id;
    return sent;
}

// Rows like the saved record as it stood before its save, numbered from
// `number` on, for the baselines' rounds to save as the program saved its own.
struct BaselineRows {
    std::vector<qint64> ids, nums;
};

BaselineRows rowsLike(Connection &connection, const SentSave &sent, int count, qint64 &number)
{
    QStringList columns, placeholders;
    for (qsizetype i = 0; i < sent.fields.size(); ++i)
        if (sent.fields[i] != QLatin1String("id_servizio")) {
            columns << u'`' + sent.fields[i] + u'`';
            placeholders << QStringLiteral(":v%1").arg(i);
        }
    const QString insert =
        QStringLiteral("INSERT INTO servizi (%1) VALUES (%2)").arg(columns.join(u','), placeholders.join(u','));
    BaselineRows rows;
    connection.transaction([&] {
        for (int i = 0; i < count; ++i) {
            QVariantMap binds;
            for (qsizetype f = 0; f < sent.fields.size(); ++f)
                binds.insert(QStringLiteral("v%1").arg(f),
                             sent.fields[f] == QLatin1String("num") ? QVariant(number) : sent.before[f]);
            rows.ids.push_back(connection.write(insert, binds).insertId.toLongLong());
            rows.nums.push_back(number++);
        }
    });
    return rows;
}

// The baseline's rows that now hold what the program's record holds after
// its save, each with its person: all of them, unless a baseline's
// statements found no row and so did less than the program.
int rowsSavedAsProgram(Connection &connection, const SentSave &sent, const BaselineRows &rows)
{
    QStringList same;
    for (const QString &field : sent.fields)
        if (field != QLatin1String("id_servizio") && field != QLatin1String("num"))
            same << QStringLiteral("b.`%1` <=> p.`%1`").arg(field);
    return connection
        .scalar(QStringLiteral("SELECT COUNT(*) FROM servizi b JOIN servizi p ON p.id_servizio = :program "
                               "WHERE b.num BETWEEN :first AND :last AND %1 AND "
                               "(SELECT COUNT(*) FROM trasport t WHERE t.id_servizio = b.id_servizio) = "
                               "(SELECT COUNT(*) FROM trasport t WHERE t.id_servizio = p.id_servizio)")
                    .arg(same.join(QStringLiteral(" AND "))),
                {{QStringLiteral("program"), sent.id}, {QStringLiteral("first"), rows.nums.front()},
                 {QStringLiteral("last"), rows.nums.back()}})
        .toInt();
}

// In each round of a baseline the save's record is that round's own row,
// and the save's token a new one.
RoundValue savedAs(const SentSave &sent, const BaselineRows &rows)
{
    return [&sent, &rows](const QString &column, const QVariant &value, int round) -> QVariant {
        if (column == QLatin1String("id_servizio") && value.toLongLong() == sent.id)
            return rows.ids[size_t(round)];
        if (column == QLatin1String("num") && value.toLongLong() == sent.num)
            return rows.nums[size_t(round)];
        if (column == QLatin1String("token"))
            return QUuid::createUuid().toString(QUuid::WithoutBraces);
        return value;
    };
}

BaselineRows slice(const BaselineRows &rows, size_t from, size_t count)
{
    BaselineRows part;
    part.ids.assign(rows.ids.begin() + qsizetype(from), rows.ids.begin() + qsizetype(from + count));
    part.nums.assign(rows.nums.begin() + qsizetype(from), rows.nums.begin() + qsizetype(from + count));
    return part;
}

std::vector<Figure> serviceRecord(ModServ &mod, const RawClient &raw, const ConnectionSettings &server, int rounds)
{
    // The baselines number their services from 1,000,000,000; an interrupted
    // run may have left some.
    const auto removeBaselines = [&] {
        mod.connection().transaction([&] {
            mod.connection().exec(QStringLiteral("DELETE FROM trasport WHERE num >= 1000000000"));
            mod.connection().exec(QStringLiteral("DELETE FROM servizi WHERE num >= 1000000000"));
        });
    };
    removeBaselines();
    LiveLists &live = mod.liveLists();
    // The save with the live lists' re-read that follows a commit of this
    // desk, or the save alone.
    const auto reread = [&](bool on) {
        mod.connection().setAfterCommit(on ? std::function<void()>([&live] { live.committed(); }) : std::function<void()>());
    };
    std::vector<double> opens, saves, savesAlone;
    QVariantList stored;   // the program's services, removed at the end
    QString openScript;
    const auto programRounds = [&](int count, bool withReread) {
        reread(withReread);
        for (int i = 0; i < count; ++i) {
            QElapsedTimer clock;
            clock.start();
            std::unique_ptr<ServiceRecord> record = ServiceRecord::create(mod, QStringLiteral("frmServizi"));
            opens.push_back(clock.nsecsElapsed() / 1e6);
            if (!record)
                return false;
            dmdServizi &dm = record->dm();
            if (openScript.isEmpty()) {
                for (DataSet *ds : dm.findChildren<DataSet *>(Qt::FindDirectChildrenOnly))
                    if (ds->isOpen())
                        openScript += withNullParams(ds->sql()) + QStringLiteral(";\n");
                openScript += QStringLiteral("call generate_sequence_number(@num);\nSELECT LAST_INSERT_ID();\n");
            }
            fillMission(*record);
            clock.restart();
            {
                const Profiled profiled(withReread ? "save-reread" : "save");
                if (!record->Save())
                    return false;
            }
            (withReread ? saves : savesAlone).push_back(clock.nsecsElapsed() / 1e6);
            stored << dm.value(QStringLiteral("id_servizio"));
        }
        return true;
    };

    // One save of each kind told statement by statement (after a first one
    // that also clears old tokens, once per session): the baselines send the
    // same statements with the same values, each round on a row of its own
    // like the program's record before its save, with a token of its own (the
    // raw client with the values written in, the C floor bound).
    reread(false);
    sendSave(mod, stored);
    const SentSave alone = sendSave(mod, stored);
    reread(true);
    const SentSave withReread = sendSave(mod, stored);
    if (!alone.ok || !withReread.ok)
        return {};
    // In turns, so that the machine's load (a commit waits for the disk)
    // weighs on all three alike: the program's rounds, then the raw
    // client's, then the C floor's (each with a warming round of its own).
    // The raw client runs at least 40 rounds a turn, so that its session's
    // start, subtracted, weighs little on each round.
    constexpr int Turns = 5;
    const int each = std::max(1, rounds / Turns);
    const int all = each * Turns;
    const int rawEach = std::max(each, 40);
    qint64 number = 1000000000;
    const BaselineRows rawRows = rowsLike(mod.connection(), alone, rawEach * Turns, number);
    const BaselineRows floorRows = rowsLike(mod.connection(), alone, all + Turns, number);
    const BaselineRows rawRowsLists = rowsLike(mod.connection(), withReread, rawEach * Turns, number);
    const BaselineRows floorRowsLists = rowsLike(mod.connection(), withReread, all + Turns, number);
    double rawSave = 0, rawSaveLists = 0;
    std::vector<double> floorSaves, floorSavesLists;
    for (int turn = 0; turn < Turns; ++turn) {
        if (!programRounds(each, true) || !programRounds(each, false))
            return {};
        const size_t at = size_t(turn * rawEach), floorAt = size_t(turn * (each + 1));
        const BaselineRows rawTurn = slice(rawRows, at, size_t(rawEach)),
                           rawTurnLists = slice(rawRowsLists, at, size_t(rawEach));
        const BaselineRows floorTurn = slice(floorRows, floorAt, size_t(each + 1)),
                           floorTurnLists = slice(floorRowsLists, floorAt, size_t(each + 1));
        rawSave += raw.timeOfRounds(rawRounds(alone.statements, rawEach, savedAs(alone, rawTurn)), rawEach) / Turns;
        floorSaves.push_back(cFloor(server, alone.statements, each, savedAs(alone, floorTurn)));
        rawSaveLists += raw.timeOfRounds(rawRounds(withReread.statements, rawEach, savedAs(withReread, rawTurnLists)),
                                         rawEach) /
                        Turns;
        floorSavesLists.push_back(cFloor(server, withReread.statements, each, savedAs(withReread, floorTurnLists)));
    }
    out << "  registrazione: " << alone.statements.size() << " comandi, con la rilettura "
        << withReread.statements.size() << "; " << Turns << " turni di " << each << " registrazioni" << Qt::endl;
    for (const auto &[sent, rows] : {std::pair{&alone, &rawRows}, {&alone, &floorRows}, {&withReread, &rawRowsLists},
                                     {&withReread, &floorRowsLists}}) {
        const int same = rowsSavedAsProgram(mod.connection(), *sent, *rows);
        if (same != int(rows->ids.size())) {
            out << "  ATTENZIONE: un riferimento ha registrato " << same << " righe come il programma su "
                << rows->ids.size() << "; la prima differisce in:";
            QSqlQuery program = mod.connection().exec(QStringLiteral("SELECT * FROM servizi WHERE id_servizio = :id"),
                                                      {{QStringLiteral("id"), sent->id}});
            QSqlQuery first = mod.connection().exec(QStringLiteral("SELECT * FROM servizi WHERE id_servizio = :id"),
                                                    {{QStringLiteral("id"), rows->ids.front()}});
            if (program.next() && first.next())
                for (int i = 0; i < program.record().count(); ++i)
                    if (program.value(i) != first.value(i))
                        out << ' ' << program.record().fieldName(i) << '=' << program.value(i).toString() << '/'
                            << first.value(i).toString();
            out << Qt::endl;
        }
    }

    Figure save{QStringLiteral("Registrazione missione 118 completa"), medianOf(savesAlone), rawSave,
                QStringLiteral("ms"), 1.3};
    save.floor = medianOf(floorSaves);
    save.floorTarget = 1.6;
    Figure withLists{QStringLiteral("  con la rilettura delle liste vive"), medianOf(saves), rawSaveLists,
                     QStringLiteral("ms"), 0};
    withLists.floor = medianOf(floorSavesLists);
    // The baselines' services go, or the dashboard's last services (by
    // number) would show only them; the program's own go too: the register
    // keeps its size for the next run.
    removeBaselines();
    mod.connection().transaction([&] {
        for (const QVariant &id : std::as_const(stored)) {
            mod.connection().exec(QStringLiteral("DELETE FROM trasport WHERE id_servizio = :id"), {{QStringLiteral("id"), id}});
            mod.connection().exec(QStringLiteral("DELETE FROM servizi WHERE id_servizio = :id"), {{QStringLiteral("id"), id}});
        }
    });
    return {{QStringLiteral("Apertura scheda (numero estratto)"), medianOf(opens), raw.timeOfWork(openScript, all),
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
        const auto quoted = [](QString text) {
            return u'\'' + text.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("''")) + u'\'';
        };
        switch (v.isNull() ? QMetaType::UnknownType : v.typeId()) {
        case QMetaType::UnknownType:
            result += QStringLiteral("NULL");
            break;
        case QMetaType::QDate:
            result += quoted(v.toDate().toString(Qt::ISODate));
            break;
        case QMetaType::QDateTime:
            result += quoted(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
            break;
        case QMetaType::QTime:
            result += quoted(v.toTime().toString(QStringLiteral("HH:mm:ss.zzz")));
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Bool:
            result += QString::number(v.toLongLong());
            break;
        case QMetaType::Double:
            result += QString::number(v.toDouble(), 'g', 17);
            break;
        default:
            result += quoted(v.toString());
            break;
        }
        last = m.capturedEnd();
    }
    return result + sql.mid(last);
}

// A full year ending today without the same calendar day at both ends: on 10 May 2024 it runs from
// 11 May 2023 to 10 May 2024.
ServiceFilter lastYear()
{
    ServiceFilter f;
    f.to = QDate::currentDate();
    f.from = f.to.addYears(-1).addDays(1);
    return f;
}

// The wide case: ten years back to the same day, narrowed by a person's name, which brings the
// transported persons into the search.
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
        // Until the window is exposed, repaint() draws nothing.
        QElapsedTimer waited;
        waited.start();
        while (!(view.windowHandle() && view.windowHandle()->isExposed()) && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // The search up to its first page in the model (the statements, the rows
    // made values, the model reset: what the raw client's side does too), and
    // until the grid has drawn that page; the totals follow (timed apart).
    struct Shown {
        double read, drawn;   // ms since the search began
    };
    Shown show(const ServiceFilter &filter)
    {
        QElapsedTimer clock;
        clock.start();
        model.search(filter);
        const double read = clock.nsecsElapsed() / 1e6;
        view.repaint();
        return {read, clock.nsecsElapsed() / 1e6};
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
        const char *profile;
    } searches[] = {{QStringLiteral("Elenco servizi, un anno, prima pagina"), QStringLiteral("un anno"), lastYear(),
                     "elenco"},
                    {QStringLiteral("Elenco servizi, dieci anni + nominativo"), QStringLiteral("dieci anni + nom."),
                     tenYearsOfPerson(), "elenco-nome"}};
    for (const auto &search : searches) {
        // Both sides run the same sequence: one round that warms the
        // server's pages, then the rounds of the page, then those of the
        // totals (a totals read between two pages would push the page's rows
        // out of the buffer pool on one side only). The rounds go in turns,
        // program then raw client, so that a change in the machine's load
        // weighs on both sides alike.
        grid.show(search.filter);
        grid.list.totals(search.filter);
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

        constexpr int Turns = 5;
        const int pageRounds = std::max(1, 5 * rounds / Turns), totalRounds = std::max(1, rounds / Turns);
        std::vector<double> read, shown, totals, rawShown, rawTotals;
        for (int turn = 0; turn < Turns; ++turn) {
            {
                const Profiled profiled(search.profile);
                for (int i = 0; i < pageRounds; ++i) {
                    const ListGrid::Shown round = grid.show(search.filter);
                    read.push_back(round.read);
                    shown.push_back(round.drawn);
                }
            }
            rawShown.push_back(raw.timeOfWork(page, pageRounds));
        }
        for (int turn = 0; turn < Turns; ++turn) {
            for (int i = 0; i < totalRounds; ++i) {
                QElapsedTimer clock;
                clock.start();
                grid.list.totals(search.filter);
                totals.push_back(clock.nsecsElapsed() / 1e6);
            }
            rawTotals.push_back(raw.timeOfWork(total, totalRounds));
        }
        figures.push_back({search.name, medianOf(read), medianOf(rawShown), QStringLiteral("ms"), 1.2});
        // The raw client draws nothing: the grid's drawing is shown, not compared.
        figures.push_back({QStringLiteral("  la stessa disegnata nella griglia (%1)").arg(search.shortName),
                           medianOf(shown), medianOf(rawShown), QStringLiteral("ms"), 0});
        figures.push_back({QStringLiteral("  totali del riepilogo (%1)").arg(search.shortName), medianOf(totals),
                           medianOf(rawTotals), QStringLiteral("ms"), 1.1});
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
    // Gives events still queued by the search a turn, so that their memory counts towards the
    // peak.
    QCoreApplication::processEvents();
    // An empty list ends with 1, which serviceListPeakMb() treats as a failed measurement.
    return grid.model.rowCount() > 0 ? 0 : 1;
}

double serviceListPeakMb(const ConnectionSettings &server)
{
    // Converted before the fork and kept in variables, because execl() is handed bare pointers
    // into these arrays.
    const QByteArray exe = QCoreApplication::applicationFilePath().toLocal8Bit();
    const QByteArray host = server.host.toLocal8Bit(), port = QByteArray::number(server.port),
                     user = server.user.toLocal8Bit();
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        execl(exe.constData(), exe.constData(), "--host", host.constData(), "--port", port.constData(), "--user",
              user.constData(), "--service-list-memory", nullptr);
        // Reached only if execl() fails. _exit() leaves at once, without flushing output buffers
        // copied from the parent or running its exit handlers.
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    // wait4 reports the usage of this one child, so earlier children cannot raise the peak.
    // ru_maxrss is in kilobytes on Linux: 153600 becomes 150 MB. A child that fails gives -1.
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
    // Subtracted once and not per client, because the sessions start up side by side.
    const double sessionStart = RawClient::best(3, [&] { return raw.time(QStringLiteral("SELECT 1;\n")); });
    QElapsedTimer clock;
    clock.start();
    std::vector<std::unique_ptr<QProcess>> clients;
    for (int c = 0; c < connections; ++c)
        clients.emplace_back(raw.start(script));
    for (auto &p : clients)
        p->waitForFinished(-1);
    // The floor keeps the divisor above zero when the subtraction eats up the whole time.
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
    // argv points into these arrays, so its pointers are taken only when the vector is complete;
    // growing it afterwards could move them.
    std::vector<QByteArray> args{program.toLocal8Bit()};
    for (const QString &a : arguments)
        args.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &a : args)
        argv.push_back(a.data());
    // execv() finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    QElapsedTimer clock;
    clock.start();
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        freopen("/dev/null", "w", stdout);   // --version's lines are not figures
        // Handed over in the environment and not as an argument, and set after the fork, so this
        // process's own environment stays as it was. Without a password the child simply inherits
        // what is there.
        if (!password.isNull())
            setenv("QUADRILLO_DB_PASSWORD", password.constData(), 1);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    // A failed run is reported but still returns its figures. The number printed is the raw wait
    // status: an exit code of 127 appears as 32512.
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
        for (const Figure &f : serviceRecord(mod, raw, server, std::max(20, n / 2)))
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
