#include "fleet/ui/frmDispoMezzi.h"

#include "ui_frmDispoMezzi.h"

#include "data/DataSet.h"
#include "data/Formats.h"
#include "data/ModServ.h"
#include "data/Prompt.h"
#include "fleet/StatiMezzo.h"
#include "fleet/VehiclePeriods.h"
#include "fleet/ui/FieldGrid.h"
#include "fleet/ui/FleetIcons.h"
#include "fleet/ui/FrmCambiaSostaColonnina.h"
#include "fleet/ui/FrmModificaStato.h"
#include "fleet/ui/FrmStaccoMezzo.h"
#include "fleet/ui/PersonPicker.h"

#include <QFont>
#include <QKeyEvent>

namespace quadrillo::fleet {

QPointer<frmDispoMezzi> frmDispoMezzi::s_instance;

namespace {
const QString kIdOrari = QStringLiteral("id_orari");

enum PeriodDialog { DialogFine, DialogStato, DialogSosta };

// A button that runs an action and follows its enabling.
void bindButton(QAbstractButton *button, QAction *action)
{
    QObject::connect(button, &QAbstractButton::clicked, action, &QAction::trigger);
    QObject::connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
    button->setEnabled(action->isEnabled());
}

// Shows a lookup's value: the matching item, or the value as placeholder
// when it is not among the items.
void showLookupValue(QComboBox *combo, const QString &value, bool byData = false)
{
    const QSignalBlocker block(combo);
    const int index = value.isEmpty() ? -1 : (byData ? combo->findData(value) : combo->findText(value));
    combo->setCurrentIndex(index);
    combo->setPlaceholderText(index < 0 ? value : QString());
}

QString text(const DataSet *ds, const QString &field)
{
    if (!ds->isOpen() || ds->currentRow() < 0 || !ds->hasField(field))
        return {};
    const QVariant v = ds->value(field);
    if (v.typeId() == QMetaType::QDateTime)
        return formatDateTime(v.toDateTime());
    return v.toString();
}
} // namespace

frmDispoMezzi::frmDispoMezzi(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::frmDispoMezzi>())
{
    ui->setupUi(this);
    if (!s_instance)
        s_instance = this;
    ModServ &mod = ModServ::instance();
    m_mezzi = new DispoMezzi(mod, this);
    m_attendance = new personnel::Attendance(mod, this);
    m_attendance->setCrewCheck(VehiclePeriods::crewCheck(mod.connection()));
    m_equipaggi = new Equipaggi(mod, m_attendance->QryPersonalePresente(), this);
    m_week = QDate::currentDate();
    bindActions();
    setupMezzi();
    setupEquipaggi();
    setupTimbratura();
    connect(ui->pages, &QTabWidget::currentChanged, this, &frmDispoMezzi::pageChanged);
    m_lastPage = ui->pages->currentIndex();
}

frmDispoMezzi::~frmDispoMezzi() = default;

frmDispoMezzi *frmDispoMezzi::instance()
{
    return s_instance;
}

frmDispoMezzi &frmDispoMezzi::ensureInstance(QWidget *parent)
{
    if (!s_instance)
        s_instance = new frmDispoMezzi(parent);
    return *s_instance;
}

// ---------------------------------------------------------------- actions

void frmDispoMezzi::bindActions()
{
    bindButton(ui->btnChiudi, ui->acnClose);
    bindButton(ui->btnInizioDispo, ui->AcnInizioDispo);
    bindButton(ui->btnSalvaMezzi, ui->AcnSalvaModMezzi);
    bindButton(ui->btnAnnullaMezzi, ui->AcnAnnullaModMezzi);
    bindButton(ui->btnFineDisponibilita, ui->AcnFineDisponibilita);
    bindButton(ui->btnModificaStato, ui->AcnModificaStato);
    bindButton(ui->btnCambiaSosta, ui->AcnCambiaSosta);
    bindButton(ui->btnAssegna, ui->acnNewEquipe);
    bindButton(ui->btnModifica, ui->acnModifyEquipe);
    bindButton(ui->btnAnnullaEquipe, ui->acnUndoEquipe);
    bindButton(ui->btnSalvaEquipe, ui->acnSaveEquipe);
    bindButton(ui->btnElimina, ui->acnDeleteEquipe);
    bindButton(ui->btnTimbra, ui->acnTimbratura);

    connect(ui->acnClose, &QAction::triggered, this, &frmDispoMezzi::reject);
    connect(ui->AcnInizioDispo, &QAction::triggered, this, &frmDispoMezzi::inizioDispo);
    connect(ui->AcnSalvaModMezzi, &QAction::triggered, this, &frmDispoMezzi::salvaMezzi);
    connect(ui->AcnAnnullaModMezzi, &QAction::triggered, this, &frmDispoMezzi::annullaMezzi);
    connect(ui->AcnFineDisponibilita, &QAction::triggered, this, [this] { openPeriodDialog(DialogFine); });
    connect(ui->AcnModificaStato, &QAction::triggered, this, [this] { openPeriodDialog(DialogStato); });
    connect(ui->AcnCambiaSosta, &QAction::triggered, this, [this] { openPeriodDialog(DialogSosta); });

    auto assegna = [this] {
        m_equipaggi->Assegna();
        showGroup();
        focusFirstRole();
    };
    auto modifica = [this] {
        if (m_equipaggi->Modifica()) {
            showGroup();
            focusFirstRole();
        }
    };
    auto elimina = [this] { m_equipaggi->Elimina(); };
    connect(ui->acnNewEquipe, &QAction::triggered, this, assegna);
    connect(ui->mnuAssegnaEquipaggio, &QAction::triggered, this, assegna);
    connect(ui->acnModifyEquipe, &QAction::triggered, this, modifica);
    connect(ui->mnuModificaEquipaggio, &QAction::triggered, this, modifica);
    connect(ui->acnDeleteEquipe, &QAction::triggered, this, elimina);
    connect(ui->mnuEliminaEquipaggio, &QAction::triggered, this, elimina);
    connect(ui->acnSaveEquipe, &QAction::triggered, this, [this] { m_equipaggi->Salva(); });
    connect(ui->acnUndoEquipe, &QAction::triggered, this, [this] { m_equipaggi->Annulla(); });
    connect(ui->mnuAggiornaMezzi, &QAction::triggered, this, &frmDispoMezzi::AggiornaElenco);
    connect(ui->mnuAggiornaPersonale, &QAction::triggered, this, &frmDispoMezzi::AggiornaElenco);
    connect(ui->mnuNuovoIngresso, &QAction::triggered, this, &frmDispoMezzi::nuovoIngresso);
    auto clockOut = [this](int id, const QDateTime &time) { TimbraturaUscita(id, time); };
    connect(ui->mnuUscitaSelezionato, &QAction::triggered, this, [this, clockOut] {
        personnel::UscitaSelezionato(ModServ::instance().QryPersonaleiDisponibile, clockOut);
        AggiornaElenco();
    });
    connect(ui->mnuUscitaTutti, &QAction::triggered, this, [this, clockOut] {
        personnel::UscitaTutti(ModServ::instance().QryPersonaleiDisponibile, clockOut);
        AggiornaElenco();
    });
    connect(ui->acnTimbratura, &QAction::triggered, this, &frmDispoMezzi::timbra);
}

// ---------------------------------------------------------------- page "Mezzi"

void frmDispoMezzi::setupMezzi()
{
    DataSet *orari = m_mezzi->orari();
    m_elenco = new FieldGrid(orari,
                             {{QStringLiteral("inizio"), QStringLiteral("Inizio Servizio")},
                              {QStringLiteral("mezzo"), QStringLiteral("Mezzo")},
                              {QStringLiteral("tipo"), QStringLiteral("Tipologia")},
                              {QStringLiteral("convenzione"), QStringLiteral("Convenzione")},
                              {QStringLiteral("stato"), QStringLiteral("Stato")},
                              {QStringLiteral("posizione"), QStringLiteral("Partenza  (colonnina/sosta)")},
                              {QStringLiteral("fine"), QStringLiteral("Fine Servizio")},
                              {QStringLiteral("motivo_stacco"), QStringLiteral("Motivo Stacco")}},
                             this);
    m_elenco->setHook([](const DataSet &ds, int row, const QString &field, int role) -> QVariant {
        if (field == QStringLiteral("stato")) {
            const QString word = ds.value(row, field).toString();
            if (role == Qt::DecorationRole)
                return StatoIcon(word);
            if (role == Qt::DisplayRole)
                return QString();
            if (role == Qt::ToolTipRole)
                return word;
            return {};
        }
        if (role == Qt::FontRole && !ds.value(row, QStringLiteral("fine")).isNull()) {
            QFont font;
            font.setItalic(true);
            return font;
        }
        return {};
    });
    bindGrid(ui->elenco, m_elenco);

    connect(orari, &DataSet::currentRowChanged, this, &frmDispoMezzi::loadPeriodo);
    connect(orari, &DataSet::valueChanged, this, &frmDispoMezzi::loadPeriodo);
    connect(orari, &DataSet::opened, this, &frmDispoMezzi::loadPeriodo);
    connect(m_mezzi, &DispoMezzi::editingChanged, this, &frmDispoMezzi::updateMezziState);

    connect(ui->cmbMezzo, &QComboBox::activated, this, [this] {
        const QString code = ui->cmbMezzo->currentData().toString();
        showVehicleInfo(code);
        if (!m_mezzi->chooseVehicle(code))
            ui->cmbMezzo->setFocus();
    });
    connect(ui->cmbTipo, &QComboBox::activated, this, [this] {
        switch (m_mezzi->chooseType(ui->cmbTipo->currentText())) {
        case DispoMezzi::AgreementGroup::Enabled: ui->grpConvenzione->setEnabled(true); break;
        case DispoMezzi::AgreementGroup::Disabled: ui->grpConvenzione->setEnabled(false); break;
        case DispoMezzi::AgreementGroup::Unchanged: break;
        }
    });
    connect(ui->rdbSede, &QRadioButton::clicked, this, [this] {
        ui->cmbColonnina->setEnabled(false);
        if (m_mezzi->isEditing())
            m_mezzi->setPosizione(Sede);
    });
    connect(ui->rdbColonnina, &QRadioButton::clicked, this, [this] {
        ui->cmbColonnina->setEnabled(true);
        if (m_mezzi->isEditing()) {
            showLookupValue(ui->cmbColonnina, QString());
            m_mezzi->setPosizione(QVariant());
        }
    });
    connect(ui->cmbColonnina, &QComboBox::activated, this,
            [this] { m_mezzi->setPosizione(ui->cmbColonnina->currentData().toString()); });
    const std::pair<QRadioButton *, const char *> agreements[] = {
        {ui->rdbEST, "EST"}, {ui->rdbH16, "H16"}, {ui->rdbH24, "H24"}, {ui->rdbAGG, "AGG"}};
    for (const auto &[radio, code] : agreements)
        connect(radio, &QRadioButton::clicked, this, [this, code] { m_mezzi->setConvenzione(QLatin1String(code)); });
    connect(ui->memNote, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_loading)
            m_mezzi->setNote(ui->memNote->toPlainText());
    });
    connect(ui->btnAdesso, &QToolButton::clicked, this, [this] {
        const QDateTime now = QDateTime::currentDateTime();
        ui->dtpGiorno->setDate(now.date());
        ui->tmeOra->setTime(QTime(now.time().hour(), now.time().minute()));
    });
    connect(ui->chkSettimana, &QCheckBox::clicked, this, &frmDispoMezzi::RefreshPeriod);
    connect(ui->chkSoloOperative, &QCheckBox::clicked, this, &frmDispoMezzi::RefreshPeriod);
    connect(ui->dtpSettimana, &QDateEdit::dateChanged, this, &frmDispoMezzi::SetWeek);

    ui->dtpSettimana->setEnabled(false);
    updateMezziState();
}

