/*
 * Reads and writes vehicle periods and their crews, two tables tied together by id_orari. The
 * static functions run no SQL themselves: they return text or a check to call later, or set up a
 * DataSet for its caller to bind and open. The other methods go straight to the connection.
 * Updates of a single period carry fine IS NULL in their own WHERE, so the database tests and
 * writes in one statement and the affected-row count becomes the answer. No transaction starts
 * here: a caller that needs several steps to stand or fall together must open one.
 */
#include "fleet/VehiclePeriods.h"

#include "data/Connection.h"
#include "data/DataSet.h"
#include "personnel/Personnel.h"

#include <QSqlQuery>

namespace quadrillo {

namespace {
const QString kIdOrari = QStringLiteral("id_orari");
}

VehiclePeriods::VehiclePeriods(Connection &connection) : m_connection(connection) {}

// BETWEEN includes both bounds. The %1 turns into the fine IS NULL test or into nothing; either
// way a period that started before :dal stays out, even if it is still open.
QString VehiclePeriods::periodsStartedSql(bool onlyOperative)
{
    return QStringLiteral("SELECT * FROM orari_disponibilita_mezzi WHERE inizio BETWEEN :dal AND :al%1 ORDER BY id_orari")
        .arg(onlyOperative ? QStringLiteral(" AND fine IS NULL") : QString());
}

void VehiclePeriods::makePeriodEditor(DataSet &ds)
{
    ds.setSql(QStringLiteral("SELECT * FROM orari_disponibilita_mezzi WHERE id_orari = :id_orari"));
    // Locating by all original values keeps a save from overwriting a row that someone else
    // changed after it was read: the UPDATE then finds no match.
    ds.setUpdateTable(periodsTable(), kIdOrari, DataSet::LocateBy::AllOriginalValues);
}

void VehiclePeriods::makeCrewEditor(DataSet &ds)
{
    ds.setSql(QStringLiteral("SELECT * FROM orari_disponibilita_equipaggio WHERE id_equipaggio = :id_equipaggio"));
    ds.setUpdateTable(crewsTable(), QStringLiteral("id_equipaggio"));
}

void VehiclePeriods::makeActiveCrewsEditor(DataSet &ds)
{
    ds.setSql(QStringLiteral("SELECT * FROM orari_disponibilita_equipaggio WHERE fine IS NULL "
                             "AND id_orari = :id_orari ORDER BY id_equipaggio"));
    ds.setUpdateTable(crewsTable(), QStringLiteral("id_equipaggio"), DataSet::LocateBy::AllOriginalValues);
    // A crew row added through this editor starts with id 0 instead of null.
    ds.setFieldDefault(QStringLiteral("id_equipaggio"), 0);
}

// The crew's fine IS NULL test sits inside the subquery on purpose. In the outer WHERE it would
// drop a period whose crews have all ended, whereas here that period is listed with a null
// id_equipaggio. A period with two active crews would give two rows.
QString VehiclePeriods::operationalVehiclesSql()
{
    return QStringLiteral("SELECT o.id_orari AS id, e.id_equipaggio, o.mezzo, o.convenzione, "
                          "o.posizione, o.stato, p.tipo, p.telefono "
                          "FROM park p JOIN orari_disponibilita_mezzi o ON o.mezzo = p.cod_auto "
                          "LEFT JOIN (SELECT id_orari,id_equipaggio,inizio FROM "
                          "orari_disponibilita_equipaggio WHERE fine IS NULL) e "
                          "ON e.id_orari = o.id_orari "
                          "WHERE o.fine IS NULL ORDER BY o.mezzo, o.id_orari");
}

// COUNT yields a row even when nothing matches, so an unknown or null id gives 0 and the answer is
// false.
bool VehiclePeriods::isOpen(const QVariant &idOrari)
{
    return m_connection
               .scalar(QStringLiteral("SELECT COUNT(*) FROM orari_disponibilita_mezzi WHERE id_orari = :id AND fine IS NULL"),
                       {{QStringLiteral("id"), idOrari}})
               .toInt() > 0;
}

int VehiclePeriods::openCount(const QVariant &mezzo)
{
    return m_connection
        .scalar(QStringLiteral("SELECT COUNT(*) FROM orari_disponibilita_mezzi WHERE mezzo = :mezzo AND fine IS NULL"),
                {{QStringLiteral("mezzo"), mezzo}})
        .toInt();
}

bool VehiclePeriods::setState(const QVariant &idOrari, const QVariant &word)
{
    return m_connection
               .exec(QStringLiteral("UPDATE orari_disponibilita_mezzi SET stato = :word WHERE id_orari = :id AND fine IS NULL"),
                     {{QStringLiteral("word"), word}, {QStringLiteral("id"), idOrari}})
               .numRowsAffected() > 0;
}

bool VehiclePeriods::setPosition(const QVariant &idOrari, const QVariant &word)
{
    return m_connection
               .exec(QStringLiteral("UPDATE orari_disponibilita_mezzi SET posizione = :word "
                                    "WHERE id_orari = :id AND fine IS NULL"),
                     {{QStringLiteral("word"), word}, {QStringLiteral("id"), idOrari}})
               .numRowsAffected() > 0;
}

bool VehiclePeriods::endWithCrew(const QVariant &idOrari, const End &end, const QVariantMap &expected)
{
    QString sql = QStringLiteral("UPDATE orari_disponibilita_mezzi SET fine = :fine, stato = :stato, "
                                 "motivo_stacco = :motivo");
    QVariantMap binds{{QStringLiteral("fine"), end.fine},
                      {QStringLiteral("stato"), end.stato},
                      {QStringLiteral("motivo"), end.motivo},
                      {QStringLiteral("id"), idOrari}};
    // Without a valid note the column stays out of the SET list, so the stored note is kept.
    if (end.note.isValid()) {
        sql += QStringLiteral(", note = :note");
        binds.insert(QStringLiteral("note"), end.note);
    }
    sql += QStringLiteral(" WHERE id_orari = :id AND fine IS NULL");
    int n = 0;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it, ++n) {
        // The id is already in the WHERE, and fine must be NULL for the period to be open,
        // whatever value was read.
        if (it.key() == kIdOrari || it.key() == QLatin1String("fine"))
            continue;
        // Numbered names keep the old values apart from binds such as :stato, which holds the new
        // one. The counter also advances on skipped columns: with fine, id_orari, mezzo and stato
        // expected, mezzo gets :x2 and stato :x3.
        const QString bind = QStringLiteral("x%1").arg(n);
        // The null-safe <=> lets a column that was NULL when read match NULL now; a plain = would
        // never be true there and the period could not be ended.
        sql += QStringLiteral(" AND `%1` <=> :%2").arg(it.key(), bind);
        binds.insert(bind, it.value());
    }
    // The period goes first: if its row no longer matches, the method leaves before any crew is
    // touched.
    if (m_connection.exec(sql, binds).numRowsAffected() == 0)
        return false;
    // No crew stays active on an ended period, also one that changed after
    // the period was read.
    endActiveCrews(idOrari, end.fine);
    return true;
}

