// The service list's window on the real database: search and reset, the
// printed list read back from its PDF, the summary, the correction's
// question, the display-only "Annullato", the charts' exports (and the
// statistics without the charts' plugin) and the dashboard's "Visualizza
// missione".
#include "data/FeaturePlugins.h"
#include "services/ServiceListReport.h"
#include "services/ui/ChartView.h"
#include "services/ui/FrmElServ.h"
#include "services/ui/FrmReport.h"
#include "services/ui/ServiceListModel.h"
#include "shell/ui/DeskTexts.h"
#include "shell/ui/Extensions.h"
#include "shell/ui/FrmPassword.h"
#include "tests/support/Modal.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Widgets.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QAccessible>
#include <QMenu>
#include <QDateEdit>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using namespace quadrillo;

namespace {
using test::child;

// Three services of today: 911 complete, 912 still running (no end), 913
// cancelled. 912 carries texts that look like markup.
void storeServices()
{
    test::execOnOtherDesk({
        "INSERT INTO servizi (id_servizio, num, tipo, cliente, data_serv, mezzo, cs, autista, milite, trasp_a, km, "
        "ora_serv, ora_part, ora_fine, deleted, motivo, note, msa, eli) VALUES "
        "(11, 911, '118', '118', CURDATE(), 'A1', 'ROSSI', 'BIANCHI', 'VERDI', 'ROSSO', 12, '10.00', '10.05', '11.05', 0, "
        "'MALORE', NULL, 'True', 'False'),"
        "(12, 912, '118', '118', CURDATE(), 'A2', 'ROSSI', 'NERI', NULL, 'VERDE', 8, '12.00', '12.05', NULL, 0, "
        "'<b>CADUTA</b> & co', 'riga 1\\nriga <i>2</i>', 'False', 'True'),"
        "(13, 913, 'TRASPORTO', 'PRIVATO', CURDATE(), 'A1', 'NERI', 'BIANCHI', NULL, NULL, 30, '08.00', NULL, NULL, 1, "
        "'DIALISI', NULL, 'False', 'False')",
        "INSERT INTO trasport (id_servizio, num, nominativo, indirizzo, paese, datan) VALUES "
        "(12, 912, 'MARIO ROSSI', 'VIA ROMA 1', 'VARESE', '1941-02-17'), "
        "(12, 912, 'ANNA <u>BIANCHI</u>', 'VIA PO 2', 'TRADATE', NULL)",
    });
}

// Returns the PDF's text as pdftotext writes it to standard output, or an empty string when the
// tool cannot be started or runs longer than 30 seconds. The contents checks of the caller then
// fail.
QString pdfText(const QString &path)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(30000))
        return {};
    // Compatibility normalisation splits ligatures a PDF font may use, such as the single glyph
    // for "fi", back into plain letters, so that searches for ordinary words match.
    return QString::fromUtf8(pdftotext.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}
} // namespace

class ServiceListWindowTest : public QObject, public test::Desk {
    Q_OBJECT

    std::unique_ptr<FrmElServ> window;

    FrmElServ &open()
    {
        window = std::make_unique<FrmElServ>(*mod);
        window->show();
        return *window;
    }

private slots:
    void init()
    {
        // The rows go in before the desk starts, so that whatever the desk reads at its start
        // already finds them.
        test::recreateDatabase(true);
        storeServices();
        startDesk(true);
    }
    void cleanup()
    {
        // The window was built on the desk's module, so it is destroyed before the desk is
        // stopped. Qt Test calls cleanup() after a failed check too, so the order holds then as
        // well.
        window.reset();
        stopDesk();
    }

