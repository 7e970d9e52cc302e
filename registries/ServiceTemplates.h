#pragma once
// Service templates (`modelli`): recurring transports with a person,
// addresses, reason, client, times and price.
//
// applyTemplate() copies a template into a transport record, for the
// transport frames ("Completa da modello :"); TemplateRegistry is the
// templates registry without its window.
#include "data/DataSet.h"
#include "data/RecordEditState.h"

#include <QObject>
#include <QString>
#include <functional>

namespace quadrillo {

class ModServ;

// `viaggio` "ANDATA" is an outward trip (from home to hospital); any other
// value is a return trip.
bool isOutwardTrip(const QVariant &viaggio);
// "ANDATA" or "RITORNO".
QString tripWord(bool outward);

// Points a template query (all columns of `modelli` where `id` =
// `:id_modello`) at a template and re-reads it.
void loadTemplate(DataSet &templateQuery, const QVariant &idModello);

struct TemplateApplication {
    // Outward: pick-up shown as an address and destination as a hospital;
    // otherwise pick-up as a hospital and destination as an address.
    bool outward = false;
    // The template named a patient address: pending transported persons were
    // dropped and one person was added from the template.
    bool personAdded = false;
    // The template's price was copied into `costo` (a price of 0 runs the
    // price rule instead).
    bool priceCopied = false;
};

// Applies the current row of `templateRow` (columns of `modelli`) to the
// current row of `service` (columns of `servizi`):
//  - `cliente` := `richiedente`, then `luogo`, `luogo_citta`, `motivo`,
//    `destinaz`, `destinaz_citta`, `km`, `ora_fine`, `ora_serv`, in this
//    order (each write raises the record's change signals);
//  - when the template's `indirizzo` is not NULL: drops the pending changes
//    of `transported` (rows of `trasport`), adds one person (`socio` 0,
//    `nominativo` or "da inserire", `indirizzo`, `cap`, `paese`; `num` from
//    the service when the row has none), then sets the price: a template
//    `costo` of 0 (or NULL) calls `computePrice`, any other is copied.
// Without a template address neither person nor price is touched.
// The caller switches its pick-up/destination controls after `outward` and
// refreshes its transported-persons caption.
TemplateApplication applyTemplate(const DataSet &templateRow, DataSet &service, DataSet &transported,
                                  const std::function<void()> &computePrice);

class TemplateRegistry : public RecordEditState {
    Q_OBJECT
public:
    enum class SortField { Identificativo, Nominativo, Inserimento, Viaggio };
    enum class SortDirection { Crescente, Decrescente, Ignora };

    // Works on the main data module's template record (`DataSetModelli`),
    // client list and client record; owns the template list.
    explicit TemplateRegistry(ModServ &mod, QObject *parent = nullptr);

    DataSet &list() const { return *m_list; }      // QryModelliList
    DataSet &record() const { return m_record; }    // DataSetModelli
    DataSet &clients() const { return m_clients; }  // qryClienteList

    // Showing the window: re-reads the client list and the template list,
    // back to browsing, loads the template on which the list stands.
    void open();
    // Closing the window: closes the template list and the main data
    // module's client record.
    void close();

    // Loads the template of the list's current row (none when empty).
    void loadCurrent();
    void loadListRow(int row);

    // Finds the first template, in the list's current order, whose
    // `identificativo` starts with the text, ignoring case, and loads it.
    bool search(const QString &text);

    // "IDENTIFICATIVO", "NOMINATIVO", "INSERIMENTO" order by `identificativo`,
    // `nominativo`, `id_modello`; "VIAGGIO" leaves the rows as the server
    // returns them. "DECRESCENTE" descends; "CRESCENTE" and "IGNORA" ascend.
    // The list keeps standing on the same template.
    void sort(SortField field, SortDirection direction);
    SortField sortField() const { return m_sortField; }
    SortDirection sortDirection() const { return m_sortDirection; }

    void add();
    void change();

    // Writes an edit's text into the template being edited: text in upper
    // case, `cap` and `km` whole numbers, `costo` a number ("," or "."),
    // `datan` a date "dd/mm/yyyy"; empty text stores NULL. A value that cannot
    // be read shows a warning and answers false.
    bool setFieldText(const QString &field, const QString &text);
    // The text an edit shows for a field of the loaded template.
    QString fieldText(const QString &field) const;
    QVariant fieldValue(const QString &field) const;
    // Sets `richiedente` (a client's `ragsoc`).
    void setRequester(const QString &ragsoc);

    // Sets `viaggio` from the trip chosen and stores the template in one
    // transaction, then re-reads the list and the record. A failed store
    // shows the error, rolls back and stays in editing with the operator's
    // data. False when nothing was stored.
    bool save(bool outward);
    // Asks "Eliminare definitvamente le informazioni di <nominativo>?"; Yes
    // deletes the loaded template in one transaction and re-reads both.
    bool remove();
    // Asks "Annullare le modifiche ?"; Yes drops the change.
    bool cancel();
    // For closing the window while adding or changing: asks whether to save
    // (Yes runs `prepare` - the window's edits into the record - and saves,
    // No drops the change, Cancel keeps the window open). A change that
    // leaves the template as it was closes without asking.
    bool confirmClose(bool outward, const std::function<bool()> &prepare = {});

    int total() const { return m_list->isOpen() ? m_list->count() : 0; }
    bool hasTemplate() const;

    bool canChange() const { return !isEditing() && total() > 0; }
    bool canDelete() const { return !isEditing() && total() > 0; }

    static QString storeFailedText(const QString &error);

    // The statements on `modelli` (this is their one owner).
    // One template with every column (parameter `:id_modello`).
    static QString recordSql();
    // Every template: id_modello, identificativo, nominativo, viaggio, by identificativo.
    static QString listSql();

signals:
    void recordLoaded();
    void listChanged();

private:
    void loadKey(const QVariant &key);
    void reloadList(const QVariant &standOn);

    ModServ &m_mod;
    DataSet *m_list;
    DataSet &m_record;
    DataSet &m_clients;
    SortField m_sortField = SortField::Identificativo;
    SortDirection m_sortDirection = SortDirection::Crescente;
};

} // namespace quadrillo
