// The street window: the street register look-up, the note, the searches and
// the map addresses they build, the web view (its plugin) loading a page from
// a local server, the window without its plugin, and the main window's
// entries that open it.
#include "data/FeaturePlugins.h"
#include "data/Utils.h"
#include "shell/MapAddress.h"
#include "shell/ui/Extensions.h"
#include "shell/ui/FrmAuto.h"
#include "shell/ui/FrmStrade.h"
#include "shell/ui/MapView.h"
#include "shell/ui/Startup.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace quadrillo;

namespace {
// The web view shares its graphics context with the rest of the program.
const bool sharedContexts = (QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts), true);

// Looks a control up by both its object name and its type, at any depth below the window. qFatal
// ends the whole test program when either does not match, so callers use the pointer unchecked; a
// renamed control stops the run at once with its name.
template <typename T>
T *part(QObject &window, const char *name)
{
    T *found = window.findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no %s", name);
    return found;
}

// The controls of the street window the tests use.
struct Parts {
    // Finds the whole set of controls at construction, so a missing one ends the run even in a
    // test that doesn't use it. The window must already have built its controls.
    explicit Parts(QObject &w)
        : to_via(part<QLineEdit>(w, "to_via")), to_comune(part<QLineEdit>(w, "to_comune")),
          to_provincia(part<QLineEdit>(w, "to_provincia")), da_via(part<QLineEdit>(w, "da_via")),
          da_comune(part<QLineEdit>(w, "da_comune")), chkPartenzaSede(part<QCheckBox>(w, "chkPartenzaSede")),
          rbPercorso(part<QRadioButton>(w, "rbPercorso")), btnRicerca(part<QPushButton>(w, "btnRicerca")),
          grpOrtelio(part<QGroupBox>(w, "grpOrtelio")), lblOrtelio(part<QLabel>(w, "lblOrtelio")),
          lblCoordinate(part<QLabel>(w, "lblCoordinate")), memoNote(part<QPlainTextEdit>(w, "memoNote")),
          btnModificaNote(part<QPushButton>(w, "btnModificaNote")), btnSalvaNote(part<QPushButton>(w, "btnSalvaNote")),
          btnAnnullaNote(part<QPushButton>(w, "btnAnnullaNote")), ProgressBar(part<QProgressBar>(w, "ProgressBar")),
          mnuTrovaColonnina(part<QMenu>(w, "mnuTrovaColonnina")), mnuTrovaOspedale(part<QMenu>(w, "mnuTrovaOspedale"))
    {
    }
    // The pointers belong to the window and dangle once it is destroyed. Closing it leaves them
    // valid: one test goes on reading them after close().
    QLineEdit *to_via, *to_comune, *to_provincia, *da_via, *da_comune;
    QCheckBox *chkPartenzaSede;
    QRadioButton *rbPercorso;
    QPushButton *btnRicerca;
    QGroupBox *grpOrtelio;
    QLabel *lblOrtelio, *lblCoordinate;
    QPlainTextEdit *memoNote;
    QPushButton *btnModificaNote, *btnSalvaNote, *btnAnnullaNote;
    QProgressBar *ProgressBar;
    QMenu *mnuTrovaColonnina, *mnuTrovaOspedale;
};

// Settings for the test that compares address strings without loading them. The base already
// carries a question mark and a first parameter, so the other parts start with an ampersand.
HeldSettings mapSettings()
{
    HeldSettings s;
    s.mappaUrl = QStringLiteral("http://127.0.0.1:9/maps?f=q");
    s.mappaIndividua = QStringLiteral("&q=");
    s.mappaPartenza = QStringLiteral("&saddr=");
    s.mappaDestinazione = QStringLiteral("&daddr=");
    s.mappaCoor = QStringLiteral("&sll=");
    return s;
}
} // namespace

// QtTest runs initTestCase() once, then init() and cleanup() around each test function and each
// data row, so every row gets its own server and desk while the database is shared by the whole
// run.
class TestShellMaps : public QObject, public test::Desk {
    Q_OBJECT

    std::unique_ptr<test::LocalHttpServer> server;

