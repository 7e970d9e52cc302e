/*
 * Keeps a wall display of three lists, a clock, a status banner and a feed ticker up to date. New
 * data arrives as BoardContent's changed signal, which runs fill() to rebuild the rows, and the
 * one-second clock reruns fill() twice a minute so that elapsed times advance. The timers run only
 * between showEvent() and hideEvent(), with m_opened marking that span. m_connected and m_failure
 * hold two separate causes of old data, and showConnection() joins them into one banner.
 * startBoardOnly() builds the board for use as the whole program and adds the account check.
 */
#include "shell/ui/FrmTabellone.h"

#include "ui_FrmTabellone.h"

#include "data/AccountRights.h"
#include "data/ChangeCounters.h"
#include "data/Errors.h"
#include "data/ModServ.h"
#include "data/Prompt.h"
#include "data/Utils.h"
#include "shell/ui/BoardSection.h"
#include "shell/ui/Icons.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLocale>
#include <memory>

namespace quadrillo {

QPointer<FrmTabellone> FrmTabellone::s_instance;

namespace {
constexpr int FeedRefreshMs = 300000;   // as the dashboard's feeds
// tick() turns this into 30 seconds and takes a remainder by it, so the value must stay a whole
// number of seconds; anything under 1000 would make that a remainder by zero.
constexpr int RefillMs = 30000;         // the times in the states move on

// Turns a stored exception into text by throwing it again, so that the handlers can tell its type.
// `error` must not be null, since rethrowing a null pointer is undefined. Anything that is neither
// an Error nor a std::exception falls through to the general text.
QString errorText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Error &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
    }
    return QStringLiteral("errore sconosciuto");
}
} // namespace

// A row's letters take 1/32 of the height, rounded down. The floor takes over below 704: a height
// of 600 gives 18, which becomes 22.
int FrmTabellone::textPixelsFor(int height)
{
    return std::max(22, height / 32);
}

FrmTabellone::FrmTabellone(ModServ &mod, QWidget *parent)
    : QWidget(parent, Qt::Window), m_ui(std::make_unique<Ui::FrmTabellone>()), m_mod(mod),
      m_content(mod.liveLists())
{
    m_ui->setupUi(this);
    s_instance = this;
    // Closing only hides the board, so the same object can be shown again, and hideEvent() does
    // the shutting down.
    setAttribute(Qt::WA_DeleteOnClose, false);

    m_ui->secMezzi->setTitle(QStringLiteral("Mezzi in servizio"));
    // fill() writes each row's cells in the order of these headings, so a column added or moved
    // here must be changed there too. The state picture also goes by position (column 1).
    m_ui->secMezzi->setColumns({{QStringLiteral("Mezzo"), 2},
                                {QStringLiteral("Stato"), 7},
                                {QStringLiteral("Da"), 3},
                                {QStringLiteral("Posizione"), 5},
                                {QStringLiteral("Equipaggio"), 7}});
    m_ui->secServizi->setTitle(QStringLiteral("Servizi in corso"));
    m_ui->secServizi->setColumns({{QStringLiteral("Scheda"), 2},
                                  {QStringLiteral("Tipo"), 4},
                                  {QStringLiteral("Luogo"), 7},
                                  {QStringLiteral("Mezzo"), 2},
                                  {QStringLiteral("Fase"), 5}});
    m_ui->secPersonale->setTitle(QStringLiteral("Presenti"));
    m_ui->secPersonale->setColumns({{QStringLiteral("Nominativo"), 5}, {QStringLiteral("Dalle"), 2}});
    m_ui->lblStato->hide();
    m_ui->lblTicker->hide();
    showAssociationName(ReadSetting(mod, QStringLiteral("OPTIONS"), QStringLiteral("NOME ASSOCIAZIONE")));

    connect(&m_content, &BoardContent::changed, this, [this] {
        // A change clears the failure only while the connection stands; otherwise the failure
        // stays noted until a later change arrives with the connection up. It must be cleared
        // before the call, because showConnection() reads m_failure.
        if (m_failure.size() && m_connected) {   // read again: the board is current
            m_failure.clear();
            showConnection(true, {});
        }
        fill();
    });
    connect(&mod.changes(), &ChangePoller::connectionChanged, this, &FrmTabellone::showConnection);

    m_clock.setInterval(1000);
    connect(&m_clock, &QTimer::timeout, this, &FrmTabellone::tick);
    m_pages.setInterval(PageTurnMs);
    connect(&m_pages, &QTimer::timeout, this, &FrmTabellone::turnPages);
    m_ticker.setInterval(TickerTurnMs);
    connect(&m_ticker, &QTimer::timeout, this, &FrmTabellone::showTicker);
    m_feedTimer.setInterval(FeedRefreshMs);
    connect(&m_feedTimer, &QTimer::timeout, this, &FrmTabellone::refreshFeeds);
    connect(&m_feeds, &FeedDownloader::downloaded, this, [this](const QString &address, const QByteArray &content) {
        try {
            const ParsedFeed feed = parseRss(content, address, feedIconIndex(m_mod.settings, address), true);
            QStringList items;
            for (const FeedItem &item : feed.items)
                items << item.titolo;
            setTickerItems(items);
        } catch (const Error &) {
            setTickerItems({QStringLiteral("Segnalazioni ospedaliere non disponibili")});
        }
    });
    connect(&m_feeds, &FeedDownloader::failed, this,
            [this] { setTickerItems({QStringLiteral("Segnalazioni ospedaliere non disponibili")}); });
    tick();
}

