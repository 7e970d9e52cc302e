/*
 * Copies templates into services and maintains the templates themselves. applyTemplate() fills a
 * service and, when the template has an address, a transported person and the price.
 * TemplateRegistry pairs its own list with the record dataset shared through ModServ: a list row
 * gives the key, the record is loaded for it, and edits stay pending in the record until save()
 * stores them or a cancellation drops them. List reloads carry the current key across, so the
 * selection follows the template and not its row number.
 */
#include "registries/ServiceTemplates.h"

#include "data/Errors.h"
#include "data/Formats.h"
#include "data/ModServ.h"
#include "data/Prompt.h"
#include "data/UnitOfWork.h"

#include <QLocale>
#include <algorithm>

namespace quadrillo {

namespace {
const QString kTemplateKey = QStringLiteral("id_modello");

// A null that still has a type, for clearing a field or binding a parameter without a value.
QVariant nullOf(QMetaType::Type type)
{
    return QVariant(QMetaType(type));
}

// Tests for a null or invalid variant, not for a string of length zero. setFieldText() writes
// emptied text as null, which is the form this test recognises.
bool isNullOrEmpty(const QVariant &v)
{
    return v.isNull() || !v.isValid();
}

// Holds captions for the fields whose text setFieldText() can refuse; any other field falls back
// to its own name.
QString captionOf(const QString &field)
{
    static const QHash<QString, QString> captions = {
        {QStringLiteral("cap"), QStringLiteral("C.A.P.")},
        {QStringLiteral("km"), QStringLiteral("KM")},
        {QStringLiteral("costo"), QStringLiteral("Costo")},
        {QStringLiteral("datan"), QStringLiteral("Data di nascita")},
    };
    return captions.value(field, field);
}
} // namespace

// The comparison is exact: everything but "ANDATA", a null included, counts as the return trip.
bool isOutwardTrip(const QVariant &viaggio)
{
    return viaggio.toString() == QLatin1String("ANDATA");
}

QString tripWord(bool outward)
{
    return outward ? QStringLiteral("ANDATA") : QStringLiteral("RITORNO");
}

void loadTemplate(DataSet &templateQuery, const QVariant &idModello)
{
    templateQuery.setParam(QStringLiteral("id_modello"), idModello.isValid() ? idModello : nullOf(QMetaType::Int));
    templateQuery.refresh();
}

// The service fields are filled first and in every case. Without an address the function stops
// there: the result carries only the direction, no person is added and the cost is not touched.
TemplateApplication applyTemplate(const DataSet &templateRow, DataSet &service, DataSet &transported,
                                  const std::function<void()> &computePrice)
{
    TemplateApplication result;
    result.outward = isOutwardTrip(templateRow.value(QStringLiteral("viaggio")));

    // The requester's name changes field, from richiedente to cliente; the fields in the loop have
    // the same name on both sides. Nulls are copied too, so an empty template field clears what
    // the service held.
    service.setValue(QStringLiteral("cliente"), templateRow.value(QStringLiteral("richiedente")));
    for (const char *field : {"luogo", "luogo_citta", "motivo", "destinaz", "destinaz_citta", "km", "ora_fine",
                              "ora_serv"})
        service.setValue(QLatin1String(field), templateRow.value(QLatin1String(field)));

    const QVariant address = templateRow.value(QStringLiteral("indirizzo"));
    if (isNullOrEmpty(address))
        return result;

    // Pending changes among the transported people are dropped first, so a person typed but not
    // stored gives way to the template's.
    transported.cancelUpdates();
    transported.appendRow();
    transported.setValue(QStringLiteral("socio"), 0);
    const QVariant name = templateRow.value(QStringLiteral("nominativo"));
    transported.setValue(QStringLiteral("nominativo"), isNullOrEmpty(name) ? QVariant(QStringLiteral("da inserire")) : name);
    transported.setValue(QStringLiteral("indirizzo"), address);
    transported.setValue(QStringLiteral("cap"), templateRow.value(QStringLiteral("cap")));
    transported.setValue(QStringLiteral("paese"), templateRow.value(QStringLiteral("paese")));
    // The service's num is copied only when both datasets have that field and the new row has none
    // yet; a number already there is kept.
    if (transported.hasField(QStringLiteral("num")) && service.hasField(QStringLiteral("num")) &&
        transported.value(QStringLiteral("num")).isNull())
        transported.setValue(QStringLiteral("num"), service.value(QStringLiteral("num")));
    result.personAdded = true;

    // A null cost converts to 0.0, so no price and a price of zero both lead to computePrice(), if
    // one was given. A cost of 45.50 is copied instead and reported in priceCopied. This comes
    // last so that the calculation can already find the trip and the person in place.
    const double price = templateRow.value(QStringLiteral("costo")).toDouble();
    if (price == 0.0) {
        if (computePrice)
            computePrice();
    } else {
        service.setValue(QStringLiteral("costo"), price);
        result.priceCopied = true;
    }
    return result;
}

// ---------------------------------------------------------------------------

TemplateRegistry::TemplateRegistry(ModServ &mod, QObject *parent)
    : RecordEditState(parent), m_mod(mod), m_list(new DataSet(mod.connection(), QStringLiteral("QryModelliList"), this)),
      m_record(*mod.DataSetModelli), m_clients(*mod.qryClienteList)
{
    // The list is created for this registry and is its child, while m_record and m_clients refer
    // to datasets of ModServ that other code can reach too.
    m_list->setSql(listSql());
    m_list->setClientOrder(QStringLiteral("identificativo"), Qt::AscendingOrder);
    m_list->setColumnTitle(QStringLiteral("id_modello"), QStringLiteral("N."));
    m_list->setColumnTitle(QStringLiteral("identificativo"), QStringLiteral("Identificativo"));
    m_list->setColumnTitle(QStringLiteral("nominativo"), QStringLiteral("Nominativo"));
    m_list->setColumnTitle(QStringLiteral("viaggio"), QStringLiteral("Viaggio"));
}

QString TemplateRegistry::recordSql()
{
    return QStringLiteral("SELECT * FROM modelli WHERE id = :id_modello");
}

QString TemplateRegistry::listSql()
{
    return QStringLiteral("SELECT id AS id_modello, identificativo, nominativo, viaggio FROM modelli "
                          "ORDER BY identificativo");
}

// Always starts in Browsing: an edit left over from before is dropped without a question. That has
// to precede loadCurrent(), which does nothing while editing.
void TemplateRegistry::open()
{
    m_clients.refresh();
    if (isEditing()) {
        m_record.cancelUpdates();
        resetState();
    }
    // The key is remembered, not the row number, because the refresh may move the template to
    // another row.
    const QVariant standOn = m_list->isOpen() && m_list->currentRow() >= 0 ? m_list->value(kTemplateKey) : QVariant();
    reloadList(standOn);
    emit stateChanged();
    loadCurrent();
}

// Drops a running edit without asking, so the question belongs to confirmClose() beforehand.
// listChanged is sent after closing so that listeners see the closed list.
void TemplateRegistry::close()
{
    if (isEditing()) {
        m_record.cancelUpdates();
        setState(State::Browsing);
    }
    m_list->close();
    m_mod.DataSetcliente->close();
    emit listChanged();
}

// Moves only the list. Callers that need the record to follow load it themselves; sort() does not,
// since it returns to the same template.
void TemplateRegistry::reloadList(const QVariant &standOn)
{
    m_list->refresh();
    if (standOn.isValid() && !standOn.isNull())
        m_list->locate(kTemplateKey, standOn);
    emit listChanged();
}

void TemplateRegistry::loadKey(const QVariant &key)
{
    loadTemplate(m_record, key);
    emit recordLoaded();
}

// The guard protects pending values, which reading the record again would replace. With no current
// row the null key leaves the record empty.
void TemplateRegistry::loadCurrent()
{
    if (isEditing())
        return;
    if (m_list->isOpen() && m_list->currentRow() >= 0)
        loadKey(m_list->value(kTemplateKey));
    else
        loadKey(QVariant());
}

// A row out of range is ignored and the template shown stays, whereas loadCurrent() on a list
// without a current row empties the record.
void TemplateRegistry::loadListRow(int row)
{
    if (isEditing() || !m_list->isOpen() || row < 0 || row >= m_list->count())
        return;
    m_list->setCurrentRow(row);
    loadCurrent();
}

// Takes the first match in the list's present order, ignoring case: with ascending names "ro"
// stops at "Rossi" before "Rovigo". An empty text matches the first row, since every string starts
// with it.
bool TemplateRegistry::search(const QString &text)
{
    if (!m_list->isOpen())
        return false;
    for (int row = 0; row < m_list->count(); ++row) {
        if (m_list->value(row, QStringLiteral("identificativo")).toString().startsWith(text, Qt::CaseInsensitive)) {
            m_list->setCurrentRow(row);
            loadCurrent();
            return true;
        }
    }
    return false;
}

void TemplateRegistry::sort(SortField field, SortDirection direction)
{
    m_sortField = field;
    m_sortDirection = direction;
    QString column;
    switch (field) {
    case SortField::Identificativo: column = QStringLiteral("identificativo"); break;
    case SortField::Nominativo: column = QStringLiteral("nominativo"); break;
    case SortField::Inserimento: column = kTemplateKey; break;
    case SortField::Viaggio: break;   // the server's order
    }
    // For Viaggio the column name stays empty, which leaves the statement's own ORDER BY
    // identificativo. The order is set even on a closed list, so it is ready for the next opening.
    m_list->setClientOrder(column, direction == SortDirection::Decrescente ? Qt::DescendingOrder : Qt::AscendingOrder);
    if (!m_list->isOpen())
        return;
    const QVariant standOn = m_list->currentRow() >= 0 ? m_list->value(kTemplateKey) : QVariant();
    reloadList(standOn);
}

bool TemplateRegistry::hasTemplate() const
{
    return m_record.isOpen() && m_record.currentRow() >= 0;
}

void TemplateRegistry::add()
{
    if (isEditing())
        return;
    if (!m_record.isOpen())
        m_record.open();
    m_record.appendRow();
    setState(State::Adding);
    emit recordLoaded();
}

void TemplateRegistry::change()
{
    if (isEditing() || !hasTemplate())
        return;
    setState(State::Changing);
}

// Converts what was typed to the type of the field. A refused text gives a warning and leaves the
// record's previous value alone; an empty one is stored as null and is never refused.
bool TemplateRegistry::setFieldText(const QString &field, const QString &text)
{
    if (!isEditing() || !hasTemplate())
        return false;
    const QString trimmed = text.trimmed();
    QVariant value;
    bool ok = true;
    if (field == QLatin1String("cap") || field == QLatin1String("km")) {
        // toInt() clears ok for text such as "12a" and for numbers beyond the int range, which
        // leads to the warning below.
        value = trimmed.isEmpty() ? nullOf(QMetaType::Int) : QVariant(trimmed.toInt(&ok));
    } else if (field == QLatin1String("costo")) {
        QString number = trimmed;
        number.remove(u' ');
        // Points are removed only when a comma is present: "1.250,50" becomes "1250.50" and gives
        // 1250.5, while "12.50" keeps its point and gives 12.5.
        if (number.contains(u','))
            number.remove(u'.').replace(u',', u'.');   // Italian form: thousands "." and decimals ","
        value = number.isEmpty() ? nullOf(QMetaType::Double) : QVariant(number.toDouble(&ok));
    } else if (field == QLatin1String("datan")) {
        // A date field left blank may still hold its separators. "  /  /  " without slashes and
        // spaces is empty, so it is stored as null instead of being refused as a bad date.
        QString digits = trimmed;
        digits.remove(u'/');
        if (digits.trimmed().isEmpty()) {
            value = nullOf(QMetaType::QDate);
        } else {
            const QDate date = parseDate(trimmed);
            ok = date.isValid();
            value = date;
        }
    } else {
        // Free text is put in upper case from the text as typed, not from the trimmed copy, so
        // outer spaces are kept.
        const QString upper = text.toUpper();
        value = upper.isEmpty() ? nullOf(QMetaType::QString) : QVariant(upper);
    }
    if (!ok) {
        showWarning(QStringLiteral("Il valore del campo \"%1\" non è valido.").arg(captionOf(field)));
        return false;
    }
    m_record.setValue(field, value);
    return true;
}

QVariant TemplateRegistry::fieldValue(const QString &field) const
{
    if (!hasTemplate())
        return {};
    return m_record.value(field);
}

// The counterpart of setFieldText() for display. The cost follows the default locale with two
// decimals, so 12.5 reads "12,50" under an Italian one, a form that setFieldText() accepts back.
QString TemplateRegistry::fieldText(const QString &field) const
{
    const QVariant v = fieldValue(field);
    if (v.isNull() || !v.isValid())
        return {};
    if (field == QLatin1String("datan"))
        return formatDate(v.toDate());
    if (field == QLatin1String("costo"))
        return QLocale().toString(v.toDouble(), 'f', 2);
    return v.toString();
}

// The name is stored exactly as given, without the upper case of setFieldText(), because
// applyTemplate() later hands it to the service as its client.
void TemplateRegistry::setRequester(const QString &ragsoc)
{
    if (!isEditing() || !hasTemplate())
        return;
    m_record.setValue(QStringLiteral("richiedente"), ragsoc.isEmpty() ? nullOf(QMetaType::QString) : QVariant(ragsoc));
}

QString TemplateRegistry::storeFailedText(const QString &error)
{
    return QStringLiteral("Registrazioni non avvenute per problemi nei database.\nRivolgersi all' assistenza tecnica.\n") +
           error;
}

bool TemplateRegistry::save(bool outward)
{
    if (!isEditing() || !hasTemplate())
        return false;
    // The direction is kept outside the record until now and arrives as an argument, so it has to
    // be written before the store.
    m_record.setValue(QStringLiteral("viaggio"), tripWord(outward));
    try {
        UnitOfWork::apply(m_mod.connection(), {&m_record});
    } catch (const DbError &error) {
        prompter().show({PromptKind::Error, {}, storeFailedText(error.message()), PromptButtons::Ok});
        // The state and the pending values are untouched, so the operator can correct something
        // and save again. Only DbError is handled here; other exceptions reach the caller.
        return false;
    }
    // Taken after the store, when a new row can have its id, and before the reloads below.
    const QVariant key = m_record.value(QStringLiteral("id"));
    setState(State::Browsing);
    reloadList(key);
    loadKey(key);
    return true;
}

bool TemplateRegistry::remove()
{
    if (isEditing() || !hasTemplate())
        return false;
    const QString name = m_record.value(QStringLiteral("nominativo")).toString();
    if (!AskYesNo(QStringLiteral("Eliminare definitvamente le informazioni di ") + name + u'?'))
        return false;
    const int listRow = m_list->currentRow();
    m_record.deleteRow(m_record.currentRow());
    try {
        UnitOfWork::apply(m_mod.connection(), {&m_record});
    } catch (const DbError &error) {
        // The deletion is undone and the template shown again before the message appears, so the
        // window behind it already matches the database.
        m_record.cancelUpdates();
        emit recordLoaded();
        prompter().show({PromptKind::Error, {}, storeFailedText(error.message()), PromptButtons::Ok});
        return false;
    }
    m_list->refresh();
    // The emptiness test is needed because std::clamp() requires its upper bound not to be below
    // the lower one, and no rows would give -1. With five rows, deleting row 4 clamps to 3, the
    // new last one.
    if (!m_list->isEmpty())
        m_list->setCurrentRow(std::clamp(listRow, 0, m_list->count() - 1));
    emit listChanged();
    // The state has been Browsing all along, but hasTemplate() may have changed, so listeners are
    // told explicitly.
    emit stateChanged();
    loadCurrent();
    return true;
}

// False means that nothing was dropped, either because no edit was running or because the operator
// said No.
bool TemplateRegistry::cancel()
{
    if (!isEditing())
        return false;
    if (!AskYesNo(QStringLiteral("Annullare le modifiche ?")))
        return false;
    m_record.cancelUpdates();
    setState(State::Browsing);
    emit recordLoaded();
    return true;
}

// True lets the window close. A template being added always leads to the question, even when
// untouched. prepare is optional and runs before the record is compared or saved; if it returns
// false during a change, the comparison is skipped and the question is asked.
bool TemplateRegistry::confirmClose(bool outward, const std::function<bool()> &prepare)
{
    if (!isEditing())
        return true;
    // A template opened for a change and left as it was closes without a
    // question (its edit dropped); a value written back the same is no change.
    if (state() == State::Changing && (!prepare || prepare())) {
        // Written before the comparison so that switching only the direction counts as a change as
        // well.
        m_record.setValue(QStringLiteral("viaggio"), tripWord(outward));
        if (!m_record.hasPendingChanges()) {
            m_record.cancelUpdates();
            setState(State::Browsing);
            emit recordLoaded();
            return true;
        }
    }
    const PromptAnswer answer = prompter().show({PromptKind::Warning, {},
                                                 QStringLiteral("Ci sono modofiche non salvate, salvarle?"),
                                                 PromptButtons::YesNoCancel});
    switch (answer) {
    case PromptAnswer::Yes:
        // prepare runs again here even if it ran above, and save() is reached only when it
        // succeeds. A refusal from either returns false and keeps the window open with the edit
        // intact.
        return (!prepare || prepare()) && save(outward);
    case PromptAnswer::No:
        m_record.cancelUpdates();
        setState(State::Browsing);
        emit recordLoaded();
        return true;
    default:
        return false;
    }
}

} // namespace quadrillo
