/*
 * Drives the record of one person: a list to choose from, the person's row with four side tables,
 * and an edit mode whose changes save() stores in one transaction or cancel() drops. open()
 * readies the datasets, reads the list and loads the person on its current row. Searching or
 * opening an expired vaccination first passes through resolvePendingEdit(), which saves, drops or
 * keeps the edit. The sex flag m_male lives outside the dataset: it is read at each load and
 * written back by save().
 */
#include "personnel/PersonnelRecords.h"

#include "data/Errors.h"
#include "data/ModServ.h"
#include "data/UnitOfWork.h"
#include "data/Prompt.h"
#include "personnel/Personnel.h"
#include "personnel/TextSearch.h"
#include "personnel/SideRecords.h"

#include <QDate>

namespace quadrillo {

namespace {
const QString kId = QStringLiteral("id_volontario");

// Blanks alone count as empty, while a number 0 does not, since its text is "0".
bool isEmptyValue(const QVariant &value)
{
    return value.isNull() || !value.isValid() || value.toString().trimmed().isEmpty();
}
} // namespace

QString saveFailureText(const QString &error)
{
    return QStringLiteral("Registrazioni non avvenute per problemi nei database.\n"
                          "Rivolgersi all' assistenza tecnica.\n") +
           error;
}

PersonnelRecords::PersonnelRecords(ModServ &mod, QObject *parent) : QObject(parent), m_mod(mod)
{
    // These five datasets are the main data module's own objects, borrowed here; only the two
    // queries below are created by this class.
    DataSetPersonale = mod.DataSetPersonale;
    DataSetVaccinazioni = mod.DataSetVaccinazioni;
    DataSetVestiario = mod.DataSetVestiario;
    DataSetCorsi = mod.DataSetCorsi;
    DataSetRubrica = mod.DataSetRubrica;

    QryVolunteerList = new DataSet(mod.connection(), QStringLiteral("QryVolunteerList"), this);
    QryVolunteerList->setSql(Personnel::listSql());
    QryVolunteerList->setClientOrder(QStringLiteral("nominativo"), Qt::AscendingOrder);

    qryCheckVaccinazioni = new DataSet(mod.connection(), QStringLiteral("qryCheckVaccinazioni"), this);
    qryCheckVaccinazioni->setSql(Personnel::expiredVaccinationsSql());
}

// A new row that is not yet stored is no person: while one is being entered, loadedId() is null
// and editPerson() and deletePerson() refuse.
bool PersonnelRecords::hasPerson() const
{
    const int row = DataSetPersonale->currentRow();
    return row >= 0 && DataSetPersonale->rowState(row) != DataSet::RowState::Inserted;
}

QVariant PersonnelRecords::loadedId() const
{
    return hasPerson() ? DataSetPersonale->value(kId) : QVariant();
}

void PersonnelRecords::setMode(Mode mode)
{
    if (m_mode == mode)
        return;
    m_mode = mode;
    emit modeChanged(mode);
}

// ---- window life

void PersonnelRecords::open()
{
    for (DataSet *dataset : {DataSetPersonale, DataSetVaccinazioni, DataSetVestiario, DataSetCorsi, DataSetRubrica})
        if (!dataset->isOpen())
            dataset->open();
    setMode(Mode::Browsing);
    // The list has to be read before loadListPerson(), which takes the key from the list's current
    // row.
    ReloadQuery();
    loadListPerson();
    RefreshExpiredVaccinations();
}

bool PersonnelRecords::queryClose()
{
    return !isEditing() || resolvePendingEdit();
}

// Unlike queryClose(), this offers no saving: the operator either leaves without the changes or
// stays, which answers false.
bool PersonnelRecords::closeRequested()
{
    if (!isEditing() || dropUnchangedEdit())
        return true;
    if (!AskYesNo(QStringLiteral("Uscire senza salvare le modifiche?")))
        return false;
    cancel(false);
    return true;
}

void PersonnelRecords::closed()
{
    // Replaces the condition of a typed search with the ticked exclusions again.
    ReloadQuery();
    qryCheckVaccinazioni->close();
    // The query is closed by now, so expiredStatusText() is empty as well and agrees with the 0
    // sent here.
    emit expiredChanged(0);
}

// ---- list

void PersonnelRecords::setExclusions(bool onLeave, bool resigned)
{
    m_excludeOnLeave = onLeave;
    m_excludeResigned = resigned;
    ReloadQuery();
}

void PersonnelRecords::openList(const QString &condition, const QVariantMap &binds)
{
    QryVolunteerList->setSql(Personnel::listSql(condition));
    // Values bound for an earlier search must not stay behind for a statement that has no such
    // parameters.
    QryVolunteerList->clearParams();
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        QryVolunteerList->setParam(it.key(), it.value());
    QryVolunteerList->refresh();
    emit listReloaded();
}

void PersonnelRecords::locateInList(const QVariant &id)
{
    if (!id.isNull() && id.isValid())
        QryVolunteerList->locate(kId, id);
}

// Reads the list with the exclusions only, then goes back to the loaded person. With nobody loaded
// the key is null and locateInList() leaves the row alone.
void PersonnelRecords::ReloadQuery()
{
    openList(Personnel::listExclusions(m_excludeOnLeave, m_excludeResigned), {});
    locateInList(loadedId());
}

void PersonnelRecords::setListOrder(ListOrder order, Qt::SortOrder direction)
{
    // Indexed by the value of ListOrder, so the names must stay in the order of that enum.
    static const char *const fields[] = {"nominativo", "matricola", "qualifica"};
    QryVolunteerList->setClientOrder(QLatin1String(fields[int(order)]), direction);
    if (!QryVolunteerList->isOpen())
        return;
    // The key is taken before the refresh because the row number means another person once the
    // order changes.
    const QVariant current = QryVolunteerList->currentRow() >= 0 ? QryVolunteerList->value(kId) : QVariant();
    QryVolunteerList->refresh();
    locateInList(current);
    emit listReloaded();
}

// Answers -1 when the operator stays in a pending edit and no search was run; 0 or more is the
// number found.
int PersonnelRecords::search(const QString &rawText)
{
    if (isEditing() && !resolvePendingEdit())
        return -1;
    const QString text = rawText.trimmed();
    // Empty text brings back the normal list without a search message and without loading another
    // person.
    if (text.isEmpty()) {
        ReloadQuery();
        return QryVolunteerList->count();
    }
    const TextCondition condition = Personnel::listSearch(text);
    // The typed text is the whole condition: the exclusions are not added, so someone resigned can
    // be found even while resigned people are excluded from the list.
    openList(condition.sql, condition.binds);

    const int found = QryVolunteerList->count();
    reportSearchResult(found, text);
    // One hit is loaded at once; with none or several the person shown so far stays loaded.
    if (found == 1)
        loadListPerson();
    else if (found > 1)
        emit listPageRequested();
    return found;
}

// An empty list passes a null key instead of returning, so the person and the side lists are read
// again rather than left as they were.
void PersonnelRecords::loadListPerson()
{
    const int row = QryVolunteerList->currentRow();
    loadPerson(row >= 0 ? QryVolunteerList->value(row, kId) : QVariant());
}

// Does not look at the mode: the caller must have settled a pending edit first, as search() and
// openExpired() do.
void PersonnelRecords::loadPerson(const QVariant &idVolontario)
{
    // The side records are read once, after the person (they follow its key).
    const DataSet *sides[] = {DataSetVaccinazioni, DataSetVestiario, DataSetCorsi, DataSetRubrica};
    for (const DataSet *side : sides)
        const_cast<DataSet *>(side)->close();
    DataSetPersonale->setParam(kId, idVolontario);
    DataSetPersonale->refresh();
    for (const DataSet *side : sides)
        const_cast<DataSet *>(side)->open();
    // Only a stored "M" sets the flag; any other value, or no person, counts as false.
    m_male = hasPerson() && DataSetPersonale->value(QStringLiteral("sesso")).toString() == QLatin1String("M");
    setMode(Mode::Browsing);
    emit personLoaded();
}

// Only a proposal: the number is not reserved, and it reaches the database when save() stores the
// new row.
int PersonnelRecords::proposedMatricola()
{
    return Personnel(m_mod.connection()).nextMatricola();
}

// ---- record

bool PersonnelRecords::hasChangesBeyondBlankRows(const DataSet *dataset, const QString &field)
{
    // Blank new rows are dropped at the save.
    int blankNewRows = 0;
    for (int row = 0; row < dataset->count(); ++row)
        if (dataset->rowState(row) == DataSet::RowState::Inserted && isEmptyValue(dataset->value(row, field)))
            ++blankNewRows;
    // Two blank new rows alone give 2 > 2, no change; with one edited course besides them it is 3
    // > 2. A stored row whose field was emptied is not counted as blank, so it is a change.
    return dataset->pendingCount() > blankNewRows;
}

bool PersonnelRecords::hasChanges() const
{
    // A new person counts as changed even when nothing has been typed yet.
    if (m_mode == Mode::Inserting)
        return true;
    if (m_mode != Mode::Editing)
        return false;
    // The dataset still holds the old value during an edit, because save() is what writes the flag
    // into it.
    const bool storedMale = DataSetPersonale->value(QStringLiteral("sesso")).toString() == QLatin1String("M");
    if (m_male != storedMale || DataSetPersonale->hasPendingChanges() || DataSetVaccinazioni->hasPendingChanges()
        || hasChangesBeyondBlankRows(DataSetCorsi, QStringLiteral("tipologia"))
        || hasChangesBeyondBlankRows(DataSetRubrica, QStringLiteral("descrizione")))
        return true;
    // Without a clothing row added by editPerson(), the dataset's own pending state is enough.
    // With one, that state is set although the operator did nothing, so the row is compared with
    // the values it was given.
    if (m_addedClothing.isEmpty())
        return DataSetVestiario->hasPendingChanges();
    if (DataSetVestiario->count() != 1 || DataSetVestiario->deletedCount() > 0)
        return true;
    const QStringList fields = DataSetVestiario->fieldNames();
    // The snapshot has no names: its values match by position, in the order of fieldNames().
    for (int i = 0; i < fields.size(); ++i)
        if (!sameStoredValue(DataSetVestiario->value(0, fields[i]), m_addedClothing.value(i)))
            return true;
    return false;
}

// An edit that changed nothing ends quietly; true when it did.
bool PersonnelRecords::dropUnchangedEdit()
{
    if (!isEditing() || hasChanges())
        return false;
    // This also removes the clothing row editPerson() added and any blank rows.
    cancel(false);
    return true;
}

// True means the caller may go on, with the edit saved, dropped or absent.
bool PersonnelRecords::resolvePendingEdit()
{
    if (!isEditing() || dropUnchangedEdit())
        return true;
    const PromptAnswer answer =
        prompter().show({PromptKind::Information, {},
                         QStringLiteral("Sono presenti modifiche non salvate, salvarle prima di proseguire?"),
                         PromptButtons::YesNoCancel});
    switch (answer) {
    // A failed save answers false, so the caller stops and the edit remains open.
    case PromptAnswer::Yes: return save();
    case PromptAnswer::No: cancel(false); return true;
    default: return false;
    }
}

void PersonnelRecords::addClothingRow()
{
    // The setValue() calls that follow name no row: they rely on the appended row being the
    // current one.
    DataSetVestiario->appendRow();
    DataSetVestiario->setValue(QStringLiteral("cappello"), QStringLiteral("0"));
    DataSetVestiario->setValue(QStringLiteral("cintura"), QStringLiteral("0"));
    for (const char *flag : {"chiavi_caffe", "chiavi_sede", "sicurezza_626"})
        DataSetVestiario->setValue(QLatin1String(flag), 0);
}

void PersonnelRecords::newPerson()
{
    if (isEditing())
        return;
    const int matricola = proposedMatricola();
    DataSetPersonale->appendRow();
    // In service, not on leave, not resigned: the same combination writeStatus(1, 0, 0) gives.
    const std::pair<const char *, QVariant> initial[] = {
        {"servizio", 1}, {"aspett", 0},     {"dimiss", 0},
        {"serv_int", 1}, {"indisposto", 0}, {"tipo_cert", QStringLiteral("n/a")},
        {"ecg", 0},      {"matricola", matricola},
    };
    for (const auto &[field, value] : initial)
        DataSetPersonale->setValue(QLatin1String(field), value);
    addClothingRow();
    // save() writes "F" for a new person unless the flag is set before then.
    m_male = false;
    setMode(Mode::Inserting);
}

void PersonnelRecords::editPerson()
{
    if (isEditing() || !hasPerson())
        return;
    // A snapshot left from an earlier edit would make hasChanges() compare this person's clothing
    // with values that are not theirs.
    m_addedClothing.clear();
    if (DataSetVestiario->isEmpty()) {
        addClothingRow();
        // Taken after the defaults are filled in, so an untouched row equals its snapshot.
        for (const QString &field : DataSetVestiario->fieldNames())
            m_addedClothing << DataSetVestiario->value(0, field);
    }
    setMode(Mode::Editing);
}

// Goes from the last row to the first, since a deletion moves the later rows up. With rows 1 and 2
// blank, going forward would delete 1 and then skip the old row 2, now in its place. Stored rows
// whose field was emptied are deleted too, not just new ones.
void PersonnelRecords::dropRowsWithout(DataSet *dataset, const QString &field)
{
    for (int row = dataset->count() - 1; row >= 0; --row)
        if (isEmptyValue(dataset->value(row, field)))
            dataset->deleteRow(row);
}

bool PersonnelRecords::save()
{
    // Having nothing to save counts as success.
    if (!isEditing())
        return true;
    DataSetPersonale->setValue(QStringLiteral("sesso"), m_male ? QStringLiteral("M") : QStringLiteral("F"));
    dropRowsWithout(DataSetCorsi, QStringLiteral("tipologia"));
    dropRowsWithout(DataSetRubrica, QStringLiteral("descrizione"));
    try {
        // The person first: its new key goes to every side record in the same transaction.
        UnitOfWork::apply(
            m_mod.connection(), {DataSetPersonale, DataSetVestiario, DataSetVaccinazioni, DataSetCorsi, DataSetRubrica});
    } catch (const Error &e) {
        // The mode is left as it is, so the operator can correct the record and save again.
        showError(saveFailureText(e.message()));
        return false;
    }
    // Read only after the transaction, when a new person has received its key.
    const QVariant key = DataSetPersonale->value(kId);
    setMode(Mode::Browsing);
    // Repeats the list's present statement, unlike ReloadQuery(), so the result of a typed search
    // stays on show.
    QryVolunteerList->refresh();
    locateInList(key);
    emit listReloaded();
    loadPerson(key);
    RefreshExpiredVaccinations();
    return true;
}

// Answers whether no edit is left open; `ask` is false where the operator has already decided or
// nothing was changed.
bool PersonnelRecords::cancel(bool ask)
{
    if (!isEditing())
        return true;
    if (ask && !AskYesNo(QStringLiteral("Annullare le modifiche ?")))
        return false;
    // The side rows follow the person's key, so they are dropped while the person's row is still
    // in place.
    for (DataSet *side : {DataSetVaccinazioni, DataSetCorsi, DataSetRubrica, DataSetVestiario})
        side->cancelUpdates();
    DataSetPersonale->cancelUpdates();
    // cancelUpdates() cannot restore a flag kept outside the dataset, so it is read from the
    // record again.
    m_male = hasPerson() && DataSetPersonale->value(QStringLiteral("sesso")).toString() == QLatin1String("M");
    setMode(Mode::Browsing);
    emit personLoaded();
    return true;
}

bool PersonnelRecords::deletePerson()
{
    if (isEditing() || !hasPerson())
        return false;
    const QString name = DataSetPersonale->value(QStringLiteral("nominativo")).toString();
    if (!AskYesNo(QStringLiteral("Eliminare definitvamente le informazioni di ") + name + u'?'))
        return false;
    try {
        DataSetPersonale->deleteRow(DataSetPersonale->currentRow());
        UnitOfWork::apply(m_mod.connection(), {DataSetPersonale});
    } catch (const Error &e) {
        // Brings the row marked for deletion back, so the person stays on show after a failure.
        DataSetPersonale->cancelUpdates();
        showError(saveFailureText(e.message()));
        return false;
    }
    QryVolunteerList->refresh();
    // The deleted person's place is gone, so the first of the list is loaded next.
    QryVolunteerList->setCurrentRow(0);
    emit listReloaded();
    loadListPerson();
    RefreshExpiredVaccinations();
    return true;
}

// ---- fields with rules

void PersonnelRecords::writeStatus(int servizio, int aspett, int dimiss)
{
    // Leaving "Dimesso" through another box clears the date as unticking it
    // would: the date's edit closes with the box, so it could not be emptied later.
    if (dimiss == 0 && DataSetPersonale->value(QStringLiteral("dimiss")).toInt() == 1)
        DataSetPersonale->setValue(QStringLiteral("data_dim"), QVariant());
    // Written after the date check, which needs the old `dimiss`. For a resigned person put back
    // in service, the date is emptied first and the flags then become 1, 0, 0.
    DataSetPersonale->setValue(QStringLiteral("servizio"), servizio);
    DataSetPersonale->setValue(QStringLiteral("aspett"), aspett);
    DataSetPersonale->setValue(QStringLiteral("dimiss"), dimiss);
}

// Ticking one status clears the other two, but unticking touches just its own flag, so all three
// may be 0.
void PersonnelRecords::setServizio(bool ticked)
{
    if (!isEditing())
        return;
    if (ticked)
        writeStatus(1, 0, 0);
    else
        DataSetPersonale->setValue(QStringLiteral("servizio"), 0);
}

void PersonnelRecords::setAspettativa(bool ticked)
{
    if (!isEditing())
        return;
    if (ticked)
        writeStatus(0, 1, 0);
    else
        DataSetPersonale->setValue(QStringLiteral("aspett"), 0);
}

void PersonnelRecords::setDimesso(bool ticked)
{
    if (!isEditing())
        return;
    if (ticked) {
        // A date already entered is kept without asking. Declining leaves it empty, and the person
        // is still marked as resigned.
        if (!DataSetPersonale->value(QStringLiteral("data_dim")).toDate().isValid() &&
            AskYesNo(QStringLiteral("Inserire automaticamente la data di dimissioni?")))
            DataSetPersonale->setValue(QStringLiteral("data_dim"), QDate::currentDate());
        writeStatus(0, 0, 1);
    } else {
        DataSetPersonale->setValue(QStringLiteral("dimiss"), 0);
        DataSetPersonale->setValue(QStringLiteral("data_dim"), QVariant());
    }
}

// One column holds the certificate, so ticking one replaces another, and unticking writes "n/a",
// the value a new person starts with.
void PersonnelRecords::setCertificate(const QString &value, bool ticked)
{
    if (!isEditing())
        return;
    DataSetPersonale->setValue(QStringLiteral("tipo_cert"), ticked ? value : QStringLiteral("n/a"));
}

bool PersonnelRecords::isPatentato(const QVariant &patente)
{
    return !isEmptyValue(patente);
}

// Ticking stores nothing, because the state is derived from `patente` by isPatentato(); unticking
// has to empty that field.
void PersonnelRecords::setPatentato(bool ticked)
{
    if (!ticked && isEditing())
        DataSetPersonale->setValue(QStringLiteral("patente"), QVariant());
}

// ---- photo

QString PersonnelRecords::sizeText(const QByteArray &bytes)
{
    return QString::number(sizeKb(bytes)) + QStringLiteral(" Kb");
}

bool PersonnelRecords::setPhoto(const QByteArray &bitmap)
{
    // Tests the current row and not hasPerson(), so a new person can get a photo before the first
    // save.
    if (!isEditing() || DataSetPersonale->currentRow() < 0)
        return false;
    // An image of exactly PhotoLimit bytes is still accepted; a larger one leaves the present
    // photo unchanged.
    if (bitmap.size() > PhotoLimit) {
        showWarning(QStringLiteral("Attenzione, l'immagine è troppo grande, non verrà salvata\n"
                                   "L'immagine occupa %1 Kb, il massimo è %2 Kb.")
                        .arg(sizeKb(bitmap))
                        .arg(PhotoLimit / 1024));
        return false;
    }
    DataSetPersonale->setValue(QStringLiteral("foto"), bitmap);
    return true;
}

void PersonnelRecords::clearPhoto()
{
    if (isEditing() && DataSetPersonale->currentRow() >= 0)
        DataSetPersonale->setValue(QStringLiteral("foto"), QVariant());
}

// ---- side records

void PersonnelRecords::addVaccination()
{
    if (!isEditing())
        return;
    DataSetVaccinazioni->appendRow();
    DataSetVaccinazioni->setValue(QStringLiteral("data_effettuata"), QDate::currentDate());
    // Starts equal to the date given, until calculateExpiry() or the operator moves it on.
    DataSetVaccinazioni->setValue(QStringLiteral("data_scadenza"), QDate::currentDate());
}

// Reckons from the date given and not from the present expiry, so choosing another number of years
// replaces the earlier result instead of adding to it.
void PersonnelRecords::calculateExpiry(int years)
{
    if (!isEditing() || DataSetVaccinazioni->currentRow() < 0)
        return;
    const QDate given = DataSetVaccinazioni->value(QStringLiteral("data_effettuata")).toDate();
    if (!given.isValid())
        return;
    DataSetVaccinazioni->setValue(QStringLiteral("data_scadenza"), vaccinationExpiry(given, years));
}

// The new row is blank; if `tipologia` is still empty at the save, dropRowsWithout() removes it.
// Phone rows depend on `descrizione` in the same way.
void PersonnelRecords::addCourse()
{
    if (isEditing())
        DataSetCorsi->appendRow();
}

void PersonnelRecords::addPhone()
{
    if (isEditing())
        DataSetRubrica->appendRow();
}

bool PersonnelRecords::deleteSideRow(DataSet *dataset)
{
    if (!isEditing() || dataset->currentRow() < 0)
        return false;
    if (!AskYesNo(QStringLiteral("Eliminare in modo definitivo il record ?")))
        return false;
    // Uses deleteRowNow() and not deleteRow(), so the removal does not wait for save().
    dataset->deleteRowNow(dataset->currentRow());
    return true;
}

bool PersonnelRecords::deleteVaccination()
{
    if (!deleteSideRow(DataSetVaccinazioni))
        return false;
    // The row may have been one of the expired ones, so they are counted again; courses and phones
    // do not enter that count.
    RefreshExpiredVaccinations();
    return true;
}

bool PersonnelRecords::deleteCourse()
{
    return deleteSideRow(DataSetCorsi);
}

bool PersonnelRecords::deletePhone()
{
    return deleteSideRow(DataSetRubrica);
}

int PersonnelRecords::RefreshExpiredVaccinations()
{
    qryCheckVaccinazioni->refresh();
    emit expiredChanged(qryCheckVaccinazioni->count());
    return qryCheckVaccinazioni->count();
}

QString PersonnelRecords::expiredStatusText() const
{
    // A closed query counts as 0 and gives no text; with 3 rows the text is "Sono presenti 3
    // vaccinazioni scadute".
    const int count = qryCheckVaccinazioni->isOpen() ? qryCheckVaccinazioni->count() : 0;
    return count == 0 ? QString() : QStringLiteral("Sono presenti %1 vaccinazioni scadute").arg(count);
}

void PersonnelRecords::openExpired(int row)
{
    if (row < 0 || row >= qryCheckVaccinazioni->count())
        return;
    // The key is taken before the pending edit is settled: a save reads the expired list again,
    // and `row` could then point to someone else.
    const QVariant id = qryCheckVaccinazioni->value(row, kId);
    if (isEditing() && !resolvePendingEdit())
        return;
    // The person is loaded by key, so it opens even when the list, narrowed by exclusions or a
    // search, does not contain it.
    locateInList(id);
    loadPerson(id);
}

} // namespace quadrillo
