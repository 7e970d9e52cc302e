#include "personnel/ui/FrmSoci.h"

#include "ui_FrmSoci.h"

#include "data/ui/Accessibility.h"
#include "data/ErrorHandler.h"
#include "data/Formats.h"
#include "data/ModServ.h"
#include "data/Prompt.h"
#include "personnel/MembersExport.h"
#include "data/ui/ColumnProxy.h"
#include "data/ui/FieldBinder.h"
#include "data/ui/Utils.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QIntValidator>
#include <QLocale>

namespace quadrillo {

namespace {

// A side list (family members, renewals) in its editable grid: only the
// window's columns, dates and amounts shown and typed the desk's way, edits
// accepted only while the member is being inserted or changed.
class SideGrid : public QIdentityProxyModel {
public:
    // The kind decides both how a value is shown in data() and how typed text is checked in
    // setData(), so a new kind needs a case in both.
    enum class Kind { Text, Date, Year, Money };
    struct Column {
        QString field;
        Kind kind;
    };

    // The view becomes the Qt parent and so owns the proxy, while the dataset is only pointed to
    // and must outlive it. The writable callback is kept and asked again at every edit, not read
    // once here.
    SideGrid(DataSet *dataset, QList<Column> columns, std::function<bool()> writable, QTableView *view)
        : QIdentityProxyModel(view), m_dataset(dataset), m_columns(std::move(columns)), m_writable(std::move(writable)),
          m_view(view)
    {
        setSourceModel(dataset);
        view->setModel(this);
        view->setSelectionBehavior(QAbstractItemView::SelectItems);
        view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
        // Unwanted columns are hidden rather than removed, so row and column numbers stay those of
        // the dataset. Fields are moved into place from left to right: with positions 0 to i-1
        // already settled, moving the next field to i does not disturb them.
        auto layout = [this] {
            for (int c = 0; c < m_dataset->columnCount(); ++c)
                m_view->setColumnHidden(c, kindOf(c) == nullptr);
            // The window's order of columns.
            for (int i = 0; i < m_columns.size(); ++i) {
                const int logical = m_dataset->fieldIndex(m_columns[i].field);
                if (logical >= 0)
                    m_view->horizontalHeader()->moveSection(m_view->horizontalHeader()->visualIndex(logical), i);
            }
            m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
            m_view->horizontalHeader()->setStretchLastSection(true);
        };
        // Connected after setSourceModel() and setModel(), so on a reset the proxy and the header
        // have handled it before the columns are hidden and ordered again.
        connect(dataset, &QAbstractItemModel::modelReset, this, layout);
        layout();
        // The view's current row and the dataset's follow each other. Each side acts only when the
        // other differs, which stops the two signals from calling each other without end. The
        // connection must come after setModel(), because that call gives the view a new selection
        // model.
        connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &now) {
            if (now.isValid() && now.row() != m_dataset->currentRow())
                m_dataset->setCurrentRow(now.row());
        });
        connect(dataset, &DataSet::currentRowChanged, this, [this](int row) {
            if (row >= 0 && m_view->currentIndex().row() != row)
                m_view->setCurrentIndex(index(row, firstColumn()));
        });
    }

    // The dataset column of the first listed field, used as the cell to select because it is one
    // of the visible ones. An empty column list falls back to 0.
    int firstColumn() const { return m_columns.isEmpty() ? 0 : m_dataset->fieldIndex(m_columns.first().field); }

    // Display and edit roles get the same formatted text, so a cell opens for editing with what
    // was on screen and setData() parses that form. As the result is a string even for dates and
    // amounts, the default delegate offers a plain line edit. Null shows as empty.
    QVariant data(const QModelIndex &index, int role) const override
    {
        const Column *column = kindOf(index.column());
        if (!column || (role != Qt::DisplayRole && role != Qt::EditRole))
            return QIdentityProxyModel::data(index, role);
        const QVariant value = QIdentityProxyModel::data(index, Qt::DisplayRole);
        if (value.isNull())
            return QString();
        switch (column->kind) {
        case Kind::Date:
            return formatDate(value.toDate());
        case Kind::Money:
            return QLocale().toString(value.toDouble(), 'f', 2);
        // Text and Year. A year skips the locale formatting used for amounts, so it shows as 2024
        // with no digit grouping.
        default:
            return value.toString();
        }
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        const Column *column = kindOf(index.column());
        if (!column || role != Qt::EditRole || !m_writable())
            return false;
        const QString typed = value.toString().trimmed();
        QVariant stored;
        if (!typed.isEmpty()) {
            bool ok = true;
            switch (column->kind) {
            case Kind::Text:
                stored = typed.toUpper();
                break;
            case Kind::Date:
                stored = parseTypedDate(typed);
                ok = stored.toDate().isValid();
                break;
            case Kind::Year: {
                const int year = typed.toInt(&ok);
                ok = ok && year > 1900 && year < 3000;
                stored = year;
                break;
            }
            case Kind::Money: {
                QString number = typed;
                number.remove(QStringLiteral("€")).replace(u',', u'.');
                stored = number.trimmed().toDouble(&ok);
                break;
            }
            }
            if (!ok) {
                showWarning(QStringLiteral("\"%1\" non è un valore valido.").arg(typed));
                return false;
            }
        }
        m_dataset->setValue(index.row(), column->field, stored);
        return true;
    }

