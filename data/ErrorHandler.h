#pragma once
// The program-wide handler of unhandled errors: an exception that escapes an
// event handler, a database failure nobody expected. The windows install the
// report dialog as the reporter; until one is installed the error text goes
// through the prompt seam.
#include <QString>
#include <exception>
#include <functional>

namespace quadrillo {

struct ErrorReportInput {
    QString className;   // the exception's kind
    QString message;
};

using ErrorReporter = std::function<void(const ErrorReportInput &)>;

void setErrorReporter(ErrorReporter reporter);

// Reports the exception currently being handled (call from a catch block) or
// the given one.
void reportUnhandled(std::exception_ptr error);
void reportUnhandledMessage(const QString &className, const QString &message);

// Runs the body; any exception it throws is reported and swallowed.
// Returns false when something was reported.
bool guarded(const std::function<void()> &body);

} // namespace quadrillo
