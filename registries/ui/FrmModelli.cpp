/*
 * Drives the templates window, a list page and a details page over one TemplateRegistry. The edits
 * are not bound to the record: showRecord() copies the record into them and storeEdits() copies
 * them back. An action that changes the record from outside the edits therefore runs storeEdits()
 * first, or the redisplay would wipe out what was typed. Registry signals refresh the record, the
 * total and the buttons, while m_syncing stops the grid and the list from answering each other.
 * ensureInstance() keeps one window for reuse, and its registry is opened at each show and closed
 * in done().
 */
#include "registries/ui/FrmModelli.h"

#include "ui_FrmModelli.h"

#include "registries/ui/FrmCliente.h"
#include "registries/ui/FrmOspedali.h"
#include "data/ui/UpperCase.h"
#include "data/ErrorHandler.h"
#include "data/ModServ.h"
#include "data/ui/ColumnProxy.h"
#include "data/Prompt.h"
#include "shell/ui/Extensions.h"

#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>

namespace quadrillo {

QPointer<FrmModelli> FrmModelli::s_instance;

namespace {
// A static inside a function is built on first use, so setMemberSearch() may be called while other
// static objects are still being initialised, in whatever order that happens.
FrmModelli::MemberSearch &memberSearch()
{
    static FrmModelli::MemberSearch search;
    return search;
}
} // namespace

// Replaces any function set before. The constant true lets a call serve as the initialiser of a
// static variable. An open window enables btnSoci only at its next updateControls().
bool FrmModelli::setMemberSearch(MemberSearch search)
{
    memberSearch() = std::move(search);
    return true;
}

FrmModelli *FrmModelli::instance()
{
    return s_instance;
}

// The parent counts only when the window is created; later calls return the existing window under
// its first parent. s_instance is a QPointer, so once a parent has deleted the window it reads as
// null and a new one is made.
FrmModelli &FrmModelli::ensureInstance(ModServ &mod, QWidget *parent)
{
    if (!s_instance)
        s_instance = new FrmModelli(mod, parent);
    return *s_instance;
}

// The window outlives exec(). The next call shows the same object again, and showEvent() re-reads
// its data.
void FrmModelli::showModal(ModServ &mod, QWidget *parent)
{
    ensureInstance(mod, parent ? parent->window() : nullptr).exec();
}

FrmModelli::FrmModelli(ModServ &mod, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::FrmModelli>()), m_mod(mod),
      m_registry(std::make_unique<TemplateRegistry>(mod))
{
    m_ui->setupUi(this);
    // Also registers a window that was constructed directly; a second one does not displace the
    // first.
    if (!s_instance)
        s_instance = this;

    DataSet &list = m_registry->list();
    // The list without its number; the trip column as wide as its contents.
    m_ui->grdModelli->setModel(new ColumnProxy(&list,
                                               {{QStringLiteral("identificativo"), QStringLiteral("Identificativo")},
                                                {QStringLiteral("nominativo"), QStringLiteral("Nominativo")},
                                                {QStringLiteral("viaggio"), QStringLiteral("Viaggio")}},
                                               this));
    // Without a section number the mode applies to all columns, so the call for column 2 has to
    // come after it.
    m_ui->grdModelli->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_ui->grdModelli->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    m_ui->grdModelli->installEventFilter(this);
    m_ui->cmbRichiedente->setModel(&m_registry->clients());

    // One table serves both directions, showRecord() and storeEdits(). Its order is the order of
    // storing, so the first value that cannot be read is the one that gets the focus.
    m_edits = {
        {m_ui->edtIdentificativo, QStringLiteral("identificativo")},
        {m_ui->edtNominativo, QStringLiteral("nominativo")},
        {m_ui->edtIndirizzo, QStringLiteral("indirizzo")},
        {m_ui->edtPaese, QStringLiteral("paese")},
        {m_ui->edtCap, QStringLiteral("cap")},
        {m_ui->edtDatan, QStringLiteral("datan")},
        {m_ui->edtMotivo, QStringLiteral("motivo")},
        {m_ui->edtLuogo, QStringLiteral("luogo")},
        {m_ui->edtLuogoCitta, QStringLiteral("luogo_citta")},
        {m_ui->edtDestinaz, QStringLiteral("destinaz")},
        {m_ui->edtDestinazCitta, QStringLiteral("destinaz_citta")},
        {m_ui->edtKm, QStringLiteral("km")},
        {m_ui->edtCosto, QStringLiteral("costo")},
        {m_ui->edtOraServ, QStringLiteral("ora_serv")},
        {m_ui->edtOraFine, QStringLiteral("ora_fine")},
    };
    for (const FieldEdit &e : std::as_const(m_edits))
        if (e.edit != m_ui->edtDatan)
            enterUpperCase(e.edit);
    // The validators limit typing to digits within range, for example 99999 but not 100000 for the
    // `cap`. They still let an edit be emptied, which setFieldText() stores as NULL.
    m_ui->edtCap->setValidator(new QIntValidator(0, 99999, m_ui->edtCap));
    m_ui->edtKm->setValidator(new QIntValidator(0, 999999, m_ui->edtKm));

    // Moving through the grid only moves the list's current row. The handlers that need the full
    // template call loadCurrent() themselves.
    connect(m_ui->grdModelli->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (!m_syncing && current.isValid())
                    m_registry->list().setCurrentRow(current.row());
            });
    connect(m_ui->grdModelli, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            m_registry->list().setCurrentRow(index.row());
        openDetails();
    });
    connect(&list, &QAbstractItemModel::modelReset, this, [this] { selectListRow(); });
    connect(&list, &DataSet::currentRowChanged, this, [this] { selectListRow(); });
    // The combo shares the client list as its model, so a re-read loses its selection and the
    // requester has to be looked up again.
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

    connect(m_ui->edtCerca, &QLineEdit::returnPressed, this, [this] { onSearch(); });
    connect(m_ui->btnCerca, &QPushButton::clicked, this, [this] { onSearch(); });
    connect(m_ui->btnPulisci, &QPushButton::clicked, m_ui->edtCerca, &QLineEdit::clear);
    connect(m_ui->cmbOrdina, &QComboBox::currentIndexChanged, this, [this] { onSort(); });
    connect(m_ui->cmbDirezione, &QComboBox::currentIndexChanged, this, [this] { onSort(); });

    connect(m_ui->btnNuovo, &QPushButton::clicked, this, [this] { onNew(); });
    connect(m_ui->btnModifica, &QPushButton::clicked, this, [this] { onChange(); });
    connect(m_ui->btnElimina, &QPushButton::clicked, this, [this] { onDelete(); });
    connect(m_ui->btnSalva, &QPushButton::clicked, this, [this] { onSave(); });
    connect(m_ui->btnAnnulla, &QPushButton::clicked, this, [this] { onCancel(); });
    connect(m_ui->btnChiudi, &QPushButton::clicked, this, [this] {
        if (m_registry->canClose())
            done(QDialog::Accepted);
    });
    connect(m_ui->btnSoci, &QPushButton::clicked, this, [this] { onMemberSearch(); });
    connect(m_ui->btnOspedaleDa, &QPushButton::clicked, this, [this] { onHospital(HospitalEnd::Departure); });
    connect(m_ui->btnOspedaleA, &QPushButton::clicked, this, [this] { onHospital(HospitalEnd::Destination); });
    connect(m_ui->btnNuovoCliente, &QPushButton::clicked, this, [this] { onNewClient(); });

    // No registry signal has arrived yet, so the first button states are set by hand.
    updateControls();
}

