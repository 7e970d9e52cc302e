#pragma once
// The technical report of an unhandled error: the message, a line break, then
// the details ("Exception class: ", the thread or the code address, a rule
// of 78 '-', then the sections: stack list, system, processor, memory,
// display, loaded modules, active controls).
//
// The report never carries passwords, the configuration file or the
// environment: it is built only from the error, the stack, the machine and
// the names (never the texts) of the controls; known secrets (the database
// password) are blanked out of the error text as well.
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace quadrillo {

// The error's text as shown: line breaks made uniform ("\n"), ended with a
// full stop when it has none.
QString normaliseErrorMessage(const QString &text);

QString reportRule();   // 78 '-'

// The current thread's stack, innermost first, one readable line per frame
// ("[address] module function+offset"). The leading frames of the reporting
// machinery itself are left out.
struct StackFrame {
    quintptr address = 0;
    QString text;
};
QList<StackFrame> captureStack();

struct ErrorReport {
    QString message;          // as shown (normalised)
    QString className;
    QString threadName;       // set when raised in a worker thread
    quintptr address = 0;     // code address (when not a worker thread)
    QList<StackFrame> stack;
    QDateTime when;
    QString display;          // filled by the windows part at report time
    QString activeControls;   // likewise
    QString details;          // built by buildDetails(); fixed for a crash report

    // "Exception class: ..." up to the last section.
    void buildDetails();
    QString text() const { return message + QLatin1Char('\n') + details; }
};

// Creates the report of an error reported now on the current thread.
ErrorReport makeErrorReport(const QString &className, const QString &message, const QString &threadName = {});

// Replaces every occurrence of each secret (non-empty) by "********".
QString blankSecrets(QString text, const QStringList &secrets);
// The secrets the program knows of: the database password.
QStringList knownSecrets();

// Standard sections, exposed for the crash handler.
QString systemSection();
QString processorSection();
QString memorySection();
QString modulesSection();

} // namespace quadrillo
