/*
 * Connects the controls of the personnel dialog to a PersonnelRecords object, which holds the
 * datasets and decides what may be stored. Binders carry field values between controls and the
 * current rows, and grids list those datasets through proxies. Buttons, menu entries and grid
 * activations call PersonnelRecords, which answers with signals such as modeChanged and
 * personLoaded. Their handlers then set the radio buttons, the licence box and the enabled
 * controls again and refresh the fields. Showing the dialog opens the data, and done() releases it
 * once a pending edit has been settled.
 */
#include "personnel/ui/FrmInsertVol.h"

#include "ui_FrmInsertVol.h"

#include "data/ui/Accessibility.h"
#include "data/ModServ.h"
#include "data/Prompt.h"
#include "data/ui/ColumnProxy.h"
#include "personnel/SideRecords.h"
#include "data/ui/FieldBinder.h"
#include "personnel/ui/PhotoFile.h"

#include <QFont>
#include <QPixmap>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QShowEvent>

namespace quadrillo {

// Set by the constructor and emptied by the destructor, so it cannot outlive the dialog it points
// to.
FrmInsertVol *FrmInsertVol::s_instance = nullptr;

namespace {
// Answers false when the dataset has no current row. A NULL field also counts as unticked, because
// toInt() makes it 0.
bool isTicked(DataSet *dataset, const char *field)
{
    return dataset->currentRow() >= 0 && dataset->value(QLatin1String(field)).toInt() == 1;
}
} // namespace

FrmInsertVol::FrmInsertVol(ModServ &mod, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::FrmInsertVol>()), m_mod(mod),
      m_records(new PersonnelRecords(mod, this))
{
    m_ui->setupUi(this);
    // A QDialog has no menu bar of its own, so the menu is handed to the layout, which exists only
    // once setupUi() has run.
    layout()->setMenuBar(m_ui->MainMenu);
    // Inside a QDialog, Enter in a line edit presses the default or an auto-default button. With
    // both properties off, Enter in the search field only starts the search connected in
    // bindActions().
    for (QPushButton *button : findChildren<QPushButton *>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    // Only the first dialog becomes the shared instance; a further one works but is not
    // registered.
    if (!s_instance)
        s_instance = this;

    // bindPerson() comes first because it creates m_person, which the signal handlers of
    // bindActions() refresh. updateState() comes last, to give the actions and tab pages their
    // starting state before a signal has arrived.
    bindPerson();
    bindSideRecords();
    bindGrids();
    bindActions();
    updateState();
}

FrmInsertVol::~FrmInsertVol()
{
    // The check keeps an unregistered second dialog from clearing the pointer to the first.
    if (s_instance == this)
        s_instance = nullptr;
}

FrmInsertVol *FrmInsertVol::instance()
{
    return s_instance;
}

FrmInsertVol &FrmInsertVol::ensureInstance(ModServ &mod, QWidget *mainWindow)
{
    // The result of new is not stored here because the constructor registers itself in s_instance.
    // The main window owns the dialog as its parent; when it destroys the dialog, the pointer
    // becomes null and the next call builds a new one.
    if (!s_instance)
        new FrmInsertVol(mod, mainWindow);
    return *s_instance;
}

// ---- bindings

void FrmInsertVol::bindPerson()
{
    ModServ &mod = m_mod;
    m_person = new FieldBinder(m_records->DataSetPersonale, this, FieldBinder::Writes::AsTyped);
    FieldBinder &b = *m_person;
    // The edit state is asked through a function at the time of writing, not copied, so the binder
    // follows each change of mode without being told.
    b.setWritable([this] { return m_records->isEditing(); });
    b.text(m_ui->edtNominativo, QStringLiteral("nominativo"), true);
    b.text(m_ui->edtResidenza, QStringLiteral("residenza"));
    b.text(m_ui->edtAbitazione, QStringLiteral("abitazione"));
    b.text(m_ui->edtNatoA, QStringLiteral("nato_a"));
    b.date(m_ui->edtNatoIl, QStringLiteral("nato_il"), TwoDigitYear::NotAfterToday);
    b.text(m_ui->edtProfessione, QStringLiteral("professione"));
    b.text(m_ui->edtCi, QStringLiteral("ci"));
    // Six letters, two digits, a letter, two digits, a letter, three digits, a letter.
    m_ui->edtCf->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[A-Za-z]{0,6}|[A-Za-z]{6}[0-9]{1,2}|[A-Za-z]{6}[0-9]{2}[A-Za-z]"
                                          "[0-9]{0,2}|[A-Za-z]{6}[0-9]{2}[A-Za-z][0-9]{2}[A-Za-z][0-9]{0,3}|"
                                          "[A-Za-z]{6}[0-9]{2}[A-Za-z][0-9]{2}[A-Za-z][0-9]{3}[A-Za-z]")),
        m_ui->edtCf));
    // The alternatives above cover each length from 0 to 16, so an unfinished code such as
    // "ABCDEF12" is acceptable input too. This matters because QLineEdit does not emit
    // editingFinished while its validator rejects the text.
    b.text(m_ui->edtCf, QStringLiteral("cf"), true);
    b.keyLookup(m_ui->cmbStudio, QStringLiteral("id_studio"), mod.TblStudio, QStringLiteral("id_studio"), QStringLiteral("studio"));
    b.text(m_ui->edtEmail, QStringLiteral("email"));
    b.keyLookup(m_ui->cmbPosizione, QStringLiteral("id_posizione"), mod.TblPosizione, QStringLiteral("id_posizione"),
             QStringLiteral("posizione"));
    b.integer(m_ui->edtMatricola, QStringLiteral("matricola"));
    b.text(m_ui->edtBadge, QStringLiteral("badge"));
    b.text(m_ui->edtSede, QStringLiteral("sede"));
    b.date(m_ui->edtDataPres, QStringLiteral("data_pres"), TwoDigitYear::NotAfterToday);
    b.date(m_ui->edtDataAcc, QStringLiteral("data_acc"), TwoDigitYear::NotAfterToday);
    // The three status boxes are only shown by the binder. Their input goes through setServizio(),
    // setAspettativa() and setDimesso() below, so binding them with check() would write the field
    // past those rules.
    b.checkShown(m_ui->chkServizio, QStringLiteral("servizio"));
    b.checkShown(m_ui->chkAspettativa, QStringLiteral("aspett"));
    b.checkShown(m_ui->chkDimesso, QStringLiteral("dimiss"));
    b.date(m_ui->edtDataDim, QStringLiteral("data_dim"));
    b.check(m_ui->chkServInt, QStringLiteral("serv_int"));
    b.check(m_ui->chkIndisposto, QStringLiteral("indisposto"));
    b.keyLookup(m_ui->cmbFeriale, QStringLiteral("id_feriale"), mod.TblSq_feriale, QStringLiteral("id_feriale"),
             QStringLiteral("squadra"));
    b.keyLookup(m_ui->cmbFestivo, QStringLiteral("id_festivo"), mod.TblSq_festivi, QStringLiteral("id_festivo"),
             QStringLiteral("squadra"));
    // Three boxes share the one field tipo_cert, each ticked for its own text: with "40" stored,
    // chkCert40 is ticked and the other two are not.
    b.checkShown(m_ui->chkCert120, QStringLiteral("tipo_cert"), QStringLiteral("120"));
    b.checkShown(m_ui->chkCert40, QStringLiteral("tipo_cert"), QStringLiteral("40"));
    b.checkShown(m_ui->chkCertNessuna, QStringLiteral("tipo_cert"), QStringLiteral("0"));
    b.date(m_ui->edtDataCert, QStringLiteral("data_cert"));
    b.text(m_ui->edtDae, QStringLiteral("dae"));
    b.keyLookup(m_ui->cmbQualifica, QStringLiteral("id_qualifica"), mod.TblQualSocc, QStringLiteral("id_qualifica"),
             QStringLiteral("grado"));
    b.text(m_ui->edtPatente, QStringLiteral("patente"));
    b.keyLookup(m_ui->cmbAutista, QStringLiteral("id_autista"), mod.TblQualAut, QStringLiteral("id_autista"),
             QStringLiteral("grado"));
    b.check(m_ui->chkEcg, QStringLiteral("ecg"));
    b.memo(m_ui->memNote, QStringLiteral("note"));
    // After a refused picture the label must keep that picture's size in red, so the stored
    // photo's size is not written over it; the image itself still comes from the record. The
    // dismissal date is enabled here as well because ticking chkDimesso causes a refresh but no
    // change of mode.
    b.onRefresh([this] {
        if (!m_photoRefused)
            showPhotoSize();
        showPhoto();
        m_ui->edtDataDim->setEnabled(m_records->isEditing() && isTicked(m_records->DataSetPersonale, "dimiss"));
    });

    // The refresh after each call shows what the record holds now, including a status field the
    // rule changed besides the one clicked.
    connect(m_ui->chkServizio, &QCheckBox::toggled, this, [this](bool on) { m_records->setServizio(on); m_person->refresh(); });
    connect(m_ui->chkAspettativa, &QCheckBox::toggled, this, [this](bool on) { m_records->setAspettativa(on); m_person->refresh(); });
    connect(m_ui->chkDimesso, &QCheckBox::toggled, this, [this](bool on) { m_records->setDimesso(on); m_person->refresh(); });
    const std::pair<QCheckBox *, const char *> certificates[] = {
        {m_ui->chkCert120, "120"}, {m_ui->chkCert40, "40"}, {m_ui->chkCertNessuna, "0"}};
    for (const auto &[box, value] : certificates) {
        // The code is copied into a QString that the lambda keeps by value, because the handler
        // runs long after the loop variables are gone.
        const QString code = QLatin1String(value);
        connect(box, &QCheckBox::toggled, this, [this, code](bool on) {
            m_records->setCertificate(code, on);
            m_person->refresh();
        });
    }
    // The licence controls follow the tick itself and not the stored number: just after ticking,
    // the number is still empty and the operator must be able to type it.
    connect(m_ui->chkPatentato, &QCheckBox::toggled, this, [this](bool on) {
        m_records->setPatentato(on);
        m_ui->edtPatente->setEnabled(on);
        m_ui->cmbAutista->setEnabled(on);
    });
    // The licence box has no field of its own; it is derived from patente. It is worked out again
    // on entering the page, so it agrees with what the record holds by then.
    connect(m_ui->tabRecord, &QTabWidget::currentChanged, this, [this] {
        if (m_ui->tabRecord->currentWidget() == m_ui->tabAbilitazioni)
            syncPatentato();
    });
    // The two radios exclude each other, so a change of either toggles rbMaschio and one
    // connection is enough. Choosing "female" arrives here as false.
    connect(m_ui->rbMaschio, &QRadioButton::toggled, this, [this](bool on) {
        if (m_records->isEditing())
            m_records->chooseMale(on);
    });

    // Photo
    connect(m_ui->chkAutoSize, &QCheckBox::toggled, this, [this] { showPhoto(); });
    connect(m_ui->btnCaricaFoto, &QPushButton::clicked, this, [this] {
        FilePrompt prompt;
        prompt.mode = FilePrompt::Mode::Open;
        prompt.caption = QStringLiteral("Carica");
        prompt.filter = photoFileFilter();
        // An empty path means that no file was chosen, and the photo stays as it is.
        const QString path = chooseFile(prompt);
        if (!path.isEmpty())
            loadPhotoFrom(path);
    });
    connect(m_ui->btnEliminaFoto, &QPushButton::clicked, this, [this] {
        // The flag is cleared before the refresh; otherwise the refresh hook would leave the
        // refused picture's size on the label.
        m_photoRefused = false;
        m_records->clearPhoto();
        m_person->refresh();
    });
}

