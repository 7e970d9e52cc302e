/*
 * Runs the clients window as a thin layer over ClientRegistry. Clicks and list selections go to
 * the registry, and its signals come back to refresh the edits and the button states. The grid and
 * the list's current row follow each other, with m_syncing breaking the loop between them. A
 * caller that wants a new client calls startAdding() before exec(), and showEvent() then opens the
 * registry and begins the add. Both ways out, closeWindow() and reject(), end in done(), which
 * closes the registry before the dialog.
 */
#include "registries/ui/FrmCliente.h"

#include "ui_FrmCliente.h"

#include "data/ui/FieldBinder.h"
#include "data/ErrorHandler.h"
#include "data/ModServ.h"
#include "data/ui/ColumnProxy.h"
#include "shell/ui/Extensions.h"

#include <QHeaderView>
#include <QItemSelectionModel>

namespace quadrillo {

// The main module's client list serves both as the list shown and as the one to read again after a
// store, and only a name is required here.
FrmCliente::FrmCliente(ModServ &mod, QWidget *parent)
    : FrmCliente(parent, *mod.qryClienteList, *mod.DataSetcliente, mod.qryClienteList,
                 ClientRegistry::Required::Name)
{
}

FrmCliente::FrmCliente(QWidget *parent, DataSet &clientList, DataSet &clientRecord, DataSet *following,
                       ClientRegistry::Required required)
    : QDialog(parent), m_ui(std::make_unique<Ui::FrmCliente>()),
      m_registry(std::make_unique<ClientRegistry>(clientList, clientRecord, required, following))
{
    setup();
}

FrmCliente::~FrmCliente() = default;

// The grid's model must be set before its selection model is connected, because setModel()
// installs a new selection model and a connection to the earlier one would no longer fire.
void FrmCliente::setup()
{
    m_ui->setupUi(this);
    DataSet &list = m_registry->list();
    m_ui->grdClienti->setModel(
        new ColumnProxy(&list, {{QStringLiteral("ragsoc"), QStringLiteral("Ragione Sociale")}}, this));

    const std::pair<QLineEdit *, const char *> edits[] = {
        {m_ui->RAGSOC, "ragsoc"}, {m_ui->INDIRIZZO, "indirizzo"}, {m_ui->TELEFONO, "telefono"},
        {m_ui->FAX, "fax"},       {m_ui->PART_IVA, "part_iva"},
    };
    // The edits are bound to the record, so btnSalva can call save() without first collecting
    // their text.
    m_binder = new FieldBinder(&m_registry->record(), this, FieldBinder::Writes::AsTyped);
    m_binder->setWritable([this] { return m_registry->isEditing(); });
    for (const auto &[edit, field] : edits)
        m_binder->text(edit, QLatin1String(field), true);

    connect(m_ui->grdClienti->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // While selectListRow() moves the selection this must stay quiet, or the row the
                // list already stands on would be loaded once more.
                if (!m_syncing && current.isValid())
                    onListRowChosen(current.row());
            });
    // A model reset drops the grid's selection, so it is set again from the list's current row.
    connect(&list, &QAbstractItemModel::modelReset, this, [this] { selectListRow(); });
    connect(&list, &DataSet::currentRowChanged, this, [this] { selectListRow(); });

    connect(m_registry.get(), &ClientRegistry::stateChanged, this, [this] { updateControls(); });
    connect(m_registry.get(), &ClientRegistry::recordLoaded, this, [this] {
        showRecord();
        updateControls();
    });

    connect(m_ui->btnAggiungi, &QPushButton::clicked, this, [this] {
        guarded([this] { m_registry->add(); });
        m_ui->RAGSOC->setFocus();
    });
    connect(m_ui->btnModifica, &QPushButton::clicked, this, [this] {
        guarded([this] { m_registry->change(); });
        m_ui->RAGSOC->setFocus();
    });
    connect(m_ui->btnElimina, &QPushButton::clicked, this, [this] { guarded([this] { m_registry->remove(); }); });
    connect(m_ui->btnAnnulla, &QPushButton::clicked, this, [this] { guarded([this] { m_registry->cancel(); }); });
    connect(m_ui->btnSalva, &QPushButton::clicked, this, [this] { guarded([this] { m_registry->save(); }); });
    connect(m_ui->btnChiudi, &QPushButton::clicked, this, [this] { closeWindow(); });

