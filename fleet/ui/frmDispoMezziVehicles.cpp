// Page "Mezzi" of "Disponibilità mezzi e equipaggi" (fleet/ui/frmDispoMezzi.h):
// the periods of the week or the operational ones, the details of the period
// chosen or started, and the dialogs on the selected period.
#include "fleet/ui/frmDispoMezzi.h"

#include "ui_frmDispoMezzi.h"

#include "data/DataSet.h"
#include "data/Formats.h"
#include "data/ModServ.h"
#include "data/ui/ColumnProxy.h"
#include "data/Prompt.h"
#include "fleet/VehicleStates.h"
#include "fleet/VehiclePeriods.h"
#include "fleet/ui/AvailabilityPages.h"
#include "fleet/ui/FleetIcons.h"
#include "fleet/ui/FrmCambiaSostaColonnina.h"
#include "fleet/ui/FrmModificaStato.h"
#include "fleet/ui/FrmStaccoMezzo.h"
#include "personnel/ui/PersonPicker.h"

#include <QFont>
#include <QKeyEvent>

namespace quadrillo {

// ---------------------------------------------------------------- page "Mezzi"

void frmDispoMezzi::setupMezzi()
{
    // Connects the period list, the detail fields and m_availability in both directions: a change
    // in the list reaches the fields through loadPeriodo, and the user's input goes to
    // m_availability through the handlers below. Handlers on clicked and activated react to the
    // user alone; the notes need the m_loading flag instead.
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
    // The state is shown as an icon, with its word only in the tooltip. The early return ends
    // every other role for this column, so the italic rule below does not reach it.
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
        // A period with an end is set in italics, which tells closed periods from running ones
        // when both are listed.
        if (role == Qt::FontRole && !ds.value(row, QStringLiteral("fine")).isNull()) {
            QFont font;
            font.setItalic(true);
            return font;
        }
        return {};
    });
    bindGrid(m_vehiclesPage->elenco, m_elenco);

    // valueChanged also fires for edits made from this page, so the fields are reloaded while the
    // user works in them. loadPeriodo is written for that: it ignores nested calls and leaves
    // unchanged notes and the date being edited alone.
    connect(orari, &DataSet::currentRowChanged, this, &frmDispoMezzi::loadPeriodo);
    connect(orari, &DataSet::valueChanged, this, &frmDispoMezzi::loadPeriodo);
    connect(orari, &DataSet::opened, this, &frmDispoMezzi::loadPeriodo);
    connect(m_availability, &VehicleAvailability::editingChanged, this, &frmDispoMezzi::updateMezziState);

    connect(m_vehiclesPage->cmbMezzo, &QComboBox::activated, this, [this] {
        // The item's data is the bare code, while its text also carries the type. The vehicle's
        // details are shown even when chooseVehicle refuses it; the focus then returns to the
        // lookup for another choice.
        const QString code = m_vehiclesPage->cmbMezzo->currentData().toString();
        showVehicleInfo(code);
        if (!m_availability->chooseVehicle(code))
            m_vehiclesPage->cmbMezzo->setFocus();
    });
    connect(m_vehiclesPage->cmbTipo, &QComboBox::activated, this, [this] {
        // The chosen type decides whether an agreement can be given. Unchanged leaves the group as
        // the previous choice set it.
        switch (m_availability->chooseType(m_vehiclesPage->cmbTipo->currentText())) {
        case VehicleAvailability::AgreementGroup::Enabled: m_vehiclesPage->grpConvenzione->setEnabled(true); break;
        case VehicleAvailability::AgreementGroup::Disabled: m_vehiclesPage->grpConvenzione->setEnabled(false); break;
        case VehicleAvailability::AgreementGroup::Unchanged: break;
        }
    });
    connect(m_vehiclesPage->rdbSede, &QRadioButton::clicked, this, [this] {
        m_vehiclesPage->cmbColonnina->setEnabled(false);
        if (m_availability->isEditing())
            m_availability->setPosizione(Sede);
    });
    // Choosing this button empties the position until a colonnina is picked, so the former value
    // can't remain behind an empty lookup. Outside editing only the lookup's enabled state
    // changes.
    connect(m_vehiclesPage->rdbColonnina, &QRadioButton::clicked, this, [this] {
        m_vehiclesPage->cmbColonnina->setEnabled(true);
        if (m_availability->isEditing()) {
            showLookupValue(m_vehiclesPage->cmbColonnina, QString());
            m_availability->setPosizione(QVariant());
        }
    });
    connect(m_vehiclesPage->cmbColonnina, &QComboBox::activated, this,
            [this] { m_availability->setPosizione(m_vehiclesPage->cmbColonnina->currentData().toString()); });
    const std::pair<QRadioButton *, const char *> agreements[] = {
        {m_vehiclesPage->rdbEST, "EST"}, {m_vehiclesPage->rdbH16, "H16"}, {m_vehiclesPage->rdbH24, "H24"}, {m_vehiclesPage->rdbAGG, "AGG"}};
    // code points to a string literal, which lasts for the whole run, so the handler may keep the
    // pointer after this method has returned.
    for (const auto &[radio, code] : agreements)
        connect(radio, &QRadioButton::clicked, this, [this, code] { m_availability->setConvenzione(QLatin1String(code)); });
    connect(m_vehiclesPage->memNote, &QPlainTextEdit::textChanged, this, [this] {
        // textChanged also fires when loadPeriodo sets the text. Without this check, merely
        // showing a period would write its note back.
        if (!m_loading)
            m_availability->setNote(m_vehiclesPage->memNote->toPlainText());
    });
    connect(m_vehiclesPage->btnAdesso, &QToolButton::clicked, this, [this] {
        const QDateTime now = QDateTime::currentDateTime();
        m_vehiclesPage->dtpGiorno->setDate(now.date());
        m_vehiclesPage->tmeOra->setTime(QTime(now.time().hour(), now.time().minute()));
    });
    connect(m_vehiclesPage->chkSettimana, &QCheckBox::toggled, this, &frmDispoMezzi::RefreshPeriod);
    connect(m_vehiclesPage->chkSoloOperative, &QCheckBox::toggled, this, &frmDispoMezzi::RefreshPeriod);
    connect(m_vehiclesPage->dtpSettimana, &QDateEdit::dateChanged, this, &frmDispoMezzi::SetWeek);

    // The week counts only while chkSettimana is ticked; RefreshPeriod enables the field from then
    // on.
    m_vehiclesPage->dtpSettimana->setEnabled(false);
    updateMezziState();
}

