/*
 * Runs a modal choice of one hospital over a dataset that the caller owns and the window only
 * references. The drop-down's index serves directly as the dataset's row number, so no separate
 * key is kept. Each change of index refreshes the details and the Ok button, while the dataset's
 * current row moves only on acceptance. The static helpers then read the answer back from that
 * current row, and the second one copies it into the caller's record.
 */
#include "registries/ui/FrmOspedali.h"

#include "ui_FrmOspedali.h"

#include "data/ui/ColumnProxy.h"

#include "data/ModServ.h"

#include <QHeaderView>
#include <QTableView>

namespace quadrillo {

FrmOspedali::FrmOspedali(QWidget *parent, DataSet &hospitals, bool preselectCurrent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_ui(std::make_unique<Ui::FrmOspedali>()), m_hospitals(hospitals)
{
    m_ui->setupUi(this);
    if (!m_hospitals.isOpen())
        m_hospitals.open();

    // The drop-down lists name and town, keyed on the row of the dataset.
    QTableView *view = bindTableDropDown(m_ui->cmbOspedale, &m_hospitals,
                                         {QStringLiteral("ospedale"), QStringLiteral("paese")},
                                         QStringLiteral("Elenco ospedali"));
    view->setShowGrid(false);
    view->setMinimumWidth(view->horizontalHeader()->length() + 24);

    // Row -1 leaves the drop-down empty, which keeps Ok disabled until a choice is made.
    const int start = preselectCurrent ? m_hospitals.currentRow() : -1;
    m_ui->cmbOspedale->setCurrentIndex(start);
    connect(m_ui->cmbOspedale, &QComboBox::currentIndexChanged, this, [this] { showChoice(); });
    connect(m_ui->btnOk, &QPushButton::clicked, this, &FrmOspedali::accept);
    connect(m_ui->btnAnnulla, &QPushButton::clicked, this, &FrmOspedali::reject);
    // The starting index was set before the signal was connected, so the panel and button need
    // this first refresh by hand.
    showChoice();
}

FrmOspedali::~FrmOspedali() = default;

int FrmOspedali::chosenRow() const
{
    return m_ui->cmbOspedale->currentIndex();
}

void FrmOspedali::choose(int row)
{
    m_ui->cmbOspedale->setCurrentIndex(row);
}

QString FrmOspedali::detailsText() const
{
    return m_ui->lblDettagli->text();
}

void FrmOspedali::showChoice()
{
    const int row = chosenRow();
    // The upper bound matters too: with 3 hospitals, rows 0 to 2 pass and 3 counts as no choice.
    const bool chosen = row >= 0 && row < m_hospitals.count();
    m_ui->lblDettagli->setText(chosen ? hospitalDetailsHtml(hospitalAt(m_hospitals, row)) : QString());
    m_ui->btnOk->setEnabled(chosen);
}

void FrmOspedali::accept()
{
    const int row = chosenRow();
    if (row < 0 || row >= m_hospitals.count())
        return;   // nothing chosen: no answer yet
    // Must precede closing, because pick() reads the hospital from the dataset's current row once
    // exec() returns.
    m_hospitals.setCurrentRow(row);
    QDialog::accept();
}

std::optional<Hospital> FrmOspedali::pick(QWidget *parent, DataSet &hospitals, bool preselectCurrent)
{
    FrmOspedali window(parent, hospitals, preselectCurrent);
    if (window.exec() != QDialog::Accepted || hospitals.currentRow() < 0)
        return std::nullopt;
    return hospitalAt(hospitals, hospitals.currentRow());
}

bool FrmOspedali::pickInto(QWidget *parent, DataSet &record, HospitalEnd end, DataSet &hospitals,
                           bool preselectCurrent)
{
    const std::optional<Hospital> hospital = pick(parent, hospitals, preselectCurrent);
    // On Cancel the record is left untouched.
    if (!hospital)
        return false;
    applyHospital(record, end, *hospital);
    return true;
}

} // namespace quadrillo
