// Where servizi.ini is found and where a change of it is written: beside the
// program, the user's folder, the system's folder, none; a file that cannot
// be written hands over to a copy in the user's folder.
#include "data/ConfigLocation.h"
#include "data/IniFile.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace quadrillo;

// Lays out the three possible folders under a temporary root and follows one change of a key
// through them. findConfigFile picks the file read at start, writeConfigValue takes that path and
// returns the file it wrote, and a second findConfigFile shows what the next start would read.
// Whether a file can be written is answered by a function passed in, not by real permissions, so
// the result does not depend on the account running the tests.
class ConfigLocationTest : public QObject {
    Q_OBJECT
private slots:
    void lookupAndWrite_data()
    {
        QTest::addColumn<QStringList>("present");     // places holding a servizi.ini
        QTest::addColumn<QString>("unwritable");      // the place whose file cannot be written
        QTest::addColumn<QString>("read");            // the file read at start
        QTest::addColumn<QString>("written");         // where a changed key goes
        QTest::addColumn<QString>("readAfter");       // the file read at the next start

        const QStringList all{"beside", "user", "system"};
        QTest::newRow("beside the program first") << all << "" << "beside" << "beside" << "beside";
        QTest::newRow("user folder before system") << QStringList{"user", "system"} << "" << "user" << "user" << "user";
        QTest::newRow("system folder last") << QStringList{"system"} << "" << "system" << "system" << "system";
        // The user's folder does not exist in this case, so the write has to create it. The copy
        // is then found first, because the user's folder comes before the system's.
        QTest::newRow("unwritable system file: user copy") << QStringList{"system"} << "system" << "system" << "user" << "user";
        // The file beside the program is still read while it is the sole one, but once the user's
        // copy exists, that copy wins over an unwritable file beside.
        QTest::newRow("unwritable file beside: user copy kept") << QStringList{"beside"} << "beside" << "beside" << "user" << "user";
        // The same rule at the first start: the file beside is passed over at once, because a
        // user's file is already there to take its place.
        QTest::newRow("unwritable beside, user file exists") << all << "beside" << "user" << "user" << "user";
        QTest::newRow("none: nothing read, nothing created") << QStringList{} << "" << "" << "" << "";
    }

    void lookupAndWrite()
    {
        QFETCH(QStringList, present);
        QFETCH(QString, unwritable);
        QTemporaryDir root;
        const ConfigPlaces places{root.filePath(QStringLiteral("bin")), root.filePath(QStringLiteral("config/quadrillo")),
                                  root.filePath(QStringLiteral("etc/quadrillo"))};
        const QMap<QString, QString> folders{{"beside", places.programFolder}, {"user", places.userFolder},
                                             {"system", places.systemFolder}};
        // An empty place name means no file. Without this test it would turn into a servizi.ini in
        // the current folder and would not match the empty path expected when nothing is found.
        auto fileOf = [&](const QString &place) {
            return place.isEmpty() ? QString() : QDir(folders[place]).filePath(QStringLiteral("servizi.ini"));
        };
        // The program's folder exists in all cases; the other two are made just for the places
        // listed as present.
        QDir().mkpath(places.programFolder);
        for (const QString &place : present) {
            QDir().mkpath(folders[place]);
            QFile file(fileOf(place));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Each file names its own place as HOSTNAME, so a value read later tells which file it
            // came from.
            file.write(QStringLiteral("; %1\n[DATABASE]\nHOSTNAME=%1\n").arg(place).toUtf8());
        }
        // With no unwritable place fileOf gives an empty path, which no real file matches, so all
        // files count as writable.
        const auto writable = [&](const QString &path) { return path != fileOf(unwritable); };

        QFETCH(QString, read);
        QFETCH(QString, written);
        QFETCH(QString, readAfter);

        const QString readFile = findConfigFile(places, writable);
        QCOMPARE(readFile, fileOf(read));
        // Kept to prove further down that the file which could not be written has not changed.
        const QString before = readFile.isEmpty() ? QString() : IniFile::load(readFile).text();

        const QString writtenFile = writeConfigValue(places, readFile, QStringLiteral("OPTIONS"), QStringLiteral("SMSD"),
                                                     QStringLiteral("True"), writable);
        QCOMPARE(writtenFile, fileOf(written));
        QCOMPARE(findConfigFile(places, writable), fileOf(readAfter));
        // With no file to start from, the change is not stored anywhere, and no user file may
        // appear as a side effect.
        if (written.isEmpty()) {
            QVERIFY(!QFileInfo::exists(places.userFile()));
            return;
        }
        // The file written holds what was read plus the change, readable by its owner only.
        const IniFile after = IniFile::load(writtenFile);
        // The expected host is the place that was read, not the one written: a user copy made from
        // the system file still says "system".
        QCOMPARE(after.value(QStringLiteral("DATABASE"), QStringLiteral("HOSTNAME"), {}), read);
        QCOMPARE(after.value(QStringLiteral("OPTIONS"), QStringLiteral("SMSD"), {}), QStringLiteral("True"));
        // Qt has separate flags for the owner and the current user, so both pairs are masked out;
        // what remains, execute bits included, must be empty.
        QCOMPARE(QFile::permissions(writtenFile) & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::Permissions());
        // True in the two cases where a copy was made. The user's folder was created by the write
        // itself there, so its permissions are checked as well.
        if (written != read) {
            QCOMPARE(IniFile::load(readFile).text(), before);   // the file that could not be written is untouched
            QCOMPARE(QFile::permissions(places.userFolder) & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                     QFileDevice::Permissions());
        }
    }

    // A key changed in the user's copy stays there: the next change reads the copy.
    void secondChangeKeepsTheFirst()
    {
        QTemporaryDir root;
        const ConfigPlaces places{root.filePath(QStringLiteral("bin")), root.filePath(QStringLiteral("user")),
                                  root.filePath(QStringLiteral("etc"))};
        QDir().mkpath(places.systemFolder);
        const QString system = QDir(places.systemFolder).filePath(QStringLiteral("servizi.ini"));
        QFile file(system);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[DATABASE]\nHOSTNAME=db.sede\n");
        // Unlike the file in the loop above, this one lives until the end of the test, so it must
        // be closed here for its content to reach the disk before it is looked up.
        file.close();
        const auto writable = [&](const QString &path) { return path != system; };
        QString current = findConfigFile(places, writable);
        // The returned path replaces current, so the second change starts from the user's copy.
        // Starting again from the system file could lose BASE_COMUNE.
        current = writeConfigValue(places, current, QStringLiteral("MAPPE"), QStringLiteral("BASE_COMUNE"),
                                   QStringLiteral("TRADATE"), writable);
        current = writeConfigValue(places, current, QStringLiteral("OPTIONS"), QStringLiteral("SMSD"),
                                   QStringLiteral("False"), writable);
        QCOMPARE(current, places.userFile());
        const IniFile user = IniFile::load(current);
        QCOMPARE(user.value(QStringLiteral("MAPPE"), QStringLiteral("BASE_COMUNE"), {}), QStringLiteral("TRADATE"));
        // The host appears just in the system file, so finding it here shows that the first write
        // copied the whole content and the second kept it.
        QCOMPARE(user.value(QStringLiteral("DATABASE"), QStringLiteral("HOSTNAME"), {}), QStringLiteral("db.sede"));
    }
};

// No widgets are involved, so a QCoreApplication is enough and the test runs without a display.
QTEST_GUILESS_MAIN(ConfigLocationTest)
#include "test_data_config_location.moc"