void frmDispoMezzi::fillMezziLookups()
{
    ModServ &mod = m_mod;
    // Clearing and filling the combo boxes moves their current index, so their signals are blocked
    // until the method ends.
    const QSignalBlocker b1(m_vehiclesPage->cmbMezzo), b2(m_vehiclesPage->cmbTipo), b3(m_vehiclesPage->cmbColonnina);
    m_vehiclesPage->cmbMezzo->clear();
    if (!mod.TblPark->isOpen())
        mod.TblPark->open();
    for (int row = 0; row < mod.TblPark->count(); ++row) {
        const QString code = mod.TblPark->value(row, QStringLiteral("cod_auto")).toString();
        // Code "12" with type "B" gives the text "12 - B" and the data "12". The handlers and
        // loadPeriodo work with the data, so the text can change without affecting them.
        m_vehiclesPage->cmbMezzo->addItem(code + QStringLiteral(" - ") + mod.TblPark->value(row, QStringLiteral("tipo")).toString(),
                              code);
    }
    m_vehiclesPage->cmbTipo->clear();
    DataSet *tipi = m_availability->qryTipoServ();
    // Unlike the two tables, this list is not opened here: if it is closed, the lookup stays
    // empty.
    for (int row = 0; tipi->isOpen() && row < tipi->count(); ++row)
        m_vehiclesPage->cmbTipo->addItem(tipi->value(row, QStringLiteral("tiposerv")).toString());
    m_vehiclesPage->cmbColonnina->clear();
    if (!mod.TblColonnine->isOpen())
        mod.TblColonnine->open();
    for (int row = 0; row < mod.TblColonnine->count(); ++row) {
        const QString name = mod.TblColonnine->value(row, QStringLiteral("colonnina")).toString();
        m_vehiclesPage->cmbColonnina->addItem(name + QStringLiteral(" - ") +
                                      mod.TblColonnine->value(row, QStringLiteral("comune")).toString(),
                                  name);
    }
}

void frmDispoMezzi::updateMezziState()
{
    const bool editing = m_availability->isEditing();
    // Only the step into editing disables the group. This method runs again during an edit, and
    // disabling it each time would undo what the choice of a type has enabled.
    if (editing && !m_wasEditing)
        m_vehiclesPage->grpConvenzione->setEnabled(false);   // an agreement only after a type
    m_wasEditing = editing;
    m_vehiclesPage->grpDettagli->setEnabled(editing);
    m_vehiclesPage->elenco->setEnabled(!editing);   // the row being edited stays the current one
    for (QAction *action : {m_ui->AcnModificaStato, m_ui->AcnFineDisponibilita, m_ui->AcnCambiaSosta, m_ui->AcnInizioDispo})
        action->setEnabled(!editing);
    m_ui->AcnAnnullaModMezzi->setEnabled(editing);
    m_ui->AcnSalvaModMezzi->setEnabled(editing);
    // The lookup needs both an edit in progress and the colonnina button checked. loadPeriodo
    // applies the same rule from the stored position.
    m_vehiclesPage->cmbColonnina->setEnabled(editing && m_vehiclesPage->rdbColonnina->isChecked());
}

