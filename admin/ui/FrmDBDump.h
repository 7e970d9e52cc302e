#pragma once
// The maintenance window "Manutenzione Database": the check and repair of
// the sheet numbers, the export of table groups through the dump program
// and the yearly emptying of the register. Each operation is unlocked by
// the "ADMIN" password typed on its own page.
#include "admin/DatabaseExport.h"
#include "admin/Maintenance.h"

#include <QDialog>
#include <memory>
#include <vector>

namespace Ui { class FrmDBDump; }
class QLineEdit;

namespace quadrillo {

class ModServ;

class FrmDBDump : public QDialog {
    Q_OBJECT
public:
    explicit FrmDBDump(ModServ &mod, QWidget *parent = nullptr);
    ~FrmDBDump() override;

    Ui::FrmDBDump &ui() const { return *m_ui; }
    DatabaseExport &exporter() { return m_export; }
    const std::vector<SheetGap> &missingNumbers() const { return m_missing; }

    // The buttons' work.
    void checkNumbers();
    void repairNumbers();
    void exportDatabase();
    void resetDatabase();

protected:
    void reject() override;

private:
    bool passwordRight(QLineEdit *field) const;
    void updateLocks();
    void chooseExportFile();
    void exportFinished(bool ok, const QString &message);

    std::unique_ptr<Ui::FrmDBDump> m_ui;
    ModServ &m_mod;
    std::vector<SheetGap> m_missing;
    DatabaseExport m_export;
    bool m_checkPassword = false, m_exportPassword = false, m_resetPassword = false;
};

} // namespace quadrillo
