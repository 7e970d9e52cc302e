/*
 * Gathers the import's settings from the wizard's pages and runs the import in the window's own
 * thread. The widgets hold the state: request() reads them afresh for the summary and again for
 * the import, while the slots keep dependent boxes and fields consistent. accept() passes the two
 * connections and a set of hooks to runImport, and the hooks bring log lines, progress and grade
 * questions back to this window. m_imported marks that the import was started; from then on the
 * summary page keeps its log and the button stays disabled.
 */
#include "wizard/ui/mainForm.h"

#include "data/Errors.h"
#include "data/Prompt.h"
#include "data/SectionPasswords.h"
#include "data/Utils.h"
#include "wizard/ui/SelectQual.h"

#include "ui_mainForm.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QStandardPaths>

namespace quadrillo::wizard {

namespace {
// Page ids compared with currentId(); they have to follow if the form's pages are added, removed
// or reordered.
constexpr int NewDatabasePage = 2;
constexpr int SummaryPage = 4;

// The counter is shared by both roles and by every window, so no two connections get the same
// name: the first window gets "transmira-vecchioDB-1" and "transmira-NuovoDB-2".
QString connectionName(const char *role)
{
    static int serial = 0;
    return QStringLiteral("transmira-%1-%2").arg(QLatin1String(role)).arg(++serial);
}

// setStyleSheet replaces the whole sheet, so the masking character, 42 for an asterisk, is written
// again for password fields whether the tint goes on or off.
void tint(QLineEdit *edit, bool on)
{
    QString style = edit->echoMode() == QLineEdit::Password ? QStringLiteral("lineedit-password-character: 42;") : QString();
    if (on)
        style += QStringLiteral("background-color: #fff3c4;");
    edit->setStyleSheet(style);
}

ConnectionSettings login(const QString &hostField, const QString &user, const QString &password, const QString &catalog)
{
    ConnectionSettings s;
    splitHostField(hostField, s.host, s.port);
    s.user = user;
    s.password = password;
    s.catalog = catalog;
    return s;
}
} // namespace

mainForm::mainForm(QWidget *parent)
    : QWizard(parent), m_ui(std::make_unique<Ui::mainForm>()), m_vecchioDB(connectionName("vecchioDB")),
      m_NuovoDB(connectionName("NuovoDB"))
{
    m_ui->setupUi(this);
    setWizardStyle(QWizard::ModernStyle);
    setOption(QWizard::HaveHelpButton);
    setOption(QWizard::HaveCustomButton1);
    setOption(QWizard::HaveCustomButton2);
    setButtonText(QWizard::CustomButton1, QStringLiteral("To &Start Page"));
    setButtonText(QWizard::CustomButton2, QStringLiteral("To &Last Page"));
    setButtonText(QWizard::BackButton, QStringLiteral("< &Back"));
    setButtonText(QWizard::NextButton, QStringLiteral("&Next >"));
    setButtonText(QWizard::FinishButton, QStringLiteral("&Import"));
    setButtonText(QWizard::CancelButton, QStringLiteral("Cancel"));
    setButtonText(QWizard::HelpButton, QStringLiteral("&Help"));
    // currentIdChanged is not connected yet, so the first button layout is set by a direct call.
    pageChanged(currentId());

    connect(this, &QWizard::currentIdChanged, this, &mainForm::pageChanged);
    connect(this, &QWizard::customButtonClicked, this, [this](int which) {
        if (which == QWizard::CustomButton1)
            restart();
        else if (which == QWizard::CustomButton2)
            goToLastPage();
    });
    connect(m_ui->btnTestOld, &QPushButton::clicked, this, &mainForm::testOldConnection);
    connect(m_ui->btnTestNew, &QPushButton::clicked, this, &mainForm::testNewConnection);
    connect(m_ui->chkSameCredentials, &QCheckBox::toggled, this, &mainForm::useSameCredentials);
    connect(m_ui->chkCreateDatabase, &QCheckBox::toggled, this, &mainForm::createNewDatabase);
    connect(m_ui->chkTutte, &QCheckBox::toggled, this, &mainForm::checkAll);
    for (QCheckBox *box : {m_ui->chkTurniFeriali, m_ui->chkTurniFestivi, m_ui->chkTrasportati})
        connect(box, &QCheckBox::toggled, this, &mainForm::applyLocks);
    connect(m_ui->btnSaveLog, &QPushButton::clicked, this, &mainForm::saveLog);
    connect(m_ui->rbChoosePasswords, &QRadioButton::toggled, this, &mainForm::applyPasswordChoice);
    // toggled reports changes only; this call brings the password fields in line with the form's
    // starting state.
    applyPasswordChoice();
}

// Defined here because the unique_ptr can delete Ui::mainForm only where that type is complete.
mainForm::~mainForm() = default;

void mainForm::presetLogin(const QString &hostField, const QString &user, const QString &password)
{
    for (QLineEdit *host : {m_ui->edOldHost, m_ui->edNewHost})
        host->setText(hostField);
    for (QLineEdit *name : {m_ui->edOldUser, m_ui->edNewUser})
        name->setText(user);
    for (QLineEdit *secret : {m_ui->edOldPassword, m_ui->edNewPassword})
        secret->setText(password);
}

QString mainForm::logText() const
{
    return m_ui->memLog->toPlainText();
}

// The one pairing of check boxes with tables. checkedTables and checkAll both walk it, so a new
// table needs its entry here.
QList<QPair<QCheckBox *, TableBox>> mainForm::tableBoxes() const
{
    return {{m_ui->chkPersonale, TableBox::Personale},     {m_ui->chkSoci, TableBox::Soci},
            {m_ui->chkServizi, TableBox::Servizi},         {m_ui->chkTrasportati, TableBox::Trasportati},
            {m_ui->chkTurniFeriali, TableBox::TurniFeriali}, {m_ui->chkTurniFestivi, TableBox::TurniFestivi},
            {m_ui->chkAutoparco, TableBox::Autoparco},     {m_ui->chkClienti, TableBox::Clienti},
            {m_ui->chkOspedali, TableBox::Ospedali},       {m_ui->chkColonnine, TableBox::Colonnine},
            {m_ui->chkModelli, TableBox::Modelli},         {m_ui->chkOrtelio, TableBox::Ortelio},
            {m_ui->chkSequence, TableBox::Sequence}};
}

ConnectionSettings mainForm::oldLogin() const
{
    return login(m_ui->edOldHost->text(), m_ui->edOldUser->text(), m_ui->edOldPassword->text(), m_ui->edOldDatabase->text().trimmed());
}

ConnectionSettings mainForm::newLogin() const
{
    return login(m_ui->edNewHost->text(), m_ui->edNewUser->text(), m_ui->edNewPassword->text(), m_ui->edNewDatabase->text().trimmed());
}

QList<TableBox> mainForm::checkedTables() const
{
    QList<TableBox> checked;
    for (const auto &[box, table] : tableBoxes())
        if (box->isChecked())
            checked << table;
    return checked;
}

// Leaves scriptPath empty, because the summary does not need it; accept() fills it in before the
// import. Section passwords are included only for a new catalog with chosen passwords, since
// otherwise text left in the disabled fields would count as a choice.
ImportRequest mainForm::request() const
{
    ImportRequest r;
    r.oldLogin = oldLogin();
    r.newLogin = newLogin();
    r.createCatalog = m_ui->chkCreateDatabase->isChecked();
    r.tables = checkedTables();
    if (r.createCatalog && m_ui->rbChoosePasswords->isChecked()) {
        const QStringList codes = sectionCodes();
        const auto edits = passwordEdits();
        // Codes and fields are paired by position alone, so passwordEdits() must keep the order of
        // sectionCodes().
        for (int i = 0; i < codes.size() && i < edits.size(); ++i)
            r.sectionPasswords.insert(codes.at(i), edits.at(i).first->text());
    }
    return r;
}

// Uses the same connection object as the import; runImport opens it again with the login typed by
// then, so testing first is optional.
void mainForm::testOldConnection()
{
    try {
        m_vecchioDB.open(oldLogin());
        showInformation(QStringLiteral("Connection succefuly"));
    } catch (const Error &e) {
        showError(e.message());
    }
}

void mainForm::testNewConnection()
{
    ConnectionSettings settings = newLogin();
    // The catalog to be created does not exist yet: the server alone is tested.
    if (m_ui->chkCreateDatabase->isChecked())
        settings.catalog.clear();
    try {
        m_NuovoDB.open(settings);
        showInformation(QStringLiteral("Connection succefuly"));
    } catch (const Error &e) {
        showError(e.message());
    }
}

// The old page's values are copied at the moment of the tick. Removing it puts back "localhost"
// and empty fields, not what was typed before. A port travels along, being part of the host field.
void mainForm::useSameCredentials(bool on)
{
    if (on) {
        m_ui->edNewHost->setText(m_ui->edOldHost->text());
        m_ui->edNewUser->setText(m_ui->edOldUser->text());
        m_ui->edNewPassword->setText(m_ui->edOldPassword->text());
    } else {
        m_ui->edNewHost->setText(QStringLiteral("localhost"));
        m_ui->edNewUser->clear();
        m_ui->edNewPassword->clear();
    }
    for (QLineEdit *edit : {m_ui->edNewHost, m_ui->edNewUser, m_ui->edNewPassword})
        tint(edit, on);
}

// A created catalog has a fixed name, so the field is locked while the box is ticked. Unticking
// unlocks it and leaves that name there to edit.
void mainForm::createNewDatabase(bool on)
{
    m_ui->edNewDatabase->setEnabled(!on);
    if (on)
        m_ui->edNewDatabase->setText(QStringLiteral("quadrillo_5"));
    applyPasswordChoice();
}

QList<QPair<QLineEdit *, QLineEdit *>> mainForm::passwordEdits() const
{
    // In the order of sectionCodes().
    return {{m_ui->edPwdGESTVOL, m_ui->edPwdGESTVOLAgain},
            {m_ui->edPwdELSERV, m_ui->edPwdELSERVAgain},
            {m_ui->edPwdADMIN, m_ui->edPwdADMINAgain},
            {m_ui->edPwdSOCI, m_ui->edPwdSOCIAgain}};
}

void mainForm::applyPasswordChoice()
{
    // An existing database keeps its passwords: the choice is for a new one.
    m_ui->grpSectionPasswords->setEnabled(m_ui->chkCreateDatabase->isChecked());
    for (const auto &[edit, again] : passwordEdits()) {
        edit->setEnabled(m_ui->rbChoosePasswords->isChecked());
        again->setEnabled(m_ui->rbChoosePasswords->isChecked());
    }
}

bool mainForm::validateCurrentPage()
{
    if (currentId() != NewDatabasePage || !m_ui->chkCreateDatabase->isChecked() || !m_ui->rbChoosePasswords->isChecked())
        return true;
    for (const auto &[edit, again] : passwordEdits()) {
        // Two empty fields are equal as well, so emptiness is tested separately; the summary would
        // count an empty password as one to be drawn.
        if (edit->text().isEmpty() || edit->text() != again->text()) {
            showWarning(QStringLiteral("Scrivere la password di ogni sezione due volte, uguale nelle due caselle."));
            edit->setFocus();
            return false;
        }
    }
    return true;
}

void mainForm::checkAll(bool on)
{
    for (const auto &[box, table] : tableBoxes())
        box->setChecked(on);
    applyLocks();
}

// Shifts require the personnel table and transported persons require the services. The required
// box is ticked and then disabled so that it cannot be unticked; a disabled box still reports its
// tick, so checkedTables() includes it. With both shift boxes ticked, clearing one keeps
// chkPersonale locked; clearing the second unlocks it but leaves its tick.
void mainForm::applyLocks()
{
    const bool teams = m_ui->chkTurniFeriali->isChecked() || m_ui->chkTurniFestivi->isChecked();
    if (teams)
        m_ui->chkPersonale->setChecked(true);
    m_ui->chkPersonale->setEnabled(!teams);
    if (m_ui->chkTrasportati->isChecked())
        m_ui->chkServizi->setChecked(true);
    m_ui->chkServizi->setEnabled(!m_ui->chkTrasportati->isChecked());
}

void mainForm::pageChanged(int id)
{
    if (id == SummaryPage) {
        setButtonLayout({QWizard::Stretch, QWizard::BackButton, QWizard::FinishButton, QWizard::CancelButton});
        // Before the import the summary is rebuilt on every visit, so changes made after going
        // back show up. Afterwards the box holds the import's log, which clearing would lose.
        if (!m_imported) {
            m_ui->memLog->clear();
            for (const QString &line : summaryLog(request()))
                m_ui->memLog->appendPlainText(line);
        }
        button(QWizard::FinishButton)->setEnabled(!m_imported);
    } else {
        setButtonLayout({QWizard::HelpButton, QWizard::Stretch, QWizard::CustomButton1, QWizard::CustomButton2,
                         QWizard::BackButton, QWizard::NextButton, QWizard::CancelButton});
    }
}

// Goes page by page with next() instead of jumping, so that each page passes through
// validateCurrentPage and Back can retrace them. nextId() is -1 on the last page, and the page
// count limits the loop.
void mainForm::goToLastPage()
{
    for (int guard = 0; guard < pageIds().size() && nextId() != -1; ++guard)
        next();
}

void mainForm::appendLog(const QString &line)
{
    m_ui->memLog->appendPlainText(line);
}

// Does not call QWizard::accept(), which would close the window and take the log with it.
void mainForm::accept()
{
    if (m_imported)
        return;
    // Set before the work starts, because the hooks process events while the import runs. It is
    // not cleared after a failure either, so one window starts one import.
    m_imported = true;
    button(QWizard::FinishButton)->setEnabled(false);

    ImportRequest r = request();
    r.scriptPath = findCreationScript(QCoreApplication::applicationDirPath());
    ConversionHooks hooks;
    hooks.log = [this](const QString &line) { appendLog(line); };
    // The import occupies the window's thread, so events are processed here to repaint the label.
    // User input is held back until later, which keeps clicks from reaching the wizard between two
    // rows.
    hooks.status = [this](const QString &text) {
        m_ui->lblStatus->setText(text);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    // The progress bar counts in int. A table of 3,000,000,000 rows gets the range 0 to
    // 2,147,483,647, and the progress hook caps its value at that maximum, so the bar stays full
    // for the remaining rows.
    hooks.progressRange = [this](qint64 rows) {
        m_ui->pbImport->setRange(0, int(qMin<qint64>(rows, std::numeric_limits<int>::max())));
    };
    hooks.progress = [this](qint64 rows) {
        m_ui->pbImport->setValue(int(qMin<qint64>(rows, m_ui->pbImport->maximum())));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    // Runs inside the conversion, which waits until the dialog closes and continues with the
    // returned index.
    hooks.chooseQualification = [this](const QString &nominativo, const QList<Grade> &grades) {
        return SelectQual::choose(this, nominativo, grades);
    };
    try {
        const ImportResult result = runImport(r, m_vecchioDB, m_NuovoDB, hooks);
        const ImportOutcome outcome = describeOutcome(result);
        m_ui->lblStatus->setText(outcome.status);
        if (outcome.complete)
            showInformation(outcome.message);
        else
            showWarning(outcome.message);
        // Reached after a stopped import too: its catalog may already have new passwords, and the
        // log does not contain them.
        handOverPasswords(result);
    } catch (const Error &e) {
        appendLog(e.message());
        m_ui->lblStatus->setText(QStringLiteral("Import stopped"));
        showError(e.message());
    }
}

void mainForm::handOverPasswords(const ImportResult &result)
{
    // Passwords drawn at random are shown here once, never logged; the
    // administrator may keep them in a file only its owner reads.
    if (!result.passwordsGenerated)
        return;
    const QString catalog = newLogin().catalog;
    const QStringList titles = sectionTitles();
    QStringList lines;
    // One drawn password is enough to get here, and the list then shows all of them, chosen ones
    // included. Titles are matched by position; value() gives an empty title where the list is
    // shorter. The single arg call keeps a "%1" inside a password as it is.
    for (int i = 0; i < result.passwords.size(); ++i)
        lines << QStringLiteral("%1 (%2): %3").arg(titles.value(i), result.passwords.at(i).code, result.passwords.at(i).password);
    showInformation(QStringLiteral("Password delle sezioni protette di %1 (sono mostrate solo ora: annotarle o "
                                   "salvarle in un file):\n%2")
                        .arg(catalog, lines.join(u'\n')));
    if (!AskYesNo(QStringLiteral("Salvare le password delle sezioni in un file leggibile solo dal proprietario?")))
        return;
    FilePrompt prompt;
    prompt.mode = FilePrompt::Mode::Save;
    prompt.caption = QStringLiteral("Salva le password delle sezioni");
    prompt.folder = SpecialFolderPath(SpecialFolder::Desktop);
    if (prompt.folder.isEmpty())
        prompt.folder = QDir::homePath();
    prompt.fileName = QStringLiteral("password-sezioni-%1.txt").arg(catalog);
    prompt.filter = QStringLiteral("Testo (*.txt)");
    const QString path = chooseFile(prompt);
    if (path.isEmpty())
        return;
    try {
        writeSectionPasswordsFile(path, catalog, result.passwords);
        showInformation(QStringLiteral("Password salvate in %1 (leggibile solo dal proprietario).").arg(path));
    } catch (const Error &e) {
        showError(QStringLiteral("Impossibile salvare il file.\n") + e.message());
    }
}

// Answering no skips the base call that closes the window, so the wizard stays as it was.
void mainForm::reject()
{
    if (AskYesNo(QStringLiteral("Exit from wizard?")))
        QWizard::reject();
}

void mainForm::saveLog()
{
    QString folder = SpecialFolderPath(SpecialFolder::Desktop);
    // Without a desktop path from SpecialFolderPath, Qt's own location is used and created if
    // needed, since opening a file does not create its folder.
    if (folder.isEmpty()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        QDir().mkpath(folder);
    }
    QFile file(folder + QStringLiteral("/transmira.log"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        showError(QStringLiteral("Impossibile salvare il file.\n") + file.errorString());
        return;
    }
    file.write(m_ui->memLog->toPlainText().toUtf8());
    file.write("\n");
    // Writes are buffered, so a full disk may show only here; without this check the success
    // message could appear for an incomplete log.
    if (!file.flush()) {
        showError(QStringLiteral("Impossibile salvare il file.\n") + file.errorString());
        return;
    }
    showInformation(QStringLiteral("transmira.log salvato sul desktop"));
}

} // namespace quadrillo::wizard
