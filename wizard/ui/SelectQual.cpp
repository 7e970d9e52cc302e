/*
 * Fills a combo box with the grades in list order, so that its current index is also the position
 * in the caller's list.
 */
#include "wizard/ui/SelectQual.h"

#include "ui_SelectQual.h"

namespace quadrillo::wizard {

SelectQual::SelectQual(const QString &nominativo, const QList<Grade> &grades, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::SelectQual>())
{
    ui->setupUi(this);
    ui->lblQualifica->setText(QStringLiteral("Seleziona la qualifica per ") + nominativo);
    for (const Grade &grade : grades)
        ui->cmbQualifica->addItem(grade.grado, grade.id);
    connect(ui->btnOk, &QPushButton::clicked, this, &QDialog::accept);
}

// Defined here because unique_ptr needs the complete Ui::SelectQual to delete it, and the header
// only declares that class.
SelectQual::~SelectQual() = default;

int SelectQual::chosenIndex() const
{
    return ui->cmbQualifica->currentIndex();
}

int SelectQual::choose(QWidget *parent, const QString &nominativo, const QList<Grade> &grades)
{
    SelectQual dialog(nominativo, grades, parent);
    dialog.exec();
    return dialog.chosenIndex();
}

} // namespace quadrillo::wizard
