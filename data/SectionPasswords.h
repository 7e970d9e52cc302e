#pragma once
// Digests of the section passwords: the 32-character lower-case hexadecimal
// MD5 of the password's 8-bit (Latin-1) bytes, as the database's md5() wrote
// them for the old program.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace quadrillo {

QString sectionDigest(const QString &password);

// The protected sections.
QStringList sectionCodes();

// Sets the password of a section on the given connection (bound values only).
// Throws DbError unless exactly one row exists for the section.
void storeSectionPassword(QSqlDatabase db, const QString &section, const QString &password);

} // namespace quadrillo
