// The program's own session rules, whatever the server is configured with: a
// strict session mode on every session, the first and every later one (the
// client library never reconnects by itself), and the ranges the program
// checks itself before a record is saved.
#include "data/Errors.h"
#include "services/ServiceRecord.h"
#include "tests/support/TestSupport.h"

#include <QSqlError>
#include <QtTest>

using namespace quadrillo;

namespace {
int number(const QString &sql) { return test::scalarOnOtherDesk(sql).toInt(); }

// A transport (code 3) with one person that passes every check.
std::unique_ptr<ServiceRecord> transport()
{
    auto record = ServiceRecord::create(ModServ::instance(), QStringLiteral("frmServizi"));
    if (!record)
        return record;
    dmdServizi &dm = record->dm();
    dm.setValue(QStringLiteral("tipo"), QStringLiteral("TRASPORTO"));
    record->frameBuilt(record->typeChosen(false));
    const QVariantMap values{{"mezzo", "A2"}, {"autista", "BIANCHI LUCA"}, {"luogo", "VIA ROMA N. 5"},
                             {"luogo_citta", "TRADATE (VA)"}, {"motivo", "DIALISI"}, {"cliente", "RSA VILLA SERENA"},
                             {"destinaz", "H. CIVILE"}, {"destinaz_citta", "VARESE (VA)"}, {"km", 32}};
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        dm.setValue(it.key(), it.value());
    const int row = dm.addTrasportato();
    dm.DataSetTrasport->setValue(row, QStringLiteral("nominativo"), QStringLiteral("NERI ADA"));
    dm.DataSetTrasport->setValue(row, QStringLiteral("indirizzo"), QStringLiteral("VIA MANZONI 3"));
    dm.DataSetTrasport->setValue(row, QStringLiteral("paese"), QStringLiteral("TRADATE"));
    return record;
}

void setOn(dmdServizi &dm, const QString &table, const QString &field, const QVariant &value)
{
    if (table == QLatin1String("trasport"))
        dm.DataSetTrasport->setValue(0, field, value);
    else
        dm.setValue(field, value);
}
} // namespace

class ConnectionTest : public QObject, test::Desk {
    Q_OBJECT
    QString m_globalMode;

    // Every column type a read can meet, zero dates, NULLs and empty texts
    // (one row with each after a row with NULLs).
    static void createProbe()
    {
        test::execOnOtherDesk({QStringLiteral("SET SESSION sql_mode = ''"),   // lets the zero dates in
                               QStringLiteral(
            "CREATE TABLE probe (id INT AUTO_INCREMENT PRIMARY KEY, d DATE NULL, dt DATETIME NULL, "
            "ts TIMESTAMP NULL DEFAULT NULL, t TIME NULL, r DOUBLE NULL, m DECIMAL(10,2) NULL, n BIGINT NULL, "
            "nu BIGINT UNSIGNED NULL, s VARCHAR(40) NULL, sb VARCHAR(20) COLLATE utf8mb4_bin NULL, "
            "lt LONGTEXT NULL, b BLOB NULL, vb VARBINARY(8) NULL, f TINYINT NULL, fu TINYINT UNSIGNED NULL, "
            "sm SMALLINT NULL, u INT UNSIGNED NULL, y YEAR NULL, c CHAR(3) NULL)"),
            QStringLiteral("INSERT INTO probe (d, dt, ts, t, r, m, n, nu, s, sb, lt, b, vb, f, fu, sm, u, y, c) VALUES "
                           "('2026-02-28', '2026-03-29 02:30:00', '2026-10-25 02:30:00', '10:05:00', 12.75, 3.10, "
                           "-1099511627776, 18446744073709551615, 'd''Àrco ü', 'Bin', 'lungo\ntesto', "
                           "x'000102', x'ff', -128, 255, -32768, 4000000000, 2026, 'ab'), "
                           "('0000-00-00', '0000-00-00 00:00:00', NULL, '-838:59:59', -0.1, -99999999.99, 0, 0, '', "
                           "'', '', x'', x'', 0, 0, 0, 0, 1901, ''), "
                           "('1900-01-01', '2026-06-15 10:20:30.5', '2026-01-01 00:00:00', '23:59:59', 1e300, 0, "
                           "9223372036854775807, 1, ' spazi ', 'x', 'y', x'41', x'41', 127, 1, 32767, 1, NULL, 'z'), "
                           "(NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
                           "NULL, NULL, NULL, NULL), "
                           "('2027-01-03', NULL, NULL, '00:00:00', 1.0 / 3, 0.01, 1, 2, '', '', '', x'', x'', 1, 2, "
                           "3, 4, 2000, ''), "
                           "('2027-01-03', NULL, NULL, NULL, NULL, NULL, NULL, NULL, '', 'é', REPEAT('x', 70000), "
                           "NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'abc')")});
    }