void frmDispoMezzi::fillMezziLookups()
{
    ModServ &mod = ModServ::instance();
    const QSignalBlocker b1(ui->cmbMezzo), b2(ui->cmbTipo), b3(ui->cmbColonnina);
    ui->cmbMezzo->clear();
    if (!mod.TblPark->isOpen())
        mod.TblPark->open();
    for (int row = 0; row < mod.TblPark->count(); ++row) {
        const QString code = mod.TblPark->value(row, QStringLiteral("cod_auto")).toString();
        ui->cmbMezzo->addItem(code + QStringLiteral(" - ") + mod.TblPark->value(row, QStringLiteral("tipo")).toString(),
                              code);
    }
    ui->cmbTipo->clear();
    DataSet *tipi = m_mezzi->qryTipoServ();
    for (int row = 0; tipi->isOpen() && row < tipi->count(); ++row)
        ui->cmbTipo->addItem(tipi->value(row, QStringLiteral("tiposerv")).toString());
    ui->cmbColonnina->clear();
    if (!mod.TblColonnine->isOpen())
        mod.TblColonnine->open();
    for (int row = 0; row < mod.TblColonnine->count(); ++row) {
        const QString name = mod.TblColonnine->value(row, QStringLiteral("colonnina")).toString();
        ui->cmbColonnina->addItem(name + QStringLiteral(" - ") +
                                      mod.TblColonnine->value(row, QStringLiteral("comune")).toString(),
                                  name);
    }
}

