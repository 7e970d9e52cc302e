/*
 * Keeps a client list and a record of one client in step, with RecordEditState telling browsing
 * from editing. A list row supplies the key for the record's query; add() or change() starts an
 * edit, and save() or cancel() ends it. After a store or a deletion the lists are read again
 * before the record is loaded. The datasets are held by reference and must outlive this object.
 */
#include "registries/ClientRegistry.h"

#include "data/Errors.h"
#include "data/Prompt.h"
#include "data/UnitOfWork.h"

#include <algorithm>

namespace quadrillo {

namespace {
const QString kKey = QStringLiteral("id_cliente");

struct RequiredField {
    const char *field;
    const char *caption;
};
// The order matters: Required::Name checks only the first entry, so ragsoc has to stay at the top.
const RequiredField kRequired[] = {
    {"ragsoc", "Ragione Sociale"},
    {"indirizzo", "Indirizzo"},
    {"part_iva", "Partita IVA / Cod.Fis."},
};
} // namespace

ClientRegistry::ClientRegistry(DataSet &list, DataSet &record, Required required, DataSet *following,
                               QObject *parent)
    : RecordEditState(parent), m_list(list), m_record(record), m_following(following), m_required(required)
{
}

// The table's key is cod, while the list exposes it as id_cliente, the same name as the parameter
// here.
void ClientRegistry::defineRecord(DataSet &record)
{
    record.setSql(QStringLiteral("SELECT * FROM cliente WHERE cod = :id_cliente"));
    record.setUpdateTable(QStringLiteral("cliente"), QStringLiteral("cod"));
}

QString ClientRegistry::listSql()
{
    return QStringLiteral("SELECT cod AS id_cliente, ragsoc FROM cliente ORDER BY ragsoc");
}

QString ClientRegistry::agreementsSql()
{
    return QStringLiteral("SELECT cod, ragsoc FROM cliente WHERE ragsoc LIKE '%118%'");
}

QString ClientRegistry::namesSql()
{
    return QStringLiteral("SELECT ragsoc FROM cliente WHERE ragsoc IS NOT NULL ORDER BY cod");
}

QStringList ClientRegistry::shownFields()
{
    return {QStringLiteral("ragsoc"), QStringLiteral("indirizzo"), QStringLiteral("telefono"), QStringLiteral("fax"),
            QStringLiteral("part_iva")};
}

void ClientRegistry::open()
{
    if (!m_list.isOpen())
        m_list.open();
    if (!isEditing())
        loadListRow(m_list.currentRow());
}

// A row out of range, such as -1 for an empty list, loads a null key, so the record is emptied
// instead of still showing the previous client.
void ClientRegistry::loadListRow(int row)
{
    if (isEditing())
        return;
    if (row >= 0 && row < m_list.count()) {
        m_list.setCurrentRow(row);
        loadKey(m_list.value(kKey));
    } else {
        loadKey(QVariant());
    }
}

void ClientRegistry::loadKey(const QVariant &key)
{
    // An invalid key is bound as a typed null. In SQL "cod = NULL" is never true, so the record
    // opens without rows.
    m_record.setParam(QStringLiteral("id_cliente"), key.isValid() ? key : QVariant(QMetaType(QMetaType::Int)));
    m_record.open();
    emit recordLoaded();
}

void ClientRegistry::ensureRecordOpen()
{
    if (!m_record.isOpen())
        m_record.open();
}

// A row appended but not yet stored does not count as a client, so it can be neither changed nor
// deleted through canChange() and canDelete().
bool ClientRegistry::hasClient() const
{
    return m_record.isOpen() && m_record.currentRow() >= 0 &&
           m_record.rowState(m_record.currentRow()) != DataSet::RowState::Inserted;
}

QString ClientRegistry::currentName() const
{
    if (!m_list.isOpen() || m_list.currentRow() < 0)
        return {};
    return m_list.value(QStringLiteral("ragsoc")).toString();
}

void ClientRegistry::add()
{
    if (isEditing())
        return;
    ensureRecordOpen();
    m_record.appendRow();
    // Snapshot of the new row in the order of fieldNames(); hasChanges() compares by the same
    // index, so both must walk the fields alike.
    m_appended.clear();
    for (const QString &field : m_record.fieldNames())
        m_appended << m_record.value(field);
    setState(State::Adding);
    emit recordLoaded();
}

void ClientRegistry::change()
{
    if (!canChange())
        return;
    setState(State::Changing);
}

QString ClientRegistry::fieldText(const QString &field) const
{
    if (!m_record.isOpen() || m_record.currentRow() < 0)
        return {};
    return m_record.value(field).toString();
}

// Text made only of spaces counts as missing. The loop stops at the first gap, so the operator
// sees one warning at a time.
bool ClientRegistry::checkRequired()
{
    const int count = m_required == Required::Name ? 1 : int(std::size(kRequired));
    for (int i = 0; i < count; ++i) {
        if (fieldText(QLatin1String(kRequired[i].field)).trimmed().isEmpty()) {
            showWarning(QStringLiteral("Il campo \"%1\" è obbligatorio.").arg(QString::fromUtf8(kRequired[i].caption)));
            return false;
        }
    }
    return true;
}

// The following list may be the same dataset as m_list, in which case it is not read twice; one
// that is closed stays closed.
void ClientRegistry::refreshLists()
{
    m_list.refresh();
    // The main data module's client pickers follow every stored change.
    if (m_following && m_following != &m_list && m_following->isOpen())
        m_following->refresh();
}

bool ClientRegistry::save()
{
    if (!isEditing() || m_record.currentRow() < 0)
        return false;
    if (!checkRequired())
        return false;
    // If this throws, nothing below runs: the state is still Adding or Changing and the lists are
    // untouched.
    UnitOfWork::apply(m_record.connection(), {&m_record});
    refreshLists();
    // Read after the store, when a new row can have received its code, and before loadKey()
    // replaces the record's contents.
    const QVariant key = m_record.value(QStringLiteral("cod"));
    m_lastStoreWasSave = true;
    setState(State::Browsing);
    m_list.locate(kKey, key);
    // Loads by key and not through the list's current row, so the stored client is shown whatever
    // locate() found.
    loadKey(key);
    return true;
}

void ClientRegistry::cancel()
{
    if (!isEditing())
        return;
    m_record.cancelUpdates();
    m_lastStoreWasSave = false;
    setState(State::Browsing);
    emit recordLoaded();
}

bool ClientRegistry::remove()
{
    if (!canDelete())
        return false;
    if (!AskYesNo(QStringLiteral("Eliminare il record?")))
        return false;
    // The position is noted before the refresh so that the neighbour is selected afterwards.
    // Deleting row 4 of five leaves four rows, and min(4, 3) loads row 3; deleting the only one
    // gives min(0, -1) = -1 and empties the record.
    const int listRow = m_list.currentRow();
    m_record.deleteRow(m_record.currentRow());
    try {
        UnitOfWork::apply(m_record.connection(), {&m_record});
    } catch (...) {
        m_record.cancelUpdates();   // the client is still there
        emit recordLoaded();
        // The caller has to handle the error; here the deletion has already been undone, whereas a
        // failed save() keeps its pending change.
        throw;
    }
    m_lastStoreWasSave = false;
    refreshLists();
    loadListRow(std::min(listRow, m_list.count() - 1));
    // The state stayed Browsing throughout, so the signal is sent by hand: canChange() and
    // canDelete() may now answer differently.
    emit stateChanged();
    return true;
}

bool ClientRegistry::hasChanges() const
{
    if (!isEditing() || m_record.currentRow() < 0)
        return false;
    if (state() == State::Changing)
        return m_record.hasPendingChanges();
    const QStringList fields = m_record.fieldNames();
    for (int i = 0; i < fields.size(); ++i) {
        if (!sameStoredValue(m_record.value(fields[i]), m_appended.value(i)))
            return true;
    }
    return false;
}

bool ClientRegistry::confirmClose()
{
    if (!isEditing())
        return true;
    if (!hasChanges()) {
        cancel();
        return true;
    }
    const PromptAnswer answer = prompter().show({PromptKind::Warning, {},
                                                 QStringLiteral("Ci sono modofiche non salvate, salvarle?"),
                                                 PromptButtons::YesNoCancel});
    switch (answer) {
    case PromptAnswer::Yes:
        // A required field left blank makes save() return false, so the window stays open for the
        // correction.
        return save();
    case PromptAnswer::No:
        cancel();
        return true;
    default:
        return false;
    }
}

// Drops an unfinished edit without asking, so confirmClose() has to come first where the operator
// should decide. The list is left open.
void ClientRegistry::close()
{
    if (isEditing())
        cancel();
    m_record.close();
}

} // namespace quadrillo
