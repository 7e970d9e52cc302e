/*
 * Edits one reference table through a grid and five buttons. bind() has to come first; until then
 * the button methods return without effect. add() and modify() start an edit, save() and cancel()
 * end it, while remove() works only outside an edit and writes at once. The signals connected in
 * bind() keep the grid's current row and the dataset's current row equal in both directions.
 */
#include "admin/ui/ReferenceGrid.h"

#include "ui_ReferenceGrid.h"

#include "data/DataSet.h"
#include "data/Errors.h"
#include "data/ModServ.h"
#include "data/UnitOfWork.h"
#include "data/Prompt.h"

#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>

namespace quadrillo {

namespace {
// Captions of the shown columns, without touching the shared dataset.
class TitledColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // Keyed by the dataset's column index, not by screen position, so captions stay with their
    // columns when bind() moves them.
    QHash<int, QString> titles;

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && titles.contains(section))
            return titles.value(section);
        return QIdentityProxyModel::headerData(section, orientation, role);
    }
};
} // namespace

ReferenceGrid::ReferenceGrid(QWidget *parent) : QWidget(parent), m_ui(std::make_unique<Ui::ReferenceGrid>())
{
    m_ui->setupUi(this);
    m_ui->grid->verticalHeader()->hide();
    m_ui->grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(m_ui->btnAggiungi, &QPushButton::clicked, this, &ReferenceGrid::add);
    connect(m_ui->btnModifica, &QPushButton::clicked, this, &ReferenceGrid::modify);
    connect(m_ui->btnElimina, &QPushButton::clicked, this, &ReferenceGrid::remove);
    connect(m_ui->btnAnnulla, &QPushButton::clicked, this, &ReferenceGrid::cancel);
    connect(m_ui->btnSalva, &QPushButton::clicked, this, &ReferenceGrid::save);
    setEditing(false);
}

ReferenceGrid::~ReferenceGrid() = default;

QTableView *ReferenceGrid::grid() const { return m_ui->grid; }
QPushButton *ReferenceGrid::btnAggiungi() const { return m_ui->btnAggiungi; }
QPushButton *ReferenceGrid::btnModifica() const { return m_ui->btnModifica; }
QPushButton *ReferenceGrid::btnElimina() const { return m_ui->btnElimina; }
QPushButton *ReferenceGrid::btnAnnulla() const { return m_ui->btnAnnulla; }
QPushButton *ReferenceGrid::btnSalva() const { return m_ui->btnSalva; }

// Keeps pointers to the module and the table, so both must outlive their use here. The order of
// `columns` is the order on screen, and dataset fields not listed stay hidden.
void ReferenceGrid::bind(ModServ &mod, DataSet &table, const QList<Column> &columns, bool editInGrid)
{
    m_mod = &mod;
    m_table = &table;
    m_editInGrid = editInGrid;
    if (!table.isOpen())
        table.open();
    auto *titles = new TitledColumns(this);
    titles->setSourceModel(&table);
    m_titles = titles;
    m_ui->grid->setModel(titles);

    QHeaderView *header = m_ui->grid->horizontalHeader();
    for (int column = 0; column < table.columnCount(); ++column)
        m_ui->grid->setColumnHidden(column, true);
    for (int position = 0; position < columns.size(); ++position) {
        // A field the table does not have is skipped.
        const int column = table.fieldIndex(columns[position].field);
        if (column < 0)
            continue;
        titles->titles.insert(column, columns[position].title);
        m_ui->grid->setColumnHidden(column, false);
        // moveSection() works on screen positions, which earlier moves shift, so visualIndex() is
        // asked anew each time. With fields A, B, C and the list C, B: C moves from 2 to 0, giving
        // C, A, B; then B moves from 2 to 1, giving C, B, A.
        header->moveSection(header->visualIndex(column), position);
    }
    m_ui->grid->resizeColumnsToContents();

    connect(m_ui->grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // The comparison ends the echo: when selectCurrent() moves the grid, the dataset
                // already stands on that row.
                if (current.isValid() && m_table->currentRow() != current.row())
                    m_table->setCurrentRow(current.row());
            });
    connect(&table, &DataSet::currentRowChanged, this, [this] { selectCurrent(); });
    connect(&table, &QAbstractItemModel::modelReset, this, [this] { selectCurrent(); });
    selectCurrent();
    setEditing(false);
}

