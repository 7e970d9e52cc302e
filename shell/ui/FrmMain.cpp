#include "shell/ui/FrmMain.h"

#include "ui_FrmMain.h"

#include "data/ErrorHandler.h"
#include "data/ModServ.h"
#include "data/Prompt.h"
#include "shell/ui/DashboardModel.h"
#include "shell/ui/Extensions.h"
#include "shell/ui/FeedBand.h"
#include "shell/ui/FrmAuto.h"
#include "shell/ui/SectionAccess.h"

#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableView>

namespace quadrillo {

using dashboard::Grid;

QPointer<FrmMain> FrmMain::s_instance;

namespace {
int gridIndex(Grid grid)
{
    switch (grid) {
    case Grid::Personale: return 0;
    case Grid::Mezzi: return 1;
    case Grid::Servizi: break;
    }
    return 2;
}

// Created at start-up, hidden until the main window puts it in its first tab.
const bool registered =
    registerStartupWindow(QStringLiteral("FrmMain"),
                          [](QWidget &mainWindow) {
                              auto *dashboard = new FrmMain(&mainWindow);
                              dashboard->hide();
                          }) &&
    registerAction(QStringLiteral("FrmMain.refresh"), [](QWidget &) {
        if (FrmMain *dashboard = FrmMain::instance())
            dashboard->RefreshQuery();
    }) &&
    registerAction(QStringLiteral("FrmMain.RefreshRss"), [](QWidget &) {
        if (FrmMain *dashboard = FrmMain::instance())
            dashboard->feeds().RefreshRss();
    });

// The main menu's feed prints: a title and the feed's configured address.
bool registerFeedPrint(const char *entry, const char *title, QString HeldSettings::*address)
{
    return registerAction(QStringLiteral("FrmAuto.") + QLatin1String(entry), [title, address](QWidget &) {
        if (FrmMain *dashboard = FrmMain::instance())
            dashboard->feeds().PrintFeedRss(QString::fromUtf8(title), ModServ::instance().settings.*address);
    });
}
const bool feedPrints =
    registerFeedPrint("mnuStampaOspedali", "Segnalazioni ospedaliere 118Raravo", &HeldSettings::feedOspedali) &&
    registerFeedPrint("mnuStampaNews", "News 118Raravo", &HeldSettings::feedNews) &&
    registerFeedPrint("mnuStampaTraffico", "Info Traffico 118Raravo", &HeldSettings::feedTraffico);
} // namespace

FrmMain::FrmMain(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::FrmMain>())
{
    ui->setupUi(this);
    s_instance = this;
    ModServ &mod = ModServ::instance();

    setUpGrid(Grid::Personale, ui->grdPersonale, mod.QryPersonaleiDisponibile, {QStringLiteral("id_presenza")},
              {ui->mnuDispoPersonale, ui->mnuAggiornaPersonale, ui->mnuNuovoIngresso, ui->mnuUscitaSelezionato,
               ui->mnuUscitaTutti},
              ui->mnuDispoPersonale);
    setUpGrid(Grid::Mezzi, ui->grdMezzi, mod.qryMezziActive,
              {QStringLiteral("id_orari"), QStringLiteral("id_equipaggio")},
              {ui->mnuDispoMezzi, ui->mnuAggiornaMezzi, ui->mnuNuovaMissione118, ui->mnuModificaEquipaggio,
               ui->mnuCambiaColonnina, ui->mnuModificaStato, ui->mnuFineDisponibilita},
              ui->mnuDispoMezzi);
    setUpGrid(Grid::Servizi, ui->grdServizi, mod.qryLast10Service, {QStringLiteral("id_servizio")},
              {ui->mnuAggiornaServizi, ui->mnuVisualizzaMissione, ui->mnuModificaMissione},
              ui->mnuVisualizzaMissione);
    ui->grdPersonale->setIconSize(QSize(30, 18));
    ui->grdMezzi->setIconSize(QSize(20, 20));
    ui->grdServizi->setIconSize(QSize(36, 18));
    ui->grdMezzi->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui->splitter->setStretchFactor(0, 3);
    ui->splitter->setStretchFactor(1, 1);

    bindEntries();

    m_feeds = new FeedBand(mod, {ui->TreeSegnalazioni, ui->lblTitolo, ui->lblData, ui->lblLink, ui->memoSegnalazione},
                           this);
    connect(m_feeds, &FeedBand::statusChanged, this, [](const QString &text) {
        if (FrmAuto *main = FrmAuto::instance())
            main->statusPanel(1)->setText(text);
    });

    m_timer.setInterval(RefreshIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &FrmMain::timedRefresh);
    m_timer.start();
}

FrmMain::~FrmMain() = default;

FrmMain *FrmMain::instance()
{
    return s_instance;
}

FrmMain::GridParts &FrmMain::parts(Grid grid)
{
    return m_parts[gridIndex(grid)];
}

const FrmMain::GridParts &FrmMain::parts(Grid grid) const
{
    return m_parts[gridIndex(grid)];
}

QTableView *FrmMain::grid(Grid grid) const { return parts(grid).view; }
DashboardModel *FrmMain::model(Grid grid) const { return parts(grid).model; }
DataSet *FrmMain::list(Grid grid) const { return parts(grid).list; }
QMenu *FrmMain::popupMenu(Grid grid) const { return parts(grid).menu; }

QAction *FrmMain::entry(const QString &objectName) const
{
    return findChild<QAction *>(objectName);
}

void FrmMain::setUpGrid(Grid grid, QTableView *view, DataSet *list, const QStringList &keyFields,
                        const QList<QAction *> &entries, QAction *defaultEntry)
{
    GridParts &p = parts(grid);
    p.view = view;
    p.list = list;
    p.keyFields = keyFields;
    p.defaultEntry = defaultEntry;
    p.model = new DashboardModel(grid, list, this);
    view->setModel(p.model);
    view->setItemDelegate(new DashboardDelegate(view));
    view->verticalHeader()->setDefaultSectionSize(22);

    QHeaderView *header = view->horizontalHeader();
    const auto &columns = p.model->gridColumns();
    for (int i = 0; i < columns.size(); ++i)
        header->setSectionResizeMode(i, columns.at(i).stretch ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
    header->setMinimumSectionSize(24);

    p.menu = new QMenu(this);
    p.menu->addActions(entries);
    p.menu->setDefaultAction(defaultEntry);
    connect(view, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint &at) {
        GridParts &g = parts(grid);
        const QModelIndex index = g.view->indexAt(at);
        if (index.isValid())
            g.view->selectRow(index.row());
        g.menu->exec(g.view->viewport()->mapToGlobal(at));
    });
    view->viewport()->installEventFilter(this);

    // The list's current row follows the selected grid row, and the other way
    // round when the list is re-read or moved by a window.
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, grid](const QModelIndex &current) { selectDatasetRow(parts(grid), current.row()); });
    connect(list, &DataSet::currentRowChanged, this, [this, grid](int row) {
        GridParts &g = parts(grid);
        if (row < 0)
            g.view->clearSelection();
        else if (g.view->currentIndex().row() != row)
            g.view->selectRow(row);
    });
}

