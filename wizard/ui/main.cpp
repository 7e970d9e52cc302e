// Entry of Transmira: the conversion wizard, alone in its window; the program
// ends when the window closes. --host, --port and --user fill both
// connection pages; the password comes from QUADRILLO_DB_PASSWORD when set.
#include "shell/ui/DialogPrompter.h"
#include "wizard/ui/mainForm.h"

#include <QApplication>
#include <QCommandLineParser>

using namespace quadrillo;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Transmira"));
    QApplication::setApplicationDisplayName(QStringLiteral("Transmira"));
    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Transmira - Creazione e conversione database"));
    options.addHelpOption();
    const QCommandLineOption host(QStringLiteral("host"), QStringLiteral("Server host of both catalogs."), QStringLiteral("host"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Server port."), QStringLiteral("port"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("Server user."), QStringLiteral("user"));
    options.addOptions({host, port, user});
    options.process(app);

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
