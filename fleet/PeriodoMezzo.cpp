/*
 * Changes the state, the position or the end of one availability period, found by its `id_orari`
 * in DataSetOrariDispo, the dataset it shares with the availability list. An opening method
 * re-reads that dataset and refuses an ended period; ModificaStato, CambiaSosta or
 * FineDisponibilita then hand their values to write. That method puts them in the row, commits
 * them and re-reads the lists that show the period, or takes them back and tells the user when the
 * commit fails.
 */
#include "fleet/PeriodoMezzo.h"

#include "data/DataSet.h"
#include "data/Errors.h"
#include "data/ModServ.h"
#include "data/Prompt.h"
#include "data/UnitOfWork.h"
#include "fleet/DispoMezzi.h"
#include "fleet/StatiMezzo.h"
#include "fleet/VehiclePeriods.h"

#include <QSqlQuery>

namespace quadrillo::fleet {

namespace {
const QString kIdOrari = QStringLiteral("id_orari");
}

PeriodoMezzo::PeriodoMezzo(ModServ &mod) : m_mod(mod) {}

DataSet *PeriodoMezzo::orari() const
{
    return m_mod.DataSetOrariDispo;
}

bool PeriodoMezzo::locate(const QVariant &idOrari)
{
    // The key is kept even when the search fails; m_found is what tells whether the getters and
    // write may use the row.
    m_id = idOrari;
    m_found = false;
    if (idOrari.isNull() || !idOrari.isValid())
        return false;
    DataSet *ds = orari();
    if (ds->isOpen() && ds->hasPendingChanges())
        return false;   // an unsaved edit of the list: nothing else is written with it
    ds->refresh();
    // The key is compared again as a number after the search, so 42 and "42" are the same period
    // and a row with another key isn't accepted.
    m_found = ds->locate(kIdOrari, idOrari) && ds->value(kIdOrari).toLongLong() == idOrari.toLongLong();
    return m_found;
}

bool PeriodoMezzo::locateCurrent()
{
    DataSet *ds = orari();
    if (!ds->isOpen() || ds->currentRow() < 0)
        return m_found = false;
    return locate(ds->value(kIdOrari));
}

bool PeriodoMezzo::openFromList(const QString &refusal)
{
    DataSet *ds = orari();
    if (!ds->isOpen() || ds->currentRow() < 0)
        return false;
    // A period already shown as ended is refused without a re-read.
    if (!ds->value(QStringLiteral("fine")).isNull()) {
        showInformation(refusal);
        return false;
    }
    // Gone from the list once re-read: ended meanwhile by another desk.
    if (!locateCurrent() || isEnded()) {
        showInformation(refusal);
        return false;
    }
    return true;
}

bool PeriodoMezzo::openFromDashboard(const QVariant &idOrari, const QString &refusal)
{
    if (!locate(idOrari)) {
        showInformation(QStringLiteral("Nessun mezzo disponibile"));
        return false;
    }
    if (isEnded()) {
        showInformation(refusal);
        return false;
    }
    return true;
}

// This getter and the ones below read the dataset's current row, so they describe the period only
// while the selection stays where locate put it.
QString PeriodoMezzo::mezzo() const
{
    return m_found ? orari()->value(QStringLiteral("mezzo")).toString() : QString();
}

QString PeriodoMezzo::stato() const
{
    return m_found ? orari()->value(QStringLiteral("stato")).toString() : QString();
}

QString PeriodoMezzo::posizione() const
{
    return m_found ? orari()->value(QStringLiteral("posizione")).toString() : QString();
}

bool PeriodoMezzo::isEnded() const
{
    return m_found && !orari()->value(QStringLiteral("fine")).isNull();
}

QList<PeriodoMezzo::Motivo> PeriodoMezzo::Motivi(ModServ &mod)
{
    QList<Motivo> list;
    // The columns are read by position below, so `id` and `motivo` must keep this order.
    QSqlQuery query = mod.connection().exec(QStringLiteral("SELECT id, motivo FROM motivi_stacco ORDER BY id"));
    while (query.next())
        list << Motivo{query.value(0).toInt(), query.value(1).toString()};
    return list;
}

bool PeriodoMezzo::write(const QVariantMap &values, const std::function<void()> &writer)
{
    DataSet *ds = orari();
    // The selection may have moved since the dialog opened, so the row is found again before its
    // values are set.
    if (!m_found || !ds->locate(kIdOrari, m_id))
        return false;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        ds->setValue(it.key(), it.value());
    try {
        UnitOfWork save(m_mod.connection());
        // With a writer, the writer stores the row itself and the dataset only accepts its edited
        // values; adding the dataset as well would send the same change twice.
        if (writer)
            save.addStep(writer).accept(ds);
        else
            save.add(ds);
        save.commit();
    } catch (const ConflictError &) {
        // The edits are dropped first because locate refuses to re-read while changes are pending.
        ds->cancelUpdates();
        locate(m_id);
        showWarning(QStringLiteral("Il mezzo è stato modificato da un'altra postazione dopo l'ultima lettura: "
                                   "i dati sono stati riletti.\nControllare e confermare di nuovo."));
        return false;
    } catch (const DbError &e) {
        ds->cancelUpdates();
        // Only the selection is put back here; the row keeps the values of its last read.
        ds->locate(kIdOrari, m_id);
        showError(QStringLiteral("Registrazioni non avvenute per problemi nei database.\n"
                                 "Rivolgersi all' assistenza tecnica.\n") +
                  e.message());
        return false;
    }
    refreshKeeping(ds, kIdOrari);
    // A list limited to operative periods may no longer hold one that has just ended. m_found then
    // turns false and the getters answer empty, although the write succeeded.
    m_found = ds->currentRow() >= 0 && ds->value(kIdOrari).toLongLong() == m_id.toLongLong();
    // The lists that show the period follow at once.
    if (m_mod.qryMezziActive->isOpen())
        refreshKeeping(m_mod.qryMezziActive, kIdOrari);
    if (m_mod.DataSetDispoEquipaggi->isOpen())
        m_mod.DataSetDispoEquipaggi->refresh();
    return true;
}

bool PeriodoMezzo::ModificaStato(const QString &stato)
{
    // An empty state is stored as NULL.
    return write({{QStringLiteral("stato"), stato.isEmpty() ? QVariant() : QVariant(stato)}});
}

bool PeriodoMezzo::CambiaSosta(const QVariant &posizione)
{
    QVariant value = posizione;
    if (!value.isNull())
        value = value.toString().left(30);
    return write({{QStringLiteral("posizione"), value}});
}

bool PeriodoMezzo::FineDisponibilita(const QDateTime &fine, const QString &motivo, const std::optional<QString> &note)
{
    if (motivo.isEmpty()) {
        showWarning(QStringLiteral("Devi specificare un motivo"));
        return false;
    }
    QDateTime end = fine;
    // The end is kept to the minute: 18:42:37 becomes 18:42:00.
    end.setTime(QTime(fine.time().hour(), fine.time().minute()));
    // These values go into the dataset row and `ending` goes to the database, so both must carry
    // the same data or the list would differ from what was stored.
    QVariantMap values{
        {QStringLiteral("fine"), end},
        {QStringLiteral("stato"), Staccato},
        {QStringLiteral("motivo_stacco"), motivo},
    };
    VehiclePeriods::End ending{end, Staccato, motivo, {}};
    if (note) {
        // A note not given stays out of `values` and leaves `ending.note` an invalid QVariant. An
        // empty one becomes a null of byte array type, and a text becomes its UTF-8 bytes.
        ending.note = note->isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(note->toUtf8());
        values.insert(QStringLiteral("note"), note->isEmpty() ? QVariant() : ending.note);
    }
    const QVariant id = m_id;
    return write(values, [&] {
        // Written only over the period as it was read, with its crew.
        DataSet *ds = orari();
        // By now write has put the new values in the row, so the original ones are collected here
        // as the state the period is expected to be in.
        QVariantMap expected;
        for (const QString &field : ds->fieldNames())
            expected.insert(field, ds->originalValue(ds->currentRow(), field));
        // Turning the refusal into a ConflictError sends it through the conflict branch of write,
        // which drops the edits, re-reads the period and warns.
        if (!VehiclePeriods(m_mod.connection()).endWithCrew(id, ending, expected))
            throw ConflictError(QStringLiteral("Il mezzo è stato modificato da un'altra postazione."));
    });
}

} // namespace quadrillo::fleet
