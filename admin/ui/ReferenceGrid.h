#pragma once
// One page of a small reference table (hospitals, standby points, streets,
// vehicles, teams): a grid over the table's shared dataset and the buttons
// "&Aggiungi", "&Modifica", "&Elimina", "A&nnulla" and "&Salva". A row is
// added or changed in the grid itself (or in detail fields the page keeps
// beside it) and stored by "&Salva" in one transaction; "&Elimina" asks
// first and deletes at once.
#include <QIdentityProxyModel>
#include <QList>
#include <QWidget>
#include <memory>

namespace Ui { class ReferenceGrid; }
class QPushButton;
class QTableView;

namespace quadrillo {

class DataSet;
class ModServ;

class ReferenceGrid : public QWidget {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString title;
    };

    explicit ReferenceGrid(QWidget *parent = nullptr);
    ~ReferenceGrid() override;

    // Shows the given columns of the table in that order. With editInGrid
    // false the grid stays read-only and the page's detail fields edit the
    // current row.
    void bind(ModServ &mod, DataSet &table, const QList<Column> &columns, bool editInGrid = true);

    DataSet *dataset() const { return m_table; }
    QTableView *grid() const;
    bool isEditing() const { return m_editing; }

    QPushButton *btnAggiungi() const;
    QPushButton *btnModifica() const;
    QPushButton *btnElimina() const;
    QPushButton *btnAnnulla() const;
    QPushButton *btnSalva() const;

    // The buttons' work.
    void add();
    void modify();
    // Stores the pending row; errors reach the caller and the row stays in editing.
    void save();
    void cancel();
    void remove();

signals:
    void editingChanged(bool editing);
    // After a row was stored or deleted and the table read again.
    void stored();

private:
    void setEditing(bool editing);
    void selectCurrent();

    std::unique_ptr<Ui::ReferenceGrid> m_ui;
    ModServ *m_mod = nullptr;
    DataSet *m_table = nullptr;
    QIdentityProxyModel *m_titles = nullptr;
    bool m_editInGrid = true;
    bool m_editing = false;
};

} // namespace quadrillo
