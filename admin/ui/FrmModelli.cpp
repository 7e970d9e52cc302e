#include "admin/ui/FrmModelli.h"

#include "ui_FrmModelli.h"

#include "admin/ui/FrmCliente.h"
#include "admin/ui/FrmOspedali.h"
#include "admin/ui/UpperCase.h"
#include "data/ErrorHandler.h"
#include "data/ModServ.h"
#include "data/Prompt.h"
#include "shell/ui/Extensions.h"

#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>

namespace quadrillo {

// A QPointer turns null when the window is destroyed, for example by its parent, so
// ensureInstance() can then build a new one.
QPointer<FrmModelli> FrmModelli::s_instance;

namespace {
FrmModelli::MemberSearch &memberSearch()
{
    static FrmModelli::MemberSearch search;
    return search;
}

[[maybe_unused]] const bool registeredWindow = registerStartupWindow(
    QStringLiteral("FrmModelli"), [](QWidget &mainWindow) { FrmModelli::instance(&mainWindow); });
[[maybe_unused]] const bool registeredAction = registerAction(
    QStringLiteral("FrmAuto.acnModelli"), [](QWidget &origin) { FrmModelli::showModal(&origin); });
} // namespace

// Replaces any search set before. An existing window enables its button only at its next
// updateControls().
bool FrmModelli::setMemberSearch(MemberSearch search)
{
    memberSearch() = std::move(search);
    return true;
}

FrmModelli *FrmModelli::instance(QWidget *parent)
{
    if (!s_instance)
        s_instance = new FrmModelli(parent);
    return s_instance;
}

void FrmModelli::showModal(QWidget *parent)
{
    FrmModelli *window = instance(parent ? parent->window() : nullptr);
    window->exec();
}

FrmModelli::FrmModelli(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::FrmModelli>()),
      m_registry(std::make_unique<TemplateRegistry>(ModServ::instance()))
{
    ui->setupUi(this);
    if (!s_instance)
        s_instance = this;

    DataSet &list = m_registry->list();
    ui->grdModelli->setModel(&list);
    ui->grdModelli->installEventFilter(this);
    ui->cmbRichiedente->setModel(&m_registry->clients());

    m_edits = {
        {ui->edtIdentificativo, QStringLiteral("identificativo")},
        {ui->edtNominativo, QStringLiteral("nominativo")},
        {ui->edtIndirizzo, QStringLiteral("indirizzo")},
        {ui->edtPaese, QStringLiteral("paese")},
        {ui->edtCap, QStringLiteral("cap")},
        {ui->edtDatan, QStringLiteral("datan")},
        {ui->edtMotivo, QStringLiteral("motivo")},
        {ui->edtLuogo, QStringLiteral("luogo")},
        {ui->edtLuogoCitta, QStringLiteral("luogo_citta")},
        {ui->edtDestinaz, QStringLiteral("destinaz")},
        {ui->edtDestinazCitta, QStringLiteral("destinaz_citta")},
        {ui->edtKm, QStringLiteral("km")},
        {ui->edtCosto, QStringLiteral("costo")},
        {ui->edtOraServ, QStringLiteral("ora_serv")},
        {ui->edtOraFine, QStringLiteral("ora_fine")},
    };
    for (const FieldEdit &e : std::as_const(m_edits))
        if (e.edit != ui->edtDatan)
            enterUpperCase(e.edit);
    ui->edtCap->setValidator(new QIntValidator(0, 99999, ui->edtCap));
    ui->edtKm->setValidator(new QIntValidator(0, 999999, ui->edtKm));

    connect(ui->grdModelli->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (!m_syncing && current.isValid())
                    m_registry->list().setCurrentRow(current.row());
            });
    connect(ui->grdModelli, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            m_registry->list().setCurrentRow(index.row());
        openDetails();
    });
    connect(&list, &QAbstractItemModel::modelReset, this, [this] { selectListRow(); });
    connect(&list, &DataSet::currentRowChanged, this, [this] { selectListRow(); });
    connect(&m_registry->clients(), &QAbstractItemModel::modelReset, this, [this] { showRequester(); });

    connect(m_registry.get(), &TemplateRegistry::stateChanged, this, [this] { updateControls(); });
    connect(m_registry.get(), &TemplateRegistry::recordLoaded, this, [this] {
        showRecord();
        updateControls();
    });
    connect(m_registry.get(), &TemplateRegistry::listChanged, this, [this] {
        showTotal();
        updateControls();
    });

    connect(ui->edtCerca, &QLineEdit::returnPressed, this, [this] { onSearch(); });
    connect(ui->btnCerca, &QPushButton::clicked, this, [this] { onSearch(); });
    connect(ui->btnPulisci, &QPushButton::clicked, ui->edtCerca, &QLineEdit::clear);
    connect(ui->cmbOrdina, &QComboBox::currentIndexChanged, this, [this] { onSort(); });
    connect(ui->cmbDirezione, &QComboBox::currentIndexChanged, this, [this] { onSort(); });

    connect(ui->btnNuovo, &QPushButton::clicked, this, [this] { onNew(); });
    connect(ui->btnModifica, &QPushButton::clicked, this, [this] { onChange(); });
    connect(ui->btnElimina, &QPushButton::clicked, this, [this] { onDelete(); });
    connect(ui->btnSalva, &QPushButton::clicked, this, [this] { onSave(); });
    connect(ui->btnAnnulla, &QPushButton::clicked, this, [this] { onCancel(); });
    connect(ui->btnChiudi, &QPushButton::clicked, this, [this] {
        if (m_registry->canClose())
            done(QDialog::Accepted);
    });
    connect(ui->btnSoci, &QPushButton::clicked, this, [this] { onMemberSearch(); });
    connect(ui->btnOspedaleDa, &QPushButton::clicked, this, [this] { onHospital(HospitalEnd::Departure); });
    connect(ui->btnOspedaleA, &QPushButton::clicked, this, [this] { onHospital(HospitalEnd::Destination); });
    connect(ui->btnNuovoCliente, &QPushButton::clicked, this, [this] { onNewClient(); });

    updateControls();
}

