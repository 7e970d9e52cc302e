/*
 * Shows the stored SMS messages in five folders, each a grid with a preview, and a page that
 * queues new ones. The visible page of the panel stack decides which folder an action works on;
 * the folder table filled by setupFolders then leads to its grid and dataset. Changes go through
 * the gateway by message id, after which the lists are refreshed and the counters redone. Read
 * marks pass through a single timer slot, so a newer mark replaces one still waiting. The folder
 * datasets belong to the store and stay open when the window closes, which merely hides it.
 */
#include "messaging/ui/frmSms.h"

#include "ui_frmSms.h"

#include "data/ChangeCounters.h"
#include "data/ErrorHandler.h"
#include "data/Errors.h"
#include "data/Formats.h"
#include "data/ModServ.h"
#include "data/Prompt.h"
#include "data/Utils.h"
#include "data/ui/ColumnProxy.h"
#include "personnel/Personnel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSaveFile>
#include <QTableView>

namespace quadrillo {


// Turns null by itself when the window is destroyed, so ensureInstance never hands out a dangling
// window.
QPointer<frmSms> frmSms::s_instance;

namespace {
const QString kId = QStringLiteral("id");
const QString kProcessed = QStringLiteral("processed");

QString dateText(const QVariant &v)
{
    return v.isNull() ? QString() : formatDateTime(v.toDateTime());
}
} // namespace

frmSms *frmSms::instance()
{
    return s_instance;
}

frmSms &frmSms::ensureInstance(ModServ &store)
{
    if (!s_instance) {
        s_instance = new frmSms(store);   // no owner: its own task-bar button
        // It ends with the program: closing the main window ends the run even
        // while the archive is shown, and the window goes with it.
        s_instance->setAttribute(Qt::WA_QuitOnClose, false);
        // Deleted while the application object still exists, which widgets need for their
        // destruction.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, s_instance, [] { delete s_instance; });
    }
    return *s_instance;
}

frmSms::frmSms(ModServ &store, QWidget *parent)
    : QMainWindow(parent), m_ui(std::make_unique<Ui::frmSms>()), m_store(store), m_gateway(store.connection())
{
    m_ui->setupUi(this);
    // Closing only hides the window, so the same instance can be shown again by the next
    // ensureInstance call.
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_markTimer.setSingleShot(true);
    connect(&m_markTimer, &QTimer::timeout, this, [this] { guarded([this] { runPendingMark(); }); });
    // Messages received (or marked at another desk) show without "Ricevi".
    connect(&store.changes(), &ChangePoller::changed, this, [this](const QStringList &lists) {
        // The modal check keeps this refresh from changing rows under an open question:
        // AcnDeleteExecute reads the current row only after the answer. A change skipped here
        // shows at the next refresh.
        if (lists.contains(LiveList::Sms) && isVisible() && m_store.qrySmsInbox->isOpen() &&
            !QApplication::activeModalWidget())
            guarded([this] { AcnGetExecute(); });
    });

    // The object names matter: UpdateCounters finds both labels by name and uses them without a
    // null check, so they must exist before it first runs.
    auto *status1 = new QLabel(this);
    auto *status2 = new QLabel(this);
    status1->setObjectName(QStringLiteral("lblStatusInbox"));
    status2->setObjectName(QStringLiteral("lblStatusOutbox"));
    statusBar()->addWidget(status1, 1);
    statusBar()->addWidget(status2, 1);

    // These two recipient lists belong to the window. Only their SQL is set here; showEvent opens
    // them and closeEvent closes them.
    m_cellVolontari = new DataSet(store.connection(), QStringLiteral("qryCellVolontari"), this);
    m_cellVolontari->setSql(Personnel::mobileNumbersSql());
    m_cellMezzi = new DataSet(store.connection(), QStringLiteral("qryCellMezzi"), this);
    m_cellMezzi->setSql(SmsRecipientSql::cellMezzi());

    // The order counts: ShowFolder looks its folder up in the table that setupFolders fills, and
    // it clears the compose page that setupCompose prepares.
    setupFolders();
    setupCompose();
    connectActions();
    ShowFolder(false, SmsFolder::Inbox);
    // SMS handling switched off: the archive goes away with its datasets.
    connect(&store, &ModServ::smsClosed, this, [this] {
        // Drops a waiting read mark, whose run would refresh the lists that are just being closed.
        m_markTimer.stop();
        hide();
    });
}

frmSms::~frmSms()
{
    // The grids go before the lists they show.
    delete takeCentralWidget();
}

// ---------------------------------------------------------------- folders

void frmSms::setupFolders()
{
    using C = GridColumn;
    // One entry per folder, tying its widgets to its dataset and columns. It is needed only during
    // setup; what lasts is copied into m_folders.
    struct Spec {
        SmsFolder folder;
        QTableView *grid;
        QLabel *header;
        QPlainTextEdit *text;
        DataSet *dataset;
        QList<C> columns;
    };
    // The field number is the other party: it is headed To in the Outbox and From in the other
    // folders, with phone under the opposite heading.
    const QList<Spec> specs = {
        {SmsFolder::Inbox, m_ui->gridInbox, m_ui->lblHeaderInbox, m_ui->memTextInbox, m_store.qrySmsInbox,
         {C{QStringLiteral("number"), QStringLiteral("From")}, C{QStringLiteral("phone"), QStringLiteral("To")},
          C{kProcessed, QStringLiteral("_")}, C{QStringLiteral("smsdate"), QStringLiteral("Data e ora")}}},
        {SmsFolder::InboxMultipart, m_ui->GridInboxMultipart, m_ui->lblHeaderInboxMultipart,
         m_ui->memTextInboxMultipart, m_store.qrySMSInboxMultipart,
         {C{QStringLiteral("number"), QStringLiteral("From")}, C{QStringLiteral("phone"), QStringLiteral("To")},
          C{QStringLiteral("smsdate"), QStringLiteral("Data e ora")}}},
        {SmsFolder::Outbox, m_ui->gridOutbox, m_ui->lblHeaderOutbox, m_ui->memTextOutbox, m_store.qrySmsOutbox,
         {C{QStringLiteral("number"), QStringLiteral("To")}, C{QStringLiteral("phone"), QStringLiteral("From")},
          C{kProcessed, QStringLiteral("_")}, C{QStringLiteral("insertdate"), QStringLiteral("Data e ora")},
          C{QStringLiteral("error"), QStringLiteral("?")}, C{QStringLiteral("text"), QStringLiteral("Anteprima SMS")}}},
        {SmsFolder::Drafts, m_ui->GridDraft, m_ui->lblHeaderBozze, m_ui->memTextBozze, m_store.qrySmsDraft,
         {C{QStringLiteral("number"), QStringLiteral("From")}, C{QStringLiteral("phone"), QStringLiteral("To")},
          C{QStringLiteral("insertdate"), QStringLiteral("Data e ora")}}},
        {SmsFolder::Trash, m_ui->GridTrash, m_ui->lblHeaderCestino, m_ui->memTextCestino, m_store.qrySmsTrash,
         {C{QStringLiteral("from"), QStringLiteral("Cartella")}, C{QStringLiteral("number"), QStringLiteral("From")},
          C{QStringLiteral("phone"), QStringLiteral("To")}, C{QStringLiteral("insertdate"), QStringLiteral("Data e ora")}}},
    };
    for (const Spec &s : specs) {
        auto *grid = new ColumnProxy(s.dataset, s.columns, this);
        // The hook and the slots below outlive this loop, so the folder is captured by value; ds
        // refers to the dataset object itself, not to the Spec entry that points to it.
        const SmsFolder folder = s.folder;
        // Unread (waiting) rows in bold; the flags as words a screen reader reads.
        grid->setRoleHook([folder, &ds = *s.dataset](int row, const QString &field, int role) -> QVariant {
            const bool hasFlag = folder == SmsFolder::Inbox || folder == SmsFolder::Outbox;
            if (!hasFlag)
                return {};
            // A null flag converts to 0 and so counts as waiting, like a stored 0; any other value
            // counts as done.
            const bool waiting = ds.value(row, kProcessed).toInt() == 0;
            if (role == Qt::FontRole && waiting) {
                QFont bold;
                bold.setBold(true);
                return bold;
            }
            // The same flag reads differently by direction: 0 is "Non letto" in the Inbox but "In
            // attesa" in the Outbox, and 1 is "Letto" or "Inviato".
            if (role == Qt::DisplayRole && field == kProcessed) {
                if (folder == SmsFolder::Inbox)
                    return waiting ? QStringLiteral("Non letto") : QStringLiteral("Letto");
                return waiting ? QStringLiteral("In attesa") : QStringLiteral("Inviato");
            }
            // Only an error above zero is named: 3 shows as "Errore 3", while null and 0 show as
            // "OK".
            if (role == Qt::DisplayRole && field == QLatin1String("error"))
                return ds.value(row, field).toInt() > 0 ? QStringLiteral("Errore %1").arg(ds.value(row, field).toInt())
                                                        : QStringLiteral("OK");
            return {};
        });
        bindGrid(s.grid, grid);
        // The context menu is built from the actions added to the grid itself further down; a grid
        // given none, such as the drafts, has no menu.
        s.grid->setContextMenuPolicy(Qt::ActionsContextMenu);
        m_folders.push_back({s.folder, s.grid, s.header, s.text, s.dataset});
        const Folder *f = &m_folders.back();
        // Looks the folder up by key at each call instead of holding a pointer into m_folders,
        // which is still growing in this loop.
        connect(s.dataset, &DataSet::currentRowChanged, this, [this, folder] {
            if (const Folder *ff = folderOf(folder))
                showPreview(*ff);
        });
        // A refresh can put another message under the same row number, so a reset redraws the
        // preview even without a row change.
        connect(grid, &QAbstractItemModel::modelReset, this, [this, folder] {
            if (const Folder *ff = folderOf(folder))
                showPreview(*ff);
        });
        Q_UNUSED(f);
    }
    // The automatic read mark of the Inbox: a click, a key, the wheel.
    m_ui->gridInbox->installEventFilter(this);
    // The scroll area receives the keys itself, but its viewport receives the wheel, so the filter
    // has to sit on both.
    m_ui->gridInbox->viewport()->installEventFilter(this);
    connect(m_ui->gridInbox, &QTableView::clicked, this, [this] { autoMarkRead(); });

    // Pop-up menus (also reachable with the context-menu key).
    for (QTableView *grid : {m_ui->gridInbox, m_ui->GridInboxMultipart})
        grid->addActions({m_ui->AcnForward, m_ui->AcnReply, m_ui->AcnMarkRead, m_ui->AcnMarkUnread, m_ui->AcnDelete});
    m_ui->gridOutbox->addActions({m_ui->AcnForward, m_ui->AcnDelete});
    m_ui->GridTrash->addActions({m_ui->AcnRestore});
}

// Returns a pointer into m_folders, or null for a folder not entered there; setupFolders must have
// finished adding entries before such a pointer is used.
const frmSms::Folder *frmSms::folderOf(SmsFolder folder) const
{
    for (const Folder &f : m_folders)
        if (f.folder == folder)
            return &f;
    return nullptr;
}

DataSet *frmSms::folderDataset(SmsFolder folder) const
{
    const Folder *f = folderOf(folder);
    return f ? f->dataset : nullptr;
}

// Read from the visible page, so no second record of the folder can get out of step with it. On
// the compose page there is no folder, and the actions that need a message return without doing
// anything.
std::optional<SmsFolder> frmSms::currentFolder() const
{
    QWidget *page = m_ui->stkPanels->currentWidget();
    const std::pair<QWidget *, SmsFolder> pages[] = {
        {m_ui->pageInbox, SmsFolder::Inbox},   {m_ui->pageInboxMultipart, SmsFolder::InboxMultipart},
        {m_ui->pageOutbox, SmsFolder::Outbox}, {m_ui->pageBozze, SmsFolder::Drafts},
        {m_ui->pageCestino, SmsFolder::Trash}};
    for (const auto &[p, folder] : pages)
        if (p == page)
            return folder;
    return std::nullopt;
}

QTableView *frmSms::CurrentGrid() const
{
    const auto folder = currentFolder();
    const Folder *f = folder ? folderOf(*folder) : nullptr;
    return f ? f->grid : nullptr;
}

void frmSms::showPreview(const Folder &f)
{
    DataSet *ds = f.dataset;
    // A closed list or one without a current row empties the preview, so the text of the message
    // shown before does not stay behind.
    if (!ds->isOpen() || ds->currentRow() < 0) {
        f.header->clear();
        f.text->clear();
        return;
    }
    // The folders' datasets do not all have the same fields; a missing one gives an invalid value,
    // which ends up as empty text instead of a failed lookup.
    auto v = [ds](const char *field) { return ds->hasField(QLatin1String(field)) ? ds->value(QLatin1String(field)) : QVariant(); };
    QStringList lines;
    switch (f.folder) {
    case SmsFolder::Outbox:
        lines << QStringLiteral("A : ") + v("number").toString() << QStringLiteral("Da : ") + v("phone").toString()
              << QStringLiteral("Inviato il : ") + dateText(v("processed_date"))
              << QStringLiteral("Data inserimento : ") + dateText(v("insertdate"));
        break;
    case SmsFolder::Trash:
        lines << QStringLiteral("Da : ") + v("number").toString() << QStringLiteral("A : ") + v("phone").toString()
              << QStringLiteral("Data : ") + dateText(v("processed_date"));
        break;
    // Covers both inboxes and the drafts, whose messages are described as received.
    default:
        lines << QStringLiteral("Da : ") + v("number").toString() << QStringLiteral("A : ") + v("phone").toString()
              << QStringLiteral("Ricevuto il : ") + dateText(v("smsdate"))
              << QStringLiteral("Scaricato il : ") + dateText(v("insertdate"));
        break;
    }
    // Plain text only: a message is never read as markup.
    f.header->setTextFormat(Qt::PlainText);
    f.header->setText(lines.join(QLatin1Char('\n')));
    f.text->setPlainText(v("text").toString());
}

void frmSms::ShowFolder(bool compose, SmsFolder folder)
{
    const bool composing = m_ui->stkPanels->currentWidget() == m_ui->pageCompose;
    // Only a compose request while already composing keeps what was typed. Any other switch ends
    // in clearCompose, so reply and forward, which start from a folder, find empty fields to
    // append to.
    if (!(compose && composing)) {
        if (!m_ui->memMessaggio->toPlainText().isEmpty()) {
            if (AskYesNo(QStringLiteral("Ci sono modifiche non salvate, vuoi salvarle?")))
                showInformation(QStringLiteral("Funzione ancora non implementata"));
        }
        clearCompose();
    }
    if (compose) {
        m_ui->stkPanels->setCurrentWidget(m_ui->pageCompose);
        // Undoes the state a reply leaves behind: recipient choice visible, numbers editable.
        // AcnReplyExecute sets the opposite, and must therefore do so after calling this.
        m_ui->grpDestinatari->show();
        m_ui->grpRispondi->hide();
        m_ui->memNumeri->setReadOnly(false);
        return;
    }
    // Indexed by the numeric value of the folder, so the pages must stand in the order of the
    // SmsFolder values, and a new value needs a page here or the index runs past the end.
    QWidget *pages[] = {m_ui->pageInbox, m_ui->pageInboxMultipart, m_ui->pageOutbox, m_ui->pageBozze,
                        m_ui->pageCestino};
    m_ui->stkPanels->setCurrentWidget(pages[int(folder)]);
    if (const Folder *f = folderOf(folder)) {
        showPreview(*f);
        f->grid->setFocus();
    }
}

void frmSms::AcnGetExecute()
{
    for (QLabel *l : statusBar()->findChildren<QLabel *>())
        l->setText(QStringLiteral("Caricamento..."));
    // Trash and drafts are not in this list: code that changes the trash refreshes it separately.
    for (DataSet *ds : {m_store.qrySmsInbox, m_store.qrySmsInboxUnread, m_store.qrySmsOutbox,
                        m_store.qrySmsOutboxUnsend, m_store.qrySMSInboxMultipart})
        ds->refresh();
    UpdateCounters();
}

void frmSms::UpdateCounters()
{
    // A list that is not open counts as zero, so the counters can be redone at any moment, even
    // before the datasets are opened.
    auto rows = [](DataSet *ds) { return ds->isOpen() ? ds->count() : 0; };
    const int unread = rows(m_store.qrySmsInboxUnread);
    const int unsent = rows(m_store.qrySmsOutboxUnsend);
    auto *status1 = findChild<QLabel *>(QStringLiteral("lblStatusInbox"));
    auto *status2 = findChild<QLabel *>(QStringLiteral("lblStatusOutbox"));
    status1->setText(QStringLiteral("Inbox - Totale : %1 - Non Letti : %2").arg(rows(m_store.qrySmsInbox)).arg(unread));
    status2->setText(
        QStringLiteral("Outbox - Totale : %1 - Non Inviati : %2").arg(rows(m_store.qrySmsOutbox)).arg(unsent));
    // The button shows a number only when something waits: 3 unread give "Inbox (3)", none gives
    // plain "Inbox".
    m_ui->btnInbox->setText(unread > 0 ? QStringLiteral("Inbox (%1)").arg(unread) : QStringLiteral("Inbox"));
    m_ui->btnOutbox->setText(unsent > 0 ? QStringLiteral("Outbox (%1)").arg(unsent) : QStringLiteral("Outbox"));
}

// ---------------------------------------------------------------- read marks

void frmSms::ScheduleUpdate(int ms, qint64 id, int status, SmsFolder folder)
{
    // There is one slot, not a queue: the earlier mark is dropped unwritten. Going from unread
    // message 7 to unread message 8 within the delay of 500 ms leaves 7 unread and marks 8.
    m_markTimer.stop();
    m_pending = {id, status, folder};
    m_markTimer.start(ms);
}

void frmSms::runPendingMark()
{
    m_markTimer.stop();
    // Works from a copy, so a mark scheduled while the lists are refreshed cannot change the one
    // being carried out.
    const PendingMark mark = m_pending;
    // The message is addressed by the id stored when the mark was scheduled; the operator may have
    // moved to another row since.
    m_gateway.markProcessed(mark.folder, mark.id, mark.status);
    DataSet *ds = folderDataset(mark.folder);
    // Remembers the message shown now, which need not be the marked one. The refresh may renumber
    // the rows, so the way back goes through the id; null means there is nothing to return to.
    const QVariant shown = ds && ds->isOpen() && ds->currentRow() >= 0 ? ds->value(kId) : QVariant();
    AcnGetExecute();
    if (mark.folder == SmsFolder::Trash)
        m_store.qrySmsTrash->refresh();
    if (ds && !shown.isNull())
        ds->locate(kId, shown);
}

void frmSms::autoMarkRead()
{
    // An empty optional also differs from Inbox, so the compose page returns here as well.
    if (currentFolder() != SmsFolder::Inbox)
        return;
    DataSet *ds = m_store.qrySmsInbox;
    if (!ds->isOpen() || ds->currentRow() < 0)
        return;
    // Messages already read are not written again. The half second spares those the operator
    // merely passes on the way to another unread one.
    if (ds->value(kProcessed).toInt() == 0)
        ScheduleUpdate(500, ds->value(kId).toLongLong(), 1, SmsFolder::Inbox);
}

void frmSms::markCurrent(int status)
{
    const auto folder = currentFolder();
    if (!folder || *folder == SmsFolder::Drafts)
        return;
    DataSet *ds = folderDataset(*folder);
    if (!ds || !ds->isOpen() || ds->isEmpty() || ds->currentRow() < 0)
        return;
    // Goes through the same timer as the automatic mark on purpose: "unread" chosen less than 500
    // ms after a click replaces the waiting "read", which would otherwise overwrite it.
    ScheduleUpdate(5, ds->value(kId).toLongLong(), status, *folder);
}

void frmSms::moveRow(int delta)
{
    const auto folder = currentFolder();
    DataSet *ds = folder ? folderDataset(*folder) : nullptr;
    if (!ds || !ds->isOpen() || ds->isEmpty())
        return;
    // Stays within the list: with 10 rows, row 9 plus 1 remains 9, and no current row (-1) plus 1
    // gives 0. The empty list has to be ruled out above, as clamp needs an upper bound not below
    // the lower one.
    const int row = std::clamp(ds->currentRow() + delta, 0, ds->count() - 1);
    ds->setCurrentRow(row);
    // Setting the row in code raises no click on the grid, so the read mark has to be requested
    // here.
    autoMarkRead();
}

bool frmSms::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees the event before the grid does; the zero timer puts the check off until the
    // event has been handled and the current row is up to date.
    if ((watched == m_ui->gridInbox || watched == m_ui->gridInbox->viewport()) &&
        (event->type() == QEvent::KeyRelease || event->type() == QEvent::Wheel))
        QTimer::singleShot(0, this, [this] { autoMarkRead(); });
    if (watched == m_ui->memMessaggio && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;   // the text takes no line break
    }
    if (watched == m_ui->memMessaggio && event->type() == QEvent::KeyRelease)
        updateComposeCounters();
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------- messages

void frmSms::AcnDeleteExecute()
{
    const PromptAnswer answer = prompter().show({PromptKind::Confirmation, {},
                                                 QStringLiteral("Vuoi sposatare il messaggio nel cestino?"),
                                                 PromptButtons::OkCancel});
    if (answer != PromptAnswer::Ok)
        return;
    const auto folder = currentFolder();
    if (!folder)
        return;
    if (*folder == SmsFolder::Drafts) {
        showInformation(QStringLiteral("Cancellazione dalle bozze ancora non implementata"));
        return;
    }
    if (*folder == SmsFolder::InboxMultipart || *folder == SmsFolder::Trash) {
        showInformation(QStringLiteral("Cancellazione ancora non implementata"));
        return;
    }
    DataSet *ds = folderDataset(*folder);
    // Only Inbox and Outbox get this far. The row is read after the answer, so it is the one
    // current at that moment.
    if (!ds->isOpen() || ds->currentRow() < 0 || ds->value(kId).isNull())
        return;
    try {
        m_gateway.moveToTrash(*folder, ds->value(kId).toLongLong());
    } catch (const DbError &e) {
        showWarning(QStringLiteral("Il messaggio non è stato spostato nel cestino.\r\n\r\n") + e.message());
    }
    // Refreshed after a failure too, so the grids show what the database holds; the trash is done
    // apart because AcnGetExecute leaves it out.
    m_store.qrySmsTrash->refresh();
    AcnGetExecute();
}

void frmSms::AcnRestoreExecute()
{
    if (currentFolder() != SmsFolder::Trash)
        return;
    DataSet *ds = m_store.qrySmsTrash;
    if (!ds->isOpen() || ds->currentRow() < 0)
        return;
    try {
        m_gateway.restoreFromTrash(ds->value(kId).toLongLong());
    } catch (const DbError &e) {
        showWarning(QStringLiteral("Il messaggio non è stato ripristinato.\r\n\r\n") + e.message());
    }
    // The message leaves this list and returns to another, so both sides are reloaded, whether or
    // not the restore succeeded.
    ds->refresh();
    AcnGetExecute();
}

void frmSms::AcnReplyExecute()
{
    const auto folder = currentFolder();
    DataSet *ds = folder ? folderDataset(*folder) : nullptr;
    if (!ds || !ds->isOpen() || ds->currentRow() < 0 || ds->value(QStringLiteral("text")).toString().isEmpty())
        return;
    // In the Outbox this is the number the message went to, so a reply there writes to the same
    // person again.
    const QString number = ds->value(QStringLiteral("number")).toString();
    // Must come first: it empties the fields and restores normal compose mode, which would wipe
    // out the number and the reply state set below.
    ShowFolder(true);
    m_ui->memNumeri->appendPlainText(number);
    m_ui->grpDestinatari->hide();
    m_ui->grpRispondi->show();
    m_ui->memNumeri->setReadOnly(true);
    updateComposeCounters();
    m_ui->memMessaggio->setFocus();
}

void frmSms::AcnForwardExecute()
{
    const auto folder = currentFolder();
    DataSet *ds = folder ? folderDataset(*folder) : nullptr;
    if (!ds || !ds->isOpen() || ds->currentRow() < 0)
        return;
    const QString text = ds->value(QStringLiteral("text")).toString();
    if (text.isEmpty())
        return;
    // Only the text is carried over, after the fields have been cleared; the recipients are left
    // to the operator, hence the focus on the numbers.
    ShowFolder(true);
    m_ui->memMessaggio->appendPlainText(text);
    updateComposeCounters();
    m_ui->memNumeri->setFocus();
}

void frmSms::AncSaveExecute()
{
    const auto folder = currentFolder();
    DataSet *ds = folder ? folderDataset(*folder) : nullptr;
    if (!ds || !ds->isOpen() || ds->isEmpty() || ds->currentRow() < 0)
        return;
    FilePrompt prompt;
    prompt.mode = FilePrompt::Mode::Save;
    prompt.caption = QStringLiteral("Save as ...");
    prompt.folder = QDir::currentPath();
    prompt.filter = QStringLiteral("Eml File (*.eml);;Text file (*.txt)");
    QString path = chooseFile(prompt);
    if (path.isEmpty())
        return;
    // Only a name without any suffix gets one: "nota" becomes "nota.eml", "nota.txt" stays. The
    // suffix does not affect the content, which is the same for both file types.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".eml");
    SmsExport message;
    message.outgoing = *folder == SmsFolder::Outbox;
    message.number = ds->value(QStringLiteral("number")).toString();
    message.phone = ds->value(QStringLiteral("phone")).toString();
    message.text = ds->value(QStringLiteral("text")).toString();
    // Outgoing messages take the insertion date, and so do lists that have no smsdate field, such
    // as one that offers only insertdate.
    const QString dateField = message.outgoing || !ds->hasField(QStringLiteral("smsdate")) ? QStringLiteral("insertdate")
                                                                                             : QStringLiteral("smsdate");
    message.date = ds->value(dateField).toDateTime();
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failure
    // at any of the three steps leaves an existing file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(smsExportText(message).toUtf8()) < 0 || !file.commit()) {
        showError(QStringLiteral("Impossibile salvare il file.\r\n\r\n") + file.errorString());
        return;
    }
    showInformation(QStringLiteral("File ") + path + QStringLiteral(" salvato!"));
}

