// The options dialog and the administrator's settings: every key written
// through the windows and read back from servizi.ini (mode 0600, unknown keys
// and comments kept), the prices, the reference grids and the ADMIN password.
#include "admin/ui/ReferenceGrid.h"
#include "admin/ui/frmImpostazioni.h"
#include "admin/ui/frmOpzioni.h"
#include "data/DataSet.h"
#include "data/IniFile.h"
#include "shell/ui/Extensions.h"
#include "shell/ui/FrmAuto.h"
#include "shell/ui/FrmPassword.h"
#include "shell/ui/Startup.h"
#include "tests/support/Modal.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Widgets.h"

#include <QFile>
#include <QMenu>
#include <QTableView>
#include <QtTest>
#include <QtWidgets>

using namespace quadrillo;


namespace {
// What the windows that show the association's name were told.
QStringList namesShown;
// Namespace-scope initialisation makes this call before main() starts, so the callback is in place
// before a test opens a window. The constant exists to give the call an initialiser. namesShown
// has to stay declared above it, because objects in one source file are constructed in order of
// declaration.
const bool viewer = registerAssociationNameViewer([](const QString &name) { namesShown << name; });
} // namespace

namespace {
// Stored for the ADMIN section and then typed into the password window, so both sides of the check
// share one value.
const QString AdminPassword = QStringLiteral("Ammin#2026");

// Lines of servizi.ini that no dialog knows about.
const QString Foreign = QStringLiteral("; nota dell'amministratore: non toccare\n"
                                       "[OPTIONS]\nCOLORE SFONDO=blu\nOSPEDALI=SQL\n");

// Parses the file again on each call, so the answer is what is on disk and not what mod->settings
// holds in memory. A missing key comes back as "<absent>", which keeps "never written" distinct
// from "written as an empty string".
QString iniValue(const QString &path, const char *section, const char *key)
{
    return IniFile::load(path).value(QLatin1String(section), QLatin1String(key)).value_or(QStringLiteral("<absent>"));
}

// Raw content for before-and-after comparisons, where layout and comments count as well as values.
// A file that cannot be opened gives an empty array.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes into the dataset's current row, so click the grid's btnAggiungi first to make the new row
// current, and btnSalva afterwards to store it. The column is looked up by field name, independent
// of the order shown.
void setCell(ReferenceGrid *grid, const QString &field, const QVariant &value)
{
    DataSet *table = grid->dataset();
    QVERIFY(table->setData(table->index(table->currentRow(), table->fieldIndex(field)), value, Qt::EditRole));
}
} // namespace

// test::Desk supplies folder, mod and prompts, which the tests use without declaring them. QObject
// has to stay the first base, because moc requires it.
class AdminSettingsTest : public QObject, public test::Desk {
    Q_OBJECT

    void checkForeignLinesAndMode()
    {
        const QByteArray bytes = fileBytes(folder->iniPath());
        // A comment line has no key, so iniValue() could not find it; the raw bytes are searched
        // instead.
        QVERIFY(bytes.contains("; nota dell'amministratore: non toccare"));
        QCOMPARE(iniValue(folder->iniPath(), "OPTIONS", "COLORE SFONDO"), QStringLiteral("blu"));
        // On Unix, permissions() also reports flags for the current user, so comparing the whole
        // value with 0600 would fail. The owner's read and write bits are tested separately, then
        // the group and other bits are masked out and must all be clear.
        const QFile::Permissions mode = QFile::permissions(folder->iniPath());
        QVERIFY(mode.testFlag(QFile::ReadOwner) && mode.testFlag(QFile::WriteOwner));
        QCOMPARE(mode & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                         | QFile::WriteOther | QFile::ExeOther),
                 QFile::Permissions());
    }

