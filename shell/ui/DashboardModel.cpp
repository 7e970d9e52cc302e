/*
 * Turns the look that the drawing rules give a cell into Qt item roles, and paints the cells that
 * hold a picture. data() works out the look anew for each request and keeps nothing between calls.
 * The delegate reads IconIndexRole first: a negative value leaves the cell to Qt's own painting,
 * any other makes it draw the background and then the centred picture.
 */
#include "shell/ui/DashboardModel.h"

#include "shell/ui/Icons.h"

#include <QApplication>
#include <QFont>
#include <QPainter>

namespace quadrillo {

namespace {
QList<GridColumn> gridColumnsOf(DashboardGrid grid)
{
    QList<GridColumn> columns;
    for (const DashboardColumn &column : dashboardColumns(grid))
        columns << GridColumn{column.field, column.title, column.spoken};
    return columns;
}
} // namespace

DashboardModel::DashboardModel(DashboardGrid grid, DataSet *source, QObject *parent)
    : ColumnProxy(source, gridColumnsOf(grid), parent), m_grid(grid)
{
}

CellLook DashboardModel::look(const QModelIndex &index) const
{
    // The rules receive a way to read fields, not a single value, so a cell's look can depend on
    // other fields of its row. The index must be in range; data() checks that before calling.
    const int row = index.row();
    return cellLook(m_grid, gridColumns().at(index.column()),
                    [this, row](const QString &field) { return value(row, field); });
}

QColor DashboardModel::backgroundColour(Background background)
{
    switch (background) {
    case Background::None: break;
    case Background::MoneyGreen: return QColor(0xC0, 0xDC, 0xC0);
    case Background::SkyBlue: return QColor(0xA6, 0xCA, 0xF0);
    }
    // An invalid colour means no colour of its own; data() turns it into an empty answer and the
    // view keeps its palette.
    return {};
}

QColor DashboardModel::textColour(TextStyle style)
{
    switch (style) {
    case TextStyle::Normal: break;
    case TextStyle::StruckGray: return QColor(0x80, 0x80, 0x80);
    case TextStyle::ItalicMaroon: return QColor(0x80, 0x00, 0x00);
    }
    return {};
}

QVariant DashboardModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    // Answered before the look is worked out, since it depends on the column alone.
    if (role == FieldRole)
        return gridColumns().at(index.column()).field;
    const CellLook cell = look(index);
    switch (role) {
    case Qt::DisplayRole:
        // A picture cell gives no text, so its word is not drawn; the word is offered as tooltip
        // and accessible text instead.
        return cell.hasIcon() ? QString() : cell.text;
    case Qt::DecorationRole:
        return cell.hasIcon() ? QVariant(dashboardIcon(cell.iconSet, cell.icon)) : QVariant();
    case Qt::ToolTipRole:
        // A hint from the rules wins over the picture's word.
        if (!cell.hint.isEmpty())
            return cell.hint;
        return cell.hasIcon() && !cell.word.isEmpty() ? QVariant(cell.word) : QVariant();
    case Qt::AccessibleTextRole:
        if (cell.hasIcon())
            return cell.word;
        // A cancelled service is struck out on screen and said so in words.
        if (cell.style == TextStyle::StruckGray)
            return cell.text + QStringLiteral(" annullato");
        // With no accessible text Qt falls back to the display text, which already says everything
        // here.
        return {};
    case Qt::FontRole: {
        if (cell.style == TextStyle::Normal)
            return {};
        // Struck and italic cells start from the application's font, not from one set on the view.
        QFont font = QApplication::font();
        font.setStrikeOut(cell.style == TextStyle::StruckGray);
        font.setItalic(cell.style == TextStyle::ItalicMaroon);
        return font;
    }
    case Qt::ForegroundRole: {
        const QColor colour = textColour(cell.style);
        return colour.isValid() ? QVariant(colour) : QVariant();
    }
    case Qt::BackgroundRole: {
        const QColor colour = backgroundColour(cell.background);
        return colour.isValid() ? QVariant(colour) : QVariant();
    }
    case Qt::TextAlignmentRole:
        return int(cell.centred ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
    case IconSetRole:
        return int(cell.iconSet);
    case IconIndexRole:
        return cell.hasIcon() ? cell.icon : -1;
    case TextStyleRole:
        return int(cell.style);
    default:
        return {};
    }
}

void DashboardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Needs a model that answers IconIndexRole: an empty answer converts to 0 and would count as a
    // picture.
    if (index.data(DashboardModel::IconIndexRole).toInt() < 0) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The cell's background (and selection), then the picture centred.
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // The picture is taken out of the option before the style draws it; otherwise the style would
    // also paint it in its usual place beside the text.
    const QIcon icon = opt.icon;
    opt.icon = QIcon();
    opt.features &= ~QStyleOptionViewItem::HasDecoration;
    opt.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    // Leaves a pixel free on each side: a 16x16 picture in a wide cell 12 high gets 16x10.
    const QSize size = option.decorationSize.boundedTo(opt.rect.size() - QSize(2, 2));
    icon.paint(painter, QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, opt.rect));
}

} // namespace quadrillo
