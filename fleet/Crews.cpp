/*
 * Changes the crew of the selected vehicle by closing stored rows and appending a new one, all
 * held as pending edits of m_crew. Assegna and Modifica start such a change, the role and DAE
 * setters fill the appended row, and Salva or Annulla ends it; Elimina does the closing and the
 * save in one call. While a change is pending, m_crew is neither re-read nor closed and no second
 * change can start. Users of the class follow the state through the changed signal.
 */
#include "fleet/Crews.h"

#include "data/DataSet.h"
#include "data/ErrorHandler.h"
#include "data/Errors.h"
#include "data/ModServ.h"
#include "data/Prompt.h"
#include "data/UnitOfWork.h"
#include "fleet/VehicleAvailability.h"
#include "fleet/VehicleStates.h"
#include "fleet/VehiclePeriods.h"
#include "personnel/Attendance.h"

namespace quadrillo {

namespace {
const QString kIdOrari = QStringLiteral("id_orari");
const QString kFine = QStringLiteral("fine");
const QString kInizio = QStringLiteral("inizio");
const QString kDae = QStringLiteral("m_dae");
const QString kNominativo = QStringLiteral("nominativo");

// Milliseconds are cut: 10:15:30.482 becomes 10:15:30. A closed crew's `fine` and its successor's
// `inizio` pass through here from the same `now`, so they are equal.
QDateTime toSeconds(const QDateTime &time)
{
    QDateTime t = time;
    t.setTime(QTime(time.time().hour(), time.time().minute(), time.time().second()));
    return t;
}

// The availability ended (by another desk) while its crew was being changed.
class PeriodEnded : public Error {
public:
    // A type of its own lets Salva tell this refusal from a conflict or a database error.
    PeriodEnded() : Error(QStringLiteral("Il mezzo non risulta più operativo: l'equipaggio non può essere salvato.\n"
                                         "Annullare le modifiche.")) {}
};
} // namespace

// With no vehicle selected the type is empty, so this falls through to the 118 group.
Crews::Group Crews::GroupFor(const QString &tipo)
{
    if (tipo == TipoGuardiaMedica)
        return Group::GuardiaMedica;
    if (tipo == TipoAutomedica)
        return Group::Automedica;
    return Group::Equipaggio118;
}

// The three guardia medica columns are also the first three of the longer list, so the 118 group
// covers every role column.
QStringList Crews::Roles(Group group)
{
    if (group == Group::GuardiaMedica)
        return {QStringLiteral("centralino"), QStringLiteral("cs"), QStringLiteral("autista")};
    return {QStringLiteral("centralino"), QStringLiteral("cs"), QStringLiteral("autista"), QStringLiteral("milite"),
            QStringLiteral("milite2")};
}

Crews::Crews(ModServ &mod, DataSet *presenti, QObject *parent)
    : QObject(parent), m_mod(mod), m_presenti(presenti)
{
    // The active crew of the selected vehicle. A changed row is found again by
    // all its old values: a crew closed or changed by another desk since it
    // was read is a conflict, never written over.
    m_crew = new DataSet(mod.connection(), QStringLiteral("DataSetEquipaggio"), this);
    VehiclePeriods::makeActiveCrewsEditor(*m_crew);
    // Selecting another vehicle brings in the crew with that vehicle's id_orari.
    m_crew->setMaster(mod.qryMezziActive, kIdOrari, kIdOrari, kIdOrari);

    auto notify = [this] { emit changed(); };
    connect(m_crew, &DataSet::valueChanged, this, notify);
    connect(m_crew, &DataSet::currentRowChanged, this, notify);
    connect(m_crew, &DataSet::opened, this, notify);
    connect(m_crew, &QAbstractItemModel::modelReset, this, notify);
    connect(m_crew, &QAbstractItemModel::rowsInserted, this, notify);
    // The vehicle selection is also watched, because hasVehicle and vehicleTipo depend on it and
    // not on the crew.
    connect(mod.qryMezziActive, &DataSet::currentRowChanged, this, notify);
}

DataSet *Crews::vehicles() const
{
    return m_mod.qryMezziActive;
}

void Crews::openLists()
{
    m_mod.liveLists().ensureOpen(LiveLists::List::MezziActive);
    // A pending change is left alone, as a re-read would put the stored crew in place of the
    // unsaved rows.
    if (!isPending())
        m_crew->refresh();   // the crew as stored now
}

void Crews::closeLists()
{
    if (!isPending())
        m_crew->close();
}

bool Crews::hasVehicle() const
{
    return vehicles()->isOpen() && vehicles()->currentRow() >= 0;
}

QString Crews::vehicleTipo() const
{
    return hasVehicle() ? vehicles()->value(QStringLiteral("tipo")).toString() : QString();
}

// The original `fine` is tested, so a crew closed only in a pending change still counts as active
// until saved. Appended rows do not count.
bool Crews::hasActiveCrew() const
{
    if (!m_crew->isOpen())
        return false;
    for (int row = 0; row < m_crew->count(); ++row)
        if (m_crew->rowState(row) != DataSet::RowState::Inserted && m_crew->originalValue(row, kFine).isNull())
            return true;
    return false;
}

bool Crews::isPending() const
{
    return m_crew->isOpen() && m_crew->hasPendingChanges();
}

// The setters write only where this gives a row, which keeps the members of stored crews
// unchanged. It is -1 when the current row is a stored one or there is none.
int Crews::pendingRow() const
{
    const int row = m_crew->currentRow();
    return row >= 0 && m_crew->rowState(row) == DataSet::RowState::Inserted ? row : -1;
}

// Only stored rows without an end are touched: appended rows stay open, and rows already closed
// keep their time.
void Crews::closeActiveRows(const QDateTime &now)
{
    for (int row = 0; row < m_crew->count(); ++row)
        if (m_crew->rowState(row) != DataSet::RowState::Inserted && m_crew->value(row, kFine).isNull())
            m_crew->setValue(row, kFine, toSeconds(now));
}

void Crews::Assegna(const QDateTime &now)
{
    if (!hasVehicle() || isPending())
        return;
    // The crew is re-read before the test, so the decision rests on what is stored now, not on an
    // older reading.
    openLists();
    if (hasActiveCrew()) {
        showInformation(QStringLiteral("L'equipaggio corrente del mezzo verrà sostituito da quello nuovo"));
        closeActiveRows(now);
    }
    // appendRow makes the new row current, so the setValue without a row number writes into it and
    // pendingRow finds it.
    m_crew->appendRow();
    m_crew->setValue(kInizio, toSeconds(now));
    emit changed();
}

bool Crews::Modifica(const QDateTime &now)
{
    if (!hasVehicle() || isPending())
        return false;
    openLists();
    if (!hasActiveCrew())
        return false;
    // The current row is copied, or the first when none is current; hasActiveCrew has already
    // proved that a row exists.
    int source = m_crew->currentRow();
    if (source < 0)
        source = 0;
    QVariantMap members;
    // The longest role list is used whatever the vehicle type, so no member is lost in the copy.
    // Start and end times are not copied.
    const QStringList columns = Roles(Group::Equipaggio118) << kDae;
    for (const QString &column : columns)
        members.insert(column, m_crew->value(source, column));
    closeActiveRows(now);
    m_crew->appendRow();
    for (auto it = members.cbegin(); it != members.cend(); ++it)
        m_crew->setValue(it.key(), it.value());
    m_crew->setValue(kInizio, toSeconds(now));
    emit changed();
    return true;
}

void Crews::Elimina(const QDateTime &now)
{
    if (!hasVehicle() || isPending())
        return;
    openLists();
    const QString mezzo = vehicles()->value(QStringLiteral("mezzo")).toString();
    if (!hasActiveCrew()) {
        showInformation(QStringLiteral("Nessun equipaggio assegnato al mezzo \"") + mezzo + u'"');
        return;
    }
    if (!AskYesNo(QStringLiteral("Eliminare l'equipaggio dal mezzo \"") + mezzo + u'"'))
        return;
    // Nothing is appended here, so Salva has no period to check and only sends the closed rows.
    closeActiveRows(now);
    if (Salva())
        return;
    Annulla();   // nothing was closed: the crew stays as it was
}

bool Crews::Salva()
{
    // Nothing to send counts as success.
    if (!isPending())
        return true;
    // An appended row may not have its id_orari yet; the selected vehicle's is used then. Closed
    // rows add nothing, since closing a crew does not need an open period.
    QVariantList periods;   // of the crews being opened
    for (int row = 0; row < m_crew->count(); ++row)
        if (m_crew->rowState(row) == DataSet::RowState::Inserted)
            periods << (m_crew->value(row, kIdOrari).isNull() && hasVehicle() ? vehicles()->value(kIdOrari)
                                                                              : m_crew->value(row, kIdOrari));
    try {
        UnitOfWork save(m_mod.connection());
        // This check is added before the crew, so an ended period stops the save before any crew
        // row is written. One period that is no longer open refuses the whole save.
        save.addStep([&] {
            VehiclePeriods owner(m_mod.connection());
            for (const QVariant &period : std::as_const(periods))
                if (!owner.isOpen(period))
                    throw PeriodEnded();
        });
        save.add(m_crew);
        save.commit();
    } catch (const PeriodEnded &e) {
        // In each failure branch the edits stay pending, so the operator can retry or call
        // Annulla.
        showWarning(e.message());
        return false;
    } catch (const ConflictError &) {
        showWarning(QStringLiteral("L'equipaggio del mezzo è stato modificato da un'altra postazione.\n"
                                   "Annullare le modifiche per rileggere i dati."));
        return false;
    } catch (...) {
        reportUnhandled(std::current_exception());
        return false;
    }
    afterWrite();
    return true;
}

// The edits must be cancelled before refresh, which returns at once while a change is pending.
void Crews::Annulla()
{
    if (m_crew->isOpen())
        m_crew->cancelUpdates();
    refresh();   // the vehicles and the crew as stored now
}

void Crews::afterWrite()
{
    refresh();   // the vehicles and the open crews followed the commit (data/LiveLists.h)
}

// Does nothing during a pending change, so unsaved members survive a call made from elsewhere.
void Crews::refresh()
{
    if (isPending())
        return;
    m_mod.liveLists().ensureOpen(LiveLists::List::MezziActive);
    m_crew->refresh();
    emit changed();
}

bool Crews::setRole(const QString &column, const QString &nominativo)
{
    const int row = pendingRow();
    if (row < 0)
        return false;
    if (nominativo.isEmpty()) {
        m_crew->setValue(row, column, QVariant());
        return true;
    }
    // A name that is not among the people present, or that has no matricola there, empties the
    // role instead of leaving the previous member in it.
    if (MatricolaOf(nominativo).isEmpty()) {
        m_crew->setValue(row, column, QVariant());
        return false;
    }
    m_crew->setValue(row, column, nominativo);
    return true;
}

// Reads the current row whether stored or pending; a closed data set or no row gives an empty
// text.
QString Crews::role(const QString &column) const
{
    const int row = m_crew->isOpen() ? m_crew->currentRow() : -1;
    return row >= 0 ? m_crew->value(row, column).toString() : QString();
}

void Crews::ClearRole(const QString &column)
{
    setRole(column, QString());
}

// Blank input counts as a valid way to empty the role and answers true. A number is first turned
// into the person's name, then goes through setRole, so both ways of choosing obey the same rule.
bool Crews::SetRoleByMatricola(const QString &column, const QString &typed)
{
    if (typed.trimmed().isEmpty()) {
        ClearRole(column);
        return true;
    }
    const int row = FindMatricola(m_presenti, typed);
    if (row < 0) {
        ClearRole(column);
        return false;
    }
    return setRole(column, m_presenti->value(row, kNominativo).toString());
}

// Names are compared exactly, letter case included, and the first match wins if two people share a
// name.
QString Crews::MatricolaOf(const QString &nominativo) const
{
    if (nominativo.isEmpty() || !m_presenti->isOpen())
        return {};
    for (int row = 0; row < m_presenti->count(); ++row)
        if (m_presenti->value(row, kNominativo).toString() == nominativo)
            return m_presenti->value(row, QStringLiteral("matricola")).toString();
    return {};
}

bool Crews::setDaeResponsible(const QString &nominativo)
{
    const int row = pendingRow();
    if (row < 0)
        return false;
    QVariant dae;
    for (int p = 0; m_presenti->isOpen() && p < m_presenti->count(); ++p)
        if (m_presenti->value(p, kNominativo).toString() == nominativo) {
            dae = m_presenti->value(p, QStringLiteral("dae"));
            break;
        }
    // Null, blank and "0" all mean no number; " 0 " is refused too because of the trim. An unknown
    // name leaves `dae` null and ends in the same refusal, which also clears any earlier
    // responsible.
    const QString number = dae.toString().trimmed();
    if (dae.isNull() || number.isEmpty() || number == QStringLiteral("0")) {
        m_crew->setValue(row, kDae, QVariant());
        showInformation(QStringLiteral("La persona scelta non ha una matricola DAE/118 valida"));
        return false;
    }
    m_crew->setValue(row, kDae, number);
    return true;
}

void Crews::clearDae()
{
    const int row = pendingRow();
    if (row >= 0)
        m_crew->setValue(row, kDae, QVariant());
}

// Switching on stores nothing, since only setDaeResponsible can fill the column.
void Crews::setDaeEquipped(bool on)
{
    if (!on)
        clearDae();
}

bool Crews::hasDae() const
{
    const int row = m_crew->isOpen() ? m_crew->currentRow() : -1;
    return row >= 0 && !m_crew->value(row, kDae).isNull();
}

QString Crews::daeNominativo() const
{
    const QString dae = role(kDae);
    if (dae.isEmpty())
        return {};
    for (int p = 0; m_presenti->isOpen() && p < m_presenti->count(); ++p)
        if (m_presenti->value(p, QStringLiteral("dae")).toString() == dae)
            return m_presenti->value(p, kNominativo).toString();
    // When nobody present has the number, the number itself is returned, so a stored responsible
    // still shows.
    return dae;
}

} // namespace quadrillo
