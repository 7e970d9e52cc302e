#pragma once
// The SMS tables shared with the SMS daemon (inbox, multipartinbox, outbox)
// and the archive tables of the program (trash, draft): every statement the
// program runs on them, and the recipient lists the composer picks from.
// Messages leave only as outbox rows (QueueSms); the daemon sends them and
// marks them handled, and stores what arrives in inbox / multipartinbox.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace quadrillo {

class Connection;

enum class SmsFolder { Inbox, InboxMultipart, Outbox, Drafts, Trash };

// The table of a folder.
QString smsFolderTable(SmsFolder folder);

// Pieces of a text as QueueSms sends them: (n - 1) div 159 + 1, so an empty
// text is one (empty) piece.
int smsPieceCount(const QString &text);

// The statements of the recipient lists.
struct SmsRecipientSql {
    // rubrica entries of the personnel whose description holds CELL and not
    // BREVE: id, nominativo, descrizione, numero.
    static QString cellVolontari();
    // park rows with a phone: id, mezzo, tipo, telefono (Registries).
    static QString cellMezzi();
    // as cellVolontari, of the members of one weekday (holiday) team :value.
    static QString ferialeTel();
    static QString festiviTel();
};

class SmsGateway {
public:
    explicit SmsGateway(Connection &connection) : m_db(connection) {}

    // processed := status for message `id` of the folder (read / unread, and
    // in the outbox handled / waiting). Drafts have no flag: nothing happens.
    void markProcessed(SmsFolder folder, qint64 id, int status);

    // Moves message `id` of the inbox or the outbox into the trash: the copy
    // and the deletion in one transaction, so a failure leaves the message
    // where it was and no copy behind. Returns false when the message no
    // longer exists. Other folders are refused (Error). Throws DbError.
    bool moveToTrash(SmsFolder folder, qint64 id);
    // Puts a trashed message back into the folder it came from, in one
    // transaction. Returns false when the row no longer exists. Throws DbError.
    bool restoreFromTrash(qint64 id);

    // The numbers of a weekday (feriale) or holiday team.
    QStringList teamNumbers(bool holiday, const QVariant &team);

private:
    Connection &m_db;
};

// An exported message: six lines as a mail message would read.
struct SmsExport {
    bool outgoing = false;
    QString number, phone, text;
    QDateTime date;   // insertdate of an outgoing message, smsdate otherwise
};
QString smsExportText(const SmsExport &message);

} // namespace quadrillo