// Clears the pointer only if it refers to this window, so destroying another one leaves the
// registered instance reachable.
FrmModelli::~FrmModelli()
{
    if (s_instance == this)
        s_instance = nullptr;
}

// ---- showing and closing

void FrmModelli::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    guarded([this] { m_registry->open(); });
    // These run even when open() failed, so the total, selection and buttons match whatever state
    // the registry is in.
    showTotal();
    selectListRow();
    updateControls();
}

// Escape and the close box arrive here. Only an add or change in progress needs a question;
// storeEdits() is handed over as the step that runs if the operator chooses to save.
void FrmModelli::reject()
{
    bool mayClose = true;
    if (m_registry->isEditing())
        guarded([&] {
            // Set before the call, so an error thrown by confirmClose() leaves the window open
            // with the operator's data.
            mayClose = false;
            mayClose = m_registry->confirmClose(m_ui->rdoAndata->isChecked(), [this] { return storeEdits(); });
        });
    if (mayClose)
        done(QDialog::Rejected);
}

void FrmModelli::done(int result)
{
    guarded([this] { m_registry->close(); });
    QDialog::done(result);
}

// Return or Enter on the grid opens the details. Answering true consumes the key, which otherwise
// could reach the dialog and press its default button.
bool FrmModelli::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui->grdModelli && event->type() == QEvent::KeyPress) {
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
    return m_ui->pgcModelli->currentWidget() == m_ui->tabDettagli;
}

