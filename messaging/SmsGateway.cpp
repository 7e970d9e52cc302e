#include "messaging/SmsGateway.h"

#include "data/Connection.h"
#include "data/DataSet.h"
#include "data/Errors.h"
#include "data/ModServ.h"
#include "data/Registries.h"
#include "data/UnitOfWork.h"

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
    // Reached only with a value outside the enumeration.
    return {};
}

namespace {
constexpr int SmsPieceLength = 159;
}

int smsPieceCount(const QString &text)
{
    // 159 characters give 158 / 159 + 1 = 1 piece, 160 give 2. For an empty text, -1 / 159
    // truncates to 0, which still makes 1.
    return (int(text.size()) - 1) / SmsPieceLength + 1;
}

QStringList SmsPieces(const QString &text)
{
    const int count = smsPieceCount(text);
    QStringList pieces;
    // The last piece takes what is left: 320 characters start pieces at 0, 159 and 318, the last
    // holding 2.
    for (int i = 0; i < count; ++i)
        pieces << text.mid(i * SmsPieceLength, SmsPieceLength);
    return pieces;
}

void QueueSms(ModServ &mod, const QString &number, const QString &text)
{
    SmsGateway(mod.connection()).queue(number, text, mod.settings.numeroSms);
    // Reached only when queue() has not thrown, so the lists are re-read after a successful save;
    // closed ones stay closed.
    for (DataSet *outbox : {mod.qrySmsOutbox, mod.qrySmsOutboxUnsend})
        if (outbox->isOpen())
            outbox->refresh();
}

QString SmsRecipientSql::cellMezzi()
{
    return Registries::vehiclesWithPhoneSql();
}

// The affected row count is not looked at, so an id that no longer exists passes without a sign.
void SmsGateway::markProcessed(SmsFolder folder, qint64 id, int status)
{
    if (folder == SmsFolder::Drafts)
        return;
    // The table name comes from the fixed list above, never from outside.
    m_db.exec(QStringLiteral("UPDATE %1 SET processed = :status WHERE id = :id").arg(smsFolderTable(folder)),
              {{QStringLiteral("status"), QString::number(status)}, {QStringLiteral("id"), id}});
}

void SmsGateway::queue(const QString &number, const QString &text, const QString &phone)
{
    const QStringList pieces = SmsPieces(text);
    // A message cut in pieces leaves whole or not at all.
    UnitOfWork save(m_db);
    // The step captures by reference: `pieces`, `number` and `phone` have to exist until it has
    // run. Rows go in in text order, each with processed 0, waiting for the daemon.
    save.addStep([&] {
        for (const QString &piece : pieces)
            m_db.exec(QStringLiteral("INSERT INTO outbox (processed, `number`, `text`, phone) "
                                     "VALUES (:processed, :number, :text, :phone)"),
                      {{QStringLiteral("processed"), 0},
                       {QStringLiteral("number"), number},
                       {QStringLiteral("text"), piece},
                       {QStringLiteral("phone"), phone}});
    });
    save.commit();
}

bool SmsGateway::moveToTrash(SmsFolder folder, qint64 id)
{
    QString copy;
    // An inbox row's smsdate is kept in the trash's processed_date, and restoreFromTrash() reads
    // it back from there. The id is not copied, so a moved message cannot be found under its old
    // one.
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
    // Set only after both the copy and the deletion affected exactly one row.
    bool moved = false;
    m_db.transaction([&] {
        QSqlQuery inserted = m_db.exec(copy, bind);
        if (inserted.numRowsAffected() != 1)
            return;   // gone meanwhile: nothing to move
        QSqlQuery deleted =
            m_db.exec(QStringLiteral("DELETE FROM %1 WHERE id = :id").arg(smsFolderTable(folder)), bind);
        // Throwing, not returning, is what undoes the copy here; a plain return would leave the
        // message in both tables.
        if (deleted.numRowsAffected() != 1)
            throw DbError(QStringLiteral("Messaggio %1 non cancellato").arg(id), deleted.lastQuery());
        moved = true;
    });
    return moved;
}

bool SmsGateway::restoreFromTrash(qint64 id)
{
    const QVariantMap bind{{QStringLiteral("id"), id}};
    // A missing row or an origin other than these two matches neither branch below, and the method
    // returns false with nothing changed.
    const QString from = m_db.scalar(QStringLiteral("SELECT `from` FROM trash WHERE id = :id"), bind).toString();
    // For the inbox, insertdate stands in when the trash row has no processed_date. For the outbox
    // the text is limited to 160 characters, which leaves a piece made by queue(), at most 159
    // long, whole.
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
        // The origin was read before the transaction, so the row may have gone since; the copy
        // then inserts nothing and the result is false.
        if (m_db.exec(copy, bind).numRowsAffected() != 1)
            return;
        QSqlQuery deleted = m_db.exec(QStringLiteral("DELETE FROM trash WHERE id = :id"), bind);
        if (deleted.numRowsAffected() != 1)
            throw DbError(QStringLiteral("Messaggio %1 non ripristinato").arg(id), deleted.lastQuery());
        restored = true;
    });
    return restored;
}

namespace {
// A header value on one line: every line break or other control character
// (a run of them) becomes one blank, so a number can never add header lines
// of its own nor start the body early.
QString headerValue(const QString &value)
{
    QString out;
    out.reserve(value.size());
    bool gap = false;
    for (const QChar c : value) {
        const bool breaks = c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
                            c == QChar::ParagraphSeparator || c == QChar(0x85);
        if (breaks) {
            gap = true;
            continue;
        }
        if (gap && !out.isEmpty())
            out += u' ';
        gap = false;
        out += c;
    }
    return out.trimmed();
}
} // namespace

QString smsExportText(const SmsExport &raw)
{
    SmsExport m = raw;
    m.number = headerValue(m.number);
    m.phone = headerValue(m.phone);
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
