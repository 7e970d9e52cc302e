// The live feeds: downloads from a local server, the tree, the texts and the
// status, the errors, the refresh that drops the replies of the one before,
// and the printed report through a shipped template.
#include "shell/FeedReport.h"
#include "shell/LiveFeeds.h"
#include "shell/ui/FeedBand.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/Modal.h"
#include "tests/support/TestSupport.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QTreeWidget>
#include <QtTest>

using namespace quadrillo;

namespace {

// Joins the arguments into the XML exactly as given, with no escaping, so a caller must pass text
// that is already escaped or wrapped in CDATA. That is what lets the fixtures below choose their
// own level of escaping. The fixed pubDate of 09:30 +0200 is the one treeTextsAndStatus expects on
// screen.
QByteArray rss(const QByteArray &channel, const QList<std::array<QByteArray, 3>> &items)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\"><channel><title>" + channel +
                     "</title><link>http://centrale.invalid/</link>"
                     "<lastBuildDate>Tue, 10 Jun 2025 08:00:00 +0200</lastBuildDate>";
    for (const auto &[title, description, link] : items)
        xml += "<item><title>" + title + "</title><link>" + link + "</link><description>" + description +
               "</description><pubDate>Tue, 10 Jun 2025 09:30:00 +0200</pubDate></item>";
    return xml + "</channel></rss>";
}

// Texts as the centre writes them: accents, HTML kept as escaped text.
const QByteArray Ospedali = rss("Segnalazioni Ospedali", {
    {"Segnalazione Ospedale : CIRCOLO VARESE", "Pronto soccorso &lt;b&gt;chiuso&lt;/b&gt;&lt;br&gt;Città: più attesa",
     "http://centrale.invalid/h/1"},
    {"segnalazione ospedale : SAN DONATO", "Sovraffollato", "javascript:alert(1)"},
});
// Escaped once: after XML decoding the title reads "Chiusura <A8> & svincolo". A8 looks like a tag
// but has to survive as text, unlike the <i> and <b> in Marked.
const QByteArray Traffico = rss("Info Traffico", {
    {"Chiusura &lt;A8&gt; &amp; svincolo", "Code fino a Gallarate", "https://centrale.invalid/t/1"},
});
// Markup and character references as feeds send them: escaped once more
// inside the XML, or in a CDATA section.
const QByteArray Marked = rss("Avvisi &amp;amp; notizie", {
    {"118 &amp;quot;Raravo&amp;quot; &lt;i&gt;oggi&lt;/i&gt;",
     "Codici verdi &amp;amp; bianchi: &lt;i&gt;Dirottare&lt;/i&gt; all&amp;#39;ospedale&lt;br/&gt;Seconda riga"
     "&lt;script&gt;alert(1)&lt;/script&gt;&lt;p&gt;Terza &amp;lt;riga&amp;gt;&lt;/p&gt;",
     "http://centrale.invalid/m/1"},
    {"<![CDATA[Via Roma &egrave; <b>chiusa</b>]]>", "<![CDATA[<a href=\"x\">Dalle</a> 8 &ndash; 12<BR>Km &lt; 3]]>",
     "http://centrale.invalid/m/2"},
});
// The three main fixtures hold 2, 1 and 3 items, so a child count tells which feed a branch came
// from, and a full table has 6 rows.
const QByteArray News = rss("News 118", {
    {"Esercitazione", "Perché è già lunedì", "http://centrale.invalid/n/1"},
    {"Nuova sede", "Inaugurazione", "http://centrale.invalid/n/2"},
    {"Corso BLS", "Iscrizioni aperte", "http://centrale.invalid/n/3"},
});

// Member order matters. The window comes first because the widgets take it as parent and are
// deleted with it; the band comes last, so it is destroyed while the widgets it was given still
// exist.
struct Band {
    QWidget window;
    QTreeWidget *tree = new QTreeWidget(&window);
    QLabel *title = new QLabel(&window), *date = new QLabel(&window), *link = new QLabel(&window);
    QPlainTextEdit *text = new QPlainTextEdit(&window);
    FeedBand band;

    // The window has to be shown because isVisible() on a child is true only when its parents are
    // visible too; the checks on the link label depend on it.
    explicit Band(ModServ &mod) : band(mod, {tree, title, date, link, text}) { window.show(); }