void FrmInsertVol::bindSideRecords()
{
    auto writable = [this] { return m_records->isEditing(); };

    auto *vaccinations = new FieldBinder(m_records->DataSetVaccinazioni, this, FieldBinder::Writes::AsTyped);
    vaccinations->setWritable(writable);
    vaccinations->text(m_ui->edtTipoVacc, QStringLiteral("tipo"));
    vaccinations->date(m_ui->edtVaccEffettuata, QStringLiteral("data_effettuata"), TwoDigitYear::NotAfterToday);
    // An expiry date may well lie ahead, so unlike the date given it does not ask for
    // NotAfterToday.
    vaccinations->date(m_ui->edtVaccScadenza, QStringLiteral("data_scadenza"));

    auto *clothing = new FieldBinder(m_records->DataSetVestiario, this, FieldBinder::Writes::AsTyped);
    clothing->setWritable(writable);
    const std::pair<QLineEdit *, const char *> sizes[] = {
        {m_ui->edtScarpe, "scarpe"}, {m_ui->edtMaglia, "maglia"},   {m_ui->edtGiacca, "divisa_giacca"},
        {m_ui->edtPantaloni, "divisa_pantaloni"}, {m_ui->edtGiaccone, "giaccone"}, {m_ui->edtFelpa, "felpa"},
        {m_ui->edtPile, "pile"}};
    for (const auto &[edit, field] : sizes)
        clothing->text(edit, QLatin1String(field), true);
    // These two fields hold the texts "1" and "0", while the three boxes below use the binder's
    // default values. Keep the difference when adding or merging boxes.
    clothing->check(m_ui->chkCappello, QStringLiteral("cappello"), QStringLiteral("1"), QStringLiteral("0"));
    clothing->check(m_ui->chkCintura, QStringLiteral("cintura"), QStringLiteral("1"), QStringLiteral("0"));
    clothing->check(m_ui->chkChiaviCaffe, QStringLiteral("chiavi_caffe"));
    clothing->check(m_ui->chkChiaviSede, QStringLiteral("chiavi_sede"));
    clothing->check(m_ui->chkSicurezza, QStringLiteral("sicurezza_626"));

    auto *courses = new FieldBinder(m_records->DataSetCorsi, this, FieldBinder::Writes::AsTyped);
    courses->setWritable(writable);
    courses->text(m_ui->edtTipologia, QStringLiteral("tipologia"));
    courses->text(m_ui->edtEnte, QStringLiteral("ente"));
    courses->date(m_ui->edtDataCorso, QStringLiteral("data"));
    courses->text(m_ui->edtLuogo, QStringLiteral("luogo"));

    auto *phones = new FieldBinder(m_records->DataSetRubrica, this, FieldBinder::Writes::AsTyped);
    phones->setWritable(writable);
    phones->choice(m_ui->cmbTipoTelefono, QStringLiteral("descrizione"), phoneKinds());
    phones->text(m_ui->edtNumero, QStringLiteral("numero"), true);
    // Whether type and number can be edited depends on the current phone row, so moving to another
    // row must run updateState() again.
    phones->onRefresh([this] { updateState(); });

    // A new vaccination or course is typed once: each field closes again when left.
    for (QLineEdit *field : {m_ui->edtTipoVacc, m_ui->edtVaccEffettuata, m_ui->edtVaccScadenza, m_ui->edtTipologia,
                             m_ui->edtEnte, m_ui->edtDataCorso, m_ui->edtLuogo}) {
        field->setEnabled(false);
        // Enter also emits editingFinished, but with the focus still in the field, which then
        // stays open. Only when the focus has moved elsewhere is the field closed, until an add
        // button opens it again or, for other reasons, code enables it.
        connect(field, &QLineEdit::editingFinished, field, [field] {
            if (field->isEnabled() && !field->hasFocus())
                field->setEnabled(false);
        });
    }

    connect(m_ui->btnAddVacc, &QPushButton::clicked, this, [this] {
        m_records->addVaccination();
        enableOnce({m_ui->edtTipoVacc, m_ui->edtVaccEffettuata, m_ui->edtVaccScadenza}, m_ui->edtTipoVacc);
    });
    connect(m_ui->btnDelVacc, &QPushButton::clicked, this, [this] { m_records->deleteVaccination(); });
    connect(m_ui->btnCalcola, &QPushButton::clicked, this, [this] {
        // Ten and five years are tested by their radio buttons; any other state counts as two
        // years.
        const int years = m_ui->rbAnni10->isChecked() ? 10 : m_ui->rbAnni5->isChecked() ? 5 : 2;
        m_records->calculateExpiry(years);
    });
    connect(m_ui->btnAddCorso, &QPushButton::clicked, this, [this] {
        m_records->addCourse();
        enableOnce({m_ui->edtTipologia, m_ui->edtEnte, m_ui->edtDataCorso, m_ui->edtLuogo}, m_ui->edtTipologia);
    });
    connect(m_ui->btnDelCorso, &QPushButton::clicked, this, [this] { m_records->deleteCourse(); });
    connect(m_ui->btnAddTelefono, &QPushButton::clicked, this, [this] {
        m_records->addPhone();
        // updateState() opens the phone controls only for a newly inserted row, so it must run
        // between adding the row and setting the focus: a disabled combo box cannot take it.
        updateState();
        m_ui->cmbTipoTelefono->setFocus();
    });
    connect(m_ui->btnDelTelefono, &QPushButton::clicked, this, [this] { m_records->deletePhone(); });
}

