// The conversion engine on a small version-4 register: creating the new
// catalog from the creation script, every table's rule checked in the new
// catalog, refused rows logged, bounded batches, and a rerun that doubles
// nothing.
#include "data/Connection.h"
#include "data/Errors.h"
#include "data/ScriptRunner.h"
#include "data/SectionPasswords.h"
#include "tests/support/TestSupport.h"
#include "wizard/Catalog.h"
#include "wizard/ImportSession.h"

#include <QProcess>
#include <QSqlError>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

using namespace quadrillo;
using namespace quadrillo::wizard;

namespace {
const QString OldCatalog = QStringLiteral("db_qmt_4");
const QString NewCatalog = QStringLiteral("transmira_test_5");

QString samplePath(const QString &file)
{
    return QStringLiteral(QUADRILLO_SOURCE_DIR "/wizard/sample/") + file;
}

ConnectionSettings login(const QString &catalog)
{
    ConnectionSettings s = test::serverSettings();
    s.catalog = catalog;
    return s;
}

// Loads the version-4 sample into db_qmt_4, replacing any earlier one.
void loadSample(CatalogConnection &server)
{
    // No catalog is named because db_qmt_4 may not exist on the first run, and is dropped by the
    // next statement on later ones.
    server.open(login(QString()));
    QSqlQuery(server.database()).exec(QStringLiteral("DROP DATABASE IF EXISTS db_qmt_4"));
    runSqlScript(server.database(), creationScript(OldCatalog, readScriptFile(samplePath(QStringLiteral("db_qmt_4_schema.sql"))))
                                        + QStringLiteral("\n\n") + readScriptFile(samplePath(QStringLiteral("db_qmt_4_data.sql"))));
}

// The values of the first row, NULL shown as "NULL", joined with "|".
QString rowText(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    // A failed statement becomes text, so the QCOMPARE that receives it fails and prints the
    // server's own message next to the expected row.
    if (!q.exec(sql))
        return QStringLiteral("ERROR ") + q.lastError().text();
    if (!q.next())
        return QStringLiteral("NO ROW");
    QStringList values;
    // NULL and the empty string stay distinct: BERTINORO with a NULL street and an empty CAP gives
    // "BERTINORO|NULL|". Column names don't appear, so the order in the SELECT is part of the
    // expected text.
    for (int i = 0; i < q.record().count(); ++i)
        values << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
    return values.join(u'|');
}

const QStringList ConvertedTables{
    QStringLiteral("sq_feriale"), QStringLiteral("sq_festivi"), QStringLiteral("personale"), QStringLiteral("vestiario"),
    QStringLiteral("ortelio"), QStringLiteral("ospedali"), QStringLiteral("colonnine"), QStringLiteral("modelli"),
    QStringLiteral("soci"), QStringLiteral("soci_rinnovi"), QStringLiteral("soci_familiari"), QStringLiteral("park"),
    QStringLiteral("cliente"), QStringLiteral("servizi"), QStringLiteral("trasport"), QStringLiteral("sequence")};
} // namespace

class WizardConversionTest : public QObject {
    Q_OBJECT

    CatalogConnection m_old{QStringLiteral("old")};
    CatalogConnection m_new{QStringLiteral("new")};
    QStringList m_log;
    QStringList m_asked;
    ImportResult m_first;

    // Whether every section opens with its password, checked as the desk
    // checks it, on a desk session of the catalog.
    bool sectionsOpen(const QString &catalog, const QList<SectionPassword> &passwords)
    {
        Connection desk(QStringLiteral("desk-check"));
        desk.configure(login(catalog));
        bool open = passwords.size() == sectionCodes().size();
        for (const SectionPassword &p : passwords)
            open = open && CheckSectionPassword(desk, p.password, p.code);
        return open;
    }

