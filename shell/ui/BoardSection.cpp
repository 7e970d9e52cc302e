/*
 * Draws one paged list as a single opaque widget and mirrors the shown page into its accessible
 * description. Setters store a value and ask for a repaint; those that can change what the page
 * holds also rebuild the description. New rows, a new type size or a resize can leave the page
 * number past the end, so each of them checks it again. Row height, header height and column
 * widths follow from the pixel size and the widget's own size, and painting uses the same helpers,
 * so page count, row rectangles and drawn rows agree.
 */
#include "shell/ui/BoardSection.h"

#include "shell/Board.h"

#include <QPainter>
#include <QResizeEvent>

namespace quadrillo {

namespace {
// Light type on a dark ground (contrast about 15:1); the headings and the
// old rows stay above 7:1. A row's meaning is always in its words.
const QColor Ground(0x10, 0x14, 0x18);
const QColor RowGround(0x1c, 0x22, 0x2a);
const QColor Type(0xf2, 0xf2, 0xf2);
const QColor Heading(0xb8, 0xc4, 0xd0);
const QColor OldType(0xb0, 0xb0, 0xb0);
const QColor TitleGround(0x24, 0x3b, 0x55);
} // namespace

BoardSection::BoardSection(QWidget *parent) : QWidget(parent)
{
    // Qt no longer clears the widget before painting, so paintEvent() has to cover the whole
    // rectangle itself; its first fill does that.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

void BoardSection::setTitle(const QString &title)
{
    m_title = title;
    setAccessibleName(title);
    update();
}

void BoardSection::setColumns(const QList<Column> &columns)
{
    m_columns = columns;
    update();
}

void BoardSection::setRows(const QList<Row> &rows)
{
    m_rows = rows;
    // A shorter list can end before the current page; the section then starts again from the first
    // page, not the last.
    if (m_page >= pageCount())
        m_page = 0;
    describe();
    update();
}

void BoardSection::setTextPixels(int pixels)
{
    // Must be at least 1: with 0, rowHeight() would be 0 and rowsPerPage() would divide by it.
    m_pixels = pixels;
    if (m_page >= pageCount())
        m_page = 0;
    describe();
    update();
}

void BoardSection::setStale(bool stale)
{
    m_stale = stale;
    update();
}

int BoardSection::rowHeight() const
{
    return m_pixels * 3 / 2;
}

int BoardSection::headerHeight() const
{
    // The title bar and the column headings.
    return m_pixels * 7 / 4 + m_pixels * 5 / 4;
}

int BoardSection::rowsPerPage() const
{
    // A section not yet laid out, or lower than its header, would give 0 or less. At 24 pixels the
    // header is 42 + 30 = 72 and a row 36, so a height of 400 holds 328 / 36 = 9 rows.
    return std::max(1, (height() - headerHeight()) / rowHeight());
}

int BoardSection::pageCount() const
{
    // The namespace must be written out: inside the class the plain name finds this member, which
    // takes no arguments.
    return quadrillo::pageCount(int(m_rows.size()), rowsPerPage());
}

void BoardSection::setPage(int page)
{
    // Wraps past the end: with 3 pages, page 3 becomes page 0. The remainder needs pageCount() to
    // be at least 1, for an empty list too.
    m_page = page % pageCount();
    describe();
    update();
}

void BoardSection::nextPage()
{
    setPage(m_page + 1);
}

std::pair<int, int> BoardSection::shownRows() const
{
    return pageRows(m_page, int(m_rows.size()), rowsPerPage());
}

QRect BoardSection::rowRect(int shown) const
{
    return QRect(0, headerHeight() + shown * rowHeight(), width(), rowHeight());
}

QList<int> BoardSection::columnWidths() const
{
    QList<int> widths;
    int total = 0;
    for (const Column &c : m_columns)
        total += std::max(1, c.stretch);
    const int padding = m_pixels / 2;
    int left = width() - padding;
    for (int i = 0; i < m_columns.size(); ++i) {
        // The last column takes what is left, so rounding loses no pixel: 1000 usable pixels over
        // three equal columns give 333, 333 and 334. A stretch below 1 counts as 1, here and in
        // the total.
        const int w = i + 1 == m_columns.size() ? left : (width() - padding) * std::max(1, m_columns[i].stretch) / total;
        widths << w;
        left -= w;
    }
    return widths;
}

void BoardSection::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_page >= pageCount())
        m_page = 0;
    describe();
}