void VehiclePeriods::endActiveCrews(const QVariant &idOrari, const QDateTime &fine)
{
    m_connection.exec(QStringLiteral("UPDATE orari_disponibilita_equipaggio SET fine = :fine "
                                     "WHERE id_orari = :id AND fine IS NULL"),
                      {{QStringLiteral("fine"), fine}, {QStringLiteral("id"), idOrari}});
}

void VehiclePeriods::emptyAll()
{
    // Crews go before periods, so no crew row is left pointing at a deleted id_orari.
    m_connection.exec(QStringLiteral("DELETE FROM orari_disponibilita_equipaggio"));
    m_connection.exec(QStringLiteral("DELETE FROM orari_disponibilita_mezzi"));
}

std::function<bool(const QVariant &)> VehiclePeriods::crewCheck(Connection &connection)
{
    // The lambda holds the connection by reference, so the connection must outlive every copy of
    // the returned function.
    return [&connection](const QVariant &matricola) { return VehiclePeriods(connection).inActiveCrew(matricola); };
}

// Counts open crews naming the person in one of the five columns listed. A new role column must be
// added to this list too, or its holder would not be found here.
bool VehiclePeriods::inActiveCrew(const QVariant &matricola)
{
    // qryCheckTimbraturaUscita
    return m_connection
               .scalar(QStringLiteral("SELECT COUNT(*) FROM orari_disponibilita_equipaggio e WHERE e.fine IS NULL AND ") +
                           Personnel::matricolaNamedIn(QStringLiteral("matricola"),
                                                       {QStringLiteral("e.autista"), QStringLiteral("e.cs"),
                                                        QStringLiteral("e.milite"), QStringLiteral("e.milite2"),
                                                        QStringLiteral("e.centralino")}),
                       {{QStringLiteral("matricola"), matricola}})
               .toInt() > 0;
}

} // namespace quadrillo
