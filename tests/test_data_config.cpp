// The configuration file: reading the held values at start-up, reading and
// writing single keys, the file's own format.
#include "data/Errors.h"
#include "data/IniFile.h"
#include "data/Settings.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace quadrillo;

namespace {
// Writes the bytes exactly as given: without QIODevice::Text no line end is translated, which the
// CRLF and character set tests below rely on. The QFile closes and flushes as it goes out of
// scope, so a caller can load the returned path at once.
QString writeFile(const QTemporaryDir &dir, const QByteArray &content)
{
    const QString path = dir.filePath(QStringLiteral("servizi.ini"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
    return path;
}
} // namespace

// Every test makes its own QTemporaryDir, so no file or setting passes from one to another and
// they can run singly or in any order.
class ConfigTest : public QObject {
    Q_OBJECT
private slots:
    // The expected values hold for failing rows too: they show how far the read got before it
    // stopped.
    void startupRead_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("feedRss");
        QTest::addColumn<QString>("motivi");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<bool>("smsd");

        // An empty HOSTNAME counts as not given, whereas an empty MOTIVI further down replaces its
        // default with an empty text.
        QTest::newRow("empty host keeps localhost") << QByteArray("[DATABASE]\nHOSTNAME=\n") << "localhost" << true << "FALSE" << false << false;
        // Section and key names match in any case, and blanks around key and value are dropped.
        QTest::newRow("host and blanks trimmed") << QByteArray("[database]\n  hostname =  db.seat  \n") << "db.seat" << true << "FALSE" << false << false;
        QTest::newRow("FEEDRSS 0") << QByteArray("[FEED]\nFEEDRSS=0\n") << "localhost" << false << "FALSE" << false << false;
        QTest::newRow("FEEDRSS 1") << QByteArray("[FEED]\nFEEDRSS=1\n") << "localhost" << true << "FALSE" << false << false;
        QTest::newRow("FEEDRSS true lower case") << QByteArray("[FEED]\nFEEDRSS=true\n") << "localhost" << true << "FALSE" << false << false;
        QTest::newRow("MOTIVI sql is a file name") << QByteArray("[OPTIONS]\nMOTIVI=sql\n") << "localhost" << true << "sql" << false << false;
        QTest::newRow("MOTIVI present but empty") << QByteArray("[OPTIONS]\nMOTIVI=\n") << "localhost" << true << "" << false << false;
        // "forse" is no boolean, so the read throws at FEEDRSS: feedRss stays at its initial
        // false, and MOTIVI and SMSD, though valid, are not taken over.
        QTest::newRow("bad boolean stops the read there")
            << QByteArray("[FEED]\nFEEDRSS=forse\n[OPTIONS]\nMOTIVI=SQL\nSMSD=True\n") << "localhost" << false << "" << true << false;
        // The program's reading order shows here: feedRss already has its default true, while
        // motivi is still empty instead of "FALSE" and SMSD=1 has no effect, as both come after
        // AUTOCOMPLETE.
        QTest::newRow("empty boolean is bad") << QByteArray("[OPTIONS]\nAUTOCOMPLETE=\nSMSD=1\n") << "localhost" << true << "" << true << false;
        // -1 is accepted as true, like 1.
        QTest::newRow("keys after a good boolean are read") << QByteArray("[OPTIONS]\nSMSD=-1\n") << "localhost" << true << "FALSE" << false << true;
    }

    void startupRead()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const IniFile ini = IniFile::load(writeFile(dir, content));
        HeldSettings held;
        ConnectionSettings connection;
        // The settings are filled in place, so what was read before a ConfigError remains in them
        // and is compared below in either case.
        bool failed = false;
        try {
            readStartupSettings(ini, held, connection);
        } catch (const ConfigError &) {
            failed = true;
        }
        QTEST(failed, "failed");
        QTEST(connection.host, "host");
        QTEST(held.feedRss, "feedRss");
        QTEST(held.motivi, "motivi");
        QTEST(held.smsd, "smsd");
    }

