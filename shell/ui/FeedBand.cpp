/*
 * Downloads the configured feeds, files their items in a tree, shows the selected one and prints a
 * branch. RefreshRss() drops the earlier refresh and starts the downloads; each answer then comes
 * back by itself, as content, as a failure or as too large, in any order. A feed's position in the
 * address list decides where its branches and its error line go. Nodes carry what the detail panel
 * needs in their item roles, while m_table holds the items for printing.
 */
#include "shell/ui/FeedBand.h"

#include "data/ErrorHandler.h"
#include "data/Errors.h"
#include "data/Formats.h"
#include "data/ModServ.h"
#include "data/Prompt.h"
#include "shell/FeedReport.h"
#include "shell/ui/Icons.h"
#include "shell/ui/Printing.h"

#include <QAction>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextDocument>
#include <QTreeWidget>
#include <QUrl>

namespace quadrillo {

FeedBand::FeedBand(ModServ &mod, const Widgets &widgets, QObject *parent)
    : QObject(parent), m_mod(mod), m_w(widgets), m_downloader(this)
{
    m_w.tree->setIconSize(QSize(16, 16));
    m_w.link->setTextFormat(Qt::RichText);
    // With this off the label emits linkActivated and openLink() decides, instead of Qt opening
    // the address itself.
    m_w.link->setOpenExternalLinks(false);
    m_w.link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(m_w.link, &QLabel::linkActivated, this, &FeedBand::openLink);

    // The tree's pop-up menu; its entries also work by keyboard on the tree.
    m_print = new QAction(QStringLiteral("Stampa"), m_w.tree);
    m_print->setObjectName(QStringLiteral("mnuStampaSegnalazioni"));
    m_print->setShortcut(QKeySequence::Print);
    m_reload = new QAction(QStringLiteral("Ricarica Segnalazioni"), m_w.tree);
    m_reload->setObjectName(QStringLiteral("mnuRicaricaSegnalazioni"));
    m_reload->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    for (QAction *entry : {m_print, m_reload}) {
        // The shortcuts work only while the tree has the focus, so the same keys stay free for the
        // rest of the window.
        entry->setShortcutContext(Qt::WidgetShortcut);
        m_w.tree->addAction(entry);
    }
    connect(m_print, &QAction::triggered, this, [this] { guarded([this] { printSelected(); }); });
    connect(m_reload, &QAction::triggered, this, [this] { guarded([this] { RefreshRss(); }); });
    m_w.tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_w.tree, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // A right click first selects the node under the pointer, because printSelected() works on
        // the current item. A click on empty space leaves the selection alone.
        if (QTreeWidgetItem *node = m_w.tree->itemAt(at))
            m_w.tree->setCurrentItem(node);
        QMenu menu;
        menu.addAction(m_print);
        menu.addAction(m_reload);
        // The position is relative to the tree's viewport, not to its frame, so it is mapped from
        // the viewport.
        menu.exec(m_w.tree->viewport()->mapToGlobal(at));
    });
    connect(m_w.tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *node) { nodeSelected(node); });

    connect(&m_downloader, &FeedDownloader::downloaded, this, [this](const QString &address, const QByteArray &data) {
        guarded([&] { downloaded(address, data); });
    });
    connect(&m_downloader, &FeedDownloader::failed, this,
            [this](const QString &address, const QString &text) { feedFailed(address, text); });
    connect(&m_downloader, &FeedDownloader::tooLarge, this,
            [this](const QString &address, const QString &text) { feedTooLarge(address, text); });
}

FeedBand::~FeedBand()
{
    // Runs before the members are destroyed, while everything the download handlers use still
    // exists.
    m_downloader.stop();
}

void FeedBand::setStatus(const QString &text)
{
    m_status = text;
    emit statusChanged(text);
}

void FeedBand::clearTree()
{
    m_w.tree->clear();
}

void FeedBand::showWaiting()
{
    m_w.title->setText(QStringLiteral("n/a"));
    m_w.text->setPlainText(QStringLiteral("n/a"));
    clearTree();
    // This node gets no HasRecordRole, so selecting it shows only its title, and printing it gives
    // the warning.
    new QTreeWidgetItem(m_w.tree, {QString::fromLatin1(Updating)});
}

void FeedBand::stop()
{
    m_downloader.stop();
}

void FeedBand::RefreshRss()
{
    m_downloader.stop();   // replies of an earlier refresh never add a branch
    // Failures and the too-large mark belong to one refresh; left over, they would keep the new
    // refresh from showing its time of update.
    m_failures.clear();
    m_tooLarge = false;
    if (!m_mod.settings.feedRss) {
        showFeedsOff();
        return;
    }
    m_w.link->show();
    clearTree();
    // Emptied together with the tree, so a report never mixes in items from an earlier refresh.
    m_table.clear();
    m_downloader.start(feedAddresses(m_mod.settings));
    setStatus(QString::fromLatin1(Updating));
}