    void searchShowsRowsTotalsAndResets()
    {
        FrmElServ &w = open();
        const QDate today = QDate::currentDate();
        QCOMPARE(child<QDateEdit>(&w, "date_from")->date(), QDate(today.year(), 1, 1));
        QCOMPARE(child<QDateEdit>(&w, "date_to")->date(), today);
        QVERIFY(!child<QAction>(&w, "AcnView")->isEnabled());
        QVERIFY(child<QComboBox>(&w, "MEZZO")->findData("A2") > 0);   // pickers filled on showing
        // The grid's pop-up menu is read by its name and its entries.
        auto *popup = child<QTableView>(&w, "grdServizi")->findChild<QMenu *>();
        QVERIFY(popup);
        QAccessibleInterface *menu = QAccessible::queryAccessibleInterface(popup);
        QCOMPARE(menu->role(), QAccessible::PopupMenu);
        QCOMPARE(menu->text(QAccessible::Name), QStringLiteral("Menu Elenco Servizi"));
        QCOMPARE(menu->childCount(), 2);
        // The crew filters take a full name.
        for (const char *crew : {"CS", "AUTISTA", "MILITE", "MILITE2", "CENTRALINO"}) {
            auto *combo = child<QComboBox>(&w, crew);
            QVERIFY2(combo->width() > combo->fontMetrics().horizontalAdvance("BIANCHI MARIA LUISA"), crew);
        }

        w.AcnSearchExecute();
        QCOMPARE(w.model().rowCount(), 3);
        QCOMPARE(child<QLabel>(&w, "lblTotali")->text(), QString("Totali : 3"));
        QCOMPARE(child<QLabel>(&w, "lblRiepilogo")->text(), QString("Annullati: 1   Km: 50"));
        QVERIFY(child<QAction>(&w, "AcnView")->isEnabled() && child<QAction>(&w, "AcnEdit")->isEnabled());
        QVERIFY(child<QTableView>(&w, "grdServizi")->isColumnHidden(9));    // "Mezzo": additional information
        QVERIFY(child<QTableView>(&w, "grdServizi")->isColumnHidden(10));   // "Bolla": never
        QVERIFY(!child<QTableView>(&w, "grdServizi")->isColumnHidden(32));  // "Annullato": always

        // A picker's choice filters; Backspace clears it.
        QComboBox *mezzo = child<QComboBox>(&w, "MEZZO");
        mezzo->setCurrentIndex(mezzo->findData("A2"));
        child<QCheckBox>(&w, "chkInfoBase")->setChecked(true);
        w.AcnSearchExecute();
        QCOMPARE(w.model().rowCount(), 1);
        QVERIFY(!child<QTableView>(&w, "grdServizi")->isColumnHidden(9));
        QCOMPARE(w.transported().count(), 2);   // the persons of the first row
        mezzo->setFocus();
        QTest::keyClick(mezzo, Qt::Key_Backspace);
        QCOMPARE(mezzo->currentIndex(), 0);

        // Nothing found: empty grid, 0, no summary nor correction.
        child<QLineEdit>(&w, "edtNominativo")->setText("NESSUNO");
        w.AcnSearchExecute();
        QCOMPARE(w.model().rowCount(), 0);
        QCOMPARE(child<QLabel>(&w, "lblTotali")->text(), QString("Totali : 0"));
        QVERIFY(!child<QAction>(&w, "AcnView")->isEnabled() && !child<QAction>(&w, "AcnEdit")->isEnabled());

        child<QDateEdit>(&w, "date_from")->setDate(QDate(2000, 5, 5));
        w.AcnClearExecute();
        QCOMPARE(w.model().rowCount(), 0);
        QVERIFY(!w.result().isOpen());
        QVERIFY(child<QLineEdit>(&w, "edtNominativo")->text().isEmpty());
        QVERIFY(!child<QCheckBox>(&w, "chkInfoBase")->isChecked());
        QVERIFY(child<QTableView>(&w, "grdServizi")->isColumnHidden(9));
        QCOMPARE(child<QDateEdit>(&w, "date_from")->date(), QDate(today.year(), 1, 1));
    }

    // Birth dates with four-digit years, an empty "ID Ricevuta" for a service
    // without a receipt, and a title that names the window.
    void birthDatesReceiptsAndTitle()
    {
        FrmElServ &w = open();
        QCOMPARE(desktopWindowTitle(w), QString::fromUtf8("Quadrillo — Elenco Servizi"));
        w.AcnSearchExecute();
        const int receipt = 5;
        QCOMPARE(w.model().headerData(receipt, Qt::Horizontal, Qt::DisplayRole).toString(), QString("ID Ricevuta"));
        for (int row = 0; row < w.model().rowCount(); ++row)
            QCOMPARE(w.model().data(w.model().index(row, receipt), Qt::DisplayRole).toString(), QString());
        QCOMPARE(reportCellText("id_fattura", QVariant(QMetaType::fromType<int>())), QString());
        QCOMPARE(reportCellText("id_fattura", 42), QString("42"));

        w.selectRow(1);   // 912, with its two persons
        QAbstractItemModel *persons = child<QTableView>(&w, "grdTrasportati")->model();
        QCOMPARE(persons->rowCount(), 2);
        QStringList births;
        for (int row = 0; row < 2; ++row)
            births << persons->index(row, persons->columnCount() - 1).data().toString();
        QCOMPARE(persons->headerData(persons->columnCount() - 1, Qt::Horizontal).toString(), QString("Data di nascita"));
        births.sort();
        QCOMPARE(births, (QStringList{QString(), QString("17/02/1941")}));
    }

