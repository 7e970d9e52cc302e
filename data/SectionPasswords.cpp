#include "data/SectionPasswords.h"

#include "data/Errors.h"

#include <QCryptographicHash>
#include <QSqlError>
#include <QSqlQuery>

namespace quadrillo {

QString sectionDigest(const QString &password)
{
    return QString::fromLatin1(QCryptographicHash::hash(password.toLatin1(), QCryptographicHash::Md5).toHex());
}

QStringList sectionCodes()
{
    return {QStringLiteral("GESTVOL"), QStringLiteral("ELSERV"), QStringLiteral("ADMIN"), QStringLiteral("SOCI")};
}

void storeSectionPassword(QSqlDatabase db, const QString &section, const QString &password)
{
    QSqlQuery count(db);
    count.prepare(QStringLiteral("SELECT COUNT(*) FROM password WHERE app = :app"));
    count.bindValue(QStringLiteral(":app"), section);
    if (!count.exec() || !count.next())
        throw DbError(count.lastError().text());
    if (count.value(0).toInt() != 1)
        throw DbError(QStringLiteral("La sezione %1 non ha una sola password").arg(section));
    QSqlQuery update(db);
    update.prepare(QStringLiteral("UPDATE password SET password = :digest WHERE app = :app"));
    update.bindValue(QStringLiteral(":digest"), sectionDigest(password));
    update.bindValue(QStringLiteral(":app"), section);
    if (!update.exec())
        throw DbError(update.lastError().text());
}

} // namespace quadrillo