void FrmMain::selectDatasetRow(GridParts &p, int row)
{
    if (row >= 0 && row < p.list->count() && p.list->currentRow() != row)
        p.list->setCurrentRow(row);
}

void FrmMain::bindEntries()
{
    for (QAction *refresh : {ui->mnuAggiornaPersonale, ui->mnuAggiornaMezzi, ui->mnuAggiornaServizi})
        connect(refresh, &QAction::triggered, this, [this] { guarded([this] { RefreshQuery(); }); });

    const QList<QAction *> keyed = {
        ui->mnuDispoPersonale,   ui->mnuNuovoIngresso,   ui->mnuUscitaSelezionato, ui->mnuUscitaTutti,
        ui->mnuDispoMezzi,       ui->mnuNuovaMissione118, ui->mnuModificaEquipaggio, ui->mnuCambiaColonnina,
        ui->mnuModificaStato,    ui->mnuFineDisponibilita, ui->mnuVisualizzaMissione, ui->mnuModificaMissione,
    };
    for (QAction *entry : keyed) {
        const bool bound = bool(actionHandler(QStringLiteral("FrmMain.") + entry->objectName()));
        entry->setEnabled(bound);
        if (!bound)
            continue;
        if (entry == ui->mnuNuovaMissione118)
            connect(entry, &QAction::triggered, this, [this, entry] { newMissionFromVehicle(entry); });
        else if (entry == ui->mnuModificaMissione)
            connect(entry, &QAction::triggered, this, [this, entry] { editMission(entry); });
        else
            connect(entry, &QAction::triggered, this, [this, entry] { runEntry(entry); });
    }
}