void frmDispoMezzi::updateMezziState()
{
    const bool editing = m_mezzi->isEditing();
    if (editing && !m_wasEditing)
        ui->grpConvenzione->setEnabled(false);   // an agreement only after a type
    m_wasEditing = editing;
    ui->grpDettagli->setEnabled(editing);
    ui->elenco->setEnabled(!editing);   // the row being edited stays the current one
    for (QAction *action : {ui->AcnModificaStato, ui->AcnFineDisponibilita, ui->AcnCambiaSosta, ui->AcnInizioDispo})
        action->setEnabled(!editing);
    ui->AcnAnnullaModMezzi->setEnabled(editing);
    ui->AcnSalvaModMezzi->setEnabled(editing);
    ui->cmbColonnina->setEnabled(editing && ui->rdbColonnina->isChecked());
}

void frmDispoMezzi::showVehicleInfo(const QString &code)
{
    DataSet *park = ModServ::instance().TblPark;
    QString targa, tipo, modello, telefono;
    for (int row = 0; park->isOpen() && row < park->count(); ++row) {
        if (park->value(row, QStringLiteral("cod_auto")).toString() != code || code.isEmpty())
            continue;
        targa = park->value(row, QStringLiteral("targa")).toString();
        tipo = park->value(row, QStringLiteral("tipo")).toString();
        modello = park->value(row, QStringLiteral("modello")).toString();
        telefono = park->value(row, QStringLiteral("telefono")).toString();
        break;
    }
    ui->lblTargaVal->setText(targa);
    ui->lblTipoMezzoVal->setText(tipo);
    ui->lblModelloVal->setText(modello);
    ui->lblTelefonoVal->setText(telefono);
}