    // The source's own editable flag is removed first, then given back only to the window's
    // columns while writing is allowed. Since this is worked out at each call, starting or ending
    // an edit needs no change to the model.
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = QIdentityProxyModel::flags(index) & ~Qt::ItemIsEditable;
        if (kindOf(index.column()) && m_writable())
            f |= Qt::ItemIsEditable;
        return f;
    }

private:
    // Returns the whole column description, or null for a field the window does not show; the
    // other methods use that null as their test for a hidden column. The search goes by field
    // name, so it does not depend on the order of the dataset's columns. The pointer leads into
    // m_columns, which must not change after construction.
    const Column *kindOf(int sourceColumn) const
    {
        const QString field = m_dataset->fieldNames().value(sourceColumn);
        for (const Column &c : m_columns)
            if (c.field == field)
                return &c;
        return nullptr;
    }

    DataSet *m_dataset;
    QList<Column> m_columns;
    std::function<bool()> m_writable;
    QTableView *m_view;
};

// Indexed by the number of MemberValidity's standing, so the entries must keep the order of that
// enumeration and a new standing needs its own entry. Standing 1, for example, picks white bold
// text on red.
const char *const kValidityStyle[] = {
    "QLineEdit { background: black; color: white; }",
    "QLineEdit { background: red; color: white; font-weight: bold; }",
    "QLineEdit { background: #00ff00; color: black; font-weight: bold; }",
};

} // namespace

