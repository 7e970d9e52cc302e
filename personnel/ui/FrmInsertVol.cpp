#include "personnel/ui/FrmInsertVol.h"

#include "ui_FrmInsertVol.h"

#include "data/ModServ.h"
#include "data/Prompt.h"
#include "personnel/SideRecords.h"
#include "personnel/ui/DataBinding.h"
#include "personnel/ui/PhotoFile.h"

#include <QFont>
#include <QPixmap>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QShowEvent>

namespace quadrillo {

FrmInsertVol *FrmInsertVol::s_instance = nullptr;

namespace {
bool isTicked(DataSet *dataset, const char *field)
{
    return dataset->currentRow() >= 0 && dataset->value(QLatin1String(field)).toInt() == 1;
}
} // namespace

FrmInsertVol::FrmInsertVol(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::FrmInsertVol>()),
      m_records(new PersonnelRecords(ModServ::instance(), this))
{
    ui->setupUi(this);
    layout()->setMenuBar(ui->MainMenu);
    for (QPushButton *button : findChildren<QPushButton *>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    if (!s_instance)
        s_instance = this;

    bindPerson();
    bindSideRecords();
    bindGrids();
    bindActions();
    updateState();
}

FrmInsertVol::~FrmInsertVol()
{
    if (s_instance == this)
        s_instance = nullptr;
}

FrmInsertVol *FrmInsertVol::instance(QWidget *mainWindow)
{
    if (!s_instance && mainWindow)
        new FrmInsertVol(mainWindow);
    return s_instance;
}

// ---- bindings

void FrmInsertVol::bindPerson()
{
    ModServ &mod = ModServ::instance();
    m_person = new FieldBinder(m_records->DataSetPersonale, this);
    FieldBinder &b = *m_person;
    b.setWritable([this] { return m_records->isEditing(); });
    b.text(ui->edtNominativo, QStringLiteral("nominativo"), true);
    b.text(ui->edtResidenza, QStringLiteral("residenza"));
    b.text(ui->edtAbitazione, QStringLiteral("abitazione"));
    b.text(ui->edtNatoA, QStringLiteral("nato_a"));
    b.date(ui->edtNatoIl, QStringLiteral("nato_il"));
    b.text(ui->edtProfessione, QStringLiteral("professione"));
    b.text(ui->edtCi, QStringLiteral("ci"));
    // Six letters, two digits, a letter, two digits, a letter, three digits, a letter.
    ui->edtCf->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[A-Za-z]{0,6}|[A-Za-z]{6}[0-9]{1,2}|[A-Za-z]{6}[0-9]{2}[A-Za-z]"
                                          "[0-9]{0,2}|[A-Za-z]{6}[0-9]{2}[A-Za-z][0-9]{2}[A-Za-z][0-9]{0,3}|"
                                          "[A-Za-z]{6}[0-9]{2}[A-Za-z][0-9]{2}[A-Za-z][0-9]{3}[A-Za-z]")),
        ui->edtCf));
    b.text(ui->edtCf, QStringLiteral("cf"), true);
    b.lookup(ui->cmbStudio, QStringLiteral("id_studio"), mod.TblStudio, QStringLiteral("id_studio"), QStringLiteral("studio"));
    b.text(ui->edtEmail, QStringLiteral("email"));
    b.lookup(ui->cmbPosizione, QStringLiteral("id_posizione"), mod.TblPosizione, QStringLiteral("id_posizione"),
             QStringLiteral("posizione"));
    b.number(ui->edtMatricola, QStringLiteral("matricola"));
    b.text(ui->edtBadge, QStringLiteral("badge"));
    b.text(ui->edtSede, QStringLiteral("sede"));
    b.date(ui->edtDataPres, QStringLiteral("data_pres"));
    b.date(ui->edtDataAcc, QStringLiteral("data_acc"));
    b.checkShown(ui->chkServizio, QStringLiteral("servizio"));
    b.checkShown(ui->chkAspettativa, QStringLiteral("aspett"));
    b.checkShown(ui->chkDimesso, QStringLiteral("dimiss"));
    b.date(ui->edtDataDim, QStringLiteral("data_dim"));
    b.check(ui->chkServInt, QStringLiteral("serv_int"));
    b.check(ui->chkIndisposto, QStringLiteral("indisposto"));
    b.lookup(ui->cmbFeriale, QStringLiteral("id_feriale"), mod.TblSq_feriale, QStringLiteral("id_feriale"),
             QStringLiteral("squadra"));
    b.lookup(ui->cmbFestivo, QStringLiteral("id_festivo"), mod.TblSq_festivi, QStringLiteral("id_festivo"),
             QStringLiteral("squadra"));
    b.checkShown(ui->chkCert120, QStringLiteral("tipo_cert"), QStringLiteral("120"));
    b.checkShown(ui->chkCert40, QStringLiteral("tipo_cert"), QStringLiteral("40"));
    b.checkShown(ui->chkCertNessuna, QStringLiteral("tipo_cert"), QStringLiteral("0"));
    b.date(ui->edtDataCert, QStringLiteral("data_cert"));
    b.text(ui->edtDae, QStringLiteral("dae"));
    b.lookup(ui->cmbQualifica, QStringLiteral("id_qualifica"), mod.TblQualSocc, QStringLiteral("id_qualifica"),
             QStringLiteral("grado"));
    b.text(ui->edtPatente, QStringLiteral("patente"));
    b.lookup(ui->cmbAutista, QStringLiteral("id_autista"), mod.TblQualAut, QStringLiteral("id_autista"),
             QStringLiteral("grado"));
    b.check(ui->chkEcg, QStringLiteral("ecg"));
    b.memo(ui->memNote, QStringLiteral("note"));
    b.onRefresh([this] {
        if (!m_photoRefused)
            showPhotoSize();
        showPhoto();
        ui->edtDataDim->setEnabled(m_records->isEditing() && isTicked(m_records->DataSetPersonale, "dimiss"));
    });

    connect(ui->chkServizio, &QCheckBox::clicked, this, [this](bool on) { m_records->setServizio(on); m_person->refresh(); });
    connect(ui->chkAspettativa, &QCheckBox::clicked, this, [this](bool on) { m_records->setAspettativa(on); m_person->refresh(); });
    connect(ui->chkDimesso, &QCheckBox::clicked, this, [this](bool on) { m_records->setDimesso(on); m_person->refresh(); });
    const std::pair<QCheckBox *, const char *> certificates[] = {
        {ui->chkCert120, "120"}, {ui->chkCert40, "40"}, {ui->chkCertNessuna, "0"}};
    for (const auto &[box, value] : certificates) {
        const QString code = QLatin1String(value);
        connect(box, &QCheckBox::clicked, this, [this, code](bool on) {
            m_records->setCertificate(code, on);
            m_person->refresh();
        });
    }
    connect(ui->chkPatentato, &QCheckBox::clicked, this, [this](bool on) {
        m_records->setPatentato(on);
        ui->edtPatente->setEnabled(on);
        ui->cmbAutista->setEnabled(on);
    });
    connect(ui->tabRecord, &QTabWidget::currentChanged, this, [this] {
        if (ui->tabRecord->currentWidget() == ui->tabAbilitazioni)
            syncPatentato();
    });
    connect(ui->rbMaschio, &QRadioButton::toggled, this, [this](bool on) {
        if (m_records->isEditing())
            m_records->chooseMale(on);
    });

    // Photo
    connect(ui->chkAutoSize, &QCheckBox::toggled, this, [this] { showPhoto(); });
    connect(ui->btnCaricaFoto, &QPushButton::clicked, this, [this] {
        FilePrompt prompt;
        prompt.mode = FilePrompt::Mode::Open;
        prompt.caption = QStringLiteral("Carica");
        prompt.filter = photoFileFilter();
        const QString path = chooseFile(prompt);
        if (!path.isEmpty())
            loadPhotoFrom(path);
    });
    connect(ui->btnEliminaFoto, &QPushButton::clicked, this, [this] {
        m_photoRefused = false;
        m_records->clearPhoto();
        m_person->refresh();
    });
}

