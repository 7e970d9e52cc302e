#pragma once
// "Tabellone": the wall board of the operations room. Full screen, large
// type, read-only: the vehicles in service (state word and picture,
// position, crew, time in the state), the services under way (sheet number,
// type, place, vehicle, phase reached), the personnel present, the date, the
// clock, the association's name, and the hospitals' feed items as a ticker
// when the feeds are on. It follows the live lists (data/LiveLists.h) and
// polls nothing of its own; long lists turn their pages by themselves. When
// the database cannot be reached it says so in words, and the last rows stay,
// marked old, with the time they were read. Nothing on it edits, opens a
// menu or asks a password. Esc closes it, F11 leaves or enters full screen.
//
// Opened from "Azioni" > "Tabellone", or as the whole program with
// `quadrillo --board` (startBoardOnly), which refuses an account that could
// change the register unless told otherwise.
#include "shell/Board.h"
#include "shell/LiveFeeds.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>

namespace Ui { class FrmTabellone; }

namespace quadrillo {

class BoardSection;
class ModServ;
struct AccountRights;

class FrmTabellone : public QWidget {
    Q_OBJECT
public:
    explicit FrmTabellone(ModServ &mod, QWidget *parent = nullptr);
    ~FrmTabellone() override;

    static FrmTabellone *instance();
    static FrmTabellone &ensureInstance(ModServ &mod, QWidget *parent);

    static constexpr int PageTurnMs = 8000;
    static constexpr int TickerTurnMs = 6000;
    // The type of the rows for a board this many pixels high (at least 22;
    // 24 at 768, 33 at 1080).
    static int textPixelsFor(int height);

    BoardContent &content() { return m_content; }
    BoardSection *vehicles() const;
    BoardSection *services() const;
    BoardSection *people() const;
    // The banner's text (empty while the board is current).
    QString statusText() const;
    QString tickerText() const;

    // Fills the lists from the content (at `now`, for tests).
    void fill(const QDateTime &now = QDateTime::currentDateTime());
    // Every list shows its next page.
    void turnPages();
    // The database cannot be reached (with the reason), or can again.
    void showConnection(bool connected, const QString &reason);
    // A read of the lists failed (the board's own report: no window opens).
    void readFailed(const QString &reason);
    // The hospitals' feed items shown in the ticker.
    void setTickerItems(const QStringList &items);

    // The association's name (NOME ASSOCIAZIONE; SIGLA ASSOCIAZIONE when it has none).
    void showAssociationName(const QString &name);

    // The text of the refusal of an account that could write.
    static QString refusalText(const AccountRights &rights);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void tick();
    void applySizes();
    void refreshFeeds();
    void showTicker();

    std::unique_ptr<Ui::FrmTabellone> m_ui;
    ModServ &m_mod;
    BoardContent m_content;
    QTimer m_clock;
    QTimer m_pages;
    QTimer m_ticker;
    QTimer m_feedTimer;
    FeedDownloader m_feeds;
    QStringList m_tickerItems;
    int m_tickerIndex = 0;
    bool m_connected = true;
    QString m_failure;
    bool m_opened = false;
    static QPointer<FrmTabellone> s_instance;
};

// The board as the whole program: checks the account (an account that could
// change the register is refused, with a message, unless `allowWriting`),
// makes the live lists report to the board instead of opening windows, and
// returns the board, not yet shown; nullptr when refused. When the server
// cannot be reached yet, the check runs once it answers (and a refusal then
// ends the program with exit code 3).
FrmTabellone *startBoardOnly(ModServ &mod, bool allowWriting);

} // namespace quadrillo