private slots:
    // Runs once for the whole class, while init() and cleanup() surround each test. Tests that
    // write rows therefore use names of their own.
    void initTestCase() { test::recreateDatabase(true); }
    // Foreign goes in before each test, so the save tests can check afterwards that its comment
    // and its COLORE SFONDO line are still there.
    void init() { startDesk(true, Foreign); }
    void cleanup()
    {
        // Qt Test calls cleanup() even when a check has ended the test early, so a window left
        // open is removed here. Deleting a null pointer does nothing. The windows go before
        // stopDesk() because the options dialog was built on mod.
        delete frmOpzioni::instance();
        delete FrmPassword::instance();
        stopDesk();
    }

    void optionsWriteEveryKeyAndReadBack()
    {
        frmOpzioni dialog(*mod);
        // Without show() the later check that the dialog is no longer visible would pass even if
        // btnOk did nothing.
        dialog.show();
        test::child<QCheckBox>(dialog, "chkFeedRss")->setChecked(true);
        test::child<QLineEdit>(dialog, "edtRssOspedali")->setText(QStringLiteral("http://127.0.0.1:1/ospedali.xml"));
        test::child<QLineEdit>(dialog, "edtRssIncidenti")->setText(QStringLiteral("http://127.0.0.1:1/traffico.xml"));
        test::child<QLineEdit>(dialog, "edtNews")->setText(QStringLiteral("http://127.0.0.1:1/news.xml"));
        test::child<QLineEdit>(dialog, "edtBaseIndirizzo")->setText(QStringLiteral("VIA DELLA SEDE 5"));
        test::child<QLineEdit>(dialog, "edtBaseProvincia")->setText(QStringLiteral("VENETO"));
        test::child<QLineEdit>(dialog, "edtBaseComune")->setText(QStringLiteral("ALTROVE"));
        test::child<QLineEdit>(dialog, "edtMappaUrl")->setText(QStringLiteral("https://mappe.invalid/maps?f=q"));
        test::child<QLineEdit>(dialog, "edtMappaIndividua")->setText(QStringLiteral("&cerca="));
        test::child<QLineEdit>(dialog, "edtMappaCoor")->setText(QStringLiteral("&coord="));
        test::child<QLineEdit>(dialog, "edtMappaDestinazione")->setText(QStringLiteral("&a="));
        test::child<QLineEdit>(dialog, "edtMappaPartenza")->setText(QStringLiteral("&da="));
        test::child<QCheckBox>(dialog, "chkAutocomplete")->setChecked(true);
        // click() emits clicked as a mouse press would, whereas setChecked() emits just toggled.
        // One key holds the whole choice: the file name itself for a file, SQL for the database,
        // FALSE for off. MOTIVI thus becomes /srv/elenchi/motivi.txt, with no second key for the
        // path.
        test::child<QRadioButton>(dialog, "rbMotiviFile")->click();
        test::child<QLineEdit>(dialog, "edtMotiviFile")->setText(QStringLiteral("/srv/elenchi/motivi.txt"));
        test::child<QRadioButton>(dialog, "rbComuniSql")->click();
        // Foreign starts the file with OSPEDALI=SQL, so finding FALSE later shows that an existing
        // value was replaced, not merely that a missing one was added.
        test::child<QRadioButton>(dialog, "rbOspedaliOff")->click();
        test::child<QRadioButton>(dialog, "rbTrasportatiSql")->click();
        test::child<QPushButton>(dialog, "btnOk")->click();
        // An empty list means that saving raised no message; a complaint about a field would
        // appear here with its text.
        QCOMPARE(prompts->texts(), QStringList());
        QVERIFY(!dialog.isVisible());

        const QList<std::tuple<const char *, const char *, QString>> expected = {
            {"FEED", "FEEDRSS", "True"},
            {"FEED", "OSPEDALI", "http://127.0.0.1:1/ospedali.xml"},
            {"FEED", "TRAFFICO", "http://127.0.0.1:1/traffico.xml"},
            {"FEED", "NEWS", "http://127.0.0.1:1/news.xml"},
            {"MAPPE", "BASE_INDIRIZZO", "VIA DELLA SEDE 5"},
            {"MAPPE", "BASE_PROVINCIA", "VENETO"},
            {"MAPPE", "BASE_COMUNE", "ALTROVE"},
            {"MAPPE", "MAPPA_URL", "https://mappe.invalid/maps?f=q"},
            {"MAPPE", "MAPPA_INDIVIDUA", "&cerca="},
            {"MAPPE", "MAPPA_COOR", "&coord="},
            {"MAPPE", "MAPPA_DESTINAZIONE", "&a="},
            {"MAPPE", "MAPPA_PARTENZA", "&da="},
            {"OPTIONS", "AUTOCOMPLETE", "True"},
            {"OPTIONS", "MOTIVI", "/srv/elenchi/motivi.txt"},
            {"OPTIONS", "COMUNI", "SQL"},
            {"OPTIONS", "OSPEDALI", "FALSE"},
            {"OPTIONS", "TRASPORTATI", "SQL"},
        };
        // A mismatch ends the test at the first differing key, since QCOMPARE returns from the
        // function.
        for (const auto &[section, key, value] : expected)
            QCOMPARE(iniValue(folder->iniPath(), section, key), value);
        checkForeignLinesAndMode();

        // The running program holds the new values, and the next start reads them.
        QCOMPARE(mod->settings.mappaCoor, QStringLiteral("&coord="));
        QCOMPARE(mod->settings.motivi, QStringLiteral("/srv/elenchi/motivi.txt"));
        // Plain assignment would build the second module while the first was still alive.
        // Resetting first means the new one starts after the old has gone, and its settings must
        // come from the file.
        mod.reset();
        mod = test::makeModServ(*folder);
        QCOMPARE(mod->settings.baseProvincia, QStringLiteral("VENETO"));
        QCOMPARE(mod->settings.mappaPartenza, QStringLiteral("&da="));
        QCOMPARE(mod->settings.trasportati, QStringLiteral("SQL"));
        QVERIFY(mod->settings.feedRss && mod->settings.autoComplete);

        // Shown again, the dialog reflects what is held.
        frmOpzioni again(*mod);
        // This dialog is built on the reloaded module, so the path from file to settings to
        // widgets is covered too. A stored path must select the file button and fill its box,
        // while SQL must leave the file box disabled.
        QVERIFY(test::child<QRadioButton>(again, "rbMotiviFile")->isChecked());
        QCOMPARE(test::child<QLineEdit>(again, "edtMotiviFile")->text(), QStringLiteral("/srv/elenchi/motivi.txt"));
        QVERIFY(test::child<QRadioButton>(again, "rbTrasportatiSql")->isChecked());
        QVERIFY(test::child<QRadioButton>(again, "rbComuniSql")->isChecked() && !test::child<QLineEdit>(again, "edtComuniFile")->isEnabled());
    }

    void motiviFileWithoutNameKeepsTheDialogOpen()
    {
        const QByteArray before = fileBytes(folder->iniPath());
        frmOpzioni dialog(*mod);
        dialog.show();
        test::child<QCheckBox>(dialog, "chkAutocomplete")->setChecked(true);
        test::child<QRadioButton>(dialog, "rbMotiviFile")->click();
        // The file button is checked but has no name, a combination that cannot be stored: MOTIVI
        // would be neither a path, SQL nor FALSE.
        test::child<QLineEdit>(dialog, "edtMotiviFile")->clear();
        // A second, valid change, made to see what happens to the other settings when one is
        // refused.
        test::child<QLineEdit>(dialog, "edtMappaCoor")->setText(QStringLiteral("&ll="));
        test::child<QPushButton>(dialog, "btnOk")->click();
        QCOMPARE(prompts->texts(), QStringList{"Non hai seleziona nessun file per i \"motivi\""});
        QVERIFY(dialog.isVisible());
        // The page holding the faulty field is brought to the front, so the operator sees where
        // the name is needed.
        QCOMPARE(test::child<QTabWidget>(dialog, "pages")->currentWidget(), test::child<QWidget>(dialog, "pageAutocompletamento"));
        // Refusal is per setting, not all or nothing: the valid map value reaches the file
        // although the dialog stays open, and MOTIVI alone is left out. The byte comparison below
        // confirms that the file did change.
        QCOMPARE(iniValue(folder->iniPath(), "MAPPE", "MAPPA_COOR"), QStringLiteral("&ll="));
        QCOMPARE(iniValue(folder->iniPath(), "OPTIONS", "MOTIVI"), QStringLiteral("<absent>"));
        QVERIFY(before != fileBytes(folder->iniPath()));
    }

    void settingsWriteEveryKeyOnlyWhenChanged()
    {
        {
            // No DB HOST yet: the export shows the connection's host, and confirming writes it.
            frmImpostazioni dialog(*mod);
            // With the key absent, the label falls back to the host of the connection in use.
            // apply() then stores that fallback, so this block must come first: otherwise the next
            // one would find DB HOST still to be written.
            QCOMPARE(test::child<QLabel>(dialog, "lblDumpHostValue")->text(), test::serverSettings().host);
            QVERIFY(dialog.apply());
            QCOMPARE(iniValue(folder->iniPath(), "DBEXPORT", "DB HOST"), test::serverSettings().host);
        }
        {
            frmImpostazioni dialog(*mod);
            // Comparing bytes instead of values also catches a save that keeps the values but
            // reorders or reformats the lines.
            const QByteArray before = fileBytes(folder->iniPath());
            QVERIFY(dialog.apply());   // nothing changed: nothing written
            QCOMPARE(fileBytes(folder->iniPath()), before);
        }
        frmImpostazioni dialog(*mod);
        test::child<QLineEdit>(dialog, "edtNomeAssociazione")->setText(QStringLiteral("Croce Verde Borlin"));
        test::child<QLineEdit>(dialog, "edtLogo")->setText(QStringLiteral("/srv/logo.jpg"));
        test::child<QLineEdit>(dialog, "edtSigla")->setText(QStringLiteral("CVB"));
        test::child<QLineEdit>(dialog, "edtReportDir")->setText(QStringLiteral("/srv/modelli"));
        test::child<QCheckBox>(dialog, "chkSmsd")->setChecked(true);
        test::child<QLineEdit>(dialog, "edtNumeroSms")->setText(QStringLiteral("+393330000000"));
        test::child<QLineEdit>(dialog, "edtDbName")->setText(QStringLiteral("quadrillo_5"));
        // Checked before anything is applied: the export labels follow the database boxes as their
        // text changes. The export host has no box filled in here, so db.sede typed once in
        // edtDbHost ends up in both HOSTNAME and DB HOST.
        QCOMPARE(test::child<QLabel>(dialog, "lblDumpDatabaseValue")->text(), QStringLiteral("quadrillo_5"));
        test::child<QLineEdit>(dialog, "edtDbHost")->setText(QStringLiteral("db.sede"));
        QCOMPARE(test::child<QLabel>(dialog, "lblDumpHostValue")->text(), QStringLiteral("db.sede"));
        test::child<QLineEdit>(dialog, "edtDbUser")->setText(QStringLiteral("centralino"));
        // The quotation marks check that such characters survive being written to the file and
        // parsed back.
        test::child<QLineEdit>(dialog, "edtDbPassword")->setText(QStringLiteral("segreta \"1\""));
        test::child<QLineEdit>(dialog, "edtDbPort")->setText(QStringLiteral("3307"));
        test::child<QLineEdit>(dialog, "edtDump")->setText(QStringLiteral("mysqldump"));
        test::child<QLineEdit>(dialog, "edtDumpUser")->setText(QStringLiteral("backup"));
        test::child<QLineEdit>(dialog, "edtDumpPassword")->setText(QStringLiteral("copia"));
        test::child<QLineEdit>(dialog, "edtDumpPath")->setText(QStringLiteral("/srv/backup"));
        QCOMPARE(test::child<QLineEdit>(dialog, "edtDbPassword")->echoMode(), QLineEdit::Password);
        QCOMPARE(test::child<QLineEdit>(dialog, "edtDumpPassword")->echoMode(), QLineEdit::Password);
        // The list is shared by the whole program run, so it is emptied just before Apply. Exactly
        // one entry then proves one notification, not several for the many fields changed.
        namesShown.clear();
        test::child<QPushButton>(dialog, "btnApply")->click();
        QCOMPARE(prompts->texts(), QStringList());
        QCOMPARE(namesShown, QStringList{"Croce Verde Borlin"});   // the windows that show it are told

        const QList<std::tuple<const char *, const char *, QString>> expected = {
            {"OPTIONS", "NOME ASSOCIAZIONE", "Croce Verde Borlin"},
            {"OPTIONS", "LOGO ASSOCIAZIONE", "/srv/logo.jpg"},
            {"OPTIONS", "SIGLA ASSOCIAZIONE", "CVB"},
            {"OPTIONS", "REPORTDIRECTORY", "/srv/modelli"},
            {"OPTIONS", "SMSD", "True"},
            {"OPTIONS", "NUMEROSMS", "+393330000000"},
            {"DATABASE", "DATABASE NAME", "quadrillo_5"},
            {"DATABASE", "HOSTNAME", "db.sede"},
            {"DATABASE", "USER NAME", "centralino"},
            {"DATABASE", "PASSWORD", "segreta \"1\""},
            {"DATABASE", "PORT", "3307"},
            {"DBEXPORT", "MYSQLDUMP", "mysqldump"},
            {"DBEXPORT", "USERNAME", "backup"},
            {"DBEXPORT", "PASSWORD", "copia"},
            {"DBEXPORT", "DEFAULT PATH", "/srv/backup"},
            {"DBEXPORT", "DB HOST", "db.sede"},
        };
        for (const auto &[section, key, value] : expected)
            QCOMPARE(iniValue(folder->iniPath(), section, key), value);
        // The dialog rewrote keys in OPTIONS, the same section that holds the foreign line, so
        // this is where losing it would be likeliest.
        checkForeignLinesAndMode();
        QCOMPARE(mod->settings.siglaAssociazione, QStringLiteral("CVB"));
        QVERIFY(mod->settings.smsd);
        // The outbox query follows the SMSD setting without a restart: open once it is applied as
        // on, closed again below once it is off.
        QVERIFY(mod->qrySmsOutbox->isOpen());   // SMS handling starts at once

        // The same dialog is used again after Apply, so OK must notice a change relative to the
        // values just applied. Switching off writes False and does not remove the key.
        test::child<QCheckBox>(dialog, "chkSmsd")->setChecked(false);
        test::child<QPushButton>(dialog, "btnOk")->click();
        QVERIFY(!mod->settings.smsd);
        QVERIFY(!mod->qrySmsOutbox->isOpen());
        QCOMPARE(iniValue(folder->iniPath(), "OPTIONS", "SMSD"), QStringLiteral("False"));
    }

    void pricesAreStoredForTheChosenType()
    {
        frmImpostazioni dialog(*mod);
        // The dialog starts on the type with code 1 and its price boxes stay locked until
        // btnModifica is clicked.
        QCOMPARE(test::child<QComboBox>(dialog, "cmbTipo")->currentData().toInt(), 1);
        QVERIFY(!test::child<QDoubleSpinBox>(dialog, "spnCostoFisso")->isEnabled());
        // findData() searches by the stored code, which need not equal the position in the list.
        // Code 3 is the one the queries below use as cod = 3.
        test::child<QComboBox>(dialog, "cmbTipo")->setCurrentIndex(test::child<QComboBox>(dialog, "cmbTipo")->findData(3));
        test::child<QPushButton>(dialog, "btnModifica")->click();
        // While prices are being edited, the dialog cannot be closed with its buttons and the type
        // cannot be switched, so the pending figures stay tied to type 3 until btnSalva or
        // btnAnnulla ends the edit.
        QVERIFY(!test::child<QPushButton>(dialog, "btnOk")->isEnabled() && !test::child<QPushButton>(dialog, "btnCancel")->isEnabled() && !test::child<QComboBox>(dialog, "cmbTipo")->isEnabled());
        test::child<QDoubleSpinBox>(dialog, "spnCostoFisso")->setValue(41.5);
        test::child<QDoubleSpinBox>(dialog, "spnCostoKm")->setValue(0.85);
        test::child<QDoubleSpinBox>(dialog, "spnFermo")->setValue(12);
        test::child<QSpinBox>(dialog, "spnSconto")->setValue(15);
        test::child<QDoubleSpinBox>(dialog, "spnAccompagnatore")->setValue(5);
        test::child<QDoubleSpinBox>(dialog, "spnSecondo")->setValue(7.25);
        test::child<QPushButton>(dialog, "btnSalva")->click();
        QVERIFY(test::child<QPushButton>(dialog, "btnOk")->isEnabled() && test::child<QComboBox>(dialog, "cmbTipo")->isEnabled());
        // Reading the table directly shows that the prices were stored, not merely displayed.
        // CONCAT_WS skips NULL values, so an unset column would shorten the text and fail the
        // comparison. The expected text has no padding: a column type returning 41.50 would fail
        // as well.
        QCOMPARE(test::scalarOnOtherDesk(QStringLiteral("SELECT CONCAT_WS('|', costo_fisso, costo_km, fermo_macchina, "
                                                        "sconto_soci, accompagnatore, secondo_trasportato) "
                                                        "FROM costo WHERE cod = 3"))
                     .toString(),
                 QStringLiteral("41.5|0.85|12|15|5|7.25"));

        // "&Annulla" drops a change.
        test::child<QPushButton>(dialog, "btnModifica")->click();
        // 99 replaces the 41.5 saved above. After btnAnnulla both the box and the table must hold
        // 41.5, so the edit is undone on screen and never stored.
        test::child<QDoubleSpinBox>(dialog, "spnCostoFisso")->setValue(99);
        test::child<QPushButton>(dialog, "btnAnnulla")->click();
        QCOMPARE(test::child<QDoubleSpinBox>(dialog, "spnCostoFisso")->value(), 41.5);
        QCOMPARE(test::scalarOnOtherDesk(QStringLiteral("SELECT costo_fisso FROM costo WHERE cod = 3")).toDouble(), 41.5);
    }

    void settingsNeedTheAdminPassword()
    {
        test::setSectionPassword(QStringLiteral("ADMIN"), AdminPassword);
        QWidget origin;
        bool opened = false;
        // The handler has to be registered before openAdminSettings(), because a modal window
        // keeps that call from returning until it is closed.
        test::whenModal<FrmPassword>([](FrmPassword &window) {
            window.passwordBox()->setText(QStringLiteral("sbagliata"));
            window.reject();   // the operator gives up after a wrong password
        });
        openAdminSettings(*mod, origin);
        // Leaving with a wrong password must give exactly one message, and the settings window
        // must not appear.
        QCOMPARE(prompts->messages.size(), 1);
        QVERIFY(prompts->messages.first().text.contains(QStringLiteral("Password non valida!")));

        // Empties the record, so that the final check for no messages concerns the correct
        // password alone.
        prompts->clear();
        test::whenModal<FrmPassword>([&](FrmPassword &window) {
            window.passwordBox()->setText(AdminPassword);
            window.findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
            // Registering this after the click is still in time, since the settings window opens
            // once the password handler has returned. The flag is needed because an attempt that
            // silently opened nothing would also leave the message list empty.
            test::whenModal<frmImpostazioni>([&](frmImpostazioni &settings) {
                opened = true;
                // Closes the settings window, without which openAdminSettings() would not return.
                settings.reject();
            });
        });
        openAdminSettings(*mod, origin);
        QVERIFY(opened);
        QCOMPARE(prompts->texts(), QStringList());
    }

    void referenceGridsStoreAndReachTheMapMenus()
    {
        std::unique_ptr<FrmAuto> main(createStartupWindows());
        main->show();
        frmOpzioni &dialog = frmOpzioni::ensureInstance(*mod, main.get());
        dialog.show();

        ReferenceGrid *hospitals = dialog.grid(QStringLiteral("ospedali"));
        hospitals->btnAggiungi()->click();
        // A new row in a grid locks the dialog's OK and Cancel, as editing prices does in the
        // settings window; btnSalva releases them.
        QVERIFY(!test::child<QPushButton>(dialog, "btnOk")->isEnabled() && !test::child<QPushButton>(dialog, "btnCancel")->isEnabled());
        setCell(hospitals, QStringLiteral("ospedale"), QStringLiteral("H. SAN NUOVO"));
        setCell(hospitals, QStringLiteral("paese"), QStringLiteral("BORLIN"));
        setCell(hospitals, QStringLiteral("latitudine"), QStringLiteral("45.1"));
        setCell(hospitals, QStringLiteral("longitudine"), QStringLiteral("9.2"));
        hospitals->btnSalva()->click();
        QVERIFY(test::child<QPushButton>(dialog, "btnOk")->isEnabled());

        ReferenceGrid *points = dialog.grid(QStringLiteral("colonnine"));
        points->btnAggiungi()->click();
        // Only the name is filled in: a point is accepted without coordinates.
        setCell(points, QStringLiteral("colonnina"), QStringLiteral("PIAZZA NUOVA"));
        points->btnSalva()->click();

        // A count of 1 shows that the row was inserted once and that the latitude was stored with
        // it as 45.1.
        QCOMPARE(test::scalarOnOtherDesk(QStringLiteral("SELECT COUNT(*) FROM ospedali WHERE ospedale = 'H. SAN NUOVO' "
                                                        "AND latitudine = '45.1'"))
                     .toInt(),
                 1);
        // Deleting asks first; "No" keeps the row.
        hospitals->btnElimina()->click();
        // The last message is taken because just the most recent one matters here. The count that
        // follows must still be 1, the row having been kept.
        QCOMPARE(prompts->texts().last(), QStringLiteral("Eliminare il record?"));
        QCOMPARE(test::scalarOnOtherDesk(QStringLiteral("SELECT COUNT(*) FROM ospedali WHERE ospedale = 'H. SAN NUOVO'"))
                     .toInt(),
                 1);
        // The main window refills its map menus through this handler.
        if (!actionHandler(Hook::RefreshMainMapMenus))
            QSKIP("the main window's map menus cannot be refilled in this build");
        // Collects the data of each menu entry, not its visible text, because in Qt an ampersand
        // in the text marks a shortcut key and could make it differ from the stored name.
        auto captions = [&](const char *menu) {
            QStringList names;
            for (QAction *entry : main->menu(QLatin1String(menu))->actions())
                names << entry->data().toString();
            return names;
        };
        // No refill is requested by the test, so the names can be in the menus only if saving in
        // the grids triggered one. Both grids are checked since each feeds a menu of its own.
        QVERIFY(captions("mnuTrovaOspedale").contains(QStringLiteral("H. SAN NUOVO")));
        QVERIFY(captions("mnuTrovaColonnina").contains(QStringLiteral("PIAZZA NUOVA")));

        // The dialog was created with the main window as an argument, and main is destroyed when
        // this function ends, before cleanup() runs. Deleting the dialog here makes it go first.
        delete frmOpzioni::instance();
    }

    void streetDetailsTakeTheTownsPostcode()
    {
        // A street already known in the town gives the lookup its source: VILLAGGIO has postcode
        // 20099 and province MI.
        test::execOnOtherDesk({QStringLiteral("INSERT INTO ortelio (provincia, citta, CAP, via) "
                                              "VALUES ('MI', 'VILLAGGIO', '20099', 'VIA UNO')")});
        // The row was inserted outside this dataset, so what it has already loaded must be
        // refreshed before the dialog uses it.
        mod->TblOrtelio->refresh();
        frmOpzioni dialog(*mod);
        dialog.show();
        ReferenceGrid *streets = dialog.grid(QStringLiteral("ortelio"));
        // The detail boxes merely display the current street until btnAggiungi starts a new one.
        QVERIFY(test::child<QLineEdit>(dialog, "edtOrtCitta")->isReadOnly());
        streets->btnAggiungi()->click();
        QVERIFY(!test::child<QLineEdit>(dialog, "edtOrtCitta")->isReadOnly());
        // keyClicks() sends key events, so the text passes through the box's own input handling,
        // which turns villaggio into VILLAGGIO.
        QTest::keyClicks(test::child<QLineEdit>(dialog, "edtOrtCitta"), QStringLiteral("villaggio"));
        QCOMPARE(test::child<QLineEdit>(dialog, "edtOrtCitta")->text(), QStringLiteral("VILLAGGIO"));
        // Qt emits this signal on Enter or when the box loses focus, and neither happens here, so
        // it is sent by hand. It starts the lookup that fills in postcode and province from the
        // town.
        emit test::child<QLineEdit>(dialog, "edtOrtCitta")->editingFinished();
        QCOMPARE(test::child<QLineEdit>(dialog, "edtOrtCap")->text(), QStringLiteral("20099"));
        QCOMPARE(test::child<QLineEdit>(dialog, "edtOrtProvincia")->text(), QStringLiteral("MI"));
        QTest::keyClicks(test::child<QLineEdit>(dialog, "edtOrtVia"), QStringLiteral("via due"));
        streets->btnSalva()->click();
        // The street is found under its upper-case name, and the values that were filled in, not
        // typed, must have been stored with it.
        QCOMPARE(test::scalarOnOtherDesk(QStringLiteral("SELECT CONCAT_WS('|', citta, CAP, provincia) FROM ortelio "
                                                        "WHERE via = 'VIA DUE'"))
                     .toString(),
                 QStringLiteral("VILLAGGIO|20099|MI"));
    }
};

// Supplies main() with an application object and runs the private slots as tests. The .moc file
// has to be included below because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(AdminSettingsTest)
#include "test_admin_settings.moc"