    // Answers in place of a user. The grade question is settled by name, so each run gets the same
    // answers and two runs can be compared. The lambdas capture this, so the hooks must not
    // outlive the test object.
    ConversionHooks hooks()
    {
        ConversionHooks h;
        h.log = [this](const QString &line) { m_log << line; };
        // AM: the nurse grade; TT: the militia grade.
        h.chooseQualification = [this](const QString &nominativo, const QList<Grade> &grades) {
            m_asked << nominativo;
            // INFERMIERE is stored as id_qualifica 6 and MILITE as 4. Two different answers show
            // that each choice reaches the person it was made for.
            const QString wanted = nominativo == QLatin1String("GIULIA D'ARCO") ? QStringLiteral("INFERMIERE")
                                                                                : QStringLiteral("MILITE");
            // The hook returns a position in the offered list, not a grade code, so the wanted
            // name is looked up instead of assuming an order. -1 means the grade was not offered.
            for (int i = 0; i < grades.size(); ++i)
                if (grades.at(i).grado == wanted)
                    return i;
            return -1;
        };
        return h;
    }

    // With create true the target catalog must not exist yet; with create false it must be there
    // from an earlier run. A slot that needs fewer tables replaces r.tables afterwards.
    ImportRequest request(bool create, int batchRows = 1000)
    {
        ImportRequest r;
        r.oldLogin = login(OldCatalog);
        r.newLogin = login(NewCatalog);
        r.createCatalog = create;
        r.scriptPath = test::schemaPath();
        r.tables = allTableBoxes();
        r.batchRows = batchRows;
        return r;
    }

    // One line per table, with its name and the server's checksum over its rows. This also catches
    // changed values and ids, which a row count would not show. The unqualified names need the new
    // catalog to be current on m_new.
    QString checksums()
    {
        QStringList sums;
        for (const QString &table : ConvertedTables)
            sums << rowText(m_new.database(), QStringLiteral("CHECKSUM TABLE ") + table);
        return sums.join(u'\n');
    }

private slots:
    void initTestCase()
    {
        loadSample(m_new);
        // The creation script uses CREATE DATABASE without IF NOT EXISTS, so a catalog left from
        // an interrupted run would make the import fail.
        QSqlQuery(m_new.database()).exec(QStringLiteral("DROP DATABASE IF EXISTS ") + NewCatalog);
        // Small batches, so that every table spans several transactions.
        m_first = runImport(request(true, 2), m_old, m_new, hooks());
    }

    void createsTheCatalogAndConvertsEveryTable()
    {
        QVERIFY2(!m_first.stopped, qPrintable(m_first.stopMessage));
        QCOMPARE(rowText(m_new.database(), QStringLiteral("SELECT majorRelease, minorRelease FROM versione")), QStringLiteral("5|0"));
        QCOMPARE(rowText(m_new.database(), QStringLiteral("SELECT DEFAULT_CHARACTER_SET_NAME FROM information_schema.SCHEMATA "
                                                          "WHERE SCHEMA_NAME = '%1'").arg(NewCatalog)),
                 QStringLiteral("utf8mb4"));
        QCOMPARE(m_log.first(), QStringLiteral("Creating database catalog and structures transmira_test_5"));
        QVERIFY(m_log.contains(QStringLiteral("Importing and converting from db_qmt_4 to transmira_test_5")));
        for (const QString &line : {QStringLiteral("Table personale imported 8 records"),
                                    QStringLiteral("Creating table vestiario entry (8 records)"),
                                    QStringLiteral("Table vestiario imported 8 records"),
                                    QStringLiteral("Table servizi imported 4 records"),
                                    QStringLiteral("Table trasport imported 5 records"),
                                    QStringLiteral("Table soci imported 2 records"),
                                    QStringLiteral("Table sequence imported 1 records")})
            QVERIFY2(m_log.contains(line), qPrintable(line));
        QCOMPARE(m_asked, (QStringList{QStringLiteral("GIULIA D'ARCO"), QStringLiteral("FABBRI LUCA")}));
        QVERIFY(m_log.contains(QStringLiteral("Scelta qualifica INFERMIERE per GIULIA D'ARCO")));
    }

