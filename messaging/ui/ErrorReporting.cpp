/*
 * Collects what is known about an error, shows it in one modal dialog at a time and mails the
 * report. An error reported on a worker thread is queued to the user-interface thread, where
 * screens and widgets may be read; every route to the dialog ends in present(), guarded by the
 * shared flag g_showing. sendErrorReport picks one of three mail routes and keeps the event loop
 * turning while a blocking route runs on its own thread.
 */
#include "messaging/ui/ErrorReporting.h"

#include "data/ErrorHandler.h"
#include "data/Prompt.h"
#include "messaging/CrashReport.h"
#include "messaging/ReportMail.h"
#include "messaging/ui/ErrorReportDialog.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QUrl>

namespace quadrillo {

namespace {
// Read and written without a lock, so it belongs to the user-interface thread; present() holds it
// for the life of the dialog.
bool g_showing = false;

QString describe(const QObject *object)
{
    QString text = QString::fromLatin1(object->metaObject()->className());
    if (!object->objectName().isEmpty())
        text += QStringLiteral(" \"%1\"").arg(object->objectName());
    return text;
}

// Names and classes only: the texts of the controls (a password box among
// them) never go into a report.
QString activeControls()
{
    QString out;
    if (QWidget *window = QApplication::activeWindow())
        out += QStringLiteral("Active window: %1\n").arg(describe(window));
    if (QWidget *modal = QApplication::activeModalWidget())
        out += QStringLiteral("Modal window : %1\n").arg(describe(modal));
    int depth = 0;
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget())
        out += QStringLiteral("%1%2\n").arg(depth++ == 0 ? QStringLiteral("Focus        : ") : QStringLiteral("  in "),
                                            describe(w));
    return out;
}

QString displaySection()
{
    QString out;
    for (QScreen *screen : QGuiApplication::screens())
        out += QStringLiteral("Display  : %1, %2x%3 pixels, %4 bit, %5 dpi\n")
                   .arg(screen->name())
                   .arg(screen->size().width())
                   .arg(screen->size().height())
                   .arg(screen->depth())
                   .arg(qRound(screen->logicalDotsPerInch()));
    return out;
}

QString threadName()
{
    QThread *thread = QThread::currentThread();
    if (!thread->objectName().isEmpty())
        return thread->objectName();
    // An unnamed thread is given by the address of its QThread object in hexadecimal, not by the
    // system's thread number.
    return QStringLiteral("0x%1").arg(quintptr(thread), 0, 16);
}

void present(ErrorReport report, QWidget *parent = nullptr)
{
    if (g_showing) {
        // The dialog is in use: the plain error box instead.
        showError(report.message);
        return;
    }
    g_showing = true;
    // Clears the flag on every way out, an exception from exec() included; otherwise later errors
    // would get only the plain box.
    struct Reset {
        ~Reset() { g_showing = false; }
    } reset;
    // On the heap: the window it stands over may go away meanwhile.
    QPointer<ErrorReportDialog> dialog =
        new ErrorReportDialog(std::move(report), parent ? parent : QApplication::activeWindow());
    dialog->exec();
    // Does nothing when the parent was destroyed during exec() and took the dialog with it: the
    // QPointer is null by then.
    delete dialog.data();
}

// Runs the blocking body on a worker thread while the windows stay alive.
template <typename Body>
SendOutcome offThread(Body body)
{
    SendOutcome outcome;
    QEventLoop loop;
    QThread *worker = QThread::create([&] { outcome = body(); });
    // Connected before start() and delivered through this thread's event queue, so a body that
    // ends before loop.exec() begins still ends the loop.
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    // Repaints and timers go on, while clicks and keys wait in the queue until the loop ends.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // finished() is emitted just before the thread stops, and a QThread must not be deleted while
    // it runs.
    worker->wait();
    delete worker;
    return outcome;
}
} // namespace

