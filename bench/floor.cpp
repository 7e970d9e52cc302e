// The toolkit's floor for the program's start-up: a minimal Qt Widgets
// program that connects through the same database driver, runs the same
// start-up reads (one statement per line of --reads) and shows one window
// with a table of the last of them, then ends once the window is painted
// (a start-up ends with the window on the screen, as the program's does).
//   quadrillo-bench-floor --host H --port P --user U --reads FILE
// The password comes from QUADRILLO_DB_PASSWORD. It links Qt alone.
#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QMainWindow>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QEvent>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser options;
    const QCommandLineOption host(QStringLiteral("host"), QStringLiteral("Server host."), QStringLiteral("host"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Server port."), QStringLiteral("port"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("Server user."), QStringLiteral("user"));
    const QCommandLineOption reads(QStringLiteral("reads"), QStringLiteral("Statements, one a line."), QStringLiteral("file"));
    options.addOptions({host, port, user, reads});
    options.process(app);

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"));
    db.setHostName(options.value(host));
    db.setPort(options.value(port).toInt());
    db.setUserName(options.value(user));
    db.setPassword(qEnvironmentVariable("QUADRILLO_DB_PASSWORD"));
    db.setDatabaseName(QStringLiteral("quadrillo_5"));
    if (!db.open()) {
        std::fprintf(stderr, "%s\n", qPrintable(db.lastError().text()));
        return 1;
    }
    QFile file(options.value(reads));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    QString last;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        last = QString::fromUtf8(line);
        QSqlQuery query(db);
        if (!query.exec(last)) {
            std::fprintf(stderr, "%s\n", qPrintable(query.lastError().text()));
            return 1;
        }
        while (query.next()) {
        }
    }
    QSqlQueryModel model;
    model.setQuery(last, db);
    QMainWindow window;
    auto *table = new QTableView(&window);
    table->setModel(&model);
    window.setCentralWidget(table);
    struct ClosesAfterPaint : QObject {
        QMainWindow *window = nullptr;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
            return false;
        }
    } closes;
    closes.window = &window;
    table->viewport()->installEventFilter(&closes);
    window.showMaximized();
    return app.exec();
}