    updateControls();
}

void FrmCliente::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    guarded([this] {
        m_registry->open();
        // The flag is cleared before add(), so a later show event of the same window does not
        // begin a second add.
        if (m_startAdding) {
            m_startAdding = false;
            m_registry->add();
            m_ui->RAGSOC->setFocus();
        }
    });
    selectListRow();
    updateControls();
}

void FrmCliente::onListRowChosen(int row)
{
    guarded([&] { m_registry->loadListRow(row); });
}

// Copies the list's current row to the grid. A negative row, as with an empty list, clears the
// selection instead.
void FrmCliente::selectListRow()
{
    const int row = m_registry->list().currentRow();
    m_syncing = true;
    if (row >= 0) {
        const QModelIndex index = m_ui->grdClienti->model()->index(row, 0);
        m_ui->grdClienti->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                     QItemSelectionModel::Rows);
        m_ui->grdClienti->scrollTo(index);
    } else {
        m_ui->grdClienti->selectionModel()->clearSelection();
    }
    m_syncing = false;
}

void FrmCliente::showRecord()
{
    m_binder->refresh();
}

void FrmCliente::updateControls()
{
    const ClientRegistry &r = *m_registry;
    m_ui->btnAggiungi->setEnabled(r.canAdd());
    m_ui->btnModifica->setEnabled(r.canChange());
    m_ui->btnElimina->setEnabled(r.canDelete());
    m_ui->btnAnnulla->setEnabled(r.canCancel());
    m_ui->btnSalva->setEnabled(r.canSave());
    m_ui->btnChiudi->setEnabled(r.canClose());
    // The grid is locked during an add or change so that choosing another row cannot replace the
    // record being edited.
    m_ui->grdClienti->setEnabled(!r.isEditing());
    // Read-only rather than disabled, so the text can still be selected and copied while browsing.
    for (QLineEdit *edit : {m_ui->RAGSOC, m_ui->INDIRIZZO, m_ui->TELEFONO, m_ui->FAX, m_ui->PART_IVA})
        edit->setReadOnly(!r.isEditing());
}

void FrmCliente::closeWindow()
{
    if (!m_registry->canClose())
        return;
    // createClient() takes the name only on Accepted, so this choice decides whether the caller
    // receives a client.
    done(m_registry->lastStoreWasSave() ? QDialog::Accepted : QDialog::Rejected);
}

// Escape and the close box arrive here. The answer starts as false, so an error in confirmClose()
// keeps the window open, and the result is Rejected whatever the confirmation did.
void FrmCliente::reject()
{
    bool mayClose = false;
    guarded([&] { mayClose = m_registry->confirmClose(); });
    if (mayClose)
        done(QDialog::Rejected);
}

void FrmCliente::done(int result)
{
    // Guarded separately, so the dialog still ends when closing the registry fails.
    guarded([this] { m_registry->close(); });
    QDialog::done(result);
}

QString FrmCliente::createClient(ModServ &mod, QWidget *parent)
{
    FrmCliente window(mod, parent);
    window.startAdding();
    // The name is read after done() has closed the registry, so currentName() has to keep
    // answering after close().
    return window.exec() == QDialog::Accepted ? window.registry().currentName() : QString();
}

QString FrmCliente::createClient(QWidget *parent, DataSet &clientList, DataSet &clientRecord, DataSet *following)
{
    FrmCliente window(parent, clientList, clientRecord, following);
    window.startAdding();
    return window.exec() == QDialog::Accepted ? window.registry().currentName() : QString();
}

void FrmCliente::manage(ModServ &mod, QWidget *parent)
{
    FrmCliente window(mod, parent);
    window.exec();
}

} // namespace quadrillo
