#pragma once
// The clients registry "Gestione Clienti": the list of clients beside the
// details of the chosen one, with "Aggiungi", "Modifica", "Elimina",
// "Annulla", "Salva" and "&Chiudi". Modal.
//
// Use from another window:
//   - a service frame's new-client button:
//       const QString name = FrmCliente::createClient(this, module.qryClienteList, module.DataSetcliente,
//                                                     mod.qryClienteList);
//       if (!name.isEmpty()) record.setValue("cliente", name);
//     (the service record's client list and client record; name, address and
//     VAT number / tax code are required there);
//   - the main data module's clients: FrmCliente::createClient(mod, this).
// The window answers OK only when the operator closed it with "&Chiudi" and
// the last store was a "Salva"; Escape, the close box or an "Annulla" after
// the save answer Cancel and the caller takes nothing.
#include "registries/ClientRegistry.h"

#include <QDialog>
#include <memory>

namespace Ui { class FrmCliente; }

namespace quadrillo {

class ModServ;
class FieldBinder;

class FrmCliente : public QDialog {
    Q_OBJECT
public:
    // On the main data module's client list and client record.
    explicit FrmCliente(ModServ &mod, QWidget *parent = nullptr);
    // On a service record's client list and client record; `following` (the
    // main data module's client list) is read again after every stored change.
    FrmCliente(QWidget *parent, DataSet &clientList, DataSet &clientRecord, DataSet *following,
               ClientRegistry::Required required = ClientRegistry::Required::NameAddressVat);
    ~FrmCliente() override;

    // Starts adding a new client as soon as the window is shown.
    void startAdding() { m_startAdding = true; }

    ClientRegistry &registry() { return *m_registry; }

    // Adds a client in a new modal registry window; returns the `ragsoc` of
    // the client on which the list stands when it ended with OK (the client
    // just stored), empty otherwise.
    static QString createClient(ModServ &mod, QWidget *parent);
    static QString createClient(QWidget *parent, DataSet &clientList, DataSet &clientRecord, DataSet *following);

    // The main window's "Gestione Clienti": a new window, browsing, modal.
    static void manage(ModServ &mod, QWidget *parent);

public slots:
    void done(int result) override;
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setup();
    void showRecord();
    void updateControls();
    void selectListRow();
    void onListRowChosen(int row);
    void closeWindow();

    std::unique_ptr<Ui::FrmCliente> m_ui;
    std::unique_ptr<ClientRegistry> m_registry;
    FieldBinder *m_binder = nullptr;
    bool m_startAdding = false;
    bool m_syncing = false;
};

} // namespace quadrillo
