#pragma once
// "Ricerca Personale & Rubrica Telefonica": the read-only directory of the
// personnel with the selected person's details and phone numbers. Created per
// use, shown modally and freed on close.
#include "personnel/PersonnelDirectory.h"

#include <QDialog>
#include <memory>

namespace Ui { class FrmVolontari; }
class QComboBox;

namespace quadrillo {

class FrmVolontari : public QDialog {
    Q_OBJECT
public:
    explicit FrmVolontari(ModServ &mod, QWidget *parent = nullptr);
    ~FrmVolontari() override;

    PersonnelDirectory &directory() { return *m_directory; }
    // The criteria as the controls show them.
    DirectoryCriteria criteria() const;
    // "&Ricerca" and "&Pulisci".
    void search();
    void clean();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void showDetails();

    std::unique_ptr<Ui::FrmVolontari> m_ui;
    PersonnelDirectory *m_directory;
    QList<QComboBox *> m_lookups;
};

} // namespace quadrillo
