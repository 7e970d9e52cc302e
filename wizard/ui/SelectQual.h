#pragma once
// "Seleziona qualifica": the operator picks the rescuer grade of a person
// whose old grade does not tell it ("AM", "TT").
#include "wizard/Conversion.h"

#include <QDialog>
#include <memory>

namespace Ui {
class SelectQual;
}

namespace quadrillo::wizard {

class SelectQual : public QDialog {
    Q_OBJECT
public:
    SelectQual(const QString &nominativo, const QList<Grade> &grades, QWidget *parent = nullptr);
    ~SelectQual() override;

    // The index of the chosen grade in the list.
    int chosenIndex() const;

    // Shows the dialog for one person and returns the chosen index; closing
    // it keeps the grade shown.
    static int choose(QWidget *parent, const QString &nominativo, const QList<Grade> &grades);

private:
    std::unique_ptr<Ui::SelectQual> m_ui;
};

} // namespace quadrillo::wizard