void FrmInsertVol::bindSideRecords()
{
    auto writable = [this] { return m_records->isEditing(); };

    auto *vaccinations = new FieldBinder(m_records->DataSetVaccinazioni, this);
    vaccinations->setWritable(writable);
    vaccinations->text(ui->edtTipoVacc, QStringLiteral("tipo"));
    vaccinations->date(ui->edtVaccEffettuata, QStringLiteral("data_effettuata"));
    vaccinations->date(ui->edtVaccScadenza, QStringLiteral("data_scadenza"));

    auto *clothing = new FieldBinder(m_records->DataSetVestiario, this);
    clothing->setWritable(writable);
    const std::pair<QLineEdit *, const char *> sizes[] = {
        {ui->edtScarpe, "scarpe"}, {ui->edtMaglia, "maglia"},   {ui->edtGiacca, "divisa_giacca"},
        {ui->edtPantaloni, "divisa_pantaloni"}, {ui->edtGiaccone, "giaccone"}, {ui->edtFelpa, "felpa"},
        {ui->edtPile, "pile"}};
    for (const auto &[edit, field] : sizes)
        clothing->text(edit, QLatin1String(field), true);
    clothing->check(ui->chkCappello, QStringLiteral("cappello"), QStringLiteral("1"), QStringLiteral("0"));
    clothing->check(ui->chkCintura, QStringLiteral("cintura"), QStringLiteral("1"), QStringLiteral("0"));
    clothing->check(ui->chkChiaviCaffe, QStringLiteral("chiavi_caffe"));
    clothing->check(ui->chkChiaviSede, QStringLiteral("chiavi_sede"));
    clothing->check(ui->chkSicurezza, QStringLiteral("sicurezza_626"));

    auto *courses = new FieldBinder(m_records->DataSetCorsi, this);
    courses->setWritable(writable);
    courses->text(ui->edtTipologia, QStringLiteral("tipologia"));
    courses->text(ui->edtEnte, QStringLiteral("ente"));
    courses->date(ui->edtDataCorso, QStringLiteral("data"));
    courses->text(ui->edtLuogo, QStringLiteral("luogo"));

    auto *phones = new FieldBinder(m_records->DataSetRubrica, this);
    phones->setWritable(writable);
    phones->choice(ui->cmbTipoTelefono, QStringLiteral("descrizione"), phoneKinds());
    phones->text(ui->edtNumero, QStringLiteral("numero"), true);
    phones->onRefresh([this] { updateState(); });

    // A new vaccination or course is typed once: each field closes again when left.
    for (QLineEdit *field : {ui->edtTipoVacc, ui->edtVaccEffettuata, ui->edtVaccScadenza, ui->edtTipologia,
                             ui->edtEnte, ui->edtDataCorso, ui->edtLuogo}) {
        field->setEnabled(false);
        connect(field, &QLineEdit::editingFinished, field, [field] {
            if (field->isEnabled() && !field->hasFocus())
                field->setEnabled(false);
        });
    }

    connect(ui->btnAddVacc, &QPushButton::clicked, this, [this] {
        m_records->addVaccination();
        enableOnce({ui->edtTipoVacc, ui->edtVaccEffettuata, ui->edtVaccScadenza}, ui->edtTipoVacc);
    });
    connect(ui->btnDelVacc, &QPushButton::clicked, this, [this] { m_records->deleteVaccination(); });
    connect(ui->btnCalcola, &QPushButton::clicked, this, [this] {
        const int years = ui->rbAnni10->isChecked() ? 10 : ui->rbAnni5->isChecked() ? 5 : 2;
        m_records->calculateExpiry(years);
    });
    connect(ui->btnAddCorso, &QPushButton::clicked, this, [this] {
        m_records->addCourse();
        enableOnce({ui->edtTipologia, ui->edtEnte, ui->edtDataCorso, ui->edtLuogo}, ui->edtTipologia);
    });
    connect(ui->btnDelCorso, &QPushButton::clicked, this, [this] { m_records->deleteCourse(); });
    connect(ui->btnAddTelefono, &QPushButton::clicked, this, [this] {
        m_records->addPhone();
        updateState();
        ui->cmbTipoTelefono->setFocus();
    });
    connect(ui->btnDelTelefono, &QPushButton::clicked, this, [this] { m_records->deletePhone(); });
}