// ---------------------------------------------------------------- compose

void frmSms::setupCompose()
{
    auto bindCombo = [](QComboBox *combo, DataSet *ds, const QString &field) {
        combo->setModel(ds);
        // The column is looked up again after each reset, because the field positions are known
        // only once the dataset is loaded; an unknown field (-1) falls back to column 0. The reset
        // also leaves the box with nothing chosen.
        QObject::connect(ds, &QAbstractItemModel::modelReset, combo, [combo, ds, field] {
            combo->setModelColumn(std::max(0, ds->fieldIndex(field)));
            combo->setCurrentIndex(-1);
        });
    };
    bindCombo(m_ui->cmbMezzo, m_cellMezzi, QStringLiteral("mezzo"));
    bindCombo(m_ui->cmbRubrica, m_cellVolontari, QStringLiteral("nominativo"));
    bindCombo(m_ui->cmbFestivo, m_store.TblSq_festivi, QStringLiteral("squadra"));
    bindCombo(m_ui->cmbFeriale, m_store.TblSq_feriale, QStringLiteral("squadra"));
    // The position in these lists is the recipient kind: 0 to 3 must mean the same here, in
    // chooseRecipientKind and in the switch of chooseRecipient.
    const QList<QRadioButton *> kinds = {m_ui->rbMezzo, m_ui->rbRubrica, m_ui->rbFestivo, m_ui->rbFeriale};
    const QList<QComboBox *> pickers = {m_ui->cmbMezzo, m_ui->cmbRubrica, m_ui->cmbFestivo, m_ui->cmbFeriale};
    for (int k = 0; k < 4; ++k) {
        connect(kinds[k], &QRadioButton::clicked, this, [this, k] { chooseRecipientKind(k); });
        // activated comes only from a choice by the operator, so resetting the index to -1 in code
        // does not fetch any numbers.
        connect(pickers[k], &QComboBox::activated, this, [this, k](int row) {
            guarded([&] { chooseRecipient(k, row); });
        });
    }
    m_ui->memMessaggio->installEventFilter(this);
    connect(m_ui->memMessaggio, &QPlainTextEdit::textChanged, this, &frmSms::updateComposeCounters);
    connect(m_ui->memNumeri, &QPlainTextEdit::textChanged, this, &frmSms::updateComposeCounters);
    connect(m_ui->btnInvia, &QPushButton::clicked, this, [this] { guarded([this] { btnInviaClick(); }); });
    connect(m_ui->btnPulisci, &QPushButton::clicked, this, &frmSms::btnPulisciClick);
    connect(m_ui->btnSalvaBozza, &QPushButton::clicked, this,
            [] { showInformation(QStringLiteral("Funzione ancora non implementata")); });
    chooseRecipientKind(0);
}

