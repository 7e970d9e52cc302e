/*
 * Builds an error report in two stages. makeErrorReport runs where the error is reported: it
 * blanks and normalises the message and keeps the raw stack from captureStack.
 * ErrorReport::buildDetails does the slow part when called: it names the frames with addr2line,
 * drops the leading reporting frames, appends the machine and module sections read through Qt and
 * /proc, and blanks secrets in the finished text. The display and activeControls fields have to be
 * filled between the two stages. The secrets come from the module registered with setReportDesk;
 * while none is registered, nothing is blanked.
 */
#include "messaging/ErrorReport.h"

#include "data/ModServ.h"

#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QSet>
#include <QSysInfo>
#include <QThread>

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <cstdlib>
#include <memory>

namespace quadrillo {

QString normaliseErrorMessage(const QString &text)
{
    QString out = text;
    // The pair goes first: replacing a lone "\r" earlier would turn one "\r\n" into two line
    // breaks.
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Trailing space goes before the full stop is tested, so "Disk full.\r\n" ends as "Disk full."
    // and gets no second one. An empty text becomes ".".
    while (!out.isEmpty() && out.back().isSpace())
        out.chop(1);
    if (!out.endsWith(QLatin1Char('.')))
        out += QLatin1Char('.');
    return out;
}

QString reportRule()
{
    return QString(78, QLatin1Char('-'));
}

namespace {
QString demangle(const QByteArray &symbol)
{
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter. It fails on
    // names that are not mangled, such as those of C functions, and the symbol is then returned as
    // it is.
    std::unique_ptr<char, void (*)(void *)> name(abi::__cxa_demangle(symbol.constData(), nullptr, nullptr, &status),
                                                 std::free);
    return status == 0 && name ? QString::fromLatin1(name.get()) : QString::fromLatin1(symbol);
}

bool isReportingFrame(const QString &text)
{
    // Matched as substrings of the demangled name, so arguments and "+0x.." offsets after it do no
    // harm. A new function placed between the error and captureStack has to be added here, or it
    // will head the reported stack.
    static const char *const machinery[] = {"quadrillo::captureStack",    "quadrillo::makeErrorReport",
                                            "quadrillo::showErrorReport", "quadrillo::installErrorReportDialog",
                                            "quadrillo::reportUnhandled", "quadrillo::guarded",
                                            "std::_Function_handler",     "std::function"};
    for (const char *name : machinery)
        if (text.contains(QLatin1String(name)))
            return true;
    return false;
}

QString readProcFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(file.readAll());
}

// The value of the first line of a /proc file that starts with `key`
// followed by a colon ("model name\t: X" gives "X"); empty when there is
// none. Reads only as far as that line: the kernel writes /proc/cpuinfo for
// every processor as it is read (half a millisecond on 15 processors).
QString procField(const char *path, QByteArrayView key)
{
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    QByteArray text;
    char chunk[4096];
    for (;;) {
        // Each pass looks only at complete lines; start ends up after the last line break found.
        // The unfinished tail stays in text and is completed by the next chunk, so a line split
        // across two reads is still matched whole.
        qsizetype start = 0;
        for (qsizetype end; (end = text.indexOf('\n', start)) >= 0; start = end + 1) {
            const QByteArrayView line(text.constData() + start, end - start);
            if (!line.startsWith(key))
                continue;
            // The colon must follow the key directly or after blanks. Looking for "model"
            // therefore passes over "model name : X", although that line starts with the key.
            const QByteArrayView rest = line.sliced(key.size()).trimmed();
            if (rest.startsWith(':'))
                return QString::fromLocal8Bit(rest.sliced(1).trimmed());
        }
        text.remove(0, start);
        const qint64 n = file.read(chunk, sizeof chunk);
        if (n <= 0)
            return {};
        text.append(chunk, n);
    }
}

// "16323412 kB" as "15940 MB"; "?" when not a number of kB.
QString kilobytesAsMegabytes(const QString &value)
{
    bool ok = false;
    const qlonglong kilobytes = value.section(QLatin1Char(' '), 0, 0).toLongLong(&ok);
    // The division drops the remainder. An empty value, as procField returns for a missing field,
    // fails the conversion and gives "?".
    return ok && value.endsWith(QLatin1String(" kB")) ? QString::number(kilobytes / 1024) + QStringLiteral(" MB")
                                                      : QStringLiteral("?");
}
} // namespace

QString StackFrame::text() const
{
    const QString name = module.section(QLatin1Char('/'), -1);
    // The address is padded to 16 hexadecimal digits: 0x401a2b shows as [0000000000401a2b]. Name
    // and function go in with one arg call, so a "%1" inside the first is not filled with the
    // second.
    QString out = QStringLiteral("[%1] %2 %3").arg(address, 16, 16, QLatin1Char('0')).arg(name, function);
    if (!location.isEmpty())
        out += QStringLiteral(" (%1)").arg(location);
    return out.trimmed();
}