FrmSoci::FrmSoci(QWidget *parent, ModServ &mod)
    : QDialog(parent), m_ui(std::make_unique<Ui::FrmSoci>()), m_mod(mod), m_members(new MembersRegister(mod, this))
{
    m_ui->setupUi(this);
    layout()->setMenuBar(m_ui->MainMenu);
    showActionsOnButtons({
        {m_ui->btnNew, m_ui->acnNew},       {m_ui->btnModify, m_ui->acnModify}, {m_ui->btnDelete, m_ui->acnDelete},
        {m_ui->btnUndo, m_ui->acnUndo},     {m_ui->btnSave, m_ui->acnSave},     {m_ui->btnClose, m_ui->acnClose},
        {m_ui->btnCerca, m_ui->acnSearch},  {m_ui->btnPulisci, m_ui->acnPulisci}});

    // Generalità
    m_binder = new FieldBinder(m_members->DataSetSoci, this, FieldBinder::Writes::AsTyped);
    m_binder->setWritable([this] { return m_members->isEditing(); });
    m_binder->integer(m_ui->TESSERA, QStringLiteral("tessera"));
    const std::pair<QLineEdit *, const char *> texts[] = {
        {m_ui->NOMINATIVO, "nominativo"}, {m_ui->INDIRIZZO, "indirizzo"}, {m_ui->CITTA, "citta"},
        {m_ui->PROV, "prov"},             {m_ui->LUOGO_DI_NASCITA, "luogo_di_nascita"}, {m_ui->CF, "cf"},
        {m_ui->TELEFONO, "telefono"},     {m_ui->EMAIL, "email"},       {m_ui->PROFESSIONE, "professione"}};
    for (const auto &[edit, field] : texts)
        m_binder->text(edit, QLatin1String(field), true);
    m_binder->integer(m_ui->CAP, QStringLiteral("cap"));
    m_binder->integer(m_ui->ZONA, QStringLiteral("zona"));
    m_binder->date(m_ui->DATA_DI_NASCITA, QStringLiteral("data_di_nascita"), TwoDigitYear::NotAfterToday);
    m_binder->date(m_ui->DATA_TESSERAMENTO, QStringLiteral("data_tesseramento"), TwoDigitYear::NotAfterToday);
    m_binder->check(m_ui->chkTrattamentoDati, QStringLiteral("trattamento_dati"), 1, 0);
    connect(m_members->DataSetSoci, &DataSet::currentRowChanged, m_binder, &FieldBinder::refresh);
    connect(m_members->DataSetSoci, &QAbstractItemModel::modelReset, m_binder, &FieldBinder::refresh);
    connect(m_members, &MembersRegister::memberLoaded, this, [this] {
        m_binder->refresh();
        showValidity();
        updateControls();
    });
    connect(m_members, &MembersRegister::modeChanged, this, &FrmSoci::updateControls);

    // Familiari and Rinnovi
    auto writable = [this] { return m_members->isEditing(); };
    new SideGrid(m_members->DataSetSociFamiliari, {{QStringLiteral("familiare"), SideGrid::Kind::Text}}, writable,
                 m_ui->grdFamiliari);
    new SideGrid(m_members->DataSetSociRinnovi,
                 {{QStringLiteral("data_rinnovo"), SideGrid::Kind::Date},
                  {QStringLiteral("anno"), SideGrid::Kind::Year},
                  {QStringLiteral("quota"), SideGrid::Kind::Money}},
                 writable, m_ui->grdRinnovi);
    auto addTo = [this](QTableView *grid, DataSet *rows, std::function<void()> add) {
        add();
        const int row = rows->count() - 1;
        grid->setFocus();
        if (row >= 0)
            grid->setCurrentIndex(grid->model()->index(row, static_cast<SideGrid *>(grid->model())->firstColumn()));
    };
    connect(m_ui->btnAggiungiFamiliari, &QPushButton::clicked, this, [=, this] {
        guarded([&] { addTo(m_ui->grdFamiliari, m_members->DataSetSociFamiliari, [this] { m_members->addFamilyMember(); }); });
    });
    connect(m_ui->btnAggiungiRinnovi, &QPushButton::clicked, this, [=, this] {
        guarded([&] { addTo(m_ui->grdRinnovi, m_members->DataSetSociRinnovi, [this] { m_members->addRenewal(); }); });
    });
    connect(m_ui->btnRimuoviFamiliari, &QPushButton::clicked, this, [this] {
        guarded([this] { m_members->removeFamilyMember(m_members->DataSetSociFamiliari->currentRow()); });
    });
    connect(m_ui->btnRimuoviRinnovi, &QPushButton::clicked, this, [this] {
        guarded([this] {
            if (m_members->removeRenewal(m_members->DataSetSociRinnovi->currentRow()))
                showValidity();
        });
    });

    // Elenco
    showList(m_ui->grdSoci, new ColumnProxy(m_members->QrySociList,
                     {{QStringLiteral("tessera"), QStringLiteral("Tessera")},
                      {QStringLiteral("nominativo"), QStringLiteral("Nominativo")},
                      {QStringLiteral("data_di_nascita"), QStringLiteral("Data di nascita")}},
                     this));
    // Enter or a double-click on a row.
    connect(m_ui->grdSoci, &QAbstractItemView::activated, this, &FrmSoci::openListRow);
    connect(m_members, &MembersRegister::listReloaded, this, &FrmSoci::showTotal);
    connect(m_members, &MembersRegister::listPageRequested, this, [this] { m_ui->pages->setCurrentWidget(m_ui->pgElenco); });
    for (QRadioButton *radio : {m_ui->rbTessera, m_ui->rbNominativo, m_ui->rbDecrescente, m_ui->rbCrescente})
        connect(radio, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                onSort();
        });

    // Search bar
    connect(m_ui->edtCerca, &QLineEdit::returnPressed, m_ui->acnSearch, &QAction::trigger);
    connect(m_ui->edtCerca, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (text.isEmpty())
            guarded([this] { m_members->clearSearch(); });
    });
    connect(m_ui->acnSearch, &QAction::triggered, this, &FrmSoci::searchTyped);
    connect(m_ui->acnPulisci, &QAction::triggered, this, [this] {
        m_ui->edtCerca->clear();
        guarded([this] { m_members->clearSearch(); });
    });

    // Actions
    // "&Nuovo" and "&Modifica" open the member's fields on "Generalità".
    auto startEditing = [this](void (MembersRegister::*start)()) {
        guarded([this, start] {
            m_ui->pages->setCurrentWidget(m_ui->pgDettagli);
            m_ui->tabsSocio->setCurrentWidget(m_ui->tabGeneralita);
            (m_members->*start)();
            m_ui->NOMINATIVO->setFocus();
        });
    };
    connect(m_ui->acnNew, &QAction::triggered, this, [=] { startEditing(&MembersRegister::newMember); });
    connect(m_ui->acnModify, &QAction::triggered, this, [=] { startEditing(&MembersRegister::modifyMember); });
    connect(m_ui->acnSave, &QAction::triggered, this, [this] {
        commitTyping();
        bool saved = false;
        guarded([&] { saved = m_members->save(); });
        if (saved) {   // the saved member in sight, not the grid of the last tab used
            m_ui->pages->setCurrentWidget(m_ui->pgDettagli);
            m_ui->tabsSocio->setCurrentWidget(m_ui->tabGeneralita);
        }
    });
    connect(m_ui->acnUndo, &QAction::triggered, this, [this] { guarded([this] { m_members->undo(); }); });
    connect(m_ui->acnDelete, &QAction::triggered, this, [this] { guarded([this] { m_members->deleteMember(); }); });
    connect(m_ui->acnClose, &QAction::triggered, this, &QDialog::reject);
    m_lastPage = m_ui->pages->currentWidget();
    connect(m_ui->pages, &QTabWidget::currentChanged, this, &FrmSoci::onPageChanged);

    // Estrazione
    for (const auto &[box, field] : std::initializer_list<std::pair<QCheckBox *, const char *>>{
             {m_ui->chkTessera, "tessera"},
             {m_ui->chkNominativo, "nominativo"},
             {m_ui->chkIndirizzo, "indirizzo"},
             {m_ui->chkCitta, "citta"},
             {m_ui->chkCap, "cap"},
             {m_ui->chkLuogoNascita, "luogo_di_nascita"},
             {m_ui->chkDataNascita, "data_di_nascita"},
             {m_ui->chkCf, "cf"},
             {m_ui->chkProv, "prov"},
             {m_ui->chkDataTesseramento, "data_tesseramento"},
             {m_ui->chkTelefono, "telefono"},
             {m_ui->chkProfessione, "professione"},
             {m_ui->chkPrivacy, "trattamento_dati"},
             {m_ui->chkZona, "zona"}})
        m_exportChecks << qMakePair(box, QString::fromLatin1(field));
    m_ui->edtFile->setText(MembersExport::defaultPath());
    m_ui->edtAnno->setValidator(new QIntValidator(1900, 2999, m_ui->edtAnno));
    connect(m_ui->rbAnno, &QRadioButton::toggled, m_ui->edtAnno, &QWidget::setEnabled);
    // Each key locks the button again; once the typing pauses the password
    // is checked, and the button opens when it is the ADMIN one.
    checkSectionPasswordWhenTypingPauses(
        m_ui->edtPassword, m_mod.connection(), QStringLiteral("ADMIN"),
        [this] { m_ui->btnSalvaCsv->setEnabled(false); },
        [this](bool granted) { m_ui->btnSalvaCsv->setEnabled(granted); });
    connect(m_ui->btnSalvaCsv, &QPushButton::clicked, this, &FrmSoci::exportMembers);
    connect(m_ui->btnSfoglia, &QPushButton::clicked, this, [this] {
        FilePrompt prompt;
        prompt.mode = FilePrompt::Mode::Save;
        prompt.caption = QStringLiteral("Salva in");
        prompt.fileName = m_ui->edtFile->text();
        prompt.filter = QStringLiteral("File CSV (*.csv)");
        const QString chosen = chooseFile(prompt);
        if (!chosen.isEmpty())
            m_ui->edtFile->setText(chosen);
    });

    updateControls();
}

