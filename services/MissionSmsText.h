#pragma once
// The canned messages of the mission SMS window ("Invio SMS") and its
// sending: the text of each choice from the record, the counters, and the
// queueing for the vehicle's phone.
#include <QString>
#include <QStringList>

namespace quadrillo {

class ModServ;
class dmdServizi;

struct MissionSmsChoice {
    QString text;           // put into the message box
    bool editable = false;  // free text: the box takes the typing
    QString notice;         // shown as information instead of a text
};

class MissionSmsText {
public:
    // The list "Selezionare il messaggio da inviare", in order.
    static QStringList items();
    // The text of choice `index` for the record of `dm`.
    static MissionSmsChoice choose(int index, const dmdServizi &dm);
    // "Totale SMS:" for a text: (L - 1) div 159 + 1.
    static int pieces(const QString &text);

    // "Invia": refuses, with its message, while SMS handling is off or when
    // the vehicle has not exactly one phone; otherwise queues the text (line
    // breaks made blanks) in the outbox and says it was queued, not sent.
    // True when queued. Throws DbError.
    static bool send(ModServ &mod, bool smsEnabled, const QString &mezzo, const QString &text);
};

} // namespace quadrillo
