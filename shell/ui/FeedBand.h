#pragma once
// The dashboard's lower band "Segnalazioni in tempo reale": the three feeds of
// the emergency centre downloaded in the background, shown as a tree (one
// branch per feed, one leaf per item) with the selected item's title, date,
// link and text, and printed through a report template.
#include "shell/LiveFeeds.h"

#include <QMultiMap>
#include <QObject>
#include <QString>

class QAction;
class QLabel;
class QPlainTextEdit;
class QPrinter;
class QTreeWidget;
class QTreeWidgetItem;

namespace quadrillo {

class ModServ;

class FeedBand : public QObject {
    Q_OBJECT
public:
    struct Widgets {
        QTreeWidget *tree;        // TreeSegnalazioni
        QLabel *title;
        QLabel *date;
        QLabel *link;             // rich text: the only HTML of the band
        QPlainTextEdit *text;
    };
    FeedBand(ModServ &mod, const Widgets &widgets, QObject *parent = nullptr);
    ~FeedBand() override;

    // Tree node data, by role.
    enum Role {
        HasRecordRole = Qt::UserRole + 1,
        LinkRole,
        IconRole,
        DescriptionRole,
        AddressRole,
        DateRole,
        OrderRole,   // the feed's place in OSPEDALI, TRAFFICO, NEWS; -1 the error node
        ErrorRole,   // the node that reports the failed feeds
    };

    // The look before the first refresh: title and text "n/a", the single
    // node "Aggiornamento segnalazioni in corso".
    void showWaiting();
    // Starts a refresh, or shows the feeds off.
    void RefreshRss();
    // Prints one feed through its template, with a print preview.
    void PrintFeedRss(const QString &title, const QString &address);
    // Stops every running download.
    void stop();

    FeedTable &TblMemory() { return m_table; }
    FeedDownloader &downloader() { return m_downloader; }
    QString status() const { return m_status; }
    QAction *printAction() const { return m_print; }
    QAction *reloadAction() const { return m_reload; }

    static constexpr auto FeedsOff = "Segnalazioni in tempo reale disattivate";
    static constexpr auto Updating = "Aggiornamento segnalazioni in corso";
    static constexpr auto UpdateError = "Errore durante l'aggiornamento delle segnalazioni";

signals:
    // Status panel 1 of the main window.
    void statusChanged(const QString &text);

private:
    void setStatus(const QString &text);
    void downloaded(const QString &address, const QByteArray &content);
    // The feeds switched off: the single node, the memo and the status say
    // "Segnalazioni in tempo reale disattivate".
    void showFeedsOff();
    // One feed failed: the error node lists it, the other branches stay.
    void feedFailed(const QString &address, const QString &text);
    // One feed over the size limits: failed, and the status line says why.
    void feedTooLarge(const QString &address, const QString &text);
    QTreeWidgetItem *errorNode();
    void reportOnNode(QTreeWidgetItem *node, const QString &text);
    int feedOrder(const QString &address) const;
    int insertionRow(int order) const;
    void addBranch(int order, const QList<FeedItem> &rows);
    void nodeSelected(QTreeWidgetItem *node);
    void printSelected();
    void openLink(const QString &link);
    void clearTree();

    ModServ &m_mod;
    Widgets m_w;
    FeedTable m_table;
    FeedDownloader m_downloader;
    QAction *m_print;
    QAction *m_reload;
    QString m_status;
    QMultiMap<int, QString> m_failures;   // this refresh's failed feeds, by feed order
    bool m_tooLarge = false;              // one of them was over the size limits
};

// Renders a filled report template on a printer (a PDF file included).
void printFeedReport(const QString &html, QPrinter &printer);

} // namespace quadrillo
