/*
 * Hands the typed SQL to m_search and shows what its finished signal brings back. search() starts
 * a run and switches the controls through setSearching(true); showResult() switches them back
 * before it looks at interruption, error or rows. interrupt(), clear() and done() ask m_search to
 * stop but leave the buttons to that result. The window registers itself in s_instance.
 */
#include "shell/ui/FrmFind.h"

#include "ui_FrmFind.h"

#include "data/ErrorHandler.h"
#include "data/Errors.h"
#include "data/ModServ.h"
#include "data/Prompt.h"

#include <QHeaderView>
#include <QLocale>

namespace quadrillo {

FrmFind *FrmFind::s_instance = nullptr;

const QString FrmFind::RunningText = QStringLiteral("Ricerca in corso... (\"Interrompi\" la ferma)");
const QString FrmFind::InterruptedText = QStringLiteral("Ricerca interrotta.");
const QString FrmFind::CappedText =
    QStringLiteral("Sono mostrate solo le prime %1 righe: l'istruzione ne restituisce di più.");

FrmFind::FrmFind(const ConnectionSettings &settings, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::FrmFind>()), m_search(settings)
{
    m_ui->setupUi(this);
    s_instance = this;
    m_ui->grid->setModel(&m_rows);
    m_ui->grid->setAccessibleName(QStringLiteral("Righe estratte"));
    m_ui->grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_ui->splitter->setStretchFactor(1, 1);
    // The size has to be set first, since the next line freezes whatever size() returns.
    resize(760, 560);
    setFixedSize(size());

    connect(&m_search, &SqlSearch::finished, this, &FrmFind::showResult);
    connect(m_ui->btnRicerca, &QPushButton::clicked, this, [this] { guarded([this] { search(); }); });
    connect(m_ui->btnInterrompi, &QPushButton::clicked, this, &FrmFind::interrupt);
    connect(m_ui->btnPulisci, &QPushButton::clicked, this, &FrmFind::clear);
    connect(m_ui->btnChiudi, &QPushButton::clicked, this, [this] {
        clear();
        close();
    });
}

FrmFind::~FrmFind()
{
    // The pointer is a plain one, so it is reset by hand, and only by the window it names: a later
    // window may have taken it over.
    if (s_instance == this)
        s_instance = nullptr;
}

FrmFind *FrmFind::instance()
{
    return s_instance;
}

FrmFind &FrmFind::ensureInstance(const ConnectionSettings &settings, QWidget *parent)
{
    // The result of new is not stored here because the constructor sets s_instance itself.
    if (!s_instance)
        new FrmFind(settings, parent);
    return *s_instance;
}

void FrmFind::search()
{
    if (m_search.isRunning())
        return;
    // If start() throws, the controls have not been switched yet, so the text stays editable and
    // can be corrected.
    try {
        m_search.start(m_ui->edtSql->toPlainText());
    } catch (const Error &error) {
        showError(QStringLiteral("Codice SQL non corretto: ") + error.message());
        return;
    }
    setSearching(true);
    m_ui->lblStato->setText(RunningText);
}

void FrmFind::interrupt()
{
    m_search.interrupt();
}

void FrmFind::setSearching(bool searching)
{
    m_ui->btnRicerca->setEnabled(!searching);
    m_ui->btnInterrompi->setEnabled(searching);
    m_ui->edtSql->setReadOnly(searching);
    // Focus goes back to the SQL text only if the stop button had it or no widget has it, so an
    // operator who moved to the grid stays there.
    if (searching)
        m_ui->btnInterrompi->setFocus();
    else if (m_ui->btnInterrompi->hasFocus() || !focusWidget())
        m_ui->edtSql->setFocus();
}

void FrmFind::showResult(const SearchResult &result)
{
    setSearching(false);
    // An interrupted or failed run returns before the grid and the count are touched, so the
    // previous rows stay.
    if (result.interrupted) {
        m_ui->lblStato->setText(InterruptedText);
        return;
    }
    if (!result.error.isEmpty()) {
        m_ui->lblStato->clear();
        showError(QStringLiteral("Codice SQL non corretto: ") + result.error);
        return;
    }
    const int count = int(result.rows.size());
    m_rows.reset(result.columns, result.rows);
    // A capped result of 1200 rows reads "1.200" here in an Italian locale, while lblEstratti gets
    // a plain "1200". An uncapped one empties the label, which removes RunningText.
    m_ui->lblStato->setText(result.capped ? CappedText.arg(QLocale().toString(count)) : QString());
    m_ui->grid->resizeColumnsToContents();
    if (count > 0)
        m_ui->grid->scrollToBottom();
    m_ui->lblEstratti->setText(QString::number(count));
}

void FrmFind::clear()
{
    m_search.interrupt();
    m_ui->edtSql->clear();
    m_rows.clear();
    m_ui->lblStato->clear();
}

void FrmFind::done(int result)
{
    // QDialog's accept() and reject() both end in done(), so one interrupt here covers them.
    m_search.interrupt();
    QDialog::done(result);
}

} // namespace quadrillo