FrmTabellone::~FrmTabellone() = default;

FrmTabellone *FrmTabellone::instance()
{
    return s_instance;
}

FrmTabellone &FrmTabellone::ensureInstance(ModServ &mod, QWidget *parent)
{
    if (!s_instance)
        new FrmTabellone(mod, parent);
    return *s_instance;
}

BoardSection *FrmTabellone::vehicles() const { return m_ui->secMezzi; }
BoardSection *FrmTabellone::services() const { return m_ui->secServizi; }
BoardSection *FrmTabellone::people() const { return m_ui->secPersonale; }

// Asks isHidden() rather than isVisible(): a label that was not itself hidden counts as shown even
// while the whole board is not yet on screen.
QString FrmTabellone::statusText() const
{
    return m_ui->lblStato->isHidden() ? QString() : m_ui->lblStato->text();
}

QString FrmTabellone::tickerText() const
{
    return m_ui->lblTicker->isHidden() ? QString() : m_ui->lblTicker->text();
}

void FrmTabellone::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    applySizes();
    if (m_opened)
        return;
    m_opened = true;
    m_content.open();
    m_clock.start();
    m_pages.start();
    if (m_mod.settings.feedRss && !m_mod.settings.feedOspedali.isEmpty()) {
        // Put up before the download starts, so that the ticker has a line to show while waiting;
        // the answer then replaces it through setTickerItems().
        setTickerItems({QStringLiteral("Aggiornamento segnalazioni in corso")});
        refreshFeeds();
        m_feedTimer.start();
        m_ticker.start();
    }
}

void FrmTabellone::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!m_opened)
        return;
    // The board's own lists cost nothing while no board shows them; the
    // desk's lists stay with the desk.
    m_opened = false;
    m_clock.stop();
    m_pages.stop();
    m_ticker.stop();
    m_feedTimer.stop();
    m_feeds.stop();
    m_mod.liveLists().close(LiveLists::List::OpenCrews);
    m_mod.liveLists().close(LiveLists::List::ServicesUnderWay);
}

void FrmTabellone::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applySizes();
}

void FrmTabellone::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (event->key() == Qt::Key_F11) {
        // The exclusive or flips only the full-screen bit, so a maximised window keeps its
        // maximised state through the change.
        setWindowState(windowState() ^ Qt::WindowFullScreen);
        return;
    }
    QWidget::keyPressEvent(event);
}

