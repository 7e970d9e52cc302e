#pragma once
// The checks a record must pass before "Registra" saves it, in their fixed
// order: the first failing one stops with its own message.
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace quadrillo {

struct FailedCheck {
    int number = 0;     // 1 to 22, in the order they run
    QString message;    // shown as a warning; for the km question, the question itself
    bool question = false;
};

using RecordField = std::function<QVariant(const QString &field)>;
using Confirm = std::function<bool(const QString &question)>;

// Runs the checks on the record read through `field`, for service code `cod`
// with `transported` persons. The km = 0 question goes to `confirm` and fails
// the record only when answered no.
std::optional<FailedCheck> firstFailingCheck(const RecordField &field, int cod, int transported, const Confirm &confirm);

// NULL, or a text with nothing but blanks.
bool isBlank(const QVariant &value);

} // namespace quadrillo
