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
constexpr int NewDatabasePage = 2;
constexpr int SummaryPage = 4;

QString connectionName(const char *role)
{
    static int serial = 0;
    return QStringLiteral("transmira-%1-%2").arg(QLatin1String(role)).arg(++serial);
}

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
    : QWizard(parent), ui(std::make_unique<Ui::mainForm>()), m_vecchioDB(connectionName("vecchioDB")),
      m_NuovoDB(connectionName("NuovoDB"))
{
    ui->setupUi(this);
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
    pageChanged(currentId());

    connect(this, &QWizard::currentIdChanged, this, &mainForm::pageChanged);
    connect(this, &QWizard::customButtonClicked, this, [this](int which) {
        if (which == QWizard::CustomButton1)
            restart();
        else if (which == QWizard::CustomButton2)
            goToLastPage();
    });
    connect(ui->btnTestOld, &QPushButton::clicked, this, &mainForm::testOldConnection);
    connect(ui->btnTestNew, &QPushButton::clicked, this, &mainForm::testNewConnection);
    connect(ui->chkSameCredentials, &QCheckBox::toggled, this, &mainForm::useSameCredentials);
    connect(ui->chkCreateDatabase, &QCheckBox::toggled, this, &mainForm::createNewDatabase);
    connect(ui->chkTutte, &QCheckBox::toggled, this, &mainForm::checkAll);
    for (QCheckBox *box : {ui->chkTurniFeriali, ui->chkTurniFestivi, ui->chkTrasportati})
        connect(box, &QCheckBox::toggled, this, &mainForm::applyLocks);
    connect(ui->btnSaveLog, &QPushButton::clicked, this, &mainForm::saveLog);
    connect(ui->rbChoosePasswords, &QRadioButton::toggled, this, &mainForm::applyPasswordChoice);
    applyPasswordChoice();
}

mainForm::~mainForm() = default;

void mainForm::presetLogin(const QString &hostField, const QString &user, const QString &password)
{
    for (QLineEdit *host : {ui->edOldHost, ui->edNewHost})
        host->setText(hostField);
    for (QLineEdit *name : {ui->edOldUser, ui->edNewUser})
        name->setText(user);
    for (QLineEdit *secret : {ui->edOldPassword, ui->edNewPassword})
        secret->setText(password);
}

QString mainForm::logText() const
{
    return ui->memLog->toPlainText();
}

QList<QPair<QCheckBox *, TableBox>> mainForm::tableBoxes() const
{
    return {{ui->chkPersonale, TableBox::Personale},     {ui->chkSoci, TableBox::Soci},
            {ui->chkServizi, TableBox::Servizi},         {ui->chkTrasportati, TableBox::Trasportati},
            {ui->chkTurniFeriali, TableBox::TurniFeriali}, {ui->chkTurniFestivi, TableBox::TurniFestivi},
            {ui->chkAutoparco, TableBox::Autoparco},     {ui->chkClienti, TableBox::Clienti},
            {ui->chkOspedali, TableBox::Ospedali},       {ui->chkColonnine, TableBox::Colonnine},
            {ui->chkModelli, TableBox::Modelli},         {ui->chkOrtelio, TableBox::Ortelio},
            {ui->chkSequence, TableBox::Sequence}};
}

ConnectionSettings mainForm::oldLogin() const
{
    return login(ui->edOldHost->text(), ui->edOldUser->text(), ui->edOldPassword->text(), ui->edOldDatabase->text().trimmed());
}

ConnectionSettings mainForm::newLogin() const
{
    return login(ui->edNewHost->text(), ui->edNewUser->text(), ui->edNewPassword->text(), ui->edNewDatabase->text().trimmed());
}

QList<TableBox> mainForm::checkedTables() const
{
    QList<TableBox> checked;
    for (const auto &[box, table] : tableBoxes())
        if (box->isChecked())
            checked << table;
    return checked;
}

ImportRequest mainForm::request() const
{
    ImportRequest r;
    r.oldLogin = oldLogin();
    r.newLogin = newLogin();
    r.createCatalog = ui->chkCreateDatabase->isChecked();
    r.tables = checkedTables();
    if (r.createCatalog && ui->rbChoosePasswords->isChecked()) {
        const QStringList codes = sectionCodes();
        const auto edits = passwordEdits();
        for (int i = 0; i < codes.size() && i < edits.size(); ++i)
            r.sectionPasswords.insert(codes.at(i), edits.at(i).first->text());
    }
    return r;
}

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
    if (ui->chkCreateDatabase->isChecked())
        settings.catalog.clear();
    try {
        m_NuovoDB.open(settings);
        showInformation(QStringLiteral("Connection succefuly"));
    } catch (const Error &e) {
        showError(e.message());
    }
}

void mainForm::useSameCredentials(bool on)
{
    if (on) {
        ui->edNewHost->setText(ui->edOldHost->text());
        ui->edNewUser->setText(ui->edOldUser->text());
        ui->edNewPassword->setText(ui->edOldPassword->text());
    } else {
        ui->edNewHost->setText(QStringLiteral("localhost"));
        ui->edNewUser->clear();
        ui->edNewPassword->clear();
    }
    for (QLineEdit *edit : {ui->edNewHost, ui->edNewUser, ui->edNewPassword})
        tint(edit, on);
}