// Opens the entry fields of a row just added. All are enabled before the focus is set, since a
// disabled widget would not accept it.
void FrmInsertVol::enableOnce(const QList<QWidget *> &fields, QWidget *focus)
{
    for (QWidget *field : fields)
        field->setEnabled(true);
    focus->setFocus();
}

void FrmInsertVol::bindGrids()
{
    auto *list = new ColumnProxy(m_records->QryVolunteerList,
                                 {{QStringLiteral("matricola"), QStringLiteral("Matricola")},
                                  {QStringLiteral("nominativo"), QStringLiteral("Nominativo")},
                                  {QStringLiteral("qualifica"), QStringLiteral("Qualifica")},
                                  {QStringLiteral("autista"), QStringLiteral("Autista")}},
                                 this);
    // People on leave or dismissed appear in grey italics when the exclusions let them into the
    // list. An invalid QVariant means that the row has no special style for that role.
    list->setRoleHook([this](int row, const QString &, int role) -> QVariant {
        DataSet *people = m_records->QryVolunteerList;
        const bool away = people->value(row, QStringLiteral("dimiss")).toInt() == 1 ||
                          people->value(row, QStringLiteral("aspett")).toInt() == 1;
        if (!away)
            return {};
        if (role == Qt::FontRole) {
            QFont font;
            font.setItalic(true);
            return font;
        }
        if (role == Qt::ForegroundRole)
            return QColor(Qt::gray);
        return {};
    });
    showList(m_ui->grdElenco, list);

    auto *vaccinations = new ColumnProxy(m_records->DataSetVaccinazioni,
                                         {{QStringLiteral("tipo"), QStringLiteral("Tipologia")},
                                          {QStringLiteral("data_effettuata"), QStringLiteral("Effettuata in data")},
                                          {QStringLiteral("data_scadenza"), QStringLiteral("Scadenza")}},
                                         this);
    vaccinations->setRoleHook([this](int row, const QString &, int role) -> QVariant {
        // The hook is called for many roles, so the others are turned away before the date is
        // read.
        if (role != Qt::FontRole && role != Qt::ForegroundRole)
            return {};
        const QDate expiry = m_records->DataSetVaccinazioni->value(row, QStringLiteral("data_scadenza")).toDate();
        if (!isVaccinationExpired(expiry))
            return {};
        if (role == Qt::ForegroundRole)
            return QColor(Qt::red);
        QFont font;
        font.setBold(true);
        return font;
    });
    showList(m_ui->grdVaccinazioni, vaccinations);

    showList(m_ui->grdCorsi, new ColumnProxy(m_records->DataSetCorsi,
                 {{QStringLiteral("data"), QStringLiteral("Data")},
                  {QStringLiteral("tipologia"), QStringLiteral("Tipologia")},
                  {QStringLiteral("ente"), QStringLiteral("Ente organizzatore")}},
                 this));
    showList(m_ui->grdRubrica, new ColumnProxy(m_records->DataSetRubrica,
                 {{QStringLiteral("descrizione"), QStringLiteral("Descrizione / Tipologia")},
                  {QStringLiteral("numero"), QStringLiteral("Numero")}},
                 this));
    showList(m_ui->grdScadute, new ColumnProxy(m_records->qryCheckVaccinazioni,
                 {{QStringLiteral("nominativo"), QStringLiteral("Nominativo")},
                  {QStringLiteral("vaccinazione scaduta"), QStringLiteral("Vaccinazione Scaduta")},
                  {QStringLiteral("data_effettuata"), QStringLiteral("Data eseguita")},
                  {QStringLiteral("data_scadenza"), QStringLiteral("Data Scadenza")}},
                 this));

    connect(m_ui->grdElenco, &QAbstractItemView::activated, this, [this] { loadFromList(); });
    connect(m_ui->grdScadute, &QAbstractItemView::activated, this, [this](const QModelIndex &index) {
        // openExpired() returns nothing, so its outcome is read from the mode: if an edit is still
        // open afterwards, the person was not loaded and the page must not change.
        m_records->openExpired(index.row());
        if (m_records->isEditing())
            return;   // the operator kept the pending edit
        m_ui->PageControl->setCurrentWidget(m_ui->pgDettagli);
        m_ui->tabRecord->setCurrentWidget(m_ui->tabVaccinazioni);
    });
}