    // "Annullato" shows the flag and cannot be changed in the grid; a screen
    // reader hears "annullato" with the cancelled service's number.
    void cancelledColumnIsDisplayOnly()
    {
        FrmElServ &w = open();
        w.AcnSearchExecute();
        QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(child<QTableView>(&w, "grdServizi"));
        QVERIFY(grid && grid->tableInterface());
        QCOMPARE(grid->tableInterface()->cellAt(2, 0)->text(QAccessible::Name), QStringLiteral("913 annullato"));
        QCOMPARE(grid->tableInterface()->cellAt(0, 0)->text(QAccessible::Name), QStringLiteral("911"));
        const QModelIndex cancelled = w.model().index(2, 32);
        QCOMPARE(w.model().data(cancelled, Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(w.model().data(w.model().index(0, 32), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QVERIFY(!(w.model().flags(cancelled) & (Qt::ItemIsUserCheckable | Qt::ItemIsEditable)));
        QVERIFY(!w.model().setData(cancelled, Qt::Unchecked, Qt::CheckStateRole));
        w.selectRow(2);
        QTest::mouseClick(child<QTableView>(&w, "grdServizi")->viewport(), Qt::LeftButton, {},
                          child<QTableView>(&w, "grdServizi")->visualRect(cancelled).center());
        QTest::keyClick(child<QTableView>(&w, "grdServizi"), Qt::Key_Space);
        QCOMPARE(test::scalarOnOtherDesk("SELECT deleted FROM servizi WHERE num = 913").toInt(), 1);
    }

    // The list as PDF: title, filters, rows, totals; the heading on every page.
    // With every column group on, the landscape pages hold the 31 columns:
    // no value is broken inside a word (a text too wide is shortened with
    // "…"), numbers, dates and times stay whole, and a full page holds at
    // least 25 rows of one line each.
    void printedListReadsBack_data()
    {
        QTest::addColumn<bool>("allColumns");
        QTest::newRow("the columns always shown") << false;
        QTest::newRow("every column group") << true;
    }
    void printedListReadsBack()
    {
        QFETCH(bool, allColumns);
        // 250 more services of today: the list runs over several pages.
        test::execOnOtherDesk({"INSERT INTO servizi (num, tipo, data_serv, mezzo, km, centralino, motivo, luogo, "
                               "luogo_citta, cs, autista, milite, ora_serv, ora_fine) "
                               "SELECT seq, 'TRASPORTO', CURDATE(), 'A3', 1, 'BRAMBILLA', 'MALORE', "
                               "'VIA DEI MILLE 1', 'CASTELLANZA', 'ROSSI', 'BIANCHI', 'VERDI', '10.00', '11.30' "
                               "FROM seq_1000_to_1249"});
        FrmElServ &w = open();
        for (const char *group : {"chkInfoBase", "chkDati118", "chkEquipaggio", "ChkComuniIndirizzi"})
            child<QCheckBox>(&w, group)->setChecked(allColumns);
        w.AcnSearchExecute();
        QCOMPARE(w.model().rowCount(), ServiceList::PageSize);   // the first page only
        QTemporaryDir dir;
        const QString path = dir.filePath("elenco");
        prompts->queueFile(path);
        w.saveListAsPdf();
        QVERIFY(prompts->messages.isEmpty());
        const QString text = pdfText(path + ".pdf");
        QVERIFY2(text.contains("Elenco Servizi"), qPrintable(text));
        QVERIFY(text.contains(QString("Periodo: dal 01/01/%1").arg(QDate::currentDate().year())));
        QVERIFY(text.contains("1249"));          // the last row, beyond the grid's first page
        QVERIFY(text.contains("Totali : 253"));
        QVERIFY(text.contains("Km: 300"));

        const QString today = QDate::currentDate().toString("dd/MM/yyyy");
        const QStringList pages = text.split(QChar(u'\f'), Qt::SkipEmptyParts);
        QVERIFY2(pages.size() >= 2, qPrintable(QString::number(pages.size())));
        int rows = 0;
        for (int p = 0; p < pages.size(); ++p) {
            const QString &page = pages.at(p);
            QVERIFY2(page.contains(QString("Pagina %1 di %2").arg(p + 1).arg(pages.size())), qPrintable(page));
            int onPage = 0;
            for (const QString &line : page.split(u'\n')) {
                // A row: its sheet number first, then the whole date of today.
                static const QRegularExpression row("^\\s*9?1?\\d{3}\\s+");
                if (row.match(line).hasMatch() && line.contains(today))
                    ++onPage;
            }
            if (p + 1 < pages.size())
                QVERIFY2(onPage >= 25, qPrintable(QString("%1 rows on page %2:\n%3").arg(onPage).arg(p + 1).arg(page)));
            rows += onPage;
        }
        QCOMPARE(rows, 253);   // one line each, the date whole on every one
        // Texts whole, or shortened with an ellipsis: never a piece of a word
        // on a line of its own.
        auto wholeOrShortened = [&](const QString &full) {
            int found = int(text.count(full));
            for (int n = 2; n < full.size(); ++n)
                found += int(text.count(full.left(n) + QStringLiteral("...")));
            return found;
        };
        for (const char *heading : {"Interno", "Centralino"})
            QVERIFY2(wholeOrShortened(QLatin1String(heading)) >= pages.size(), heading);
        QVERIFY(wholeOrShortened(QStringLiteral("BRAMBILLA")) >= 250);
        if (allColumns) {
            QVERIFY(wholeOrShortened(QStringLiteral("MALORE")) >= 250);
            QVERIFY(wholeOrShortened(QStringLiteral("CASTELLANZA")) >= 250);
        }
        for (const char *piece : {"MALOR\n", "Centralin\n", "BRAMBIL\n"})
            QVERIFY2(!text.contains(QLatin1String(piece)), piece);
        if (!allColumns)   // a few columns: every text whole
            QVERIFY2(!text.contains(QStringLiteral("...")), qPrintable(text));
    }

    void summaryShowsDatabaseTextsAsPlainText()
    {
        // sheet() takes the service's key, 12, and not its number, 912.
        ServiceList list(mod->connection());
        FrmReport report(nullptr, list.sheet(12));
        QLabel *motivo = report.valueLabel("motivo");
        QCOMPARE(motivo->text(), QString("<b>CADUTA</b> & co"));
        // A QLabel left on automatic format would read the tags as markup and show bold text; the
        // plain format keeps them as typed characters.
        QCOMPARE(motivo->textFormat(), Qt::PlainText);
        QCOMPARE(report.valueLabel("num")->text(), QString("912"));
        QCOMPARE(child<QPlainTextEdit>(&report, "NOTE")->toPlainText(), QString("riga 1\nriga <i>2</i>"));
        QVERIFY(child<QCheckBox>(&report, "chkELI")->isChecked() && !child<QCheckBox>(&report, "chkMSA")->isChecked());
        // The report is never shown in this test, so isVisible() would be false for all its
        // controls. isHidden() tells whether the label itself was hidden.
        QVERIFY(child<QLabel>(&report, "lblAnnullato")->isHidden());
        QCOMPARE(report.valueLabel("nominativo")->text(), QString("MARIO ROSSI"));
        // 912 has two persons: one step forward reaches the last, and the button must then be
        // disabled.
        child<QPushButton>(&report, "btnSuccessivo")->click();
        QCOMPARE(report.valueLabel("nominativo")->text(), QString("ANNA <u>BIANCHI</u>"));
        QVERIFY(!child<QPushButton>(&report, "btnSuccessivo")->isEnabled());

        FrmReport cancelled(nullptr, list.sheet(13));
        QVERIFY(!child<QLabel>(&cancelled, "lblAnnullato")->isHidden());
        QCOMPARE(child<QLabel>(&cancelled, "lblPersona")->text(), QString("Nessun trasportato"));

        // The printed summary escapes the same texts.
        const QString html = serviceSheetHtml(list.sheet(12));
        QVERIFY(html.contains("&lt;b&gt;CADUTA&lt;/b&gt; &amp; co"));
    }

    // "Visualizza" and the dashboard's "Visualizza missione" open the summary
    // of the chosen service.
    void summaryFromListAndDashboard()
    {
        FrmElServ &w = open();
        w.AcnSearchExecute();
        w.selectRow(1);
        QString shown;
        // The handler is set up before the trigger, because the modal summary blocks there until
        // it is closed. Accepting the report from inside is what lets the test go on.
        test::whenModal<FrmReport>([&](FrmReport &report) {
            shown = report.valueLabel("num")->text();
            report.accept();
        });
        child<QAction>(&w, "AcnView")->trigger();
        QCOMPARE(shown, QString("912"));

        mod->qryLast10Service->refresh();
        // Locating 911 makes it the dashboard list's current row, which is the service the handler
        // opens. It differs from the 912 left in "shown", so a summary that did not open would be
        // noticed.
        QVERIFY(mod->qryLast10Service->locate("num", 911));
        test::whenModal<FrmReport>([&](FrmReport &report) {
            shown = report.valueLabel("num")->text();
            report.accept();
        });
        QWidget owner;
        actionHandler("FrmMain.mnuVisualizzaMissione")(owner);
        QCOMPARE(shown, QString("911"));
    }

    // A running service asks first; a cancelled one goes straight to the password.
    void correctionAsksAboutRunningService()
    {
        FrmElServ &w = open();
        w.AcnSearchExecute();
        w.selectRow(1);   // 912: no end, not cancelled
        // With "No" the correction stops at the question. The queued answer must be there before
        // AcnEditExecute() asks.
        prompts->queue(PromptAnswer::No);
        w.AcnEditExecute();
        QCOMPARE(prompts->texts(), QStringList{"Attenzione: la missione selezionata potrebbe essere in corso, "
                                               "procedere lo stesso alle modifiche?"});
        prompts->clear();

        w.selectRow(2);   // 913: cancelled
        bool asked = false;
        test::whenModal<FrmPassword>([&](FrmPassword &password) {
            asked = true;
            password.reject();
        });
        w.AcnEditExecute();
        QVERIFY(asked);
        QVERIFY(prompts->texts().filter("in corso").isEmpty());
        QCOMPARE(w.currentService(), qint64(13));
        // The password window is reached through one shared instance, so it is deleted by hand
        // here and not carried over into another test.
        delete FrmPassword::instance();
    }

    void statisticsExportPictureAndNumbers()
    {
        FrmElServ &w = open();
        QVERIFY(!w.chartView(StatisticsChart::KmByVehicle));   // the plugin comes with the first statistics
        w.computeStatistics();
        QVERIFY(w.chartView(StatisticsChart::KmByVehicle));
        QCOMPARE(w.chartView(StatisticsChart::KmByVehicle)->accessibleDescription(), QString("A1: 12 km; A2: 8 km"));
        QCOMPARE(w.statistics().kmByVehicle, (QList<LabelCount>{{"A1", 12}, {"A2", 8}}));
        QVERIFY(child<QPushButton>(&w, "btnPngKm")->isEnabled());

        QTemporaryDir dir;
        prompts->queueFile(dir.filePath("km"));
        child<QPushButton>(&w, "btnPngKm")->click();
        const QImage picture(dir.filePath("km.png"));
        QVERIFY(!picture.isNull());
        QVERIFY(picture.width() >= 400);
        // The chart is drawn: its bars and labels, not one plain colour.
        QSet<QRgb> colours;
        for (int y = 0; y < picture.height(); y += 7)
            for (int x = 0; x < picture.width(); x += 7)
                colours.insert(picture.pixel(x, y));
        QVERIFY2(colours.size() > 3, qPrintable(QString::number(colours.size())));

        prompts->queueFile(dir.filePath("km.csv"));
        child<QPushButton>(&w, "btnCsvKm")->click();
        QFile csv(dir.filePath("km.csv"));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(csv.readAll()), QString("Mezzo,Km\nA1,12\nA2,8\n"));
        QVERIFY(prompts->messages.isEmpty());
    }

    // Without the charts' plugin the window says so once; the numbers are
    // shown in words in the charts' place and still go to CSV.
    void statisticsWithoutTheChartsPlugin()
    {
        QTemporaryDir noPlugins;
        setPluginFolders({noPlugins.path()});
        FrmElServ &w = open();
        w.computeStatistics();
        setPluginFolders({});
        const QString missing = QString("I grafici non possono essere mostrati: manca il file libquadrillo_charts.so "
                                        "(cercato in %1).")
                                    .arg(noPlugins.path());
        QCOMPARE(prompts->texts(),
                 QStringList{missing + "\nLe statistiche restano disponibili come testo e come file CSV."});
        QVERIFY(!w.chartView(StatisticsChart::KmByVehicle));
        auto *km = child<QWidget>(&w, "chartKm")->findChild<QLabel *>();
        QVERIFY(km);
        QCOMPARE(km->text(), missing + "\n\nA1: 12 km; A2: 8 km");
        QVERIFY(!child<QPushButton>(&w, "btnPngKm")->isEnabled());

        w.computeStatistics();   // told once
        QCOMPARE(prompts->messages.size(), 1);
        QTemporaryDir dir;
        prompts->queueFile(dir.filePath("km.csv"));
        child<QPushButton>(&w, "btnCsvKm")->click();
        QFile csv(dir.filePath("km.csv"));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(csv.readAll()), QString("Mezzo,Km\nA1,12\nA2,8\n"));
    }
};

// Makes the application object and runs every test slot. The .moc file is included after it
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(ServiceListWindowTest)
#include "test_services_list_window.moc"
