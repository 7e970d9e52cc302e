// Every table's statements stand in its owner file: the program's sources are
// read and each statement naming a table (FROM/JOIN/INTO/UPDATE/TABLE, or a
// dataset's update table) is placed. The shared datasets of the main data
// module and of the live lists' owner, and the tools that name every table,
// are the known exceptions. The live lists have an owner too: no other file
// re-reads them.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>
#include <functional>

namespace {

// Reads the program's sources as text and holds each database table to the files allowed to name
// it in a statement. For one table, filesWithStatementsOn walks the listed folders and returns the
// relative paths of the files with a match. The data-driven test takes the allowed owners out of
// that set and fails on whatever is left. Because an empty set passes, a separate test asks for
// matches that must be found. The source root is fixed at compile time, and no database is
// involved.
const QString SourceDir = QStringLiteral(QUADRILLO_SOURCE_DIR);

const QStringList Folders = {QStringLiteral("admin"),     QStringLiteral("app"),       QStringLiteral("data"),
                             QStringLiteral("fleet"),     QStringLiteral("messaging"), QStringLiteral("personnel"),
                             QStringLiteral("registries"), QStringLiteral("services"), QStringLiteral("shell"),
                             QStringLiteral("wizard")};

bool isException(const QString &file)
{
    return file == QLatin1String("data/ModServ.cpp")            // the shared datasets
           || file == QLatin1String("data/LiveLists.cpp")        // the live lists among them
           || file == QLatin1String("admin/DatabaseExport.cpp")  // mariadb-dump of every table
           || file.startsWith(QLatin1String("wizard/"));        // the conversion of every table
}

// The program's source files (relative to the checkout) with a line of code
// that `matches`, outside the exceptions.
QSet<QString> filesWhere(const std::function<bool(const QString &code)> &matches,
                         const std::function<bool(const QString &file)> &skip)
{
    QSet<QString> files;
    for (const QString &folder : Folders) {
        QDirIterator it(SourceDir + u'/' + folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = path.mid(SourceDir.size() + 1);
            if (skip(relative))
                continue;
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
                continue;
            const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
            for (const QString &line : lines) {
                const QString code = line.trimmed();
                if (code.startsWith(QLatin1String("//")) || code.startsWith(u'*'))
                    continue;
                if (matches(code)) {
                    files.insert(relative);
                    break;
                }
            }
        }
    }
    return files;
}

// The files that re-read a live list of the main data module (by its name or
// by the accessors the fleet gives it), keep a re-read's row by themselves,
// or ask the dashboard to re-read.
QSet<QString> filesRereadingLiveLists()
{
    static const QRegularExpression reread(
        QStringLiteral("\\b(qryMezziActive|qryLast10Service|QryPersonaleiDisponibile|DataSetOrariDispo|"
                       "DataSetDispoEquipaggi|orari\\(\\)|vehicles\\(\\))\\s*->\\s*(refresh|open|refreshAt)\\s*\\(|"
                       "\\b(refreshKeeping|refreshDashboard|registerDashboardRefresh)\\s*\\("));
    return filesWhere([](const QString &code) { return reread.match(code).hasMatch(); },
                      [](const QString &file) {
                          return file == QLatin1String("data/LiveLists.cpp")   // the owner
                                 // the service record's own editors, named as the lists they load from
                                 || file == QLatin1String("services/dmdServizi.cpp");
                      });
}

// The source files (relative to the checkout) holding a statement on `table`.
QSet<QString> filesWithStatementsOn(const QString &table)
{
    const QString name = QStringLiteral("(quadrillo_5\\.)?") + QRegularExpression::escape(table) + QStringLiteral("\\b");
    const QRegularExpression statement(QStringLiteral("\\b(FROM|JOIN|INTO|UPDATE|TABLE)\\s+") + name,
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression updateTable(QStringLiteral("setUpdateTable\\(\\s*QStringLiteral\\(\"") + name);
    return filesWhere([&](const QString &code) {
        return statement.match(code).hasMatch() || updateTable.match(code).hasMatch();
    }, isException);
}

} // namespace

class TableOwnersTest : public QObject {
    Q_OBJECT
private slots:
    void statementsStandInTheOwnerFile_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("owner");   // the owner file (and a join's file, when the join is about another table)
        const std::pair<const char *, const char *> owners[] = {
            {"personale", "personnel/Personnel.cpp"},
            {"qualifiche_soccorritori", "personnel/Personnel.cpp"},
            {"qualifiche_autisti", "personnel/Personnel.cpp"},
            {"sq_feriale", "personnel/Personnel.cpp"},
            {"sq_festivi", "personnel/Personnel.cpp"},
            {"rubrica", "personnel/Personnel.cpp"},
            {"vaccinazioni", "personnel/Personnel.cpp"},
            {"vestiario", "personnel/Personnel.cpp"},
            {"corsi", "personnel/Personnel.cpp"},
            {"posizione", "personnel/Personnel.cpp"},
            {"studio", "personnel/Personnel.cpp"},
            {"orari_presenza_personale", "personnel/Attendance.cpp"},
            {"soci", "personnel/Members.cpp"},
            {"soci_rinnovi", "personnel/Members.cpp"},
            {"soci_familiari", "personnel/Members.cpp"},
            {"inbox", "messaging/SmsGateway.cpp"},
            {"multipartinbox", "messaging/SmsGateway.cpp"},
            {"outbox", "messaging/SmsGateway.cpp"},
            {"draft", "messaging/SmsGateway.cpp"},
            {"trash", "messaging/SmsGateway.cpp"},
            {"servizi", "services/ServiceRecords.cpp"},
            {"trasport", "services/ServiceRecords.cpp"},
            {"sequence", "services/ServiceRecords.cpp"},
            {"bolle", "services/ServiceRecords.cpp"},
            {"service_history", "services/ServiceHistory.cpp"},
            {"orari_disponibilita_mezzi", "fleet/VehiclePeriods.cpp"},
            {"orari_disponibilita_equipaggio", "fleet/VehiclePeriods.cpp"},
            {"tipo_serv", "data/CodeTables.cpp"},
            {"stato", "data/CodeTables.cpp"},
            {"codici_colore", "data/CodeTables.cpp"},
            {"mod_error", "data/CodeTables.cpp"},
            {"motivi_stacco", "data/CodeTables.cpp"},
            // The operational vehicles are a list of the periods, joined to their vehicle.
            {"park", "data/Registries.cpp fleet/VehiclePeriods.cpp"},
            {"colonnine", "data/Registries.cpp"},
            {"ospedali", "data/Registries.cpp"},
            {"cliente", "registries/ClientRegistry.cpp"},
            {"modelli", "registries/ServiceTemplates.cpp"},
            {"costo", "services/dmdServizi.cpp"},
            {"ortelio", "shell/StreetRegister.cpp"},
            {"password", "data/SectionPasswords.cpp"},
            {"versione", "shell/FirstRun.cpp"},
            {"save_token", "data/UnitOfWork.cpp"},
            {"change_counter", "data/ChangeCounters.cpp"},
        };
        for (const auto &[table, owner] : owners)
            QTest::newRow(table) << QString::fromLatin1(table) << QString::fromLatin1(owner);
    }
    void statementsStandInTheOwnerFile()
    {
        QFETCH(QString, table);
        QFETCH(QString, owner);
        QSet<QString> others = filesWithStatementsOn(table);
        for (const QString &allowed : owner.split(u' '))
            others.remove(allowed);
        QStringList sorted(others.cbegin(), others.cend());
        sorted.sort();
        QVERIFY2(sorted.isEmpty(), qPrintable(QStringLiteral("statements on %1 outside %2: %3")
                                                  .arg(table, owner, sorted.join(QStringLiteral(", ")))));
    }