    // The caller owns the window. As a local of the test function it is destroyed on return,
    // before cleanup() stops the desk whose mod it was built on.
    std::unique_ptr<FrmStrade> openWindow()
    {
        auto window = std::make_unique<FrmStrade>(*mod);
        window->show();
        return window;
    }
    // This panel shows the address of the latest search until the page has loaded, when "Pagina
    // caricata" replaces it. Read it before waiting for a load.
    QString address(FrmStrade &window) { return window.statusPanel(1)->text(); }

private slots:
    // Built once for all tests, and the expected captions depend on its number of streets. A test
    // that inserts a row therefore deletes it again at its end.
    void initTestCase() { test::recreateDatabase(true); }

    void init()
    {
        // The server has to exist before the desk starts, because its URL is written into the
        // desk's MAPPA_URL.
        server = std::make_unique<test::LocalHttpServer>();
        server->setFallback({200, "<html><head><title>Mappa di prova</title></head><body>mappa</body></html>",
                             "text/html; charset=utf-8"});
        // The BASE_ entries are the seat: they come back in the tests as
        // VIA%20GARIBALDI%201+TRADATE+LOMBARDIA, the province text being used as it stands.
        startDesk(false, QStringLiteral("[MAPPE]\nMAPPA_URL=%1\nMAPPA_INDIVIDUA=&q=\nMAPPA_PARTENZA=&saddr=\n"
                                        "MAPPA_DESTINAZIONE=&daddr=\nMAPPA_COOR=&sll=\nBASE_INDIRIZZO=VIA GARIBALDI 1\n"
                                        "BASE_COMUNE=TRADATE\nBASE_PROVINCIA=LOMBARDIA\n")
                                 .arg(server->url(QStringLiteral("/maps?f=q"))));
    }
    void cleanup()
    {
        // Reverse order of init(): the desk, whose settings point at the server, goes first.
        stopDesk();
        server.reset();
    }

    // The expected text is street, town and province joined by a bare plus, with blanks inside a
    // part written as %20. The plus thus marks the borders between parts: "VIA DEI MILLE 12" and
    // "TRADATE" give VIA%20DEI%20MILLE%2012+TRADATE+VA.
    void mapAddresses_data()
    {
        QTest::addColumn<QString>("street");
        QTest::addColumn<QString>("town");
        QTest::addColumn<QString>("expected");
        QTest::newRow("blanks") << "VIA DEI MILLE 12" << "TRADATE" << "VIA%20DEI%20MILLE%2012+TRADATE+VA";
        QTest::newRow("apostrophe") << "VIA SANT'ANNA" << "TRADATE" << "VIA%20SANT%27ANNA+TRADATE+VA";
        // Accented letters are escaped as their UTF-8 bytes, so one letter gives two escapes: À
        // becomes %C3%80.
        QTest::newRow("accents") << "VIA CITTÀ" << "CANTÙ" << "VIA%20CITT%C3%80+CANT%C3%99+VA";
        // Left as it is, the ampersand in the town would end the value and start a second q
        // parameter; escaped, it stays part of the town's name.
        QTest::newRow("ampersand") << "VIA A&B" << "X&q=Y" << "VIA%20A%26B+X%26q%3DY+VA";
        // An unescaped hash would begin the URL's fragment, and the house number, town and
        // province would not reach the server.
        QTest::newRow("hash") << "VIA ROMA #3" << "TRADATE" << "VIA%20ROMA%20%233+TRADATE+VA";
    }
    void mapAddresses()
    {
        QFETCH(QString, street);
        QFETCH(QString, town);
        QFETCH(QString, expected);
        const HeldSettings s = mapSettings();
        // Mind the argument order: placeAddress takes town, province, street, while the places
        // given to routeAddress are street, town, province.
        QCOMPARE(placeAddress(s, town, QStringLiteral("VA"), street), s.mappaUrl + QStringLiteral("&q=") + expected);
        QCOMPARE(routeAddress(s, {QStringLiteral("VIA GARIBALDI 1"), QStringLiteral("TRADATE"), QStringLiteral("VA")},
                              {street, town, QStringLiteral("VA")}),
                 s.mappaUrl + QStringLiteral("&saddr=VIA%20GARIBALDI%201+TRADATE+VA&daddr=") + expected);
    }

