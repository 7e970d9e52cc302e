// The plugin libraries: the program and its two libraries do not bring in Qt
// WebEngine or Qt Charts (nor what those pull: Quick, Qml, ...) nor libcurl
// (the error reports' mail) nor Qt Network (the feeds' downloads), the plugins do; the look-up takes the first folder holding the file, loads
// it once, and turns a missing file, a file that does not load and another
// plugin under the expected name into a text naming the file.
#include "data/FeaturePlugins.h"
#include "messaging/MailTransport.h"
#include "messaging/ReportMail.h"
#include "services/ui/ChartView.h"
#include "shell/FeedNetwork.h"
#include "shell/LiveFeeds.h"
#include "shell/ui/MapView.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace quadrillo;

namespace {
const QRegularExpression HeavyLibraries(
    QStringLiteral("libQt6(WebEngine\\w*|Charts|Quick\\w*|Qml\\w*|WebChannel|Positioning|OpenGLWidgets|Network)\\.so|libcurl\\.so"));

QString binFolder()
{
    return QCoreApplication::applicationDirPath();
}

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

QStringList heavyIn(const QString &text)
{
    QStringList found;
    for (auto it = HeavyLibraries.globalMatch(text); it.hasNext();)
        found << it.next().captured(0);
    found.removeDuplicates();
    return found;
}
} // namespace

class TestShellPlugins : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { setPluginFolders({}); }

    void programLinksNeitherWebEngineNorCharts()
    {
        // Whole link set of the program (ldd follows every NEEDED entry).
        const QString program = run(QStringLiteral("ldd"), {binFolder() + QStringLiteral("/quadrillo")});
        QVERIFY2(program.contains(QStringLiteral("libquadrillo_ui.so")), qPrintable(program));
        QCOMPARE(heavyIn(program), QStringList());
        for (const char *library : {"libquadrillo_ui.so", "libquadrillo_core.so"}) {
            const QString needed = run(QStringLiteral("readelf"), {QStringLiteral("-d"), binFolder() + u'/' + QLatin1String(library)});
            QCOMPARE(heavyIn(needed), QStringList());
        }
        // ... while each plugin does link its toolkit.
        const QString map = run(QStringLiteral("readelf"), {QStringLiteral("-d"), binFolder() + u'/' + QLatin1String(MapViewPluginFile)});
        QVERIFY2(heavyIn(map).contains(QStringLiteral("libQt6WebEngineWidgets.so")), qPrintable(map));
        const QString charts = run(QStringLiteral("readelf"), {QStringLiteral("-d"), binFolder() + u'/' + QLatin1String(ChartViewPluginFile)});
        QVERIFY2(heavyIn(charts).contains(QStringLiteral("libQt6Charts.so")), qPrintable(charts));
        const QString mail = run(QStringLiteral("readelf"), {QStringLiteral("-d"), binFolder() + u'/' + QLatin1String(MailTransportFile)});
        QCOMPARE(heavyIn(mail), QStringList{QStringLiteral("libcurl.so")});
        const QString feeds = run(QStringLiteral("readelf"), {QStringLiteral("-d"), binFolder() + u'/' + QLatin1String(FeedNetworkFile)});
        QCOMPARE(heavyIn(feeds), QStringList{QStringLiteral("libQt6Network.so")});
    }

    // Without their plugin the feeds are not downloaded: each address fails,
    // after start() returns, saying why; a stop() drops what was not told.
    void feedsWithoutTheirPluginSaySo()
    {
        QTemporaryDir empty;
        setPluginFolders({empty.path()});
        FeedDownloader downloader;
        QSignalSpy failed(&downloader, &FeedDownloader::failed);
        const QStringList addresses{QStringLiteral("http://127.0.0.1:9/a.xml"), QStringLiteral("http://127.0.0.1:9/b.xml")};
        downloader.start(addresses);
        QCOMPARE(failed.count(), 0);
        QVERIFY(downloader.running());
        QTRY_COMPARE(failed.count(), 2);
        QVERIFY(!downloader.running());
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(failed[i][0].toString(), addresses[i]);
            QCOMPARE(failed[i][1].toString(), QStringLiteral("%1: scaricamento non disponibile: manca il file "
                                                             "libquadrillo_feeds.so (cercato in %2)")
                                                  .arg(addresses[i], empty.path()));
        }
        downloader.start(addresses);
        downloader.stop();
        QVERIFY(!downloader.running());
        QTest::qWait(50);
        QCOMPARE(failed.count(), 2);
    }

    // Without its plugin the mail is not sent, and the report's outcome says why.
    void mailWithoutItsPluginSaysSo()
    {
        QTemporaryDir empty;
        setPluginFolders({empty.path()});
        MailSettings settings;
        settings.mailTo = QStringLiteral("manutenzione@croce.example");
        settings.smtpHost = QStringLiteral("127.0.0.1");
        const SendOutcome outcome = sendReportBySmtp(settings, QStringLiteral("prova"));
        QVERIFY(!outcome.sent);
        QCOMPARE(outcome.error, QStringLiteral("invio della posta non disponibile: manca il file libquadrillo_mail.so "
                                               "(cercato in %1)").arg(empty.path()));
    }

    void firstFolderHoldingTheFileIsUsedAndLoadedOnce()
    {
        QTemporaryDir empty;
        setPluginFolders({empty.path(), binFolder()});
        QString problem = QStringLiteral("left over");
        QObject *root = loadFeaturePlugin(QString::fromLatin1(ChartViewPluginFile), QuadrilloChartViewPlugin_iid, problem);
        QVERIFY2(root, qPrintable(problem));
        QVERIFY(problem.isEmpty());
        QVERIFY(qobject_cast<ChartViewPlugin *>(root));
        QCOMPARE(loadFeaturePlugin(QString::fromLatin1(ChartViewPluginFile), QuadrilloChartViewPlugin_iid, problem), root);
    }

    void problemsNameTheFile_data()
    {
        QTest::addColumn<QString>("planted");   // what lies in the folder under the charts' name
        QTest::addColumn<QString>("expected");  // the problem's text, %1 the folder
        QTest::newRow("missing") << QString() << "manca il file libquadrillo_charts.so (cercato in %1)";
        QTest::newRow("not a library") << "text" << "il file %1/libquadrillo_charts.so non si carica: ";
        QTest::newRow("another plugin") << "map"
                                        << "il file %1/libquadrillo_charts.so non è il modulo atteso "
                                           "(org.quadrillo.MapViewPlugin/1 invece di org.quadrillo.ChartViewPlugin/1)";
    }
    void problemsNameTheFile()
    {
        QFETCH(QString, planted);
        QFETCH(QString, expected);
        QTemporaryDir folder;
        const QString target = folder.filePath(QString::fromLatin1(ChartViewPluginFile));
        if (planted == QLatin1String("text")) {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a library\n");
        } else if (planted == QLatin1String("map")) {
            QVERIFY(QFile::copy(binFolder() + u'/' + QLatin1String(MapViewPluginFile), target));
        }
        setPluginFolders({folder.path()});
        QString problem;
        QVERIFY(!loadFeaturePlugin<ChartViewPlugin>(QString::fromLatin1(ChartViewPluginFile),
                                                    QuadrilloChartViewPlugin_iid, problem));
        QVERIFY2(problem.startsWith(expected.arg(folder.path())), qPrintable(problem));
    }
};

QTEST_MAIN(TestShellPlugins)
#include "test_shell_plugins.moc"