void frmDispoMezzi::loadPeriodo()
{
    if (m_loading)
        return;
    m_loading = true;
    DataSet *ds = m_mezzi->orari();
    const bool hasRow = ds->isOpen() && ds->currentRow() >= 0;
    const QString mezzo = text(ds, QStringLiteral("mezzo"));
    showLookupValue(ui->cmbMezzo, mezzo, true);
    showVehicleInfo(mezzo);
    showLookupValue(ui->cmbTipo, text(ds, QStringLiteral("tipo")));

    const QVariant posizione = hasRow ? ds->value(QStringLiteral("posizione")) : QVariant(Sede);
    const bool sede = posizione.toString() == Sede;
    {
        const QSignalBlocker b1(ui->rdbSede), b2(ui->rdbColonnina);
        ui->rdbSede->setChecked(sede);
        ui->rdbColonnina->setChecked(!sede);
    }
    showLookupValue(ui->cmbColonnina, sede ? QString() : posizione.toString(), true);
    ui->cmbColonnina->setEnabled(!sede && m_mezzi->isEditing());

    const QString convenzione = text(ds, QStringLiteral("convenzione"));
    for (QRadioButton *radio : {ui->rdbEST, ui->rdbH16, ui->rdbH24, ui->rdbAGG}) {
        radio->setAutoExclusive(false);
        radio->setChecked(radio->objectName().mid(3) == convenzione);
        radio->setAutoExclusive(true);
    }
    const QString note = hasRow ? DispoMezzi::noteText(ds->value(QStringLiteral("note"))) : QString();
    if (ui->memNote->toPlainText() != note)
        ui->memNote->setPlainText(note);
    ui->memNote->setEnabled(hasRow);

    if (hasRow && !m_mezzi->isEditing()) {
        const QDateTime inizio = ds->value(QStringLiteral("inizio")).toDateTime();
        if (inizio.isValid()) {
            ui->dtpGiorno->setDate(inizio.date());
            ui->tmeOra->setTime(QTime(inizio.time().hour(), inizio.time().minute()));
        }
    }
    m_loading = false;
}

void frmDispoMezzi::inizioDispo()
{
    m_mezzi->InizioDispo();
    const QDateTime now = QDateTime::currentDateTime();
    ui->dtpGiorno->setDate(now.date());
    ui->tmeOra->setTime(QTime(now.time().hour(), now.time().minute()));
    ui->grpConvenzione->setEnabled(false);
    ui->cmbMezzo->setFocus();
}

void frmDispoMezzi::salvaMezzi()
{
    switch (m_mezzi->Salva(ui->dtpGiorno->date(), ui->tmeOra->time())) {
    case DispoMezzi::SaveResult::NoType:
        selectPage(Page::Mezzi);
        ui->cmbTipo->setFocus();
        break;
    case DispoMezzi::SaveResult::Saved:
        loadPeriodo();
        break;
    case DispoMezzi::SaveResult::Failed:
        break;
    }
    updateMezziState();
}

void frmDispoMezzi::annullaMezzi()
{
    m_mezzi->Annulla();
    loadPeriodo();
    updateMezziState();
}

void frmDispoMezzi::openPeriodDialog(int kind)
{
    DataSet *ds = m_mezzi->orari();
    if (!ds->isOpen() || ds->currentRow() < 0)
        return;
    std::unique_ptr<QDialog> dialog;
    bool opened = false;
    if (kind == DialogFine) {
        auto *d = new FrmStaccoMezzo(this);
        opened = d->opened();
        dialog.reset(d);
    } else if (kind == DialogStato) {
        auto *d = new FrmModificaStato(this);
        opened = d->opened();
        dialog.reset(d);
    } else {
        auto *d = new FrmCambiaSostaColonnina(this);
        opened = d->opened();
        dialog.reset(d);
    }
    if (opened && dialog->exec() == QDialog::Accepted)
        m_equipaggi->refresh();
    loadPeriodo();
    updateMezziState();
}

void frmDispoMezzi::setOnlyOperativeColumns()
{
    const bool only = ui->chkSoloOperative->isChecked();
    ui->elenco->setColumnHidden(m_elenco->columnOf(QStringLiteral("fine")), only);
    ui->elenco->setColumnHidden(m_elenco->columnOf(QStringLiteral("motivo_stacco")), only);
}

void frmDispoMezzi::RefreshPeriod()
{
    const bool settimana = ui->chkSettimana->isChecked();
    const bool solo = ui->chkSoloOperative->isChecked();
    const QDate week = ui->dtpSettimana->date();
    if (!m_mezzi->RefreshPeriod(settimana, week, solo)) {
        // The view stays as it was.
        const QSignalBlocker b1(ui->chkSettimana), b2(ui->chkSoloOperative), b3(ui->dtpSettimana);
        ui->chkSettimana->setChecked(m_settimana);
        ui->chkSoloOperative->setChecked(m_soloOperative);
        ui->dtpSettimana->setDate(m_week);
        return;
    }
    m_settimana = settimana;
    m_soloOperative = solo;
    m_week = week;
    ui->dtpSettimana->setEnabled(settimana);
    setOnlyOperativeColumns();
    ui->lblPeriodo->setText(m_mezzi->periodLabel());
    loadPeriodo();
}

void frmDispoMezzi::SetWeek(const QDate &date)
{
    Q_UNUSED(date)
    RefreshPeriod();
}

// ---------------------------------------------------------------- page "Equipaggi"