void FrmInsertVol::enableOnce(const QList<QWidget *> &fields, QWidget *focus)
{
    for (QWidget *field : fields)
        field->setEnabled(true);
    focus->setFocus();
}

void FrmInsertVol::bindGrids()
{
    auto *list = new DataSetGrid(m_records->QryVolunteerList,
                                 {{QStringLiteral("matricola"), QStringLiteral("Matricola")},
                                  {QStringLiteral("nominativo"), QStringLiteral("Nominativo")},
                                  {QStringLiteral("qualifica"), QStringLiteral("Qualifica")},
                                  {QStringLiteral("autista"), QStringLiteral("Autista")}},
                                 this);
    list->setCellRole([this](int row, const QString &, int role) -> QVariant {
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
    list->attach(ui->grdElenco);

    auto *vaccinations = new DataSetGrid(m_records->DataSetVaccinazioni,
                                         {{QStringLiteral("tipo"), QStringLiteral("Tipologia")},
                                          {QStringLiteral("data_effettuata"), QStringLiteral("Effettuata in data")},
                                          {QStringLiteral("data_scadenza"), QStringLiteral("Scadenza")}},
                                         this);
    vaccinations->setCellRole([this](int row, const QString &, int role) -> QVariant {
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
    vaccinations->attach(ui->grdVaccinazioni);

    (new DataSetGrid(m_records->DataSetCorsi,
                     {{QStringLiteral("data"), QStringLiteral("Data")},
                      {QStringLiteral("tipologia"), QStringLiteral("Tipologia")},
                      {QStringLiteral("ente"), QStringLiteral("Ente organizzatore")}},
                     this))
        ->attach(ui->grdCorsi);
    (new DataSetGrid(m_records->DataSetRubrica,
                     {{QStringLiteral("descrizione"), QStringLiteral("Descrizione / Tipologia")},
                      {QStringLiteral("numero"), QStringLiteral("Numero")}},
                     this))
        ->attach(ui->grdRubrica);
    (new DataSetGrid(m_records->qryCheckVaccinazioni,
                     {{QStringLiteral("nominativo"), QStringLiteral("Nominativo")},
                      {QStringLiteral("vaccinazione scaduta"), QStringLiteral("Vaccinazione Scaduta")},
                      {QStringLiteral("data_effettuata"), QStringLiteral("Data eseguita")},
                      {QStringLiteral("data_scadenza"), QStringLiteral("Data Scadenza")}},
                     this))
        ->attach(ui->grdScadute);

    connect(ui->grdElenco, &QAbstractItemView::activated, this, [this] { loadFromList(); });
    connect(ui->grdScadute, &QAbstractItemView::activated, this, [this](const QModelIndex &index) {
        m_records->openExpired(index.row());
        if (m_records->isEditing())
            return;   // the operator kept the pending edit
        ui->PageControl->setCurrentWidget(ui->pgDettagli);
        ui->tabRecord->setCurrentWidget(ui->tabVaccinazioni);
    });
}

void FrmInsertVol::bindActions()
{
    const std::pair<QToolButton *, QAction *> buttons[] = {
        {ui->btnNuovo, ui->acnNew},     {ui->btnModifica, ui->acnEdit}, {ui->btnElimina, ui->acnDelete},
        {ui->btnAnnulla, ui->acnUndo},  {ui->btnSalva, ui->acnSave},    {ui->btnChiudi, ui->acnClose},
        {ui->btnCerca, ui->acnSearch},  {ui->btnPulisci, ui->acnClean}};
    for (const auto &[button, action] : buttons)
        button->setDefaultAction(action);

    connect(ui->acnNew, &QAction::triggered, this, [this] {
        ui->PageControl->setCurrentWidget(ui->pgDettagli);
        ui->tabRecord->setCurrentWidget(ui->tabAnagrafica);
        m_records->newPerson();
        ui->edtNominativo->setFocus();
    });
    connect(ui->acnEdit, &QAction::triggered, this, [this] {
        ui->PageControl->setCurrentWidget(ui->pgDettagli);
        m_records->editPerson();
    });
    connect(ui->acnSave, &QAction::triggered, this, [this] {
        // A field being typed is written before the save.
        if (QWidget *focus = focusWidget())
            focus->clearFocus();
        m_records->save();
    });
    connect(ui->acnUndo, &QAction::triggered, this, [this] { m_records->cancel(); });
    connect(ui->acnDelete, &QAction::triggered, this, [this] {
        // On the list page the selected person is the one to delete.
        if (ui->PageControl->currentWidget() == ui->pgElenco && m_records->QryVolunteerList->currentRow() >= 0)
            m_records->loadListPerson();
        m_records->deletePerson();
    });
    connect(ui->acnClose, &QAction::triggered, this, [this] {
        if (m_records->closeRequested())
            done(QDialog::Rejected);
    });
    connect(ui->acnCloseMenu, &QAction::triggered, ui->acnClose, &QAction::trigger);
    connect(ui->acnSearch, &QAction::triggered, this, [this] { m_records->search(ui->edtSearch->text()); });
    connect(ui->edtSearch, &QLineEdit::returnPressed, ui->acnSearch, &QAction::trigger);
    connect(ui->acnClean, &QAction::triggered, this, [this] {
        ui->edtSearch->clear();
        m_records->ReloadQuery();
    });

    connect(ui->chkEsclAspettativa, &QCheckBox::clicked, this, [this] {
        m_records->setExclusions(ui->chkEsclAspettativa->isChecked(), ui->chkEsclDimesso->isChecked());
    });
    connect(ui->chkEsclDimesso, &QCheckBox::clicked, this, [this] {
        m_records->setExclusions(ui->chkEsclAspettativa->isChecked(), ui->chkEsclDimesso->isChecked());
    });
    auto order = [this] {
        m_records->setListOrder(PersonnelRecords::ListOrder(std::max(ui->cmbOrdina->currentIndex(), 0)),
                                ui->rbDecrescente->isChecked() ? Qt::DescendingOrder : Qt::AscendingOrder);
    };
    connect(ui->cmbOrdina, &QComboBox::activated, this, order);
    connect(ui->rbDecrescente, &QRadioButton::toggled, this, order);

    connect(m_records, &PersonnelRecords::modeChanged, this, [this] {
        for (QWidget *field : {static_cast<QWidget *>(ui->edtTipoVacc), static_cast<QWidget *>(ui->edtVaccEffettuata),
                               static_cast<QWidget *>(ui->edtVaccScadenza), static_cast<QWidget *>(ui->edtTipologia),
                               static_cast<QWidget *>(ui->edtEnte), static_cast<QWidget *>(ui->edtDataCorso),
                               static_cast<QWidget *>(ui->edtLuogo)})
            field->setEnabled(false);
        m_photoRefused = false;
        syncSexRadios();
        syncPatentato();
        updateState();
        m_person->refresh();
    });
    connect(m_records, &PersonnelRecords::personLoaded, this, [this] {
        m_photoRefused = false;
        syncSexRadios();
        syncPatentato();
        updateState();
        m_person->refresh();
    });
    connect(m_records, &PersonnelRecords::listReloaded, this, [this] {
        ui->lblTotali->setText(QString::number(m_records->QryVolunteerList->count()));
    });
    connect(m_records->QryVolunteerList, &QAbstractItemModel::modelReset, this, [this] {
        ui->lblTotali->setText(QString::number(m_records->QryVolunteerList->count()));
    });
    connect(m_records, &PersonnelRecords::listPageRequested, this,
            [this] { ui->PageControl->setCurrentWidget(ui->pgElenco); });
    connect(m_records, &PersonnelRecords::expiredChanged, this, [this](int count) { showExpired(count); });
}

// ---- state

void FrmInsertVol::updateState()
{
    const bool editing = m_records->isEditing();
    const bool person = m_records->hasPerson();
    ui->acnNew->setEnabled(!editing);
    ui->acnEdit->setEnabled(!editing && person);
    ui->acnDelete->setEnabled(!editing && person);
    ui->acnUndo->setEnabled(editing);
    ui->acnSave->setEnabled(editing);
    for (int i = 0; i < ui->tabRecord->count(); ++i)
        ui->tabRecord->widget(i)->setEnabled(editing);

    DataSet *phones = m_records->DataSetRubrica;
    const bool phoneOpen = editing && phones->currentRow() >= 0 &&
                           phones->rowState(phones->currentRow()) == DataSet::RowState::Inserted;
    ui->cmbTipoTelefono->setEnabled(phoneOpen);
    ui->edtNumero->setEnabled(phoneOpen);
    ui->edtDataDim->setEnabled(editing && isTicked(m_records->DataSetPersonale, "dimiss"));
}

void FrmInsertVol::syncSexRadios()
{
    const QSignalBlocker blockM(ui->rbMaschio), blockF(ui->rbFemmina);
    ui->rbMaschio->setChecked(m_records->maleChosen());
    ui->rbFemmina->setChecked(!m_records->maleChosen());
}

void FrmInsertVol::syncPatentato()
{
    DataSet *person = m_records->DataSetPersonale;
    const bool licensed =
        person->currentRow() >= 0 && PersonnelRecords::isPatentato(person->value(QStringLiteral("patente")));
    ui->chkPatentato->setChecked(licensed);
    ui->edtPatente->setEnabled(licensed);
    ui->cmbAutista->setEnabled(licensed);
}

void FrmInsertVol::showPhotoSize()
{
    DataSet *person = m_records->DataSetPersonale;
    const QByteArray photo =
        person->currentRow() >= 0 ? person->value(QStringLiteral("foto")).toByteArray() : QByteArray();
    ui->lblFotoSize->setText(PersonnelRecords::sizeText(photo));
    ui->lblFotoSize->setStyleSheet(QString());
}

void FrmInsertVol::showPhoto()
{
    DataSet *person = m_records->DataSetPersonale;
    const QImage picture =
        photoImage(person->currentRow() >= 0 ? person->value(QStringLiteral("foto")).toByteArray() : QByteArray());
    if (picture.isNull()) {
        ui->imgFoto->clear();
        return;
    }
    if (ui->chkAutoSize->isChecked()) {
        ui->scrFoto->setWidgetResizable(false);
        ui->imgFoto->setPixmap(QPixmap::fromImage(picture));
        ui->imgFoto->adjustSize();
    } else {
        ui->scrFoto->setWidgetResizable(true);
        const QSize frame = ui->scrFoto->viewport()->size();
        ui->imgFoto->setPixmap(
            QPixmap::fromImage(picture.scaled(frame, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
}

void FrmInsertVol::loadPhotoFrom(const QString &path)
{
    const PhotoFile file = readPhotoFile(path);
    if (!file.error.isEmpty()) {
        showWarning(file.error);
        return;
    }
    const bool stored = m_records->setPhoto(file.bitmap);
    m_photoRefused = !stored;
    ui->lblFotoSize->setText(PersonnelRecords::sizeText(file.bitmap));
    ui->lblFotoSize->setStyleSheet(stored ? QString() : QStringLiteral("color: red;"));
}

void FrmInsertVol::showExpired(int count)
{
    ui->PageControl->setTabVisible(ui->PageControl->indexOf(ui->pgScadute), count > 0);
    const QString text = m_records->expiredStatusText();
    if (text.isEmpty())
        ui->StatusBar->clearMessage();
    else
        ui->StatusBar->showMessage(text);
}

void FrmInsertVol::loadFromList()
{
    if (m_records->isEditing() && !m_records->resolvePendingEdit())
        return;
    m_records->loadListPerson();
    ui->PageControl->setCurrentWidget(ui->pgDettagli);
}

// ---- life

void FrmInsertVol::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;   // restored from the task bar: keep what is on screen
    ui->PageControl->setCurrentWidget(ui->pgDettagli);
    ui->tabRecord->setCurrentWidget(ui->tabAnagrafica);
    m_records->open();
    ui->edtSearch->setFocus();
}

void FrmInsertVol::done(int result)
{
    if (!m_records->queryClose())
        return;
    ui->edtSearch->clear();
    m_records->closed();
    QDialog::done(result);
}

} // namespace quadrillo