// Scales the texts from the one row size in whole-number arithmetic: a board 1080 high has rows of
// 33, a name and clock of 49 (33 * 3 / 2) and a date of 41 (33 * 5 / 4).
void FrmTabellone::applySizes()
{
    const int pixels = textPixelsFor(height());
    for (BoardSection *section : {vehicles(), services(), people()})
        section->setTextPixels(pixels);
    auto sized = [](QLabel *label, int px, bool bold) {
        QFont f = label->font();
        f.setPixelSize(px);
        f.setBold(bold);
        label->setFont(f);
    };
    sized(m_ui->lblAssociazione, pixels * 3 / 2, true);
    sized(m_ui->lblData, pixels * 5 / 4, false);
    sized(m_ui->lblOra, pixels * 3 / 2, true);
    sized(m_ui->lblStato, pixels, true);
    sized(m_ui->lblTicker, pixels, false);
    m_ui->layHeader->setSpacing(pixels);
}

void FrmTabellone::tick()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    m_ui->lblData->setText(italian.toString(now.date(), QStringLiteral("dddd d MMMM yyyy")));
    m_ui->lblOra->setText(now.toString(QStringLiteral("hh.mm.ss")));
    // True at seconds 0 and 30. The durations are reckoned against `now`, so they grow even when
    // no data has changed.
    if (now.time().second() % (RefillMs / 1000) == 0)
        fill(now);
}

void FrmTabellone::fill(const QDateTime &now)
{
    QList<BoardSection::Row> vehicleRows;
    for (const BoardVehicle &v : m_content.vehicles()) {
        BoardSection::Row row;
        // -1 stands for an unknown start and leaves the duration cell empty. A start later than
        // this machine's clock is held at 0: with `since` at 10:00:05 and `now` at 10:00:00, the
        // difference of -5 becomes 0 instead of being taken for unknown.
        const qint64 seconds = v.since.isValid() ? std::max<qint64>(0, v.since.secsTo(now)) : -1;
        row.cells = {v.mezzo, v.stato, seconds >= 0 ? durationText(seconds) : QString(), v.posizione,
                     v.crew.isEmpty() ? QStringLiteral("senza equipaggio") : v.crew};
        row.icon = stateIcon(v.stato);
        row.iconColumn = 1;
        vehicleRows << row;
    }
    vehicles()->setRows(vehicleRows);

    QList<BoardSection::Row> serviceRows;
    for (const BoardService &s : m_content.services()) {
        BoardSection::Row row;
        row.cells = {s.scheda, s.tipo, s.luogo, s.mezzo,
                     s.faseOra.isEmpty() ? s.fase : s.fase + QStringLiteral(" ") + s.faseOra};
        serviceRows << row;
    }
    services()->setRows(serviceRows);

    QList<BoardSection::Row> personRows;
    for (const BoardPerson &p : m_content.people())
        personRows << BoardSection::Row{{p.nominativo, p.ingresso}, {}, -1};
    people()->setRows(personRows);
}

void FrmTabellone::turnPages()
{
    for (BoardSection *section : {vehicles(), services(), people()})
        section->nextPage();
}

// Marks the rows as old when either cause holds: no connection, or a failed read. The connection's
// return alone does not remove the banner while m_failure is set; the text then gives m_failure as
// its reason.
void FrmTabellone::showConnection(bool connected, const QString &reason)
{
    m_connected = connected;
    const bool stale = !connected || !m_failure.isEmpty();
    for (BoardSection *section : {vehicles(), services(), people()})
        section->setStale(stale);
    if (!stale) {
        m_ui->lblStato->hide();
        return;
    }
    const QDateTime last = m_content.lastRead();
    QString text = QStringLiteral("Database non raggiungibile");
    const QString why = connected ? m_failure : reason;
    if (!why.trimmed().isEmpty())
        text += QStringLiteral(" (%1)").arg(why.trimmed());
    text += last.isValid()
                ? QStringLiteral(": i dati mostrati sono quelli delle %1 del %2, nuovo tentativo in corso.")
                      .arg(last.toString(QStringLiteral("hh.mm.ss")), last.toString(QStringLiteral("dd/MM/yyyy")))
                : QStringLiteral(": nessun dato letto finora, nuovo tentativo in corso.");
    m_ui->lblStato->setText(text);
    m_ui->lblStato->show();
}

void FrmTabellone::readFailed(const QString &reason)
{
    // An empty m_failure means that no read has failed, so a failure without a reason needs a text
    // of its own, or it would not count as one in showConnection().
    m_failure = reason.isEmpty() ? QStringLiteral("lettura non riuscita") : reason;
    showConnection(m_connected, {});
}