void frmDispoMezzi::showVehicleInfo(const QString &code)
{
    DataSet *park = m_mod.TblPark;
    QString targa, tipo, modello, telefono;
    for (int row = 0; park->isOpen() && row < park->count(); ++row) {
        // An empty code matches no vehicle, not even a row whose code is empty. If nothing
        // matches, the four strings stay empty and the labels are cleared; otherwise the first
        // matching row is used.
        if (park->value(row, QStringLiteral("cod_auto")).toString() != code || code.isEmpty())
            continue;
        targa = park->value(row, QStringLiteral("targa")).toString();
        tipo = park->value(row, QStringLiteral("tipo")).toString();
        modello = park->value(row, QStringLiteral("modello")).toString();
        telefono = park->value(row, QStringLiteral("telefono")).toString();
        break;
    }
    m_vehiclesPage->lblTargaVal->setText(targa);
    m_vehiclesPage->lblTipoMezzoVal->setText(tipo);
    m_vehiclesPage->lblModelloVal->setText(modello);
    m_vehiclesPage->lblTelefonoVal->setText(telefono);
}

void frmDispoMezzi::loadPeriodo()
{
    // Filling the fields can bring valueChanged back here. The nested call is dropped, because the
    // outer one is already showing the row.
    if (m_loading)
        return;
    m_loading = true;
    DataSet *ds = m_availability->orari();
    const bool hasRow = ds->isOpen() && ds->currentRow() >= 0;
    const QString mezzo = fieldText(ds, QStringLiteral("mezzo"));
    showLookupValue(m_vehiclesPage->cmbMezzo, mezzo, true);
    showVehicleInfo(mezzo);
    showLookupValue(m_vehiclesPage->cmbTipo, fieldText(ds, QStringLiteral("tipo")));

    // Without a row the position defaults to Sede. A row with a null position counts as a
    // colonnina not yet chosen, which is the state left by a click on rdbColonnina, so that button
    // stays checked after the reload.
    const QVariant posizione = hasRow ? ds->value(QStringLiteral("posizione")) : QVariant(Sede);
    const bool sede = posizione.toString() == Sede;
    {
        const QSignalBlocker b1(m_vehiclesPage->rdbSede), b2(m_vehiclesPage->rdbColonnina);
        m_vehiclesPage->rdbSede->setChecked(sede);
        m_vehiclesPage->rdbColonnina->setChecked(!sede);
    }
    showLookupValue(m_vehiclesPage->cmbColonnina, sede ? QString() : posizione.toString(), true);
    m_vehiclesPage->cmbColonnina->setEnabled(!sede && m_availability->isEditing());

    const QString convenzione = fieldText(ds, QStringLiteral("convenzione"));
    for (QRadioButton *radio : {m_vehiclesPage->rdbEST, m_vehiclesPage->rdbH16, m_vehiclesPage->rdbH24, m_vehiclesPage->rdbAGG}) {
        // In an exclusive group the checked button can't be unchecked by code, so exclusiveness is
        // lifted while each one is set. The name without its first three letters is the agreement:
        // "rdbH16" gives "H16". A period without an agreement leaves all four unchecked.
        radio->setAutoExclusive(false);
        radio->setChecked(radio->objectName().mid(3) == convenzione);
        radio->setAutoExclusive(true);
    }
    const QString note = hasRow ? VehicleAvailability::noteText(ds->value(QStringLiteral("note"))) : QString();
    // Setting the text moves the cursor to the start and drops the undo history. Comparing first
    // keeps the user's place when a keystroke comes back here through valueChanged.
    if (m_vehiclesPage->memNote->toPlainText() != note)
        m_vehiclesPage->memNote->setPlainText(note);
    m_vehiclesPage->memNote->setEnabled(hasRow);

    // While editing, date and time are the user's input and reach the period only through Salva,
    // so a reload must not overwrite them. Otherwise they show the start of the period, to the
    // minute.
    if (hasRow && !m_availability->isEditing()) {
        const QDateTime inizio = ds->value(QStringLiteral("inizio")).toDateTime();
        if (inizio.isValid()) {
            m_vehiclesPage->dtpGiorno->setDate(inizio.date());
            m_vehiclesPage->tmeOra->setTime(QTime(inizio.time().hour(), inizio.time().minute()));
        }
    }
    // The flag must be cleared on every way out: a return added between its setting and this line
    // would stop all later loads and the saving of notes.
    m_loading = false;
}

