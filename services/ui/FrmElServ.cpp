/*
 * Lists the services that match a set of filters, and shows, corrects, prints and charts them from
 * one shared window. filter() turns the widgets into a ServiceFilter, a search runs it through the
 * model into m_result, and a change of the current grid row loads that service's persons into the
 * second grid. updateActions() derives what is enabled from m_result and the statistics, so it has
 * to run after either changes. Statistics are read separately with their own copy of the filter,
 * so they need no search and don't follow a later one.
 */
#include "services/ui/FrmElServ.h"

#include "data/ModServ.h"
#include "data/DataSet.h"
#include "data/ErrorHandler.h"
#include "data/FeaturePlugins.h"
#include "data/ui/ColumnProxy.h"
#include "data/Prompt.h"
#include "services/ServiceListReport.h"
#include "services/ServiceRecords.h"
#include "services/ui/FrmModificaMissione.h"
#include "services/ui/ChartView.h"
#include "services/ui/FrmReport.h"
#include "services/ui/SavePath.h"
#include "services/ui/ServiceListModel.h"
#include "shell/ui/Printing.h"
#include "ui_FrmElServ.h"

#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>

namespace quadrillo {

namespace {
// A QPointer turns null when the window is destroyed, for instance with its parent, so
// ensureInstance() then builds a new one instead of returning a dangling reference.
QPointer<FrmElServ> s_instance;

// A print of more rows than this asks first.
constexpr qint64 LongPrint = 2000;

// Refills a picker and keeps the choice by key, since positions can shift. The first entry is
// blank with an empty key. When the kept key is gone, findData() gives -1 and qMax() turns it into
// 0, the blank entry.
void fillPicker(QComboBox *combo, const QList<PickerEntry> &entries)
{
    const QString kept = combo->currentData().toString();
    combo->clear();
    combo->addItem(QString(), QString());
    for (const PickerEntry &entry : entries)
        combo->addItem(entry.shown, entry.key);
    combo->setCurrentIndex(qMax(0, combo->findData(kept)));
}

// Gives the key and not the shown text; it is empty for the blank entry and for a picker with
// nothing selected.
QString pickerKey(const QComboBox *combo)
{
    return combo->currentData().toString();
}

void bindButton(QAbstractButton *button, QAction *action)
{
    QObject::connect(button, &QAbstractButton::clicked, action, &QAction::trigger);
    QObject::connect(action, &QAction::enabledChanged, button, &QWidget::setEnabled);
    // enabledChanged reports only later changes, so the state at binding time is copied once by
    // hand.
    button->setEnabled(action->isEnabled());
}
} // namespace

FrmElServ *FrmElServ::instance()
{
    return s_instance;
}

// Both arguments count only when the window is created; while it exists, later calls return it and
// ignore them. Showing it is left to the caller.
FrmElServ &FrmElServ::ensureInstance(ModServ &mod, QWidget *parent)
{
    if (!s_instance)
        s_instance = new FrmElServ(mod, parent);
    return *s_instance;
}

FrmElServ::FrmElServ(ModServ &mod, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::FrmElServ>()), m_mod(mod), m_connection(mod.connection()),
      m_list(mod.connection()),
      m_result(m_list)
{
    m_ui->setupUi(this);
    // QDialog has no menu bar of its own as QMainWindow does; the layout reserves the space above
    // the contents.
    layout()->setMenuBar(m_ui->menuBar);
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    // The crew filters are wide enough for a full name.
    for (QComboBox *combo : {m_ui->CS, m_ui->AUTISTA, m_ui->MILITE, m_ui->MILITE2, m_ui->CENTRALINO, m_ui->MEZZO}) {
        combo->setMinimumContentsLength(combo == m_ui->MEZZO ? 8 : 24);
        // With this policy the width follows the minimum length and not the longest entry, so
        // filling the lists doesn't change the window's size.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    }

    m_model = new ServiceListModel(m_result, this);
    QTableView *grid = m_ui->grdServizi;
    grid->setModel(m_model);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setHighlightSections(false);
    // Row height follows the grid's font plus 6 pixels: a font 15 pixels high gives rows of 21.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);

    // Only prepared here; openTransported() sets the id_servizio parameter and opens it for the
    // current service.
    m_trasportati = new DataSet(m_connection, QStringLiteral("Qrytrasportati"), this);
    m_trasportati->setSql(ServiceRecords::transportedSql());
    // Through the one grid view of a dataset: birth dates "dd/MM/yyyy".
    bindGrid(m_ui->grdTrasportati, new ColumnProxy(m_trasportati,
                                                   {{QStringLiteral("nominativo"), QStringLiteral("Nominativo")},
                                                    {QStringLiteral("indirizzo"), QStringLiteral("Indirizzo")},
                                                    {QStringLiteral("cap"), QStringLiteral("C.A.P.")},
                                                    {QStringLiteral("paese"), QStringLiteral("Comune")},
                                                    {QStringLiteral("datan"), QStringLiteral("Data di nascita")}},
                                                   this));

    // Also fires when selectRow() moves the current row from code, so a search loads the first
    // service's persons without a further call. The selection model exists only after setModel().
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &, const QModelIndex &) { guarded([this] { openTransported(); }); });
    connect(grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &) { m_ui->AcnView->trigger(); });
    connect(m_model, &QAbstractItemModel::modelReset, this, &FrmElServ::updateActions);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &FrmElServ::updateActions);

    // The pop-up of the grid; the Menu key opens it too, Enter shows the summary.
    auto *popup = new QMenu(grid);
    popup->setTitle(QStringLiteral("Menu Elenco Servizi"));
    popup->setAccessibleName(popup->title());
    popup->addAction(m_ui->mnuVisualizzaMissione);
    popup->addAction(m_ui->mnuModificaMissione);
    popup->setDefaultAction(m_ui->mnuVisualizzaMissione);
    connect(grid, &QWidget::customContextMenuRequested, this, [this, popup, grid](const QPoint &at) {
        // AcnView is enabled only when the result has rows, so the menu doesn't open over an empty
        // list. The position is relative to the viewport, not to the grid with its headers.
        if (m_ui->AcnView->isEnabled())
            popup->exec(grid->viewport()->mapToGlobal(at));
    });
    // The menu entries trigger the main actions instead of calling the slots, so a disabled action
    // stays without effect from here too.
    connect(m_ui->mnuVisualizzaMissione, &QAction::triggered, m_ui->AcnView, &QAction::trigger);
    connect(m_ui->mnuModificaMissione, &QAction::triggered, m_ui->AcnEdit, &QAction::trigger);
    grid->installEventFilter(this);

    // Every action is also reachable from the window itself (its shortcuts work
    // without opening the menus).
    addActions({m_ui->AcnSearch, m_ui->AcnClear, m_ui->AcnView, m_ui->AcnEdit, m_ui->AcnExit, m_ui->AcnPrint,
                m_ui->AcnPdf});
    connect(m_ui->AcnSearch, &QAction::triggered, this, &FrmElServ::AcnSearchExecute);
    connect(m_ui->AcnClear, &QAction::triggered, this, &FrmElServ::AcnClearExecute);
    connect(m_ui->AcnView, &QAction::triggered, this, &FrmElServ::AcnViewExecute);
    connect(m_ui->AcnEdit, &QAction::triggered, this, &FrmElServ::AcnEditExecute);
    connect(m_ui->AcnExit, &QAction::triggered, this, &FrmElServ::AcnExitExecute);
    connect(m_ui->AcnPrint, &QAction::triggered, this, &FrmElServ::printList);
    connect(m_ui->AcnPdf, &QAction::triggered, this, &FrmElServ::saveListAsPdf);
    bindButton(m_ui->btnRicerca, m_ui->AcnSearch);
    bindButton(m_ui->btnPulisci, m_ui->AcnClear);
    bindButton(m_ui->btnVisualizza, m_ui->AcnView);
    bindButton(m_ui->btnModifica, m_ui->AcnEdit);
    bindButton(m_ui->btnUscita, m_ui->AcnExit);
    bindButton(m_ui->btnStampa, m_ui->AcnPrint);
    bindButton(m_ui->btnPdf, m_ui->AcnPdf);
    m_ui->btnRicerca->setDefault(true);
    // Enter in a text filter searches.
    for (QLineEdit *edit : {m_ui->edtInterno, m_ui->edt118, m_ui->edtNominativo, m_ui->edtIndirizzo, m_ui->edtCitta})
        connect(edit, &QLineEdit::returnPressed, m_ui->AcnSearch, &QAction::trigger);

    // The filter gives these boxes the Backspace key, which puts them back on the blank entry.
    for (QComboBox *combo : pickers())
        combo->installEventFilter(this);

    // Statistics: the charts come with their plugin, at the first computation.
    const std::array<QPushButton *, 4> pngs = {m_ui->btnPngMonths, m_ui->btnPngColours, m_ui->btnPngKm,
                                               m_ui->btnPngHours};
    const std::array<QPushButton *, 4> csvs = {m_ui->btnCsvMonths, m_ui->btnCsvColours, m_ui->btnCsvKm,
                                               m_ui->btnCsvHours};
    // The position in the arrays is the value of StatisticsChart. Both arrays, the hosts in
    // ensureCharts() and the pages of chartTabs have to keep that same order, or a button would
    // save another chart. The chart is captured by value, so each button keeps its own.
    for (int i = 0; i < 4; ++i) {
        const auto chart = StatisticsChart(i);
        connect(pngs[i], &QPushButton::clicked, this, [this, chart] { saveChartPicture(chart); });
        connect(csvs[i], &QPushButton::clicked, this, [this, chart] { saveChartNumbers(chart); });
    }
    connect(m_ui->btnStatistiche, &QPushButton::clicked, this, [this] { guarded([this] { computeStatistics(); }); });

    // Needs the model already set on the grid, since it hides columns by their index.
    applyColumnGroups();
    setDefaultPeriod();
    updateActions();
}

