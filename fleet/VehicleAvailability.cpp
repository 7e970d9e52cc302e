/*
 * Edits the availability list held in the shared DataSetOrariDispo and decides which periods it
 * shows. RefreshPeriod loads the list, InizioDispo appends a period, the choose and set methods
 * fill the current row, and Salva or Annulla ends the edit. Whether an edit is open is read from
 * the data set's pending changes and not stored here, so editingChanged is sent whenever that data
 * set changes. The rule of one open period per vehicle is checked early in chooseVehicle and again
 * inside the save.
 */
#include "fleet/VehicleAvailability.h"

#include "data/CodeTables.h"
#include "data/DataSet.h"
#include "data/Errors.h"
#include "data/Formats.h"
#include "data/ModServ.h"
#include "data/Prompt.h"
#include "data/UnitOfWork.h"
#include "fleet/VehicleStates.h"
#include "fleet/VehiclePeriods.h"

namespace quadrillo {

// The week runs from Monday to Sunday around the picked day: a Thursday (dayOfWeek 4) goes back 3
// days, a Sunday (7) goes back 6. Otherwise `picked` is ignored and the period runs from the first
// of January to today.
Period PeriodFor(bool specificWeek, const QDate &picked, const QDate &today)
{
    if (specificWeek) {
        const QDate monday = picked.addDays(1 - picked.dayOfWeek());
        return {monday, monday.addDays(6)};
    }
    return {QDate(today.year(), 1, 1), today};
}

QString PeriodLabel(const Period &period)
{
    return QStringLiteral("Dal ") + formatDate(period.first) + QStringLiteral(" al ") + formatDate(period.last);
}

namespace {

// Shared by the early warning of chooseVehicle and the refusal of the save, so the operator reads
// the same words.
const QString AlreadyOperationalText = QStringLiteral("Attenzione il mezzo selezionato risulta già operativo");

// Another desk or an earlier choice may have put the vehicle in service: the
// check runs inside the save, after the row was written.
class AlreadyOperational : public Error {
public:
    // A separate type lets Salva answer AlreadyOperational instead of the general Failed.
    AlreadyOperational() : Error(AlreadyOperationalText) {}
};

} // namespace

VehicleAvailability::VehicleAvailability(ModServ &mod, QObject *parent) : QObject(parent), m_mod(mod)
{
    m_tipoServ = new DataSet(mod.connection(), QStringLiteral("qryTipoServ"), this);
    m_tipoServ->setSql(CodeTables::availabilityTypesSql());
    const QDate today = QDate::currentDate();
    // Gives the period a valid value before the first RefreshPeriod; nothing is read for it yet.
    m_period = PeriodFor(false, today, today);

    DataSet *ds = orari();
    // Edits, moves, opening, closing and row changes all lead to the same signal, because each can
    // alter what isEditing or isCurrentEnded answers.
    auto changed = [this] { emit editingChanged(); };
    connect(ds, &DataSet::valueChanged, this, changed);
    connect(ds, &DataSet::currentRowChanged, this, changed);
    connect(ds, &DataSet::opened, this, changed);
    connect(ds, &DataSet::closed, this, changed);
    connect(ds, &QAbstractItemModel::modelReset, this, changed);
    connect(ds, &QAbstractItemModel::rowsInserted, this, changed);
    connect(ds, &QAbstractItemModel::rowsRemoved, this, changed);
}

DataSet *VehicleAvailability::orari() const
{
    return m_mod.DataSetOrariDispo;
}

void VehicleAvailability::openLists()
{
    m_tipoServ->open();
}

void VehicleAvailability::closeLists()
{
    m_tipoServ->close();
}

bool VehicleAvailability::isEditing() const
{
    return orari()->isOpen() && orari()->hasPendingChanges();
}

bool VehicleAvailability::isCurrentEnded() const
{
    DataSet *ds = orari();
    return ds->currentRow() >= 0 && !ds->value(QStringLiteral("fine")).isNull();
}

bool VehicleAvailability::RefreshPeriod(bool specificWeek, const QDate &weekDate, bool onlyOperative, const QDate &today)
{
    // New SQL would replace the rows that hold the unsaved edit, so the request is refused and the
    // list stays as it is.
    if (isEditing()) {
        prompter().show({PromptKind::Error, {},
                         QStringLiteral("Impossibile cambiare la visualizzazione\n\n"
                                        "Salvare o annullare prima le modifiche in corso"),
                         PromptButtons::Ok});
        return false;
    }
    const Period period = PeriodFor(specificWeek, weekDate, today);
    DataSet *ds = orari();
    ds->setSql(VehiclePeriods::periodsStartedSql(onlyOperative));
    ds->clearParams();
    // Both ends are included, from 00:00:00 of the first day to 23:59:59 of the last.
    ds->setParam(QStringLiteral("dal"), QDateTime(period.first, QTime(0, 0, 0)));
    ds->setParam(QStringLiteral("al"), QDateTime(period.last, QTime(23, 59, 59)));
    m_mod.liveLists().readNow({LiveLists::List::OrariDispo});
    // Set only after the reading, so if that throws, the stored period is still the earlier one.
    m_period = period;
    return true;
}

// The null id_orari marks a period not stored yet; chooseVehicle relies on it to know there is no
// own period to skip. The type stays unset and Salva asks for it.
void VehicleAvailability::InizioDispo()
{
    DataSet *ds = orari();
    ds->appendRow();
    ds->setValue(QStringLiteral("posizione"), Sede);
    ds->setValue(QStringLiteral("id_orari"), QVariant());
}

// The type presets state and agreement. 118 and automedica start free with "EST", guardia medica
// gets its own state and no agreement, and other types keep both values. The answer tells the
// caller what to do with the agreement choice.
VehicleAvailability::AgreementGroup VehicleAvailability::chooseType(const QString &tipo)
{
    DataSet *ds = orari();
    if (ds->currentRow() < 0 || tipo.isEmpty())
        return AgreementGroup::Unchanged;
    ds->setValue(QStringLiteral("tipo"), tipo);
    if (tipo == Tipo118 || tipo == TipoAutomedica) {
        ds->setValue(QStringLiteral("stato"), Libero);
        ds->setValue(QStringLiteral("convenzione"), QStringLiteral("EST"));
        return AgreementGroup::Enabled;
    }
    if (tipo == TipoGuardiaMedica) {
        ds->setValue(QStringLiteral("stato"), GuardiaMedicaStato);
        ds->setValue(QStringLiteral("convenzione"), QVariant());
        return AgreementGroup::Disabled;
    }
    return AgreementGroup::Unchanged;
}

// The code is written to the row even when the answer is false: this is a warning from the list as
// last read, and the save makes the binding check. With an empty code or a closed list there is
// nothing to compare.
bool VehicleAvailability::chooseVehicle(const QString &code)
{
    DataSet *ds = orari();
    if (ds->currentRow() < 0)
        return true;
    ds->setValue(QStringLiteral("mezzo"), code.isEmpty() ? QVariant() : QVariant(code));
    DataSet *active = m_mod.qryMezziActive;
    if (code.isEmpty() || !active->isOpen())
        return true;
    const QVariant own = ds->value(QStringLiteral("id_orari"));
    for (int row = 0; row < active->count(); ++row) {
        if (active->value(row, QStringLiteral("mezzo")).toString() != code)
            continue;
        if (!own.isNull() && active->value(row, QStringLiteral("id_orari")) == own)
            continue;   // the period being edited is not a second one
        // Selects the period already in service, which moves whatever follows qryMezziActive, such
        // as the crew data set of Crews.
        active->setCurrentRow(row);
        showWarning(AlreadyOperationalText);
        return false;
    }
    return true;
}

void VehicleAvailability::setPosizione(const QVariant &posizione)
{
    if (orari()->currentRow() >= 0)
        orari()->setValue(QStringLiteral("posizione"), posizione);
}

void VehicleAvailability::setConvenzione(const QString &code)
{
    if (orari()->currentRow() >= 0)
        orari()->setValue(QStringLiteral("convenzione"), code.isEmpty() ? QVariant() : QVariant(code));
}

// A note can arrive as UTF-8 bytes or as text; null reads as empty.
QString VehicleAvailability::noteText(const QVariant &note)
{
    if (note.isNull())
        return {};
    return note.typeId() == QMetaType::QByteArray ? QString::fromUtf8(note.toByteArray()) : note.toString();
}

void VehicleAvailability::setNote(const QString &text)
{
    DataSet *ds = orari();
    if (ds->currentRow() < 0)
        return;
    const QVariant current = ds->value(QStringLiteral("note"));
    // Compared as text, so setting the same words again does not mark the row as changed when the
    // note is stored as bytes.
    if (noteText(current) == text)
        return;
    ds->setValue(QStringLiteral("note"), text.isEmpty() && current.isNull() ? QVariant() : QVariant(text.toUtf8()));
}

VehicleAvailability::SaveResult VehicleAvailability::Salva(const QDate &giorno, const QTime &ora)
{
    DataSet *ds = orari();
    // An unchanged current row skips the type and start checks, so saving does not alter its start
    // time.
    if (ds->currentRow() >= 0 && ds->rowState(ds->currentRow()) != DataSet::RowState::Unchanged) {
        if (ds->value(QStringLiteral("tipo")).isNull()) {
            showWarning(QStringLiteral("Bisogna specificare una tipologia di servizio"));
            return SaveResult::NoType;
        }
        const QDateTime start(giorno, QTime(ora.hour(), ora.minute()));
        const QDateTime stored = ds->value(QStringLiteral("inizio")).toDateTime();
        // A listed row keeps its seconds when day and time were left alone.
        const bool untouched = stored.isValid() && stored.date() == start.date() &&
                               stored.time().hour() == start.time().hour() &&
                               stored.time().minute() == start.time().minute();
        // With 08:15:42 stored, choosing 08:15 changes nothing, while 08:16 is written as
        // 08:16:00. A new row has no valid start and always gets one.
        if (!untouched)
            ds->setValue(QStringLiteral("inizio"), start);
    }
    const int row = ds->currentRow();
    // Only a changed row with a vehicle and no end can give that vehicle a second open period, so
    // other saves skip the count.
    const bool openRow = row >= 0 && ds->rowState(row) != DataSet::RowState::Unchanged &&
                         ds->value(QStringLiteral("fine")).isNull() && !ds->value(QStringLiteral("mezzo")).isNull();
    const QVariant mezzo = openRow ? ds->value(QStringLiteral("mezzo")) : QVariant();
    try {
        UnitOfWork save(m_mod.connection());
        save.add(ds);
        if (openRow)
            save.addStep([this, mezzo] {
                // The row is already written when this runs, so it counts itself: 1 is the normal
                // result, and 2 means another open period. Throwing here stops the commit.
                if (VehiclePeriods(m_mod.connection()).openCount(mezzo) > 1)
                    throw AlreadyOperational();
            });
        save.commit();
    } catch (const AlreadyOperational &e) {
        // The failure branches do not cancel the edit, so the row can be corrected and saved again
        // or dropped with Annulla.
        showWarning(e.message());
        return SaveResult::AlreadyOperational;
    } catch (const ConflictError &e) {
        showInformation(e.message() + QStringLiteral("\nAnnullare le modifiche per rileggere i dati."));
        return SaveResult::Failed;
    } catch (const DbError &e) {
        showInformation(e.message());
        return SaveResult::Failed;
    }
    emit editingChanged();   // the lists that show the periods followed the commit
    // Makes sure the operational vehicles are open after a save, since chooseVehicle skips its
    // early check while that list is closed.
    m_mod.liveLists().ensureOpen(LiveLists::List::MezziActive);
    return SaveResult::Saved;
}

// Drops all pending edits of the list, an appended period included, not just those of the current
// row.
void VehicleAvailability::Annulla()
{
    orari()->cancelUpdates();
    emit editingChanged();
}

} // namespace quadrillo