// Only the shared window clears the pointer; destroying another one leaves it alone.
FrmModelli::~FrmModelli()
{
    if (s_instance == this)
        s_instance = nullptr;
}

// ---- showing and closing

void FrmModelli::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Opened at each showing because done() closes the registry each time.
    guarded([this] { m_registry->open(); });
    showTotal();
    selectListRow();
    updateControls();
}

void FrmModelli::reject()
{
    bool mayClose = true;
    if (m_registry->isEditing())
        guarded([&] {
            mayClose = false;
            mayClose = m_registry->confirmClose(ui->rdoAndata->isChecked(), [this] { return storeEdits(); });
        });
    if (mayClose)
        done(QDialog::Rejected);
}

// Both accepting and rejecting end here, so this is the one place that closes the registry. The
// result of guarded() is ignored: the window closes even if close() failed.
void FrmModelli::done(int result)
{
    guarded([this] { m_registry->close(); });
    QDialog::done(result);
}

bool FrmModelli::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->grdModelli && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            openDetails();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- list page

bool FrmModelli::onDetailsPage() const
{
    return ui->pgcModelli->currentWidget() == ui->tabDettagli;
}

void FrmModelli::openDetails()
{
    if (m_registry->isEditing())
        return;
    guarded([this] { m_registry->loadCurrent(); });
    ui->pgcModelli->setCurrentWidget(ui->tabDettagli);
}

void FrmModelli::onSearch()
{
    const QString text = ui->edtCerca->text();
    guarded([&] {
        if (!m_registry->search(text))
            showInformation(QStringLiteral("Nessun modello trovato con identificativo \"%1\".").arg(text));
    });
}

void FrmModelli::onSort()
{
    const auto field = static_cast<TemplateRegistry::SortField>(std::max(0, ui->cmbOrdina->currentIndex()));
    const auto direction = static_cast<TemplateRegistry::SortDirection>(std::max(0, ui->cmbDirezione->currentIndex()));
    guarded([&] { m_registry->sort(field, direction); });
}

void FrmModelli::selectListRow()
{
    DataSet &list = m_registry->list();
    const int idColumn = list.fieldIndex(QStringLiteral("id_modello"));
    const int tripColumn = list.fieldIndex(QStringLiteral("viaggio"));
    QHeaderView *header = ui->grdModelli->horizontalHeader();
    for (int column = 0; column < list.columnCount(); ++column) {
        ui->grdModelli->setColumnHidden(column, column == idColumn);
        header->setSectionResizeMode(column, column == tripColumn ? QHeaderView::ResizeToContents
                                                                  : QHeaderView::Stretch);
    }
    const int row = list.currentRow();
    m_syncing = true;
    if (row >= 0) {
        const QModelIndex index = list.index(row, std::max(0, list.fieldIndex(QStringLiteral("identificativo"))));
        ui->grdModelli->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                     QItemSelectionModel::Rows);
        ui->grdModelli->scrollTo(index);
    } else {
        ui->grdModelli->selectionModel()->clearSelection();
    }
    m_syncing = false;
}