    // Only the owner re-reads a live list; windows and core files ask it.
    void liveListsAreReReadByTheirOwnerOnly()
    {
        const QSet<QString> stray = filesRereadingLiveLists();
        QStringList sorted(stray.cbegin(), stray.cend());
        sorted.sort();
        QVERIFY2(sorted.isEmpty(), qPrintable(QStringLiteral("live lists re-read outside data/LiveLists.cpp: ") +
                                              sorted.join(QStringLiteral(", "))));
        // Not blind: the owner's own re-read, and a stray one, are seen.
        const QSet<QString> owner = filesWhere([](const QString &code) { return code.contains(QLatin1String("refreshAt(")); },
                                               [](const QString &) { return false; });
        QVERIFY(owner.contains(QStringLiteral("data/LiveLists.cpp")));
        const QSet<QString> record = filesWhere(
            [](const QString &code) { return code.contains(QLatin1String("DataSetOrariDispo->refresh(")); },
            [](const QString &) { return false; });
        QVERIFY(record.contains(QStringLiteral("services/dmdServizi.cpp")));
    }

    // The scan is not blind: it finds the owners' own statements (a join, a
    // name qualified by the database, a dataset's update table).
    void scanFindsStatements()
    {
        // Tests for membership and not for an exact set, so matches in other files are left to the
        // ownership test.
        QCOMPARE(filesWithStatementsOn(QStringLiteral("personale")).contains(QStringLiteral("personnel/Personnel.cpp")),
                 true);
        QCOMPARE(filesWithStatementsOn(QStringLiteral("soci")).contains(QStringLiteral("personnel/Members.cpp")), true);
        QCOMPARE(filesWithStatementsOn(QStringLiteral("orari_presenza_personale"))
                     .contains(QStringLiteral("personnel/Attendance.cpp")),
                 true);
    }
};

QTEST_GUILESS_MAIN(TableOwnersTest)
#include "test_data_table_owners.moc"
