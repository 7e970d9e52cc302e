#include "shell/ui/FrmMain.h"

#include "ui_FrmMain.h"

#include "data/ErrorHandler.h"
#include "data/ChangeCounters.h"
#include "data/ModServ.h"
#include "data/Prompt.h"
#include "data/ui/Accessibility.h"
#include "data/ui/BandedPainting.h"
#include "shell/ui/DashboardModel.h"
#include "shell/ui/Extensions.h"
#include "shell/ui/FeedBand.h"
#include "shell/ui/FrmAuto.h"
#include "shell/ui/SectionAccess.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableView>

namespace quadrillo {


// A QPointer turns null by itself when the widget is destroyed, so the destructor has nothing to
// reset.
QPointer<FrmMain> FrmMain::s_instance;

namespace {
// Maps a grid to its slot in m_parts. Servizi leaves the switch and takes the final return, so the
// result stays within 0 to 2, the bounds of the array.
int gridIndex(DashboardGrid grid)
{
    switch (grid) {
    case DashboardGrid::Personale: return 0;
    case DashboardGrid::Mezzi: return 1;
    case DashboardGrid::Servizi: break;
    }
    return 2;
}
} // namespace

FrmMain::FrmMain(ModServ &mod, QWidget *parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::FrmMain>()), m_mod(mod)
{
    m_ui->setupUi(this);
    useBandedPainting(this);   // its group boxes framed without the raster engine's thread pool
    s_instance = this;

    setUpGrid(DashboardGrid::Personale, m_ui->grdPersonale, mod.QryPersonaleiDisponibile,
              {m_ui->mnuDispoPersonale, m_ui->mnuAggiornaPersonale, m_ui->mnuNuovoIngresso, m_ui->mnuUscitaSelezionato,
               m_ui->mnuUscitaTutti},
              m_ui->mnuDispoPersonale);
    setUpGrid(DashboardGrid::Mezzi, m_ui->grdMezzi, mod.qryMezziActive,
              {m_ui->mnuDispoMezzi, m_ui->mnuAggiornaMezzi, m_ui->mnuNuovaMissione118, m_ui->mnuModificaEquipaggio,
               m_ui->mnuCambiaColonnina, m_ui->mnuModificaStato, m_ui->mnuFineDisponibilita},
              m_ui->mnuDispoMezzi);
    setUpGrid(DashboardGrid::Servizi, m_ui->grdServizi, mod.qryLast10Service,
              {m_ui->mnuAggiornaServizi, m_ui->mnuVisualizzaMissione, m_ui->mnuModificaMissione},
              m_ui->mnuVisualizzaMissione);
    m_ui->grdPersonale->setIconSize(QSize(30, 18));
    m_ui->grdMezzi->setIconSize(QSize(20, 20));
    m_ui->grdServizi->setIconSize(QSize(36, 18));
    m_ui->grdMezzi->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_ui->splitter->setStretchFactor(0, 3);
    m_ui->splitter->setStretchFactor(1, 1);

    bindEntries();

    m_feeds = new FeedBand(mod, {m_ui->TreeSegnalazioni, m_ui->lblTitolo, m_ui->lblData, m_ui->lblLink, m_ui->memoSegnalazione},
                           this);
    connect(m_feeds, &FeedBand::statusChanged, this, [](const QString &text) {
        if (FrmAuto *main = FrmAuto::instance()) {
            main->statusPanel(1)->setText(text);
            announce(main->statusPanel(1), text);
        }
    });

    // What other desks change waits while a modal window is open: the
    // window may be working on a list's current row.
    mod.liveLists().setHold([] { return QApplication::activeModalWidget() != nullptr; });
    connect(&mod.changes(), &ChangePoller::connectionChanged, this, &FrmMain::showConnection);
    // With several servers (a cluster) the status bar tells which one the desk uses.
    connect(&mod, &ModServ::serverChanged, this, &FrmMain::showServer);
    if (!mod.serverInUse().isEmpty())
        QTimer::singleShot(0, this, [this, &mod] { showServer(mod.serverInUse()); });

    m_timer.setInterval(RefreshIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &FrmMain::timedRefresh);
    m_timer.start();
}

// Defined here because the unique_ptr needs the complete Ui::FrmMain, which the header only
// forward-declares.
FrmMain::~FrmMain() = default;

FrmMain *FrmMain::instance()
{
    return s_instance;
}

FrmMain::GridParts &FrmMain::parts(DashboardGrid grid)
{
    return m_parts[gridIndex(grid)];
}

const FrmMain::GridParts &FrmMain::parts(DashboardGrid grid) const
{
    return m_parts[gridIndex(grid)];
}

QTableView *FrmMain::grid(DashboardGrid grid) const { return parts(grid).view; }
DashboardModel *FrmMain::model(DashboardGrid grid) const { return parts(grid).model; }
DataSet *FrmMain::list(DashboardGrid grid) const { return parts(grid).list; }
QMenu *FrmMain::popupMenu(DashboardGrid grid) const { return parts(grid).menu; }

QAction *FrmMain::entry(const QString &objectName) const
{
    return findChild<QAction *>(objectName);
}

void FrmMain::setUpGrid(DashboardGrid grid, QTableView *view, DataSet *list, const QList<QAction *> &entries,
                        QAction *defaultEntry)
{
    GridParts &p = parts(grid);
    p.view = view;
    p.list = list;
    p.defaultEntry = defaultEntry;
    p.model = new DashboardModel(grid, list, this);
    view->setModel(p.model);
    view->setItemDelegate(new DashboardDelegate(view));
    view->verticalHeader()->setDefaultSectionSize(22);

    QHeaderView *header = view->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setMinimumSectionSize(24);
    // The columns fit the list's width whatever its rows hold (no sideways
    // scrolling): fitted again when the rows or the width change, once for
    // all the changes of a moment (a re-read and the resizes it brings).
    connect(p.model, &QAbstractItemModel::modelReset, view, [this, grid] { requestFit(grid); });
    connect(p.model, &QAbstractItemModel::layoutChanged, view, [this, grid] { requestFit(grid); });
    connect(p.model, &QAbstractItemModel::rowsInserted, view, [this, grid] { requestFit(grid); });
    connect(p.model, &QAbstractItemModel::dataChanged, view, [this, grid] { requestFit(grid); });

    // Each entry also answers its shortcut (shown in the menu) while the grid
    // has the focus; the Menu key or Shift+F10 opens the menu at the current
    // row, Enter runs the default entry as a double-click does.
    view->addActions(entries);
    view->installEventFilter(this);
    p.menu = new QMenu(view);
    // Read out by name, as the list's menu.
    p.menu->setTitle(QStringLiteral("Menu ") + view->accessibleName());
    p.menu->setAccessibleName(p.menu->title());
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
    keepCurrentRow(view, list);
}

void FrmMain::bindEntries()
{
    // Whichever grid's refresh entry is chosen, all three lists are re-read.
    for (QAction *refresh : {m_ui->mnuAggiornaPersonale, m_ui->mnuAggiornaMezzi, m_ui->mnuAggiornaServizi})
        connect(refresh, &QAction::triggered, this, [this] { guarded([this] { RefreshQuery(); }); });

    const QList<QAction *> keyed = {
        m_ui->mnuDispoPersonale,   m_ui->mnuNuovoIngresso,   m_ui->mnuUscitaSelezionato, m_ui->mnuUscitaTutti,
        m_ui->mnuDispoMezzi,       m_ui->mnuNuovaMissione118, m_ui->mnuModificaEquipaggio, m_ui->mnuCambiaColonnina,
        m_ui->mnuModificaStato,    m_ui->mnuFineDisponibilita, m_ui->mnuVisualizzaMissione, m_ui->mnuModificaMissione,
    };
    // An entry with no registered handler is disabled and left unconnected, which also keeps
    // eventFilter from running it as a default entry.
    for (QAction *entry : keyed) {
        const bool bound = bool(actionHandler(dashboardEntryKey(entry->objectName())));
        entry->setEnabled(bound);
        if (!bound)
            continue;
        // These two entries check the current row before the handler runs; the others go straight
        // to runEntry.
        if (entry == m_ui->mnuNuovaMissione118)
            connect(entry, &QAction::triggered, this, [this, entry] { newMissionFromVehicle(entry); });
        else if (entry == m_ui->mnuModificaMissione)
            connect(entry, &QAction::triggered, this, [this, entry] { editMission(entry); });
        else
            connect(entry, &QAction::triggered, this, [this, entry] { runEntry(entry); });
    }
}

void FrmMain::runEntry(QAction *entry)
{
    if (ActionHandler handler = actionHandler(dashboardEntryKey(entry->objectName())))
        guarded([&] { handler(*this); });
    // What the entry stored is read again by the lists' owner when it commits.
}

// Goes on to the handler only with a current vehicle. Without one it offers to add a vehicle, and
// "Yes" triggers the main window's acnDispoMezzi action; the new mission is not started
// afterwards, so the user has to choose the entry again.
void FrmMain::newMissionFromVehicle(QAction *entry)
{
    DataSet *vehicles = list(DashboardGrid::Mezzi);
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

// Returns silently when no service is current, and asks for the section password only after that
// check, so nobody types it for nothing.
void FrmMain::editMission(QAction *entry)
{
    DataSet *services = list(DashboardGrid::Servizi);
    if (!services->isOpen() || services->currentRow() < 0)
        return;
    // The same section password as the service list's correction.
    if (!requestSectionAccess(m_mod, QStringLiteral("ELSERV"), this))
        return;
    runEntry(entry);
}

void FrmMain::RefreshQuery()
{
    m_mod.liveLists().readNow(LiveLists::dashboard());
}

void FrmMain::timedRefresh()
{
    guarded([this] { m_feeds->RefreshRss(); });
    m_mod.liveLists().markAllDue();
}

// Builds the panel text. A reason of " timeout " is trimmed and appended as " (timeout)"; a blank
// one adds no parentheses.
QString FrmMain::connectionText(bool connected, const QString &reason)
{
    if (connected)
        return QStringLiteral("Database: connessione ripristinata");
    QString text = QStringLiteral("Database: connessione persa, nuovo tentativo in corso");
    if (!reason.trimmed().isEmpty())
        text += QStringLiteral(" (%1)").arg(reason.trimmed());
    return text;
}

QString FrmMain::serverText(const QString &server)
{
    return QStringLiteral("Database: server %1").arg(server);
}

void FrmMain::showServer(const QString &server)
{
    if (FrmAuto *main = FrmAuto::instance()) {
        main->statusPanel(3)->setText(serverText(server));
        announce(main->statusPanel(3), serverText(server));
    }
}

void FrmMain::showConnection(bool connected, const QString &reason)
{
    if (FrmAuto *main = FrmAuto::instance())
        main->statusPanel(3)->setText(connectionText(connected, reason));
    // Back again: everything that changed meanwhile comes with the poller's
    // catch-up (every list).
}

void FrmMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    m_feeds->showWaiting();
    guarded([this] { m_feeds->RefreshRss(); });
}

void FrmMain::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    queueFirstRead();
}