    // Every column and row of `native` is what the driver's query gives:
    // same names, types, NULLs and values.
    static void compareWithDriver(QSqlQuery &driver, const ReadRows &native, const QString &sql)
    {
        QCOMPARE(native.fields.size(), driver.record().count());
        for (int i = 0; i < native.fields.size(); ++i)
            QCOMPARE(native.fields[i], driver.record().fieldName(i));
        int row = 0;
        while (driver.next()) {
            QVERIFY2(row < native.rows.size(), qPrintable(sql));
            for (int i = 0; i < native.fields.size(); ++i) {
                const QVariant expected = driver.value(i), got = native.rows[row][i];
                const QString where = QStringLiteral("%1, row %2: %3").arg(sql).arg(row).arg(native.fields[i]);
                QVERIFY2(got.metaType() == expected.metaType(),
                         qPrintable(where + QStringLiteral(" type ") + got.metaType().name() + " / " +
                                    expected.metaType().name()));
                QVERIFY2(got.isNull() == expected.isNull(), qPrintable(where + QStringLiteral(" null")));
                QVERIFY2(got == expected, qPrintable(where + QStringLiteral(" value ") + got.toString() + " / " +
                                                     expected.toString()));
                if (expected.typeId() == QMetaType::QDateTime)
                    QCOMPARE(got.toDateTime().timeSpec(), expected.toDateTime().timeSpec());
            }
            ++row;
        }
        QCOMPARE(native.rows.size(), row);
    }

private slots:
    void initTestCase()
    {
        test::recreateDatabase();
        m_globalMode = test::scalarOnOtherDesk(QStringLiteral("SELECT @@GLOBAL.sql_mode")).toString();
    }
    void init() { test::recreateDatabase(true); }
    void cleanup()
    {
        stopDesk();
        test::execOnOtherDesk({QStringLiteral("SET GLOBAL sql_mode = '%1'").arg(m_globalMode)});
    }

