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
#include <QSqlDatabase>
#include <QSqlError>
#include <QTextStream>
#include <cstdio>

using namespace quadrillo;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser options;
    const QCommandLineOption script(QStringLiteral("script"), QStringLiteral("Creation script."), QStringLiteral("file"));
    const QCommandLineOption demo(QStringLiteral("demo"), QStringLiteral("Demo register script (repeatable, run in order)."), QStringLiteral("file"));
    const QCommandLineOption passwords(QStringLiteral("passwords-file"),
                                       QStringLiteral("Where to write the section passwords."), QStringLiteral("file"));
    const ConnectionSettings server = ServerOptions().process(options, {script, demo, passwords}, app);

    QTextStream err(stderr);
    try {
        QSqlDatabase db = ServerOptions::open(server);
        runSqlScript(db, creationScript(QStringLiteral("quadrillo_5"), readScriptFile(options.value(script))));
        for (const QString &file : options.values(demo))
            runSqlScript(db, readScriptFile(file));
        if (options.isSet(passwords)) {
            // The file is written before the passwords are set, so that a
            // file that cannot be written leaves no section locked unknown.
            QHash<QString, QString> chosen;
            QList<SectionPassword> list;
            for (const QString &code : sectionCodes()) {
                chosen.insert(code, randomSectionPassword());
                list.append({code, chosen.value(code)});
            }
            writeSectionPasswordsFile(options.value(passwords), QStringLiteral("quadrillo_5"), list);
            setSectionPasswords(db, chosen);
        }
    } catch (const DbError &e) {
        err << e.message() << Qt::endl << e.statement().left(300) << Qt::endl;
        return 1;
    } catch (const Error &e) {
        err << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}
