#include "fleet/ui/frmDispoMezzi.h"

#include "ui_frmDispoMezzi.h"

#include "data/DataSet.h"
#include "data/Formats.h"
#include "data/ModServ.h"
#include "data/ui/ColumnProxy.h"
#include "data/Prompt.h"
#include "fleet/VehicleStates.h"
#include "fleet/VehiclePeriods.h"
#include "fleet/ui/FleetIcons.h"
#include "fleet/ui/FrmCambiaSostaColonnina.h"
#include "fleet/ui/FrmModificaStato.h"
#include "fleet/ui/FrmStaccoMezzo.h"
#include "personnel/ui/PersonPicker.h"

#include <QFont>
#include <QKeyEvent>

namespace quadrillo {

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

frmDispoMezzi::frmDispoMezzi(ModServ &mod, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::frmDispoMezzi>()), m_mod(mod)
{
    m_ui->setupUi(this);
    if (!s_instance)
        s_instance = this;
    m_availability = new VehicleAvailability(mod, this);
    m_attendance = new Attendance(mod, this);
    m_attendance->setCrewCheck(VehiclePeriods::crewCheck(mod.connection()));
    m_crews = new Crews(mod, m_attendance->QryPersonalePresente(), this);
    m_week = QDate::currentDate();
    bindActions();
    setupMezzi();
    setupEquipaggi();
    setupTimbratura();
    connect(m_ui->pages, &QTabWidget::currentChanged, this, &frmDispoMezzi::pageChanged);
    m_lastPage = m_ui->pages->currentIndex();
}

frmDispoMezzi::~frmDispoMezzi() = default;

frmDispoMezzi *frmDispoMezzi::instance()
{
    return s_instance;
}

frmDispoMezzi &frmDispoMezzi::ensureInstance(ModServ &mod, QWidget *parent)
{
    if (!s_instance)
        s_instance = new frmDispoMezzi(mod, parent);
    return *s_instance;
}

// ---------------------------------------------------------------- actions

void frmDispoMezzi::bindActions()
{
    bindButton(m_ui->btnChiudi, m_ui->acnClose);
    bindButton(m_ui->btnInizioDispo, m_ui->AcnInizioDispo);
    bindButton(m_ui->btnSalvaMezzi, m_ui->AcnSalvaModMezzi);
    bindButton(m_ui->btnAnnullaMezzi, m_ui->AcnAnnullaModMezzi);
    bindButton(m_ui->btnFineDisponibilita, m_ui->AcnFineDisponibilita);
    bindButton(m_ui->btnModificaStato, m_ui->AcnModificaStato);
    bindButton(m_ui->btnCambiaSosta, m_ui->AcnCambiaSosta);
    bindButton(m_ui->btnAssegna, m_ui->acnNewEquipe);
    bindButton(m_ui->btnModifica, m_ui->acnModifyEquipe);
    bindButton(m_ui->btnAnnullaEquipe, m_ui->acnUndoEquipe);
    bindButton(m_ui->btnSalvaEquipe, m_ui->acnSaveEquipe);
    bindButton(m_ui->btnElimina, m_ui->acnDeleteEquipe);
    bindButton(m_ui->btnTimbra, m_ui->acnTimbratura);

    connect(m_ui->acnClose, &QAction::triggered, this, &frmDispoMezzi::reject);
    connect(m_ui->AcnInizioDispo, &QAction::triggered, this, &frmDispoMezzi::startAvailability);
    connect(m_ui->AcnSalvaModMezzi, &QAction::triggered, this, &frmDispoMezzi::saveVehicles);
    connect(m_ui->AcnAnnullaModMezzi, &QAction::triggered, this, &frmDispoMezzi::cancelVehicleChanges);
    connect(m_ui->AcnFineDisponibilita, &QAction::triggered, this, [this] { openPeriodDialog(DialogFine); });
    connect(m_ui->AcnModificaStato, &QAction::triggered, this, [this] { openPeriodDialog(DialogStato); });
    connect(m_ui->AcnCambiaSosta, &QAction::triggered, this, [this] { openPeriodDialog(DialogSosta); });

    auto assegna = [this] {
        m_crews->Assegna();
        showGroup();
        focusFirstRole();
    };
    auto modifica = [this] {
        if (m_crews->Modifica()) {
            showGroup();
            focusFirstRole();
        }
    };
    auto elimina = [this] { m_crews->Elimina(); };
    connect(m_ui->acnNewEquipe, &QAction::triggered, this, assegna);
    connect(m_ui->mnuAssegnaEquipaggio, &QAction::triggered, this, assegna);
    connect(m_ui->acnModifyEquipe, &QAction::triggered, this, modifica);
    connect(m_ui->mnuModificaEquipaggio, &QAction::triggered, this, modifica);
    connect(m_ui->acnDeleteEquipe, &QAction::triggered, this, elimina);
    connect(m_ui->mnuEliminaEquipaggio, &QAction::triggered, this, elimina);
    connect(m_ui->acnSaveEquipe, &QAction::triggered, this, [this] { m_crews->Salva(); });
    connect(m_ui->acnUndoEquipe, &QAction::triggered, this, [this] { m_crews->Annulla(); });
    connect(m_ui->mnuAggiornaMezzi, &QAction::triggered, this, &frmDispoMezzi::AggiornaElenco);
    connect(m_ui->mnuAggiornaPersonale, &QAction::triggered, this, &frmDispoMezzi::AggiornaElenco);
    connect(m_ui->mnuNuovoIngresso, &QAction::triggered, this, &frmDispoMezzi::openClockIn);
    auto clockOut = [this](int id, const QDateTime &time) { TimbraturaUscita(id, time); };
    connect(m_ui->mnuUscitaSelezionato, &QAction::triggered, this, [this, clockOut] {
        UscitaSelezionato(m_mod.QryPersonaleiDisponibile, clockOut);
        AggiornaElenco();
    });
    connect(m_ui->mnuUscitaTutti, &QAction::triggered, this, [this, clockOut] {
        UscitaTutti(m_mod.QryPersonaleiDisponibile, clockOut);
        AggiornaElenco();
    });
    connect(m_ui->acnTimbratura, &QAction::triggered, this, &frmDispoMezzi::timbra);
}

// ---------------------------------------------------------------- page "Mezzi"

void frmDispoMezzi::setupMezzi()
{
    DataSet *orari = m_availability->orari();
    m_elenco = new ColumnProxy(orari,
                             {{QStringLiteral("inizio"), QStringLiteral("Inizio Servizio")},
                              {QStringLiteral("mezzo"), QStringLiteral("Mezzo")},
                              {QStringLiteral("tipo"), QStringLiteral("Tipologia")},
                              {QStringLiteral("convenzione"), QStringLiteral("Convenzione")},
                              {QStringLiteral("stato"), QStringLiteral("Stato")},
                              {QStringLiteral("posizione"), QStringLiteral("Partenza  (colonnina/sosta)")},
                              {QStringLiteral("fine"), QStringLiteral("Fine Servizio")},
                              {QStringLiteral("motivo_stacco"), QStringLiteral("Motivo Stacco")}},
                             this);
    m_elenco->setRoleHook([&ds = *orari](int row, const QString &field, int role) -> QVariant {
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
    bindGrid(m_ui->elenco, m_elenco);

    connect(orari, &DataSet::currentRowChanged, this, &frmDispoMezzi::loadPeriodo);
    connect(orari, &DataSet::valueChanged, this, &frmDispoMezzi::loadPeriodo);
    connect(orari, &DataSet::opened, this, &frmDispoMezzi::loadPeriodo);
    connect(m_availability, &VehicleAvailability::editingChanged, this, &frmDispoMezzi::updateMezziState);

    connect(m_ui->cmbMezzo, &QComboBox::activated, this, [this] {
        const QString code = m_ui->cmbMezzo->currentData().toString();
        showVehicleInfo(code);
        if (!m_availability->chooseVehicle(code))
            m_ui->cmbMezzo->setFocus();
    });
    connect(m_ui->cmbTipo, &QComboBox::activated, this, [this] {
        switch (m_availability->chooseType(m_ui->cmbTipo->currentText())) {
        case VehicleAvailability::AgreementGroup::Enabled: m_ui->grpConvenzione->setEnabled(true); break;
        case VehicleAvailability::AgreementGroup::Disabled: m_ui->grpConvenzione->setEnabled(false); break;
        case VehicleAvailability::AgreementGroup::Unchanged: break;
        }
    });
    connect(m_ui->rdbSede, &QRadioButton::clicked, this, [this] {
        m_ui->cmbColonnina->setEnabled(false);
        if (m_availability->isEditing())
            m_availability->setPosizione(Sede);
    });
    connect(m_ui->rdbColonnina, &QRadioButton::clicked, this, [this] {
        m_ui->cmbColonnina->setEnabled(true);
        if (m_availability->isEditing()) {
            showLookupValue(m_ui->cmbColonnina, QString());
            m_availability->setPosizione(QVariant());
        }
    });
    connect(m_ui->cmbColonnina, &QComboBox::activated, this,
            [this] { m_availability->setPosizione(m_ui->cmbColonnina->currentData().toString()); });
    const std::pair<QRadioButton *, const char *> agreements[] = {
        {m_ui->rdbEST, "EST"}, {m_ui->rdbH16, "H16"}, {m_ui->rdbH24, "H24"}, {m_ui->rdbAGG, "AGG"}};
    for (const auto &[radio, code] : agreements)
        connect(radio, &QRadioButton::clicked, this, [this, code] { m_availability->setConvenzione(QLatin1String(code)); });
    connect(m_ui->memNote, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_loading)
            m_availability->setNote(m_ui->memNote->toPlainText());
    });
    connect(m_ui->btnAdesso, &QToolButton::clicked, this, [this] {
        const QDateTime now = QDateTime::currentDateTime();
        m_ui->dtpGiorno->setDate(now.date());
        m_ui->tmeOra->setTime(QTime(now.time().hour(), now.time().minute()));
    });
    connect(m_ui->chkSettimana, &QCheckBox::toggled, this, &frmDispoMezzi::RefreshPeriod);
    connect(m_ui->chkSoloOperative, &QCheckBox::toggled, this, &frmDispoMezzi::RefreshPeriod);
    connect(m_ui->dtpSettimana, &QDateEdit::dateChanged, this, &frmDispoMezzi::SetWeek);

    m_ui->dtpSettimana->setEnabled(false);
    updateMezziState();
}

void frmDispoMezzi::fillMezziLookups()
{
    ModServ &mod = m_mod;
    const QSignalBlocker b1(m_ui->cmbMezzo), b2(m_ui->cmbTipo), b3(m_ui->cmbColonnina);
    m_ui->cmbMezzo->clear();
    if (!mod.TblPark->isOpen())
        mod.TblPark->open();
    for (int row = 0; row < mod.TblPark->count(); ++row) {
        const QString code = mod.TblPark->value(row, QStringLiteral("cod_auto")).toString();
        m_ui->cmbMezzo->addItem(code + QStringLiteral(" - ") + mod.TblPark->value(row, QStringLiteral("tipo")).toString(),
                              code);
    }
    m_ui->cmbTipo->clear();
    DataSet *tipi = m_availability->qryTipoServ();
    for (int row = 0; tipi->isOpen() && row < tipi->count(); ++row)
        m_ui->cmbTipo->addItem(tipi->value(row, QStringLiteral("tiposerv")).toString());
    m_ui->cmbColonnina->clear();
    if (!mod.TblColonnine->isOpen())
        mod.TblColonnine->open();
    for (int row = 0; row < mod.TblColonnine->count(); ++row) {
        const QString name = mod.TblColonnine->value(row, QStringLiteral("colonnina")).toString();
        m_ui->cmbColonnina->addItem(name + QStringLiteral(" - ") +
                                      mod.TblColonnine->value(row, QStringLiteral("comune")).toString(),
                                  name);
    }
}

void frmDispoMezzi::updateMezziState()
{
    const bool editing = m_availability->isEditing();
    if (editing && !m_wasEditing)
        m_ui->grpConvenzione->setEnabled(false);   // an agreement only after a type
    m_wasEditing = editing;
    m_ui->grpDettagli->setEnabled(editing);
    m_ui->elenco->setEnabled(!editing);   // the row being edited stays the current one
    for (QAction *action : {m_ui->AcnModificaStato, m_ui->AcnFineDisponibilita, m_ui->AcnCambiaSosta, m_ui->AcnInizioDispo})
        action->setEnabled(!editing);
    m_ui->AcnAnnullaModMezzi->setEnabled(editing);
    m_ui->AcnSalvaModMezzi->setEnabled(editing);
    m_ui->cmbColonnina->setEnabled(editing && m_ui->rdbColonnina->isChecked());
}

void frmDispoMezzi::showVehicleInfo(const QString &code)
{
    DataSet *park = m_mod.TblPark;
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
    m_ui->lblTargaVal->setText(targa);
    m_ui->lblTipoMezzoVal->setText(tipo);
    m_ui->lblModelloVal->setText(modello);
    m_ui->lblTelefonoVal->setText(telefono);
}

void frmDispoMezzi::loadPeriodo()
{
    if (m_loading)
        return;
    m_loading = true;
    DataSet *ds = m_availability->orari();
    const bool hasRow = ds->isOpen() && ds->currentRow() >= 0;
    const QString mezzo = text(ds, QStringLiteral("mezzo"));
    showLookupValue(m_ui->cmbMezzo, mezzo, true);
    showVehicleInfo(mezzo);
    showLookupValue(m_ui->cmbTipo, text(ds, QStringLiteral("tipo")));

    const QVariant posizione = hasRow ? ds->value(QStringLiteral("posizione")) : QVariant(Sede);
    const bool sede = posizione.toString() == Sede;
    {
        const QSignalBlocker b1(m_ui->rdbSede), b2(m_ui->rdbColonnina);
        m_ui->rdbSede->setChecked(sede);
        m_ui->rdbColonnina->setChecked(!sede);
    }
    showLookupValue(m_ui->cmbColonnina, sede ? QString() : posizione.toString(), true);
    m_ui->cmbColonnina->setEnabled(!sede && m_availability->isEditing());

    const QString convenzione = text(ds, QStringLiteral("convenzione"));
    for (QRadioButton *radio : {m_ui->rdbEST, m_ui->rdbH16, m_ui->rdbH24, m_ui->rdbAGG}) {
        radio->setAutoExclusive(false);
        radio->setChecked(radio->objectName().mid(3) == convenzione);
        radio->setAutoExclusive(true);
    }
    const QString note = hasRow ? VehicleAvailability::noteText(ds->value(QStringLiteral("note"))) : QString();
    if (m_ui->memNote->toPlainText() != note)
        m_ui->memNote->setPlainText(note);
    m_ui->memNote->setEnabled(hasRow);

    if (hasRow && !m_availability->isEditing()) {
        const QDateTime inizio = ds->value(QStringLiteral("inizio")).toDateTime();
        if (inizio.isValid()) {
            m_ui->dtpGiorno->setDate(inizio.date());
            m_ui->tmeOra->setTime(QTime(inizio.time().hour(), inizio.time().minute()));
        }
    }
    m_loading = false;
}

void frmDispoMezzi::startAvailability()
{
    m_availability->InizioDispo();
    const QDateTime now = QDateTime::currentDateTime();
    m_ui->dtpGiorno->setDate(now.date());
    m_ui->tmeOra->setTime(QTime(now.time().hour(), now.time().minute()));
    m_ui->grpConvenzione->setEnabled(false);
    m_ui->cmbMezzo->setFocus();
}

void frmDispoMezzi::saveVehicles()
{
    switch (m_availability->Salva(m_ui->dtpGiorno->date(), m_ui->tmeOra->time())) {
    case VehicleAvailability::SaveResult::NoType:
        selectPage(Page::Mezzi);
        m_ui->cmbTipo->setFocus();
        break;
    case VehicleAvailability::SaveResult::AlreadyOperational:
        selectPage(Page::Mezzi);
        m_ui->cmbMezzo->setFocus();
        break;
    case VehicleAvailability::SaveResult::Saved:
        loadPeriodo();
        break;
    case VehicleAvailability::SaveResult::Failed:
        break;
    }
    updateMezziState();
}

void frmDispoMezzi::cancelVehicleChanges()
{
    m_availability->Annulla();
    loadPeriodo();
    updateMezziState();
}

void frmDispoMezzi::openPeriodDialog(int kind)
{
    DataSet *ds = m_availability->orari();
    if (!ds->isOpen() || ds->currentRow() < 0)
        return;
    std::unique_ptr<QDialog> dialog;
    bool opened = false;
    if (kind == DialogFine) {
        auto *d = new FrmStaccoMezzo(m_mod, this);
        opened = d->opened();
        dialog.reset(d);
    } else if (kind == DialogStato) {
        auto *d = new FrmModificaStato(m_mod, this);
        opened = d->opened();
        dialog.reset(d);
    } else {
        auto *d = new FrmCambiaSostaColonnina(m_mod, this);
        opened = d->opened();
        dialog.reset(d);
    }
    if (opened && dialog->exec() == QDialog::Accepted)
        m_crews->refresh();
    loadPeriodo();
    updateMezziState();
}

void frmDispoMezzi::setOnlyOperativeColumns()
{
    const bool only = m_ui->chkSoloOperative->isChecked();
    m_ui->elenco->setColumnHidden(m_elenco->columnOf(QStringLiteral("fine")), only);
    m_ui->elenco->setColumnHidden(m_elenco->columnOf(QStringLiteral("motivo_stacco")), only);
}

void frmDispoMezzi::RefreshPeriod()
{
    const bool settimana = m_ui->chkSettimana->isChecked();
    const bool solo = m_ui->chkSoloOperative->isChecked();
    const QDate week = m_ui->dtpSettimana->date();
    if (!m_availability->RefreshPeriod(settimana, week, solo)) {
        // The view stays as it was.
        const QSignalBlocker b1(m_ui->chkSettimana), b2(m_ui->chkSoloOperative), b3(m_ui->dtpSettimana);
        m_ui->chkSettimana->setChecked(m_settimana);
        m_ui->chkSoloOperative->setChecked(m_soloOperative);
        m_ui->dtpSettimana->setDate(m_week);
        return;
    }
    m_settimana = settimana;
    m_soloOperative = solo;
    m_week = week;
    m_ui->dtpSettimana->setEnabled(settimana);
    setOnlyOperativeColumns();
    m_ui->lblPeriodo->setText(m_availability->periodLabel());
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
    ModServ &mod = m_mod;
    m_mezziGrid = new ColumnProxy(mod.qryMezziActive,
                                {{QStringLiteral("mezzo"), QStringLiteral("Mezzo")},
                                 {QStringLiteral("equipaggio"), QStringLiteral("_")},
                                 {QStringLiteral("stato"), QStringLiteral("Stato")},
                                 {QStringLiteral("convenzione"), QStringLiteral("Conv.")},
                                 {QStringLiteral("tipo"), QStringLiteral("Tipo")},
                                 {QStringLiteral("posizione"), QStringLiteral("Partenza")}},
                                this);
    m_mezziGrid->setRoleHook([&ds = *mod.qryMezziActive](int row, const QString &field, int role) -> QVariant {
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
    bindGrid(m_ui->grdMezzi, m_mezziGrid);
    m_ui->grdMezzi->addActions({m_ui->mnuAggiornaMezzi, m_ui->mnuAssegnaEquipaggio, m_ui->mnuModificaEquipaggio,
                              m_ui->mnuEliminaEquipaggio});

    const struct {
        Crews::Group group;
        const char *key;
    } groups[] = {{Crews::Group::Equipaggio118, "118"},
                  {Crews::Group::GuardiaMedica, "GM"},
                  {Crews::Group::Automedica, "AM"}};
    for (const auto &g : groups) {
        QList<RoleRow> rows;
        for (const QString &column : Crews::Roles(g.group)) {
            const QString suffix = QLatin1String(g.key) + u'_' + column;
            RoleRow row;
            row.column = column;
            row.matricola = findChild<QLineEdit *>(QStringLiteral("edt") + suffix);
            row.lookup = findChild<QComboBox *>(QStringLiteral("cmb") + suffix);
            row.clear = findChild<QToolButton *>(QStringLiteral("btn") + suffix);
            Q_ASSERT(row.matricola && row.lookup && row.clear);
            connect(row.matricola, &QLineEdit::textEdited, this, [this, row](const QString &typed) {
                row.matricola->setStyleSheet(QString());
                const bool found = m_crews->SetRoleByMatricola(row.column, typed);
                if (!found)
                    row.matricola->setStyleSheet(QStringLiteral("QLineEdit { background: #ff8080; }"));
                showLookupValue(row.lookup, m_crews->role(row.column));
            });
            connect(row.lookup, &QComboBox::activated, this, [this, row] {
                m_crews->setRole(row.column, row.lookup->currentText());
                row.matricola->setStyleSheet(QString());
                row.matricola->setText(m_crews->MatricolaOf(m_crews->role(row.column)));
            });
            connect(row.clear, &QToolButton::clicked, this, [this, row] {
                m_crews->ClearRole(row.column);
                row.matricola->clear();
                row.matricola->setStyleSheet(QString());
            });
            if (g.group == Crews::Group::Equipaggio118)
                row.lookup->installEventFilter(this);
            rows << row;
        }
        m_roles.insert(g.group, rows);
    }
    m_ui->cmbDae->installEventFilter(this);
    connect(m_ui->chkDae, &QCheckBox::toggled, this, [this](bool on) {
        m_ui->grpDae->setEnabled(on);
        m_crews->setDaeEquipped(on);
    });
    connect(m_ui->cmbDae, &QComboBox::activated, this, [this] {
        if (!m_crews->setDaeResponsible(m_ui->cmbDae->currentText()))
            showLookupValue(m_ui->cmbDae, QString());
    });
    connect(m_ui->btnDaeClear, &QToolButton::clicked, this, [this] { m_crews->clearDae(); });

    connect(m_crews, &Crews::changed, this, [this] {
        updateCrewState();
        loadCrew();
        showGroup();
    });
    connect(m_crews->presenti(), &DataSet::opened, this, &frmDispoMezzi::fillRoleLookups);

    m_personaleGrid = new ColumnProxy(mod.QryPersonaleiDisponibile,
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
    m_personaleGrid->setRoleHook([&ds = *mod.QryPersonaleiDisponibile](int row, const QString &field, int role) -> QVariant {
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
    bindGrid(m_ui->grdPersonale, m_personaleGrid);
    m_ui->grdPersonale->addActions({m_ui->mnuAggiornaPersonale, m_ui->mnuNuovoIngresso, m_ui->mnuUscitaSelezionato,
                                  m_ui->mnuUscitaTutti});
    connect(mod.QryPersonaleiDisponibile, &DataSet::currentRowChanged, this, &frmDispoMezzi::showSelectedPerson);
    connect(mod.QryPersonaleiDisponibile, &DataSet::opened, this, &frmDispoMezzi::showSelectedPerson);
    updateCrewState();
    showGroup();
}

void frmDispoMezzi::fillRoleLookups()
{
    DataSet *presenti = m_crews->presenti();
    QStringList names;
    for (int row = 0; presenti->isOpen() && row < presenti->count(); ++row)
        names << presenti->value(row, QStringLiteral("nominativo")).toString();
    for (const QList<RoleRow> &rows : std::as_const(m_roles))
        for (const RoleRow &row : rows) {
            const QSignalBlocker block(row.lookup);
            row.lookup->clear();
            row.lookup->addItems(names);
        }
    const QSignalBlocker block(m_ui->cmbDae);
    m_ui->cmbDae->clear();
    m_ui->cmbDae->addItems(names);
    loadCrew();
}

QGroupBox *frmDispoMezzi::groupBox(Crews::Group group) const
{
    switch (group) {
    case Crews::Group::GuardiaMedica: return m_ui->grpGM;
    case Crews::Group::Automedica: return m_ui->grpAM;
    case Crews::Group::Equipaggio118: break;
    }
    return m_ui->grp118;
}

void frmDispoMezzi::showGroup()
{
    const Crews::Group current = m_crews->currentGroup();
    for (Crews::Group group :
         {Crews::Group::Equipaggio118, Crews::Group::GuardiaMedica, Crews::Group::Automedica})
        groupBox(group)->setVisible(group == current);
}

void frmDispoMezzi::focusFirstRole()
{
    if (!m_crews->isPending())
        return;
    const QString tipo = m_crews->vehicleTipo();
    if (tipo != Tipo118 && tipo != TipoAutomedica && tipo != TipoGuardiaMedica)
        return;
    m_roles.value(m_crews->currentGroup()).first().lookup->setFocus();
}

void frmDispoMezzi::updateCrewState()
{
    const bool pending = m_crews->isPending();
    const Crews::Group current = m_crews->currentGroup();
    for (Crews::Group group :
         {Crews::Group::Equipaggio118, Crews::Group::GuardiaMedica, Crews::Group::Automedica})
        groupBox(group)->setEnabled(pending && group == current);
    for (QAction *action : {m_ui->acnNewEquipe, m_ui->acnDeleteEquipe, m_ui->mnuAssegnaEquipaggio, m_ui->mnuEliminaEquipaggio})
        action->setEnabled(!pending);
    const bool modify = !pending && m_crews->hasActiveCrew();
    m_ui->acnModifyEquipe->setEnabled(modify);
    m_ui->mnuModificaEquipaggio->setEnabled(modify);
    m_ui->acnSaveEquipe->setEnabled(pending);
    m_ui->acnUndoEquipe->setEnabled(pending);
    m_ui->acnTimbratura->setEnabled(!pending);
    m_ui->grdMezzi->setEnabled(!pending);   // the crew being changed stays on its vehicle

    DataSet *vehicles = m_crews->vehicles();
    m_ui->lblSelMezzo->setText(text(vehicles, QStringLiteral("mezzo")));
    m_ui->lblSelInizio->setText(text(vehicles, QStringLiteral("inizio")));
    m_ui->lblSelTipo->setText(text(vehicles, QStringLiteral("tipo")));
    m_ui->lblSelStato->setText(text(vehicles, QStringLiteral("stato")));
    m_ui->lblSelConvenzione->setText(text(vehicles, QStringLiteral("convenzione")));
}

void frmDispoMezzi::loadCrew()
{
    const QWidget *typing = focusWidget();
    for (const QList<RoleRow> &rows : std::as_const(m_roles))
        for (const RoleRow &row : rows) {
            const QString value = m_crews->role(row.column);
            showLookupValue(row.lookup, value);
            if (row.matricola != typing) {
                row.matricola->setText(m_crews->MatricolaOf(value));
                row.matricola->setStyleSheet(QString());
            }
        }
    showLookupValue(m_ui->cmbDae, m_crews->daeNominativo());
    if (!m_crews->isPending()) {
        const QSignalBlocker block(m_ui->chkDae);
        m_ui->chkDae->setChecked(m_crews->hasDae());
    }
    m_ui->grpDae->setEnabled(m_ui->chkDae->isChecked());
}

void frmDispoMezzi::showSelectedPerson()
{
    DataSet *ds = m_mod.QryPersonaleiDisponibile;
    if (!ds->isOpen() || ds->currentRow() < 0) {
        for (QLabel *label : {m_ui->lblNomNominativo, m_ui->lblNomMatricola, m_ui->lblNomSoccorritore, m_ui->lblNomDae,
                              m_ui->lblNomAutista})
            label->clear();
        return;
    }
    m_ui->lblNomNominativo->setText(u' ' + text(ds, QStringLiteral("nominativo")));
    m_ui->lblNomMatricola->setText(QStringLiteral("Matricola ") + text(ds, QStringLiteral("matricola")) +
                                 QStringLiteral(" - Posizione: ") + text(ds, QStringLiteral("posizione")));
    m_ui->lblNomSoccorritore->setText(QStringLiteral("Qualifica Soccorritore: ") + text(ds, QStringLiteral("soccorritore")));
    m_ui->lblNomDae->setText(QStringLiteral("Matricola D.A.E./118: ") + text(ds, QStringLiteral("dae")));
    m_ui->lblNomAutista->setText(QStringLiteral("Qualifiche Autista: ") + text(ds, QStringLiteral("autista")));
}

bool frmDispoMezzi::acnModifyEquipeExecute()
{
    m_crews->openLists();
    if (!m_crews->Modifica())
        return false;
    showGroup();
    return true;
}

// ---------------------------------------------------------------- attendance panel

void frmDispoMezzi::setupTimbratura()
{
    m_picker = new PersonPicker(m_ui->edtTimbMatricola, m_ui->cmbTimbNominativo, m_ui->btnTimbClear, this);
    m_picker->setEnabled(false);
    connect(m_ui->rdbEntrata, &QRadioButton::clicked, this, [this] { chooseTimbraturaMode(true); });
    connect(m_ui->rdbUscita, &QRadioButton::clicked, this, [this] { chooseTimbraturaMode(false); });
    connect(m_ui->chkDataOraCorrente, &QCheckBox::toggled, this, [this] {
        updateClockInputs();
        if (!m_ui->chkDataOraCorrente->isChecked())
            m_ui->tmeTimbOra->setFocus();
    });
    connect(m_ui->btnTimbAdesso, &QToolButton::clicked, this, [this] {
        const QDateTime now = QDateTime::currentDateTime();
        m_ui->dtpTimbData->setDate(now.date());
        m_ui->tmeTimbOra->setTime(QTime(now.time().hour(), now.time().minute()));
    });
    connect(m_ui->chkNascondi, &QCheckBox::toggled, this, &frmDispoMezzi::setHidden);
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
    m_ui->edtTimbMatricola->setFocus();
}

void frmDispoMezzi::updateClockInputs()
{
    const bool hidden = m_ui->chkNascondi->isChecked();
    const bool now = m_ui->chkDataOraCorrente->isChecked();
    m_ui->lblOrologio->setVisible(!hidden && now);
    for (QWidget *input : {static_cast<QWidget *>(m_ui->dtpTimbData), static_cast<QWidget *>(m_ui->tmeTimbOra),
                           static_cast<QWidget *>(m_ui->btnTimbAdesso)})
        input->setVisible(!hidden && !now);
}

void frmDispoMezzi::setHidden(bool hidden)
{
    for (QWidget *w : std::initializer_list<QWidget *>{m_ui->lblTimbNominativo, m_ui->lblTimbDataOra, m_ui->rdbEntrata,
                                                       m_ui->rdbUscita, m_ui->cmbTimbNominativo, m_ui->edtTimbMatricola,
                                                       m_ui->btnTimbClear, m_ui->btnTimbra, m_ui->chkDataOraCorrente})
        w->setVisible(!hidden);
    updateClockInputs();
}

void frmDispoMezzi::tick()
{
    const QDateTime now = QDateTime::currentDateTime();
    m_ui->lblOrologio->setText(formatDate(now.date()) + u' ' + formatTime(now.time()));
}

void frmDispoMezzi::timbra()
{
    if (!m_picker->hasPerson()) {
        showInformation(QStringLiteral("Nessun nominativo selezionato"));
        return;
    }
    const QDateTime time = m_ui->chkDataOraCorrente->isChecked()
                               ? QDateTime::currentDateTime()
                               : QDateTime(m_ui->dtpTimbData->date(), m_ui->tmeTimbOra->time());
    if (m_ui->rdbEntrata->isChecked())
        m_attendance->TimbraturaIngresso(m_picker->value(QStringLiteral("matricola")).toInt(), time);
    else
        TimbraturaUscita(m_picker->value(QStringLiteral("id_presenza")).toInt(), time);
    m_picker->clear();
    AggiornaElenco();
}

void frmDispoMezzi::openClockIn()
{
    m_ui->chkNascondi->setChecked(false);
    m_ui->rdbEntrata->setChecked(true);
    chooseTimbraturaMode(true);
    m_ui->chkDataOraCorrente->setChecked(true);
    m_ui->cmbTimbNominativo->setFocus();
}

ClockOut frmDispoMezzi::TimbraturaUscita(int idPresenza, const QDateTime &time)
{
    return m_attendance->TimbraturaUscita(idPresenza, time);
}

void frmDispoMezzi::AggiornaElenco()
{
    // The live lists through their owner (the periods only when not being edited).
    m_mod.liveLists().readNow({LiveLists::List::PersonaleDisponibile, LiveLists::List::MezziActive,
                               LiveLists::List::OrariDispo});
    m_attendance->refreshLists();
    m_crews->refresh();   // the crew, unless a crew change is pending
    updateCrewState();
}

// ---------------------------------------------------------------- showing, pages, closing

void frmDispoMezzi::selectPage(Page page)
{
    m_switchingPage = true;
    m_ui->pages->setCurrentIndex(int(page));
    m_switchingPage = false;
    m_lastPage = int(page);
}

frmDispoMezzi::Page frmDispoMezzi::page() const
{
    return m_ui->pages->currentIndex() == 1 ? Page::Crews : Page::Mezzi;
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
    m_availability->openLists();
    fillMezziLookups();
    if (!m_crews->isPending()) {
        AggiornaElenco();
        m_crews->openLists();
    }
    {
        const QSignalBlocker block(m_ui->dtpSettimana);
        m_ui->dtpSettimana->setDate(QDate::currentDate());
    }
    if (!m_availability->isEditing()) {
        m_ui->dtpGiorno->setDate(QDate::currentDate());
        RefreshPeriod();
    }
    m_ui->dtpSettimana->setEnabled(m_ui->chkSettimana->isChecked());
    m_picker->setEnabled(m_ui->rdbEntrata->isChecked() || m_ui->rdbUscita->isChecked());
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
    m_availability->closeLists();
    m_attendance->closeLists();
    m_crews->closeLists();
    for (QRadioButton *radio : {m_ui->rdbEntrata, m_ui->rdbUscita}) {
        radio->setAutoExclusive(false);
        radio->setChecked(false);
        radio->setAutoExclusive(true);
    }
    m_picker->setList(nullptr);
    m_picker->setEnabled(false);
}

bool frmDispoMezzi::hasPendingChanges() const
{
    return m_availability->isEditing() || m_crews->isPending();
}

void frmDispoMezzi::pageChanged(int index)
{
    if (m_switchingPage || index == m_lastPage) {
        m_lastPage = index;
        return;
    }
    if (hasPendingChanges()) {
        {
            const QSignalBlocker block(m_ui->pages);
            m_ui->pages->setCurrentIndex(m_lastPage);
        }
        prompter().show({PromptKind::Information, {},
                         QStringLiteral("Modifiche in corso. Salvare o annullare prima di chiudere"),
                         PromptButtons::Cancel});
        return;
    }
    m_lastPage = index;
    if (index == int(Page::Crews))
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
        if (m_availability->isEditing()) {
            saveVehicles();
            if (m_availability->isEditing())
                return false;
        }
        return !m_crews->isPending() || m_crews->Salva();
    }
    if (answer == PromptAnswer::No) {
        cancelVehicleChanges();
        m_crews->Annulla();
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
        if (watched == m_ui->cmbDae) {
            m_crews->clearDae();
            return true;
        }
        for (const RoleRow &row : m_roles.value(Crews::Group::Equipaggio118))
            if (watched == row.lookup) {
                m_crews->ClearRole(row.column);
                row.matricola->clear();
                return true;
            }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace quadrillo