void FeedBand::downloaded(const QString &address, const QByteArray &content)
{
    if (content.isEmpty()) {
        feedFailed(address, QStringLiteral("FileSize is zero"));
        return;
    }
    const int icon = feedIconIndex(m_mod.settings, address);
    ParsedFeed feed;
    try {
        feed = parseRss(content, address, icon, address == m_mod.settings.feedOspedali);
    } catch (const FeedTooLarge &e) {
        feedTooLarge(address, e.message());
        return;
    }
    QList<FeedItem> rows;
    for (const FeedItem &item : feed.items) {
        m_table.append(item);
        // The item is read back from the table, so the tree shows it as the table holds it. This
        // relies on append() putting it last.
        rows.append(m_table.all().constLast());
    }
    addBranch(feedOrder(address), rows);
    // A feed that failed in this refresh keeps the error in the status,
    // whichever answer came last.
    if (m_failures.isEmpty())
        setStatus(QStringLiteral("Ultimo aggiornamento  ") + formatDate(QDate::currentDate()) + u' ' +
                  formatTime(QTime::currentTime()));
}

int FeedBand::feedOrder(const QString &address) const
{
    // Gives -1 for an address that is not in the settings now, for instance when they changed
    // during the download.
    return int(feedAddresses(m_mod.settings).indexOf(address));
}

int FeedBand::insertionRow(int order) const
{
    int row = 0;
    // Passes equal orders too, so a new branch goes after those of the same feed. With top-level
    // orders -1, 0 and 2, order 1 passes the first two and gets row 2.
    while (row < m_w.tree->topLevelItemCount() && m_w.tree->topLevelItem(row)->data(0, OrderRole).toInt() <= order)
        ++row;
    return row;
}

void FeedBand::addBranch(int order, const QList<FeedItem> &rows)
{
    // Branches stand in the order of the feeds, whatever the order of the
    // answers; the error node stands above them.
    int at = insertionRow(order);
    QTreeWidgetItem *branch = nullptr;
    QString previous;
    for (const FeedItem &row : rows) {
        // A new branch begins whenever the type differs from the item before, so items of one type
        // share a branch only if they are adjacent. The branch takes its icon, address and date
        // from its first item. A feed without items adds nothing.
        if (!branch || row.tipo != previous) {
            branch = new QTreeWidgetItem({row.tipo});
            m_w.tree->insertTopLevelItem(at++, branch);
            branch->setData(0, OrderRole, order);
            branch->setIcon(0, feedIcon(row.indeximg));
            branch->setData(0, HasRecordRole, true);
            // Left empty so that nodeSelected() falls back to the feed's own address.
            branch->setData(0, LinkRole, QString());
            branch->setData(0, IconRole, row.indeximg);
            branch->setData(0, DescriptionRole, row.tipo + QStringLiteral(" (") + row.tipourl + u')');
            branch->setData(0, AddressRole, row.tipourl);
            branch->setData(0, DateRole, row.datetime);
            previous = row.tipo;
        }
        auto *leaf = new QTreeWidgetItem(branch, {row.titolo});
        leaf->setIcon(0, feedIcon(row.indeximg));
        leaf->setData(0, HasRecordRole, true);
        leaf->setData(0, LinkRole, row.url);
        leaf->setData(0, IconRole, row.indeximg);
        leaf->setData(0, DescriptionRole, row.corpo);
        leaf->setData(0, AddressRole, row.tipourl);
        leaf->setData(0, DateRole, row.datetime);
    }
}

void FeedBand::showFeedsOff()
{
    // Switched off on purpose (a new desk keeps them off until the centre's
    // addresses are set): the band and the status say so, and no error.
    clearTree();
    new QTreeWidgetItem(m_w.tree, {QString::fromLatin1(FeedsOff)});
    setStatus(QString::fromLatin1(FeedsOff));
    m_w.title->setText(QStringLiteral("n/a"));
    m_w.text->setPlainText(QString::fromLatin1(FeedsOff));
    m_w.link->hide();
}

QTreeWidgetItem *FeedBand::errorNode()
{
    // The node is looked for in the tree, not remembered in a member, because clearing the tree
    // deletes it.
    for (int row = 0; row < m_w.tree->topLevelItemCount(); ++row)
        if (m_w.tree->topLevelItem(row)->data(0, ErrorRole).toBool())
            return m_w.tree->topLevelItem(row);
    auto *node = new QTreeWidgetItem({QString::fromLatin1(UpdateError)});
    node->setData(0, ErrorRole, true);
    // Below every position in the feed list, so insertionRow() passes this node and branches land
    // under it.
    node->setData(0, OrderRole, -1);
    m_w.tree->insertTopLevelItem(0, node);
    return node;
}