    // A created catalog gets a random password for each section, set through
    // the desk's own routine, and the desk's check opens each section with
    // it; a conversion into an existing catalog leaves them; passwords chosen
    // in the wizard are the ones set. (The desk works on quadrillo_5.)
    void sectionPasswordsOfACreatedCatalog()
    {
        QVERIFY(m_first.catalogCreated && m_first.passwordsGenerated);
        QCOMPARE(m_first.passwords.size(), 4);
        QVERIFY(m_log.contains(QStringLiteral("Password delle sezioni impostate: generate a caso")));
        for (const SectionPassword &p : m_first.passwords)
            QVERIFY2(m_log.filter(p.password).isEmpty(), "a password reached the log");

        const QString desk = QStringLiteral("quadrillo_5");
        QSqlQuery(m_new.database()).exec(QStringLiteral("DROP DATABASE IF EXISTS ") + desk);
        ImportRequest created = request(true);
        created.newLogin.catalog = desk;
        created.tables = {TableBox::Clienti};
        const ImportResult generated = runImport(created, m_old, m_new, hooks());
        QVERIFY(generated.passwordsGenerated);
        QVERIFY(generated.passwords.at(0).password.size() >= 10);
        QVERIFY(generated.passwords.at(0).password != generated.passwords.at(1).password);
        QVERIFY(sectionsOpen(desk, generated.passwords));

        ImportRequest existing = created;
        existing.createCatalog = false;
        existing.sectionPasswords.insert(QStringLiteral("ADMIN"), QStringLiteral("ignorata"));
        QCOMPARE(passwordPlanLine(existing), QStringLiteral("Password delle sezioni: database esistente, restano come sono"));
        const ImportResult kept = runImport(existing, m_old, m_new, hooks());
        QVERIFY(!kept.catalogCreated && kept.passwords.isEmpty());
        QVERIFY(sectionsOpen(desk, generated.passwords));

        const QList<SectionPassword> wanted{{QStringLiteral("GESTVOL"), QStringLiteral("Personale è 1")},
                                            {QStringLiteral("ELSERV"), QStringLiteral("servizi-2")},
                                            {QStringLiteral("ADMIN"), QStringLiteral("Ammin#3")},
                                            {QStringLiteral("SOCI"), QStringLiteral("soci 4")}};
        ImportRequest chosen = created;
        for (const SectionPassword &p : wanted)
            chosen.sectionPasswords.insert(p.code, p.password);
        QSqlQuery(m_new.database()).exec(QStringLiteral("DROP DATABASE IF EXISTS ") + desk);
        const ImportResult set = runImport(chosen, m_old, m_new, hooks());
        QVERIFY(set.catalogCreated && !set.passwordsGenerated);
        QVERIFY(sectionsOpen(desk, wanted));
        QVERIFY(!sectionsOpen(desk, generated.passwords));
        test::recreateDatabase();
        m_new.open(login(NewCatalog));
    }