FrmElServ::~FrmElServ() = default;

QList<QComboBox *> FrmElServ::pickers() const
{
    return {m_ui->CLIENTE, m_ui->TIPO, m_ui->CS, m_ui->AUTISTA, m_ui->MILITE, m_ui->MILITE2, m_ui->CENTRALINO,
            m_ui->MEZZO};
}

void FrmElServ::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, such as restoring a minimised window; there
    // the period the user has set must survive. When the program shows the window, the period
    // starts afresh and the pickers are read again.
    if (event->spontaneous())
        return;
    setDefaultPeriod();
    guarded([this] { loadPickers(); });
    updateActions();
}

bool FrmElServ::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Backspace chooses the blank entry, which fillPicker() puts at index 0, and the key is
        // consumed.
        if (auto *combo = qobject_cast<QComboBox *>(watched); combo && key == Qt::Key_Backspace) {
            combo->setCurrentIndex(0);
            return true;
        }
        // Return and the keypad's Enter are consumed here; passed on, they could reach the dialog
        // and press its default button, which searches.
        if (watched == m_ui->grdServizi && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            m_ui->AcnView->trigger();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FrmElServ::loadPickers()
{
    const ServiceListPickers lists = m_list.pickers();
    fillPicker(m_ui->CLIENTE, lists.clients);
    fillPicker(m_ui->TIPO, lists.types);
    // The five crew filters share one list of volunteers, so a person can be chosen in any of
    // these roles.
    for (QComboBox *combo : {m_ui->CS, m_ui->AUTISTA, m_ui->MILITE, m_ui->MILITE2, m_ui->CENTRALINO})
        fillPicker(combo, lists.volunteers);
    fillPicker(m_ui->MEZZO, lists.vehicles);
}

// From 1 January of the current year to today: on 15 March that is 1 January to 15 March, and on 1
// January both ends are the same day.
void FrmElServ::setDefaultPeriod()
{
    const QDate today = QDate::currentDate();
    m_ui->date_from->setDate(QDate(today.year(), 1, 1));
    m_ui->date_to->setDate(today);
}

// Takes a snapshot of the widgets. Pickers give their keys, text fields go in as typed without
// trimming, and a ticked exclusion box sets its exclude flag to true.
ServiceFilter FrmElServ::filter() const
{
    ServiceFilter f;
    f.from = m_ui->date_from->date();
    f.to = m_ui->date_to->date();
    f.num = m_ui->edtInterno->text();
    f.num118 = m_ui->edt118->text();
    f.cliente = pickerKey(m_ui->CLIENTE);
    f.tipo = pickerKey(m_ui->TIPO);
    f.cs = pickerKey(m_ui->CS);
    f.autista = pickerKey(m_ui->AUTISTA);
    f.milite = pickerKey(m_ui->MILITE);
    f.milite2 = pickerKey(m_ui->MILITE2);
    f.centralino = pickerKey(m_ui->CENTRALINO);
    f.mezzo = pickerKey(m_ui->MEZZO);
    f.nominativo = m_ui->edtNominativo->text();
    f.indirizzo = m_ui->edtIndirizzo->text();
    f.paese = m_ui->edtCitta->text();
    f.excludeCancelled = m_ui->chkAnnullati->isChecked();
    f.excludeInterrupted = m_ui->chkInterrotte->isChecked();
    f.excludeWhite = m_ui->chkbianchi->isChecked();
    f.excludeBlack = m_ui->chkNeri->isChecked();
    return f;
}

// Shows or hides each column by the group it belongs to. The result reaches beyond the screen:
// listTable() leaves hidden columns out of the print and the PDF.
void FrmElServ::applyColumnGroups()
{
    for (int column = 0; column < m_model->columnCount(); ++column) {
        bool shown = true;
        switch (serviceListColumnGroup(column)) {
        case ColumnGroup::Always: shown = true; break;
        case ColumnGroup::Never: shown = false; break;
        case ColumnGroup::InfoBase: shown = m_ui->chkInfoBase->isChecked(); break;
        case ColumnGroup::Dati118: shown = m_ui->chkDati118->isChecked(); break;
        case ColumnGroup::Equipaggio: shown = m_ui->chkEquipaggio->isChecked(); break;
        case ColumnGroup::ComuniIndirizzi: shown = m_ui->ChkComuniIndirizzi->isChecked(); break;
        }
        m_ui->grdServizi->setColumnHidden(column, !shown);
    }
}

void FrmElServ::updateActions()
{
    // Viewing and correcting need a row, while printing needs only an open result, so an empty
    // list can still be printed.
    const bool browsing = m_result.isOpen() && m_result.count() > 0;
    m_ui->AcnView->setEnabled(browsing);
    m_ui->AcnEdit->setEnabled(browsing);
    m_ui->mnuVisualizzaMissione->setEnabled(browsing);
    m_ui->mnuModificaMissione->setEnabled(browsing);
    m_ui->AcnPrint->setEnabled(m_result.isOpen());
    m_ui->AcnPdf->setEnabled(m_result.isOpen());
    for (QPushButton *button : {m_ui->btnPngMonths, m_ui->btnPngColours, m_ui->btnPngKm, m_ui->btnPngHours})
        button->setEnabled(m_hasStatistics && m_charts[0]);
    for (QPushButton *button : {m_ui->btnCsvMonths, m_ui->btnCsvColours, m_ui->btnCsvKm, m_ui->btnCsvHours})
        button->setEnabled(m_hasStatistics);
}

void FrmElServ::showTotals()
{
    const ServiceTotals &totals = m_result.totals();
    m_ui->lblTotali->setText(QStringLiteral("Totali : %1").arg(totals.rows));
    if (!m_result.isOpen()) {
        m_ui->lblRiepilogo->clear();
        return;
    }
    QString summary;
    // The count of services appears only when it differs from the rows: 12 rows and 10 services
    // add "Servizi: 10", while 12 and 12 add nothing.
    if (totals.services != totals.rows)
        summary = QStringLiteral("Servizi: %1   ").arg(totals.services);
    summary += QStringLiteral("Annullati: %1   Km: %2").arg(totals.cancelled).arg(totals.km);
    m_ui->lblRiepilogo->setText(summary);
}

// Callers take a result of 0 or less as no service selected; a missing or non-numeric value
// converts to 0.
qint64 FrmElServ::currentService() const
{
    const int row = m_ui->grdServizi->currentIndex().row();
    return m_result.value(row, QStringLiteral("id_servizio")).toLongLong();
}

void FrmElServ::selectRow(int row)
{
    // Rows outside the list are ignored and the selection stays as it was, so a caller can pass
    // the result of a lookup directly.
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QModelIndex index = m_model->index(row, 0);
    m_ui->grdServizi->setCurrentIndex(index);
    m_ui->grdServizi->scrollTo(index);
}

void FrmElServ::openTransported()
{
    // Closed before the id is checked, so without a current service the second grid is empty
    // instead of keeping the previous persons.
    m_trasportati->close();
    const qint64 id = currentService();
    if (id <= 0)
        return;
    m_trasportati->setParam(QStringLiteral("id_servizio"), id);
    m_trasportati->open();
}

// Runs the filter and shows the rows first, then reads the totals. The groups of columns are
// applied at this point as well, so the ticks take effect with the new list.
void FrmElServ::AcnSearchExecute()
{
    applyColumnGroups();
    m_trasportati->close();
    guarded([this] {
        m_model->search(filter());
        if (m_result.count() > 0)
            selectRow(0);
        updateActions();
        // The first page shows while the server counts the whole result.
        m_ui->lblTotali->setText(QStringLiteral("Totali : ..."));
        m_ui->lblRiepilogo->clear();
        // repaint() draws at once. update() would wait for the event loop, which doesn't run again
        // until readTotals() returns.
        m_ui->grdServizi->repaint();
        m_ui->lblTotali->repaint();
        m_result.readTotals();
    });
    // Outside the guarded block, so the "..." is replaced and the actions are refreshed even when
    // the search or the count fails.
    showTotals();
    updateActions();
}

// Empties the list and puts the filters back to their starting state. The boxes are unticked
// before applyColumnGroups(), which reads them, and the result is cleared before showTotals() and
// updateActions(), which depend on it.
void FrmElServ::AcnClearExecute()
{
    m_model->clear();
    m_trasportati->close();
    for (QLineEdit *edit : {m_ui->edtInterno, m_ui->edt118, m_ui->edtFattura, m_ui->edtNominativo,
                            m_ui->edtIndirizzo, m_ui->edtCitta})
        edit->clear();
    setDefaultPeriod();
    for (QComboBox *combo : pickers())
        combo->setCurrentIndex(0);
    for (QCheckBox *box : {m_ui->chkAnnullati, m_ui->chkInterrotte, m_ui->chkbianchi, m_ui->chkNeri,
                           m_ui->chkInfoBase, m_ui->chkDati118, m_ui->chkEquipaggio, m_ui->ChkComuniIndirizzi})
        box->setChecked(false);
    applyColumnGroups();
    showTotals();
    updateActions();
}

void FrmElServ::AcnViewExecute()
{
    if (!m_result.isOpen())
        return;
    const qint64 id = currentService();
    if (id > 0)
        FrmReport::showService(this, m_connection, id);
}

void FrmElServ::AcnEditExecute()
{
    if (!m_result.isOpen())
        return;
    // The row is read before the correction, because the new search afterwards replaces the rows
    // it refers to.
    const int row = m_ui->grdServizi->currentIndex().row();
    const qint64 id = currentService();
    if (id <= 0)
        return;
    const bool ended = !m_result.value(row, QStringLiteral("ora_fine")).toString().trimmed().isEmpty();
    const bool cancelled = m_result.value(row, QStringLiteral("deleted")).toInt() == 1;
    // Asks only when the service has neither an end time nor the cancelled mark: a blank ora_fine
    // with deleted 0 asks, while an ora_fine of "10:45" or deleted 1 goes straight on.
    if (!ended && !cancelled &&
        !AskYesNo(QStringLiteral(
            "Attenzione: la missione selezionata potrebbe essere in corso, procedere lo stesso alle modifiche?")))
        return;
    // Asks the ELSERV password; false when refused.
    if (!FrmModificaMissione::correct(m_mod, *this, int(id)))
        return;
    // The list is read again with the filters as they now stand. The search selects row 0, and the
    // corrected service is then selected if it is found; otherwise row 0 stays current.
    AcnSearchExecute();
    selectRow(m_model->findService(id));
}

void FrmElServ::AcnExitExecute()
{
    AcnClearExecute();
    // Calls the base class by name; the reject() of this class calls back here and would recurse
    // without end.
    QDialog::reject();
}

// Esc and the window's close button arrive here, so they clear the list and the filters just as
// the exit action does.
void FrmElServ::reject()
{
    AcnExitExecute();
}

// Builds the report from the columns now visible in the grid. An index in serviceListColumns() has
// to mean the same column as in the model.
TableReport FrmElServ::listTable()
{
    QList<ReportColumn> columns;
    const QList<ReportColumn> &all = serviceListColumns();
    for (int column = 0; column < all.size(); ++column)
        if (!m_ui->grdServizi->isColumnHidden(column))
            columns << all.at(column);
    return serviceListTable(QStringLiteral("Elenco Servizi"), m_result, columns);
}

void FrmElServ::printList()
{
    if (!m_result.isOpen())
        return;
    // The limit itself passes: 2000 rows print at once, 2001 ask first. The count comes from the
    // totals of the whole result, not from the rows loaded in the grid.
    if (m_result.totals().rows > LongPrint &&
        !AskYesNo(QStringLiteral("La stampa comprende %1 righe. Continuare?").arg(m_result.totals().rows)))
        return;
    TableReport table;
    // When building the table fails, guarded() returns false and no preview opens, so a partly
    // filled table isn't shown.
    if (!guarded([&] { table = listTable(); }))
        return;
    previewTable(this, table);
}

void FrmElServ::saveListAsPdf()
{
    if (!m_result.isOpen())
        return;
    if (m_result.totals().rows > LongPrint &&
        !AskYesNo(QStringLiteral("La stampa comprende %1 righe. Continuare?").arg(m_result.totals().rows)))
        return;
    // The path is asked before the table is built, so cancelling the choice costs no reading of
    // rows.
    const QString path = chooseSavePath(QStringLiteral("Salva come PDF"), QStringLiteral("elenco_servizi.pdf"),
                                        QStringLiteral("Documenti PDF (*.pdf)"), QStringLiteral(".pdf"));
    if (path.isEmpty())
        return;
    TableReport table;
    if (!guarded([&] { table = listTable(); }))
        return;
    if (!saveTableAsPdf(table, path))
        showError(QStringLiteral("Impossibile salvare il file.\n") + path);
}

void FrmElServ::computeStatistics()
{
    // The filter is kept because showCharts() needs the same period for its months; reading the
    // widgets again there could give dates that don't match the numbers.
    m_statisticsFilter = filter();
    m_statistics = StatisticsReader(m_connection).read(m_statisticsFilter);
    // Set after read() returns, so if the first reading throws, the export buttons stay disabled.
    m_hasStatistics = true;
    showCharts();
    updateActions();
}

void FrmElServ::ensureCharts()
{
    // Runs its work once: afterwards either the charts exist or m_chartsProblem holds text. A
    // failed load is therefore not tried again and warns a single time.
    if (m_charts[0] || !m_chartsProblem.isEmpty())
        return;
    const std::array<QWidget *, 4> hosts = {m_ui->chartMonths, m_ui->chartColours, m_ui->chartKm, m_ui->chartHours};
    QString problem;
    auto *plugin = loadFeaturePlugin<ChartViewPlugin>(QString::fromLatin1(ChartViewPluginFile),
                                                      QuadrilloChartViewPlugin_iid, problem);
    for (int i = 0; i < 4; ++i) {
        QWidget *view = nullptr;
        if (plugin) {
            m_charts[i] = plugin->createChartView(hosts[i]);
            view = m_charts[i];
        } else {
            // The numbers in words take the chart's place.
            m_chartTexts[i] = new QLabel(hosts[i]);
            m_chartTexts[i]->setTextFormat(Qt::PlainText);
            m_chartTexts[i]->setWordWrap(true);
            m_chartTexts[i]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            m_chartTexts[i]->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
            view = m_chartTexts[i];
        }
        // Gives chart and text alike the keyboard focus and the tab's title as accessible name, so
        // both can be reached and announced without a mouse.
        view->setFocusPolicy(Qt::StrongFocus);
        view->setAccessibleName(m_ui->chartTabs->tabText(i));
        hosts[i]->layout()->addWidget(view);
    }
    if (!plugin) {
        // The text does double duty: it stops later calls at the top of this method and heads each
        // description that showCharts() writes.
        m_chartsProblem = QStringLiteral("I grafici non possono essere mostrati: %1.").arg(problem);
        showWarning(m_chartsProblem + QStringLiteral("\nLe statistiche restano disponibili come testo e come file CSV."));
    }
}

void FrmElServ::showCharts()
{
    ensureCharts();
    const QStringList months = ServiceStatistics::monthsOf(m_statisticsFilter.from, m_statisticsFilter.to);
    for (int i = 0; i < 4; ++i) {
        const auto which = StatisticsChart(i);
        // One description serves both cases: for a chart it is the accessible text, and without
        // the plugin it is what the user reads.
        const QString description = chartDescription(which, m_statistics);
        if (m_charts[i]) {
            m_charts[i]->showChart(which, m_statistics, months);
            m_charts[i]->setAccessibleDescription(description);
        } else {
            m_chartTexts[i]->setText(m_chartsProblem + QStringLiteral("\n\n") + description);
        }
    }
}

void FrmElServ::saveChartPicture(StatisticsChart chart)
{
    // The picture is drawn from the chart widget, so numbers alone aren't enough here, unlike in
    // saveChartNumbers().
    if (!m_hasStatistics || !m_charts[int(chart)])
        return;
    const QString path = chooseSavePath(QStringLiteral("Salva immagine"), chartFileName(chart) + QStringLiteral(".png"),
                                        QStringLiteral("Immagini PNG (*.png)"), QStringLiteral(".png"));
    if (path.isEmpty())
        return;
    if (!saveChartPng(*m_charts[int(chart)], path))
        showError(QStringLiteral("Impossibile salvare il file.\n") + path);
}

void FrmElServ::saveChartNumbers(StatisticsChart chart)
{
    if (!m_hasStatistics)
        return;
    const QString path = chooseSavePath(QStringLiteral("Salva dati"), chartFileName(chart) + QStringLiteral(".csv"),
                                        QStringLiteral("File CSV (*.csv)"), QStringLiteral(".csv"));
    if (path.isEmpty())
        return;
    // An existing file is emptied on opening. A failed open skips the write, and a negative count
    // from write() means an error; both show the path with the reason given by QFile.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(chartCsv(chart, m_statistics).toUtf8()) < 0) {
        showError(QStringLiteral("Impossibile salvare il file.\n") + path + u'\n' + file.errorString());
        return;
    }
}

} // namespace quadrillo
