/*
 * Runs the member search and turns a result row into a plain MemberPick. The SQL and the condition
 * come from MembersRegister, so the rules for matching a card or a name stay in one place. A
 * search has to run before pick or resultCaption have anything to show.
 */
#include "personnel/MemberFinder.h"

#include "personnel/Members.h"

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
    // Blank text leaves the condition empty, so the name and card filter drops out.
    TextCondition condition;
    if (!text.isEmpty())
        condition = MembersRegister::cardOrName(text, QStringLiteral("s."));
    // The placeholders depend on the text typed, so those of the previous search are removed
    // first.
    QrySoci->clearParams();
    for (auto it = condition.binds.cbegin(); it != condition.binds.cend(); ++it)
        QrySoci->setParam(it.key(), it.value());
    QrySoci->setSql(MembersRegister::finderSql(!showNotInGoodStanding, condition.sql));
    QrySoci->open();
    return QrySoci->count();
}

QString MemberFinder::resultCaption() const
{
    return QStringLiteral("Record Trovati (%1)").arg(count());
}

std::optional<MemberPick> MemberFinder::pick(int row) const
{
    // count() is 0 while the dataset is closed, so before the first search no row passes.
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
    // A null birth date becomes an invalid QDate.
    member.dataDiNascita = QrySoci->value(row, QStringLiteral("data_di_nascita")).toDate();
    return member;
}

} // namespace quadrillo
