/*
 * Prints, previews and saves as PDF two kinds of content, HTML text and tables. Each is wrapped in
 * a paint function that draws onto the printer it receives: preview() hands it the dialog's
 * printer, saveAsPdf() one of its own that writes the file. Setup and previews share
 * programPrinter(), from which a PDF takes its paper size. A table is measured first, by
 * fitTable() for letters and column widths and by printTable() for page breaks, and only then
 * drawn, because the foot of each page gives the total number of pages.
 */
#include "shell/ui/Printing.h"

#include "data/TableReport.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextDocument>

#include <algorithm>
#include <numeric>

namespace quadrillo {

// The first call must come after the application object exists, as QPrinter needs it. What is
// chosen in ShowPrinterSetup() stays in this object for later previews.
QPrinter &programPrinter()
{
    // Lives for the whole run; never destroyed after the application object.
    static auto *printer = new QPrinter(QPrinter::HighResolution);
    return *printer;
}

void ShowPrinterSetup(QWidget *parent)
{
    QPrintDialog dialog(&programPrinter(), parent);
    dialog.setWindowTitle(QStringLiteral("Imposta stampante"));
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    dialog.exec();
}

namespace {

using Paint = std::function<void(QPrinter &)>;

void preview(QWidget *parent, const QString &title, QPageLayout::Orientation orientation, const Paint &paint)
{
    QPrinter &printer = programPrinter();
    const QPageLayout::Orientation before = printer.pageLayout().orientation();
    // Set on the shared printer, so the former orientation is put back after the dialog, or it
    // would carry over to the next use.
    printer.setPageOrientation(orientation);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(title);
    // The dialog asks for the pages again whenever it renders anew, so `paint` must bear repeated
    // calls. Holding it by reference is enough, because exec() returns before `paint` goes out of
    // scope.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&paint](QPrinter *target) { paint(*target); });
    dialog.exec();
    printer.setPageOrientation(before);
}

bool saveAsPdf(const QString &path, const QString &title, QPageLayout::Orientation orientation, const Paint &paint)
{
    {
        // Tells at once whether the path can be written, and empties a file already there, so that
        // the size check at the end sees only what this call wrote. The block closes the file
        // before the printer opens it.
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly))
            return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setDocName(title);
    printer.setPageSize(programPrinter().pageLayout().pageSize());
    printer.setPageOrientation(orientation);
    paint(printer);
    // Painting reports no result of its own; a file that is still empty means that nothing was
    // printed, as when printTable() cannot start its painter.
    return QFile(path).size() > 0;
}

// ---------------------------------------------------------------- tables

const QString Ellipsis = QStringLiteral("\u2026");
constexpr int MaxHeadingLines = 3;

// The column widths of a table in the printer's pixels, and the fonts that
// give them.
struct TableLayout {
    QFont font;
    QFont heading;
    qreal padding = 0;
    QList<qreal> widths;
};

QString oneLine(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(u'\n', u' ');
    text.replace(u'\t', u' ');
    return text;
}

// A heading broken between its words into lines of at most `width`; a word
// wider than that, or what does not fit into the last line, ends in "…".
QStringList headingLines(const QString &title, qreal width, const QFontMetricsF &metrics)
{
    const QStringList words = title.simplified().split(u' ', Qt::SkipEmptyParts);
    QStringList lines;
    QString line;
    for (const QString &word : words) {
        const QString longer = line.isEmpty() ? word : line + u' ' + word;
        // A line's first word is taken whatever its width. Once two lines are complete, the
        // remaining words all join the third: in a column one word wide, "A B C D" gives "A", "B"
        // and "C D", and the elision below then cuts the last.
        if (line.isEmpty() || metrics.horizontalAdvance(longer) <= width || lines.size() == MaxHeadingLines - 1) {
            line = longer;
        } else {
            lines << line;
            line = word;
        }
    }
    if (!line.isEmpty())
        lines << line;
    for (QString &text : lines)
        text = metrics.elidedText(text, Qt::ElideRight, width);
    return lines;
}

// Every column as wide as its widest text (and the widest word of its
// heading), in the largest letters that let them all fit. When even the
// smallest letters leave the page too narrow, the text columns give way
// evenly, down to a few letters and "…", while numbers, dates and times
// keep the width of their values.
TableLayout fitTable(const TableReport &table, QPaintDevice *device, qreal available)
{
    const int columns = int(table.columns.size());
    constexpr qreal Sizes[] = {8.0, 7.5, 7.0, 6.5, 6.0};
    TableLayout layout;
    for (const qreal size : Sizes) {
        layout.font = QFont(QStringLiteral("Sans Serif"));
        layout.font.setPointSizeF(size);
        layout.heading = layout.font;
        layout.heading.setBold(true);
        const QFontMetricsF metrics(layout.font, device), bold(layout.heading, device);
        layout.padding = metrics.averageCharWidth() * 0.4;
        const qreal shortest = metrics.horizontalAdvance(QStringLiteral("MMM") + Ellipsis);

        QList<qreal> natural(columns, 0), minimum(columns, 0);
        for (int c = 0; c < columns; ++c) {
            qreal cells = 0;
            for (const QStringList &row : table.rows)
                cells = std::max(cells, metrics.horizontalAdvance(oneLine(row.value(c))));
            qreal word = 0;
            for (const QString &part : table.columns[c].title.split(u' ', Qt::SkipEmptyParts))
                word = std::max(word, bold.horizontalAdvance(part));
            natural[c] = std::max(cells, word) + 2 * layout.padding;
            // The minimum never exceeds the natural width, which std::clamp below relies on. A
            // column marked `whole` keeps room for its widest value; another may shrink to three
            // wide letters and "…", or to its full text if that is shorter.
            minimum[c] = std::max(table.columns[c].whole ? cells : 0.0, std::min(std::max(cells, word), shortest)) +
                         2 * layout.padding;
        }
        const qreal wanted = std::accumulate(natural.begin(), natural.end(), 0.0);
        if (wanted <= available) {
            layout.widths = natural;
            return layout;
        }
        if (size != Sizes[std::size(Sizes) - 1])
            continue;
        const qreal least = std::accumulate(minimum.begin(), minimum.end(), 0.0);
        // Even the minimum widths are too much, so the columns, `whole` ones included, shrink by
        // one factor: 1200 needed with 900 available gives 0.75.
        if (least > available) {
            layout.widths = minimum;
            for (qreal &width : layout.widths)
                width *= available / least;
            return layout;
        }
        // The widest columns are cut to one cap, found by halving.
        auto widthsAt = [&](qreal cap) {
            QList<qreal> widths(columns);
            for (int c = 0; c < columns; ++c)
                widths[c] = std::clamp(cap, minimum[c], natural[c]);
            return widths;
        };
        // `low` always fits: at cap 0 the columns have their minimum widths, whose sum was checked
        // above. `high` starts at the natural widths, which do not fit. With natural widths of
        // 100, 300 and 500, small minimums and 700 available, the cap closes in on 300 (100 + 300
        // + 300). Taking `low` at the end keeps the table within the page.
        qreal low = 0, high = *std::max_element(natural.begin(), natural.end());
        for (int step = 0; step < 40; ++step) {
            const qreal cap = (low + high) / 2;
            const QList<qreal> widths = widthsAt(cap);
            (std::accumulate(widths.begin(), widths.end(), 0.0) <= available ? low : high) = cap;
        }
        layout.widths = widthsAt(low);
    }
    return layout;
}

} // namespace