void FrmInsertVol::bindActions()
{
    // These buttons get no clicked handler here; they are paired with actions, and updateState()
    // enables or disables the actions alone.
    showActionsOnButtons({
        {m_ui->btnNuovo, m_ui->acnNew},     {m_ui->btnModifica, m_ui->acnEdit}, {m_ui->btnElimina, m_ui->acnDelete},
        {m_ui->btnAnnulla, m_ui->acnUndo},  {m_ui->btnSalva, m_ui->acnSave},    {m_ui->btnChiudi, m_ui->acnClose},
        {m_ui->btnCerca, m_ui->acnSearch},  {m_ui->btnPulisci, m_ui->acnClean}});

    connect(m_ui->acnNew, &QAction::triggered, this, [this] {
        m_ui->PageControl->setCurrentWidget(m_ui->pgDettagli);
        m_ui->tabRecord->setCurrentWidget(m_ui->tabAnagrafica);
        // The pages of tabRecord are enabled only while editing, so the new record must be started
        // before the name field can receive the focus.
        m_records->newPerson();
        m_ui->edtNominativo->setFocus();
    });
    connect(m_ui->acnEdit, &QAction::triggered, this, [this] {
        m_ui->PageControl->setCurrentWidget(m_ui->pgDettagli);
        m_records->editPerson();
    });
    connect(m_ui->acnSave, &QAction::triggered, this, [this] {
        // A field being typed is written before the save.
        if (QWidget *focus = focusWidget())
            focus->clearFocus();
        // The result is not needed: a failed save leaves the edit pending, and a successful one
        // reaches the window through the signals.
        m_records->save();
    });
    connect(m_ui->acnUndo, &QAction::triggered, this, [this] { m_records->cancel(); });
    connect(m_ui->acnDelete, &QAction::triggered, this, [this] {
        // On the list page the selected person is the one to delete.
        if (m_ui->PageControl->currentWidget() == m_ui->pgElenco && m_records->QryVolunteerList->currentRow() >= 0)
            m_records->loadListPerson();
        // deletePerson() acts on the loaded person, not on the selected row. Without the load
        // above, the list page could delete the person opened earlier while another one is
        // highlighted.
        m_records->deletePerson();
    });
    connect(m_ui->acnClose, &QAction::triggered, this, [this] {
        // closeRequested() settles the edit with its own question, so the queryClose() inside
        // done() finds nothing pending and does not ask a second time.
        if (m_records->closeRequested())
            done(QDialog::Rejected);
    });
    connect(m_ui->acnCloseMenu, &QAction::triggered, m_ui->acnClose, &QAction::trigger);
    connect(m_ui->acnSearch, &QAction::triggered, this, [this] { m_records->search(m_ui->edtSearch->text()); });
    connect(m_ui->edtSearch, &QLineEdit::returnPressed, m_ui->acnSearch, &QAction::trigger);
    connect(m_ui->acnClean, &QAction::triggered, this, [this] {
        // Clearing the text starts no search, because a search runs only from its action; the full
        // list therefore has to be reloaded explicitly.
        m_ui->edtSearch->clear();
        m_records->ReloadQuery();
    });

    connect(m_ui->chkEsclAspettativa, &QCheckBox::toggled, this, [this] {
        m_records->setExclusions(m_ui->chkEsclAspettativa->isChecked(), m_ui->chkEsclDimesso->isChecked());
    });
    connect(m_ui->chkEsclDimesso, &QCheckBox::toggled, this, [this] {
        m_records->setExclusions(m_ui->chkEsclAspettativa->isChecked(), m_ui->chkEsclDimesso->isChecked());
    });
    auto order = [this] {
        // The entries of cmbOrdina must stand in the order of the ListOrder enum: index 1 becomes
        // Matricola. With nothing selected the index is -1, which is raised to 0, Nominativo.
        m_records->setListOrder(PersonnelRecords::ListOrder(std::max(m_ui->cmbOrdina->currentIndex(), 0)),
                                m_ui->rbDecrescente->isChecked() ? Qt::DescendingOrder : Qt::AscendingOrder);
    };
    connect(m_ui->cmbOrdina, &QComboBox::activated, this, order);
    // The button toggles when it is chosen and when it is left, so both directions are handled by
    // this one connection.
    connect(m_ui->rbDecrescente, &QRadioButton::toggled, this, order);

    // Closes the entry fields of side records, so a row begun in one edit is not left open in the
    // next. m_photoRefused is reset before the refresh, whose hook then shows the size of the
    // stored photo again.
    connect(m_records, &PersonnelRecords::modeChanged, this, [this] {
        for (QWidget *field : {static_cast<QWidget *>(m_ui->edtTipoVacc), static_cast<QWidget *>(m_ui->edtVaccEffettuata),
                               static_cast<QWidget *>(m_ui->edtVaccScadenza), static_cast<QWidget *>(m_ui->edtTipologia),
                               static_cast<QWidget *>(m_ui->edtEnte), static_cast<QWidget *>(m_ui->edtDataCorso),
                               static_cast<QWidget *>(m_ui->edtLuogo)})
            field->setEnabled(false);
        m_photoRefused = false;
        syncSexRadios();
        syncPatentato();
        updateState();
        m_person->refresh();
    });
    // While browsing, another person can be loaded without a change of mode, so the same controls
    // are brought up to date here as well.
    connect(m_records, &PersonnelRecords::personLoaded, this, [this] {
        m_photoRefused = false;
        syncSexRadios();
        syncPatentato();
        updateState();
        m_person->refresh();
    });
    connect(m_records, &PersonnelRecords::listReloaded, this, [this] {
        m_ui->lblTotali->setText(QString::number(m_records->QryVolunteerList->count()));
    });
    // Also keeps the total right when the list's model is reset without a listReloaded signal.
    connect(m_records->QryVolunteerList, &QAbstractItemModel::modelReset, this, [this] {
        m_ui->lblTotali->setText(QString::number(m_records->QryVolunteerList->count()));
    });
    connect(m_records, &PersonnelRecords::listPageRequested, this,
            [this] { m_ui->PageControl->setCurrentWidget(m_ui->pgElenco); });
    connect(m_records, &PersonnelRecords::expiredChanged, this, [this](int count) { showExpired(count); });
}

