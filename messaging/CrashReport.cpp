/*
 * Writes a text report when a fatal signal arrives and hands it to the next start.
 * installCrashHandler does the work that allocates beforehand, filling global buffers with the
 * paths, the rule line and the system sections, and it must fill them before it registers the
 * handlers. onFatalSignal then writes those buffers, the signal, the addresses, the stack and the
 * modules to a temporary file and renames it. takePendingCrashReport reads the renamed file and
 * moves it aside, so that a crash is offered once.
 */
#include "messaging/CrashReport.h"

#include "data/Formats.h"
#include "messaging/ErrorReport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <csignal>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <ucontext.h>
#include <unistd.h>

namespace quadrillo {

namespace {
// A signal added here also needs a case in signalName, otherwise its report says only "SIGNAL".
constexpr int FatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

// Prepared at installation: the handler allocates nothing.
char g_path[4096];
char g_temporary[4096];
char g_staticSections[16384];
size_t g_staticLength = 0;
char g_rule[80];

// write may take fewer bytes than asked, so the loop goes on from where it stopped; an error or a
// zero result drops the rest of the text.
void writeText(int fd, const char *text)
{
    size_t length = strlen(text);
    while (length > 0) {
        const ssize_t n = write(fd, text, length);
        if (n <= 0)
            return;
        text += n;
        length -= size_t(n);
    }
}

void writeHex(int fd, uintptr_t value)
{
    char buffer[2 + 16 + 1];
    // Digits are filled from the last one backwards, which gives a fixed width with leading zeros:
    // 0x1F becomes 000000000000001F.
    for (int i = 15; i >= 0; --i) {
        buffer[i] = "0123456789abcdef"[value & 0xF];
        value >>= 4;
    }
    buffer[16] = 0;
    writeText(fd, buffer);
}

const char *signalName(int signal)
{
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGABRT: return "SIGABRT";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    default: return "SIGNAL";
    }
}

// The executable mappings of /proc/self/maps, copied line by line.
void writeModules(int fd)
{
    const int maps = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (maps < 0)
        return;
    char line[1024];
    size_t used = 0;
    char chunk[4096];
    ssize_t n;
    while ((n = read(maps, chunk, sizeof chunk)) > 0) {
        for (ssize_t i = 0; i < n; ++i) {
            if (chunk[i] != '\n') {
                // Two bytes stay free for the newline and the terminator added below; whatever
                // exceeds 1022 characters is cut off.
                if (used < sizeof line - 2)
                    line[used++] = chunk[i];
                continue;
            }
            line[used] = 0;
            // "start-end perms offset dev inode path": keep executable, file-backed ones.
            const char *perms = strchr(line, ' ');
            const char *path = strchr(line, '/');
            // perms points at the space before the flags, so in " r-xp" the execute flag is at
            // index 3.
            if (perms && path && perms[3] == 'x') {
                line[used++] = '\n';
                line[used] = 0;
                writeText(fd, line);
            }
            used = 0;
        }
    }
    close(maps);
}

void onFatalSignal(int signal, siginfo_t *info, void *context)
{
    const int fd = open(g_temporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        uintptr_t address = info ? reinterpret_cast<uintptr_t>(info->si_addr) : 0;
#if defined(__x86_64__)
        // The program counter replaces si_addr, which for a memory fault holds the address that
        // was accessed and not the instruction that did it.
        if (context)
            address = uintptr_t(static_cast<ucontext_t *>(context)->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
        if (context)
            address = uintptr_t(static_cast<ucontext_t *>(context)->uc_mcontext.pc);
#endif
        writeText(fd, "Exception class: ");
        writeText(fd, signalName(signal));
        writeText(fd, "\nException address: ");
        writeHex(fd, address);
        if (signal == SIGSEGV || signal == SIGBUS) {
            writeText(fd, " (accesso a ");
            writeHex(fd, info ? reinterpret_cast<uintptr_t>(info->si_addr) : 0);
            writeText(fd, ")");
        }
        writeText(fd, "\n");
        writeText(fd, g_rule);
        writeText(fd, "Stack list:\n");
        void *frames[128];
        const int count = backtrace(frames, 128);
        // Writes straight to the descriptor; backtrace_symbols would allocate, and the heap may be
        // damaged or locked at this moment.
        backtrace_symbols_fd(frames, count, fd);
        writeText(fd, "\n");
        if (write(fd, g_staticSections, g_staticLength) < 0) {
        }
        writeText(fd, g_rule);
        writeText(fd, "List of loaded modules:\n");
        writeModules(fd);
        close(fd);
        // If the process dies while writing, only the temporary file is left, and
        // takePendingCrashReport does not look at that one.
        rename(g_temporary, g_path);
    }
    // The handler was installed for one use: the signal now ends the program.
    raise(signal);
}

void copyInto(char *target, size_t size, const QByteArray &text)
{
    const size_t n = qMin(size - 1, size_t(text.size()));
    memcpy(target, text.constData(), n);
    target[n] = 0;
}
} // namespace

QString crashReportFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/quadrillo");
}

