#pragma once
// The desktop's calculator program: the first one installed among the usual
// ones, started on its own (no shell, no arguments).
#include <QString>
#include <QStringList>

namespace quadrillo {

// The programs looked for, in order.
QStringList calculatorPrograms();
// The full path of the first one found on the PATH; empty when none is.
QString findCalculator();

// Starts the calculator. Returns an empty text on success, otherwise the
// message for the operator.
QString startCalculator();

} // namespace quadrillo