void printHtml(const QString &html, QPrinter &printer)
{
    // A document without a page size of its own is laid out on the printer's
    // pages, with the page number at the foot of each.
    QTextDocument document;
    document.setHtml(html);
    document.print(&printer);
}

void previewHtml(QWidget *parent, const QString &title, const QString &html, QPageLayout::Orientation orientation)
{
    preview(parent, title, orientation, [&html](QPrinter &printer) { printHtml(html, printer); });
}

bool saveHtmlAsPdf(const QString &html, const QString &path, const QString &title,
                   QPageLayout::Orientation orientation)
{
    return saveAsPdf(path, title, orientation, [&html](QPrinter &printer) { printHtml(html, printer); });
}

void printTable(const TableReport &table, QPrinter &printer)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    // The painter's origin is the corner of the printable area, so the page starts at 0, 0 and
    // only its size is taken from the printer.
    const QRectF page(QPointF(0, 0), printer.pageRect(QPrinter::DevicePixel).size());
    const TableLayout layout = fitTable(table, &printer, page.width());
    QFont titleFont = layout.font;
    titleFont.setPointSizeF(11);
    titleFont.setBold(true);
    const QFontMetricsF metrics(layout.font, &printer), bold(layout.heading, &printer),
        titleMetrics(titleFont, &printer);
    const qreal line = metrics.height();
    const qreal margin = line * 0.15;
    const qreal rowHeight = line + 2 * margin;
    const qreal foot = line * 2;   // the page number

    QList<QStringList> headings;
    int headingLineCount = 1;
    for (int c = 0; c < table.columns.size(); ++c) {
        headings << headingLines(table.columns[c].title, layout.widths[c] - 2 * layout.padding, bold);
        headingLineCount = std::max(headingLineCount, int(headings.constLast().size()));
    }
    const qreal headingHeight = headingLineCount * bold.height() + 2 * margin;
    // Where the heading starts on the first page. The drawing below returns to this same value, so
    // that the page breaks reckoned here hold.
    const qreal top = titleMetrics.height() * 1.4 + table.lines.size() * line + line * 0.5;
    const qreal bottom = page.height() - foot;

    // Pages: the rows each one holds, then the totals (on a page of their own
    // when the last is full).
    QList<qsizetype> firstRows{0};
    qreal y = top + headingHeight;
    for (qsizetype r = 0; r < table.rows.size(); ++r) {
        // A row that ends exactly at `bottom` still fits. With rows starting at 300, a row height
        // of 100 and `bottom` at 1000, rows 0 to 6 stay and row 7 opens the next page, where only
        // the heading stands above the rows. A height changed here must be changed in the drawing
        // too.
        if (y + rowHeight > bottom) {
            firstRows << r;
            y = headingHeight;
        }
        y += rowHeight;
    }
    const bool footerApart = y + line * 0.5 + table.footer.size() * line > bottom;
    const int pages = int(firstRows.size()) + (footerApart ? 1 : 0);

    const qreal pen = printer.resolution() / 200.0;
    auto drawHeading = [&](qreal at) {
        qreal x = 0;
        painter.setFont(layout.heading);
        for (int c = 0; c < table.columns.size(); ++c) {
            const QRectF cell(x, at, layout.widths[c], headingHeight);
            painter.fillRect(cell, QColor(216, 216, 216));
            painter.drawRect(cell);
            for (int l = 0; l < headings[c].size(); ++l)
                painter.drawText(QRectF(x + layout.padding, at + margin + l * bold.height(),
                                        layout.widths[c] - 2 * layout.padding, bold.height()),
                                 Qt::AlignLeft | Qt::AlignVCenter, headings[c][l]);
            x += layout.widths[c];
        }
        return at + headingHeight;
    };
    auto drawFoot = [&](int number) {
        painter.setFont(layout.font);
        painter.drawText(QRectF(0, page.height() - line * 1.2, page.width(), line), Qt::AlignHCenter,
                         QStringLiteral("Pagina %1 di %2").arg(number).arg(pages));
    };

    painter.setPen(QPen(Qt::black, pen));
    for (int p = 0; p < firstRows.size(); ++p) {
        if (p > 0)
            printer.newPage();
        y = 0;
        if (p == 0) {
            painter.setFont(titleFont);
            painter.drawText(QRectF(0, 0, page.width(), titleMetrics.height()), Qt::AlignLeft, table.title);
            painter.setFont(layout.font);
            y = titleMetrics.height() * 1.4;
            for (const QString &text : table.lines) {
                painter.drawText(QRectF(0, y, page.width(), line), Qt::AlignLeft,
                                 metrics.elidedText(oneLine(text), Qt::ElideRight, page.width()));
                y += line;
            }
            y = top;
        }
        y = drawHeading(y);
        // Needed again here because drawHeading() leaves its bold font set.
        painter.setFont(layout.font);
        // The next page's first row ends this one. The list of first rows begins with 0, so an
        // empty table still gets a page with its heading.
        const qsizetype end = p + 1 < firstRows.size() ? firstRows[p + 1] : table.rows.size();
        for (qsizetype r = firstRows[p]; r < end; ++r) {
            qreal x = 0;
            for (int c = 0; c < table.columns.size(); ++c) {
                const QRectF cell(x, y, layout.widths[c], rowHeight);
                painter.drawRect(cell);
                const qreal inner = layout.widths[c] - 2 * layout.padding;
                painter.drawText(QRectF(x + layout.padding, y + margin, inner, line), Qt::AlignLeft | Qt::AlignVCenter,
                                 metrics.elidedText(oneLine(table.rows[r].value(c)), Qt::ElideRight, inner));
                x += layout.widths[c];
            }
            y += rowHeight;
        }
        // The last page with rows gets its foot here only when the totals have a page of their
        // own; otherwise the call after the totals draws it, and it would be drawn twice.
        if (p + 1 < firstRows.size() || footerApart)
            drawFoot(p + 1);
    }
    if (footerApart) {
        printer.newPage();
        y = 0;
    } else {
        y += line * 0.5;
    }
    painter.setFont(layout.heading);
    for (const QString &text : table.footer) {
        painter.drawText(QRectF(0, y, page.width(), line), Qt::AlignLeft, oneLine(text));
        y += line;
    }
    drawFoot(pages);
    // Completes the output, so that saveAsPdf() finds the written file when it looks at the size.
    painter.end();
}

void previewTable(QWidget *parent, const TableReport &table)
{
    // Each rendering runs printTable() anew, so column widths and page breaks follow the paper
    // chosen in the dialog.
    preview(parent, table.title, QPageLayout::Landscape, [&table](QPrinter &printer) { printTable(table, printer); });
}

bool saveTableAsPdf(const TableReport &table, const QString &path)
{
    return saveAsPdf(path, table.title, QPageLayout::Landscape,
                     [&table](QPrinter &printer) { printTable(table, printer); });
}

} // namespace quadrillo
