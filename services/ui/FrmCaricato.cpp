/*
 * Edits the persons carried on a service: a grid picks the row, bound fields edit it, and a
 * TransportedEditor decides which actions are possible. The grid's selection and the dataset's
 * current row follow each other, with signals blocked in one direction so that they don't loop.
 * The fields are committed before a change of row, a new row, a save, a search or closing. Closing
 * ends in done(), where the editor can refuse. The search for members is a function registered
 * from outside and shared by all instances.
 */
#include "services/ui/FrmCaricato.h"

#include "ui_FrmCaricato.h"

#include "data/ui/Accessibility.h"
#include "data/ModServ.h"
#include "data/ErrorHandler.h"
#include "data/Formats.h"
#include "data/Suggestions.h"
#include "data/Utils.h"
#include "data/ui/Utils.h"
#include "data/ui/FieldBinder.h"

#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QItemSelectionModel>

namespace quadrillo {

namespace {
// A function-local static is built at its first use, so registering from another file's static
// initialiser works whatever the order of initialisation. It stays empty until setMemberSearch()
// fills it.
FrmCaricato::MemberSearch &memberSearch()
{
    static FrmCaricato::MemberSearch search;
    return search;
}

// The list of persons: the member flag drawn as a check box, dates as dd/mm/yyyy.
class PersonsModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        // The cast holds only while the source model is a DataSet. Columns are recognised by field
        // name, so their order in the query doesn't matter.
        auto *ds = static_cast<DataSet *>(sourceModel());
        const QString field = ds->fieldNames().value(index.column());
        // Read with DisplayRole whatever role was asked, because the check state is derived from
        // the raw value: socio 1 gives Checked, 0 or null gives Unchecked.
        const QVariant value = QIdentityProxyModel::data(index, Qt::DisplayRole);
        if (field == QLatin1String("socio")) {
            if (role == Qt::CheckStateRole)
                return value.toInt() != 0 ? Qt::Checked : Qt::Unchecked;
            // An empty text leaves the check box alone in the cell, without the number beside it.
            if (role == Qt::DisplayRole)
                return {};
        }
        if (field == QLatin1String("datan") && role == Qt::DisplayRole)
            return formatDate(value.toDate());
        return QIdentityProxyModel::data(index, role);
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        // With both flags removed the grid only displays; rows are changed through the bound
        // fields, where the editor hears of it.
        return QIdentityProxyModel::flags(index) & ~Qt::ItemIsEditable & ~Qt::ItemIsUserCheckable;
    }
};
} // namespace

// The result is true on each call, so a call can initialise a static variable. Registering an
// empty function leaves the search disabled.
bool FrmCaricato::setMemberSearch(MemberSearch search)
{
    memberSearch() = std::move(search);
    return true;
}

