#pragma once
// A dashboard grid's view of a live list: the column proxy over the grid's
// columns, with the drawing rules (shell/DashboardRules.h) turned into roles:
// font, text colour, background, alignment, icon and hint. DashboardDelegate
// only paints what the roles say.
#include "data/DataSet.h"
#include "data/ui/ColumnProxy.h"
#include "shell/DashboardRules.h"

#include <QColor>
#include <QPointer>
#include <QStyledItemDelegate>

namespace quadrillo {

class DashboardModel : public ColumnProxy {
    Q_OBJECT
public:
    enum Role {
        IconSetRole = Qt::UserRole + 1,   // IconSet as int
        IconIndexRole,                    // -1 when the cell shows text
        TextStyleRole,                    // TextStyle as int
        FieldRole,                        // the column's field name
    };

    DashboardModel(DashboardGrid grid, DataSet *source, QObject *parent = nullptr);

    DashboardGrid grid() const { return m_grid; }
    DataSet *source() const { return dataset(); }
    const QList<DashboardColumn> &gridColumns() const { return dashboardColumns(m_grid); }
    CellLook look(const QModelIndex &index) const;

    QVariant data(const QModelIndex &index, int role) const override;

    static QColor backgroundColour(Background background);
    static QColor textColour(TextStyle style);

private:
    DashboardGrid m_grid;
};

// Paints a cell from its roles: the picture centred when the cell has one,
// otherwise the text with the cell's font, colour, background and alignment.
class DashboardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace quadrillo