void FrmModelli::openDetails()
{
    // Loading the list's row now would replace the record being edited.
    if (m_registry->isEditing())
        return;
    guarded([this] { m_registry->loadCurrent(); });
    m_ui->pgcModelli->setCurrentWidget(m_ui->tabDettagli);
}

void FrmModelli::onSearch()
{
    const QString text = m_ui->edtCerca->text();
    guarded([&] {
        if (!m_registry->search(text))
            showInformation(QStringLiteral("Nessun modello trovato con identificativo \"%1\".").arg(text));
    });
}

void FrmModelli::onSort()
{
    // The combo index is cast straight to the enum, so the items must stand in the enum's order:
    // index 2 of cmbOrdina means Inserimento, index 2 of cmbDirezione means Ignora. An empty combo
    // gives -1, which max() turns into 0, Identificativo or Crescente.
    const auto field = static_cast<TemplateRegistry::SortField>(std::max(0, m_ui->cmbOrdina->currentIndex()));
    const auto direction = static_cast<TemplateRegistry::SortDirection>(std::max(0, m_ui->cmbDirezione->currentIndex()));
    guarded([&] { m_registry->sort(field, direction); });
}

void FrmModelli::selectListRow()
{
    const int row = m_registry->list().currentRow();
    // Setting the current index fires currentRowChanged on the grid; the flag keeps that from
    // being sent back to the list.
    m_syncing = true;
    if (row >= 0) {
        const QModelIndex index = m_ui->grdModelli->model()->index(row, 0);
        m_ui->grdModelli->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                     QItemSelectionModel::Rows);
        m_ui->grdModelli->scrollTo(index);
    } else {
        m_ui->grdModelli->selectionModel()->clearSelection();
    }
    m_syncing = false;
}

void FrmModelli::showTotal()
{
    m_ui->lblTotali->setText(QString::number(m_registry->total()));
}

// ---- details page

void FrmModelli::showRecord()
{
    for (const FieldEdit &e : std::as_const(m_edits))
        e.edit->setText(m_registry->fieldText(e.field));
    // Any value but "ANDATA", NULL included, checks rdoRitorno, which is why onNew() checks
    // rdoAndata itself.
    const bool outward = isOutwardTrip(m_registry->fieldValue(QStringLiteral("viaggio")));
    (outward ? m_ui->rdoAndata : m_ui->rdoRitorno)->setChecked(true);
    showRequester();
}

// Shows the record's requester in the combo. findText() searches the combo's model column, so that
// column is set first. A name missing from the client list gives -1 and a blank combo, while the
// record keeps the name.
void FrmModelli::showRequester()
{
    const QString requester = m_registry->fieldValue(QStringLiteral("richiedente")).toString();
    const int column = m_registry->clients().fieldIndex(QStringLiteral("ragsoc"));
    if (column >= 0)
        m_ui->cmbRichiedente->setModelColumn(column);
    m_ui->cmbRichiedente->setCurrentIndex(requester.isEmpty() ? -1 : m_ui->cmbRichiedente->findText(requester));
}