// ---- state

void FrmInsertVol::updateState()
{
    const bool editing = m_records->isEditing();
    const bool person = m_records->hasPerson();
    m_ui->acnNew->setEnabled(!editing);
    m_ui->acnEdit->setEnabled(!editing && person);
    m_ui->acnDelete->setEnabled(!editing && person);
    m_ui->acnUndo->setEnabled(editing);
    m_ui->acnSave->setEnabled(editing);
    // The pages are disabled one by one and not the tab widget as a whole, so the operator can
    // still switch tabs while browsing. A control inside a disabled page stays unusable whatever
    // its own setting.
    for (int i = 0; i < m_ui->tabRecord->count(); ++i)
        m_ui->tabRecord->widget(i)->setEnabled(editing);

    DataSet *phones = m_records->DataSetRubrica;
    // Only a phone row added and not yet stored can be edited; a stored number is changed by
    // deleting it and adding another. The row index is tested first, as there may be no current
    // row to ask for a state.
    const bool phoneOpen = editing && phones->currentRow() >= 0 &&
                           phones->rowState(phones->currentRow()) == DataSet::RowState::Inserted;
    m_ui->cmbTipoTelefono->setEnabled(phoneOpen);
    m_ui->edtNumero->setEnabled(phoneOpen);
    m_ui->edtDataDim->setEnabled(editing && isTicked(m_records->DataSetPersonale, "dimiss"));
}