void frmSms::chooseRecipientKind(int kind)
{
    const QList<QRadioButton *> kinds = {m_ui->rbMezzo, m_ui->rbRubrica, m_ui->rbFestivo, m_ui->rbFeriale};
    const QList<QComboBox *> pickers = {m_ui->cmbMezzo, m_ui->cmbRubrica, m_ui->cmbFestivo, m_ui->cmbFeriale};
    // setChecked does not emit clicked, so this does not call the method again through its own
    // connection.
    kinds[kind]->setChecked(true);
    // Changing the kind discards the numbers already listed, those typed by hand included.
    m_ui->memNumeri->clear();
    for (int k = 0; k < 4; ++k) {
        pickers[k]->setEnabled(k == kind);
        pickers[k]->setCurrentIndex(-1);
    }
    updateComposeCounters();
}

void frmSms::chooseRecipient(int kind, int row)
{
    if (row < 0)
        return;
    QStringList numbers;
    switch (kind) {
    case 0: numbers << m_cellMezzi->value(row, QStringLiteral("telefono")).toString(); break;
    case 1: numbers << m_cellVolontari->value(row, QStringLiteral("numero")).toString(); break;
    case 2:
        // A team row stands for several people: its id is turned into the mobile numbers of the
        // members, whereas the first two kinds yield the one number in the row.
        numbers = Personnel(m_store.connection())
                      .teamMobileNumbers(Personnel::Team::Holiday,
                                         m_store.TblSq_festivi->value(row, QStringLiteral("id_festivo")));
        break;
    case 3:
        numbers = Personnel(m_store.connection())
                      .teamMobileNumbers(Personnel::Team::Weekday,
                                         m_store.TblSq_feriale->value(row, QStringLiteral("id_feriale")));
        break;
    default: return;
    }
    // Replaces the whole list, so a second choice does not add to the first. One number per line
    // is the form recipients() takes apart.
    m_ui->memNumeri->setPlainText(numbers.join(QLatin1Char('\n')));
    updateComposeCounters();
}