    // The caption has its own wording for no street, one street and several, and no count at all
    // when no look-up was made.
    void streetLookUpCaptions_data()
    {
        QTest::addColumn<QString>("town");
        QTest::addColumn<QString>("province");
        QTest::addColumn<QString>("street");
        QTest::addColumn<QString>("caption");
        QTest::newRow("none") << "" << "" << "VIA CHE NON C'E" << "Ortelio (nessuna strada)";
        QTest::newRow("one") << "" << "" << "MANZONI" << "Ortelio (1 strada)";
        QTest::newRow("several") << "" << "" << "ROMA" << "Ortelio (4 strade)";
        // Part of a town's name in lower case is enough: "locate" cuts the four ROMA streets down
        // to one.
        QTest::newRow("town narrows") << "locate" << "" << "ROMA" << "Ortelio (1 strada)";
        QTest::newRow("province narrows") << "" << "COMO" << "VIA" << "Ortelio (4 strade)";
        // Two blanks count as an empty street, even with a town filled in.
        QTest::newRow("blank street: no look-up") << "TRADATE" << "" << "  " << "Ortelio";
    }
    void streetLookUpCaptions()
    {
        QFETCH(QString, town);
        QFETCH(QString, province);
        QFETCH(QString, street);
        QFETCH(QString, caption);
        auto window = openWindow();
        Parts f(*window);
        // Town and province go in first: setText sends no key events, so it is the typing in the
        // street box that runs the look-up with both filters in place.
        f.to_comune->setText(town);
        f.to_provincia->setText(province);
        QTest::keyClicks(f.to_via, street);   // every key release looks up again
        QCOMPARE(f.grpOrtelio->title(), caption);
        QCOMPARE(f.to_via->text(), street.toUpper());
    }

    void streetShownEscapedAndNoteStored()
    {
        // Inserted from another desk, before the window opens. The street holds angle brackets and
        // an ampersand, which a rich text label would otherwise take as markup.
        test::execOnOtherDesk({QStringLiteral(
            "INSERT INTO ortelio (id, provincia, citta, CAP, via, tavola, cord, ortelio, note) VALUES "
            "(100, 'VARESE', 'TRADATE', '21049', 'VIA <I>PONTE</I> & C', '12', 'B1', '12-B1', 'vecchia')")});
        auto window = openWindow();
        Parts f(*window);
        // PONTE stands in the middle of the stored street, so the look-up matches inside the name
        // and not just at its start.
        QTest::keyClicks(f.to_via, QStringLiteral("PONTE"));
        QCOMPARE(f.grpOrtelio->title(), QStringLiteral("Ortelio (1 strada)"));
        // The bold tags are the label's own, while the characters that came from the database must
        // arrive escaped.
        QVERIFY2(f.lblOrtelio->text().contains(QStringLiteral("Indirizzo: <b>VIA &lt;I&gt;PONTE&lt;/I&gt; &amp; C</b>")),
                 qPrintable(f.lblOrtelio->text()));
        QCOMPARE(f.memoNote->toPlainText(), QStringLiteral("vecchia"));
        QVERIFY(f.memoNote->isReadOnly());

        // Cancel keeps the stored note; save writes it.
        f.btnModificaNote->click();
        QVERIFY(!f.memoNote->isReadOnly());
        f.memoNote->setPlainText(QStringLiteral("da scartare"));
        f.btnAnnullaNote->click();
        QCOMPARE(f.memoNote->toPlainText(), QStringLiteral("vecchia"));
        f.btnModificaNote->click();
        // The apostrophe would end the text literal if the note were pasted into the SQL statement
        // unescaped.
        f.memoNote->setPlainText(QStringLiteral("PASSO CARRAIO: L'AMBULANZA NON PASSA"));
        f.btnSalvaNote->click();
        QVERIFY(f.memoNote->isReadOnly());
        // Read back from the other desk, which shows that the note reached the database and not
        // just the box.
        QCOMPARE(test::scalarOnOtherDesk(QStringLiteral("SELECT note FROM ortelio WHERE id = 100")).toString(),
                 QStringLiteral("PASSO CARRAIO: L'AMBULANZA NON PASSA"));
        test::execOnOtherDesk({QStringLiteral("DELETE FROM ortelio WHERE id = 100")});
    }

