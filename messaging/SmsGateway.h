#pragma once
// The SMS tables shared with the SMS daemon (inbox, multipartinbox, outbox)
// and the archive tables of the program (trash, draft): every statement the
// program runs on them, and the recipient lists the composer picks from.
// Messages leave only as outbox rows (QueueSms); the daemon sends them and
// marks them handled, and stores what arrives in inbox / multipartinbox.
// The recipients' numbers are the personnel register's (personnel/Personnel.h).
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace quadrillo {

class Connection;
class ModServ;

enum class SmsFolder { Inbox, InboxMultipart, Outbox, Drafts, Trash };

// The table of a folder.
QString smsFolderTable(SmsFolder folder);

// Pieces of a text as QueueSms sends them: (n - 1) div 159 + 1, so an empty
// text is one (empty) piece.
int smsPieceCount(const QString &text);
// The pieces QueueSms sends, 159 characters each.
QStringList SmsPieces(const QString &text);

// Queues a text for the SMS gateway: one outbox row per piece (an empty text
// still gives one empty piece), all of them or none, from the association's
// number (NUMEROSMS); then re-reads the open outbox lists. Throws DbError.
void QueueSms(ModServ &mod, const QString &number, const QString &text);

// The statements of the recipient lists (the personnel's mobile numbers are
// Personnel::mobileNumbersSql()).
struct SmsRecipientSql {
    // park rows with a phone: id, mezzo, tipo, telefono (Registries).
    static QString cellMezzi();
};

class SmsGateway {
public:
    explicit SmsGateway(Connection &connection) : m_db(connection) {}

    // processed := status for message `id` of the folder (read / unread, and
    // in the outbox handled / waiting). Drafts have no flag: nothing happens.
    void markProcessed(SmsFolder folder, qint64 id, int status);

    // Inserts the outbox rows of one message from `phone`, one per piece, in
    // the caller's unit of work (or a transaction of its own). Throws DbError.
    void queue(const QString &number, const QString &text, const QString &phone);

    // Moves message `id` of the inbox or the outbox into the trash: the copy
    // and the deletion in one transaction, so a failure leaves the message
    // where it was and no copy behind. Returns false when the message no
    // longer exists. Other folders are refused (Error). Throws DbError.
    bool moveToTrash(SmsFolder folder, qint64 id);
    // Puts a trashed message back into the folder it came from, in one
    // transaction. Returns false when the row no longer exists. Throws DbError.
    bool restoreFromTrash(qint64 id);

private:
    Connection &m_db;
};

// An exported message: six lines as a mail message would read. Number and
// phone go into header lines, each kept on its line (a line break inside
// them becomes a blank); the text is the body, as it is.
struct SmsExport {
    bool outgoing = false;
    QString number, phone, text;
    QDateTime date;   // insertdate of an outgoing message, smsdate otherwise
};
QString smsExportText(const SmsExport &message);

} // namespace quadrillo