FrmSoci::~FrmSoci() = default;

// Show events also arrive when a minimised window is restored, so m_started limits the loading to
// the first one. It is set before open(), which means a failed opening is not tried again at the
// next show.
void FrmSoci::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    guarded([this] { m_members->open(); });
}

// Ignored during an edit, so that loading another member cannot replace the one being changed. The
// page is switched after the load, so if loading throws the list stays in view.
void FrmSoci::openListRow()
{
    if (m_members->isEditing())
        return;
    guarded([this] {
        m_members->loadListRow(m_members->QrySociList->currentRow());
        m_ui->pages->setCurrentWidget(m_ui->pgDettagli);
    });
}

void FrmSoci::searchTyped()
{
    guarded([this] { m_members->search(m_ui->edtCerca->text()); });
}

// Emitting editingFinished directly makes the field's handler run even if a validator would hold
// the signal back. Dropping the focus then makes an open grid editor hand its text to
// SideGrid::setData(). Losing the focus can emit the signal again, so its handlers must bear being
// run twice for one value.
void FrmSoci::commitTyping()
{
    // What is still being typed (a date, a grid cell) is taken as it stands.
    QWidget *focused = focusWidget();
    if (!focused)
        return;
    if (auto *edit = qobject_cast<QLineEdit *>(focused))
        emit edit->editingFinished();
    focused->clearFocus();
}

