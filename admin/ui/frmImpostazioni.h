#pragma once
// The administrator's settings "Impostazioni": the association's name,
// initials and logo, SMS handling, the report folder, the database
// connection, the export parameters and the price table of the service
// types. Opened only after the "ADMIN" password.
#include <QDialog>
#include <memory>

namespace Ui { class frmImpostazioni; }

namespace quadrillo {

class ModServ;

class frmImpostazioni : public QDialog {
    Q_OBJECT
public:
    explicit frmImpostazioni(ModServ &mod, QWidget *parent = nullptr);
    ~frmImpostazioni() override;

    Ui::frmImpostazioni &ui() const { return *m_ui; }

    // Writes the keys whose value differs from the file (the initials and
    // the SMS switch: from the held values); false when a write failed.
    bool apply();

    // The price page.
    void chooseServiceType(int index);
    void editPrice();
    void savePrice();
    void cancelPrice();
    bool isEditingPrice() const { return m_editingPrice; }

private:
    void load();
    void showPrice();
    void setEditingPrice(bool editing);

    std::unique_ptr<Ui::frmImpostazioni> m_ui;
    ModServ &m_mod;
    bool m_editingPrice = false;
};

// The "Impostazioni..." action: the "ADMIN" password, then the dialog.
void openAdminSettings(ModServ &mod, QWidget &origin);

} // namespace quadrillo
