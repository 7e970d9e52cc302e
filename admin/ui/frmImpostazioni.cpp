#include "admin/ui/frmImpostazioni.h"

#include "ui_frmImpostazioni.h"

#include "admin/ui/ApplyButtons.h"
#include "data/CodeTables.h"
#include "data/DataSet.h"
#include "data/ErrorHandler.h"
#include "data/Errors.h"
#include "data/ModServ.h"
#include "data/UnitOfWork.h"
#include "data/Prompt.h"
#include "data/Utils.h"
#include "shell/ui/Extensions.h"
#include "shell/ui/SectionAccess.h"

#include <QFileInfo>

namespace quadrillo {

namespace {
const QString Options = QStringLiteral("OPTIONS");
const QString Database = QStringLiteral("DATABASE");
const QString DbExport = QStringLiteral("DBEXPORT");

// Pairs a column of the price table with a member pointer into the generated form class, so one
// static table serves whichever dialog instance applies it with ->*.
struct PriceField {
    const char *field;
    QDoubleSpinBox *Ui::frmImpostazioni::*spin;
};
// Showing, locking and saving all loop over this table, so a price added here takes part in all
// three. The discount "sconto_soci" is handled beside each loop because it is read as an integer,
// not as a double.
const PriceField PriceFields[] = {
    {"costo_fisso", &Ui::frmImpostazioni::spnCostoFisso},
    {"costo_km", &Ui::frmImpostazioni::spnCostoKm},
    {"fermo_macchina", &Ui::frmImpostazioni::spnFermo},
    {"accompagnatore", &Ui::frmImpostazioni::spnAccompagnatore},
    {"secondo_trasportato", &Ui::frmImpostazioni::spnSecondo},
};
} // namespace

// The password is asked before the dialog is constructed, so a refusal reads no settings and shows
// no values. The dialog lives on the stack and exec() blocks until it is closed.
void openAdminSettings(ModServ &mod, QWidget &origin)
{
    if (!requestSectionAccess(mod, QStringLiteral("ADMIN"), &origin)) {
        showPasswordRefused();
        return;
    }
    frmImpostazioni dialog(mod, &origin);
    dialog.exec();
}

frmImpostazioni::frmImpostazioni(ModServ &mod, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::frmImpostazioni>()), m_mod(mod)
{
    m_ui->setupUi(this);

    connect(m_ui->edtDbName, &QLineEdit::textChanged, m_ui->lblDumpDatabaseValue, &QLabel::setText);
    connect(m_ui->edtDbHost, &QLineEdit::textChanged, m_ui->lblDumpHostValue, &QLabel::setText);

    // The click handlers below copy this lambda, since the local variable is gone once the
    // constructor returns. With "/a/b/logo.png" in the field, a file prompt starts in "/a/b" with
    // "logo.png" proposed; an empty answer leaves the field as it was.
    auto browse = [this](QLineEdit *edit, FilePrompt::Mode mode, const QString &caption, const QString &filter) {
        const QString current = edit->text();
        const QString chosen = chooseFile({mode, caption, current.isEmpty() ? QString() : QFileInfo(current).absolutePath(),
                                           mode == FilePrompt::Mode::Folder ? QString() : QFileInfo(current).fileName(),
                                           filter});
        if (!chosen.isEmpty())
            edit->setText(chosen);
    };
    connect(m_ui->btnLogo, &QPushButton::clicked, this, [this, browse] {
        browse(m_ui->edtLogo, FilePrompt::Mode::Open, QStringLiteral("Logo associazione"),
               QStringLiteral("Immagini (*.jpg *.jpeg *.png);;Tutti i file (*)"));
    });
    connect(m_ui->btnReportDir, &QPushButton::clicked, this, [this, browse] {
        browse(m_ui->edtReportDir, FilePrompt::Mode::Folder, QStringLiteral("Directory modelli"), {});
    });
    connect(m_ui->btnDumpPath, &QPushButton::clicked, this, [this, browse] {
        browse(m_ui->edtDumpPath, FilePrompt::Mode::Folder, QStringLiteral("Cartella delle esportazioni"), {});
    });

    // Connected before load() runs, because the selection made there has to reach
    // chooseServiceType() to show the first price.
    connect(m_ui->cmbTipo, &QComboBox::currentIndexChanged, this, [this](int index) { chooseServiceType(index); });
    connect(m_ui->btnModifica, &QPushButton::clicked, this, [this] { guarded([this] { editPrice(); }); });
    connect(m_ui->btnSalva, &QPushButton::clicked, this, [this] { guarded([this] { savePrice(); }); });
    connect(m_ui->btnAnnulla, &QPushButton::clicked, this, [this] { cancelPrice(); });

    bindApplyButtons(*this, m_ui->btnOk, m_ui->btnCancel, m_ui->btnApply, [this] { return apply(); });

    load();
}

// TblCosto belongs to ModServ and not to this dialog, so changes still pending when the window
// closes in mid-edit are dropped here instead of staying in the shared table.
frmImpostazioni::~frmImpostazioni()
{
    if (m_editingPrice)
        m_mod.TblCosto->cancelUpdates();
}

void frmImpostazioni::load()
{
    const QList<ServiceType> types = CodeTables::serviceTypes(m_mod.connection());
    {
        // Filling an empty combo box selects its first entry and would signal that, so the signals
        // are held back until the list is complete.
        const QSignalBlocker quiet(m_ui->cmbTipo);
        m_ui->cmbTipo->clear();
        for (const ServiceType &type : types)
            m_ui->cmbTipo->addItem(type.tiposerv, type.cod);
    }
    // After filling, the index may already be 0, and setting it to 0 again would signal nothing.
    // Going through -1, which chooseServiceType() ignores, makes the next line a real change. If
    // no type has code 1, findData() gives -1 and qMax() falls back to entry 0.
    m_ui->cmbTipo->setCurrentIndex(-1);
    m_ui->cmbTipo->setCurrentIndex(qMax(0, m_ui->cmbTipo->findData(1)));
    setEditingPrice(false);

    m_ui->edtDbHost->setText(ReadSetting(m_mod, Database, QStringLiteral("HOSTNAME")));
    m_ui->edtDbName->setText(ReadSetting(m_mod, Database, QStringLiteral("DATABASE NAME")));
    m_ui->edtDbUser->setText(ReadSetting(m_mod, Database, QStringLiteral("USER NAME")));
    m_ui->edtDbPassword->setText(ReadSetting(m_mod, Database, QStringLiteral("PASSWORD")));
    m_ui->edtDbPort->setText(ReadSetting(m_mod, Database, QStringLiteral("PORT")));
    m_ui->edtDump->setText(ReadSetting(m_mod, DbExport, QStringLiteral("MYSQLDUMP")));
    m_ui->edtDumpUser->setText(ReadSetting(m_mod, DbExport, QStringLiteral("USERNAME")));
    m_ui->edtDumpPassword->setText(ReadSetting(m_mod, DbExport, QStringLiteral("PASSWORD")));
    m_ui->edtDumpPath->setText(ReadSetting(m_mod, DbExport, QStringLiteral("DEFAULT PATH")));
    // The textChanged connections stay silent when the text set equals the old one, for example
    // empty on empty, so both labels are also filled directly.
    m_ui->lblDumpDatabaseValue->setText(m_ui->edtDbName->text());
    m_ui->lblDumpHostValue->setText(m_ui->edtDbHost->text());
    m_ui->edtNomeAssociazione->setText(ReadSetting(m_mod, Options, QStringLiteral("NOME ASSOCIAZIONE")));
    m_ui->edtLogo->setText(ReadSetting(m_mod, Options, QStringLiteral("LOGO ASSOCIAZIONE")));
    m_ui->edtSigla->setText(m_mod.settings.siglaAssociazione);
    m_ui->edtReportDir->setText(ReadSetting(m_mod, Options, QStringLiteral("REPORTDIRECTORY")));
    m_ui->chkSmsd->setChecked(m_mod.settings.smsd);
    m_ui->edtNumeroSms->setText(ReadSetting(m_mod, Options, QStringLiteral("NUMEROSMS")));
}

bool frmImpostazioni::apply()
{
    // One key: written when the screen differs from the file.
    auto write = [this](const QString &section, const char *key, const QString &value) {
        if (ReadSetting(m_mod, section, QLatin1String(key)) == value)
            return false;
        WriteSetting(m_mod, section, QLatin1String(key), value);
        return true;
    };
    try {
        const QString name = m_ui->edtNomeAssociazione->text().trimmed();
        if (write(Options, "NOME ASSOCIAZIONE", name))
            associationNameChanged(name);
        write(Options, "LOGO ASSOCIAZIONE", m_ui->edtLogo->text().trimmed());
        const QString sigla = m_ui->edtSigla->text().trimmed();
        if (sigla != m_mod.settings.siglaAssociazione) {
            WriteSetting(m_mod, Options, QStringLiteral("SIGLA ASSOCIAZIONE"), sigla);
            m_mod.settings.siglaAssociazione = sigla;
        }
        write(Options, "REPORTDIRECTORY", m_ui->edtReportDir->text().trimmed());
        const bool smsd = m_ui->chkSmsd->isChecked();
        if (smsd != m_mod.settings.smsd) {
            WriteSetting(m_mod, Options, QStringLiteral("SMSD"), smsd ? QStringLiteral("True") : QStringLiteral("False"));
            m_mod.settings.smsd = smsd;
            if (smsd)
                m_mod.OpenSMS();
            else
                m_mod.CloseSMS();
        }
        write(Options, "NUMEROSMS", m_ui->edtNumeroSms->text().trimmed());

        write(Database, "DATABASE NAME", m_ui->edtDbName->text().trimmed());
        write(Database, "HOSTNAME", m_ui->edtDbHost->text().trimmed());
        write(Database, "USER NAME", m_ui->edtDbUser->text().trimmed());
        write(Database, "PASSWORD", m_ui->edtDbPassword->text());
        const QString port = m_ui->edtDbPort->text().trimmed();
        bool portOk = port.isEmpty();
        if (!portOk) {
            const int number = port.toInt(&portOk);
            portOk = portOk && number > 0 && number < 65536;
        }
        if (!portOk) {
            showWarning(QStringLiteral("Porta non valida: %1").arg(port));
            m_ui->pages->setCurrentWidget(m_ui->pageDatabase);
            m_ui->edtDbPort->setFocus();
            return false;
        }
        write(Database, "PORT", port);

        write(DbExport, "MYSQLDUMP", m_ui->edtDump->text().trimmed());
        write(DbExport, "USERNAME", m_ui->edtDumpUser->text().trimmed());
        write(DbExport, "PASSWORD", m_ui->edtDumpPassword->text());
        write(DbExport, "DEFAULT PATH", m_ui->edtDumpPath->text().trimmed());
        write(DbExport, "DB HOST", m_ui->edtDbHost->text().trimmed());
    } catch (const DbError &) {
        throw;
    } catch (const Error &error) {
        showWarning(QStringLiteral("Impossibile salvare il file.\n\n") + error.message());
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- prices

void frmImpostazioni::chooseServiceType(int index)
{
    // The row must not move during an edit, or savePrice() would work from another type's
    // position. A negative index means that nothing is selected.
    if (m_editingPrice || index < 0)
        return;
    DataSet &prices = *m_mod.TblCosto;
    if (!prices.isOpen())
        prices.open();
    // Without a price row for this type the current row is cleared, so the previous type's row is
    // not taken for this one.
    if (!prices.locate(QStringLiteral("cod"), m_ui->cmbTipo->itemData(index)))
        prices.setCurrentRow(-1);
    showPrice();
}

void frmImpostazioni::showPrice()
{
    const DataSet &prices = *m_mod.TblCosto;
    // Both the row and its code are checked, because the table is shared and its current row may
    // belong to another type. Without a match all fields show 0.
    const bool found = prices.currentRow() >= 0
                       && prices.value(QStringLiteral("cod")) == m_ui->cmbTipo->currentData();
    for (const PriceField &price : PriceFields)
        (m_ui.get()->*price.spin)->setValue(found ? prices.value(QLatin1String(price.field)).toDouble() : 0.0);
    m_ui->spnSconto->setValue(found ? prices.value(QStringLiteral("sconto_soci")).toInt() : 0);
}

// The one place that switches the price page between viewing and editing. OK and Cancel are
// disabled during an edit so that it is first ended by saving or cancelling. Editing can start
// only with a type selected.
void frmImpostazioni::setEditingPrice(bool editing)
{
    m_editingPrice = editing;
    m_ui->btnOk->setEnabled(!editing);
    m_ui->btnCancel->setEnabled(!editing);
    for (const PriceField &price : PriceFields)
        (m_ui.get()->*price.spin)->setEnabled(editing);
    m_ui->spnSconto->setEnabled(editing);
    m_ui->btnSalva->setEnabled(editing);
    m_ui->btnAnnulla->setEnabled(editing);
    m_ui->cmbTipo->setEnabled(!editing);
    m_ui->btnModifica->setEnabled(!editing && m_ui->cmbTipo->currentIndex() >= 0);
}

void frmImpostazioni::editPrice()
{
    if (m_editingPrice || m_ui->cmbTipo->currentIndex() < 0)
        return;
    setEditingPrice(true);
    m_ui->spnCostoFisso->setFocus();
}

void frmImpostazioni::savePrice()
{
    if (!m_editingPrice)
        return;
    DataSet &prices = *m_mod.TblCosto;
    const QVariant cod = m_ui->cmbTipo->currentData();
    // chooseServiceType() leaves no current row for a type without prices, so its first save
    // appends one and sets the code that later lookups use.
    if (prices.currentRow() < 0 || prices.value(QStringLiteral("cod")) != cod) {
        prices.appendRow();   // a service type without a price row yet
        prices.setValue(QStringLiteral("cod"), cod);
    }
    for (const PriceField &price : PriceFields)
        prices.setValue(QLatin1String(price.field), (m_ui.get()->*price.spin)->value());
    prices.setValue(QStringLiteral("sconto_soci"), m_ui->spnSconto->value());
    try {
        UnitOfWork::apply(m_mod.connection(), {&prices});
    } catch (...) {
        // The failed change is taken out of the shared table and the type's row is looked up
        // again. Rethrowing skips the lines below, so editing stays on and the typed values remain
        // in the spin boxes for another attempt.
        prices.cancelUpdates();
        prices.locate(QStringLiteral("cod"), cod);
        throw;
    }
    setEditingPrice(false);
    showPrice();
}

void frmImpostazioni::cancelPrice()
{
    if (!m_editingPrice)
        return;
    m_mod.TblCosto->cancelUpdates();
    // Editing has to end before the row is chosen again, since chooseServiceType() returns at once
    // while the flag is set. That call then puts the stored prices back on screen.
    setEditingPrice(false);
    chooseServiceType(m_ui->cmbTipo->currentIndex());
}

} // namespace quadrillo
