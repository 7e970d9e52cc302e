#pragma once
// The behaviour of the password change window, without widgets: which boxes
// are enabled and what the error label says after each event, and the change
// itself.
#include <QString>

namespace quadrillo {

class Connection;

class SectionPasswordChange {
public:
    // Checks and changes the passwords stored on `connection`.
    explicit SectionPasswordChange(Connection &connection) : m_connection(connection) {}

    static QString invalidPasswordText();   // "ATTENZIONE: La password inserita non è valida"
    static QString mismatchText();          // "ATTENZIONE: Le password devono essere uguali"
    static QString changedText();           // "Password cambiata"
    static QString failedText();            // "Errore durante il cambio della password"

    bool newBoxesEnabled() const { return m_newBoxes; }
    bool changeEnabled() const { return m_change; }
    QString errorText() const { return m_error; }

    // Showing the window, "&Pulisci", choosing a section, a change that went
    // through: the boxes are emptied, so nothing is enabled and no error shows.
    void reset();

    // The typing paused in "Password attuale": checks it against the chosen
    // section's password. Valid: the new boxes open (and "C&ambia" too when
    // they already agree). Not valid: all closed with the message. Empty:
    // all closed, no message.
    void currentEdited(const QString &sectionTitle, const QString &current, const QString &password = {},
                       const QString &confirmation = {});
    // The same with the answer of a check made elsewhere (the window's, which
    // does not hold it up): whether the current password is the section's.
    void currentChecked(bool valid, const QString &password, const QString &confirmation);
    // A key released in either new-password box.
    void newEdited(const QString &password, const QString &confirmation);

    enum class Outcome { Changed, Failed, Refused };
    // "C&ambia": checks the current password of the chosen section once more
    // and the two new boxes, then changes the password. Refused: nothing was
    // changed and the state shows why. Changed: the window empties itself.
    Outcome change(const QString &sectionTitle, const QString &current, const QString &password,
                   const QString &confirmation);
    // The same in two steps, for a window that checks on the server without
    // waiting for it: whether the boxes allow a change at all (false: refused,
    // the state says why; nothing to send)...
    bool readyToChange(const QString &current, const QString &password, const QString &confirmation);
    // ...and once the server has answered: whether `current` opened the
    // section (and so made the new password its own) and whether the new one
    // now opens it.
    Outcome changeEnded(bool currentOpened, bool newOpens);

private:
    Connection &m_connection;
    bool m_newBoxes = false;
    bool m_change = false;
    bool m_currentValid = false;
    QString m_error;
};

} // namespace quadrillo
