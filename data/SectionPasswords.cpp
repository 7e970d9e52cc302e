#include "data/SectionPasswords.h"

#include "data/Errors.h"
#include "data/ModServ.h"
#include "data/UnitOfWork.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>

namespace quadrillo {

namespace {
bool isLatin1(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}

int rowsOfSection(Connection &connection, const QString &code)
{
    return connection.scalar(QStringLiteral("SELECT COUNT(*) FROM password WHERE app = :app"),
                             {{QStringLiteral("app"), code}})
        .toInt();
}
} // namespace

QString sectionDigest(const QString &password)
{
    const QByteArray bytes = isLatin1(password) ? password.toLatin1() : password.toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

QStringList sectionCodes()
{
    return {QStringLiteral("GESTVOL"), QStringLiteral("ELSERV"), QStringLiteral("ADMIN"), QStringLiteral("SOCI")};
}

QStringList sectionTitles()
{
    return {QStringLiteral("Gestione Personale"), QStringLiteral("Elenco Servizi"),
            QStringLiteral("Configurazioni e Manutenzione"), QStringLiteral("Esportazione Soci")};
}

QString SectionCode(const QString &title)
{
    const int index = sectionTitles().indexOf(title);
    return index < 0 ? QString() : sectionCodes().at(index);
}

bool CheckSectionPassword(Connection &connection, const QString &password, const QString &code)
{
    const QVariant rows = connection.scalar(
        QStringLiteral("SELECT COUNT(*) FROM password WHERE password = :digest AND app = :app"),
        {{QStringLiteral("digest"), sectionDigest(password)}, {QStringLiteral("app"), code}});
    return rows.toInt() == 1;
}

bool ChangeSectionPassword(Connection &connection, const QString &password, const QString &code)
{
    bool stored = false;
    UnitOfWork save(connection);
    save.addStep([&] {
        stored = false;
        if (rowsOfSection(connection, code) != 1)
            return;
        connection.exec(QStringLiteral("UPDATE password SET password = :digest WHERE app = :app"),
                        {{QStringLiteral("digest"), sectionDigest(password)}, {QStringLiteral("app"), code}});
        stored = true;
    });
    save.commit();
    return stored && CheckSectionPassword(connection, password, code);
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

QString randomSectionPassword()
{
    static const char alphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString out;
    for (int i = 0; i < 10; ++i)
        out += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof(alphabet) - 1))]);
    return out;
}

QList<SectionPassword> setSectionPasswords(QSqlDatabase db, const QHash<QString, QString> &given)
{
    QList<SectionPassword> set;
    for (const QString &code : sectionCodes()) {
        const QString password = given.value(code).isEmpty() ? randomSectionPassword() : given.value(code);
        storeSectionPassword(db, code, password);
        set.append({code, password});
    }
    return set;
}

void writeSectionPasswordsFile(const QString &path, const QString &catalog, const QList<SectionPassword> &passwords)
{
    constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QFile file(path);
    if (file.exists() && !file.setPermissions(OwnerOnly))
        throw Error(file.errorString());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text, OwnerOnly))
        throw Error(file.errorString());
    QByteArray text = "# Password delle sezioni protette di " + catalog.toUtf8() + '\n';
    for (const SectionPassword &p : passwords)
        text += p.code.toUtf8() + '=' + p.password.toUtf8() + '\n';
    if (file.write(text) != text.size() || !file.flush())
        throw Error(file.errorString());
}

bool grantRequestedSection(ModServ &mod, const QString &typed)
{
    mod.AccessGranted = false;
    mod.AccessGranted = CheckSectionPassword(mod.connection(), typed, mod.RequestedSection);
    return mod.AccessGranted;
}

} // namespace quadrillo