void frmDispoMezzi::setupEquipaggi()
{
    ModServ &mod = ModServ::instance();
    m_mezziGrid = new FieldGrid(mod.qryMezziActive,
                                {{QStringLiteral("mezzo"), QStringLiteral("Mezzo")},
                                 {QStringLiteral("equipaggio"), QStringLiteral("_")},
                                 {QStringLiteral("stato"), QStringLiteral("Stato")},
                                 {QStringLiteral("convenzione"), QStringLiteral("Conv.")},
                                 {QStringLiteral("tipo"), QStringLiteral("Tipo")},
                                 {QStringLiteral("posizione"), QStringLiteral("Partenza")}},
                                this);
    m_mezziGrid->setHook([](const DataSet &ds, int row, const QString &field, int role) -> QVariant {
        if (field == QStringLiteral("equipaggio")) {
            if (role == Qt::DecorationRole)
                return ds.value(row, field).isNull() ? QIcon() : CrewIcon();
            if (role == Qt::DisplayRole)
                return QString();
            if (role == Qt::ToolTipRole)
                return ds.value(row, field).isNull() ? QString() : QStringLiteral("Equipaggio assegnato");
        }
        if (field == QStringLiteral("stato")) {
            if (role == Qt::DecorationRole)
                return StatoIcon(ds.value(row, field).toString());
            if (role == Qt::DisplayRole)
                return QString();
        }
        return {};
    });
    bindGrid(ui->grdMezzi, m_mezziGrid);
    ui->grdMezzi->addActions({ui->mnuAggiornaMezzi, ui->mnuAssegnaEquipaggio, ui->mnuModificaEquipaggio,
                              ui->mnuEliminaEquipaggio});

    const struct {
        Equipaggi::Group group;
        const char *key;
    } groups[] = {{Equipaggi::Group::Equipaggio118, "118"},
                  {Equipaggi::Group::GuardiaMedica, "GM"},
                  {Equipaggi::Group::Automedica, "AM"}};
    for (const auto &g : groups) {
        QList<RoleRow> rows;
        for (const QString &column : Equipaggi::Roles(g.group)) {
            const QString suffix = QLatin1String(g.key) + u'_' + column;
            RoleRow row;
            row.column = column;
            row.matricola = findChild<QLineEdit *>(QStringLiteral("edt") + suffix);
            row.lookup = findChild<QComboBox *>(QStringLiteral("cmb") + suffix);
            row.clear = findChild<QToolButton *>(QStringLiteral("btn") + suffix);
            Q_ASSERT(row.matricola && row.lookup && row.clear);
            connect(row.matricola, &QLineEdit::textEdited, this, [this, row](const QString &typed) {
                row.matricola->setStyleSheet(QString());
                const bool found = m_equipaggi->SetRoleByMatricola(row.column, typed);
                if (!found)
                    row.matricola->setStyleSheet(QStringLiteral("QLineEdit { background: #ff8080; }"));
                showLookupValue(row.lookup, m_equipaggi->role(row.column));
            });
            connect(row.lookup, &QComboBox::activated, this, [this, row] {
                m_equipaggi->setRole(row.column, row.lookup->currentText());
                row.matricola->setStyleSheet(QString());
                row.matricola->setText(m_equipaggi->MatricolaOf(m_equipaggi->role(row.column)));
            });
            connect(row.clear, &QToolButton::clicked, this, [this, row] {
                m_equipaggi->ClearRole(row.column);
                row.matricola->clear();
                row.matricola->setStyleSheet(QString());
            });
            if (g.group == Equipaggi::Group::Equipaggio118)
                row.lookup->installEventFilter(this);
            rows << row;
        }
        m_roles.insert(g.group, rows);
    }
    ui->cmbDae->installEventFilter(this);
    connect(ui->chkDae, &QCheckBox::clicked, this, [this](bool on) {
        ui->grpDae->setEnabled(on);
        m_equipaggi->setDaeEquipped(on);
    });
    connect(ui->cmbDae, &QComboBox::activated, this, [this] {
        if (!m_equipaggi->setDaeResponsible(ui->cmbDae->currentText()))
            showLookupValue(ui->cmbDae, QString());
    });
    connect(ui->btnDaeClear, &QToolButton::clicked, this, [this] { m_equipaggi->clearDae(); });

    connect(m_equipaggi, &Equipaggi::changed, this, [this] {
        updateCrewState();
        loadCrew();
        showGroup();
    });
    connect(m_equipaggi->presenti(), &DataSet::opened, this, &frmDispoMezzi::fillRoleLookups);

    m_personaleGrid = new FieldGrid(mod.QryPersonaleiDisponibile,
                                    {{QStringLiteral("matricola"), QStringLiteral("Mat.")},
                                     {QStringLiteral("tipo_cert"), QStringLiteral("Cert.")},
                                     {QStringLiteral("dae"), QStringLiteral("DAE")},
                                     {QStringLiteral("ecg"), QStringLiteral("ECG")},
                                     {QStringLiteral("nominativo"), QStringLiteral("Nominativo")},
                                     {QStringLiteral("ingresso"), QStringLiteral("Ingresso (date e ora)")},
                                     {QStringLiteral("sede"), QStringLiteral("Sede")},
                                     {QStringLiteral("soccorritore"), QStringLiteral("Qualifica Soccorritore")},
                                     {QStringLiteral("autista"), QStringLiteral("Qualifica Autista")}},
                                    this);
    m_personaleGrid->setHook([](const DataSet &ds, int row, const QString &field, int role) -> QVariant {
        if (field == QStringLiteral("tipo_cert") || field == QStringLiteral("dae") || field == QStringLiteral("ecg")) {
            const QVariant value = ds.value(row, field);
            const int picture = PersonaleIconIndex(field, value);
            if (role == Qt::DecorationRole)
                return picture >= 0 ? PersonaleIcon(picture) : QIcon();
            if (role == Qt::DisplayRole)
                return picture >= 0 || field != QStringLiteral("tipo_cert") ? QString() : value.toString();
            if (role == Qt::ToolTipRole)
                return value.toString();
        }
        if (field == QStringLiteral("ingresso") && (role == Qt::DisplayRole || role == Qt::ToolTipRole)) {
            const QDateTime t = ds.value(row, field).toDateTime();
            return t.isValid() ? t.toString(QStringLiteral("dd/MM/yy HH:mm")) : QString();
        }
        return {};
    });
    bindGrid(ui->grdPersonale, m_personaleGrid);
    ui->grdPersonale->addActions({ui->mnuAggiornaPersonale, ui->mnuNuovoIngresso, ui->mnuUscitaSelezionato,
                                  ui->mnuUscitaTutti});
    connect(mod.QryPersonaleiDisponibile, &DataSet::currentRowChanged, this, &frmDispoMezzi::showSelectedPerson);
    connect(mod.QryPersonaleiDisponibile, &DataSet::opened, this, &frmDispoMezzi::showSelectedPerson);
    updateCrewState();
    showGroup();
}

