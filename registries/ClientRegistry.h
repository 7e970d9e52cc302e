#pragma once
// The clients registry without its window: a client list (`id_cliente`,
// `ragsoc`) and a client record editor over `cliente` (parameter
// `:id_cliente`), either the main data module's pair or a service record's.
// It browses, adds, changes, stores and deletes clients and remembers whether
// the last store was a save, which decides what the window answers.
#include "data/DataSet.h"
#include "data/RecordEditState.h"

#include <QObject>
#include <QStringList>

namespace quadrillo {

class ClientRegistry : public RecordEditState {
    Q_OBJECT
public:
    // Which fields a save requires. The name is always required: clients are
    // referred to by it everywhere. A service record also requires the address
    // and the VAT number / tax code.
    enum class Required { Name, NameAddressVat };

    // `following`: another list of clients (the main data module's pickers)
    // read again after every stored change.
    ClientRegistry(DataSet &list, DataSet &record, Required required, DataSet *following = nullptr,
                   QObject *parent = nullptr);

    DataSet &list() const { return m_list; }
    DataSet &record() const { return m_record; }

    // The columns shown and edited, in the order of the window.
    static QStringList shownFields();

    // The statements on `cliente` (this is their one owner; the main data
    // module's shared pair is defined with it).
    // Makes `record` the editor of one client (parameter `:id_cliente`).
    static void defineRecord(DataSet &record);
    // Every client: id_cliente (cod), ragsoc, by name.
    static QString listSql();
    // The agreements with the emergency centre (ragsoc containing "118"): cod, ragsoc.
    static QString agreementsSql();
    // The names, by code (no client without a name).
    static QString namesSql();

    // Opens the list when it is closed and, unless a client is being added or
    // changed, loads the client on which the list stands.
    void open();
    // Makes the row current and loads its client; ignored while editing.
    void loadListRow(int row);
    void add();
    void change();
    QString fieldText(const QString &field) const;
    // Checks the required fields (a warning for the first one missing), then
    // stores the client, re-reads the list and stands on the stored client.
    // False when a check refused. Database errors propagate; the pending
    // change stays for another try.
    bool save();
    void cancel();
    // Asks "Eliminare il record?"; Yes deletes the client and stores the
    // deletion. False when the operator said No or nothing is loaded.
    bool remove();
    // True while adding or changing when a field differs from the new row as
    // it was appended, or from the client as it was read.
    bool hasChanges() const;
    // For closing the window: with changes asks whether to save (Yes saves,
    // No drops the change, Cancel keeps the window open); an add or a change
    // left untouched is dropped without asking.
    bool confirmClose();
    void close();

    bool hasClient() const;
    bool lastStoreWasSave() const { return m_lastStoreWasSave; }
    // Name of the client on which the list stands (empty when none).
    QString currentName() const;

    bool canChange() const { return !isEditing() && hasClient(); }
    bool canDelete() const { return !isEditing() && hasClient(); }

signals:
    // The record now shows another client (or none), or was reset.
    void recordLoaded();

private:
    void loadKey(const QVariant &key);
    // The new row's values as appended, field by field.
    QVariantList m_appended;
    void ensureRecordOpen();
    void refreshLists();
    bool checkRequired();

    DataSet &m_list;
    DataSet &m_record;
    DataSet *m_following;
    Required m_required;
    bool m_lastStoreWasSave = false;
};

} // namespace quadrillo
