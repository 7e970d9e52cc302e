#include "messaging/ErrorReport.h"

#include "data/ModServ.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSysInfo>
#include <QThread>

#include <cxxabi.h>
#include <execinfo.h>
#include <cstdlib>
#include <memory>

namespace quadrillo {

QString normaliseErrorMessage(const QString &text)
{
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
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
    std::unique_ptr<char, void (*)(void *)> name(abi::__cxa_demangle(symbol.constData(), nullptr, nullptr, &status),
                                                 std::free);
    return status == 0 && name ? QString::fromLatin1(name.get()) : QString::fromLatin1(symbol);
}

// "module(symbol+0x1f) [0x7f...]" -> "[0000 7f...] module symbol+0x1f"
QString frameText(quintptr address, const QByteArray &raw)
{
    QString module = QString::fromLocal8Bit(raw);
    QString function;
    const int open = raw.indexOf('(');
    const int close = raw.indexOf(')', open);
    if (open >= 0 && close > open) {
        module = QString::fromLocal8Bit(raw.left(open));
        const QByteArray inside = raw.mid(open + 1, close - open - 1);
        const int plus = inside.lastIndexOf('+');
        const QByteArray symbol = plus >= 0 ? inside.left(plus) : inside;
        const QByteArray offset = plus >= 0 ? inside.mid(plus) : QByteArray();
        function = symbol.isEmpty() ? QString::fromLatin1(offset) : demangle(symbol) + QString::fromLatin1(offset);
    }
    const int slash = module.lastIndexOf(QLatin1Char('/'));
    if (slash >= 0)
        module = module.mid(slash + 1);
    return QStringLiteral("[%1] %2 %3").arg(address, 16, 16, QLatin1Char('0')).arg(module, function).trimmed();
}

bool isReportingFrame(const QString &text)
{
    static const char *const machinery[] = {"quadrillo::captureStack",      "quadrillo::makeErrorReport",
                                            "quadrillo::reportUnhandled",   "quadrillo::guarded",
                                            "std::_Function_handler",       "std::function",
                                            "quadrillo::ErrorReporting",    "quadrillo::reportFromAnyThread"};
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

QString meminfoValue(const QString &meminfo, const QString &key)
{
    const QRegularExpression re(QStringLiteral("^%1:\\s+(\\d+) kB").arg(key), QRegularExpression::MultilineOption);
    const auto match = re.match(meminfo);
    return match.hasMatch() ? QString::number(match.captured(1).toLongLong() / 1024) + QStringLiteral(" MB")
                            : QStringLiteral("?");
}
} // namespace

QList<StackFrame> captureStack()
{
    void *addresses[128];
    const int count = backtrace(addresses, 128);
    std::unique_ptr<char *, void (*)(void *)> symbols(backtrace_symbols(addresses, count), std::free);
    QList<StackFrame> frames;
    bool leading = true;
    for (int i = 1; i < count; ++i) {   // 0 is captureStack itself
        const auto address = reinterpret_cast<quintptr>(addresses[i]);
        const QString text = frameText(address, symbols ? QByteArray(symbols.get()[i]) : QByteArray());
        if (leading && isReportingFrame(text))
            continue;
        leading = false;
        frames.append({address, text});
    }
    return frames;
}

ErrorReport makeErrorReport(const QString &className, const QString &message, const QString &threadName)
{
    ErrorReport report;
    report.message = normaliseErrorMessage(blankSecrets(message, knownSecrets()));
    report.className = className;
    report.threadName = threadName;
    report.stack = captureStack();
    if (!report.stack.isEmpty())
        report.address = report.stack.first().address;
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

QStringList knownSecrets()
{
    QStringList secrets;
    if (ModServ::exists())
        secrets << ModServ::instance().connection().settings().password;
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
    const QString cpuinfo = readProcFile(QStringLiteral("/proc/cpuinfo"));
    const QRegularExpression model(QStringLiteral("^model name\\s*:\\s*(.*)$"), QRegularExpression::MultilineOption);
    const auto match = model.match(cpuinfo);
    return QStringLiteral("Processor: %1, %2, %3 processors\n")
        .arg(match.hasMatch() ? match.captured(1).trimmed() : QStringLiteral("?"), QSysInfo::currentCpuArchitecture())
        .arg(QThread::idealThreadCount());
}

QString memorySection()
{
    const QString meminfo = readProcFile(QStringLiteral("/proc/meminfo"));
    const QString status = readProcFile(QStringLiteral("/proc/self/status"));
    const QRegularExpression rss(QStringLiteral("^VmRSS:\\s+(\\d+) kB"), QRegularExpression::MultilineOption);
    const auto match = rss.match(status);
    return QStringLiteral("Memory   : %1 total, %2 available; program %3\n")
        .arg(meminfoValue(meminfo, QStringLiteral("MemTotal")), meminfoValue(meminfo, QStringLiteral("MemAvailable")),
             match.hasMatch() ? QString::number(match.captured(1).toLongLong() / 1024) + QStringLiteral(" MB")
                              : QStringLiteral("?"));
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
        if (fields.size() < 6 || !fields.at(1).contains(QLatin1Char('x')) || !fields.at(5).startsWith(QLatin1Char('/')))
            continue;
        const QString path = fields.mid(5).join(QLatin1Char(' '));
        if (seen.contains(path))
            continue;
        seen.insert(path);
        out += QStringLiteral("[%1] %2\n").arg(fields.at(0).section(QLatin1Char('-'), 0, 0), path);
    }
    return out;
}

void ErrorReport::buildDetails()
{
    QString d = QStringLiteral("Exception class: ") + className + QLatin1Char('\n');
    if (!threadName.isEmpty())
        d += QStringLiteral("Thread: ") + threadName + QLatin1Char('\n');
    else
        d += QStringLiteral("Exception address: %1\n").arg(address, 16, 16, QLatin1Char('0'));
    d += reportRule() + QLatin1Char('\n');
    d += QStringLiteral("Stack list, generated %1\n").arg(when.toString(QStringLiteral("dd/MM/yyyy hh.mm.ss")));
    for (const StackFrame &frame : stack)
        d += frame.text + QLatin1Char('\n');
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
    details = blankSecrets(d, knownSecrets());
}

} // namespace quadrillo
