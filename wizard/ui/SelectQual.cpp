/*
 * Asks for one grade in a modal dialog and hands back its position in the caller's list, which
 * holds because the combo box is filled in that list's order.
 */
#include "wizard/ui/SelectQual.h"

#include "ui_SelectQual.h"

namespace quadrillo::wizard {

SelectQual::SelectQual(const QString &nominativo, const QList<Grade> &grades, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::SelectQual>())
{
    m_ui->setupUi(this);
    m_ui->lblQualifica->setText(QStringLiteral("Seleziona la qualifica per ") + nominativo);
    for (const Grade &grade : grades)
        m_ui->cmbQualifica->addItem(grade.grado, grade.id);
    connect(m_ui->btnOk, &QPushButton::clicked, this, &QDialog::accept);
}

// Defined here, where Ui::SelectQual is a complete type, as the unique_ptr needs to delete it.
SelectQual::~SelectQual() = default;

int SelectQual::chosenIndex() const
{
    return m_ui->cmbQualifica->currentIndex();
}

int SelectQual::choose(QWidget *parent, const QString &nominativo, const QList<Grade> &grades)
{
    SelectQual dialog(nominativo, grades, parent);
    dialog.exec();
    return dialog.chosenIndex();
}

} // namespace quadrillo::wizard