QString crashReportPath(const QString &folder)
{
    return folder + QStringLiteral("/rapporto-arresto.txt");
}

void installCrashHandler(const QString &folder)
{
    QDir().mkpath(folder);
    copyInto(g_path, sizeof g_path, QFile::encodeName(crashReportPath(folder)));
    copyInto(g_temporary, sizeof g_temporary, QFile::encodeName(crashReportPath(folder) + QStringLiteral(".tmp")));
    // The rule has 78 dashes; with the newline and the terminator it fills the 80 bytes of g_rule
    // exactly.
    copyInto(g_rule, sizeof g_rule, (reportRule() + QLatin1Char('\n')).toLatin1());
    // Taken now and not at the crash: the memory figures, the program name and the version in the
    // report are those of the moment of installation.
    const QByteArray sections = (systemSection() + processorSection() + memorySection()).toUtf8();
    copyInto(g_staticSections, sizeof g_staticSections, sections);
    g_staticLength = strlen(g_staticSections);

    // The first backtrace loads what it needs; in the handler it must not.
    void *warmUp[4];
    backtrace(warmUp, 4);

    // Its own stack, so that a stack overflow can still be reported.
    static char alternateStack[128 * 1024];
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_sigaction = onFatalSignal;
    // SA_RESETHAND restores the default action before the handler runs. The signal stays blocked
    // until the handler returns, so its final raise takes effect only then and ends the program.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : FatalSignals)
        sigaction(signal, &action, nullptr);
}

PendingCrashReport takePendingCrashReport(const QString &folder)
{
    PendingCrashReport pending;
    const QString path = crashReportPath(folder);
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return pending;
    pending.details = QString::fromUtf8(file.readAll());
    file.close();
    const QDateTime when = QFileInfo(path).lastModified();
    // The first line "Exception class: SIGSEGV" yields "SIGSEGV"; an empty report yields nothing
    // and the message shows "?".
    QString signal = pending.details.section(QLatin1Char('\n'), 0, 0).section(QStringLiteral(": "), 1);
    pending.message = QStringLiteral("Quadrillo si è chiuso per un errore grave (%1) il %2 alle %3.")
                          .arg(signal.isEmpty() ? QStringLiteral("?") : signal,
                               formatDate(when.date()), formatTime(when.time()));
    pending.found = true;
    const QString previous = folder + QStringLiteral("/rapporto-arresto-precedente.txt");
    QFile::remove(previous);
    // The earlier copy was removed first because QFile::rename does not overwrite. If the move
    // fails the report is deleted, or else each start would offer it again.
    if (!QFile::rename(path, previous))
        QFile::remove(path);
    return pending;
}

} // namespace quadrillo
