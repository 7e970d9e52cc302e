/*
 * Lets the operator search the members and hands the chosen one back to the caller of choose().
 * The search runs on first showing and again whenever the text or filter changes, filling the
 * QrySoci dataset under the grid. select() stores the current row's member before accepting, so a
 * result exists only after an accepted dialog.
 */
#include "personnel/ui/FrmShowSocio.h"

#include "ui_FrmShowSocio.h"

#include "data/ErrorHandler.h"
#include "data/Prompt.h"
#include "data/ui/ColumnProxy.h"


namespace quadrillo {

FrmShowSocio::FrmShowSocio(QWidget *owner, Connection &db, const QString &searchText)
    : QDialog(owner), m_ui(std::make_unique<Ui::FrmShowSocio>()), m_finder(new MemberFinder(db, this))
{
    m_ui->setupUi(this);
    m_ui->edtCerca->setText(searchText);
    showList(m_ui->grdSoci, new ColumnProxy(m_finder->QrySoci,
                     {{QStringLiteral("tessera"), QStringLiteral("Tessera")},
                      {QStringLiteral("nominativo"), QStringLiteral("Nominativo socio")},
                      {QStringLiteral("data_di_nascita"), QStringLiteral("Nato il")},
                      {QStringLiteral("luogo_di_nascita"), QStringLiteral("Nato a")}},
                     this));

    // textEdited ignores setText(), so filling in the initial text above starts no search;
    // showEvent() does that.
    connect(m_ui->edtCerca, &QLineEdit::textEdited, this, &FrmShowSocio::runSearch);
    connect(m_ui->edtCerca, &QLineEdit::returnPressed, this, &FrmShowSocio::runSearch);
    connect(m_ui->btnTrova, &QPushButton::clicked, this, &FrmShowSocio::runSearch);
    connect(m_ui->chkNonInRegola, &QCheckBox::toggled, this, &FrmShowSocio::runSearch);
    // Choosing relatives only gives a notice and goes back to members.
    connect(m_ui->rbFamiliari, &QRadioButton::clicked, this, [this] {
        showInformation(QStringLiteral("La ricerca nei familiari non è ancora attiva"));
        m_ui->rbSoci->setChecked(true);
    });
    // Enter or a double-click on a row.
    connect(m_ui->grdSoci, &QAbstractItemView::activated, this, &FrmShowSocio::select);
    connect(m_ui->btnSeleziona, &QPushButton::clicked, this, &FrmShowSocio::select);
    connect(m_ui->btnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
}

FrmShowSocio::~FrmShowSocio() = default;

std::optional<MemberPick> FrmShowSocio::choose(QWidget *owner, Connection &db, const QString &searchText)
{
    FrmShowSocio dialog(owner, db, searchText);
    // Cancelling gives nullopt, which callers must tell apart from a pick.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.chosen();
}

void FrmShowSocio::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Later show events keep the operator's results and focus.
    if (m_shown)
        return;
    m_shown = true;
    runSearch();
    m_ui->edtCerca->setFocus();
}

void FrmShowSocio::runSearch()
{
    // The caption is read after the search, inside the same guard, so a failing search leaves the
    // old one.
    guarded([this] {
        m_finder->search(m_ui->edtCerca->text(), m_ui->chkNonInRegola->isChecked());
        m_ui->grpRisultati->setTitle(m_finder->resultCaption());
    });
}

void FrmShowSocio::select()
{
    const std::optional<MemberPick> member = m_finder->pick(m_finder->QrySoci->currentRow());
    // Without a usable row the dialog stays open.
    if (!member) {
        showWarning(QStringLiteral("Attenzione: Nessun nominativo selezionato"));
        return;
    }
    m_chosen = member;
    accept();
}

} // namespace quadrillo