void BoardSection::describe()
{
    const auto [first, count] = shownRows();
    QStringList lines;
    for (int i = first; i < first + count; ++i)
        lines << m_rows.at(i).cells.join(QStringLiteral(", "));
    setAccessibleDescription(lines.join(QStringLiteral(";\n")));
}

void BoardSection::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Ground);
    const int pad = m_pixels / 2;

    // Title bar: the title, the page, and whether the rows are old.
    QFont titleFont = font();
    titleFont.setPixelSize(m_pixels * 5 / 4);
    titleFont.setBold(true);
    p.setFont(titleFont);
    const QRect titleRect(0, 0, width(), m_pixels * 7 / 4);
    p.fillRect(titleRect, TitleGround);
    p.setPen(Type);
    // The count is of the whole list, not of the page. Only the literal goes through arg(), so a
    // percent sign in the title stays as it is.
    QString title = m_title + QStringLiteral(" (%1)").arg(m_rows.size());
    if (pageCount() > 1)
        title += QStringLiteral(" - pagina %1 di %2").arg(m_page + 1).arg(pageCount());
    if (m_stale)
        title += QStringLiteral(" - DATI NON AGGIORNATI");
    p.drawText(titleRect.adjusted(pad, 0, -pad, 0), Qt::AlignVCenter | Qt::AlignLeft,
               p.fontMetrics().elidedText(title, Qt::ElideRight, titleRect.width() - 2 * pad));

    const QList<int> widths = columnWidths();
    QFont headingFont = font();
    headingFont.setPixelSize(std::max(16, m_pixels * 3 / 4));
    headingFont.setBold(true);
    p.setFont(headingFont);
    p.setPen(Heading);
    int x = pad;
    // QRect::bottom() is the last line inside the rectangle, hence the + 1. The headings then end
    // at headerHeight(), where rowRect(0) begins.
    const QRect headings(0, titleRect.bottom() + 1, width(), m_pixels * 5 / 4);
    for (int c = 0; c < m_columns.size(); ++c) {
        const QRect cell(x, headings.top(), widths[c] - pad, headings.height());
        p.drawText(cell, Qt::AlignVCenter | Qt::AlignLeft,
                   p.fontMetrics().elidedText(m_columns[c].title.toUpper(), Qt::ElideRight, cell.width()));
        x += widths[c];
    }

    QFont rowFont = font();
    rowFont.setPixelSize(m_pixels);
    p.setFont(rowFont);
    const auto [first, count] = shownRows();
    for (int i = 0; i < count; ++i) {
        const Row &row = m_rows.at(first + i);
        const QRect line = rowRect(i);
        // The stripes count from the top of the page, so each page begins with a plain row.
        if (i % 2 == 1)
            p.fillRect(line, RowGround);
        p.setPen(m_stale ? OldType : Type);
        x = pad;
        // A row with fewer cells than columns leaves the rest blank, and surplus cells are not
        // drawn.
        for (int c = 0; c < m_columns.size() && c < row.cells.size(); ++c) {
            QRect cell(x, line.top(), widths[c] - pad, line.height());
            if (c == row.iconColumn && !row.icon.isNull()) {
                // At 24 pixels the picture is 28 wide in a row of 36, so it starts 4 below the
                // row's top, and the text moves right by 28 + 6.
                const int side = m_pixels * 6 / 5;
                row.icon.paint(&p, QRect(cell.left(), line.top() + (line.height() - side) / 2, side, side));
                cell.setLeft(cell.left() + side + pad / 2);
            }
            p.drawText(cell, Qt::AlignVCenter | Qt::AlignLeft,
                       p.fontMetrics().elidedText(row.cells[c], Qt::ElideRight, cell.width()));
            x += widths[c];
        }
    }
}

} // namespace quadrillo
