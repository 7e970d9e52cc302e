/*
 * Runs the typed SQL through SqlSearch into m_rows, the model behind the grid, so the results
 * appear without being copied into widgets. The single window is created on demand by
 * ensureInstance() and found again through s_instance, which the constructor sets and the
 * destructor clears.
 */
#include "shell/ui/FrmFind.h"

#include "ui_FrmFind.h"

#include "data/ErrorHandler.h"
#include "data/Errors.h"
#include "data/ModServ.h"
#include "data/Prompt.h"

#include <QHeaderView>

namespace quadrillo {

FrmFind *FrmFind::s_instance = nullptr;

FrmFind::FrmFind(const ConnectionSettings &settings, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::FrmFind>()), m_search(settings)
{
    m_ui->setupUi(this);
    s_instance = this;
    m_ui->grid->setModel(&m_rows);
    m_ui->grid->setAccessibleName(QStringLiteral("Righe estratte"));
    m_ui->grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_ui->splitter->setStretchFactor(1, 1);
    resize(760, 560);
    // Freezes the size just set, so the operator cannot resize the window.
    setFixedSize(size());

    connect(m_ui->btnRicerca, &QPushButton::clicked, this, [this] { guarded([this] { search(); }); });
    connect(m_ui->btnPulisci, &QPushButton::clicked, this, &FrmFind::clear);
    // The window can be reused through s_instance, so it is emptied before closing and reopens
    // without the last statement and rows.
    connect(m_ui->btnChiudi, &QPushButton::clicked, this, [this] {
        clear();
        close();
    });
}

FrmFind::~FrmFind()
{
    if (s_instance == this)
        s_instance = nullptr;
}

FrmFind *FrmFind::instance()
{
    return s_instance;
}

FrmFind &FrmFind::ensureInstance(const ConnectionSettings &settings, QWidget *parent)
{
    // The pointer is not lost: the constructor stores it in s_instance, and a given parent owns
    // the window.
    if (!s_instance)
        new FrmFind(settings, parent);
    return *s_instance;
}

void FrmFind::search()
{
    try {
        m_search.run(m_ui->edtSql->toPlainText(), m_rows);
    } catch (const Error &error) {
        // Only Error is reported as bad SQL; the return skips the column widths and the count,
        // which describe a completed search.
        showError(QStringLiteral("Codice SQL non corretto: ") + error.message());
        return;
    }
    m_ui->grid->resizeColumnsToContents();
    if (m_rows.rowCount() > 0)
        m_ui->grid->scrollToBottom();
    m_ui->lblEstratti->setText(QString::number(m_rows.rowCount()));
}

void FrmFind::clear()
{
    m_ui->edtSql->clear();
    m_rows.clear();
}

} // namespace quadrillo
