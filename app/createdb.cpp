// quadrillo-createdb: creates quadrillo_5 on a server from the creation script
// (and, when asked, the demo register), and sets a new random password for
// each protected section, written to a file readable by its owner only.
// The server password is read from the environment variable QUADRILLO_DB_PASSWORD.
#include "data/Errors.h"
#include "data/ScriptRunner.h"
#include "data/SectionPasswords.h"
#include "data/ServerOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTextStream>
#include <cstdio>

using namespace quadrillo;

namespace {
// Draws each of the ten characters independently from the system's random source, so a character
// may repeat and no seed can reproduce a password.
QString randomPassword()
{
    static const char alphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString out;
    // The size of the array counts the closing NUL, hence the minus one: bounded() excludes its
    // limit, so the index runs from 0 to 55.
    for (int i = 0; i < 10; ++i)
        out += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof(alphabet) - 1))]);
    return out;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser options;
    options.addHelpOption();
    const ServerOptions server;
    server.addTo(options);
    const QCommandLineOption script(QStringLiteral("script"), QStringLiteral("Creation script."), QStringLiteral("file"));
    const QCommandLineOption demo(QStringLiteral("demo"), QStringLiteral("Demo register script (repeatable, run in order)."), QStringLiteral("file"));
    const QCommandLineOption passwords(QStringLiteral("passwords-file"),
                                       QStringLiteral("Where to write the section passwords."), QStringLiteral("file"));
    options.addOptions({script, demo, passwords});
    options.process(app);

    QTextStream err(stderr);
    try {
        QSqlDatabase db = ServerOptions::open(server.settings(options));
        runSqlScript(db, creationScript(QStringLiteral("quadrillo_5"), readScriptFile(options.value(script))));
        // Demo scripts run in command-line order, after the schema they fill and before any
        // section password is stored.
        for (const QString &file : options.values(demo))
            runSqlScript(db, readScriptFile(file));
        if (options.isSet(passwords)) {
            QFile file(options.value(passwords));
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                throw Error(file.errorString());
            // The file is still empty here; its permissions are narrowed before the first password
            // goes into it.
            file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            QTextStream out(&file);
            out << "# Password delle sezioni protette di quadrillo_5\n";
            for (const QString &section : sectionCodes()) {
                const QString password = randomPassword();
                // Stored first and listed second: if storing throws, the file names only sections
                // whose password is already in the database.
                storeSectionPassword(db, section, password);
                out << section << '=' << password << '\n';
            }
        }
    } catch (const DbError &e) {
        // A script statement can be very long, so only its first 300 characters are shown.
        err << e.message() << Qt::endl << e.statement().left(300) << Qt::endl;
        return 1;
    } catch (const Error &e) {
        err << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}