    // Gives each top-level node as "name:children", sorted, so that a comparison does not depend
    // on the order in which replies arrive. Use topLevel() where the order itself is under test.
    QStringList branches() const
    {
        QStringList names;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            names << QStringLiteral("%1:%2").arg(tree->topLevelItem(i)->text(0)).arg(tree->topLevelItem(i)->childCount());
        names.sort();
        return names;
    }
    // Without the recursive flag findItems looks at top-level items only, so a leaf with the same
    // text is not found. Returns null when there is no such branch; wait for the tree to fill
    // before using the result.
    QTreeWidgetItem *branch(const QString &name) const
    {
        const auto found = tree->findItems(name, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    }
};

// Kept in alphabetical order, because branches() sorts what it returns.
const QStringList AllBranches = {QStringLiteral("Info Traffico:1"), QStringLiteral("News 118:3"),
                                 QStringLiteral("Segnalazioni Ospedali:2")};

} // namespace

// QObject has to stay the first base class, as moc requires. The desk is started and stopped
// around every test, so a test may change mod->settings without restoring them.
class TestShellFeeds : public QObject, public test::Desk {
    Q_OBJECT

    std::unique_ptr<test::LocalHttpServer> server;

    // A filled template printed to PDF and read back with pdftotext.
    static QString printedText(const QString &html)
    {
        // Removed with the PDF inside it when the function returns, so the text has to be read
        // before then.
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("feed.pdf")));
        printFeedReport(html, printer);
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"), {printer.outputFileName(), QStringLiteral("-")});
        // Also false when the program could not be started. The message returned in its place
        // makes the caller's search for the expected text fail.
        if (!pdftotext.waitForFinished(30000))
            return QStringLiteral("pdftotext did not finish");
        // NFKC: the PDF's typographic ligatures ("ffi") read back as letters.
        return QString::fromUtf8(pdftotext.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    }

    // Points the three feeds at paths on the local server and switches them on. The full URLs
    // matter later as well: the tests use them as keys into TblMemory() and look for them in error
    // texts. Call it before building the Band, as the tests here do.
    void useFeeds(const QString &ospedali, const QString &traffico, const QString &news)
    {
        mod->settings.feedRss = true;
        mod->settings.feedOspedali = server->url(ospedali);
        mod->settings.feedTraffico = server->url(traffico);
        mod->settings.feedNews = server->url(news);
    }