    void serverList_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("servers");   // as the connection tries them
        QTest::newRow("one host") << QByteArray("[DATABASE]\nHOSTNAME=db.seat\n") << "db.seat:3306";
        QTest::newRow("one host, PORT") << QByteArray("[DATABASE]\nHOSTNAME=db.seat\nPORT=3307\n") << "db.seat:3307";
        // PORT fills in only where a host names no port: db1 and db3 get 3307, db2 keeps 3310.
        // Blanks around the commas are dropped.
        QTest::newRow("three hosts, PORT for those without one")
            << QByteArray("[DATABASE]\nHOSTNAME=db1, db2:3310 ,db3\nPORT=3307\n") << "db1:3307,db2:3310,db3:3307";
        QTest::newRow("empty names skipped") << QByteArray("[DATABASE]\nHOSTNAME=,db1,,db2,\n") << "db1:3306,db2:3306";
        // In brackets, the number after "]" is the port. A bare address with several colons is
        // taken whole, gets the default 3306 and is shown with brackets added.
        QTest::newRow("IPv6") << QByteArray("[DATABASE]\nHOSTNAME=[::1]:3308,fe80::1\n") << "[::1]:3308,[fe80::1]:3306";
        QTest::newRow("empty keeps localhost") << QByteArray("[DATABASE]\nHOSTNAME=\n") << "localhost:3306";
        QTest::newRow("bad port") << QByteArray("[DATABASE]\nHOSTNAME=db1:x\n") << "error";
    }

    void serverList()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const IniFile ini = IniFile::load(writeFile(dir, content));
        HeldSettings held;
        ConnectionSettings connection;
        QStringList shown;
        try {
            readStartupSettings(ini, held, connection);
            // Inside the try as well, so a bad port gives "error" whether the read or the
            // splitting of the list reports it.
            for (const ServerAddress &server : connection.servers())
                shown << server.text();
        } catch (const ConfigError &) {
            shown << QStringLiteral("error");
        }
        QTEST(shown.join(u','), "servers");
    }

    // A missing file is no error: load() gives an IniFile that does not exist, and the read then
    // leaves both structures as constructed. So feedRss is false here, but true for a file that
    // merely lacks the key.
    void missingFileReadsNothing()
    {
        QTemporaryDir dir;
        const IniFile ini = IniFile::load(dir.filePath(QStringLiteral("servizi.ini")));
        QVERIFY(!ini.exists());
        HeldSettings held;
        ConnectionSettings connection;
        readStartupSettings(ini, held, connection);
        QCOMPARE(connection.host, QStringLiteral("localhost"));
        QVERIFY(connection.user.isEmpty() && connection.password.isEmpty());
        QVERIFY(!held.feedRss && !held.autoComplete && !held.smsd);
        QVERIFY(held.motivi.isEmpty() && held.mappaUrl.isEmpty());   // initial state, not the defaults
    }

    void defaultsWhenKeysAbsent()
    {
        QTemporaryDir dir;
        // A lone section header is enough: the file exists, so absent keys get their defaults.
        const IniFile ini = IniFile::load(writeFile(dir, "[OPTIONS]\n"));
        HeldSettings held;
        ConnectionSettings connection;
        readStartupSettings(ini, held, connection);
        QVERIFY(held.feedRss);
        QCOMPARE(held.motivi, QStringLiteral("FALSE"));
        QCOMPARE(held.baseComune, QStringLiteral("BORLIN"));
        QCOMPARE(held.mappaCoor, QStringLiteral("&sll="));
        QCOMPARE(held.smtpPort, 25);
        QCOMPARE(connection.port, 3306);
    }

    void writtenKeysReadBackUnderTheSameName()
    {
        QTemporaryDir dir;
        // BASE_COMUNE is already there and [Altro] follows, so the writes must replace one line
        // and add the other seven keys inside [MAPPE], not at the end of the file.
        const QString path = writeFile(dir, "; settings of the seat\r\n[MAPPE]\r\nBASE_COMUNE=BORLIN\r\n\r\n[Altro]\r\nx=1\r\n");
        IniFile ini = IniFile::load(path);
        const char *const keys[] = {"BASE_COMUNE", "BASE_INDIRIZZO", "BASE_PROVINCIA", "MAPPA_COOR",
                                    "MAPPA_PARTENZA", "MAPPA_DESTINAZIONE", "MAPPA_INDIVIDUA", "MAPPA_URL"};
        int i = 0;
        for (const char *key : keys)
            ini.setValue(QStringLiteral("MAPPE"), QLatin1String(key), QStringLiteral("v%1").arg(i++));
        // The file has no [DATABASE] section yet, so this write has to create it; the key name
        // contains a blank.
        ini.setValue(QStringLiteral("DATABASE"), QStringLiteral("DATABASE NAME"), QStringLiteral("quadrillo_5"));
        ini.save();

        // Loaded afresh, so the checks see what save() stored and not the values in memory.
        const IniFile again = IniFile::load(path);
        // Counting restarts so that each key meets its own number again, BASE_COMUNE v0 up to
        // MAPPA_URL v7.
        i = 0;
        for (const char *key : keys)
            QCOMPARE(again.value(QStringLiteral("mappe"), QLatin1String(key)).value_or(QString()), QStringLiteral("v%1").arg(i++));
        QCOMPARE(again.value(QStringLiteral("DATABASE"), QStringLiteral("database name")).value_or(QString()),
                 QStringLiteral("quadrillo_5"));
        const QString text = again.text();
        QVERIFY(text.startsWith(QStringLiteral("; settings of the seat\r\n")));   // comments and CRLF kept
        QVERIFY(text.contains(QStringLiteral("[Altro]\r\nx=1\r\n")));
        // The old line was replaced; a second one with the same key would make the count 2.
        QCOMPARE(text.count(QStringLiteral("BASE_COMUNE")), 1);
        // The file can hold the database password, so after save() neither group nor others may
        // read it.
        QCOMPARE(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    }

    void windowsCharacterSetRoundTrips()
    {
        QTemporaryDir dir;
        // In Windows-1252 the byte E0 is "à" and 80 is the euro sign. Latin-1 has a control
        // character at 80, and the two bytes are not valid UTF-8, so reading with either of those
        // would fail the comparison.
        const QString path = writeFile(dir, "[OPTIONS]\nNOME ASSOCIAZIONE=Pubblica Assistenza Citt\xe0 \x80\n");
        IniFile ini = IniFile::load(path);
        QCOMPARE(ini.value(QStringLiteral("OPTIONS"), QStringLiteral("NOME ASSOCIAZIONE")).value_or(QString()),
                 QStringLiteral("Pubblica Assistenza Città €"));
        ini.setValue(QStringLiteral("OPTIONS"), QStringLiteral("SIGLA ASSOCIAZIONE"), QStringLiteral("PAè"));
        ini.save();
        // Read as raw bytes, because loading through IniFile could hide a changed encoding that it
        // writes and reads alike. The old value must keep its bytes, and the new "è" must be the
        // single byte E8.
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.contains("Citt\xe0 \x80"));
        QVERIFY(bytes.contains("SIGLA ASSOCIAZIONE=PA\xe8"));
    }
};

QTEST_GUILESS_MAIN(ConfigTest)
#include "test_data_config.moc"