void frmDispoMezzi::startNewPeriod()
{
    // The new period is started first. The date and time are then filled in here, because
    // loadPeriodo leaves them alone during an edit.
    m_availability->InizioDispo();
    const QDateTime now = QDateTime::currentDateTime();
    m_vehiclesPage->dtpGiorno->setDate(now.date());
    m_vehiclesPage->tmeOra->setTime(QTime(now.time().hour(), now.time().minute()));
    m_vehiclesPage->grpConvenzione->setEnabled(false);
    m_vehiclesPage->cmbMezzo->setFocus();
}

void frmDispoMezzi::saveVehiclePeriod()
{
    // Date and time are handed over only now, straight from the fields. For the two refusals that
    // the user can correct, the page is brought forward before the focus goes to the field
    // concerned, since the save may have been called from the other page.
    switch (m_availability->Salva(m_vehiclesPage->dtpGiorno->date(), m_vehiclesPage->tmeOra->time())) {
    case VehicleAvailability::SaveResult::NoType:
        selectPage(Page::Mezzi);
        m_vehiclesPage->cmbTipo->setFocus();
        break;
    case VehicleAvailability::SaveResult::AlreadyOperational:
        selectPage(Page::Mezzi);
        m_vehiclesPage->cmbMezzo->setFocus();
        break;
    case VehicleAvailability::SaveResult::Saved:
        loadPeriodo();
        break;
    case VehicleAvailability::SaveResult::Failed:
        break;
    }
    // Runs for every result, so that the buttons follow whether an edit is still open.
    updateMezziState();
}

void frmDispoMezzi::cancelVehiclePeriod()
{
    m_availability->Annulla();
    // Called after Annulla, so that the fields return to the stored values, including date and
    // time once the edit has ended.
    loadPeriodo();
    updateMezziState();
}

void frmDispoMezzi::openPeriodDialog(int kind)
{
    DataSet *ds = m_availability->orari();
    // The dialogs work on the selected period, so nothing is opened without one.
    if (!ds->isOpen() || ds->currentRow() < 0)
        return;
    std::unique_ptr<QDialog> dialog;
    bool opened = false;
    // opened() is asked through the concrete type, because QDialog has no such method. The window
    // is the parent, yet the unique_ptr deletes the dialog at the end of this method; a deleted
    // child leaves its parent's list, so it is not deleted twice. Any kind other than the first
    // two opens the third dialog.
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
    // A dialog that did not open is not run. The crews are refreshed only after an accepted
    // change, while the details below are reloaded in any case.
    if (opened && dialog->exec() == QDialog::Accepted)
        m_crews->refresh();
    loadPeriodo();
    updateMezziState();
}

void frmDispoMezzi::setOnlyOperativeColumns()
{
    const bool only = m_vehiclesPage->chkSoloOperative->isChecked();
    // The end and its reason are hidden when only operational periods are listed. The columns are
    // found by field name, so their order in setupMezzi can change.
    m_vehiclesPage->elenco->setColumnHidden(m_elenco->columnOf(QStringLiteral("fine")), only);
    m_vehiclesPage->elenco->setColumnHidden(m_elenco->columnOf(QStringLiteral("motivo_stacco")), only);
}

void frmDispoMezzi::RefreshPeriod()
{
    const bool settimana = m_vehiclesPage->chkSettimana->isChecked();
    const bool solo = m_vehiclesPage->chkSoloOperative->isChecked();
    const QDate week = m_vehiclesPage->dtpSettimana->date();
    // The request is tried before anything on the page changes. On refusal the controls go back to
    // the last accepted values: if chkSettimana is ticked during an edit, it is unticked again.
    // The signals are blocked because setting the controls would otherwise call this method again.
    if (!m_availability->RefreshPeriod(settimana, week, solo)) {
        // The view stays as it was.
        const QSignalBlocker b1(m_vehiclesPage->chkSettimana), b2(m_vehiclesPage->chkSoloOperative), b3(m_vehiclesPage->dtpSettimana);
        m_vehiclesPage->chkSettimana->setChecked(m_settimana);
        m_vehiclesPage->chkSoloOperative->setChecked(m_soloOperative);
        m_vehiclesPage->dtpSettimana->setDate(m_week);
        return;
    }
    // Stored only after success, since a later refusal restores exactly these three values.
    m_settimana = settimana;
    m_soloOperative = solo;
    m_week = week;
    m_vehiclesPage->dtpSettimana->setEnabled(settimana);
    setOnlyOperativeColumns();
    m_vehiclesPage->lblPeriodo->setText(m_availability->periodLabel());
    loadPeriodo();
}

void frmDispoMezzi::SetWeek(const QDate &date)
{
    // The date isn't needed: dtpSettimana already holds its new value when it emits dateChanged,
    // and RefreshPeriod reads the week from there.
    Q_UNUSED(date)
    RefreshPeriod();
}


} // namespace quadrillo