QStringList frmSms::recipients() const
{
    QStringList lines;
    // Blank lines are skipped and spaces trimmed: " 111 ", an empty line and "222" give two
    // recipients. Duplicates stay, and each one is queued.
    for (const QString &line : m_ui->memNumeri->toPlainText().split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    return lines;
}

void frmSms::updateComposeCounters()
{
    const QString text = m_ui->memMessaggio->toPlainText();
    // QString counts UTF-16 units, so a character outside the basic plane, such as most emoji,
    // adds 2.
    m_ui->lblTotCaratteri->setText(QString::number(text.size()));
    m_ui->lblTotSms->setText(QString::number(smsPieceCount(text)));
    m_ui->lblTotDestinatari->setText(QString::number(recipients().size()));
}

void frmSms::btnInviaClick()
{
    if (!m_store.settings.smsd) {
        showError(QStringLiteral("SMS Disabilitati"));
        return;
    }
    const QStringList numbers = recipients();
    if (numbers.isEmpty()) {
        showWarning(QStringLiteral("Nessun destinatario."));
        return;
    }
    const QString text = m_ui->memMessaggio->toPlainText();
    // Each recipient gets a message of its own. The fields are cleared only after the loop, so an
    // exception on the way leaves the text and the numbers in place.
    for (const QString &number : numbers)
        QueueSms(m_store, number, text);
    clearCompose();
    UpdateCounters();
    // For ten seconds this temporary message takes the place of the two counter labels in the
    // status bar.
    statusBar()->showMessage(QStringLiteral("Messaggio in coda per %1 destinatari: l'esito dell'invio compare nella "
                                            "cartella Outbox.")
                                 .arg(numbers.size()),
                             10000);
}

void frmSms::btnPulisciClick()
{
    clearCompose();
}

void frmSms::clearCompose()
{
    m_ui->memMessaggio->clear();
    m_ui->memNumeri->clear();
    // Besides going back to the first kind, this empties all four recipient boxes.
    chooseRecipientKind(0);
    updateComposeCounters();
}

// ---------------------------------------------------------------- life

void frmSms::connectActions()
{
    // Gives each action the same guarded wrapper, so a new action should be connected through it
    // rather than directly.
    auto on = [this](QAction *action, std::function<void()> body) {
        connect(action, &QAction::triggered, this, [body] { guarded(body); });
    };
    on(m_ui->AcnWrite, [this] { ShowFolder(true); });
    on(m_ui->AcnGet, [this] { AcnGetExecute(); });
    on(m_ui->AcnReply, [this] { AcnReplyExecute(); });
    on(m_ui->AcnForward, [this] { AcnForwardExecute(); });
    on(m_ui->AcnDelete, [this] { AcnDeleteExecute(); });
    on(m_ui->AcnRestore, [this] { AcnRestoreExecute(); });
    on(m_ui->AcnPrevius, [this] { moveRow(-1); });
    on(m_ui->AcnNext, [this] { moveRow(1); });
    on(m_ui->AcnMarkRead, [this] { AcnMarkReadExecute(); });
    on(m_ui->AcnMarkUnread, [this] { AcnMarkUnreadExecute(); });
    on(m_ui->AncSave, [this] { AncSaveExecute(); });
    on(m_ui->AcnClose, [this] { close(); });
    on(m_ui->AcnInbox, [this] { ShowFolder(false, SmsFolder::Inbox); });
    on(m_ui->AcnInboxMultipart, [this] { ShowFolder(false, SmsFolder::InboxMultipart); });
    on(m_ui->AcnOutbox, [this] { ShowFolder(false, SmsFolder::Outbox); });
    on(m_ui->AcnDraft, [this] { ShowFolder(false, SmsFolder::Drafts); });
    on(m_ui->AcntTrash, [this] { ShowFolder(false, SmsFolder::Trash); });
    // The buttons trigger the actions instead of calling the methods, so they share the guarded
    // path and do nothing while their action is disabled.
    connect(m_ui->btnCompose, &QPushButton::clicked, m_ui->AcnWrite, &QAction::trigger);
    connect(m_ui->btnInbox, &QPushButton::clicked, m_ui->AcnInbox, &QAction::trigger);
    connect(m_ui->btnInboxMultipart, &QPushButton::clicked, m_ui->AcnInboxMultipart, &QAction::trigger);
    connect(m_ui->btnOutbox, &QPushButton::clicked, m_ui->AcnOutbox, &QAction::trigger);
    connect(m_ui->btnDraft, &QPushButton::clicked, m_ui->AcnDraft, &QAction::trigger);
    connect(m_ui->btnTrash, &QPushButton::clicked, m_ui->AcntTrash, &QAction::trigger);
}

void frmSms::showEvent(QShowEvent *event)
{
    guarded([this] {
        for (DataSet *ds : {m_cellVolontari, m_cellMezzi})
            ds->open();
        // The store's datasets may already be open for another user of the store, so they are
        // opened only if needed; the window's own two lists above were closed by the last
        // closeEvent.
        for (DataSet *ds : {m_store.TblSq_feriale, m_store.TblSq_festivi})
            if (!ds->isOpen())
                ds->open();
        for (DataSet *ds : {m_store.qrySmsInbox, m_store.qrySmsInboxUnread, m_store.qrySMSInboxMultipart,
                            m_store.qrySmsOutbox, m_store.qrySmsOutboxUnsend, m_store.qrySmsTrash, m_store.qrySmsDraft})
            if (!ds->isOpen())
                ds->open();
        UpdateCounters();
    });
    QMainWindow::showEvent(event);
}

void frmSms::closeEvent(QCloseEvent *event)
{
    // A read mark still waiting is given up: a message clicked less than 500 ms before closing
    // stays unread.
    m_markTimer.stop();
    // Only the window's own lists are closed, the store's datasets being shared.
    m_cellVolontari->close();
    m_cellMezzi->close();
    event->accept();
    hide();
}

} // namespace quadrillo