QList<StackFrame> captureStack()
{
    // Frames beyond the 128 innermost are cut off.
    void *addresses[128];
    const int count = backtrace(addresses, 128);
    std::unique_ptr<char *, void (*)(void *)> symbols(backtrace_symbols(addresses, count), std::free);
    QList<StackFrame> frames;
    for (int i = 1; i < count; ++i) {   // 0 is captureStack itself
        StackFrame frame;
        frame.address = reinterpret_cast<quintptr>(addresses[i]);
        Dl_info info{};
        // When no module is found for the address, module stays empty and offset 0; symbolise
        // leaves such a frame out.
        if (dladdr(addresses[i], &info) && info.dli_fname) {
            frame.module = QFile::decodeName(info.dli_fname);
            frame.offset = frame.address - reinterpret_cast<quintptr>(info.dli_fbase);
        }
        // "module(symbol+0x1f) [0x7f...]": the dynamic symbol, when there is one.
        const QByteArray raw = symbols ? QByteArray(symbols.get()[i]) : QByteArray();
        // Takes what stands between the brackets and splits it at the last plus sign.
        // "_ZN3Foo3barEv+0x1f" becomes "Foo::bar()+0x1f"; "+0x1a2b", with no symbol before it, is
        // kept as the function text.
        const int open = raw.indexOf('(');
        const int close = raw.indexOf(')', open);
        if (open >= 0 && close > open) {
            const QByteArray inside = raw.mid(open + 1, close - open - 1);
            const int plus = inside.lastIndexOf('+');
            const QByteArray symbol = plus >= 0 ? inside.left(plus) : inside;
            frame.function = symbol.isEmpty() ? QString::fromLatin1(plus >= 0 ? inside.mid(plus) : inside)
                                              : demangle(symbol) + QString::fromLatin1(inside.mid(plus));
        }
        frames.append(frame);
    }
    return frames;
}

void symbolise(QList<StackFrame> &frames)
{
    // Without the tool the frames keep the names captureStack found, so the report is still
    // usable.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("addr2line"));
    if (tool.isEmpty())
        return;
    // Frames are grouped by module so that addr2line runs once for each file instead of once for
    // each frame. The lists hold indexes into frames, whose order stays unchanged.
    QMap<QString, QList<int>> byModule;
    for (int i = 0; i < frames.size(); ++i)
        if (!frames.at(i).module.isEmpty())
            byModule[frames.at(i).module].append(i);
    for (auto it = byModule.cbegin(); it != byModule.cend(); ++it) {
        QStringList arguments{QStringLiteral("-f"), QStringLiteral("-C"), QStringLiteral("-e"), it.key()};
        // The byte before the return address still belongs to the call. The return address itself
        // may already be on the next source line, or in the next function when the call was the
        // last instruction.
        for (int index : it.value())   // a return address: the call is the byte before
            arguments << QStringLiteral("0x%1").arg(frames.at(index).offset - 1, 0, 16);
        QProcess process;
        process.start(tool, arguments);
        // The limit of five seconds holds for each module separately. A tool that cannot be
        // started or is too slow only costs its own module the better names.
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished(1000);
            continue;
        }
        const QStringList lines = QString::fromLocal8Bit(process.readAllStandardOutput()).split(QLatin1Char('\n'));
        for (int k = 0; k < it.value().size() && 2 * k + 1 < lines.size(); ++k) {
            StackFrame &frame = frames[it.value().at(k)];
            const QString function = lines.at(2 * k).trimmed();
            const QString location = lines.at(2 * k + 1).trimmed();
            // Without debugging data addr2line only guesses the nearest
            // symbol: the dynamic symbol already found is kept then.
            if (location.startsWith(QLatin1String("??")) || function.isEmpty() || function == QLatin1String("??"))
                continue;
            frame.function = function;
            // Keeps the file name and line only: "/src/ui/Main.cpp:42 (discriminator 3)" becomes
            // "Main.cpp:42".
            frame.location = location.section(QLatin1Char('/'), -1).section(QLatin1Char(' '), 0, 0);
        }
    }
}

QList<StackFrame> withoutReportingFrames(const QList<StackFrame> &frames)
{
    // Only the unbroken run at the start is dropped. A reporting function further out, such as a
    // guarded call around the failing code, stays in the stack. The result is empty when every
    // frame matches.
    int first = 0;
    while (first < frames.size() && isReportingFrame(frames.at(first).function))
        ++first;
    return frames.mid(first);
}

ErrorReport makeErrorReport(const QString &className, const QString &message, const QString &threadName)
{
    ErrorReport report;
    // Secrets are blanked before normalising, while the text still has its original line breaks
    // and trailing spaces; a secret containing these would no longer match afterwards.
    report.message = normaliseErrorMessage(blankSecrets(message, knownSecrets()));
    report.className = className;
    report.threadName = threadName;
    // The stack has to be taken here, on the thread that reports the error. Names from addr2line
    // and the address field wait for buildDetails.
    report.stack = captureStack();
    report.when = QDateTime::currentDateTime();
    return report;
}