    void rulesPerTable_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        const auto person = [](const char *name, const char *expected) {
            QTest::newRow(name) << QStringLiteral("SELECT matricola, id_qualifica, id_autista, id_studio, id_feriale, id_festivo "
                                                  "FROM personale WHERE nominativo = '%1'").arg(QString::fromUtf8(name).replace(u'\'', QStringLiteral("''")))
                                << QString::fromLatin1(expected);
        };
        // Grade, school and team codes, the card number.
        person("ROSSI MARIO", "101|4|1|5|4|1");
        person("NICCOLÒ BERTÈ", "102|5|4|6|8|8");
        person("ZOÈ ÇELIK", "0|1|1|1|1|1");         // lower-case "am", "Dilpoma di laurea", "s1", "R8"
        person("GIULIA D'ARCO", "0|6|2|2|1|2");     // AM: chosen grade; NULL card number
        person("FABBRI LUCA", "105|4|3|3|2|3");     // TT: chosen grade
        person("BIANCHI ANNA", "107|2|1|4|1|1");    // NULL teams
        person("VERDI PAOLO", "108|5|1|1|3|4");
        person("NERI CARLO", "109|3|1|1|5|3");      // NULL school
        QTest::newRow("personale copied columns")
            << QStringLiteral("SELECT id_volontario, sesso, nato_a, nato_il, professione, note, ecg, serv_int FROM personale "
                              "WHERE nominativo = 'ROSSI MARIO'")
            << QStringLiteral("1|M|FORLÌ|1970-03-05|IMPIEGATO|Capo squadra del martedì|0|0");
        QTest::newRow("personale renumbered in reading order")
            << QStringLiteral("SELECT GROUP_CONCAT(id_volontario ORDER BY id_volontario) FROM personale")
            << QStringLiteral("1,2,3,4,5,6,7,8");
        QTest::newRow("vestiario one row per person")
            << QStringLiteral("SELECT GROUP_CONCAT(id_volontario ORDER BY id_volontario), COUNT(*) FROM vestiario")
            << QStringLiteral("1,2,3,4,5,6,7,8|8");
        QTest::newRow("sq_feriale renumbered") << QStringLiteral("SELECT id_feriale, squadra FROM sq_feriale WHERE id_feriale = 2")
                                               << QStringLiteral("2|SQUADRA 1 LUNEDÌ");
        QTest::newRow("sq_festivi count") << QStringLiteral("SELECT COUNT(*) FROM sq_festivi") << QStringLiteral("3");
        QTest::newRow("ortelio") << QStringLiteral("SELECT provincia, citta, CAP, via, tavola, cord, ortelio, note FROM ortelio WHERE id = 1")
                                 << QStringLiteral("|FORLÌ||VIA DELL'ARCO|12|B4|123|Accesso da piazzale Solieri");
        QTest::newRow("ortelio NULL street") << QStringLiteral("SELECT citta, via, CAP FROM ortelio WHERE id = 4")
                                             << QStringLiteral("BERTINORO|NULL|");
        QTest::newRow("ospedali by position, ids kept") << QStringLiteral("SELECT * FROM ospedali WHERE id = 5")
                                                        << QStringLiteral("5|SANTA MARIA DELLE CROCI|RAVENNA|NULL|NULL");
        QTest::newRow("colonnine") << QStringLiteral("SELECT * FROM colonnine WHERE id = 3")
                                   << QStringLiteral("3|PONTE DEI MULINI|BERTINORO|44.1480|12.1340");
        QTest::newRow("park") << QStringLiteral("SELECT * FROM park WHERE id = 5")
                              << QStringLiteral("5|P1|PULMINO|DOBLÒ|GH012IL|2009-03-03|NULL|1|2020-01-01");
        QTest::newRow("modelli datan is day 0") << QStringLiteral("SELECT GROUP_CONCAT(DISTINCT datan), COUNT(*) FROM modelli")
                                                << QStringLiteral("1899-12-30|2");
        QTest::newRow("modelli copied") << QStringLiteral("SELECT identificativo, nominativo, costo, viaggio, ora_fine FROM modelli WHERE id = 1")
                                        << QStringLiteral("DIALISI LUNEDÌ|MARÌA LÀZZARI|25.5|A/R|12.00");
        QTest::newRow("soci keep their id") << QStringLiteral("SELECT id_socio, nominativo, cap, luogo_di_nascita, email FROM soci WHERE id_socio = 3")
                                            << QStringLiteral("3|LÀZZARI MARÌA|47121|FAENZA|NULL");
        QTest::newRow("soci_rinnovi point at their member") << QStringLiteral("SELECT * FROM soci_rinnovi WHERE id_rinnovo = 4")
                                                            << QStringLiteral("7|4|2024|30|2024-02-01");
        QTest::newRow("soci_familiari") << QStringLiteral("SELECT * FROM soci_familiari WHERE id_familiari = 1")
                                        << QStringLiteral("1|3|LÀZZARI GIÒ");
        QTest::newRow("cliente keeps cod") << QStringLiteral("SELECT cod, ragsoc, indirizzo, comune, fax FROM cliente WHERE cod = 1")
                                           << QStringLiteral("1|CENTRALE 118 FORLÌ|VIA CARLO FORLANINI 34|NULL|NULL");
        // bolla, bolla2, num_fatt with its date and the last old column dropped.
        QTest::newRow("servizi mission") << QStringLiteral("SELECT id_servizio, id_fattura, num, tipo, num118, stato, luogo, "
                                                           "ora_lib, km, data_serv, note, costo, pagato, riferimenti, dae, msa, msb, luogo_partenza "
                                                           "FROM servizi WHERE num = 1001")
                                         << QStringLiteral("1|NULL|1001|118|M1234|REGOLARE|VIA DELL'ARCO 4|10.55|12|2024-03-01|"
                                                           "Paziente collaborante, però agitato|NULL|0|NULL|True|False|True|SEDE");
        // Both services with the old sheet 1005, the second marked as its repeat.
        QTest::newRow("servizi repeated number kept")
            << QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS(':', id_servizio, num_repeat, tipo) ORDER BY id_servizio) "
                              "FROM servizi WHERE num = 1005")
            << QStringLiteral("3:0:AUTOMEDICA,4:1:118");
        QTest::newRow("servizi numbers drawn keep repeat 0")
            << QStringLiteral("SELECT GROUP_CONCAT(num_repeat ORDER BY id_servizio) FROM servizi WHERE num <> 1005")
            << QStringLiteral("0,0");
        QTest::newRow("servizi transport") << QStringLiteral("SELECT id_servizio, costo, pagato, riferimenti, cod_serv, ora_fine FROM servizi WHERE num = 1002")
                                           << QStringLiteral("2|52.3|1|PRENOTAZIONE 22|3|12.00");
        QTest::newRow("trasport to its service") << QStringLiteral("SELECT id, id_servizio, num, nominativo, cap, paese, datan, socio, luogon FROM trasport WHERE id = 1")
                                                 << QStringLiteral("1|1|1001|ANTONIO GÀLLI|47121|FORLÌ|1940-01-01|0|NULL");
        QTest::newRow("trasport with a repeated number: the first service")
            << QStringLiteral("SELECT GROUP_CONCAT(id_servizio ORDER BY id) FROM trasport WHERE num = 1005") << QStringLiteral("3,3");
        QTest::newRow("trasport without a service") << QStringLiteral("SELECT id_servizio, nominativo FROM trasport WHERE id = 6")
                                                    << QStringLiteral("NULL|SENZA SERVIZIO");
        QTest::newRow("sequence") << QStringLiteral("SELECT GROUP_CONCAT(id), COUNT(*) FROM sequence") << QStringLiteral("1005|1");
    }

    void rulesPerTable()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QCOMPARE(rowText(m_new.database(), sql), expected);
    }

    void refusedRowsAreLoggedAndCounted()
    {
        QCOMPARE(m_first.skipped(), qint64(2));
        QVERIFY(m_log.contains(QStringLiteral("Row skipped: table personale, key 6: Column 'sesso' cannot be null")));
        // The second service with sheet 1005 is converted, not skipped.
        QVERIFY(m_log.filter(QStringLiteral("Row skipped: table servizi")).isEmpty());
        QVERIFY(m_log.contains(QStringLiteral("Row skipped: table soci, key 9: Column 'indirizzo' cannot be null")));
        QVERIFY(m_log.contains(QStringLiteral("Table trasport: 1 transported persons match no service number and have no id_servizio")));
        const ImportOutcome outcome = describeOutcome(m_first);
        QVERIFY(!outcome.complete);
        QVERIFY2(outcome.message.contains(QStringLiteral("2 rows skipped")), qPrintable(outcome.message));
        QVERIFY(!outcome.status.contains(QStringLiteral("succefuly")));
    }

    void rerunDoublesNothing()
    {
        const QString before = checksums();
        m_log.clear();
        // The catalog exists now, so it is not created again, and the default batch size of 1000
        // replaces 2. Equal checksums then show that neither the batch size nor the rows already
        // present change the result.
        const ConversionResult again = runImport(request(false), m_old, m_new, hooks());
        QVERIFY2(!again.stopped, qPrintable(again.stopMessage));
        QCOMPARE(checksums(), before);
        QCOMPARE(again.stored(), m_first.stored());
    }

    // The copy inside the server and the copy through the program (as
    // between two servers, multi-row text INSERTs) give the same tables.
    void serverCopyAndProgramCopyAgree()
    {
        const QString inServer = checksums();
        QVERIFY(m_log.contains(QStringLiteral("Old and new database on the same server: tables copied inside the server")));
        m_log.clear();
        ImportRequest r = request(false, 3);
        r.serverCopy = false;
        const ConversionResult through = runImport(r, m_old, m_new, hooks());
        QVERIFY2(!through.stopped, qPrintable(through.stopMessage));
        QVERIFY(m_log.filter(QStringLiteral("same server")).isEmpty());
        QCOMPARE(checksums(), inServer);
        QCOMPARE(through.stored(), m_first.stored());
        QCOMPARE(through.skipped(), m_first.skipped());
    }

    void catalogNameIsCheckedAndQuoted_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << QStringLiteral("quadrillo_5") << true;
        // 64 characters is MySQL's limit for a database name, so this row and the next sit on
        // either side of it.
        QTest::newRow("64 characters") << QString(64, u'a') << true;
        QTest::newRow("65 characters") << QString(65, u'a') << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("statement") << QStringLiteral("x; DROP DATABASE db_qmt_4") << false;
        // A backquote would end the quoted identifier in CREATE DATABASE and let the rest of the
        // name be read as SQL.
        QTest::newRow("backquote") << QStringLiteral("a`b") << false;
        QTest::newRow("accented") << QStringLiteral("prova_è") << false;
    }

    void catalogNameIsCheckedAndQuoted()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QCOMPARE(isValidCatalogName(name), valid);
        // Valid names end with the text comparison, so no catalog is created for them.
        if (valid) {
            QCOMPARE(catalogCreationScript(name, QStringLiteral("CREATE TABLE t (a INT);")),
                     QStringLiteral("CREATE DATABASE `%1`;\n\nUSE `%1`;\n\nCREATE TABLE t (a INT);").arg(name));
            return;
        }
        // A refused name has to throw before anything is sent. Had the name with DROP DATABASE
        // been executed, the count below would give an error text instead of 9.
        ImportRequest r = request(true);
        r.newLogin.catalog = name;
        QVERIFY_THROWS_EXCEPTION(Error, runImport(r, m_old, m_new, hooks()));
        // Nothing reached the server: the old catalog is still there.
        QCOMPARE(rowText(m_old.database(), QStringLiteral("SELECT COUNT(*) FROM gestvol")), QStringLiteral("9"));
    }

    // A service or a person whose text is longer than its new column is
    // skipped and logged with its key; every other row of the batch is
    // stored, and the end message says "con errori" for them alone.
    void longRowsAreSkippedAndLogged_data()
    {
        QTest::addColumn<bool>("serverCopy");
        QTest::newRow("inside the server, the refused chunk row by row") << true;
        QTest::newRow("through the program") << false;
    }
    void longRowsAreSkippedAndLogged()
    {
        QFETCH(bool, serverCopy);
        QSqlQuery old(m_old.database());
        QVERIFY(old.exec(QStringLiteral("ALTER TABLE servizi MODIFY mezzo VARCHAR(20) NULL")));
        QVERIFY(old.exec(QStringLiteral("UPDATE servizi SET mezzo = 'TROPPO LUNGO' WHERE id_servizio = 13")));
        QVERIFY(old.exec(QStringLiteral("ALTER TABLE trasport MODIFY nominativo VARCHAR(60) NOT NULL")));
        QVERIFY(old.exec(QStringLiteral("UPDATE trasport SET nominativo = REPEAT('X', 45) WHERE id = 4")));
        m_log.clear();
        ImportRequest r = request(false, 2);
        r.tables = {TableBox::Servizi, TableBox::Trasportati};
        r.serverCopy = serverCopy;
        const ConversionResult result = runImport(r, m_old, m_new, hooks());
        QCOMPARE(m_log.contains(QStringLiteral("Old and new database on the same server: tables copied inside the server")),
                 serverCopy);
        QVERIFY2(!result.stopped, qPrintable(result.stopMessage));
        QCOMPARE(result.skipped(), qint64(2));
        QCOMPARE(m_log.filter(QStringLiteral("Row skipped: table servizi, key 13: Data too long for column 'mezzo'")).size(), 1);
        QCOMPARE(m_log.filter(QStringLiteral("Row skipped: table trasport, key 4: Data too long for column 'nominativo'")).size(), 1);
        QCOMPARE(rowText(m_new.database(), QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS(':', num, num_repeat) ORDER BY id_servizio) FROM servizi")),
                 QStringLiteral("1001:0,1002:0,1005:0"));
        QCOMPARE(rowText(m_new.database(), QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS(':', id, IFNULL(id_servizio, '-')) ORDER BY id) FROM trasport")),
                 QStringLiteral("1:1,2:2,3:3,6:-"));
        ImportOutcome outcome = describeOutcome(result);
        QVERIFY(!outcome.complete);
        QVERIFY2(outcome.message.startsWith(QStringLiteral("Importazione terminata con errori.")), qPrintable(outcome.message));
        QVERIFY2(outcome.message.contains(QStringLiteral("2 rows skipped")), qPrintable(outcome.message));

        // The same tables without the long rows: nothing skipped, the repeat
        // converted, and the end message says done.
        loadSample(m_old);
        const ConversionResult clean = runImport(r, m_old, m_new, hooks());
        QCOMPARE(clean.skipped(), qint64(0));
        outcome = describeOutcome(clean);
        QVERIFY(outcome.complete);
        QVERIFY2(outcome.message.startsWith(QStringLiteral("Importazione terminata\n")), qPrintable(outcome.message));
        QCOMPARE(outcome.status, QStringLiteral("All importing succefuly"));
    }

    // A database made by an earlier creation script has no num_repeat: the
    // repeat is skipped with a hint, and the upgrade script (run twice,
    // the second time changing nothing) lets it in.
    void olderDatabaseLayout()
    {
        QSqlQuery alter(m_new.database());
        QVERIFY(alter.exec(QStringLiteral("TRUNCATE TABLE servizi")));
        QVERIFY2(alter.exec(QStringLiteral("ALTER TABLE servizi DROP INDEX uq_servizi_num, DROP COLUMN num_repeat, "
                                          "ADD UNIQUE KEY uq_servizi_num (num)")), qPrintable(alter.lastError().text()));
        m_log.clear();
        ImportRequest r = request(false);
        r.tables = {TableBox::Servizi, TableBox::Trasportati};
        const ConversionResult before = runImport(r, m_old, m_new, hooks());
        QCOMPARE(before.skipped(), qint64(1));
        QVERIFY(m_log.contains(QStringLiteral("The new database has no column servizi.num_repeat: the 1 services that repeat a "
                                              "sheet number are skipped (run data/schema/upgrade-repeats.sql on it to keep them)")));
        QCOMPARE(m_log.filter(QStringLiteral("Row skipped: table servizi, key 13: Duplicate entry")).size(), 1);

        const QString upgrade = QStringLiteral(QUADRILLO_SOURCE_DIR "/data/schema/upgrade-repeats.sql");
        test::loadWithClient(upgrade, NewCatalog);
        test::loadWithClient(upgrade, NewCatalog);
        const ConversionResult after = runImport(r, m_old, m_new, hooks());
        QCOMPARE(after.skipped(), qint64(0));
        QCOMPARE(rowText(m_new.database(), QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS(':', num, num_repeat) ORDER BY id_servizio) "
                                                          "FROM servizi WHERE num = 1005")),
                 QStringLiteral("1005:0,1005:1"));
    }

    // In a table without a per-row guard (vehicles, copied by position) a
    // refused row stops the import, inside the server as through the
    // program: the chunks before it stay committed and the log names the key.
    void refusedVehicleStopsAfterCommittedChunks_data() { longRowsAreSkippedAndLogged_data(); }
    void refusedVehicleStopsAfterCommittedChunks()
    {
        QFETCH(bool, serverCopy);
        QSqlQuery old(m_old.database());
        QVERIFY(old.exec(QStringLiteral("ALTER TABLE park MODIFY cod_auto VARCHAR(20) NULL")));
        QVERIFY(old.exec(QStringLiteral("UPDATE park SET cod_auto = 'TROPPO LUNGO' WHERE id = 5")));
        m_log.clear();
        ImportRequest r = request(false, 2);
        r.tables = {TableBox::Autoparco};
        r.serverCopy = serverCopy;
        const ConversionResult result = runImport(r, m_old, m_new, hooks());
        QVERIFY(result.stopped);
        QVERIFY2(result.stopMessage.startsWith(QStringLiteral("Import stopped at table park, key 5: Data too long for column 'cod_auto'")),
                 qPrintable(result.stopMessage));
        QVERIFY2(result.stopMessage.contains(QStringLiteral("(2 records of the table were committed before)")), qPrintable(result.stopMessage));
        QCOMPARE(m_log.last(), result.stopMessage);
        QCOMPARE(rowText(m_new.database(), QStringLiteral("SELECT GROUP_CONCAT(id ORDER BY id) FROM park")), QStringLiteral("1,2"));
        QVERIFY(!describeOutcome(result).complete);
        loadSample(m_old);
    }

    void cleanupTestCase()
    {
        QSqlQuery q(m_new.database());
        q.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + NewCatalog);
    }
};

// The questions are answered by hooks and no widget is used, so a QCoreApplication is enough and
// no display is needed.
QTEST_GUILESS_MAIN(WizardConversionTest)
#include "test_wizard_conversion.moc"