// Copies the edits and the requester into the record; the trip is left out because save() takes it
// from the radio button. With no edit in progress there is nothing to write and the answer is
// true. It stops at the first value refused, shows that edit and answers false, but the fields
// before it are already in the record, so callers must not go on to save.
bool FrmModelli::storeEdits()
{
    if (!m_registry->isEditing())
        return true;
    for (const FieldEdit &e : std::as_const(m_edits)) {
        if (!m_registry->setFieldText(e.field, e.edit->text())) {
            m_ui->pgcModelli->setCurrentWidget(m_ui->tabDettagli);
            e.edit->setFocus();
            return false;
        }
    }
    // A requester that is not in the client list stays as it was.
    if (m_ui->cmbRichiedente->currentIndex() >= 0)
        m_registry->setRequester(m_ui->cmbRichiedente->currentText());
    return true;
}

void FrmModelli::updateControls()
{
    const TemplateRegistry &r = *m_registry;
    m_ui->btnNuovo->setEnabled(r.canAdd());
    m_ui->btnModifica->setEnabled(r.canChange());
    m_ui->btnElimina->setEnabled(r.canDelete());
    m_ui->btnAnnulla->setEnabled(r.canCancel());
    m_ui->btnSalva->setEnabled(r.canSave());
    m_ui->btnChiudi->setEnabled(r.canClose());
    m_ui->grpModifica->setEnabled(r.isEditing());
    // Depends only on whether a search function is set; onMemberSearch() checks for editing
    // itself.
    m_ui->btnSoci->setEnabled(static_cast<bool>(memberSearch()));
}

// ---- actions

void FrmModelli::onNew()
{
    if (!m_registry->canAdd())
        return;
    m_ui->pgcModelli->setCurrentWidget(m_ui->tabDettagli);
    // When add() fails the details page stays in front, but the trip and focus are left alone.
    if (!guarded([this] { m_registry->add(); }))
        return;
    // Done after add(), so a showRecord() run by recordLoaded cannot put rdoRitorno back.
    m_ui->rdoAndata->setChecked(true);
    m_ui->edtIdentificativo->setFocus();
}

void FrmModelli::onChange()
{
    if (!m_registry->canChange())
        return;
    // On the list page the record may still hold a template opened earlier, so the row now
    // selected is loaded first. On the details page the template on view is the one to change.
    const bool fromList = !onDetailsPage();
    // Both steps share one guard, so a failed load never leads to editing the wrong template.
    if (!guarded([&] {
            if (fromList)
                m_registry->loadCurrent();
            m_registry->change();
        }))
        return;
    m_ui->pgcModelli->setCurrentWidget(m_ui->tabDettagli);
    m_ui->edtIdentificativo->setFocus();
}

void FrmModelli::onDelete()
{
    if (!m_registry->canDelete())
        return;
    // As in onChange(), the selected row is loaded first, so that remove() asks about and deletes
    // the template the operator sees selected.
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
        // If a value is refused nothing is saved, and editing goes on with the focus on that edit.
        if (storeEdits())
            m_registry->save(m_ui->rdoAndata->isChecked());
    });
}

void FrmModelli::onCancel()
{
    guarded([this] { m_registry->cancel(); });
}

// Hands the name typed so far and the record to the registered search function, which fills the
// record and answers true when the edits should be shown again. Storing first keeps the other
// typed values through that redisplay.
void FrmModelli::onMemberSearch()
{
    const MemberSearch &search = memberSearch();
    if (!search || !m_registry->isEditing())
        return;
    guarded([&] {
        if (!storeEdits())
            return;
        if (search(*this, m_ui->edtNominativo->text(), m_registry->record()))
            showRecord();
    });
}

// `end` tells pickInto() which side of the trip to fill. The edits are stored beforehand because a
// successful pick refreshes all of them from the record.
void FrmModelli::onHospital(HospitalEnd end)
{
    if (!m_registry->isEditing())
        return;
    guarded([&] {
        if (!storeEdits())
            return;
        if (FrmOspedali::pickInto(this, m_registry->record(), end, *m_mod.tblOspedali, false))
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
        // An empty name means the clients window did not end with Accepted, so the template keeps
        // its requester.
        const QString name = FrmCliente::createClient(m_mod, this);
        if (name.isEmpty())
            return;
        m_registry->setRequester(name);
        // Only the requester changed, so the other edits need no refresh.
        showRequester();
    });
}

} // namespace quadrillo
