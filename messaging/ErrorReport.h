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

class ModServ;

// The error's text as shown: line breaks made uniform ("\n"), ended with a
// full stop when it has none.
QString normaliseErrorMessage(const QString &text);

QString reportRule();   // 78 '-'

// One frame of a stack: "[address] module function (file:line)".
struct StackFrame {
    quintptr address = 0;
    QString module;       // full path of the program or library
    quintptr offset = 0;  // from the module's load address
    QString function;     // demangled, "+0x.." when unknown
    QString location;     // "file:line" when the module has debugging data
    QString text() const;
};
// The current thread's stack, innermost first (the capture itself left out).
QList<StackFrame> captureStack();
// Names the frames from the modules' full symbol tables and debugging data
// (addr2line, when installed; a few seconds at most).
void symbolise(QList<StackFrame> &frames);
// The stack without its leading frames of the reporting machinery.
QList<StackFrame> withoutReportingFrames(const QList<StackFrame> &frames);

struct ErrorReport {
    QString message;          // as shown (normalised)
    QString className;
    QString threadName;       // set when raised in a worker thread
    quintptr address = 0;     // code address (when not a worker thread), set with the details
    QList<StackFrame> stack;  // as captured
    QDateTime when;
    QString display;          // filled by the windows part at report time
    QString activeControls;   // likewise
    QString details;          // built by buildDetails(); fixed for a crash report

    // "Exception class: ..." up to the last section (names the stack first).
    void buildDetails();
    QString text() const { return message + QLatin1Char('\n') + details; }
};

// Creates the report of an error reported now on the current thread.
ErrorReport makeErrorReport(const QString &className, const QString &message, const QString &threadName = {});

// Replaces every occurrence of each secret (non-empty) by "********".
QString blankSecrets(QString text, const QStringList &secrets);
// The data module reports take their secrets and mail settings from. Start-up
// sets it once the module exists and clears it (nullptr) before it goes.
void setReportDesk(ModServ *mod);
ModServ *reportDesk();
// The secrets the program knows of: the report desk's database password.
QStringList knownSecrets();

// Standard sections, exposed for the crash handler.
QString systemSection();
QString processorSection();
QString memorySection();
QString modulesSection();

} // namespace quadrillo
