/*
 * Asks for a database server account, or has a private demo database created, and writes the
 * program's first configuration file once the resulting account has passed checkServerAccount.
 * With a server the path is synchronous: save() checks, writes and accepts the dialog. With the
 * demo it is split: saveDemo() starts the work and returns, and demoFinished() picks it up on the
 * DemoDesk signal, checks the account and writes. On failure both paths leave the dialog open for
 * another try. prepareConfiguration() decides at start-up whether the dialog is needed at all, or
 * whether an existing file calls for a private server to be started.
 */
#include "shell/ui/FirstRunAssistant.h"

#include "ui_FirstRunAssistant.h"

#include "data/ConfigLocation.h"
#include "data/Errors.h"
#include "data/IniFile.h"
#include "data/Prompt.h"
#include "shell/FirstRun.h"

#include <QApplication>
#include <QDir>

namespace quadrillo {

FirstRunAssistant::FirstRunAssistant(const QString &configFile, const QString &programFolder,
                                     const QString &demoDataFolder, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::FirstRunAssistant>()), m_configFile(configFile),
      m_demo(new DemoDesk(programFolder, demoDataFolder, this))
{
    m_ui->setupUi(this);
    m_ui->lblFile->setText(QStringLiteral("La configurazione sarà scritta in %1 (leggibile solo dal proprio utente).")
                               .arg(QDir::toNativeSeparators(configFile)));
    // One radio button is enough to follow the mode, since toggled is emitted both when it is
    // switched on and when it is switched off.
    connect(m_ui->radServer, &QRadioButton::toggled, this, &FirstRunAssistant::modeChanged);
    connect(m_ui->btnTest, &QPushButton::clicked, this, &FirstRunAssistant::testConnection);
    connect(m_ui->btnSave, &QPushButton::clicked, this, &FirstRunAssistant::save);
    connect(m_ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_demo, &DemoDesk::finished, this, &FirstRunAssistant::demoFinished);
    // Whatever state setupUi gave the radio was set before the connection above, so the fields are
    // matched to it once by hand.
    modeChanged();
}

// Defined here and not in the header, where Ui::FirstRunAssistant is only forward declared:
// unique_ptr needs the complete type to delete it.
FirstRunAssistant::~FirstRunAssistant() = default;

ConnectionSettings FirstRunAssistant::accountOnScreen() const
{
    ConnectionSettings settings;
    settings.host = m_ui->edtHost->text().trimmed();
    settings.port = m_ui->spnPort->value();
    settings.user = m_ui->edtUser->text().trimmed();
    // Not trimmed like the other fields, because spaces at either end may belong to the password.
    settings.password = m_ui->edtPassword->text();
    settings.catalog = m_ui->edtDatabase->text().trimmed();
    return settings;
}

void FirstRunAssistant::modeChanged()
{
    const bool server = m_ui->radServer->isChecked();
    m_ui->grpServer->setEnabled(server);
    m_ui->btnTest->setEnabled(server);
    m_ui->lblStatus->clear();
}

// The override cursor is a stack shared by the whole application, so every setBusy(true) needs
// exactly one setBusy(false). testConnection() and save() pair them around the check; for the demo
// the second half is in demoFinished().
void FirstRunAssistant::setBusy(bool busy)
{
    for (QWidget *w : {static_cast<QWidget *>(m_ui->radServer), static_cast<QWidget *>(m_ui->radDemo),
                       static_cast<QWidget *>(m_ui->btnSave), static_cast<QWidget *>(m_ui->btnTest)})
        w->setEnabled(!busy);
    // Leaving the busy state must not open the server fields in demo mode, so these two depend on
    // the radio as well; for btnTest this replaces the value the loop has just set.
    m_ui->grpServer->setEnabled(!busy && m_ui->radServer->isChecked());
    m_ui->btnTest->setEnabled(!busy && m_ui->radServer->isChecked());
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void FirstRunAssistant::testConnection()
{
    setBusy(true);
    const QString problem = checkServerAccount(accountOnScreen());
    setBusy(false);
    if (problem.isEmpty()) {
        m_ui->lblStatus->setText(QStringLiteral("Connessione riuscita: il database è pronto."));
    } else {
        m_ui->lblStatus->setText(QStringLiteral("Connessione non riuscita."));
        showWarning(problem);
    }
}

// An empty string from checkServerAccount means the account works. The name is required in both
// modes, so it is tested before the demo branches off; the host only matters for a server.
void FirstRunAssistant::save()
{
    if (m_ui->edtAssociazione->text().trimmed().isEmpty()) {
        showWarning(QStringLiteral("Indicare il nome dell'associazione: compare nel titolo della finestra "
                                   "principale e nella barra di stato."));
        m_ui->edtAssociazione->setFocus();
        return;
    }
    if (m_ui->radDemo->isChecked()) {
        saveDemo();
        return;
    }
    const ConnectionSettings account = accountOnScreen();
    if (account.host.isEmpty()) {
        showWarning(QStringLiteral("Indicare il server del database."));
        m_ui->edtHost->setFocus();
        return;
    }
    setBusy(true);
    const QString problem = checkServerAccount(account);
    setBusy(false);
    if (!problem.isEmpty()) {
        m_ui->lblStatus->setText(QStringLiteral("Connessione non riuscita: la configurazione non è stata scritta."));
        showWarning(problem);
        return;
    }
    try {
        // The second value is the private server's folder. It stays empty here because this server
        // is not one the program has to start; demoFinished() fills it in.
        writeFirstConfig(m_configFile, account, {m_ui->edtAssociazione->text(), {}});
    } catch (const Error &e) {
        showError(QStringLiteral("Impossibile salvare il file.\n\n") + e.message());
        return;
    }
    accept();
}

// Returns while the demo is still being created. What is missing is asked for before
// setBusy(true), so that this early return leaves no wait cursor behind.
void FirstRunAssistant::saveDemo()
{
    const QString lacking = m_demo->missing();
    if (!lacking.isEmpty()) {
        showWarning(lacking);
        return;
    }
    setBusy(true);
    m_ui->lblStatus->setText(QStringLiteral("Creazione del database dimostrativo in corso..."));
    m_demo->start();
}

void FirstRunAssistant::demoFinished(bool ok, const ConnectionSettings &settings, const QString &message)
{
    setBusy(false);
    // A creation reported as successful still has to pass the same account check as a typed-in
    // server before anything is written.
    const QString problem = ok ? checkServerAccount(settings) : message;
    if (!problem.isEmpty()) {
        m_ui->lblStatus->setText(QStringLiteral("Creazione del database dimostrativo non riuscita."));
        showWarning(QStringLiteral("Creazione del database dimostrativo non riuscita:\n") + problem);
        return;
    }
    try {
        writeFirstConfig(m_configFile, settings, {m_ui->edtAssociazione->text(), m_demo->serverFolder()});
    } catch (const Error &e) {
        showError(QStringLiteral("Impossibile salvare il file.\n\n") + e.message());
        return;
    }
    showInformation(QStringLiteral("Database dimostrativo pronto.\nLe password delle sezioni protette sono in %1.\n\n"
                                   "Il server del database dimostrativo resta avviato dopo la chiusura del programma. "
                                   "Per fermarlo: quadrillo --demo-server stop\n"
                                   "Per rimuoverlo con tutti i suoi dati: quadrillo --demo-server remove")
                        .arg(QDir::toNativeSeparators(m_demo->dataFolder() + QStringLiteral("/password-sezioni.txt"))));
    accept();
}

} // namespace quadrillo

namespace quadrillo {

void prepareConfiguration(const QString &programFolder, bool operatorPresent)
{
    const ConfigPlaces places = ConfigPlaces::standard(programFolder);
    const QString found = findConfigFile(places);
    if (found.isEmpty()) {
        // Without an operator nobody could answer the dialog, and without a user file there is
        // nowhere to write; in both cases the program goes on with no configuration.
        if (!operatorPresent || places.userFile().isEmpty())
            return;
        FirstRunAssistant assistant(places.userFile(), programFolder, DemoDesk::standardDataFolder());
        assistant.exec();
        return;
    }
    try {
        // Loading the file and starting the server share one try block, so an Error from either is
        // reported and start-up continues.
        if (!startPrivateServer(programFolder, IniFile::load(found)))
            showWarning(QStringLiteral("Il server privato del database dimostrativo non si è avviato."));
    } catch (const Error &e) {
        showError(QStringLiteral("Impossibile leggere il file.\n\n") + e.message());
    }
}

} // namespace quadrillo
