// Entry of Transmira: the conversion wizard, alone in its window; the program
// ends when the window closes. --host, --port and --user fill both
// connection pages; the password comes from QUADRILLO_DB_PASSWORD when set.
#include "shell/ui/Application.h"
#include "shell/ui/DeskTexts.h"
#include "shell/ui/DialogPrompter.h"
#include "wizard/ui/mainForm.h"

#include <QApplication>
#include <QCommandLineParser>

#include <memory>

using namespace quadrillo;

namespace {
// --help and --version answer on the terminal and need no display.
bool terminalOnly(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "-h" || argument == "--help" || argument == "--help-all" || argument == "-v" ||
            argument == "--version")
            return true;
    }
    return false;
}
} // namespace

int main(int argc, char **argv)
{
    std::unique_ptr<QCoreApplication> application;
    if (terminalOnly(argc, argv))
        application = std::make_unique<QCoreApplication>(argc, argv);
    else
        application = std::make_unique<QApplication>(argc, argv);
    QCoreApplication &app = *application;
    QApplication::setApplicationName(QStringLiteral("Transmira"));
    QApplication::setApplicationDisplayName(QStringLiteral("Transmira"));
    QApplication::setApplicationVersion(QLatin1String(ProgramVersion));
    QCommandLineParser options;
    options.setApplicationDescription(
        QStringLiteral("Transmira - Creazione e conversione database\n"
                       "Creates the Quadrillo 5 database and converts a version-4 register into it.\n"
                       "The password of --user is read from QUADRILLO_DB_PASSWORD when set."));
    options.addHelpOption();
    options.addVersionOption();
    const QCommandLineOption host(QStringLiteral("host"), QStringLiteral("Server host of both catalogs."), QStringLiteral("host"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Server port."), QStringLiteral("port"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("Server user."), QStringLiteral("user"));
    options.addOptions({host, port, user});
    options.process(app);   // --help and --version end here

    // Qt's own dialogs (the log's file dialog) and the questions' Yes/No in
    // Italian; the wizard's buttons keep their own texts.
    loadQtTranslations(static_cast<QApplication &>(app));
    setPrompter(std::make_shared<DialogPrompter>());
    wizard::mainForm window;
    if (options.isSet(host) || options.isSet(user)) {
        QString hostField = options.isSet(host) ? options.value(host) : QStringLiteral("localhost");
        if (options.isSet(port))
            hostField += u':' + options.value(port);
        window.presetLogin(hostField, options.value(user), qEnvironmentVariable("QUADRILLO_DB_PASSWORD"));
    }
    window.show();
    return app.exec();
}