// The tab widget reports a change only after it has happened, so the page being left is known from
// m_lastPage alone. That field is updated before discardEdit(): if the discard led to another page
// change, the nested call would already see the right page.
void FrmSoci::onPageChanged()
{
    QWidget *previous = m_lastPage;
    m_lastPage = m_ui->pages->currentWidget();
    // Leaving the member being inserted or changed drops the change.
    if (previous == m_ui->pgDettagli && m_members->isEditing())
        guarded([this] { m_members->discardEdit(); });
}

// Only two of the four buttons are read; with neither checked the order falls to card number,
// descending.
void FrmSoci::onSort()
{
    guarded([this] {
        m_members->setListOrder(m_ui->rbNominativo->isChecked() ? MembersRegister::ListOrder::Nominativo
                                                              : MembersRegister::ListOrder::Tessera,
                                m_ui->rbCrescente->isChecked() ? Qt::AscendingOrder : Qt::DescendingOrder);
    });
}

void FrmSoci::showTotal()
{
    m_ui->lblTotali->setText(QString::number(m_members->QrySociList->count()));
}

// Text and colours come from one validity() result, so they cannot disagree. The standing is used
// as an array index and must lie between 0 and 2.
void FrmSoci::showValidity()
{
    const MemberValidity validity = m_members->validity();
    m_ui->edtValidita->setText(validity.text);
    m_ui->edtValidita->setStyleSheet(QLatin1String(kValidityStyle[int(validity.standing)]));
}

// Sets all controls from the register's present state and not from what changed, so it can be
// called at any time and more than once.
void FrmSoci::updateControls()
{
    const bool editing = m_members->isEditing();
    m_ui->acnNew->setEnabled(m_members->canNew());
    m_ui->acnModify->setEnabled(m_members->canModify());
    m_ui->acnDelete->setEnabled(m_members->canDelete());
    m_ui->acnUndo->setEnabled(m_members->canUndo());
    m_ui->acnSave->setEnabled(m_members->canSave());
    // The search box is disabled along with the two actions, because emptying it by hand would
    // otherwise still reach clearSearch() during an edit.
    m_ui->acnSearch->setEnabled(!editing);
    m_ui->acnPulisci->setEnabled(!editing);
    m_ui->edtCerca->setEnabled(!editing);
    // The member's fields are read-only while browsing, so they can still be
    // read (and reached by keyboard and screen readers).
    for (QLineEdit *edit : m_ui->tabGeneralita->findChildren<QLineEdit *>())
        if (edit != m_ui->edtValidita)
            edit->setReadOnly(!editing);
    // A check box has no read-only state as line edits do, so it is disabled outright.
    m_ui->chkTrattamentoDati->setEnabled(editing);
    for (QPushButton *button : {m_ui->btnAggiungiFamiliari, m_ui->btnRimuoviFamiliari, m_ui->btnAggiungiRinnovi,
                                m_ui->btnRimuoviRinnovi})
        button->setEnabled(editing);
    m_binder->refresh();
}

// The button's enabled state is the only record that the password was accepted. It is tested here
// because the method is public and can be called without a click.
void FrmSoci::exportMembers()
{
    if (!m_ui->btnSalvaCsv->isEnabled())
        return;
    MembersExportRequest request;
    // Fields enter the request in the order of the list in the constructor, tessera first,
    // whatever the order in which they were ticked.
    for (const auto &[box, field] : std::as_const(m_exportChecks))
        if (box->isChecked())
            request.fields << field;
    // The third choice is what remains when neither of the other two buttons is checked.
    request.standing = m_ui->rbTutti->isChecked()  ? MembersExportRequest::Standing::All
                       : m_ui->rbAnno->isChecked() ? MembersExportRequest::Standing::Year
                                                 : MembersExportRequest::Standing::CurrentYear;
    request.yearText = m_ui->edtAnno->text();
    request.path = m_ui->edtFile->text().trimmed();
    guarded([&] {
        const MembersExport::Outcome outcome =
            MembersExport::run(m_mod.connection(), request, [this](int done, int total) {
                // With a maximum of 0 the bar would show Qt's endless busy animation; a total of 0
                // therefore becomes 1, and the bar stands at 0 of 1.
                m_ui->pbExport->setMaximum(std::max(total, 1));
                m_ui->pbExport->setValue(done);
                // Lets the bar repaint during the export while clicks and keys are held back, so
                // the operator cannot start a second export or close the window halfway.
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            });
        if (outcome == MembersExport::Outcome::YearMissing)
            m_ui->edtAnno->setFocus();
    });
}

} // namespace quadrillo