    // A server set up with an empty mode, as older installations are: a raw
    // session there cuts and coerces; the program's session refuses.
    void nonStrictServerRefusesLikeAStrictOne_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("bad");
        QTest::addColumn<QVariant>("good");
        QTest::newRow("60 characters in 50") << "servizi" << "luogo" << QVariant(QString(60, u'X')) << QVariant("VIA ROMA 1");
        QTest::newRow("km not a number") << "servizi" << "km" << QVariant("abc") << QVariant(12);
        QTest::newRow("31/02") << "servizi" << "data_serv" << QVariant("2026-02-31") << QVariant(QDate(2026, 2, 28));
        QTest::newRow("person's name too long") << "trasport" << "nominativo" << QVariant(QString(41, u'N'))
                                                << QVariant("NERI ADA");
        QTest::newRow("postcode not a number") << "trasport" << "cap" << QVariant("abc") << QVariant(21049);
    }

    void nonStrictServerRefusesLikeAStrictOne()
    {
        QFETCH(QString, table);
        QFETCH(QString, field);
        QFETCH(QVariant, bad);
        QFETCH(QVariant, good);
        test::execOnOtherDesk({QStringLiteral("SET GLOBAL sql_mode = ''")});
        // The control: a session that sets nothing stores the cut value and says OK.
        test::execOnOtherDesk({QStringLiteral("INSERT INTO servizi (num, tipo, luogo) VALUES (900, 'TRASPORTO', '%1')")
                                   .arg(QString(60, u'X'))});
        QCOMPARE(number(QStringLiteral("SELECT LENGTH(luogo) FROM servizi WHERE num = 900")), 50);

        startDesk(false);
        QVERIFY(mod->connection().scalar(QStringLiteral("SELECT @@SESSION.sql_mode")).toString().contains(
            QStringLiteral("STRICT_ALL_TABLES")));
        auto record = transport();
        QVERIFY(record);
        setOn(record->dm(), table, field, bad);
        prompts->clear();
        QVERIFY(!record->Save());
        QCOMPARE(prompts->messages.size(), 1);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM servizi WHERE num = %1").arg(record->getNumeroScheda())), 0);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM trasport")), 0);

        // The same record with the value mended is stored as typed.
        setOn(record->dm(), table, field, good);
        QVERIFY2(record->Save(), qPrintable(prompts->texts().join('\n')));
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM servizi WHERE num = %1").arg(record->getNumeroScheda())), 1);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM trasport")), 1);
    }

    // A session killed by the server (or cut): a read runs once more on a new
    // session, a write is reported once as lost; the next statement runs on a
    // new session that went through every after-connect step again: strict
    // mode, character set, schema check.
    void lostSessionIsReplacedThroughTheAfterConnectSteps()
    {
        test::execOnOtherDesk({QStringLiteral("SET GLOBAL sql_mode = ''")});
        startDesk(false);
        Connection &c = mod->connection();
        const qlonglong first = c.scalar(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong();
        test::execOnOtherDesk({QStringLiteral("KILL %1").arg(first)});
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM servizi")).toInt(), 0);
        const qlonglong again = c.scalar(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong();
        QVERIFY(again != first);
        test::execOnOtherDesk({QStringLiteral("KILL %1").arg(again)});
        try {
            c.exec(QStringLiteral("UPDATE sequence SET id = id"));
            QFAIL("a killed session answered");
        } catch (const DbError &e) {
            QVERIFY2(e.connectionLost(), qPrintable(e.message()));
        }
        QVERIFY(!c.isConnected());
        const qlonglong second = c.scalar(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong();
        QVERIFY(second != again);
        QCOMPARE(c.scalar(QStringLiteral("SELECT @@SESSION.sql_mode")).toString(), Connection::sessionSqlMode());
        QCOMPARE(c.scalar(QStringLiteral("SELECT @@SESSION.character_set_client")).toString(), QStringLiteral("utf8mb4"));

        // A reconnect runs the schema check too: a schema changed meanwhile ends the program.
        test::execOnOtherDesk({QStringLiteral("UPDATE versione SET minorRelease = 1")});
        QVERIFY_THROWS_EXCEPTION(Error, c.reconnect());
        QCOMPARE(prompts->texts(), QStringList{QStringLiteral("Attenzione, lo schema di questo database non è supportato.")});

        // Other errors leave the session alone.
        test::execOnOtherDesk({QStringLiteral("UPDATE versione SET minorRelease = 0")});
        c.reconnect();
        try {
            c.exec(QStringLiteral("SELECT no_such_column FROM servizi"));
            QFAIL("a bad statement ran");
        } catch (const DbError &e) {
            QVERIFY(!e.connectionLost());
        }
        QVERIFY(c.isConnected());
    }

    // A write is prepared once per session and then only run with new values
    // (one round trip instead of two); a value left out is NULL, not the last
    // run's; a refused run leaves the statement usable; a new session prepares
    // it again, since the old session's statements went with it.
    void preparedWritesAreReusedPerSession()
    {
        test::execOnOtherDesk({QStringLiteral("CREATE TABLE probe (id INT PRIMARY KEY, note VARCHAR(20) NULL)")});
        startDesk(false);
        Connection &c = mod->connection();
        auto prepared = [&c] {   // statements the server prepared for this session (asked as text, not prepared)
            QSqlQuery status = c.execText(QStringLiteral("SHOW SESSION STATUS LIKE 'Com_stmt_prepare'"));
            return status.next() ? status.value(1).toInt() : -1;
        };
        const QString insert = QStringLiteral("INSERT INTO probe (id, note) VALUES (:id, :note)");
        const QString update = QStringLiteral("UPDATE probe SET note = :note WHERE id = :id");
        const int before = prepared();
        c.exec(insert, {{"id", 1}, {"note", "a"}});
        c.exec(insert, {{"id", 2}, {"note", "b"}});
        c.exec(insert, {{"id", 3}});
        QCOMPARE(c.exec(update, {{"id", 1}, {"note", "x"}}).numRowsAffected(), 1);
        QCOMPARE(c.exec(update, {{"id", 99}, {"note", "x"}}).numRowsAffected(), 0);
        QCOMPARE(prepared() - before, 2);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM probe WHERE note IS NULL AND id = 3")), 1);
        QCOMPARE(test::scalarOnOtherDesk(QStringLiteral("SELECT GROUP_CONCAT(note ORDER BY id) FROM probe")).toString(),
                 QStringLiteral("x,b"));

        QVERIFY_THROWS_EXCEPTION(DbError, c.exec(insert, {{"id", 1}, {"note", "again"}}));
        c.exec(insert, {{"id", 4}, {"note", "d"}});
        QCOMPARE(prepared() - before, 2);

        const qlonglong first = c.scalar(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong();
        test::execOnOtherDesk({QStringLiteral("KILL %1").arg(first)});
        try {
            c.exec(insert, {{"id", 5}, {"note", "e"}});
            QFAIL("a write ran on a killed session");
        } catch (const DbError &e) {
            QVERIFY2(e.connectionLost(), qPrintable(e.message()));
        }
        QCOMPARE(c.preparedCount(), 0);
        c.exec(insert, {{"id", 5}, {"note", "e"}});
        QCOMPARE(c.preparedCount(), 1);
        const int fresh = prepared();
        c.exec(insert, {{"id", 6}, {"note", "f"}});
        QCOMPARE(prepared(), fresh);
        c.reconnect();
        QCOMPARE(c.preparedCount(), 0);
        c.exec(insert, {{"id", 7}, {"note", "g"}});
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM probe")), 7);
    }

    // Every statement the desk sends, a save's and the re-read of the live
    // lists after it, is told to the statement tap once, with its values (the
    // benchmarks run what it tells as their baselines): as many as the server
    // executed for the session.
    void statementTapIsToldEveryStatementSent()
    {
        startDesk();
        auto record = transport();
        QVERIFY(record);
        Connection &c = mod->connection();
        auto questions = [&c] {
            QSqlQuery status = c.execText(QStringLiteral("SHOW SESSION STATUS LIKE 'Questions'"));
            return status.next() ? status.value(1).toLongLong() : -1;
        };
        const qlonglong first = questions();
        const qlonglong asking = questions() - first;
        QList<QPair<QString, QVariantMap>> told;
        const qlonglong before = questions();
        c.setStatementTap([&told](const QString &sql, const QVariantMap &binds) { told.append({sql, binds}); });
        QVERIFY2(record->Save(), qPrintable(prompts->texts().join('\n')));
        c.setStatementTap({});
        QCOMPARE(told.size(), questions() - before - asking);
        QCOMPARE(told.first().first, QStringLiteral("START TRANSACTION"));
        const auto sent = [&told](const QString &head, const QVariant &value) {
            return std::any_of(told.cbegin(), told.cend(), [&](const QPair<QString, QVariantMap> &statement) {
                return statement.first.startsWith(head) &&
                       (!value.isValid() || statement.second.values().contains(value));
            });
        };
        QVERIFY(sent(QStringLiteral("INSERT INTO save_token"), {}));
        QVERIFY(sent(QStringLiteral("INSERT INTO trasport"), QStringLiteral("NERI ADA")));
        QVERIFY(sent(QStringLiteral("COMMIT"), {}));
        QVERIFY(sent(QStringLiteral("SELECT list, SUM(counter) FROM change_counter"), {}));
    }

    // The editors' writes run on the client library (one round trip, no
    // reset of the statement first): every kind of value is stored as the Qt
    // driver stores it, the values read back locate the row again (the
    // editors' "<=>" of every original value), the generated key and the
    // rows matched come back, a refused run keeps the statement, and a lost
    // session is told as such and forgets its statements.
    void nativeWritesStoreAndLocateLikeTheDriver()
    {
        test::execOnOtherDesk({QStringLiteral(
            "CREATE TABLE probe (id INT AUTO_INCREMENT PRIMARY KEY, d DATE NULL, dt DATETIME NULL, t TIME NULL, "
            "r DOUBLE NULL, n BIGINT NULL, s VARCHAR(40) NULL, b BLOB NULL, f TINYINT NULL, u INT UNSIGNED NULL, "
            "k INT NULL UNIQUE)")});
        startDesk(false);
        Connection &c = mod->connection();
        const QVariantMap values{{"d", QDate(2026, 2, 28)},
                                 {"dt", QDateTime(QDate(2026, 3, 1), QTime(23, 59, 58))},
                                 {"t", QTime(10, 5, 0)},
                                 {"r", 12.75},
                                 {"n", qlonglong(1) << 40},
                                 {"s", QStringLiteral("d'Àrco :s \\ ü")},
                                 {"b", QByteArray("\0\1\2", 3)},
                                 {"f", true},
                                 {"u", 4000000000u},
                                 {"k", QVariant(QMetaType(QMetaType::Int))}};
        const QString insert = QStringLiteral("INSERT INTO probe (d, dt, t, r, n, s, b, f, u, k) "
                                              "VALUES (:d, :dt, :t, :r, :n, :s, :b, :f, :u, :k)");
        const WriteResult first = c.write(insert, values);
        QCOMPARE(first.affected, 1);
        QCOMPARE(first.insertId.toLongLong(), 1);
        c.exec(insert, values);   // the same through the Qt driver
        QCOMPARE(number(QStringLiteral("SELECT COUNT(DISTINCT d, dt, t, r, n, s, b, f, u) FROM probe")), 1);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM probe WHERE k IS NULL AND s = 'd''Àrco :s \\\\ ü' "
                                       "AND u = 4000000000 AND f = 1")),
                 2);

        // What the editors do: every value as read locates the row.
        QSqlQuery read = c.exec(QStringLiteral("SELECT * FROM probe WHERE id = 1"));
        QVERIFY(read.next());
        QVariantMap where;
        QStringList terms;
        for (int i = 0; i < read.record().count(); ++i) {
            const QString name = read.record().fieldName(i);
            terms << QStringLiteral("`%1` <=> :w_%1").arg(name);
            where.insert(QStringLiteral("w_") + name, read.value(i));
        }
        where.insert(QStringLiteral("note"), QStringLiteral("nuovo"));
        const QString locate = QStringLiteral("UPDATE probe SET s = :note WHERE ") + terms.join(QStringLiteral(" AND "));
        QCOMPARE(c.write(locate, where).affected, 1);
        QCOMPARE(c.write(locate, where).affected, 0);   // s has changed: the row is no longer found
        QVERIFY(!c.write(QStringLiteral("UPDATE probe SET r = :r WHERE id = :id"), {{"id", 99}, {"r", 1.0}}).insertId.isValid());

        // A name used twice, and a colon inside quotes that is no placeholder.
        QStringList names;
        QCOMPARE(NativeWrite::positional(QStringLiteral("UPDATE x SET a = :v, b = ':v', c = `:v` WHERE d = :v OR e = :w1"),
                                         names),
                 QStringLiteral("UPDATE x SET a = ?, b = ':v', c = `:v` WHERE d = ? OR e = ?"));
        QCOMPARE(names, (QStringList{"v", "v", "w1"}));

        // Refused by the server: told with its code, the statement stays usable.
        const QString keyed = QStringLiteral("INSERT INTO probe (k) VALUES (:k)");
        c.write(keyed, {{"k", 7}});
        try {
            c.write(keyed, {{"k", 7}});
            QFAIL("a duplicate key was stored");
        } catch (const DbError &e) {
            QCOMPARE(e.serverCode(), 1062);
            QVERIFY(!e.connectionLost());
        }
        QCOMPARE(c.write(keyed, {{"k", 8}}).affected, 1);
        QVERIFY(c.preparedCount() > 0);

        const qlonglong session = c.scalar(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong();
        test::execOnOtherDesk({QStringLiteral("KILL %1").arg(session)});
        try {
            c.write(keyed, {{"k", 9}});
            QFAIL("a write ran on a killed session");
        } catch (const DbError &e) {
            QVERIFY2(e.connectionLost(), qPrintable(e.message()));
        }
        QCOMPARE(c.preparedCount(), 0);
        QCOMPARE(c.write(keyed, {{"k", 9}}).affected, 1);   // on a new session
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM probe WHERE k IS NOT NULL")), 3);
    }

    // The datasets' reads without parameters come through the client library:
    // every column type of the register (and the kinds of expressions the
    // lists read) gives what the Qt driver gives for it, value, type and
    // NULL alike, so that editors compare, show and locate rows as before.
    void plainReadsGiveWhatTheDriverGives()
    {
        createProbe();
        startDesk(false);
        Connection &c = mod->connection();
        const QStringList statements{
            QStringLiteral("SELECT * FROM probe ORDER BY id"),
            QStringLiteral("SELECT id AS Chiave, SUM(r) AS somma, COUNT(*), MAX(d) massimo, CONCAT(s, id) testo, "
                           "IFNULL(n, 0) DIV 2, CAST(dt AS DATE), NOW() - INTERVAL id DAY, d IS NULL "
                           "FROM probe GROUP BY id ORDER BY id"),
            QStringLiteral("SELECT * FROM probe WHERE id < 0"),
        };
        for (const QString &sql : statements) {
            QSqlQuery driver = c.execText(sql);
            const ReadRows native = c.readText(sql);
            compareWithDriver(driver, native, sql);
            if (QTest::currentTestFailed())
                return;
            // Read again beside the rows read before (texts kept when unchanged): the same.
            const ReadRows again = c.readText(sql, &native.rows);
            QCOMPARE(again.rows, native.rows);
            for (qsizetype r = 0; r < again.rows.size(); ++r)
                for (qsizetype i = 0; i < again.rows[r].size(); ++i) {
                    QCOMPARE(again.rows[r][i].metaType(), native.rows[r][i].metaType());
                    QCOMPARE(again.rows[r][i].isNull(), native.rows[r][i].isNull());
                }
        }

        // Refused and lost reads are told as the driver's are; a lost one runs
        // once more on a new session.
        try {
            c.readText(QStringLiteral("SELECT no_such_column FROM probe"));
            QFAIL("a bad read ran");
        } catch (const DbError &e) {
            QCOMPARE(e.serverCode(), 1054);
            QVERIFY(!e.connectionLost());
        }
        const qlonglong session = c.scalar(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong();
        test::execOnOtherDesk({QStringLiteral("KILL %1").arg(session)});
        const ReadRows again = c.readText(QStringLiteral("SELECT CONNECTION_ID()"));
        QCOMPARE(again.rows.size(), 1);
        QVERIFY(again.rows[0][0].toLongLong() != session);
    }

    // Reads with bound values, prepared once on the client library, give
    // what the driver's prepared query gives, run after run with new values.
    void boundReadsGiveWhatTheDriverGives()
    {
        createProbe();
        startDesk(false);
        Connection &c = mod->connection();
        const struct {
            QString sql;
            QList<QVariantMap> runs;
        } reads[] = {
            {QStringLiteral("SELECT * FROM probe WHERE id BETWEEN :primo AND :ultimo ORDER BY id"),
             {{{"primo", 1}, {"ultimo", 6}}, {{"primo", qlonglong(3)}, {"ultimo", qlonglong(5)}},
              {{"primo", 9}, {"ultimo", 10}}}},
            {QStringLiteral("SELECT MIN(d.id), MAX(d.id), COUNT(*) FROM (SELECT id FROM probe WHERE d >= :dal "
                            "AND d <= :al) d"),
             {{{"dal", QDate(1900, 1, 1)}, {"al", QDate(2026, 12, 31)}}, {{"dal", QDate(2030, 1, 1)}, {"al", QDate(2030, 1, 2)}}}},
            {QStringLiteral("SELECT id, s, lt FROM probe WHERE s LIKE :testo OR c = :codice OR n IS NULL ORDER BY id"),
             {{{"testo", QStringLiteral("%Àrco%")}, {"codice", QStringLiteral("z")}}, {{"testo", QStringLiteral("")}}}},
        };
        for (const auto &read : reads)
            for (const QVariantMap &binds : read.runs) {
                for (const bool keep : {true, false}) {   // kept, or prepared with the run
                    QSqlQuery driver = c.exec(read.sql, binds);
                    const ReadRows native = c.readBound(read.sql, binds, keep);
                    compareWithDriver(driver, native, read.sql);
                    if (QTest::currentTestFailed())
                        return;
                }
            }

        // A refused read is told as the driver's is; one whose session was
        // lost runs once more on a new session, prepared there again.
        for (const bool keep : {true, false})
            try {
                c.readBound(QStringLiteral("SELECT no_such_column FROM probe WHERE id = :id"), {{"id", 1}}, keep);
                QFAIL("a bad read ran");
            } catch (const DbError &e) {
                QCOMPARE(e.serverCode(), 1054);
                QVERIFY(!e.connectionLost());
            }
        QCOMPARE(c.readBound(QStringLiteral("SELECT COUNT(*) FROM probe"), {}, false).rows.at(0).at(0).toInt(), 6);
        const QString sessionSql = QStringLiteral("SELECT CONNECTION_ID(), :x");
        const qlonglong session = c.readBound(sessionSql, {{"x", 1}}).rows.at(0).at(0).toLongLong();
        test::execOnOtherDesk({QStringLiteral("KILL %1").arg(session)});
        const ReadRows again = c.readBound(sessionSql, {{"x", 2}});
        QCOMPARE(again.rows.size(), 1);
        QVERIFY(again.rows[0][0].toLongLong() != session);
        QCOMPARE(again.rows[0][1].toInt(), 2);
    }

    // A session lost inside a transaction is not silently replaced: the rest
    // of the body would run outside the transaction.
    void sessionLostInsideATransactionIsNotReplaced()
    {
        startDesk(false);
        Connection &c = mod->connection();
        const qlonglong id = c.scalar(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong();
        bool secondRan = false;
        try {
            c.transaction([&] {
                c.exec(QStringLiteral("INSERT INTO servizi (num, tipo) VALUES (901, 'TRASPORTO')"));
                test::execOnOtherDesk({QStringLiteral("KILL %1").arg(id)});
                try {
                    c.exec(QStringLiteral("INSERT INTO servizi (num, tipo) VALUES (902, 'TRASPORTO')"));
                } catch (const DbError &) {
                }
                c.exec(QStringLiteral("INSERT INTO servizi (num, tipo) VALUES (903, 'TRASPORTO')"));
                secondRan = true;
            });
            QFAIL("the transaction went on without its session");
        } catch (const DbError &e) {
            QVERIFY(e.connectionLost());
        }
        QVERIFY(!secondRan);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM servizi WHERE num >= 901")), 0);
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM servizi WHERE num >= 901")).toInt(), 0);   // a new session
    }

    // What the windows accept is checked by the program too, at the edges.
    void valuesOutOfRangeAreRefusedBeforeTheServer_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("line");   // the message's line of a refused value
        const QDate today = QDate::currentDate();
        const QString serviceDays = QStringLiteral("data dal 01/01/1900 al 31/12/%1").arg(today.year() + 1);
        const QString times = QStringLiteral("orario da 00.00 a 23.59");
        QTest::newRow("km 0") << "servizi" << "km" << QVariant(0) << true << "";
        QTest::newRow("km -1") << "servizi" << "km" << QVariant(-1) << false << "km: -1 (numero intero da 0 in su)";
        QTest::newRow("00.00") << "servizi" << "ora_fine" << QVariant("00.00") << true << "";
        QTest::newRow("23.59") << "servizi" << "ora_fine" << QVariant("23.59") << true << "";
        QTest::newRow("24.00") << "servizi" << "ora_fine" << QVariant("24.00") << false << "ora_fine: 24.00 (" + times + ")";
        QTest::newRow("12.60") << "servizi" << "ora_part" << QVariant("12.60") << false << "ora_part: 12.60 (" + times + ")";
        QTest::newRow("no time") << "servizi" << "ora_rientro" << QVariant("ieri") << false << "ora_rientro: ieri (" + times + ")";
        QTest::newRow("service in 1899") << "servizi" << "data_serv" << QVariant(QDate(1899, 12, 31)) << false
                                         << "data_serv: 31/12/1899 (" + serviceDays + ")";
        QTest::newRow("service far ahead") << "servizi" << "data_serv" << QVariant(QDate(today.year() + 2, 1, 1)) << false
                                           << QStringLiteral("data_serv: 01/01/%1 (").arg(today.year() + 2) + serviceDays + ")";
        QTest::newRow("born tomorrow") << "trasport" << "datan" << QVariant(today.addDays(1)) << false
                                       << "datan: " + today.addDays(1).toString(QStringLiteral("dd/MM/yyyy")) +
                                              " (data dal 01/01/1900 al " + today.toString(QStringLiteral("dd/MM/yyyy")) + ")";
        QTest::newRow("born in 1900") << "trasport" << "datan" << QVariant(QDate(1900, 1, 1)) << true << "";
    }

    void valuesOutOfRangeAreRefusedBeforeTheServer()
    {
        QFETCH(QString, table);
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(bool, accepted);
        QFETCH(QString, line);
        startDesk(false);
        auto record = transport();
        QVERIFY(record);
        setOn(record->dm(), table, field, value);
        prompts->clear();
        QCOMPARE(record->Save(), accepted);
        if (!accepted) {
            QCOMPARE(prompts->messages.size(), 1);
            QCOMPARE(prompts->messages[0].kind, PromptKind::Warning);
            QVERIFY2(prompts->messages[0].text.startsWith(InvalidValuesPrefix), qPrintable(prompts->messages[0].text));
            QVERIFY2(prompts->messages[0].text.contains(line), qPrintable(prompts->messages[0].text));
        }
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM servizi")), accepted ? 1 : 0);
    }
};

QTEST_MAIN(ConnectionTest)
#include "test_data_connection.moc"
