/*
 * Tries a fixed list of calculator programs in order of preference and launches the first one
 * installed, turning a failure into a text that can be shown to the operator as it is.
 */
#include "shell/Calculator.h"

#include <QProcess>
#include <QStandardPaths>

namespace quadrillo {

QStringList calculatorPrograms()
{
    return {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),         QStringLiteral("mate-calc"),
            QStringLiteral("galculator"),       QStringLiteral("qalculate-gtk"), QStringLiteral("qalculate-qt"),
            QStringLiteral("speedcrunch"),      QStringLiteral("xcalc")};
}

QString findCalculator()
{
    for (const QString &program : calculatorPrograms()) {
        const QString path = QStandardPaths::findExecutable(program);
        if (!path.isEmpty())
            return path;
    }
    return {};
}

QString startCalculator()
{
    const QString program = findCalculator();
    if (program.isEmpty())
        return QStringLiteral("Nessuna calcolatrice installata: installare uno di questi programmi: %1.")
            .arg(calculatorPrograms().join(QStringLiteral(", ")));
    // Started detached, so the calculator stays open after this program ends; a true result means
    // it was launched, nothing more.
    if (!QProcess::startDetached(program, {}))
        return QStringLiteral("Impossibile avviare la calcolatrice %1.").arg(program);
    return {};
}

} // namespace quadrillo