void FeedBand::reportOnNode(QTreeWidgetItem *node, const QString &text)
{
    // Kept on the node as well, so the text comes back when the user selects the node again later.
    node->setData(0, DescriptionRole, text);
    // Once one feed was too large, the status goes on naming the limit for the rest of the
    // refresh, even if a later feed fails for another reason.
    setStatus(m_tooLarge ? QString::fromLatin1(UpdateError) + QStringLiteral(": ") + feedLimitStatus()
                         : QString::fromLatin1(UpdateError));
    m_w.title->setText(QStringLiteral("Error"));
    m_w.text->setPlainText(text);
    m_w.link->hide();
}

// Text that does not already contain the address gets it in front: "timeout" becomes the address,
// a colon and "timeout".
void FeedBand::feedFailed(const QString &address, const QString &text)
{
    // One error node for the refresh, listing each failed feed in the order
    // of the feeds; the branches of the others stay.
    m_failures.insert(feedOrder(address), text.contains(address) ? text : address + QStringLiteral(": ") + text);
    reportOnNode(errorNode(), QStringList(m_failures.begin(), m_failures.end()).join(u'\n'));
}

void FeedBand::feedTooLarge(const QString &address, const QString &text)
{
    // Must be set before feedFailed(), which reaches reportOnNode(), where the status text depends
    // on it.
    m_tooLarge = true;
    feedFailed(address, text);
}

void FeedBand::nodeSelected(QTreeWidgetItem *node)
{
    // The tree reports a null item when the current one goes away, as when it is cleared; the
    // panel then keeps its contents.
    if (!node)
        return;
    if (node->data(0, ErrorRole).toBool()) {
        m_w.title->setText(QStringLiteral("Error"));
        m_w.text->setPlainText(node->data(0, DescriptionRole).toString());
        m_w.link->hide();
        return;
    }
    m_w.title->setText(QStringLiteral("Titolo: ") + node->text(0));
    // The waiting and feeds-off nodes have only a title: no link, date or description to show.
    if (!node->data(0, HasRecordRole).toBool()) {
        m_w.link->hide();
        return;
    }
    m_w.link->show();
    QString link = node->data(0, LinkRole).toString();
    if (link.isEmpty())
        link = node->data(0, AddressRole).toString();
    // The link comes from the feed and goes into an HTML attribute; escaping keeps a quote or an
    // ampersand from breaking the tag.
    m_w.link->setText(QStringLiteral("<a href=\"%1\">Visualizza dal sito</a>").arg(link.toHtmlEscaped()));
    const QDateTime when = node->data(0, DateRole).toDateTime();
    m_w.date->setText(QStringLiteral("Data: ") +
                      (when.isValid() ? QLocale().toString(when, QStringLiteral("dddd d MMMM yyyy - hh.mm"))
                                      : QStringLiteral("n/a")));
    m_w.text->setPlainText(node->data(0, DescriptionRole).toString());
}

void FeedBand::openLink(const QString &link)
{
    // Links that isBrowsableLink() does not accept are ignored without a message. Strict mode
    // keeps QUrl from repairing a malformed address into a different one.
    if (isBrowsableLink(link))
        QDesktopServices::openUrl(QUrl(link, QUrl::StrictMode));
}

void FeedBand::printSelected()
{
    QTreeWidgetItem *node = m_w.tree->currentItem();
    if (!node)
        return;
    // The tree has two levels, so an item's parent is its branch; with an item selected, the
    // branch's title and address are used.
    if (node->parent())
        node = node->parent();
    if (!node->data(0, HasRecordRole).toBool()) {
        showWarning(QStringLiteral("Impossibile stampare una segnalazione nulla"));
        return;
    }
    PrintFeedRss(node->text(0), node->data(0, AddressRole).toString());
}

void FeedBand::PrintFeedRss(const QString &title, const QString &address)
{
    const QString path = feedTemplatePath(reportFolder(m_mod), address);
    QFile file(path);
    // The name is tested first, so no file is opened for an address without a template; both cases
    // end in the same message.
    if (feedTemplateName(address).isEmpty() || !file.open(QIODevice::ReadOnly)) {
        showError(QStringLiteral("Impossibile trovare il modello la stampa:\n") + path);
        return;
    }
    // The rows come from m_table by address, not from the tree.
    const QString html = fillFeedReport(QString::fromUtf8(file.readAll()), title, m_table.rows(address));
    previewHtml(m_w.tree->window(), title, html);
}

void printFeedReport(const QString &html, QPrinter &printer)
{
    printHtml(html, printer);
}

} // namespace quadrillo
