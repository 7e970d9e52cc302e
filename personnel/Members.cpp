/*
 * Keeps the register of members: a searchable list, the one member loaded from it, and that
 * member's renewals and family members. Choosing a list row loads the record by its key, and the
 * two side lists follow it. The mode governs the rest: edits gather in the three datasets until
 * save writes them in one transaction or discardEdit drops them, and while editing the list cannot
 * be searched or load another member. The last search condition is remembered, so the list can be
 * re-read unchanged after a save, a deletion or a new sort order.
 */
#include "personnel/Members.h"

#include "data/Errors.h"
#include "data/ModServ.h"
#include "data/Prompt.h"
#include "data/UnitOfWork.h"
#include "personnel/PersonnelRecords.h"
#include "personnel/TextSearch.h"

#include <algorithm>

namespace quadrillo {

namespace {
const QString kId = QStringLiteral("id_socio");
const QString kTessera = QStringLiteral("tessera");

struct Caption {
    const char *field;
    const char *caption;
};
// The required fields in the order of the window.
const Caption kRequired[] = {
    {"nominativo", "Nominativo"},     {"indirizzo", "Residenza"},
    {"cap", "C.A.P."},                {"citta", "Città"},
    {"prov", "Provincia"},            {"luogo_di_nascita", "Luogo di nascita"},
    {"data_di_nascita", "Data di nascita"}, {"telefono", "Telefono"},
};

bool isBlank(const QVariant &value)
{
    // Text made only of spaces counts as blank too.
    return value.isNull() || !value.isValid() || value.toString().trimmed().isEmpty();
}

// A whole number, whether the value arrived as a number or as typed text.
bool isWholeNumber(const QVariant &value)
{
    if (isBlank(value))
        return false;
    bool ok = false;
    // Surrounding spaces are accepted, so " 42 " passes, while "42a" and "4.5" do not.
    value.toString().trimmed().toLongLong(&ok);
    return ok;
}

// Rows the operator appended and left without anything typed in.
void dropBlankRows(DataSet *dataset, const QStringList &fields)
{
    // Runs from the last row up, so a deletion cannot shift rows that are still to be checked.
    for (int row = dataset->count() - 1; row >= 0; --row) {
        // Rows read from the database stay even when the operator has emptied them; an emptied
        // family member is then reported by missingFields.
        if (dataset->rowState(row) != DataSet::RowState::Inserted)
            continue;
        // One filled field is enough to keep a row: a renewal with only its quota typed in stays.
        if (std::all_of(fields.begin(), fields.end(),
                        [&](const QString &field) { return isBlank(dataset->value(row, field)); }))
            dataset->deleteRow(row);
    }
}
} // namespace

MembersRegister::MembersRegister(ModServ &mod, QObject *parent) : QObject(parent), m_mod(mod)
{
    Connection &db = mod.connection();
    // This list has no SQL yet; openList builds it for each search.
    QrySociList = new DataSet(db, QStringLiteral("QrySociList"), this);
    QrySociList->setColumnTitle(kTessera, QStringLiteral("Tessera"));
    QrySociList->setColumnTitle(QStringLiteral("nominativo"), QStringLiteral("Nominativo"));
    QrySociList->setColumnTitle(QStringLiteral("data_di_nascita"), QStringLiteral("Data di nascita"));

    DataSetSoci = new DataSet(db, QStringLiteral("DataSetSoci"), this);
    DataSetSoci->setSql(QStringLiteral("SELECT * FROM quadrillo_5.soci WHERE id_socio = :id_socio"));
    DataSetSoci->setUpdateTable(QStringLiteral("quadrillo_5.soci"), kId);
    DataSetSoci->setFieldDefault(QStringLiteral("trattamento_dati"), 1);

    DataSetSociRinnovi = new DataSet(db, QStringLiteral("DataSetSociRinnovi"), this);
    DataSetSociRinnovi->setSql(QStringLiteral("SELECT * FROM quadrillo_5.soci_rinnovi WHERE id_socio = :id_socio"));
    DataSetSociRinnovi->setUpdateTable(QStringLiteral("quadrillo_5.soci_rinnovi"), QStringLiteral("id_rinnovo"));
    DataSetSociRinnovi->setClientOrder(QStringLiteral("anno"), Qt::DescendingOrder);
    // The key has the same name in the member and in its side tables, so kId serves for every part
    // of the link.
    DataSetSociRinnovi->setMaster(DataSetSoci, kId, kId, kId);
    DataSetSociRinnovi->setColumnTitle(QStringLiteral("data_rinnovo"), QStringLiteral("Data rinnovo"));
    DataSetSociRinnovi->setColumnTitle(QStringLiteral("anno"), QStringLiteral("Anno Rinnovato"));
    DataSetSociRinnovi->setColumnTitle(QStringLiteral("quota"), QStringLiteral("Quota (€)"));

    DataSetSociFamiliari = new DataSet(db, QStringLiteral("DataSetSociFamiliari"), this);
    DataSetSociFamiliari->setSql(
        QStringLiteral("SELECT * FROM quadrillo_5.soci_familiari WHERE id_socio = :id_socio"));
    DataSetSociFamiliari->setUpdateTable(QStringLiteral("quadrillo_5.soci_familiari"), QStringLiteral("id_familiari"));
    DataSetSociFamiliari->setMaster(DataSetSoci, kId, kId, kId);
    DataSetSociFamiliari->setColumnTitle(QStringLiteral("familiare"), QStringLiteral("Familiare"));
}

QStringList MembersRegister::requiredFields()
{
    QStringList fields;
    for (const Caption &c : kRequired)
        fields << QLatin1String(c.field);
    return fields;
}

QString MembersRegister::fieldCaption(const QString &field)
{
    for (const Caption &c : kRequired)
        if (field == QLatin1String(c.field))
            return QString::fromUtf8(c.caption);
    if (field == kTessera)
        return QStringLiteral("Numero Tessera");
    if (field == QLatin1String("familiare"))
        return QStringLiteral("Familiare");
    return field;
}

TextCondition MembersRegister::cardOrName(const QString &text, const QString &alias)
{
    // The alias must bring its own dot: "s." gives s.tessera and s.nominativo, an empty one gives
    // the bare column names.
    return numberOrNameCondition(text, alias + kTessera, alias + QStringLiteral("nominativo"));
}

QString MembersRegister::finderSql(bool goodStandingOnly, const QString &condition)
{
    // The condition is pasted in as it stands, so the caller must bind its placeholders. It is
    // joined with AND, which binds tighter than OR, so a condition containing OR needs its own
    // brackets.
    QString sql = QStringLiteral("SELECT s.id_socio, s.tessera, s.nominativo, s.luogo_di_nascita, s.data_di_nascita, "
                                 "s.indirizzo, s.citta, s.cap");
    QStringList where;
    if (goodStandingOnly) {
        // One row per member, however many years ahead it has paid.
        sql += QStringLiteral(", (SELECT MAX(r.anno) FROM quadrillo_5.soci_rinnovi r WHERE r.id_socio = s.id_socio) "
                              "AS anno");
        where << QStringLiteral("EXISTS (SELECT 1 FROM quadrillo_5.soci_rinnovi r "
                                "WHERE r.id_socio = s.id_socio AND r.anno >= YEAR(now()))");
    }
    sql += QStringLiteral(" FROM quadrillo_5.soci s");
    if (!condition.isEmpty())
        where << condition;
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    return sql + QStringLiteral(" ORDER BY s.tessera DESC");
}

QString MembersRegister::exportSql(const QStringList &sColumns, bool forYear)
{
    // The column names go into the text unchanged and must not be empty as a list. With forYear
    // the caller has to bind :anno.
    QString sql = QStringLiteral("SELECT %1 FROM quadrillo_5.soci s").arg(sColumns.join(QStringLiteral(", ")));
    // The year must match exactly, unlike in finderSql, where later years count too: a member
    // renewed for 2024 and 2026 is not exported for 2025.
    if (forYear)
        sql += QStringLiteral(" WHERE EXISTS (SELECT 1 FROM quadrillo_5.soci_rinnovi r "
                              "WHERE r.id_socio = s.id_socio AND r.anno = :anno)");
    return sql + QStringLiteral(" ORDER BY s.tessera, s.id_socio");
}

bool MembersRegister::hasMember() const
{
    // A row just appended does not count, because it is not stored yet.
    return DataSetSoci->isOpen() && DataSetSoci->currentRow() >= 0 &&
           DataSetSoci->rowState(DataSetSoci->currentRow()) != DataSet::RowState::Inserted;
}

void MembersRegister::setMode(Mode mode)
{
    // Listeners hear only of real changes, not of a mode set twice.
    if (mode == m_mode)
        return;
    m_mode = mode;
    emit modeChanged(mode);
}

// ---- list

void MembersRegister::openList(const QString &condition, const QVariantMap &binds)
{
    // Kept so that setListOrder, save and deleteMember can run the same search again.
    m_condition = condition;
    m_binds = binds;
    QString sql = QStringLiteral("SELECT id_socio, tessera, nominativo, data_di_nascita FROM quadrillo_5.soci");
    if (!condition.isEmpty())
        sql += QStringLiteral(" WHERE ") + condition;
    QrySociList->setSql(sql);
    QrySociList->clearParams();
    for (auto it = binds.begin(); it != binds.end(); ++it)
        QrySociList->setParam(it.key(), it.value());
    QrySociList->setClientOrder(m_order == ListOrder::Tessera ? kTessera : QStringLiteral("nominativo"), m_direction);
    QrySociList->open();
    // Only the list is new at this point; loading a member is left to the caller.
    emit listReloaded();
}

void MembersRegister::open()
{
    openList({}, {});
    loadFirst();
}

void MembersRegister::loadFirst()
{
    // An empty list passes -1, which makes loadListRow empty the record as well.
    loadListRow(QrySociList->count() > 0 ? 0 : -1);
}

void MembersRegister::setListOrder(ListOrder order, Qt::SortOrder direction)
{
    m_order = order;
    m_direction = direction;
    // Before the first opening the order is just remembered, and openList applies it later.
    if (!QrySociList->isOpen())
        return;
    // The key is taken before the list is re-read, since the row number means nothing in the new
    // order. The loaded record itself is not touched.
    const QVariant current = QrySociList->currentRow() >= 0 ? QrySociList->value(kId) : QVariant();
    openList(m_condition, m_binds);
    if (!current.isNull())
        QrySociList->locate(kId, current);
}

int MembersRegister::search(const QString &rawText)
{
    // -1 says that no search was made, as distinct from 0 for nothing found.
    if (isEditing())
        return -1;
    const QString text = rawText.trimmed();
    if (text.isEmpty()) {
        clearSearch();
        return QrySociList->count();
    }
    const TextCondition condition = cardOrName(text);
    openList(condition.sql, condition.binds);

    const int found = QrySociList->count();
    reportSearchResult(found, text);
    // A single hit is loaded at once and several only bring up the list. With none, the member
    // loaded before stays.
    if (found == 1)
        loadListRow(0);
    else if (found > 1)
        emit listPageRequested();
    return found;
}

void MembersRegister::clearSearch()
{
    if (isEditing())
        return;
    openList({}, {});
    loadFirst();
}

void MembersRegister::loadListRow(int row)
{
    if (isEditing())
        return;
    if (row >= 0 && row < QrySociList->count()) {
        QrySociList->setCurrentRow(row);
        loadMember(QrySociList->value(kId));
    } else {
        // A row outside the list empties the record instead of leaving the previous member in
        // place.
        loadMember(QVariant());
    }
}

void MembersRegister::loadMember(const QVariant &idSocio)
{
    // The typed null matches no id_socio, so the dataset ends up open but empty, which newMember
    // needs in order to append its row.
    DataSetSoci->setParam(kId, idSocio.isNull() ? QVariant(QMetaType(QMetaType::Int)) : idSocio);
    DataSetSoci->open();
    // The side lists follow the member through their link; read them now
    // when they were never opened.
    for (DataSet *side : {DataSetSociRinnovi, DataSetSociFamiliari}) {
        // The key comes from the record actually found, not from the argument: if the member has
        // been deleted meanwhile, the side lists are empty too.
        side->setParam(kId, DataSetSoci->currentRow() >= 0 ? DataSetSoci->value(kId) : QVariant(QMetaType(QMetaType::Int)));
        side->open();
    }
    // Needs the record already open, and runs before the signal so that listeners see the validity
    // of the new member.
    refreshValidity();
    emit memberLoaded();
}

int MembersRegister::proposedTessera()
{
    const QVariant highest = m_mod.connection().scalar(QStringLiteral("SELECT MAX(tessera) FROM quadrillo_5.soci"));
    // An empty table starts at 1; with 1204 as the highest card the proposal is 1205. Nothing is
    // reserved by this.
    return highest.isNull() || !highest.isValid() ? 1 : highest.toInt() + 1;
}

void MembersRegister::refreshValidity()
{
    m_validity = {};
    if (!hasMember())
        return;
    // Reads the stored renewals, not the side list, so a renewal typed in but not saved has no
    // effect. The one with the latest data_rinnovo decides.
    QSqlQuery query = m_mod.connection().exec(
        QStringLiteral("SELECT anno, data_rinnovo FROM quadrillo_5.soci_rinnovi WHERE id_socio = :ID_SOCIO "
                       "ORDER BY data_rinnovo DESC"),
        {{QStringLiteral("ID_SOCIO"), DataSetSoci->value(kId)}});
    // Without a renewal, or with a null year, the validity stays at its default.
    if (!query.next() || query.value(0).isNull())
        return;
    const int year = query.value(0).toInt();
    m_validity.text = QString::number(year);
    // The current year still counts as valid: during 2025, a renewal for 2024 is Expired and one
    // for 2025 or 2026 is Valid.
    m_validity.standing = year < QDate::currentDate().year() ? MemberValidity::Standing::Expired
                                                            : MemberValidity::Standing::Valid;
}

// ---- record

void MembersRegister::newMember()
{
    if (!canNew())
        return;
    // Read before the record is emptied, so a failing query leaves the member shown in place.
    const int tessera = proposedTessera();
    loadMember(QVariant());
    DataSetSoci->appendRow();
    DataSetSoci->setValue(kTessera, tessera);
    m_validity = {};
    setMode(Mode::Inserting);
    // loadMember has already signalled the empty record; this second signal shows the appended row
    // with its proposed card, after the mode has changed.
    emit memberLoaded();
}

void MembersRegister::modifyMember()
{
    if (!canModify())
        return;
    // No copy is taken here: the datasets hold the changes, and discardEdit cancels them.
    setMode(Mode::Editing);
}

QString MembersRegister::missingFields()
{
    QStringList missing;
    if (!isWholeNumber(DataSetSoci->value(kTessera)))
        missing << fieldCaption(kTessera);
    for (const Caption &c : kRequired) {
        const QString field = QLatin1String(c.field);
        const QVariant value = DataSetSoci->value(field);
        // cap has to be a whole number as well as filled in, because save converts it to an
        // integer.
        if (isBlank(value) || (field == QLatin1String("cap") && !isWholeNumber(value)))
            missing << QString::fromUtf8(c.caption);
    }
    for (int row = 0; row < DataSetSociFamiliari->count(); ++row) {
        if (isBlank(DataSetSociFamiliari->value(row, QStringLiteral("familiare")))) {
            missing << fieldCaption(QStringLiteral("familiare"));
            // The caption is listed once, however many family rows are blank.
            break;
        }
    }
    // An empty answer means that the record may be saved; save depends on this.
    if (missing.isEmpty())
        return {};
    return QStringLiteral("Campi obbligatori mancanti o non validi: ") + missing.join(QStringLiteral(", "));
}

bool MembersRegister::save()
{
    if (!isEditing() || DataSetSoci->currentRow() < 0)
        return false;
    // Must come before the check, or a family row appended and left empty would block the save.
    dropBlankRows(DataSetSociFamiliari, {QStringLiteral("familiare")});
    dropBlankRows(DataSetSociRinnovi, {QStringLiteral("data_rinnovo"), QStringLiteral("anno"), QStringLiteral("quota")});
    // The toolkit hands over empty texts, not NULL: the program checks what
    // the database would let through.
    const QString missing = missingFields();
    if (!missing.isEmpty()) {
        showWarning(QStringLiteral("Attenzione, completare tutti i campi.\n\n") + missing);
        return false;
    }
    // Safe to convert only after the check has refused anything but whole numbers; " 1205 " is
    // stored as 1205.
    DataSetSoci->setValue(kTessera, DataSetSoci->value(kTessera).toString().trimmed().toInt());
    DataSetSoci->setValue(QStringLiteral("cap"), DataSetSoci->value(QStringLiteral("cap")).toString().trimmed().toInt());
    try {
        // The member first: a new member's key goes to its family members and
        // renewals within the same transaction.
        UnitOfWork::apply(m_mod.connection(), {DataSetSoci, DataSetSociFamiliari, DataSetSociRinnovi});
    } catch (const Error &e) {
        // The mode is not changed, so the operator can correct the record and save again.
        showError(saveFailureText(e.message()));
        return false;
    }
    // Read after the apply, because a new member has no key before it.
    const QVariant key = DataSetSoci->value(kId);
    setMode(Mode::Browsing);
    openList(m_condition, m_binds);
    QrySociList->locate(kId, key);
    // Loaded by key and not by list row: with a search active, the saved member may no longer
    // match it and be missing from the list, yet it stays on screen.
    loadMember(key);
    return true;
}

void MembersRegister::discardEdit()
{
    if (!isEditing())
        return;
    for (DataSet *dataset : {DataSetSoci, DataSetSociFamiliari, DataSetSociRinnovi})
        dataset->cancelUpdates();
    // Must come first, since loadListRow does nothing while editing.
    setMode(Mode::Browsing);
    // newMember leaves the list alone, so giving up a new member returns to the one selected
    // before.
    loadListRow(QrySociList->currentRow());
}

bool MembersRegister::undo()
{
    if (!isEditing() || !AskYesNo(QStringLiteral("Annullare le modifiche ?")))
        return false;
    // The question belongs to undo; discardEdit itself never asks.
    discardEdit();
    return true;
}

bool MembersRegister::deleteMember()
{
    if (isEditing() || QrySociList->currentRow() < 0)
        return false;
    // Loads the selected row afresh, so the name in the question and the record deleted are those
    // of the list selection.
    loadListRow(QrySociList->currentRow());
    // The member is no longer in the table, so there is nothing to ask about.
    if (!hasMember())
        return false;
    const QString name = DataSetSoci->value(QStringLiteral("nominativo")).toString();
    if (!AskYesNo(QStringLiteral("Eliminare definitvamente le informazioni di %1?").arg(name)))
        return false;
    const int row = QrySociList->currentRow();
    DataSetSoci->deleteRow(DataSetSoci->currentRow());
    try {
        UnitOfWork::apply(m_mod.connection(), {DataSetSoci});
    } catch (const Error &e) {
        // Takes back the pending deletion, so the member is there again after the failure.
        DataSetSoci->cancelUpdates();
        showError(saveFailureText(e.message()));
        return false;
    }
    openList(m_condition, m_binds);
    // Stays at the same position, or moves to the new last row: deleting row 4 of five rows gives
    // min(4, 3) = 3. After the only member is gone it gives -1, which empties the record.
    loadListRow(std::min(row, QrySociList->count() - 1));
    return true;
}

// ---- side lists

void MembersRegister::addRenewal()
{
    // A row left blank does no harm, since save drops it.
    if (isEditing())
        DataSetSociRinnovi->appendRow();
}

void MembersRegister::addFamilyMember()
{
    if (isEditing())
        DataSetSociFamiliari->appendRow();
}

bool MembersRegister::removeSideRow(DataSet *dataset, int row)
{
    if (!isEditing() || row < 0 || row >= dataset->count())
        return false;
    if (!AskYesNo(QStringLiteral("Eliminare la riga selezionata?")))
        return false;
    try {
        // Goes through deleteRowNow, apart from the changes that save applies together.
        dataset->deleteRowNow(row);
    } catch (const Error &e) {
        showError(saveFailureText(e.message()));
        return false;
    }
    // Only renewals decide the validity, so removing a family member does not need this.
    if (dataset == DataSetSociRinnovi)
        refreshValidity();
    return true;
}

bool MembersRegister::removeRenewal(int row)
{
    return removeSideRow(DataSetSociRinnovi, row);
}

bool MembersRegister::removeFamilyMember(int row)
{
    return removeSideRow(DataSetSociFamiliari, row);
}

} // namespace quadrillo