void ReferenceGrid::selectCurrent()
{
    const int row = m_table ? m_table->currentRow() : -1;
    // Leaving early when the row already matches also keeps the column the operator is in.
    if (row < 0 || m_ui->grid->currentIndex().row() == row)
        return;
    // Takes the leftmost column on screen, since dataset column 0 may be hidden.
    const int column = m_ui->grid->horizontalHeader()->logicalIndex(0);
    m_ui->grid->setCurrentIndex(m_titles->index(row, column));
}

// Switches buttons and grid together. The grid accepts typing only during an edit and only if
// bind() was given editInGrid.
void ReferenceGrid::setEditing(bool editing)
{
    const bool wasEditing = m_editing;
    m_editing = editing;
    m_ui->btnAggiungi->setEnabled(!editing);
    m_ui->btnModifica->setEnabled(!editing);
    m_ui->btnElimina->setEnabled(!editing);
    m_ui->btnAnnulla->setEnabled(editing);
    m_ui->btnSalva->setEnabled(editing);
    m_ui->grid->setEditTriggers(editing && m_editInGrid
                                    ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                          | QAbstractItemView::AnyKeyPressed
                                    : QAbstractItemView::NoEditTriggers);
    // Emitted last, and only on a real change, so listeners find the buttons already in their new
    // state.
    if (wasEditing != editing)
        emit editingChanged(editing);
}

void ReferenceGrid::add()
{
    if (!m_table || m_editing)
        return;
    m_table->appendRow();
    setEditing(true);
    // Brings the grid to the dataset's current row before edit() opens an editor on the grid's
    // current cell.
    selectCurrent();
    if (m_editInGrid) {
        m_ui->grid->setFocus();
        m_ui->grid->edit(m_ui->grid->currentIndex());
    }
}

void ReferenceGrid::modify()
{
    if (!m_table || m_editing || m_table->currentRow() < 0)
        return;
    setEditing(true);
    if (m_editInGrid) {
        m_ui->grid->setFocus();
        m_ui->grid->edit(m_ui->grid->currentIndex());
    }
}

void ReferenceGrid::save()
{
    if (!m_table || !m_editing)
        return;
    const int row = m_table->currentRow();
    // If this throws, setEditing(false) is not reached and the edit stays open.
    UnitOfWork::apply(m_mod->connection(), {m_table});
    setEditing(false);
    // The key is read before refresh(), which may put the record on another row; locate() then
    // finds it by key.
    const QVariant key = row >= 0 ? m_table->value(row, m_table->keyField()) : QVariant();
    m_table->refresh();
    if (key.isValid())
        m_table->locate(m_table->keyField(), key);
    emit stored();
}

// Ends the edit without emitting stored(), as nothing was written.
void ReferenceGrid::cancel()
{
    if (!m_table || !m_editing)
        return;
    m_table->cancelUpdates();
    setEditing(false);
}

void ReferenceGrid::remove()
{
    if (!m_table || m_editing || m_table->currentRow() < 0)
        return;
    if (!AskYesNo(QStringLiteral("Eliminare il record?")))
        return;
    try {
        // Deletes directly in its own transaction, not through the pending changes that save()
        // applies.
        m_mod->connection().transaction([&] { m_table->deleteRowNow(m_table->currentRow()); });
    } catch (const DbError &error) {
        showError(QStringLiteral("Registrazioni non avvenute per problemi nei database.\n"
                                 "Rivolgersi all' assistenza tecnica.\n\n")
                  + error.message());
        // Reads the table again so that the grid shows what the database holds after the failed
        // deletion.
        m_table->refresh();
        return;
    }
    m_table->refresh();
    emit stored();
}

} // namespace quadrillo
