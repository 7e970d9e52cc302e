#pragma once
// Section passwords. Each protected section ("GESTVOL", "ELSERV", "ADMIN",
// "SOCI") has one shared password whose digest lies in the table `password`:
// the 32-character lower-case hexadecimal MD5 of the password's 8-bit
// (Latin-1) bytes, as the database's md5() wrote them for the old program.
// The digest is computed here and only the digest travels to the server, as
// a bound value: a typed password never appears in a statement or a log.
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace quadrillo {

class Connection;
class ModServ;

// A password made only of Latin-1 characters is digested over its Latin-1
// bytes (what the old program stored); any other password over its UTF-8
// bytes, so that characters outside Latin-1 never collapse into "?".
QString sectionDigest(const QString &password);

// The protected sections, and their titles in the password change window
// (same order).
QStringList sectionCodes();
QStringList sectionTitles();

// The code of a section title of the password change window; empty for any
// other title.
QString SectionCode(const QString &title);

// True only when exactly one row of `password` belongs to the section and
// holds the digest of the password. Statement errors throw DbError.
bool CheckSectionPassword(Connection &connection, const QString &password, const QString &code);

// Stores the digest of the new password for the section and answers whether
// it now checks. Refuses (false, nothing changed) unless exactly one row
// exists for the section. Statement errors throw DbError.
bool ChangeSectionPassword(Connection &connection, const QString &password, const QString &code);

// Sets the password of a section on the given connection (bound values only).
// Throws DbError unless exactly one row exists for the section.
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

// The request of a protected section held by the main data module: sets
// `AccessGranted` from the typed password and the `RequestedSection`, and
// answers it.
bool grantRequestedSection(ModServ &mod, const QString &typed);

} // namespace quadrillo