void FrmModelli::showTotal()
{
    ui->lblTotali->setText(QString::number(m_registry->total()));
}

// ---- details page

void FrmModelli::showRecord()
{
    for (const FieldEdit &e : std::as_const(m_edits))
        e.edit->setText(m_registry->fieldText(e.field));
    const bool outward = isOutwardTrip(m_registry->fieldValue(QStringLiteral("viaggio")));
    (outward ? ui->rdoAndata : ui->rdoRitorno)->setChecked(true);
    showRequester();
}

void FrmModelli::showRequester()
{
    const QString requester = m_registry->fieldValue(QStringLiteral("richiedente")).toString();
    const int column = m_registry->clients().fieldIndex(QStringLiteral("ragsoc"));
    if (column >= 0)
        ui->cmbRichiedente->setModelColumn(column);
    ui->cmbRichiedente->setCurrentIndex(requester.isEmpty() ? -1 : ui->cmbRichiedente->findText(requester));
}

bool FrmModelli::storeEdits()
{
    if (!m_registry->isEditing())
        return true;
    for (const FieldEdit &e : std::as_const(m_edits)) {
        if (!m_registry->setFieldText(e.field, e.edit->text())) {
            ui->pgcModelli->setCurrentWidget(ui->tabDettagli);
            e.edit->setFocus();
            return false;
        }
    }
    // A requester that is not in the client list stays as it was.
    if (ui->cmbRichiedente->currentIndex() >= 0)
        m_registry->setRequester(ui->cmbRichiedente->currentText());
    return true;
}

void FrmModelli::updateControls()
{
    const TemplateRegistry &r = *m_registry;
    ui->btnNuovo->setEnabled(r.canAdd());
    ui->btnModifica->setEnabled(r.canChange());
    ui->btnElimina->setEnabled(r.canDelete());
    ui->btnAnnulla->setEnabled(r.canCancel());
    ui->btnSalva->setEnabled(r.canSave());
    ui->btnChiudi->setEnabled(r.canClose());
    ui->grpModifica->setEnabled(r.isEditing());
    ui->btnSoci->setEnabled(static_cast<bool>(memberSearch()));
}

// ---- actions

void FrmModelli::onNew()
{
    if (!m_registry->canAdd())
        return;
    ui->pgcModelli->setCurrentWidget(ui->tabDettagli);
    if (!guarded([this] { m_registry->add(); }))
        return;
    ui->rdoAndata->setChecked(true);
    ui->edtIdentificativo->setFocus();
}

void FrmModelli::onChange()
{
    if (!m_registry->canChange())
        return;
    const bool fromList = !onDetailsPage();
    if (!guarded([&] {
            if (fromList)
                m_registry->loadCurrent();
            m_registry->change();
        }))
        return;
    ui->pgcModelli->setCurrentWidget(ui->tabDettagli);
    ui->edtIdentificativo->setFocus();
}

void FrmModelli::onDelete()
{
    if (!m_registry->canDelete())
        return;
    // As in onChange(), the template selected in the list is loaded before remove() acts.
    const bool fromList = !onDetailsPage();
    guarded([&] {
        if (fromList)
            m_registry->loadCurrent();
        m_registry->remove();
    });
}

void FrmModelli::onSave()
{
    if (!m_registry->canSave())
        return;
    guarded([this] {
        if (storeEdits())
            m_registry->save(ui->rdoAndata->isChecked());
    });
}

void FrmModelli::onCancel()
{
    guarded([this] { m_registry->cancel(); });
}

void FrmModelli::onMemberSearch()
{
    const MemberSearch &search = memberSearch();
    if (!search || !m_registry->isEditing())
        return;
    guarded([&] {
        if (!storeEdits())
            return;
        if (search(*this, ui->edtNominativo->text(), m_registry->record()))
            showRecord();
    });
}

void FrmModelli::onHospital(HospitalEnd end)
{
    if (!m_registry->isEditing())
        return;
    guarded([&] {
        if (!storeEdits())
            return;
        if (FrmOspedali::pickInto(this, m_registry->record(), end))
            showRecord();
    });
}

void FrmModelli::onNewClient()
{
    if (!m_registry->isEditing())
        return;
    guarded([this] {
        if (!storeEdits())
            return;
        const QString name = FrmCliente::createClient(this);
        if (name.isEmpty())
            return;
        m_registry->setRequester(name);
        showRequester();
    });
}

} // namespace quadrillo
