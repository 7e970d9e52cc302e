#pragma once
// A dashboard grid's view of a live list: the grid's columns in their order,
// with the drawing rules (shell/DashboardRules.h) turned into roles: font,
// text colour, background, alignment, icon and hint. DashboardDelegate only
// paints what the roles say.
#include "data/DataSet.h"
#include "shell/DashboardRules.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QPointer>
#include <QStyledItemDelegate>

namespace quadrillo {

class DashboardModel : public QAbstractTableModel {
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
    DataSet *source() const { return m_source; }
    const QList<DashboardColumn> &gridColumns() const { return dashboardColumns(m_grid); }
    CellLook look(const QModelIndex &index) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    static QColor backgroundColour(Background background);
    static QColor textColour(TextStyle style);

private:
    DashboardGrid m_grid;
    QPointer<DataSet> m_source;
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
