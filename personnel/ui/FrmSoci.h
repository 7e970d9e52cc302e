#pragma once
// "Gestione Soci": the members register behind the SOCI password. Page
// "Dettagli" with the search bar and the member's tabs "Generalità",
// "Familiari" and "Rinnovi"; page "Elenco" with the list and its order; page
// "Estrazione" with the CSV export behind the ADMIN password. Created per
// use, shown modally and freed on close.
#include "personnel/Members.h"

#include <QDialog>
#include <memory>

namespace Ui { class FrmSoci; }
class QCheckBox;

namespace quadrillo {

class FieldBinder;
class ModServ;

class FrmSoci : public QDialog {
    Q_OBJECT
public:
    FrmSoci(QWidget *parent, ModServ &mod);
    ~FrmSoci() override;

    MembersRegister &members() { return *m_members; }

    // "Salva in CSV" (enabled only while the ADMIN password is typed).
    void exportMembers();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void updateControls();
    void showValidity();
    void showTotal();
    void commitTyping();
    void onPageChanged();
    void onSort();
    void openListRow();
    void searchTyped();

    std::unique_ptr<Ui::FrmSoci> m_ui;
    ModServ &m_mod;
    MembersRegister *m_members;
    FieldBinder *m_binder;
    QList<QPair<QCheckBox *, QString>> m_exportChecks;
    QWidget *m_lastPage = nullptr;
    bool m_started = false;
};

} // namespace quadrillo