void FrmInsertVol::syncSexRadios()
{
    // Both buttons are silenced so that showing the choice is not taken for the operator making
    // it. Qt refuses to uncheck the checked button of an exclusive group, so for a woman it is the
    // second call that moves the mark, and it unticks rbMaschio on the way.
    const QSignalBlocker blockM(m_ui->rbMaschio), blockF(m_ui->rbFemmina);
    m_ui->rbMaschio->setChecked(m_records->maleChosen());
    m_ui->rbFemmina->setChecked(!m_records->maleChosen());
}

void FrmInsertVol::syncPatentato()
{
    DataSet *person = m_records->DataSetPersonale;
    const bool licensed =
        person->currentRow() >= 0 && PersonnelRecords::isPatentato(person->value(QStringLiteral("patente")));
    {
        // Without the blocker, unticking the box here would call setPatentato(false), which during
        // an edit empties the licence number.
        const QSignalBlocker block(m_ui->chkPatentato);
        m_ui->chkPatentato->setChecked(licensed);
    }
    // The blocked handler would have set these two controls, so it is done by hand.
    m_ui->edtPatente->setEnabled(licensed);
    m_ui->cmbAutista->setEnabled(licensed);
}

void FrmInsertVol::showPhotoSize()
{
    DataSet *person = m_records->DataSetPersonale;
    const QByteArray photo =
        person->currentRow() >= 0 ? person->value(QStringLiteral("foto")).toByteArray() : QByteArray();
    m_ui->lblFotoSize->setText(PersonnelRecords::sizeText(photo));
    // Removes the red left by a refused picture.
    m_ui->lblFotoSize->setStyleSheet(QString());
}

