#include "personnel/MemberFinder.h"

#include "personnel/TextSearch.h"

namespace quadrillo {

MemberFinder::MemberFinder(Connection &db, QObject *parent) : QObject(parent)
{
    QrySoci = new DataSet(db, QStringLiteral("QrySoci"), this);
    QrySoci->setColumnTitle(QStringLiteral("tessera"), QStringLiteral("Tessera"));
    QrySoci->setColumnTitle(QStringLiteral("nominativo"), QStringLiteral("Nominativo socio"));
    QrySoci->setColumnTitle(QStringLiteral("data_di_nascita"), QStringLiteral("Nato il"));
    QrySoci->setColumnTitle(QStringLiteral("luogo_di_nascita"), QStringLiteral("Nato a"));
}

int MemberFinder::search(const QString &rawText, bool showNotInGoodStanding)
{
    const QString text = rawText.trimmed();
    QString sql = QStringLiteral("SELECT s.id_socio, s.tessera, s.nominativo, s.luogo_di_nascita, s.data_di_nascita, "
                                 "s.indirizzo, s.citta, s.cap");
    QStringList where;
    if (!showNotInGoodStanding) {
        // One row per member, however many years ahead it has paid.
        sql += QStringLiteral(", (SELECT MAX(r.anno) FROM quadrillo_5.soci_rinnovi r WHERE r.id_socio = s.id_socio) "
                              "AS anno");
        where << QStringLiteral("EXISTS (SELECT 1 FROM quadrillo_5.soci_rinnovi r "
                                "WHERE r.id_socio = s.id_socio AND r.anno >= YEAR(now()))");
    }
    sql += QStringLiteral(" FROM quadrillo_5.soci s");
    QrySoci->clearParams();
    if (!text.isEmpty()) {
        const TextCondition condition =
            numberOrNameCondition(text, QStringLiteral("s.tessera"), QStringLiteral("s.nominativo"));
        where << condition.sql;
        for (auto it = condition.binds.cbegin(); it != condition.binds.cend(); ++it)
            QrySoci->setParam(it.key(), it.value());
    }
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY s.tessera DESC");
    QrySoci->setSql(sql);
    QrySoci->open();
    return QrySoci->count();
}

QString MemberFinder::resultCaption() const
{
    return QStringLiteral("Record Trovati (%1)").arg(count());
}

std::optional<MemberPick> MemberFinder::pick(int row) const
{
    if (row < 0 || row >= count())
        return std::nullopt;
    auto text = [&](const char *field) { return QrySoci->value(row, QLatin1String(field)).toString(); };
    MemberPick member;
    member.idSocio = QrySoci->value(row, QStringLiteral("id_socio"));
    member.tessera = QrySoci->value(row, QStringLiteral("tessera"));
    member.nominativo = text("nominativo");
    member.indirizzo = text("indirizzo");
    member.cap = QrySoci->value(row, QStringLiteral("cap"));
    member.citta = text("citta");
    member.luogoDiNascita = text("luogo_di_nascita");
    member.dataDiNascita = QrySoci->value(row, QStringLiteral("data_di_nascita")).toDate();
    return member;
}

} // namespace quadrillo
