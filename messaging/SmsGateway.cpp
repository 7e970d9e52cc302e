#include "messaging/SmsGateway.h"

#include "data/Connection.h"
#include "data/Errors.h"
#include "data/Registries.h"

#include <QLocale>
#include <QSqlQuery>

namespace quadrillo {

QString smsFolderTable(SmsFolder folder)
{
    switch (folder) {
    case SmsFolder::Inbox: return QStringLiteral("inbox");
    case SmsFolder::InboxMultipart: return QStringLiteral("multipartinbox");
    case SmsFolder::Outbox: return QStringLiteral("outbox");
    case SmsFolder::Drafts: return QStringLiteral("draft");
    case SmsFolder::Trash: return QStringLiteral("trash");
    }
    return {};
}

int smsPieceCount(const QString &text)
{
    return (int(text.size()) - 1) / 159 + 1;
}

namespace {
const char *const CellVolontari =
    "SELECT r.id_rubrica AS id, p.nominativo, r.descrizione, r.numero "
    "FROM rubrica r JOIN personale p ON p.id_volontario = r.id_volontario "
    "WHERE r.descrizione LIKE '%CELL%' AND r.descrizione NOT LIKE '%BREVE%'";
} // namespace

QString SmsRecipientSql::cellVolontari()
{
    return QLatin1String(CellVolontari) + QStringLiteral(" ORDER BY id");
}

QString SmsRecipientSql::cellMezzi()
{
    return Registries::vehiclesWithPhoneSql();
}

QString SmsRecipientSql::ferialeTel()
{
    return QLatin1String(CellVolontari) + QStringLiteral(" AND p.id_feriale = :value ORDER BY id");
}

QString SmsRecipientSql::festiviTel()
{
    return QLatin1String(CellVolontari) + QStringLiteral(" AND p.id_festivo = :value ORDER BY id");
}

void SmsGateway::markProcessed(SmsFolder folder, qint64 id, int status)
{
    if (folder == SmsFolder::Drafts)
        return;
    // The table name comes from the fixed list above, never from outside.
    m_db.exec(QStringLiteral("UPDATE %1 SET processed = :status WHERE id = :id").arg(smsFolderTable(folder)),
              {{QStringLiteral("status"), QString::number(status)}, {QStringLiteral("id"), id}});
}

bool SmsGateway::moveToTrash(SmsFolder folder, qint64 id)
{
    QString copy;
    if (folder == SmsFolder::Inbox)
        copy = QStringLiteral(
            "INSERT INTO trash (`from`, insertdate, processed, processed_date, `number`, `text`, phone) "
            "SELECT 'inbox', insertdate, processed, smsdate, `number`, `text`, phone FROM inbox WHERE id = :id");
    else if (folder == SmsFolder::Outbox)
        copy = QStringLiteral(
            "INSERT INTO trash (`from`, processed, processed_date, error, dreport, not_before, not_after, "
            "`number`, `text`, phone) "
            "SELECT 'outbox', processed, processed_date, error, dreport, not_before, not_after, "
            "`number`, `text`, phone FROM outbox WHERE id = :id");
    else
        throw Error(QStringLiteral("Cancellazione ancora non implementata"));
    const QVariantMap bind{{QStringLiteral("id"), id}};
    bool moved = false;
    m_db.transaction([&] {
        QSqlQuery inserted = m_db.exec(copy, bind);
        if (inserted.numRowsAffected() != 1)
            return;   // gone meanwhile: nothing to move
        QSqlQuery deleted =
            m_db.exec(QStringLiteral("DELETE FROM %1 WHERE id = :id").arg(smsFolderTable(folder)), bind);
        if (deleted.numRowsAffected() != 1)
            throw DbError(QStringLiteral("Messaggio %1 non cancellato").arg(id), deleted.lastQuery());
        moved = true;
    });
    return moved;
}

bool SmsGateway::restoreFromTrash(qint64 id)
{
    const QVariantMap bind{{QStringLiteral("id"), id}};
    const QString from = m_db.scalar(QStringLiteral("SELECT `from` FROM trash WHERE id = :id"), bind).toString();
    QString copy;
    if (from == QLatin1String("inbox"))
        copy = QStringLiteral(
            "INSERT INTO inbox (`number`, phone, `text`, smsdate, insertdate, processed) "
            "SELECT `number`, phone, `text`, COALESCE(processed_date, insertdate), insertdate, processed "
            "FROM trash WHERE id = :id");
    else if (from == QLatin1String("outbox"))
        // The sent flag comes back as it was, so a sent message is not sent again.
        copy = QStringLiteral(
            "INSERT INTO outbox (`number`, phone, `text`, processed, processed_date, error, dreport, not_before, "
            "not_after) "
            "SELECT `number`, phone, LEFT(`text`, 160), processed, processed_date, error, dreport, not_before, "
            "not_after FROM trash WHERE id = :id");
    else
        return false;
    bool restored = false;
    m_db.transaction([&] {
        if (m_db.exec(copy, bind).numRowsAffected() != 1)
            return;
        QSqlQuery deleted = m_db.exec(QStringLiteral("DELETE FROM trash WHERE id = :id"), bind);
        if (deleted.numRowsAffected() != 1)
            throw DbError(QStringLiteral("Messaggio %1 non ripristinato").arg(id), deleted.lastQuery());
        restored = true;
    });
    return restored;
}

QStringList SmsGateway::teamNumbers(bool holiday, const QVariant &team)
{
    QSqlQuery q = m_db.exec(holiday ? SmsRecipientSql::festiviTel() : SmsRecipientSql::ferialeTel(),
                            {{QStringLiteral("value"), team}});
    QStringList numbers;
    while (q.next())
        numbers << q.value(QStringLiteral("numero")).toString();
    return numbers;
}

QString smsExportText(const SmsExport &m)
{
    const QString date = QLocale::c().toString(m.date, QStringLiteral("ddd, d MMM yyyy HH:mm:ss"));
    QStringList lines;
    if (m.outgoing)
        lines << QStringLiteral("To: ") + m.number << QStringLiteral("From: ") + m.phone
              << QStringLiteral("Subject: S.M.S Inviato");
    else
        lines << QStringLiteral("From: ") + m.number << QStringLiteral("To: ") + m.phone
              << QStringLiteral("Subject: S.M.S Ricevuto");
    lines << QStringLiteral("Date: ") + date << QString() << m.text;
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace quadrillo