void frmDispoMezzi::fillRoleLookups()
{
    DataSet *presenti = m_equipaggi->presenti();
    QStringList names;
    for (int row = 0; presenti->isOpen() && row < presenti->count(); ++row)
        names << presenti->value(row, QStringLiteral("nominativo")).toString();
    for (const QList<RoleRow> &rows : std::as_const(m_roles))
        for (const RoleRow &row : rows) {
            const QSignalBlocker block(row.lookup);
            row.lookup->clear();
            row.lookup->addItems(names);
        }
    const QSignalBlocker block(ui->cmbDae);
    ui->cmbDae->clear();
    ui->cmbDae->addItems(names);
    loadCrew();
}

QGroupBox *frmDispoMezzi::groupBox(Equipaggi::Group group) const
{
    switch (group) {
    case Equipaggi::Group::GuardiaMedica: return ui->grpGM;
    case Equipaggi::Group::Automedica: return ui->grpAM;
    case Equipaggi::Group::Equipaggio118: break;
    }
    return ui->grp118;
}

void frmDispoMezzi::showGroup()
{
    const Equipaggi::Group current = m_equipaggi->currentGroup();
    for (Equipaggi::Group group :
         {Equipaggi::Group::Equipaggio118, Equipaggi::Group::GuardiaMedica, Equipaggi::Group::Automedica})
        groupBox(group)->setVisible(group == current);
}

void frmDispoMezzi::focusFirstRole()
{
    if (!m_equipaggi->isPending())
        return;
    const QString tipo = m_equipaggi->vehicleTipo();
    if (tipo != Tipo118 && tipo != TipoAutomedica && tipo != TipoGuardiaMedica)
        return;
    m_roles.value(m_equipaggi->currentGroup()).first().lookup->setFocus();
}

void frmDispoMezzi::updateCrewState()
{
    const bool pending = m_equipaggi->isPending();
    const Equipaggi::Group current = m_equipaggi->currentGroup();
    for (Equipaggi::Group group :
         {Equipaggi::Group::Equipaggio118, Equipaggi::Group::GuardiaMedica, Equipaggi::Group::Automedica})
        groupBox(group)->setEnabled(pending && group == current);
    for (QAction *action : {ui->acnNewEquipe, ui->acnDeleteEquipe, ui->mnuAssegnaEquipaggio, ui->mnuEliminaEquipaggio})
        action->setEnabled(!pending);
    const bool modify = !pending && m_equipaggi->hasActiveCrew();
    ui->acnModifyEquipe->setEnabled(modify);
    ui->mnuModificaEquipaggio->setEnabled(modify);
    ui->acnSaveEquipe->setEnabled(pending);
    ui->acnUndoEquipe->setEnabled(pending);
    ui->acnTimbratura->setEnabled(!pending);
    ui->grdMezzi->setEnabled(!pending);   // the crew being changed stays on its vehicle

    DataSet *vehicles = m_equipaggi->vehicles();
    ui->lblSelMezzo->setText(text(vehicles, QStringLiteral("mezzo")));
    ui->lblSelInizio->setText(text(vehicles, QStringLiteral("inizio")));
    ui->lblSelTipo->setText(text(vehicles, QStringLiteral("tipo")));
    ui->lblSelStato->setText(text(vehicles, QStringLiteral("stato")));
    ui->lblSelConvenzione->setText(text(vehicles, QStringLiteral("convenzione")));
}

