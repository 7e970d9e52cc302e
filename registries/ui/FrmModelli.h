#pragma once
// The templates registry "Gestione Modelli": the page "Elenco" with the list
// of templates, "Cerca :" (first identifier starting with the text, ignoring
// case), "Ordina per:" and "Totali :"; the page "Dettagli" with the template
// being browsed or edited; "&Nuovo", "&Modifica", "&Elimina", "&Annulla",
// "&Salva", "&Chiudi". Created at its first opening, kept, and shown modally
// from the main window's "Gestione Modelli".
#include "registries/Hospitals.h"
#include "registries/ServiceTemplates.h"

#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>

namespace Ui { class FrmModelli; }
class QLineEdit;

namespace quadrillo {

class FrmModelli : public QDialog {
    Q_OBJECT
public:
    explicit FrmModelli(ModServ &mod, QWidget *parent = nullptr);
    ~FrmModelli() override;

    // The long-lived window (null before its first opening); ensureInstance
    // creates it then.
    static FrmModelli *instance();
    static FrmModelli &ensureInstance(ModServ &mod, QWidget *parent);
    // The main window's "Gestione Modelli".
    static void showModal(ModServ &mod, QWidget *parent);

    TemplateRegistry &registry() { return *m_registry; }

    // The members search behind "Cerca nell'elenco dei soci": shown modally
    // with "Nome e Cognome" as its search text; when the operator chooses a
    // member it copies `nominativo`, `indirizzo`, `datan`, `cap` and `paese`
    // into the current row of `templateRecord` and answers true. Until one
    // is registered the button stays disabled. Returns true, for the
    // registrations of registries/ui/RegistriesActions.cpp.
    using MemberSearch = std::function<bool(QWidget &parent, const QString &searchText, DataSet &templateRecord)>;
    static bool setMemberSearch(MemberSearch search);

public slots:
    void done(int result) override;
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct FieldEdit {
        QLineEdit *edit;
        QString field;
    };

    void showRecord();
    void updateControls();
    void showTotal();
    void selectListRow();
    bool storeEdits();
    void openDetails();
    void onSearch();
    void onSort();
    void onNew();
    void onChange();
    void onDelete();
    void onSave();
    void onCancel();
    void onMemberSearch();
    void onHospital(HospitalEnd end);
    void onNewClient();
    void showRequester();
    bool onDetailsPage() const;

    std::unique_ptr<Ui::FrmModelli> m_ui;
    ModServ &m_mod;
    std::unique_ptr<TemplateRegistry> m_registry;
    QList<FieldEdit> m_edits;
    bool m_syncing = false;
    static QPointer<FrmModelli> s_instance;
};

} // namespace quadrillo
