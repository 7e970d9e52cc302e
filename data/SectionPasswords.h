#pragma once
// Section passwords. Each protected section ("GESTVOL", "ELSERV", "ADMIN",
// "SOCI") has one shared password. The table `password` holds for each a
// verifier that is useless to a reader, and the desk's account cannot read
// the table at all: the program checks and changes a password only through
// stored routines that run with their definer's rights
// (data/schema/database.sql), in a challenge and response that puts neither
// the password nor any value that could be sent again into a statement.
//
// The scheme follows SCRAM (RFC 5802) with Argon2id as the slow hash:
//   salted    = Argon2id13(UTF-8 password, salt, opslimit, memlimit), 32 bytes
//   client    = HMAC-SHA-256(salted, "Client Key")
//   stored    = SHA-256(client)                      (the verifier's key)
// The row holds "argon2id$<opslimit>$<memlimit>$<salt hex>$<stored hex>".
// An unlock:
//   1. section_password_challenge(app) draws 32 random bytes (nonce) kept by
//      the server for this session and section, and returns them with the
//      salt and the parameters (both public by design);
//   2. the program derives `client` from the typed password and answers
//      section_password_unlock(app, proof) with
//        proof = client XOR HMAC-SHA-256(stored, nonce || app);
//   3. the server uses the nonce up (right or wrong), recomputes the
//      signature from `stored`, recovers `client` = proof XOR signature and
//      grants when SHA-256(client) = stored.
// What a statement log can show (the proof, the salt, the parameters) opens
// nothing: the nonce is never used twice and never travels in a statement,
// and a proof tells no more than one Argon2id guess per try of an offline
// dictionary. The server never holds `client`, so the table (and a backup of
// it) is no password either; a reader of the table can only guess, at the
// cost of one Argon2id per guess. A change, or the first right unlock of an
// old MD5 row, sends the new verifier's key masked with
// HMAC-SHA-256(client, "Quadrillo change" || nonce), which only the server,
// having recovered `client` from the right proof, can unmask.
// Rows converted from version 4 (or set before the verifiers) hold the MD5
// digest of the password (its Latin-1 bytes when it has only Latin-1
// characters, else its UTF-8 bytes); for them `salted` is those 16 bytes,
// and the first right unlock replaces the row by an Argon2id verifier.
// From the fifth wrong answer in a row the server takes the next try for a
// section only three seconds after the last one; the program waits that long.
// Limits: the binary log of a server that keeps one (and a backup) holds the
// verifiers and the nonces; with those and a statement log of the same
// unlock one could recover `client`. Keep them as the database files.
#include <QHash>
#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <exception>
#include <optional>

namespace quadrillo {

class Connection;
class ModServ;

// The MD5 digest of the old rows (32 lower-case hex characters): over the
// Latin-1 bytes of a password made only of Latin-1 characters (what the old
// program stored), else over its UTF-8 bytes.
QString sectionDigest(const QString &password);

// A new verifier for the password: a random salt, the current Argon2id
// parameters.
QString sectionVerifier(const QString &password);

// The protected sections, and their titles in the password change window
// (same order).
QStringList sectionCodes();
QStringList sectionTitles();

// The code of a section title of the password change window; empty for any
// other title.
QString SectionCode(const QString &title);

// True only when the section has exactly one row and the password opens it.
// An old MD5 row that opens is replaced by an Argon2id verifier. After five
// wrong answers it first waits as long as the server asks (a few seconds).
// Statement errors throw DbError.
bool CheckSectionPassword(Connection &connection, const QString &password, const QString &code);

// The same check for a window, which must never freeze: the statements run
// on the caller's thread (each is quick), the Argon2id on a thread of the
// pool, and the pause the server asks after repeated wrong tries on a timer,
// so the caller's events go on meanwhile. One check at a time.
//
//     SectionPasswordCheck check(mod.connection());
//     connect(&check, &SectionPasswordCheck::finished, this, [&](SectionPasswordCheck::Outcome outcome) { ... });
//     check.start(typed, QStringLiteral("ADMIN"));
class SectionPasswordCheck : public QObject {
    Q_OBJECT
public:
    enum class Outcome { Granted, Refused, Failed };
    Q_ENUM(Outcome)

    explicit SectionPasswordCheck(Connection &connection, QObject *parent = nullptr);
    ~SectionPasswordCheck() override;

    // Starts checking `password` for the section; false, and nothing
    // started, while a check runs. finished() never comes before start()
    // returns.
    bool start(const QString &password, const QString &code);
    // The same, and when `password` opens the section the server makes
    // `replacement` its password in the same step (Granted: changed).
    bool startChange(const QString &password, const QString &code, const QString &replacement);
    bool isRunning() const { return m_running; }
    // Drops the running check: no finished() comes for it. A pause or a
    // hash under way ends unseen.
    void cancel();
    // The error (DbError, Error) of a check that ended Failed.
    std::exception_ptr error() const { return m_error; }

signals:
    // The server takes the next try of the section only after `ms`
    // milliseconds; the check goes on by itself then.
    void waiting(qint64 ms);
    void finished(quadrillo::SectionPasswordCheck::Outcome outcome);

private:
    void askChallenge();
    void forgetPasswords();
    void end(Outcome outcome);

    Connection &m_connection;
    QTimer m_pause;
    QString m_password;
    QString m_code;
    std::optional<QString> m_replacement;
    bool m_running = false;
    int m_waits = 0;
    quint64 m_run = 0;   // the check under way; a result of an older one is dropped
    std::exception_ptr m_error;
};

// Replaces the section's password when `current` opens it, and answers
// whether the new one now opens it. False, nothing changed, when `current` is
// wrong or the section has not exactly one row. Statement errors throw DbError.
bool ChangeSectionPassword(Connection &connection, const QString &current, const QString &password,
                           const QString &code);

// Sets the password of a section outright, for an administrator's account
// that may update the table (creation, conversion): section_password_set with
// a new verifier as a bound value. Throws DbError unless exactly one row
// exists for the section.
void storeSectionPassword(QSqlDatabase db, const QString &section, const QString &password);

// The passwords a new database starts with (quadrillo-createdb, the
// Transmira wizard).
struct SectionPassword {
    QString code;
    QString password;
};
// A new random password: 10 letters and digits without look-alikes, from
// the system's secure random source.
QString randomSectionPassword();
// Sets every protected section's password through storeSectionPassword:
// the one given for its code, or a new random one. Answers each section with
// its password, in the order of sectionCodes(). Throws DbError.
QList<SectionPassword> setSectionPasswords(QSqlDatabase db, const QHash<QString, QString> &given = {});
// Writes the passwords, one "CODE=password" a line under a heading naming the
// catalog, to a file readable and writable by its owner only (created so;
// an existing file is narrowed to that first). Throws Error.
void writeSectionPasswordsFile(const QString &path, const QString &catalog, const QList<SectionPassword> &passwords);

} // namespace quadrillo