void frmDispoMezzi::loadCrew()
{
    const QWidget *typing = focusWidget();
    for (const QList<RoleRow> &rows : std::as_const(m_roles))
        for (const RoleRow &row : rows) {
            const QString value = m_equipaggi->role(row.column);
            showLookupValue(row.lookup, value);
            if (row.matricola != typing) {
                row.matricola->setText(m_equipaggi->MatricolaOf(value));
                row.matricola->setStyleSheet(QString());
            }
        }
    showLookupValue(ui->cmbDae, m_equipaggi->daeNominativo());
    if (!m_equipaggi->isPending()) {
        const QSignalBlocker block(ui->chkDae);
        ui->chkDae->setChecked(m_equipaggi->hasDae());
    }
    ui->grpDae->setEnabled(ui->chkDae->isChecked());
}

void frmDispoMezzi::showSelectedPerson()
{
    DataSet *ds = ModServ::instance().QryPersonaleiDisponibile;
    if (!ds->isOpen() || ds->currentRow() < 0) {
        for (QLabel *label : {ui->lblNomNominativo, ui->lblNomMatricola, ui->lblNomSoccorritore, ui->lblNomDae,
                              ui->lblNomAutista})
            label->clear();
        return;
    }
    ui->lblNomNominativo->setText(u' ' + text(ds, QStringLiteral("nominativo")));
    ui->lblNomMatricola->setText(QStringLiteral("Matricola ") + text(ds, QStringLiteral("matricola")) +
                                 QStringLiteral(" - Posizione: ") + text(ds, QStringLiteral("posizione")));
    ui->lblNomSoccorritore->setText(QStringLiteral("Qualifica Soccorritore: ") + text(ds, QStringLiteral("soccorritore")));
    ui->lblNomDae->setText(QStringLiteral("Matricola D.A.E./118: ") + text(ds, QStringLiteral("dae")));
    ui->lblNomAutista->setText(QStringLiteral("Qualifiche Autista: ") + text(ds, QStringLiteral("autista")));
}

bool frmDispoMezzi::acnModifyEquipeExecute()
{
    m_equipaggi->openLists();
    if (!m_equipaggi->Modifica())
        return false;
    showGroup();
    return true;
}

// ---------------------------------------------------------------- attendance panel

void frmDispoMezzi::setupTimbratura()
{
    m_picker = new PersonPicker(ui->edtTimbMatricola, ui->cmbTimbNominativo, ui->btnTimbClear, this);
    m_picker->setEnabled(false);
    connect(ui->rdbEntrata, &QRadioButton::clicked, this, [this] { chooseTimbraturaMode(true); });
    connect(ui->rdbUscita, &QRadioButton::clicked, this, [this] { chooseTimbraturaMode(false); });
    connect(ui->chkDataOraCorrente, &QCheckBox::toggled, this, [this] {
        updateClockInputs();
        if (!ui->chkDataOraCorrente->isChecked())
            ui->tmeTimbOra->setFocus();
    });
    connect(ui->btnTimbAdesso, &QToolButton::clicked, this, [this] {
        const QDateTime now = QDateTime::currentDateTime();
        ui->dtpTimbData->setDate(now.date());
        ui->tmeTimbOra->setTime(QTime(now.time().hour(), now.time().minute()));
    });
    connect(ui->chkNascondi, &QCheckBox::toggled, this, &frmDispoMezzi::setHidden);
    m_clock.setInterval(1000);
    connect(&m_clock, &QTimer::timeout, this, &frmDispoMezzi::tick);
    updateClockInputs();
    tick();
}

void frmDispoMezzi::chooseTimbraturaMode(bool entrata)
{
    m_picker->setList(entrata ? m_attendance->qryPersonaleAssente() : m_attendance->QryPersonalePresente());
    m_picker->clear();
    m_picker->setEnabled(true);
    ui->edtTimbMatricola->setFocus();
}

void frmDispoMezzi::updateClockInputs()
{
    const bool hidden = ui->chkNascondi->isChecked();
    const bool now = ui->chkDataOraCorrente->isChecked();
    ui->lblOrologio->setVisible(!hidden && now);
    for (QWidget *input : {static_cast<QWidget *>(ui->dtpTimbData), static_cast<QWidget *>(ui->tmeTimbOra),
                           static_cast<QWidget *>(ui->btnTimbAdesso)})
        input->setVisible(!hidden && !now);
}

void frmDispoMezzi::setHidden(bool hidden)
{
    for (QWidget *w : std::initializer_list<QWidget *>{ui->lblTimbNominativo, ui->lblTimbDataOra, ui->rdbEntrata,
                                                       ui->rdbUscita, ui->cmbTimbNominativo, ui->edtTimbMatricola,
                                                       ui->btnTimbClear, ui->btnTimbra, ui->chkDataOraCorrente})
        w->setVisible(!hidden);
    updateClockInputs();
}

void frmDispoMezzi::tick()
{
    const QDateTime now = QDateTime::currentDateTime();
    ui->lblOrologio->setText(formatDate(now.date()) + u' ' + formatTime(now.time()));
}

void frmDispoMezzi::timbra()
{
    if (!m_picker->hasPerson()) {
        showInformation(QStringLiteral("Nessun nominativo selezionato"));
        return;
    }
    const QDateTime time = ui->chkDataOraCorrente->isChecked()
                               ? QDateTime::currentDateTime()
                               : QDateTime(ui->dtpTimbData->date(), ui->tmeTimbOra->time());
    if (ui->rdbEntrata->isChecked())
        m_attendance->TimbraturaIngresso(m_picker->value(QStringLiteral("matricola")).toInt(), time);
    else
        TimbraturaUscita(m_picker->value(QStringLiteral("id_presenza")).toInt(), time);
    m_picker->clear();
    AggiornaElenco();
}