    void searchesBuildTheirAddresses()
    {
        auto window = openWindow();
        Parts f(*window);
        const QString base = mod->settings.mappaUrl;

        // All destination boxes are still empty here, which has its own message, different from
        // the one for a street that isn't found.
        f.btnRicerca->click();
        QCOMPARE(prompts->texts(), QStringList{QStringLiteral("Nessun indirizzo specificato")});

        // No street found and no town: the boxes are not enough.
        QTest::keyClicks(f.to_via, QStringLiteral("SCONOSCIUTA"));
        f.btnRicerca->click();
        QCOMPARE(prompts->texts().constLast(), QStringLiteral("Inserire una destinazione valida"));

        // With rows found, the current street row is the destination, not the boxes.
        f.to_via->clear();
        f.to_comune->setText(QStringLiteral("LOCATE"));
        QTest::keyClicks(f.to_via, QStringLiteral("ROMA"));
        f.btnRicerca->click();
        // The box said LOCATE, but the address carries the found row's full town and its province,
        // COMO, which was not typed.
        QCOMPARE(address(*window), base + QStringLiteral("&q=VIA%20ROMA+LOCATE%20VARESINO+COMO"));
        // The search also writes the row's town back into the box.
        QCOMPARE(f.to_comune->text(), QStringLiteral("LOCATE VARESINO"));

        // A route starts from the seat.
        f.rbPercorso->click();
        // Return in a destination box starts the search just as the button does.
        QTest::keyClick(f.to_comune, Qt::Key_Return);
        QCOMPARE(address(*window), base + QStringLiteral("&saddr=VIA%20GARIBALDI%201+TRADATE+LOMBARDIA"
                                                         "&daddr=VIA%20ROMA+LOCATE%20VARESINO+COMO"));
        // Latitude comes first, and the comma between the two values stays unescaped.
        window->IndividuaCoordinate(QStringLiteral("45.7102"), QStringLiteral("8.9071"));
        QCOMPARE(address(*window), base + QStringLiteral("&sll=45.7102,8.9071"));
        QCOMPARE(f.lblCoordinate->text(), QStringLiteral("Latitudine: 45.7102\nLongitudine: 8.9071"));
        // Still the two messages from the start: the searches that succeeded asked nothing.
        QCOMPARE(prompts->messages.size(), 2);

        // Closing clears the search, and the next route starts from the seat again.
        f.chkPartenzaSede->setChecked(false);
        // Unticking the seat empties the starting street, so the values found after close() were
        // put back by closing.
        QVERIFY(f.da_via->text().isEmpty());
        window->close();
        QVERIFY(f.chkPartenzaSede->isChecked());
        QCOMPARE(f.da_via->text(), QStringLiteral("VIA GARIBALDI 1"));
        QCOMPARE(f.da_comune->text(), QStringLiteral("TRADATE"));
        QVERIFY(f.to_via->text().isEmpty());
        QCOMPARE(f.grpOrtelio->title(), QStringLiteral("Ortelio"));
        QCOMPARE(f.lblCoordinate->text(), QStringLiteral("Latitudine: n/a\nLongitudine: n/a"));
    }

    void webViewLoadsTheMapPage()
    {
        auto window = openWindow();
        QVERIFY(window->mapView());
        QVERIFY(prompts->messages.isEmpty());
        // The spy is set up before the search starts, so that the signal can't be missed.
        QSignalSpy finished(window->mapView(), &MapView::loadFinished);
        window->TrovaSede();
        const QString expected = mod->settings.mappaUrl + QStringLiteral("&q=VIA%20GARIBALDI%201+TRADATE+LOMBARDIA");
        QCOMPARE(address(*window), expected);
        QCOMPARE(Parts(*window).ProgressBar->value(), 0);
        // The wait ends as soon as the signal comes; the minute is just the upper limit for a slow
        // start of the web engine.
        QVERIFY(finished.wait(60000));
        QCOMPARE(finished.first().first().toBool(), true);
        QCOMPARE(address(*window), QStringLiteral("Pagina caricata"));
        QCOMPARE(Parts(*window).ProgressBar->value(), 100);
        // The title may arrive after loadFinished, hence the polling comparison.
        QTRY_COMPARE(window->mapView()->title(), QStringLiteral("Mappa di prova"));
        // The server records path and query without scheme, host and port, so the expected address
        // is cut from "/maps" on. Finding it there shows that the escapes went over the wire
        // unchanged.
        QVERIFY(server->requests.contains(expected.mid(expected.indexOf(QStringLiteral("/maps"))).toLatin1()));
    }

