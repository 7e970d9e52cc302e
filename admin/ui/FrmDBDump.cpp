/*
 * Runs the database maintenance dialog: numbering check and repair, export, yearly reset, and
 * restore of a backup. The pages share one pattern: a password typed on the page sets its flag,
 * updateLocks() turns flags and running state into enabled buttons, and the action tests its
 * conditions again before working. Check, repair and reset finish within the click, whereas export
 * and restore only start there and report back through the finished signals of m_export and
 * m_restore.
 */
#include "admin/ui/FrmDBDump.h"

#include "ui_FrmDBDump.h"

#include "data/ErrorHandler.h"
#include "data/Errors.h"
#include "data/IniFile.h"
#include "data/ModServ.h"
#include "data/Prompt.h"
#include "data/Utils.h"
#include "data/ui/Utils.h"
#include "shell/ui/Extensions.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace quadrillo {

FrmDBDump::FrmDBDump(ModServ &mod, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::FrmDBDump>()), m_mod(mod)
{
    m_ui->setupUi(this);
    m_ui->pages->setCurrentIndex(0);
    m_ui->prgEsporta->setAccessibleName(QStringLiteral("Avanzamento esportazione"));

    // Each key locks the page's button again; the password is checked once
    // the typing pauses.
    const std::pair<QLineEdit *, bool *> passwords[] = {{m_ui->edtPwdCheck, &m_checkPassword},
                                                        {m_ui->edtPwdExport, &m_exportPassword},
                                                        {m_ui->edtPwdReset, &m_resetPassword},
                                                        {m_ui->edtPwdRestore, &m_restorePassword}};
    // Each entry pairs a field with the flag it controls. The callbacks copy the pointer to the
    // member flag, so they stay valid after this local array is gone.
    for (const auto &[field, right] : passwords) {
        checkSectionPasswordWhenTypingPauses(
            field, m_mod.connection(), QStringLiteral("ADMIN"),
            [this, right] {
                *right = false;
                updateLocks();
            },
            [this, right](bool granted) {
                *right = granted;
                updateLocks();
            });
    }
    for (QCheckBox *aware : {m_ui->chkConoscenza1, m_ui->chkConoscenza2}) {
        connect(aware, &QCheckBox::toggled, this, [this] {
            // Changing either acknowledgement discards the typed password, so the reset needs it
            // entered again after both boxes are checked.
            m_ui->edtPwdReset->clear();
            updateLocks();
            // updateLocks() has just set the field's state from the two boxes, so the focus moves
            // there only once both are checked.
            if (m_ui->edtPwdReset->isEnabled())
                m_ui->edtPwdReset->setFocus();
        });
    }

    // Exceptions must not escape into Qt's event loop, so the actions run inside guarded(), which
    // hands errors to the program's handler.
    connect(m_ui->btnAvvia, &QPushButton::clicked, this, [this] { guarded([this] { checkNumbers(); }); });
    connect(m_ui->btnCorreggi, &QPushButton::clicked, this, [this] { guarded([this] { repairNumbers(); }); });
    connect(m_ui->btnEsporta, &QPushButton::clicked, this, [this] { guarded([this] { exportDatabase(); }); });
    connect(m_ui->btnSvuota, &QPushButton::clicked, this, [this] { guarded([this] { resetDatabase(); }); });
    connect(m_ui->btnRipristina, &QPushButton::clicked, this, [this] { guarded([this] { restoreDatabase(); }); });
    connect(m_ui->btnRipFile, &QPushButton::clicked, this, [this] {
        // The dialog opens at the file already chosen for the restore or, if that field is empty,
        // at the export file.
        const QFileInfo current(m_ui->edtRipFile->text().isEmpty() ? m_ui->edtFile->text() : m_ui->edtRipFile->text());
        const QString chosen = chooseFile({FilePrompt::Mode::Open, QStringLiteral("File di backup"),
                                           current.absolutePath(), current.fileName(),
                                           QStringLiteral("File SQL (*.sql);;Tutti i file (*)")});
        if (!chosen.isEmpty())
            m_ui->edtRipFile->setText(QDir::toNativeSeparators(chosen));
    });
    connect(&m_restore, &DatabaseRestore::finished, this, &FrmDBDump::restoreFinished);
    // A complete backup names no group.
    connect(m_ui->chkCompleto, &QCheckBox::toggled, m_ui->grpTabelle, [this](bool complete) {
        m_ui->grpTabelle->setEnabled(!complete);
    });
    // toggled is emitted only on a change, so the state the box starts with has to be applied by
    // hand.
    m_ui->grpTabelle->setEnabled(!m_ui->chkCompleto->isChecked());
    connect(m_ui->btnFile, &QPushButton::clicked, this, [this] { chooseExportFile(); });
    // Closing a visible QDialog ends in reject(), so this button asks the same questions about
    // running work as the Escape key.
    connect(m_ui->btnChiudi, &QPushButton::clicked, this, &FrmDBDump::close);

    connect(&m_export, &DatabaseExport::progress, this, [this](qint64 bytes) {
        m_ui->lblEsportaStato->setText(QStringLiteral("Esportazione in corso: %1 scritti")
                                           .arg(QLocale().formattedDataSize(bytes)));
    });
    connect(&m_export, &DatabaseExport::finished, this, &FrmDBDump::exportFinished);

    // The folder comes from the configuration, then the desktop, then the home directory; the next
    // one is tried only when the previous is empty.
    QString folder = ReadSetting(m_mod, QStringLiteral("DBEXPORT"), QStringLiteral("DEFAULT PATH"));
    if (folder.isEmpty())
        folder = SpecialFolderPath(SpecialFolder::Desktop);
    if (folder.isEmpty())
        folder = QDir::homePath();
    m_ui->edtFile->setText(QDir::toNativeSeparators(proposedExportFile(folder, QDate::currentDate().year())));
    m_ui->edtRipFile->setText(m_ui->edtFile->text());
    // The proposal holds only letters, digits and underscores, the form DatabaseRestore::start()
    // asks for. A second restore on the same day needs another name if the first database still
    // exists.
    m_ui->edtRipDb->setText(QStringLiteral("quadrillo_ripristino_") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
    updateLocks();
}

// Defined here because the unique_ptr needs the complete Ui::FrmDBDump type to delete it.
FrmDBDump::~FrmDBDump() = default;

// Works out the button states afresh from the flags, the findings and the two running jobs. It
// keeps nothing itself, so it has to be called after any of these changes.
void FrmDBDump::updateLocks()
{
    m_ui->btnCorreggi->setEnabled(m_checkPassword && !m_missing.empty());
    m_ui->btnEsporta->setEnabled(m_exportPassword && !m_export.isRunning());
    const bool aware = m_ui->chkConoscenza1->isChecked() && m_ui->chkConoscenza2->isChecked();
    m_ui->edtPwdReset->setEnabled(aware);
    m_ui->btnSvuota->setEnabled(aware && m_resetPassword);
    m_ui->btnRipristina->setEnabled(m_restorePassword && !m_restore.isRunning() && !m_export.isRunning());
}

// ---------------------------------------------------------------- numbers

void FrmDBDump::checkNumbers()
{
    m_ui->lstRisultati->clear();
    // The old findings go, and the repair button is locked, before the query runs: if that throws,
    // no outdated list can be repaired.
    m_missing.clear();
    updateLocks();
    m_missing = findMissingNumbers(m_mod.connection());
    for (const SheetGap &missing : m_missing)
        m_ui->lstRisultati->addItem(sheetGapLine(missing));
    // Repeated numbers are only listed. They do not enter m_missing, so they neither unlock the
    // repair nor change the closing line.
    const std::vector<RepeatedSheet> repeats = findRepeatedNumbers(m_mod.connection());
    if (!repeats.empty()) {
        m_ui->lstRisultati->addItem(repeatedSheetsHeading());
        for (const RepeatedSheet &repeat : repeats)
            m_ui->lstRisultati->addItem(repeatedSheetLine(repeat));
    }
    m_ui->lstRisultati->addItem(checkSummary(!m_missing.empty()));
    updateLocks();
}

void FrmDBDump::repairNumbers()
{
    if (m_missing.empty() || !m_checkPassword)
        return;
    const std::vector<SheetGap> missing = m_missing;
    // Numbers stored by another desk since the check are skipped without notice, as the returned
    // count is not used. If this throws, m_missing is kept and the repair can be pressed again.
    insertPlaceholders(m_mod.connection(), missing);
    // Repaired: a second press must wait for a new check.
    m_missing.clear();
    updateLocks();
    showInformation(QStringLiteral("Tutti gli errori sono stati corretti."));
}

// ---------------------------------------------------------------- export

void FrmDBDump::chooseExportFile()
{
    const QFileInfo current(m_ui->edtFile->text());
    const QString chosen = chooseFile({FilePrompt::Mode::Save, QStringLiteral("Salva il file in"),
                                       current.absolutePath(), current.fileName(),
                                       QStringLiteral("File SQL (*.sql);;Tutti i file (*)")});
    // An empty answer means that no file was chosen, and the previous path stays.
    if (!chosen.isEmpty())
        m_ui->edtFile->setText(QDir::toNativeSeparators(chosen));
}

void FrmDBDump::exportDatabase()
{
    if (!m_exportPassword || m_export.isRunning())
        return;
    QList<ExportGroup> groups;
    const std::pair<QCheckBox *, ExportGroup> boxes[] = {
        {m_ui->chkServizi, ExportGroup::Servizi},     {m_ui->chkTrasportati, ExportGroup::Traportati},
        {m_ui->chkDisponibilita, ExportGroup::Disponibilita}, {m_ui->chkPersonale, ExportGroup::Personale},
        {m_ui->chkSoci, ExportGroup::Soci}};
    for (const auto &[box, group] : boxes)
        if (box->isChecked())
            groups << group;
    // Read again at each export, so a changed configuration counts without reopening the window.
    const ExportSettings settings =
        readExportSettings(IniFile::load(m_mod.configPath()), m_mod.connection().currentSettings());
    const bool complete = m_ui->chkCompleto->isChecked();
    if (complete) {
        // A complete backup has requirements of its own; the missing ones are listed and nothing
        // is started.
        const QStringList missing = completeBackupMissing(settings);
        if (!missing.isEmpty()) {
            showWarning(CompleteBackupMissingText + QStringLiteral("\n- ") + missing.join(QStringLiteral("\n- ")));
            return;
        }
    }
    try {
        m_export.start(settings, QDir::fromNativeSeparators(m_ui->edtFile->text().trimmed()), exportTables(groups),
                       complete);
    } catch (const DbError &) {
        // Database errors go on to the handler behind guarded(); the other start errors are shown
        // below under the export's own failure text.
        throw;
    } catch (const Error &error) {
        showError(DatabaseExport::failureText(-1) + QStringLiteral("\n\n") + error.message());
        return;
    }
    m_ui->prgEsporta->setRange(0, 0);   // busy while the program runs
    m_ui->lblEsportaStato->setText(QStringLiteral("Esportazione in corso..."));
    updateLocks();
}

void FrmDBDump::exportFinished(bool ok, const QString &message)
{
    // A range of 0 to 0 shows an endless busy bar. Going back to 0 to 1 stops it, full on success
    // and empty on failure.
    m_ui->prgEsporta->setRange(0, 1);
    m_ui->prgEsporta->setValue(ok ? 1 : 0);
    m_ui->lblEsportaStato->setText(ok ? QStringLiteral("Esportazione completata.")
                                      : QStringLiteral("Esportazione non riuscita."));
    updateLocks();
    if (ok)
        showInformation(message);
    else
        showError(message);
}

// ---------------------------------------------------------------- reset

void FrmDBDump::resetDatabase()
{
    if (!m_resetPassword || !m_ui->chkConoscenza1->isChecked() || !m_ui->chkConoscenza2->isChecked())
        return;
    // If this throws, the lines below do not run, so the boxes stay checked and no success is
    // announced.
    resetRegister(m_mod.connection());
    // Unchecking fires the toggled handler above, which already clears the password and locks the
    // reset button.
    m_ui->chkConoscenza1->setChecked(false);
    m_ui->chkConoscenza2->setChecked(false);
    m_ui->edtPwdReset->clear();
    updateLocks();
    showInformation(QStringLiteral("Database reinizializzato."));
}

// ---------------------------------------------------------------- restore

void FrmDBDump::restoreDatabase()
{
    if (!m_restorePassword || m_restore.isRunning())
        return;
    const ExportSettings settings =
        readExportSettings(IniFile::load(m_mod.configPath()), m_mod.connection().currentSettings());
    // The restore creates and drops databases, so it goes ahead only with an account of its own in
    // the settings.
    if (!settings.ownAccount) {
        showWarning(QStringLiteral("Il ripristino non può iniziare. Manca:\n- ") + completeBackupMissing(settings).join(u'\n'));
        return;
    }
    m_ui->lstRipristino->clear();
    try {
        // Returns once the client has been launched; the outcome arrives later in
        // restoreFinished(). Refusals such as an existing database name are thrown from here.
        m_restore.start(settings, QDir::fromNativeSeparators(m_ui->edtRipFile->text().trimmed()),
                        m_ui->edtRipDb->text().trimmed());
    } catch (const DbError &) {
        throw;
    } catch (const Error &error) {
        showError(error.message());
        return;
    }
    m_ui->lblRipStato->setText(QStringLiteral("Ripristino in corso..."));
    updateLocks();
}

void FrmDBDump::restoreFinished(bool ok, const QString &message, const QStringList &lines)
{
    // A load that failed brings no lines, so the list emptied at the start stays empty and the
    // message alone explains the failure.
    m_ui->lstRipristino->addItems(lines);
    m_ui->lblRipStato->setText(ok ? QStringLiteral("Ripristino verificato.") : QStringLiteral("Ripristino non riuscito."));
    updateLocks();
    if (ok)
        showInformation(message);
    else
        showError(message);
}

// ---------------------------------------------------------------- closing

void FrmDBDump::reject()
{
    // Answering no to either question keeps the window open and the work running, even after a yes
    // to the other.
    if (m_export.isRunning()
        && !AskYesNo(QStringLiteral("L'esportazione è ancora in corso. Interromperla e chiudere?")))
        return;
    if (m_restore.isRunning()
        && !AskYesNo(QStringLiteral("Il ripristino è ancora in corso. Interromperlo e chiudere?")))
        return;
    // Nothing is stopped here: a restore still running is killed by the DatabaseRestore destructor
    // when the window is destroyed.
    QDialog::reject();
}

} // namespace quadrillo