void frmDispoMezzi::nuovoIngresso()
{
    ui->chkNascondi->setChecked(false);
    ui->rdbEntrata->setChecked(true);
    chooseTimbraturaMode(true);
    ui->chkDataOraCorrente->setChecked(true);
    ui->cmbTimbNominativo->setFocus();
}

personnel::ClockOut frmDispoMezzi::TimbraturaUscita(int idPresenza, const QDateTime &time)
{
    return m_attendance->TimbraturaUscita(idPresenza, time);
}

void frmDispoMezzi::AggiornaElenco()
{
    ModServ &mod = ModServ::instance();
    if (mod.QryPersonaleiDisponibile->isOpen())
        refreshKeeping(mod.QryPersonaleiDisponibile, QStringLiteral("id_presenza"));
    else
        mod.QryPersonaleiDisponibile->open();
    m_attendance->refreshLists();
    m_equipaggi->refresh();   // vehicles and crew, unless a crew change is pending
    if (!m_mezzi->isEditing())
        refreshKeeping(m_mezzi->orari(), kIdOrari);
    updateCrewState();
}

// ---------------------------------------------------------------- showing, pages, closing

void frmDispoMezzi::selectPage(Page page)
{
    m_switchingPage = true;
    ui->pages->setCurrentIndex(int(page));
    m_switchingPage = false;
    m_lastPage = int(page);
}

frmDispoMezzi::Page frmDispoMezzi::page() const
{
    return ui->pages->currentIndex() == 1 ? Page::Equipaggi : Page::Mezzi;
}

int frmDispoMezzi::showPage(Page page)
{
    selectPage(page);
    return exec();
}

void frmDispoMezzi::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_attendance->openLists();
    m_mezzi->openLists();
    fillMezziLookups();
    if (!m_equipaggi->isPending()) {
        AggiornaElenco();
        m_equipaggi->openLists();
    }
    {
        const QSignalBlocker block(ui->dtpSettimana);
        ui->dtpSettimana->setDate(QDate::currentDate());
    }
    if (!m_mezzi->isEditing()) {
        ui->dtpGiorno->setDate(QDate::currentDate());
        RefreshPeriod();
    }
    ui->dtpSettimana->setEnabled(ui->chkSettimana->isChecked());
    m_picker->setEnabled(ui->rdbEntrata->isChecked() || ui->rdbUscita->isChecked());
    updateClockInputs();
    tick();
    m_clock.start();
    updateMezziState();
    updateCrewState();
    loadPeriodo();
    loadCrew();
    showGroup();
}

void frmDispoMezzi::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    m_clock.stop();
    m_mezzi->closeLists();
    m_attendance->closeLists();
    m_equipaggi->closeLists();
    for (QRadioButton *radio : {ui->rdbEntrata, ui->rdbUscita}) {
        radio->setAutoExclusive(false);
        radio->setChecked(false);
        radio->setAutoExclusive(true);
    }
    m_picker->setList(nullptr);
    m_picker->setEnabled(false);
}

bool frmDispoMezzi::hasPendingChanges() const
{
    return m_mezzi->isEditing() || m_equipaggi->isPending();
}

void frmDispoMezzi::pageChanged(int index)
{
    if (m_switchingPage || index == m_lastPage) {
        m_lastPage = index;
        return;
    }
    if (hasPendingChanges()) {
        {
            const QSignalBlocker block(ui->pages);
            ui->pages->setCurrentIndex(m_lastPage);
        }
        prompter().show({PromptKind::Information, {},
                         QStringLiteral("Modifiche in corso. Salvare o annullare prima di chiudere"),
                         PromptButtons::Cancel});
        return;
    }
    m_lastPage = index;
    if (index == int(Page::Equipaggi))
        showGroup();
}

bool frmDispoMezzi::confirmClose()
{
    if (!hasPendingChanges())
        return true;
    const PromptAnswer answer = prompter().show({PromptKind::Information, {},
                                                 QStringLiteral("Ci sono modifiche non salvate, salvarle?"),
                                                 PromptButtons::YesNoCancel});
    if (answer == PromptAnswer::Yes) {
        // The window closes only when every save went through.
        if (m_mezzi->isEditing()) {
            salvaMezzi();
            if (m_mezzi->isEditing())
                return false;
        }
        return !m_equipaggi->isPending() || m_equipaggi->Salva();
    }
    if (answer == PromptAnswer::No) {
        annullaMezzi();
        m_equipaggi->Annulla();
        return true;
    }
    return false;
}

void frmDispoMezzi::reject()
{
    if (confirmClose())
        QDialog::reject();
}

bool frmDispoMezzi::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Backspace) {
        if (watched == ui->cmbDae) {
            m_equipaggi->clearDae();
            return true;
        }
        for (const RoleRow &row : m_roles.value(Equipaggi::Group::Equipaggio118))
            if (watched == row.lookup) {
                m_equipaggi->ClearRole(row.column);
                row.matricola->clear();
                return true;
            }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace quadrillo::fleet