    void withoutItsPluginTheWindowSaysSoAndStillFindsStreets()
    {
        QTemporaryDir noPlugins;
        // The folders matter while the window is being built, so the default can be restored right
        // after openWindow().
        setPluginFolders({noPlugins.path()});
        auto window = openWindow();
        setPluginFolders({});
        QVERIFY(!window->mapView());
        const QString missing = QStringLiteral("La mappa non può essere mostrata: manca il file libquadrillo_webmap.so "
                                               "(cercato in %1).")
                                    .arg(noPlugins.path());
        QCOMPARE(prompts->texts(),
                 QStringList{missing + QStringLiteral("\nLa ricerca delle strade e le note restano disponibili.")});
        QCOMPARE(part<QLabel>(*window, "lblMappaMancante")->text(), missing);

        Parts f(*window);
        QTest::keyClicks(f.to_via, QStringLiteral("ROMA"));
        QCOMPARE(f.grpOrtelio->title(), QStringLiteral("Ortelio (4 strade)"));
        window->TrovaSede();   // nothing to load the address in
        QCOMPARE(address(*window), mod->settings.mappaUrl + QStringLiteral("&q=VIA%20GARIBALDI%201+TRADATE+LOMBARDIA"));
        // Refreshing and closing must cope with the null mapView() and add no second message.
        part<QAction>(*window, "actRefresh")->trigger();
        window->close();
        QCOMPARE(prompts->messages.size(), 1);
        QVERIFY(server->requests.isEmpty());
    }

    void mainWindowOpensTheStreetWindow()
    {
        // The main window owns the street window, so the pointer from instance() below is valid
        // until main.reset().
        std::unique_ptr<FrmAuto> main(createStartupWindows());
        main->show();
        QVERIFY(addressLocator());
        QMenu *colonnine = main->menu(QStringLiteral("mnuTrovaColonnina"));
        QVERIFY(!colonnine->actions().isEmpty());
        QCOMPARE(colonnine->actions().first()->text(), QStringLiteral("Casello a8"));
        colonnine->actions().first()->trigger();
        FrmStrade *window = FrmStrade::instance();
        QVERIFY(window && window->isVisible());
        QCOMPARE(Parts(*window).lblCoordinate->text(), QStringLiteral("Latitudine: 45.6478\nLongitudine: 8.8132"));
        QCOMPARE(Parts(*window).mnuTrovaOspedale->actions().size(), 4);

        // A place added later appears after the refresh of the menus.
        test::execOnOtherDesk({QStringLiteral("INSERT INTO colonnine (id, colonnina, comune, latitudine, longitudine) "
                                              "VALUES (9, 'AAA PROVA', 'TRADATE', '45.1', '8.1')")});
        // One call rebuilds the menus of both windows. The QMenu pointers stay valid, but the
        // actions are fetched again. AAA sorts first, and the menu shows it with one capital: "Aaa
        // prova".
        refreshMapMenus();
        QCOMPARE(colonnine->actions().first()->text(), QStringLiteral("Aaa prova"));
        QCOMPARE(Parts(*window).mnuTrovaColonnina->actions().first()->text(), QStringLiteral("Aaa prova"));
        test::execOnOtherDesk({QStringLiteral("DELETE FROM colonnine WHERE id = 9")});

        // The frames' map button locates the place; "Trova Sede" of the main window too.
        window->hide();
        // The locator takes town, province and street, here with the province left empty, and must
        // bring the hidden window back.
        addressLocator()(*main, QStringLiteral("TRADATE"), QString(), QStringLiteral("VIA DEI MILLE"));
        QVERIFY(window->isVisible());
        QCOMPARE(Parts(*window).to_via->text(), QStringLiteral("VIA DEI MILLE"));
        main->action(QStringLiteral("AcnTrovaSede"))->trigger();
        QCOMPARE(Parts(*window).to_via->text(), QStringLiteral("VIA GARIBALDI 1"));
        main.reset();
        QVERIFY(!FrmStrade::instance());   // destroyed with the main window
    }
};

// The macro creates the application object inside main(). The attribute for shared contexts has to
// be set before that, which is why a constant initialised at namespace scope sets it.
QTEST_MAIN(TestShellMaps)
#include "test_shell_maps.moc"