void mainForm::createNewDatabase(bool on)
{
    ui->edNewDatabase->setEnabled(!on);
    if (on)
        ui->edNewDatabase->setText(QStringLiteral("quadrillo_5"));
    applyPasswordChoice();
}

QList<QPair<QLineEdit *, QLineEdit *>> mainForm::passwordEdits() const
{
    // In the order of sectionCodes().
    return {{ui->edPwdGESTVOL, ui->edPwdGESTVOLAgain},
            {ui->edPwdELSERV, ui->edPwdELSERVAgain},
            {ui->edPwdADMIN, ui->edPwdADMINAgain},
            {ui->edPwdSOCI, ui->edPwdSOCIAgain}};
}

void mainForm::applyPasswordChoice()
{
    // An existing database keeps its passwords: the choice is for a new one.
    ui->grpSectionPasswords->setEnabled(ui->chkCreateDatabase->isChecked());
    for (const auto &[edit, again] : passwordEdits()) {
        edit->setEnabled(ui->rbChoosePasswords->isChecked());
        again->setEnabled(ui->rbChoosePasswords->isChecked());
    }
}

bool mainForm::validateCurrentPage()
{
    if (currentId() != NewDatabasePage || !ui->chkCreateDatabase->isChecked() || !ui->rbChoosePasswords->isChecked())
        return true;
    for (const auto &[edit, again] : passwordEdits()) {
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

void mainForm::applyLocks()
{
    const bool teams = ui->chkTurniFeriali->isChecked() || ui->chkTurniFestivi->isChecked();
    if (teams)
        ui->chkPersonale->setChecked(true);
    ui->chkPersonale->setEnabled(!teams);
    if (ui->chkTrasportati->isChecked())
        ui->chkServizi->setChecked(true);
    ui->chkServizi->setEnabled(!ui->chkTrasportati->isChecked());
}

void mainForm::pageChanged(int id)
{
    if (id == SummaryPage) {
        setButtonLayout({QWizard::Stretch, QWizard::BackButton, QWizard::FinishButton, QWizard::CancelButton});
        if (!m_imported) {
            ui->memLog->clear();
            for (const QString &line : summaryLog(request()))
                ui->memLog->appendPlainText(line);
        }
        button(QWizard::FinishButton)->setEnabled(!m_imported);
    } else {
        setButtonLayout({QWizard::HelpButton, QWizard::Stretch, QWizard::CustomButton1, QWizard::CustomButton2,
                         QWizard::BackButton, QWizard::NextButton, QWizard::CancelButton});
    }
}

void mainForm::goToLastPage()
{
    for (int guard = 0; guard < pageIds().size() && nextId() != -1; ++guard)
        next();
}

void mainForm::appendLog(const QString &line)
{
    ui->memLog->appendPlainText(line);
}

void mainForm::accept()
{
    if (m_imported)
        return;
    m_imported = true;
    button(QWizard::FinishButton)->setEnabled(false);

    ImportRequest r = request();
    r.scriptPath = findCreationScript(QCoreApplication::applicationDirPath());
    ConversionHooks hooks;
    hooks.log = [this](const QString &line) { appendLog(line); };
    hooks.status = [this](const QString &text) {
        ui->lblStatus->setText(text);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    hooks.progressRange = [this](qint64 rows) {
        ui->pbImport->setRange(0, int(qMin<qint64>(rows, std::numeric_limits<int>::max())));
    };
    hooks.progress = [this](qint64 rows) {
        ui->pbImport->setValue(int(qMin<qint64>(rows, ui->pbImport->maximum())));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    hooks.chooseQualification = [this](const QString &nominativo, const QList<Grade> &grades) {
        return SelectQual::choose(this, nominativo, grades);
    };
    try {
        const ImportResult result = runImport(r, m_vecchioDB, m_NuovoDB, hooks);
        const ImportOutcome outcome = describeOutcome(result);
        ui->lblStatus->setText(outcome.status);
        if (outcome.complete)
            showInformation(outcome.message);
        else
            showWarning(outcome.message);
        handOverPasswords(result);
    } catch (const Error &e) {
        appendLog(e.message());
        ui->lblStatus->setText(QStringLiteral("Import stopped"));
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

void mainForm::reject()
{
    if (AskYesNo(QStringLiteral("Exit from wizard?")))
        QWizard::reject();
}

void mainForm::saveLog()
{
    QString folder = SpecialFolderPath(SpecialFolder::Desktop);
    if (folder.isEmpty()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        QDir().mkpath(folder);
    }
    QFile file(folder + QStringLiteral("/transmira.log"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        showError(QStringLiteral("Impossibile salvare il file.\n") + file.errorString());
        return;
    }
    file.write(ui->memLog->toPlainText().toUtf8());
    file.write("\n");
    if (!file.flush()) {
        showError(QStringLiteral("Impossibile salvare il file.\n") + file.errorString());
        return;
    }
    showInformation(QStringLiteral("transmira.log salvato sul desktop"));
}

} // namespace quadrillo::wizard