void FrmTabellone::showAssociationName(const QString &name)
{
    QString shown = name.trimmed();
    if (shown.isEmpty())
        shown = m_mod.settings.siglaAssociazione.trimmed();
    m_ui->lblAssociazione->setText(shown.isEmpty() ? QStringLiteral("Quadrillo") : shown);
}

void FrmTabellone::setTickerItems(const QStringList &items)
{
    m_tickerItems = items;
    m_tickerIndex = 0;
    showTicker();
}

void FrmTabellone::showTicker()
{
    if (m_tickerItems.isEmpty()) {
        m_ui->lblTicker->setText(QStringLiteral("Segnalazioni ospedaliere: nessuna segnalazione"));
    } else {
        // The index is wrapped here, before use, because the increment below may have moved it
        // past the end: with 3 items, index 3 becomes 0 and shows "(1 di 3)".
        m_tickerIndex %= int(m_tickerItems.size());
        QString text = QStringLiteral("Segnalazioni ospedaliere: ") + m_tickerItems.at(m_tickerIndex);
        if (m_tickerItems.size() > 1)
            text += QStringLiteral(" (%1 di %2)").arg(m_tickerIndex + 1).arg(m_tickerItems.size());
        m_ui->lblTicker->setText(text);
        ++m_tickerIndex;
    }
    m_ui->lblTicker->show();
}

void FrmTabellone::refreshFeeds()
{
    m_feeds.start({m_mod.settings.feedOspedali});
}

QString FrmTabellone::refusalText(const AccountRights &rights)
{
    return QStringLiteral("Il tabellone mostra i dati senza modificarli: l'account del database indicato in "
                          "servizi.ini può anche modificarli e non viene usato.\n"
                          "Usare un account con il solo permesso SELECT (vedere il README), oppure avviare con "
                          "--board-allow-writing.\n\nPermessi che consentono modifiche:\n") +
           rights.writingGrants.join(u'\n');
}

namespace {
// True when the account may be used; a refusal is said through the prompter.
bool accountAllowed(ModServ &mod)
{
    // A DbError from this read passes to the caller, which takes it as "not known yet" rather than
    // as a refusal.
    const AccountRights rights = readAccountRights(mod.connection());
    if (!rights.canWrite)
        return true;
    showError(FrmTabellone::refusalText(rights));
    return false;
}
} // namespace

FrmTabellone *startBoardOnly(ModServ &mod, bool allowWriting)
{
    bool checked = allowWriting;
    if (!checked) {
        try {
            if (!accountAllowed(mod))
                return nullptr;
            checked = true;
        } catch (const DbError &) {
            // Not reachable now: checked once it answers, before anything is shown from it.
        }
    }
    auto *board = new FrmTabellone(mod);
    // The reporter is held by the live lists and may outlive the board, hence the guarded pointer.
    mod.liveLists().setErrorReporter([shown = QPointer<FrmTabellone>(board)](std::exception_ptr error) {
        if (shown)
            shown->readFailed(errorText(error));
    });
    if (!checked) {
        // Checked at the first answer of the server: its poller's, or a read of the lists.
        auto *once = new QObject(board);
        // Shared by the copies of `check` that the two connections hold. deleteLater() removes
        // `once` only when control is back in the event loop, so another signal can still arrive
        // after the check has finished; the flag keeps it from running again.
        auto done = std::make_shared<bool>(false);
        auto check = [&mod, once, done] {
            if (*done)
                return;
            bool allowed = false;
            try {
                allowed = accountAllowed(mod);
            } catch (const DbError &) {
                return;   // tried again at the next answer
            }
            *done = true;
            once->deleteLater();
            if (!allowed)
                QCoreApplication::exit(3);
        };
        // Both connections have `once` as their context, so they end with it, or with the board
        // that owns it.
        QObject::connect(&mod.changes(), &ChangePoller::connectionChanged, once, [check](bool connected) {
            if (connected)
                check();
        });
        QObject::connect(&board->content(), &BoardContent::changed, once, check);
    }
    return board;
}

} // namespace quadrillo