QString sentText(const QString &mailTo)
{
    return QStringLiteral("Errore inviato a ") + mailTo;
}

QString sendFailedText(const QString &reason)
{
    return QStringLiteral("Invio dell'errore non riuscito:\n") + reason;
}

QString composerOpenedText(const QString &mailTo)
{
    return QStringLiteral("Il messaggio per %1 è pronto nel programma di posta: inviarlo da lì.").arg(mailTo);
}

bool errorReportShowing()
{
    return g_showing;
}

void showErrorReport(const ErrorReport &report)
{
    present(report);
}

void showErrorReport(const QString &className, const QString &message)
{
    if (QThread::currentThread() != qApp->thread()) {
        // Built on the worker (its stack), shown on the user-interface thread.
        ErrorReport report = makeErrorReport(className, message, threadName());
        // The worker goes on at once; its copy of the report travels in the lambda. Screens and
        // controls are therefore those of the moment this runs, not of the error, and present()
        // checks only then whether a dialog is open.
        QMetaObject::invokeMethod(qApp, [report]() mutable {
            report.display = displaySection();
            report.activeControls = activeControls();
            present(std::move(report));
        }, Qt::QueuedConnection);
        return;
    }
    if (g_showing) {
        // present() is bypassed here, so the raw message has its known secrets blanked and is
        // normalised before it is shown.
        showError(normaliseErrorMessage(blankSecrets(message, knownSecrets())));
        return;
    }
    ErrorReport report = makeErrorReport(className, message);
    report.display = displaySection();
    report.activeControls = activeControls();
    present(std::move(report));
}

void installErrorReportDialog()
{
    setErrorReporter([](const ErrorReportInput &input) { showErrorReport(input.className, input.message); });
}

void sendErrorReport(const QString &reportText)
{
    const MailSettings settings = reportMailSettings();
    const QString body = reportText.endsWith(QLatin1Char('\n')) ? reportText : reportText + QLatin1Char('\n');
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SendOutcome outcome;
    bool composer = false;
    if (!settings.useClient) {
        outcome = offThread([&] { return sendReportBySmtp(settings, body); });
    } else if (const QString sendmail = findSendmail(); !sendmail.isEmpty()) {
        outcome = offThread([&] { return sendReportThroughSendmail(settings, body, sendmail); });
    } else if (const QString problem = mailSettingsProblem(settings, false); !problem.isEmpty()) {
        outcome = {false, problem};
    } else {
        // An opened composer proves nothing about delivery, so this route gets its own success
        // text.
        composer = true;
        // Subject and body are percent-encoded so that their own separators cannot split the URL:
        // a&b travels as a%26b.
        const QUrl url = QUrl::fromEncoded("mailto:" + settings.mailTo.toLatin1() + "?subject=" +
                                               QUrl::toPercentEncoding(reportSubject(settings.version)) +
                                               "&body=" + QUrl::toPercentEncoding(body),
                                           QUrl::StrictMode);
        outcome.sent = QDesktopServices::openUrl(url);
        if (!outcome.sent)
            outcome.error = QStringLiteral("nessun programma di posta disponibile su questa postazione");
    }
    QApplication::restoreOverrideCursor();
    if (!outcome.sent)
        showError(sendFailedText(outcome.error));
    else if (composer)
        showInformation(composerOpenedText(settings.mailTo));
    else
        showInformation(sentText(settings.mailTo));
}

void offerPendingCrashReport(QWidget *parent)
{
    const PendingCrashReport pending = takePendingCrashReport();
    if (!pending.found)
        return;
    ErrorReport report;
    report.message = pending.message;
    // Takes everything after the first ": " of the first line: "x: Foo: bar" gives "Foo: bar", and
    // a line without ": " gives an empty name.
    report.className = pending.details.section(QLatin1Char('\n'), 0, 0).section(QStringLiteral(": "), 1);
    report.details = pending.details;
    present(std::move(report), parent);
}

} // namespace quadrillo