void FrmMain::runEntry(QAction *entry)
{
    if (ActionHandler handler = actionHandler(QStringLiteral("FrmMain.") + entry->objectName()))
        guarded([&] { handler(*this); });
    guarded([this] { RefreshQuery(); });
}

void FrmMain::newMissionFromVehicle(QAction *entry)
{
    DataSet *vehicles = list(Grid::Mezzi);
    if (!vehicles->isOpen() || vehicles->currentRow() < 0) {
        const PromptAnswer answer =
            prompter().show({PromptKind::Information, {},
                             QStringLiteral("Nessun mezzo operativo selezionato, vuoi aggiungerne uno ora?"),
                             PromptButtons::YesNo});
        if (answer == PromptAnswer::Yes)
            if (FrmAuto *main = FrmAuto::instance())
                if (QAction *dispo = main->findChild<QAction *>(QStringLiteral("acnDispoMezzi")))
                    dispo->trigger();
        return;
    }
    runEntry(entry);
}

void FrmMain::editMission(QAction *entry)
{
    DataSet *services = list(Grid::Servizi);
    if (!services->isOpen() || services->currentRow() < 0)
        return;
    // The same section password as the service list's correction.
    if (!requestSectionAccess(QStringLiteral("ELSERV"), this))
        return;
    runEntry(entry);
}

void FrmMain::RefreshQuery()
{
    for (Grid grid : {Grid::Mezzi, Grid::Servizi, Grid::Personale}) {
        GridParts &p = parts(grid);
        QVariantList key;
        if (p.list->isOpen() && p.list->currentRow() >= 0)
            for (const QString &field : p.keyFields)
                key << p.list->value(field);
        p.list->refresh();
        if (key.isEmpty())
            continue;
        for (int row = 0; row < p.list->count(); ++row) {
            bool same = true;
            for (int i = 0; i < p.keyFields.size() && same; ++i)
                same = p.list->value(row, p.keyFields.at(i)) == key.at(i);
            if (same) {
                p.list->setCurrentRow(row);
                break;
            }
        }
    }
}

void FrmMain::timedRefresh()
{
    guarded([this] { m_feeds->RefreshRss(); });
    if (QApplication::activeModalWidget())
        return;
    guarded([this] { RefreshQuery(); });
}

void FrmMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    m_feeds->showWaiting();
    guarded([this] { m_feeds->RefreshRss(); });
    guarded([this] { RefreshQuery(); });
}

bool FrmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (GridParts &p : m_parts) {
            if (watched != p.view->viewport())
                continue;
            const auto *mouse = static_cast<QMouseEvent *>(event);
            const QModelIndex index = p.view->indexAt(mouse->position().toPoint());
            if (index.isValid())
                p.view->selectRow(index.row());
            if (p.defaultEntry->isEnabled())
                p.defaultEntry->trigger();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quadrillo
