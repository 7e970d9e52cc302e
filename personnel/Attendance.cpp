/*
 * Writes clock-ins and clock-outs to orari_presenza_personale, where a row with a null uscita
 * stands for a person who is present. Each clocking opens its own short-lived dataset, changes one
 * row and applies it through UnitOfWork, while the two lists of Attendance serve only for reading.
 * The grid entries ask the operator first and pass ids to a callback, so they write nothing
 * themselves. Attendance wraps the free clocking functions, supplies the crew check and re-reads
 * its open lists after a write.
 */
#include "personnel/Attendance.h"

#include "data/DataSet.h"
#include "data/Errors.h"
#include "data/Formats.h"
#include "data/ModServ.h"
#include "data/Prompt.h"
#include "data/UnitOfWork.h"
#include "personnel/Personnel.h"

namespace quadrillo {

namespace {
// Rebuilds the time from hours, minutes and seconds, which sets the milliseconds to zero:
// 08:15:42.730 becomes 08:15:42. The date is kept.
QDateTime toSeconds(const QDateTime &time)
{
    QDateTime t = time;
    t.setTime(QTime(time.time().hour(), time.time().minute(), time.time().second()));
    return t;
}

// ClientDatasetTimbraturaManuale: the open attendance rows, for every write.
// A changed row is found again by all its old values, so a row clocked out by
// another desk in the meantime is not written twice.
void prepareTimbrature(DataSet &ds)
{
    // With an id this yields that row if it is still open. With a null id it yields no row, since
    // a comparison with NULL is never true; the clock-in relies on that to get an empty dataset to
    // append to.
    ds.setSql(QStringLiteral("SELECT * FROM orari_presenza_personale WHERE uscita IS NULL AND id_presenza = :id_presenza"));
    ds.setUpdateTable(QStringLiteral("orari_presenza_personale"), QStringLiteral("id_presenza"),
                      DataSet::LocateBy::AllOriginalValues);
    ds.setFieldDefault(QStringLiteral("id_presenza"), 0);
}
} // namespace

ClockOut TimbraturaUscita(ModServ &mod, int idPresenza, const QDateTime &time, const CrewCheck &inActiveCrew)
{
    DataSet timbrature(mod.connection(), QStringLiteral("ClientDatasetTimbraturaManuale"));
    prepareTimbrature(timbrature);
    timbrature.setParam(QStringLiteral("id_presenza"), idPresenza);
    timbrature.open();
    // No row here means that the id is unknown or that its uscita is already set.
    if (!timbrature.locate(QStringLiteral("id_presenza"), idPresenza))
        return ClockOut::NotOpen;
    // Checked before any value is set, so a refusal leaves no pending change behind.
    if (inActiveCrew && inActiveCrew(timbrature.value(QStringLiteral("matricola")))) {
        showInformation(QStringLiteral(
            "Impossibile timbrare l'uscita, la persona risulta assegnata ad un equipaggio attivo"));
        return ClockOut::Refused;
    }
    timbrature.setValue(QStringLiteral("uscita"), toSeconds(time));
    // Only a conflict is turned into NotOpen; any other database error goes on to the caller.
    try {
        UnitOfWork::apply(mod.connection(), {&timbrature});
    } catch (const ConflictError &) {
        return ClockOut::NotOpen;   // clocked out by another desk meanwhile
    }
    return ClockOut::Done;
}

void TimbraturaIngresso(ModServ &mod, int matricola, const QDateTime &time)
{
    DataSet timbrature(mod.connection(), QStringLiteral("ClientDatasetTimbraturaManuale"));
    prepareTimbrature(timbrature);
    timbrature.setParam(QStringLiteral("id_presenza"), QVariant());
    timbrature.open();
    timbrature.appendRow();
    timbrature.setValue(QStringLiteral("matricola"), matricola);
    timbrature.setValue(QStringLiteral("ingresso"), toSeconds(time));
    UnitOfWork::apply(mod.connection(), {&timbrature});
}

void clearAttendance(Connection &connection)
{
    // Without a WHERE, the attendances still open go together with the closed ones.
    connection.exec(QStringLiteral("DELETE FROM orari_presenza_personale"));
}

void UscitaSelezionato(DataSet *list, const ClockOutCall &clockOut)
{
    if (!list->isOpen() || list->currentRow() < 0)
        return;
    const int id = list->value(QStringLiteral("id_presenza")).toInt();
    const QString name = list->value(QStringLiteral("nominativo")).toString();
    if (!AskYesNo(QStringLiteral("Vuoi timbrare l'uscita di ") + name + QStringLiteral(" alle ") +
                  formatTime(QTime::currentTime()) + u'?'))
        return;
    // The clock is read again after the answer: asked at 14:05 and answered at 14:07, the exit is
    // 14:07.
    clockOut(id, QDateTime::currentDateTime());
}

void UscitaTutti(DataSet *list, const ClockOutCall &clockOut)
{
    if (!AskYesNo(QStringLiteral("Vuoi timbrare l'uscita di tutto il personale presente alle ore ") +
                  formatTime(QTime::currentTime()) + u'?'))
        return;
    if (!list->isOpen())
        return;
    // The list is re-read by the clock-outs: take the attendances first.
    QList<int> ids;
    for (int row = 0; row < list->count(); ++row)
        ids << list->value(row, QStringLiteral("id_presenza")).toInt();
    // One time for everybody, however long the loop takes. The callback returns nothing, so a
    // refused person does not stop the others.
    const QDateTime now = QDateTime::currentDateTime();
    for (int id : std::as_const(ids))
        clockOut(id, now);
}

int FindMatricola(DataSet *list, const QString &typed)
{
    bool ok = false;
    // Numbers are compared, not texts, so a typed 0042 finds card 42; text that is not a whole
    // number ends in -1.
    const qlonglong number = typed.trimmed().toLongLong(&ok);
    if (!ok || !list->isOpen())
        return -1;
    for (int row = 0; row < list->count(); ++row) {
        const QVariant value = list->value(row, QStringLiteral("matricola"));
        // A null would convert to 0 and wrongly answer to a typed 0.
        if (!value.isNull() && value.toLongLong() == number)
            return row;
    }
    return -1;
}

Attendance::Attendance(ModServ &mod, QObject *parent) : QObject(parent), m_mod(mod)
{
    m_assenti = new DataSet(mod.connection(), QStringLiteral("qryPersonaleAssente"), this);
    m_assenti->setSql(Personnel::activeNotAmongSql(QStringLiteral(
        "SELECT matricola FROM orari_presenza_personale WHERE uscita IS NULL AND matricola IS NOT NULL")));
    m_presenti = new DataSet(mod.connection(), QStringLiteral("QryPersonalePresente"), this);
    m_presenti->setSql(
        QStringLiteral("SELECT v.id_presenza, v.matricola, p.dae, p.nominativo FROM orari_presenza_personale v ") +
        Personnel::joinByMatricola(QStringLiteral("p"), QStringLiteral("v.matricola")) +
        QStringLiteral(" WHERE v.uscita IS NULL ORDER BY p.nominativo"));
}

void Attendance::openLists()
{
    m_assenti->open();
    m_presenti->open();
}

void Attendance::closeLists()
{
    m_assenti->close();
    m_presenti->close();
}

void Attendance::refreshLists()
{
    for (DataSet *list : {m_assenti, m_presenti})
        if (list->isOpen())
            list->refresh();
}

void Attendance::TimbraturaIngresso(int matricola, const QDateTime &time)
{
    // The qualifier is needed: inside the class the plain name means this method, which hides the
    // free function.
    quadrillo::TimbraturaIngresso(m_mod, matricola, time);
    refreshLists();
}

ClockOut Attendance::TimbraturaUscita(int idPresenza, const QDateTime &time)
{
    const ClockOut result = quadrillo::TimbraturaUscita(m_mod, idPresenza, time, m_inActiveCrew);
    if (result == ClockOut::Done)
        refreshLists();
    return result;
}

} // namespace quadrillo
