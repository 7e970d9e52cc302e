#pragma once
// The maintenance window "Manutenzione Database": the check and repair of
// the sheet numbers, the export (a complete backup, or table groups) through
// the dump program, the yearly emptying of the register and the restore of a
// backup into a new database, checked against the source. Each operation is
// unlocked by the "ADMIN" password typed on its own page.
#include "admin/DatabaseExport.h"
#include "admin/DatabaseRestore.h"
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
    DatabaseRestore &restorer() { return m_restore; }
    const std::vector<SheetGap> &missingNumbers() const { return m_missing; }

    // The buttons' work.
    void checkNumbers();
    void repairNumbers();
    void exportDatabase();
    void resetDatabase();
    void restoreDatabase();

protected:
    void reject() override;

private:
    void updateLocks();
    void chooseExportFile();
    void exportFinished(bool ok, const QString &message);
    void restoreFinished(bool ok, const QString &message, const QStringList &lines);

    std::unique_ptr<Ui::FrmDBDump> m_ui;
    ModServ &m_mod;
    std::vector<SheetGap> m_missing;
    DatabaseExport m_export;
    DatabaseRestore m_restore;
    bool m_checkPassword = false, m_exportPassword = false, m_resetPassword = false, m_restorePassword = false;
};

} // namespace quadrillo
