/*
 * Keeps one availability period in a private data set and sends changes to it through a
 * UnitOfWork. A caller first locates the period, directly or through one of the open methods; that
 * sets m_id and m_found, and the getters and write depend on m_found. The state, position and end
 * operations only prepare values and hand them to write, which alone handles commit, conflict and
 * error. After a success or a conflict the row is read again.
 */
#include "fleet/AvailabilityRow.h"

#include "data/DataSet.h"
#include "data/Errors.h"
#include "data/ModServ.h"
#include "data/Prompt.h"
#include "data/UnitOfWork.h"
#include "fleet/VehicleAvailability.h"
#include "fleet/VehicleStates.h"
#include "fleet/VehiclePeriods.h"

namespace quadrillo {

namespace {
const QString kIdOrari = QStringLiteral("id_orari");
}

// The period lives in a data set of its own, so a dialog's edit never becomes a pending change of
// DataSetOrariDispo. No period is found until locate succeeds.
AvailabilityRow::AvailabilityRow(ModServ &mod)
    : m_mod(mod), m_row(std::make_unique<DataSet>(mod.connection(), QStringLiteral("qryPeriodoMezzo")))
{
    VehiclePeriods::makePeriodEditor(*m_row);
}

// Defined here because unique_ptr needs the complete DataSet to delete it, and the header only
// declares that class.
AvailabilityRow::~AvailabilityRow() = default;

DataSet *AvailabilityRow::orari() const
{
    return m_mod.DataSetOrariDispo;
}

// Without a located period this gives an invalid QVariant, so the text getters answer empty
// strings rather than values of an earlier row.
QVariant AvailabilityRow::field(const char *name) const
{
    return m_found ? m_row->value(QLatin1String(name)) : QVariant();
}

bool AvailabilityRow::locate(const QVariant &idOrari)
{
    // The id is kept and m_found cleared before any check, so a refused locate leaves the asked id
    // but no readable row.
    m_id = idOrari;
    m_found = false;
    if (idOrari.isNull() || !idOrari.isValid())
        return false;
    DataSet *list = orari();
    if (list->isOpen() && list->hasPendingChanges())
        return false;   // an unsaved edit of the list: nothing else is written with it
    m_row->setParam(kIdOrari, idOrari);
    m_row->refresh();
    // A row counts as found only if it carries the asked key; an empty result does not.
    m_found = !m_row->isEmpty() && m_row->value(kIdOrari).toLongLong() == idOrari.toLongLong();
    return m_found;
}

bool AvailabilityRow::locateCurrent()
{
    DataSet *ds = orari();
    if (!ds->isOpen() || ds->currentRow() < 0)
        return m_found = false;
    return locate(ds->value(kIdOrari));
}

bool AvailabilityRow::openFromList(const QString &refusal)
{
    DataSet *ds = orari();
    if (!ds->isOpen() || ds->currentRow() < 0)
        return false;
    // The listed value is tested first, which spares a query when the list already shows the end.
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

bool AvailabilityRow::openFromDashboard(const QVariant &idOrari, const QString &refusal)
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

QString AvailabilityRow::mezzo() const
{
    return field("mezzo").toString();
}

QString AvailabilityRow::stato() const
{
    return field("stato").toString();
}

QString AvailabilityRow::posizione() const
{
    return field("posizione").toString();
}

QVariant AvailabilityRow::note() const
{
    return field("note");
}

// Also false when nothing is located, so the openers test the result of locate first.
bool AvailabilityRow::isEnded() const
{
    return m_found && !m_row->value(QStringLiteral("fine")).isNull();
}

QList<AvailabilityRow::Reason> AvailabilityRow::reasons(ModServ &mod)
{
    return CodeTables::endReasons(mod.connection());
}

// The values go into the row before the save, so a writer step must use originalValue to see what
// was read.
bool AvailabilityRow::write(const QVariantMap &values, const std::function<void()> &writer)
{
    if (!m_found)
        return false;
    DataSet *ds = m_row.get();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        ds->setValue(it.key(), it.value());
    try {
        UnitOfWork save(m_mod.connection());
        if (writer)
            save.addStep(writer).accept(ds);
        else
            save.add(ds);
        save.commit();
    } catch (const ConflictError &) {
        // The edits are dropped first, then m_id finds the period again with the values now
        // stored.
        ds->cancelUpdates();
        locate(m_id);
        showWarning(QStringLiteral("Il mezzo è stato modificato da un'altra postazione dopo l'ultima lettura: "
                                   "i dati sono stati riletti.\nControllare e confermare di nuovo."));
        return false;
    } catch (const DbError &e) {
        // Here m_found stays true and the row gets its old values back, so the same dialog can try
        // again.
        ds->cancelUpdates();
        showError(QStringLiteral("Registrazioni non avvenute per problemi nei database.\n"
                                 "Rivolgersi all' assistenza tecnica.\n") +
                  e.message());
        return false;
    }
    // Without this re-read the next write would compare against values that this commit has just
    // replaced.
    locate(m_id);
    // The lists that show the period followed the commit (data/LiveLists.h).
    return true;
}

bool AvailabilityRow::ModificaStato(const QString &stato)
{
    return write({{QStringLiteral("stato"), stato.isEmpty() ? QVariant() : QVariant(stato)}});
}

bool AvailabilityRow::CambiaSosta(const QVariant &posizione)
{
    // At most 30 characters are kept. Null skips the conversion, since toString would make it an
    // empty text instead of NULL.
    QVariant value = posizione;
    if (!value.isNull())
        value = value.toString().left(30);
    return write({{QStringLiteral("posizione"), value}});
}

bool AvailabilityRow::FineDisponibilita(const QDateTime &fine, const QString &motivo, const std::optional<QString> &note)
{
    if (motivo.isEmpty()) {
        showWarning(QStringLiteral("Devi specificare un motivo"));
        return false;
    }
    // Seconds are dropped: 14:35:48 is stored as 14:35:00.
    QDateTime end = fine;
    end.setTime(QTime(fine.time().hour(), fine.time().minute()));
    QVariantMap values{
        {QStringLiteral("fine"), end},
        {QStringLiteral("stato"), Staccato},
        {QStringLiteral("motivo_stacco"), motivo},
    };
    // The same end is prepared twice: `values` for the row held here, `ending` for the statement
    // that also closes the crew.
    VehiclePeriods::End ending{end, Staccato, motivo, {}};
    // Without a note the stored one is left out of the change. An empty note clears it, passed as
    // a typed null that differs from the invalid default of `ending`; other text goes as UTF-8
    // bytes.
    if (note) {
        ending.note = note->isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(note->toUtf8());
        values.insert(QStringLiteral("note"), note->isEmpty() ? QVariant() : ending.note);
    }
    const QVariant id = m_id;
    return write(values, [&] {
        // Written only over the period as it was read, with its crew.
        DataSet *ds = m_row.get();
        // By now the row already holds the new end, so the comparison values come from
        // originalValue, for each field.
        QVariantMap expected;
        for (const QString &field : ds->fieldNames())
            expected.insert(field, ds->originalValue(ds->currentRow(), field));
        // A refused update becomes a ConflictError, which leads to the conflict branch of write:
        // edits cancelled, row re-read, warning shown.
        if (!VehiclePeriods(m_mod.connection()).endWithCrew(id, ending, expected))
            throw ConflictError(QStringLiteral("Il mezzo è stato modificato da un'altra postazione."));
    });
}

} // namespace quadrillo