void FrmMain::queueFirstRead()
{
    // Queued: it runs once the whole window is painted and on the screen.
    if (m_shown && !m_firstReadQueued) {
        m_firstReadQueued = true;
        QMetaObject::invokeMethod(this, &FrmMain::firstRead, Qt::QueuedConnection);
    }
}

void FrmMain::firstRead()
{
    emit firstReadStarted();
    guarded([this] { RefreshQuery(); });
    m_ready = true;
    emit ready();
}

void FrmMain::requestFit(DashboardGrid grid)
{
    GridParts &p = parts(grid);
    if (p.fitDue)
        return;
    p.fitDue = true;
    QMetaObject::invokeMethod(this, [this, grid] { fitIfDue(grid); }, Qt::QueuedConnection);
}

void FrmMain::fitIfDue(DashboardGrid grid)
{
    GridParts &p = parts(grid);
    if (!p.fitDue || !p.view->isVisible())
        return;   // a hidden grid is fitted at its next paint
    p.fitDue = false;
    fitColumns(grid);
}

void FrmMain::fitColumns(DashboardGrid grid)
{
    GridParts &p = parts(grid);
    QTableView *view = p.view;
    const QList<DashboardColumn> &columns = p.model->gridColumns();
    QHeaderView *header = view->horizontalHeader();
    const int room = view->viewport()->width() - 2;
    if (room <= 0)
        return;
    // Pictures, codes and the outcome keep their width; the stretched column,
    // then the widest words give way (shown whole in their hint).
    static const QStringList whole = {QStringLiteral("stato"), QStringLiteral("matricola"), QStringLiteral("mezzo"),
                                      QStringLiteral("num"), QStringLiteral("convenzione")};
    QList<int> width(columns.size());
    QList<int> least(columns.size());
    int total = 0;
    int stretched = -1;
    for (int i = 0; i < columns.size(); ++i) {
        const int title = header->sectionSizeHint(i);
        width[i] = std::max({static_cast<QAbstractItemView *>(view)->sizeHintForColumn(i), title,
                             header->minimumSectionSize()});
        const bool keep = whole.contains(columns.at(i).field) || view->model()->index(0, i).data(Qt::DecorationRole).isValid() ||
                          columns.at(i).title.trimmed().size() <= 2;
        // A long caption gives way too (the header shows it in part, and
        // says it whole to a screen reader).
        least[i] = keep ? width[i] : std::clamp(title, 48, 90);
        if (columns.at(i).stretch) {
            stretched = i;
            least[i] = std::min(least[i], 60);
        }
        total += width[i];
    }
    if (total < room && stretched >= 0) {
        width[stretched] += room - total;
    } else if (total > room) {
        int excess = total - room;
        QList<int> order;
        for (int i = 0; i < columns.size(); ++i)
            if (i != stretched)
                order << i;
        std::sort(order.begin(), order.end(), [&](int a, int b) { return width[a] > width[b]; });
        if (stretched >= 0)
            order.prepend(stretched);
        for (int i : order) {
            const int give = std::min(excess, width[i] - least[i]);
            if (give > 0) {
                width[i] -= give;
                excess -= give;
            }
        }
    }
    for (int i = 0; i < columns.size(); ++i)
        header->resizeSection(i, width[i]);
}

bool FrmMain::eventFilter(QObject *watched, QEvent *event)
{
    // A grid about to be painted is fitted first, so that no frame shows it unfitted.
    if (event->type() == QEvent::Resize || event->type() == QEvent::Paint)
        for (DashboardGrid g : {DashboardGrid::Personale, DashboardGrid::Mezzi, DashboardGrid::Servizi})
            if (parts(g).view && watched == parts(g).view->viewport()) {
                if (event->type() == QEvent::Resize) {
                    // Laid out before the first paint: fitted at once, so the
                    // first paint does not draw the grid twice.
                    if (!m_firstReadQueued) {
                        parts(g).fitDue = false;
                        fitColumns(g);
                    } else {
                        requestFit(g);
                    }
                } else {
                    fitIfDue(g);
                    queueFirstRead();   // (the grids are painted even where nothing of the dashboard shows)
                }
            }
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier)
            for (GridParts &p : m_parts)
                if (watched == p.view && p.defaultEntry->isEnabled()) {
                    p.defaultEntry->trigger();
                    return true;
                }
    }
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