private slots:
    void initTestCase() { test::recreateDatabase(); }

    // Runs before each test and each data row, so replaced answers and recorded requests do not
    // carry over. The order is fixed: useFeeds writes to mod->settings and asks the server for its
    // URLs, so the desk and the server must both be there first.
    void init()
    {
        startDesk(false);
        server = std::make_unique<test::LocalHttpServer>();
        server->set("/rss/118Ospedali.xml", {200, Ospedali});
        server->set("/rss/118Traffico.xml", {200, Traffico});
        server->set("/rss/118News.xml", {200, News});
        // Status 200 with no body: the request itself succeeds, so the failure has to come from
        // the size of the file.
        server->set("/rss/vuoto.xml", {200, {}});
        // Breaks off inside an open item: it downloads without error and fails only when it is
        // parsed.
        server->set("/rss/rotto.xml", {200, "<?xml version=\"1.0\"?><rss><channel><title>Rotto</title><item>"});
        // Gives no answer, so a download of this path ends only through the downloader's timeout.
        server->silence("/rss/muto.xml");
        useFeeds(QStringLiteral("/rss/118Ospedali.xml"), QStringLiteral("/rss/118Traffico.xml"),
                 QStringLiteral("/rss/118News.xml"));
    }
    void cleanup()
    {
        server.reset();
        stopDesk();
    }

    void treeTextsAndStatus()
    {
        Band b(*mod);
        QStringList statuses;
        // Connected before the refresh because the first status is emitted during the call itself;
        // the next check reads it without running the event loop.
        connect(&b.band, &FeedBand::statusChanged, this, [&](const QString &text) { statuses << text; });
        b.band.RefreshRss();
        QCOMPARE(statuses.value(0), QStringLiteral("Aggiornamento segnalazioni in corso"));
        // Runs the event loop until the replies have filled the tree, or fails at the timeout of
        // the macro.
        QTRY_COMPARE(b.branches(), AllBranches);
        // Checked without a further wait: the closing status must already be out once the tree is
        // complete.
        QVERIFY(statuses.constLast().startsWith(QStringLiteral("Ultimo aggiornamento  ")));
        QVERIFY(b.link->isVisible());

        // The hospital feed's titles, whatever the letter case of the marker.
        QTreeWidgetItem *hospitals = b.branch(QStringLiteral("Segnalazioni Ospedali"));
        QCOMPARE(hospitals->icon(0).isNull(), false);
        QCOMPARE(hospitals->child(0)->text(0), QStringLiteral("H. CIRCOLO VARESE"));
        QCOMPARE(hospitals->child(1)->text(0), QStringLiteral("H. SAN DONATO"));

        // A leaf: plain text with its line break, escaped link, full date.
        b.tree->setCurrentItem(hospitals->child(0));
        QCOMPARE(b.title->text(), QStringLiteral("Titolo: H. CIRCOLO VARESE"));
        QCOMPARE(b.text->toPlainText(), QStringLiteral("Pronto soccorso chiuso\nCittà: più attesa"));
        QCOMPARE(b.link->text(), QStringLiteral("<a href=\"http://centrale.invalid/h/1\">Visualizza dal sito</a>"));
        // The expected date is converted from +02:00 to local time, so the comparison holds in
        // whatever time zone the test runs.
        const QDateTime published = QDateTime::fromString(QStringLiteral("2025-06-10T09:30:00+02:00"), Qt::ISODate);
        QCOMPARE(b.date->text(), QStringLiteral("Data: ") + QLocale().toString(published.toLocalTime(),
                                                                               QStringLiteral("dddd d MMMM yyyy - hh.mm")));

        // A title with markup stays text; a branch links to its feed.
        QTreeWidgetItem *traffic = b.branch(QStringLiteral("Info Traffico"));
        QCOMPARE(traffic->child(0)->text(0), QStringLiteral("Chiusura <A8> & svincolo"));
        b.tree->setCurrentItem(traffic);
        QCOMPARE(b.link->text(), QStringLiteral("<a href=\"%1\">Visualizza dal sito</a>").arg(mod->settings.feedTraffico));
        QCOMPARE(b.text->toPlainText(), QStringLiteral("Info Traffico (%1)").arg(mod->settings.feedTraffico));

        // TblMemory holds every item with its feed, numbered.
        QCOMPARE(b.band.TblMemory().all().size(), 6);
        QCOMPARE(b.band.TblMemory().rows(mod->settings.feedNews).size(), 3);
        // News is the third feed set in useFeeds, and its rows carry 3.
        QCOMPARE(b.band.TblMemory().rows(mod->settings.feedNews).first().indeximg, 3);
    }

    // The names in tree order, unsorted, for the tests about the order of the branches. It can sit
    // among the slots because Qt Test runs only those that return void and take no parameters.
    QStringList topLevel(const Band &b) const
    {
        QStringList names;
        for (int i = 0; i < b.tree->topLevelItemCount(); ++i)
            names << b.tree->topLevelItem(i)->text(0);
        return names;
    }

    // One feed failing after the others arrived, or before them: the others
    // keep their branches, in the order of the feeds, below the error node.
    void failedFeedKeepsTheOthers_data()
    {
        QTest::addColumn<int>("failureDelay");
        QTest::addColumn<int>("othersDelay");
        // The two delays put the failing reply clearly after or before the good ones; the checks
        // are the same for both rows, so the result must not depend on the order of arrival.
        QTest::newRow("failure last") << 600 << 0;
        QTest::newRow("failure first") << 0 << 600;
    }
    void failedFeedKeepsTheOthers()
    {
        QFETCH(int, failureDelay);
        QFETCH(int, othersDelay);
        const QByteArray xml = "application/xml; charset=utf-8";
        server->set("/rss/118Ospedali.xml", {200, Ospedali, xml, othersDelay});
        server->set("/rss/118News.xml", {200, News, xml, othersDelay});
        // Takes the middle place, traffic, so that the order check sees one good feed on either
        // side of the failed one.
        server->set("/rss/guasto.xml", {500, "guasto", "text/plain", failureDelay});
        useFeeds(QStringLiteral("/rss/118Ospedali.xml"), QStringLiteral("/rss/guasto.xml"), QStringLiteral("/rss/118News.xml"));
        Band b(*mod);
        b.band.RefreshRss();
        // Waits for the downloader and not for the tree: with the failure last, both good branches
        // can be there while the error is still to come.
        QTRY_VERIFY(!b.band.downloader().running());

        const QString error = QStringLiteral("Errore durante l'aggiornamento delle segnalazioni");
        QCOMPARE(topLevel(b), (QStringList{error, QStringLiteral("Segnalazioni Ospedali"), QStringLiteral("News 118")}));
        QCOMPARE(b.branch(QStringLiteral("News 118"))->childCount(), 3);
        // 2 hospital and 3 news items; the failed feed adds no row.
        QCOMPARE(b.band.TblMemory().all().size(), 5);
        QCOMPARE(b.band.status(), error);
        // Nothing has been selected yet, so the error must be shown without a click, whichever
        // reply came last.
        QCOMPARE(b.title->text(), QStringLiteral("Error"));
        QVERIFY2(b.text->toPlainText().contains(QStringLiteral("Internal Server Error")), qPrintable(b.text->toPlainText()));
        QVERIFY(b.text->toPlainText().contains(mod->settings.feedTraffico));
        QVERIFY(!b.link->isVisible());

        // A leaf of a feed that arrived shows its link; the error node its text.
        b.tree->setCurrentItem(b.branch(QStringLiteral("News 118"))->child(0));
        QCOMPARE(b.text->toPlainText(), QString::fromUtf8("Perché è già lunedì"));
        QVERIFY(b.link->isVisible());
        // Goes back from a leaf to the error node, which must bring its text back and hide the
        // link that the leaf had shown.
        b.tree->setCurrentItem(b.tree->topLevelItem(0));
        QCOMPARE(b.title->text(), QStringLiteral("Error"));
        QVERIFY(b.text->toPlainText().contains(QStringLiteral("Internal Server Error")));
        QVERIFY(!b.link->isVisible());
    }

    // Two feeds failing: one error node names both, in the order of the feeds.
    void twoFailedFeedsShareTheErrorNode()
    {
        // The delay makes the first feed fail after the empty third one. The lines must still
        // follow the order of the feeds, not the order of the failures.
        server->set("/rss/guasto.xml", {500, "guasto", "text/plain", 300});
        useFeeds(QStringLiteral("/rss/guasto.xml"), QStringLiteral("/rss/118Traffico.xml"), QStringLiteral("/rss/vuoto.xml"));
        Band b(*mod);
        b.band.RefreshRss();
        QTRY_VERIFY(!b.band.downloader().running());
        QCOMPARE(topLevel(b), (QStringList{QStringLiteral("Errore durante l'aggiornamento delle segnalazioni"),
                                           QStringLiteral("Info Traffico")}));
        const QStringList lines = b.text->toPlainText().split(u'\n');
        // Stops the test here if a line is missing, so that lines[1] below is not read out of
        // range.
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].contains(QStringLiteral("Internal Server Error")), qPrintable(lines[0]));
        QCOMPARE(lines[1], mod->settings.feedNews + QStringLiteral(": FileSize is zero"));
    }

    void marksAndReferencesArePlainOnScreenAndInPrint()
    {
        // Served in the traffic place, so its rows are found below under settings.feedTraffico
        // although the channel has another title.
        server->set("/rss/avvisi.xml", {200, Marked});
        useFeeds(QStringLiteral("/rss/118Ospedali.xml"), QStringLiteral("/rss/avvisi.xml"), QStringLiteral("/rss/118News.xml"));
        Band b(*mod);
        b.band.RefreshRss();
        QTRY_VERIFY(!b.band.downloader().running());
        // The title is decoded twice: "&amp;amp;" becomes "&amp;" when the XML is read, then "&"
        // when the HTML reference is resolved.
        QTreeWidgetItem *branch = b.branch(QStringLiteral("Avvisi & notizie"));
        // Ends the test on a null branch before it is used, and prints the names that are in the
        // tree.
        QVERIFY2(branch, qPrintable(topLevel(b).join(u'|')));
        QCOMPARE(branch->child(0)->text(0), QStringLiteral("118 \"Raravo\" oggi"));
        QCOMPARE(branch->child(1)->text(0), QString::fromUtf8("Via Roma è chiusa"));
        b.tree->setCurrentItem(branch->child(0));
        // After XML decoding the text holds <br/>, a script element and a <p>. The line break and
        // the paragraph each start a new line, the script goes together with its content, and
        // "&amp;lt;riga&amp;gt;" ends as the visible text "<riga>".
        QCOMPARE(b.text->toPlainText(),
                 QStringLiteral("Codici verdi & bianchi: Dirottare all'ospedale\nSeconda riga\nTerza <riga>"));
        b.tree->setCurrentItem(branch->child(1));
        // In CDATA the XML parser decodes nothing, so one step resolves it all: the link keeps its
        // words, "&ndash;" becomes a dash, the upper-case BR a line break and "&lt;" a plain "<".
        QCOMPARE(b.text->toPlainText(), QString::fromUtf8("Dalle 8 – 12\nKm < 3"));

        // The printed feed: the same texts, no markup and no reference left.
        QFile file(QStringLiteral(QUADRILLO_SOURCE_DIR "/resources/reports/118Traffico.html"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The template is opened by its path here, since no shipped report is looked up for the
        // name avvisi.
        const QString text = printedText(fillFeedReport(QString::fromUtf8(file.readAll()), branch->text(0),
                                                        b.band.TblMemory().rows(mod->settings.feedTraffico)));
        for (const QString &expected : {QStringLiteral("Avvisi & notizie"), QStringLiteral("118 \"Raravo\" oggi"),
                                        QStringLiteral("Codici verdi & bianchi: Dirottare all'ospedale"),
                                        QStringLiteral("Terza <riga>"), QString::fromUtf8("Via Roma è chiusa"),
                                        QString::fromUtf8("Dalle 8 – 12")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in:\n") + text));
        // Particular tags are searched for, not any "<", because "<riga>" must be in the print.
        // "alert" stands for the script's content, which must not be printed either.
        for (const char *markup : {"&amp;", "&#39;", "&quot;", "<i>", "<b>", "<br", "alert"})
            QVERIFY2(!text.contains(QLatin1String(markup)), markup);
    }

    // No event loop runs between the two calls, so the first refresh still has its downloads open
    // when the second one starts.
    void twoQuickRefreshesGiveOneBranchPerFeed()
    {
        Band b(*mod);
        b.band.RefreshRss();
        b.band.RefreshRss();
        QTRY_COMPARE(b.branches(), AllBranches);
        QTest::qWait(300);   // a reply of the first refresh would arrive by now
        QCOMPARE(b.branches(), AllBranches);
        // A reply accepted from both refreshes would leave more than 6 rows, even if the branches
        // looked right.
        QCOMPARE(b.band.TblMemory().all().size(), 6);
    }

    void downloadErrors_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty file") << "/rss/vuoto.xml" << "FileSize is zero";
        // No answer is set for this path, so the server replies with its own error.
        QTest::newRow("not found") << "/rss/manca.xml" << "Not Found";
        QTest::newRow("server silent") << "/rss/muto.xml" << "Nessuna risposta da";
    }
    void downloadErrors()
    {
        QFETCH(QString, path);
        QFETCH(QString, text);
        // All three feeds fail in the same way, so no branch can hide the error node or add to the
        // count.
        useFeeds(path, path, path);
        Band b(*mod);
        // Keeps the silent row short: it has to fail well within the time that QTRY_COMPARE waits
        // for the status.
        b.band.downloader().setTimeout(700);
        b.band.RefreshRss();
        QTRY_COMPARE(b.band.status(), QStringLiteral("Errore durante l'aggiornamento delle segnalazioni"));
        // The error status alone does not show that all three downloads are over, and the single
        // node is only meaningful once they are.
        QTRY_VERIFY(!b.band.downloader().running());
        QCOMPARE(b.tree->topLevelItemCount(), 1);
        QCOMPARE(b.tree->topLevelItem(0)->text(0), QStringLiteral("Errore durante l'aggiornamento delle segnalazioni"));
        QCOMPARE(b.title->text(), QStringLiteral("Error"));
        QVERIFY2(b.text->toPlainText().contains(text), qPrintable(b.text->toPlainText()));
        QVERIFY(!b.link->isVisible());
    }

    // A feed may take a few MB: one of 50 MB is stopped early (announced or
    // not), one of 154 kB whose entity of 4,000 characters is used 38,000
    // times (150 million characters once expanded) is refused before its text
    // is read. The status line names the limit, the other feeds stay, and the
    // program's peak memory stays near where it was.
    void oversizedFeedsAreStopped_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("withLength");
        QTest::addColumn<QString>("text");
        QByteArray big = rss("Enorme", {});
        // The long item is put in just before the closing channel tag, so the feed stays well
        // formed and its size is the only thing wrong with it.
        big.insert(big.indexOf("</channel>"), "<item><title>Enorme</title><description>" +
                                                  QByteArray(50 * 1024 * 1024, 'x') + "</description></item>");
        QTest::newRow("50 MB announced") << big << true << "il file supera il limite di 4 MB";
        // With no length announced, the limit can only be applied by counting the bytes as they
        // come in.
        QTest::newRow("50 MB, no length") << big << false << "il file supera il limite di 4 MB";
        QByteArray entities = "<?xml version=\"1.0\"?>\n<!DOCTYPE rss [<!ENTITY e \"" + QByteArray(4000, 'x') +
                              "\">]>\n<rss version=\"2.0\"><channel><title>Espansa</title><item><title>&e;</title>"
                              "<description>";
        // With the use in the title that makes 49,997 uses of 4,000 characters, about 200 million
        // in all, from a body of about 154 kB. The size of the download is far below the limit, so
        // only the expanded size can stop it.
        entities += QByteArray("&e;").repeated(50000 - 4);
        entities += "</description></item></channel></rss>";
        QTest::newRow("entity expansion") << entities << true << "entità espanse";
        // Entities of entities: each a few characters, together 3,000.
        QByteArray nested = "<?xml version=\"1.0\"?>\n<!DOCTYPE rss [<!ENTITY a \"xxx\">"
                            "<!ENTITY b \"" + QByteArray("&a;").repeated(10) + "\"><!ENTITY c \"" +
                            QByteArray("&b;").repeated(10) + "\"><!ENTITY d \"" + QByteArray("&c;").repeated(10) +
                            "\">]>\n<rss version=\"2.0\"><channel><title>Annidata</title><item><title>T</title>"
                            "<description>" + QByteArray("&d;").repeated(40000) + "</description></item></channel></rss>";
        // Expanded, a has 3 characters, b 30, c 300 and d 3,000, so 40,000 uses of d give 120
        // million. The declared value of d is only 30 characters long, which would give 1.2
        // million and pass the limit: the count has to follow the nesting.
        QTest::newRow("nested entities") << nested << true << "entità espanse";
    }
    void oversizedFeedsAreStopped()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, withLength);
        QFETCH(QString, text);
        test::LocalHttpServer::Answer answer{200, body};
        answer.withLength = withLength;
        server->set("/rss/grande.xml", answer);
        useFeeds(QStringLiteral("/rss/118Ospedali.xml"), QStringLiteral("/rss/grande.xml"), QStringLiteral("/rss/118News.xml"));
        // Taken after the body and the server's answer exist, so these are already in the starting
        // figure. If the peak can be reset, the start is the present size; if not, it is the old
        // peak, and only growth beyond that is measured.
        const bool peakReset = test::resetPeakResident();
        const qint64 before = peakReset ? test::residentKb() : test::peakResidentKb();
        Band b(*mod);
        b.band.RefreshRss();
        // Longer than the default wait, as tens of megabytes may pass through the local server.
        QTRY_VERIFY_WITH_TIMEOUT(!b.band.downloader().running(), 20000);
        QTRY_COMPARE(b.branches().size(), 3);
        // Both figures are in kB. The allowance below is twice the body plus 16 MB: about 116 MB
        // for the 50 MB rows, and little more than 16 MB for the entity rows, far less than their
        // expanded text would need.
        const qint64 peak = test::peakResidentKb();
        qInfo("%s: peak resident size %lld MB, %lld MB before (the test's own server holds the body)",
              QTest::currentDataTag(), peak / 1024, before / 1024);
        // The same status for a long download and for expanded entities; the text of the error
        // node tells the two apart.
        QCOMPARE(b.band.status(), QStringLiteral("Errore durante l'aggiornamento delle segnalazioni: "
                                                 "segnalazioni oltre il limite di 4 MB"));
        QCOMPARE(b.tree->topLevelItem(0)->text(0), QStringLiteral("Errore durante l'aggiornamento delle segnalazioni"));
        QVERIFY2(b.text->toPlainText().contains(text), qPrintable(b.text->toPlainText()));
        QVERIFY(b.text->toPlainText().contains(mod->settings.feedTraffico));
        // The error node counts as a branch with no children, and sorts first here.
        QCOMPARE(b.branches(), (QStringList{QStringLiteral("Errore durante l'aggiornamento delle segnalazioni:0"),
                                            QStringLiteral("News 118:3"), QStringLiteral("Segnalazioni Ospedali:2")}));
        // An oversized feed is reported in the tree and the status only; a message box is for XML
        // that cannot be parsed, as in brokenXmlIsReportedAndTheOthersStay.
        QVERIFY(prompts->messages.isEmpty());
        // The server's copies of the body are in this process; beyond them
        // only the few MB a feed may hold (read whole, the feed alone would
        // take three times its size).
        QVERIFY2(peak - before < qint64(body.size()) * 2 / 1024 + 16 * 1024,
                 qPrintable(QStringLiteral("%1 MB more").arg((peak - before) / 1024)));
    }

    // Entities within the limit are read as ever.
    void declaredEntitiesWithinTheLimitAreRead()
    {
        const QByteArray feed = "<?xml version=\"1.0\"?>\n<!DOCTYPE rss [<!ENTITY centrale \"Centrale 118\">]>\n"
                                "<rss version=\"2.0\"><channel><title>&centrale;</title><item><title>Avviso &centrale;"
                                "</title><description>Dalla &centrale;: tutto regolare</description></item></channel></rss>";
        // Calls the parser directly, with no server or Band. The entity is used in the channel
        // title, an item title and a description, and must be replaced in all three.
        const ParsedFeed parsed = parseRss(feed, QStringLiteral("http://x.invalid/a.xml"), 0, false);
        QCOMPARE(parsed.channelTitle, QStringLiteral("Centrale 118"));
        // value(0) gives an empty item when nothing was parsed, so the comparison fails instead of
        // reading out of range.
        QCOMPARE(parsed.items.value(0).titolo, QStringLiteral("Avviso Centrale 118"));
        QCOMPARE(parsed.items.value(0).corpo, QStringLiteral("Dalla Centrale 118: tutto regolare"));
    }

    // The download succeeds here and the parser fails, so the path differs from that of the
    // download errors: one message that names the feed's URL, and no error node in the tree.
    void brokenXmlIsReportedAndTheOthersStay()
    {
        useFeeds(QStringLiteral("/rss/118Ospedali.xml"), QStringLiteral("/rss/rotto.xml"), QStringLiteral("/rss/118News.xml"));
        Band b(*mod);
        b.band.RefreshRss();
        QTRY_VERIFY(!b.band.downloader().running());
        QTRY_COMPARE(b.branches(), (QStringList{QStringLiteral("News 118:3"), QStringLiteral("Segnalazioni Ospedali:2")}));
        QCOMPARE(prompts->messages.size(), 1);
        QVERIFY2(prompts->messages.first().text.contains(mod->settings.feedTraffico), qPrintable(prompts->texts().join(u'|')));
    }

    void feedsOffStartNoDownload()
    {
        mod->settings.feedRss = false;
        Band b(*mod);
        b.band.RefreshRss();
        // Gives a request started by mistake the time to reach the server, so that the empty list
        // below means something.
        QTest::qWait(200);
        QVERIFY(server->requests.isEmpty());
        // Switched off on purpose: said as such, not as an error.
        QCOMPARE(b.tree->topLevelItemCount(), 1);
        QCOMPARE(b.tree->topLevelItem(0)->text(0), QStringLiteral("Segnalazioni in tempo reale disattivate"));
        QCOMPARE(b.text->toPlainText(), QStringLiteral("Segnalazioni in tempo reale disattivate"));
        QCOMPARE(b.band.status(), QStringLiteral("Segnalazioni in tempo reale disattivate"));
        QVERIFY(!b.link->isVisible());
        // Printing the error node has nothing to print.
        b.tree->setCurrentItem(b.tree->topLevelItem(0));
        // The node has no feed behind it, so printing must stop at the message and open no
        // preview.
        b.band.printAction()->trigger();
        QCOMPARE(prompts->texts(), QStringList{QStringLiteral("Impossibile stampare una segnalazione nulla")});
    }

    void printedThroughTheShippedTemplate()
    {
        Band b(*mod);
        b.band.RefreshRss();
        QTRY_COMPARE(b.branches(), AllBranches);
        const QString shipped = QStringLiteral(QUADRILLO_SOURCE_DIR "/resources/reports");
        // The template takes its name from the last part of the feed's URL: /rss/118Traffico.xml
        // leads to 118Traffico.html.
        QCOMPARE(feedTemplatePath(shipped, mod->settings.feedTraffico), shipped + QStringLiteral("/118Traffico.html"));

        QFile file(feedTemplatePath(shipped, mod->settings.feedTraffico));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The heading differs on purpose from the channel title "Info Traffico", so finding it in
        // the print shows that the name passed in is used.
        const QString html = fillFeedReport(QString::fromUtf8(file.readAll()), QStringLiteral("Info Traffico 118Raravo"),
                                            b.band.TblMemory().rows(mod->settings.feedTraffico));
        const QString text = printedText(html);
        QVERIFY2(text.contains(QStringLiteral("Info Traffico 118Raravo")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Chiusura <A8> & svincolo")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Code fino a Gallarate")));
        QVERIFY(!text.contains(QStringLiteral("Esercitazione")));   // only this feed's rows
    }

    void printLooksUpTheTemplateByFeedName()
    {
        // Holds the News template alone, so that one feed can be printed and another one finds no
        // template.
        QTemporaryDir reports;
        QFile::copy(QStringLiteral(QUADRILLO_SOURCE_DIR "/resources/reports/118News.html"),
                    reports.filePath(QStringLiteral("118News.html")));
        // Written before the Band is built; the path in the error message at the end shows that
        // the lookup uses this directory.
        folder->writeIni(QStringLiteral("[OPTIONS]\nREPORTDIRECTORY=%1\n").arg(reports.path()));
        Band b(*mod);
        b.band.RefreshRss();
        QTRY_COMPARE(b.branches(), AllBranches);

        bool previewed = false;
        // Set up before the print action is triggered: the preview is modal and would hold up the
        // call until something closes it. If no preview opens, previewed stays false and the check
        // fails.
        test::whenModal<QPrintPreviewDialog>([&](QPrintPreviewDialog &preview) {
            previewed = preview.windowTitle() == QLatin1String("News 118");
            preview.reject();
        });
        b.tree->setCurrentItem(b.branch(QStringLiteral("News 118"))->child(1));   // a leaf prints its feed
        b.band.printAction()->trigger();
        QVERIFY(previewed);
        QVERIFY(prompts->messages.isEmpty());

        // Called directly with a name and a URL. The traffic template was not copied, so the
        // message must give the full path that was looked for.
        b.band.PrintFeedRss(QStringLiteral("Info Traffico 118Raravo"), mod->settings.feedTraffico);
        QCOMPARE(prompts->texts(), QStringList{QStringLiteral("Impossibile trovare il modello la stampa:\n") +
                                               reports.filePath(QStringLiteral("118Traffico.html"))});
        QCOMPARE(prompts->messages.first().kind, PromptKind::Error);
    }

    void browsableLinks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("browsable");
        QTest::newRow("http") << "http://centrale.invalid/a" << true;
        // The scheme has to be recognised whatever its letter case.
        QTest::newRow("https upper case") << "HTTPS://centrale.invalid/a?b=1" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        // The scheme alone is not enough: a link without a host is refused.
        QTest::newRow("no host") << "http://" << false;
        QTest::newRow("relative") << "/rss/118News.xml" << false;
    }
    void browsableLinks()
    {
        QFETCH(QString, link);
        QFETCH(bool, browsable);
        QCOMPARE(isBrowsableLink(link), browsable);
    }
};

// Provides the main function and, as widgets are in use, a QApplication. The moc file is included
// after it because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestShellFeeds)
#include "test_shell_feeds.moc"