void FrmInsertVol::showPhoto()
{
    DataSet *person = m_records->DataSetPersonale;
    const QImage picture =
        photoImage(person->currentRow() >= 0 ? person->value(QStringLiteral("foto")).toByteArray() : QByteArray());
    // Covers no person, no photo and bytes that give no image; the previous person's picture must
    // not remain visible.
    if (picture.isNull()) {
        m_ui->imgFoto->clear();
        return;
    }
    if (m_ui->chkAutoSize->isChecked()) {
        // At full size the label keeps the picture's dimensions, and the scroll area offers scroll
        // bars when it does not fit.
        m_ui->scrFoto->setWidgetResizable(false);
        m_ui->imgFoto->setPixmap(QPixmap::fromImage(picture));
        m_ui->imgFoto->adjustSize();
    } else {
        m_ui->scrFoto->setWidgetResizable(true);
        const QSize frame = m_ui->scrFoto->viewport()->size();
        // The picture is fitted into the visible area with its proportions kept: 800 by 600 in a
        // 200 by 200 area becomes 200 by 150. A smaller picture is enlarged in the same way.
        m_ui->imgFoto->setPixmap(
            QPixmap::fromImage(picture.scaled(frame, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
}

void FrmInsertVol::loadPhotoFrom(const QString &path)
{
    const PhotoFile file = readPhotoFile(path);
    // An unreadable file ends here, before the record, the label or the flag is touched.
    if (!file.error.isEmpty()) {
        showWarning(file.error);
        return;
    }
    const bool stored = m_records->setPhoto(file.bitmap);
    // On a refusal the record keeps its former photo while the label shows the size of the
    // rejected one in red. The flag protects that label from later refreshes until the mode
    // changes, a person is loaded or the photo is deleted.
    m_photoRefused = !stored;
    m_ui->lblFotoSize->setText(PersonnelRecords::sizeText(file.bitmap));
    m_ui->lblFotoSize->setStyleSheet(stored ? QString() : QStringLiteral("color: red;"));
}

void FrmInsertVol::showExpired(int count)
{
    // The tab is looked up by its page, so reordering the tabs does not break this. It is shown
    // only when there are expired vaccinations.
    m_ui->PageControl->setTabVisible(m_ui->PageControl->indexOf(m_ui->pgScadute), count > 0);
    const QString text = m_records->expiredStatusText();
    if (text.isEmpty())
        m_ui->StatusBar->clearMessage();
    else
        m_ui->StatusBar->showMessage(text);
}

void FrmInsertVol::loadFromList()
{
    // If the operator keeps the pending edit, both the loaded person and the page stay as they
    // are.
    if (m_records->isEditing() && !m_records->resolvePendingEdit())
        return;
    m_records->loadListPerson();
    m_ui->PageControl->setCurrentWidget(m_ui->pgDettagli);
}

// ---- life

void FrmInsertVol::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;   // restored from the task bar: keep what is on screen
    m_ui->PageControl->setCurrentWidget(m_ui->pgDettagli);
    m_ui->tabRecord->setCurrentWidget(m_ui->tabAnagrafica);
    // Runs at each real showing, because done() closes the expired list and the same dialog object
    // is shown again later.
    m_records->open();
    m_ui->edtSearch->setFocus();
}

// Escape and the title bar's close button also arrive here, through QDialog's reject(). Returning
// without calling the base class keeps the dialog open when the operator does not want to leave
// the edit.
void FrmInsertVol::done(int result)
{
    if (!m_records->queryClose())
        return;
    m_ui->edtSearch->clear();
    m_records->closed();
    QDialog::done(result);
}

} // namespace quadrillo
