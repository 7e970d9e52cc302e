#include "services/MissingNumber.h"

#include "data/Connection.h"
#include "data/Prompt.h"

#include <QRegularExpression>

namespace quadrillo {

QString MissingNumber::typesSql()
{
    return QStringLiteral("SELECT id, tiposerv, cod FROM tipo_serv ORDER BY id");
}

bool MissingNumber::insert(const QString &typed, const QVariant &tipo, const QVariant &centralino, const QDate &today)
{
    const QString text = typed.trimmed();
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    if (!digits.match(text).hasMatch() || text.toInt() <= 0) {
        showWarning(QStringLiteral("Il numero di missione deve essere composto solo da cifre."));
        return false;
    }
    if (tipo.toString().trimmed().isEmpty()) {
        showWarning(QStringLiteral("Selezionare la tipologia del servizio."));
        return false;
    }
    const int num = text.toInt();
    const QVariantMap bind{{QStringLiteral("num"), num}};
    if (m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM servizi WHERE num = :num"), bind).toInt() > 0) {
        showError(QStringLiteral("Esiste già una missione con il numero: ") + text);
        return false;
    }
    const int counter = m_db.scalar(QStringLiteral("SELECT id FROM sequence")).toInt();
    if (counter < num) {
        const PromptAnswer answer = prompter().show(
            {PromptKind::Warning, {},
             QStringLiteral("Il numero di missione inserito è più alto dell'ultimo generato, sicuro di voler proseguire?"),
             PromptButtons::YesNo});
        if (answer != PromptAnswer::Yes)
            return false;
    }
    m_db.transaction([&] {
        m_db.exec(QStringLiteral("INSERT INTO servizi (data_serv,num, centralino, tipo) values (:data,:num, :centralino,:tipo)"),
                  {{QStringLiteral("data"), today},
                   {QStringLiteral("num"), num},
                   {QStringLiteral("centralino"), centralino},
                   {QStringLiteral("tipo"), tipo}});
        // Never lowers the counter: another desk may have drawn meanwhile.
        m_db.exec(QStringLiteral("UPDATE sequence SET id = GREATEST(id, :num)"), bind);
    });
    return true;
}

} // namespace quadrillo
