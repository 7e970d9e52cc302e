/*
 * Turns an exception of whatever type into a kind and a message and passes the pair to one
 * process-wide reporter, or to showError() while none is set. guarded() hands what its body throws
 * to reportUnhandled(), which sorts it by type and ends in reportUnhandledMessage().
 */
#include "data/ErrorHandler.h"

#include "data/Errors.h"
#include "data/Prompt.h"

#include <QElapsedTimer>
#include <typeinfo>

namespace quadrillo {

namespace {
ErrorReporter &current()
{
    static ErrorReporter reporter;
    return reporter;
}

void fallback(const ErrorReportInput &input)
{
    showError(input.message);
}
} // namespace

void setErrorReporter(ErrorReporter reporter)
{
    current() = std::move(reporter);
}

void reportUnhandledMessage(const QString &className, const QString &message)
{
    ErrorReportInput input{className, message};
    if (current())
        current()(input);
    else
        fallback(input);
}

void reportUnhandled(std::exception_ptr error)
{
    try {
        // Rethrowing lets the catch clauses pick the type, most derived first: a ConflictError is
        // also a DbError and an Error, so an earlier base clause would take it.
        std::rethrow_exception(error);
    } catch (const ConflictError &e) {
        reportUnhandledMessage(QStringLiteral("ConflictError"), e.message());
    } catch (const DbError &e) {
        // One report per outage: the steps that follow a lost or unreachable
        // server (start-up reads, menus, the dashboard) fail the same way.
        static QElapsedTimer lastLost;
        if (e.connectionLost()) {
            // The timer restarts on repeats too: losses at 0, 8 and 16 seconds give one report,
            // and the next needs 10 quiet seconds.
            const bool repeated = lastLost.isValid() && lastLost.elapsed() < 10000;
            lastLost.start();
            if (repeated)
                return;
        }
        reportUnhandledMessage(QStringLiteral("DbError"), e.message());
    } catch (const ConfigError &e) {
        reportUnhandledMessage(QStringLiteral("ConfigError"), e.message());
    } catch (const Error &e) {
        reportUnhandledMessage(QStringLiteral("Error"), e.message());
    } catch (const std::exception &e) {
        reportUnhandledMessage(QString::fromLatin1(typeid(e).name()), QString::fromLocal8Bit(e.what()));
    } catch (...) {
        reportUnhandledMessage(QStringLiteral("unknown"), QStringLiteral("Errore sconosciuto"));
    }
}

bool guarded(const std::function<void()> &body)
{
    try {
        body();
        return true;
    } catch (...) {
        reportUnhandled(std::current_exception());
        return false;
    }
}

} // namespace quadrillo