FrmCaricato::FrmCaricato(QWidget *owner, dmdServizi &dm)
    : QDialog(owner), m_ui(std::make_unique<Ui::FrmCaricato>()), m_dm(dm),
      m_editor(new TransportedEditor(dm, this)), m_binder(new FieldBinder(dm.DataSetTrasport, this))
{
    m_ui->setupUi(this);
    DataSet *rows = dm.DataSetTrasport;

    m_binder->text(m_ui->nominativo, QStringLiteral("nominativo"), true, 40);
    m_binder->text(m_ui->indirizzo, QStringLiteral("indirizzo"), true, 50);
    m_binder->integer(m_ui->cap, QStringLiteral("cap"));
    m_binder->text(m_ui->paese, QStringLiteral("paese"), true, 40);
    m_binder->date(m_ui->datan, QStringLiteral("datan"), TwoDigitYear::NotAfterToday);
    m_binder->text(m_ui->luogon, QStringLiteral("luogon"), true, 40);
    m_binder->check(m_ui->chkSocio, QStringLiteral("socio"), 1, 0);
    connect(m_binder, &FieldBinder::edited, m_editor, &TransportedEditor::rowEdited);
    // editingFinished comes on Enter or on leaving the field, so the editor gets a whole town name
    // and not each keystroke.
    connect(m_ui->paese, &QLineEdit::editingFinished, this, [this] { m_editor->townEntered(m_ui->paese->text()); });

    auto *model = new PersonsModel(this);
    model->setSourceModel(rows);
    m_ui->grid->setModel(model);
    m_ui->grid->verticalHeader()->hide();
    // Works out the hidden columns by name and runs again after a reset, when the dataset's
    // columns may have changed.
    auto layoutColumns = [this, rows] {
        const QStringList shown{"nominativo", "indirizzo", "datan", "socio"};
        for (int c = 0; c < rows->columnCount(); ++c)
            m_ui->grid->setColumnHidden(c, !shown.contains(rows->fieldNames().value(c)));
        m_ui->grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        m_ui->grid->horizontalHeader()->setStretchLastSection(true);
    };
    layoutColumns();
    connect(rows, &QAbstractItemModel::modelReset, this, layoutColumns);
    // Carries the dataset's current row to the grid. Without the blocker, selectRow() would emit
    // currentRowChanged and come back through the handler below, committing and selecting again. A
    // row of -1 clears the selection.
    auto followCurrent = [this, rows] {
        const int row = rows->currentRow();
        const QSignalBlocker block(m_ui->grid->selectionModel());
        if (row >= 0)
            m_ui->grid->selectRow(row);
        else
            m_ui->grid->clearSelection();
        updateActions();
    };
    connect(rows, &DataSet::currentRowChanged, this, followCurrent);
    // Connected after setSourceModel(), so the proxy and the grid have already handled the change
    // when the row is selected again.
    connect(rows, &QAbstractItemModel::modelReset, this, followCurrent);
    connect(rows, &QAbstractItemModel::rowsInserted, this, followCurrent);
    connect(rows, &QAbstractItemModel::rowsRemoved, this, followCurrent);
    // Has to follow setModel(), which gives the grid a new selection model.
    connect(m_ui->grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid()) {
                    // Commits while the old row is still current; after selectRow() the pending
                    // text would belong to the wrong person.
                    m_binder->commit();
                    m_editor->selectRow(current.row());
                }
            });

    showActionsOnButtons({
        {m_ui->btnNew, m_ui->acnNew}, {m_ui->btnDelete, m_ui->acnDelete}, {m_ui->btnUndo, m_ui->acnUndo},
        {m_ui->btnSave, m_ui->acnSave}, {m_ui->btnBack, m_ui->acnBack}, {m_ui->btnSearch, m_ui->acnSearch}});
    m_ui->btnSearch->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(m_ui->acnNew, &QAction::triggered, this, [this] {
        m_binder->commit();
        m_editor->acnNew();
        m_ui->nominativo->setFocus();
    });
    // Delete and undo go straight to the editor without a commit, unlike new, save and search.
    connect(m_ui->acnDelete, &QAction::triggered, m_editor, &TransportedEditor::acnDelete);
    connect(m_ui->acnUndo, &QAction::triggered, m_editor, &TransportedEditor::acnUndo);
    connect(m_ui->acnSave, &QAction::triggered, this, [this] {
        m_binder->commit();
        m_editor->acnSave();
    });
    connect(m_ui->acnBack, &QAction::triggered, this, &QDialog::reject);
    connect(m_ui->acnSearch, &QAction::triggered, this, &FrmCaricato::search);
    connect(m_editor, &TransportedEditor::stateChanged, this, &FrmCaricato::updateActions);

    if (transportSuggestionsOn(m_dm.mod().settings)) {
        // The boxes start with an empty list. The event filter refreshes a box when it gets the
        // focus, and followSuggestions() fills it when the lists arrive.
        for (QLineEdit *edit : {m_ui->nominativo, m_ui->indirizzo, m_ui->paese, m_ui->cap}) {
            AttachAutoComplete(edit, {});
            edit->installEventFilter(this);
        }
        // The lists are read in the background; each reaches its box when it arrives.
        followSuggestions(m_dm.suggestions(), QStringLiteral("trasport"),
                          {{m_ui->nominativo, QStringLiteral("nominativo")},
                           {m_ui->indirizzo, QStringLiteral("indirizzo")},
                           {m_ui->paese, QStringLiteral("paese")},
                           {m_ui->cap, QStringLiteral("cap")}},
                          this);
    }
    updateActions();
}

FrmCaricato::~FrmCaricato() = default;

void FrmCaricato::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog can be shown more than once, for example when restored from minimised; the flag
    // keeps start() from running again over the user's work.
    if (m_started)
        return;
    m_started = true;
    m_editor->start();
    if (m_editor->editing())
        m_ui->nominativo->setFocus();
}

bool FrmCaricato::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        const QString column = watched == m_ui->nominativo ? QStringLiteral("nominativo")
                               : watched == m_ui->indirizzo ? QStringLiteral("indirizzo")
                               : watched == m_ui->paese     ? QStringLiteral("paese")
                               : watched == m_ui->cap       ? QStringLiteral("cap")
                                                            : QString();
        // Other watched objects give an empty column and are skipped. The event is passed on
        // afterwards, so the field still receives its focus.
        if (!column.isEmpty())
            guarded([&] {
                AttachAutoComplete(static_cast<QLineEdit *>(watched),
                                   m_dm.suggestions().values(QStringLiteral("trasport"), column));
            });
    }
    return QDialog::eventFilter(watched, event);
}

void FrmCaricato::updateActions()
{
    m_ui->acnNew->setEnabled(m_editor->canNew());
    m_ui->acnDelete->setEnabled(m_editor->canDelete());
    m_ui->acnUndo->setEnabled(m_editor->canUndo());
    m_ui->acnSave->setEnabled(m_editor->canSave());
    m_ui->acnBack->setEnabled(m_editor->canBack());
    // Needs both the editor's consent and a registered search function.
    m_ui->acnSearch->setEnabled(m_editor->canSearch() && bool(memberSearch()));
    // Without a current row there is no person for the fields to write to.
    m_ui->grpDettagli->setEnabled(m_dm.DataSetTrasport->currentRow() >= 0);
}

void FrmCaricato::search()
{
    const MemberSearch &find = memberSearch();
    if (!find)
        return;
    // Committed first, so the row holds what was typed before the search opens. If no member is
    // chosen, the row isn't touched further.
    m_binder->commit();
    if (const std::optional<MemberChoice> member = find(*this, m_dm, m_ui->nominativo->text().trimmed()))
        m_editor->applyMember(*member);
}

// accept() and reject() both end here, and so do Esc and the window's close button. The commit
// comes first so that requestClose() decides on the latest data.
void FrmCaricato::done(int result)
{
    m_binder->commit();
    if (!m_editor->requestClose())
        return;   // stays open with its data
    QDialog::done(result);
}

} // namespace quadrillo