QString blankSecrets(QString text, const QStringList &secrets)
{
    for (const QString &secret : secrets)
        if (!secret.isEmpty())
            text.replace(secret, QStringLiteral("********"));
    return text;
}

namespace {
// Not owned. It is read again at each call of knownSecrets, so a changed password is picked up by
// the next report.
ModServ *s_reportDesk = nullptr;
} // namespace

void setReportDesk(ModServ *mod)
{
    s_reportDesk = mod;
}

ModServ *reportDesk()
{
    return s_reportDesk;
}

QStringList knownSecrets()
{
    QStringList secrets;
    if (s_reportDesk)
        secrets << s_reportDesk->connection().settings().password;
    return secrets;
}

QString systemSection()
{
    return QStringLiteral("System   : %1, kernel %2 %3\nProgram  : %4 %5, Qt %6\n")
        .arg(QSysInfo::prettyProductName(), QSysInfo::kernelType(), QSysInfo::kernelVersion(),
             QCoreApplication::applicationName(), QCoreApplication::applicationVersion(),
             QString::fromLatin1(qVersion()));
}

QString processorSection()
{
    // The first processor's entry stands for all of them; the count comes from Qt.
    const QString model = procField("/proc/cpuinfo", "model name");
    return QStringLiteral("Processor: %1, %2, %3 processors\n")
        .arg(model.isEmpty() ? QStringLiteral("?") : model, QSysInfo::currentCpuArchitecture())
        .arg(QThread::idealThreadCount());
}

QString memorySection()
{
    return QStringLiteral("Memory   : %1 total, %2 available; program %3\n")
        .arg(kilobytesAsMegabytes(procField("/proc/meminfo", "MemTotal")),
             kilobytesAsMegabytes(procField("/proc/meminfo", "MemAvailable")),
             kilobytesAsMegabytes(procField("/proc/self/status", "VmRSS")));
}

QString modulesSection()
{
    // File-backed executable mappings of the process: the program and its
    // libraries, each once, with its load address.
    QString out = QStringLiteral("List of loaded modules:\n");
    QSet<QString> seen;
    const QStringList lines = readProcFile(QStringLiteral("/proc/self/maps")).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // A line of maps reads "start-end permissions offset device inode path". Anonymous
        // mappings lack the sixth field, and special ones such as [vdso] do not start with a
        // slash.
        if (fields.size() < 6 || !fields.at(1).contains(QLatin1Char('x')) || !fields.at(5).startsWith(QLatin1Char('/')))
            continue;
        // The split cut a path containing spaces into several fields; they are joined again.
        const QString path = fields.mid(5).join(QLatin1Char(' '));
        if (seen.contains(path))
            continue;
        seen.insert(path);
        // This is the start of the file's first executable mapping. It can lie above the base
        // address that StackFrame::offset counts from.
        out += QStringLiteral("[%1] %2\n").arg(fields.at(0).section(QLatin1Char('-'), 0, 0), path);
    }
    return out;
}

void ErrorReport::buildDetails()
{
    // Names come first because withoutReportingFrames recognises frames by their function text. It
    // may start several processes and wait for them, so the call can block for seconds.
    symbolise(stack);
    stack = withoutReportingFrames(stack);
    // If no frame is left, the address keeps its earlier value, 0 by default.
    if (!stack.isEmpty())
        address = stack.first().address;
    QString d = QStringLiteral("Exception class: ") + className + QLatin1Char('\n');
    if (!threadName.isEmpty())
        d += QStringLiteral("Thread: ") + threadName + QLatin1Char('\n');
    else
        d += QStringLiteral("Exception address: %1\n").arg(address, 16, 16, QLatin1Char('0'));
    d += reportRule() + QLatin1Char('\n');
    d += QStringLiteral("Stack list, generated %1\n").arg(when.toString(QStringLiteral("dd/MM/yyyy hh.mm.ss")));
    for (const StackFrame &frame : stack)
        d += frame.text() + QLatin1Char('\n');
    d += QLatin1Char('\n');
    d += systemSection();
    d += processorSection();
    d += memorySection();
    d += display.isEmpty() ? QStringLiteral("Display  : ?\n") : display;
    d += reportRule() + QLatin1Char('\n');
    d += modulesSection();
    d += reportRule() + QLatin1Char('\n');
    d += QStringLiteral("Active controls:\n");
    d += activeControls.isEmpty() ? QStringLiteral("(none)\n") : activeControls;
    // Blanking the joined text covers the class name, the thread name and the sections filled in
    // elsewhere. The message is not part of it; makeErrorReport has already treated that.
    details = blankSecrets(d, knownSecrets());
}

} // namespace quadrillo
