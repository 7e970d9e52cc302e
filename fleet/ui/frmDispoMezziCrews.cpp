// Page "Equipaggi" of "Disponibilità mezzi e equipaggi" (fleet/ui/frmDispoMezzi.h):
// the crews of the operational vehicles by group, and the attendance panel
// (the people present and the manual clocking).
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

// ---------------------------------------------------------------- page "Equipaggi"

void frmDispoMezzi::setupEquipaggi()
{
    // Builds both grids and collects the role widgets before any signal of m_crews is connected,
    // because the handlers walk m_roles. The handlers run only on later changes, so the two calls
    // at the end give the page its first state.
    ModServ &mod = m_mod;
    m_mezziGrid = new ColumnProxy(mod.qryMezziActive,
                                {{QStringLiteral("mezzo"), QStringLiteral("Mezzo")},
                                 {QStringLiteral("equipaggio"), QStringLiteral("_")},
                                 {QStringLiteral("stato"), QStringLiteral("Stato")},
                                 {QStringLiteral("convenzione"), QStringLiteral("Conv.")},
                                 {QStringLiteral("tipo"), QStringLiteral("Tipo")},
                                 {QStringLiteral("posizione"), QStringLiteral("Partenza")}},
                                this);
    // The hook keeps a reference to the data set and reads the row afresh at each call, so the
    // data set has to live as long as the grid model can ask. A filled "equipaggio" gives an icon
    // and a tooltip, a null one gives neither, and the empty text keeps the raw value out of the
    // cell.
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
    bindGrid(m_crewsPage->grdMezzi, m_mezziGrid);
    m_crewsPage->grdMezzi->addActions({m_ui->mnuAggiornaMezzi, m_ui->mnuAssegnaEquipaggio, m_ui->mnuModificaEquipaggio,
                              m_ui->mnuEliminaEquipaggio});

    // The key is the middle part of the widget names in the form and must match them letter by
    // letter.
    const struct {
        Crews::Group group;
        const char *key;
    } groups[] = {{Crews::Group::Equipaggio118, "118"},
                  {Crews::Group::GuardiaMedica, "GM"},
                  {Crews::Group::Automedica, "AM"}};
    for (const auto &g : groups) {
        QList<RoleRow> rows;
        for (const QString &column : Crews::Roles(g.group)) {
            // With key "GM" and a column "x" the suffix is "GM_x", so the row consists of edtGM_x,
            // cmbGM_x and btnGM_x. findChild searches the whole tree under the window, so the page
            // widgets must already exist. A role added to Crews::Roles needs three widgets named
            // this way.
            const QString suffix = QLatin1String(g.key) + u'_' + column;
            RoleRow row;
            row.column = column;
            row.matricola = findChild<QLineEdit *>(QStringLiteral("edt") + suffix);
            row.lookup = findChild<QComboBox *>(QStringLiteral("cmb") + suffix);
            row.clear = findChild<QToolButton *>(QStringLiteral("btn") + suffix);
            // In a debug build a name that doesn't match stops here, before the pointers go into
            // the handlers below.
            Q_ASSERT(row.matricola && row.lookup && row.clear);
            // textEdited comes from the user's typing and not from setText, so the numbers that
            // loadCrew writes don't return here as edits. The row is captured by value because the
            // local one ends with this pass of the loop.
            connect(row.matricola, &QLineEdit::textEdited, this, [this, row](const QString &typed) {
                row.matricola->setStyleSheet(QString());
                // The result only decides the red background. The lookup is filled from the role
                // that m_crews holds after the call, so it shows the stored state whether or not
                // the number was found.
                const bool found = m_crews->SetRoleByMatricola(row.column, typed);
                if (!found)
                    row.matricola->setStyleSheet(QStringLiteral("QLineEdit { background: #ff8080; }"));
                showLookupValue(row.lookup, m_crews->role(row.column));
            });
            // activated is emitted for a choice by the user, not when the code changes the index.
            // The number is worked out from the role read back from m_crews rather than from the
            // chosen text, so both fields follow what was stored. Any red mark from an earlier
            // number goes too.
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
            // Of the role lookups, only those of this group pass their events through the window's
            // eventFilter; cmbDae joins them below.
            if (g.group == Crews::Group::Equipaggio118)
                row.lookup->installEventFilter(this);
            rows << row;
        }
        m_roles.insert(g.group, rows);
    }
    m_crewsPage->cmbDae->installEventFilter(this);
    // toggled also fires when the code sets the box. That is why loadCrew blocks the box's
    // signals: otherwise showing a crew would write the DAE flag back into it.
    connect(m_crewsPage->chkDae, &QCheckBox::toggled, this, [this](bool on) {
        m_crewsPage->grpDae->setEnabled(on);
        m_crews->setDaeEquipped(on);
    });
    connect(m_crewsPage->cmbDae, &QComboBox::activated, this, [this] {
        // When the name is refused, the lookup is reset so that it doesn't go on showing someone
        // who was not stored.
        if (!m_crews->setDaeResponsible(m_crewsPage->cmbDae->currentText()))
            showLookupValue(m_crewsPage->cmbDae, QString());
    });
    connect(m_crewsPage->btnDaeClear, &QToolButton::clicked, this, [this] { m_crews->clearDae(); });

    // The three calls read m_crews again, so the signal needs no arguments. Code that changes the
    // crew through m_crews can rely on this to refresh enabled state, values and visible group.
    connect(m_crews, &Crews::changed, this, [this] {
        updateCrewState();
        loadCrew();
        showGroup();
    });
    // The names offered for the roles are the rows of this list, so they are rebuilt whenever it
    // is opened again.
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
    // For the three picture columns a negative index means that there is no picture for the value.
    // The tooltip gives the value itself in either case.
    m_personaleGrid->setRoleHook([&ds = *mod.QryPersonaleiDisponibile](int row, const QString &field, int role) -> QVariant {
        if (field == QStringLiteral("tipo_cert") || field == QStringLiteral("dae") || field == QStringLiteral("ecg")) {
            const QVariant value = ds.value(row, field);
            const int picture = PersonaleIconIndex(field, value);
            if (role == Qt::DecorationRole)
                return picture >= 0 ? PersonaleIcon(picture) : QIcon();
            // Only "tipo_cert" falls back to text: with index -1 its value is shown as written,
            // while "dae" and "ecg" stay blank. With index 0 or more the picture stands alone in
            // all three columns.
            if (role == Qt::DisplayRole)
                return picture >= 0 || field != QStringLiteral("tipo_cert") ? QString() : value.toString();
            if (role == Qt::ToolTipRole)
                return value.toString();
        }
        // An invalid time gives an empty string here, for the cell and the tooltip alike, instead
        // of going on to the empty QVariant below.
        if (field == QStringLiteral("ingresso") && (role == Qt::DisplayRole || role == Qt::ToolTipRole)) {
            const QDateTime t = ds.value(row, field).toDateTime();
            return t.isValid() ? t.toString(QStringLiteral("dd/MM/yy HH:mm")) : QString();
        }
        return {};
    });
    bindGrid(m_crewsPage->grdPersonale, m_personaleGrid);
    m_crewsPage->grdPersonale->addActions({m_ui->mnuAggiornaPersonale, m_ui->mnuNuovoIngresso, m_ui->mnuUscitaSelezionato,
                                  m_ui->mnuUscitaTutti});
    // opened is connected as well as the row change, so the labels are also refreshed when the
    // list is read again.
    connect(mod.QryPersonaleiDisponibile, &DataSet::currentRowChanged, this, &frmDispoMezzi::showSelectedPerson);
    connect(mod.QryPersonaleiDisponibile, &DataSet::opened, this, &frmDispoMezzi::showSelectedPerson);
    updateCrewState();
    showGroup();
}

void frmDispoMezzi::fillRoleLookups()
{
    DataSet *presenti = m_crews->presenti();
    QStringList names;
    // A closed list leaves the names empty, and the lookups are then emptied rather than left with
    // old names.
    for (int row = 0; presenti->isOpen() && row < presenti->count(); ++row)
        names << presenti->value(row, QStringLiteral("nominativo")).toString();
    for (const QList<RoleRow> &rows : std::as_const(m_roles))
        for (const RoleRow &row : rows) {
            // Clearing and refilling a combo box moves its current index. The signals are blocked
            // so that this doesn't look like a change to listeners; the blocker ends with each
            // pass of the loop.
            const QSignalBlocker block(row.lookup);
            row.lookup->clear();
            row.lookup->addItems(names);
        }
    const QSignalBlocker block(m_crewsPage->cmbDae);
    m_crewsPage->cmbDae->clear();
    m_crewsPage->cmbDae->addItems(names);
    // Refilling has lost the values that were shown, so they are put back from the crew.
    loadCrew();
}

QGroupBox *frmDispoMezzi::groupBox(Crews::Group group) const
{
    switch (group) {
    case Crews::Group::GuardiaMedica: return m_crewsPage->grpGM;
    case Crews::Group::Automedica: return m_crewsPage->grpAM;
    // This group shares the return after the switch, which also serves as the fallback, so the
    // method always gives back a group box. Without a default label, the compiler can warn when a
    // new group is not handled.
    case Crews::Group::Equipaggio118: break;
    }
    return m_crewsPage->grp118;
}

void frmDispoMezzi::showGroup()
{
    const Crews::Group current = m_crews->currentGroup();
    // Exactly the current group's box stays visible; the other two are hidden even when they hold
    // values.
    for (Crews::Group group :
         {Crews::Group::Equipaggio118, Crews::Group::GuardiaMedica, Crews::Group::Automedica})
        groupBox(group)->setVisible(group == current);
}

void frmDispoMezzi::focusFirstRole()
{
    // The role fields are enabled only while a change is pending, so there is nothing to focus
    // otherwise.
    if (!m_crews->isPending())
        return;
    const QString tipo = m_crews->vehicleTipo();
    if (tipo != Tipo118 && tipo != TipoAutomedica && tipo != TipoGuardiaMedica)
        return;
    // value() gives an empty list for an unknown group and first() needs at least one row, so
    // setupEquipaggi must have filled m_roles before this is called.
    m_roles.value(m_crews->currentGroup()).first().lookup->setFocus();
}

void frmDispoMezzi::updateCrewState()
{
    // The page has two states. While a change is pending, the current group's box, save and undo
    // are enabled; otherwise the grid, the clocking and the actions that start or delete a crew
    // are. Every enabled flag is set from m_crews at each call, so calling this repeatedly does no
    // harm.
    const bool pending = m_crews->isPending();
    const Crews::Group current = m_crews->currentGroup();
    for (Crews::Group group :
         {Crews::Group::Equipaggio118, Crews::Group::GuardiaMedica, Crews::Group::Automedica})
        groupBox(group)->setEnabled(pending && group == current);
    for (QAction *action : {m_ui->acnNewEquipe, m_ui->acnDeleteEquipe, m_ui->mnuAssegnaEquipaggio, m_ui->mnuEliminaEquipaggio})
        action->setEnabled(!pending);
    // Modifying needs an existing crew besides the idle state: an idle vehicle without an active
    // crew can be given a new one, but the modify actions stay off.
    const bool modify = !pending && m_crews->hasActiveCrew();
    m_ui->acnModifyEquipe->setEnabled(modify);
    m_ui->mnuModificaEquipaggio->setEnabled(modify);
    m_ui->acnSaveEquipe->setEnabled(pending);
    m_ui->acnUndoEquipe->setEnabled(pending);
    m_ui->acnTimbratura->setEnabled(!pending);
    m_crewsPage->grdMezzi->setEnabled(!pending);   // the crew being changed stays on its vehicle

    // The labels describe the current row of the vehicle list, so this has to run again after that
    // list is re-read or its row changes.
    DataSet *vehicles = m_crews->vehicles();
    m_crewsPage->lblSelMezzo->setText(fieldText(vehicles, QStringLiteral("mezzo")));
    m_crewsPage->lblSelInizio->setText(fieldText(vehicles, QStringLiteral("inizio")));
    m_crewsPage->lblSelTipo->setText(fieldText(vehicles, QStringLiteral("tipo")));
    m_crewsPage->lblSelStato->setText(fieldText(vehicles, QStringLiteral("stato")));
    m_crewsPage->lblSelConvenzione->setText(fieldText(vehicles, QStringLiteral("convenzione")));
}

void frmDispoMezzi::loadCrew()
{
    // The number field in which the user is typing is left alone. Setting its text during a change
    // signal would replace a half-typed number, for example after "12" of "123", and would remove
    // the red mark set by the typing handler.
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
    showLookupValue(m_crewsPage->cmbDae, m_crews->daeNominativo());
    // The box follows the stored crew only when nothing is pending; during a change the user's own
    // tick stays. With the signals blocked, showing the value does not call setDaeEquipped.
    if (!m_crews->isPending()) {
        const QSignalBlocker block(m_crewsPage->chkDae);
        m_crewsPage->chkDae->setChecked(m_crews->hasDae());
    }
    // The toggled handler, which normally sets this, did not run for the blocked change above, so
    // the group is brought into line with the box here.
    m_crewsPage->grpDae->setEnabled(m_crewsPage->chkDae->isChecked());
}

void frmDispoMezzi::showSelectedPerson()
{
    DataSet *ds = m_mod.QryPersonaleiDisponibile;
    // Without a current row the labels are emptied, so the details of the person shown before
    // don't remain.
    if (!ds->isOpen() || ds->currentRow() < 0) {
        for (QLabel *label : {m_crewsPage->lblNomNominativo, m_crewsPage->lblNomMatricola, m_crewsPage->lblNomSoccorritore, m_crewsPage->lblNomDae,
                              m_crewsPage->lblNomAutista})
            label->clear();
        return;
    }
    m_crewsPage->lblNomNominativo->setText(u' ' + fieldText(ds, QStringLiteral("nominativo")));
    m_crewsPage->lblNomMatricola->setText(QStringLiteral("Matricola ") + fieldText(ds, QStringLiteral("matricola")) +
                                 QStringLiteral(" - Posizione: ") + fieldText(ds, QStringLiteral("posizione")));
    m_crewsPage->lblNomSoccorritore->setText(QStringLiteral("Qualifica Soccorritore: ") + fieldText(ds, QStringLiteral("soccorritore")));
    m_crewsPage->lblNomDae->setText(QStringLiteral("Matricola D.A.E./118: ") + fieldText(ds, QStringLiteral("dae")));
    m_crewsPage->lblNomAutista->setText(QStringLiteral("Qualifiche Autista: ") + fieldText(ds, QStringLiteral("autista")));
}

bool frmDispoMezzi::acnModifyEquipeExecute()
{
    // The lists are opened before Modifica, since the page need not have been used yet when this
    // is called from elsewhere. On refusal the visible group is left as it was.
    m_crews->openLists();
    if (!m_crews->Modifica())
        return false;
    showGroup();
    return true;
}

// ---------------------------------------------------------------- attendance panel

void frmDispoMezzi::setupTimbratura()
{
    // The picker starts disabled because it has no list of people until chooseTimbraturaMode gives
    // it one.
    m_picker = new PersonPicker(m_crewsPage->edtTimbMatricola, m_crewsPage->cmbTimbNominativo, m_crewsPage->btnTimbClear, this);
    m_picker->setEnabled(false);
    // clicked is emitted for the user's click but not for setChecked, so code that sets these
    // buttons must call chooseTimbraturaMode itself, as startNewClockIn does.
    connect(m_crewsPage->rdbEntrata, &QRadioButton::clicked, this, [this] { chooseTimbraturaMode(true); });
    connect(m_crewsPage->rdbUscita, &QRadioButton::clicked, this, [this] { chooseTimbraturaMode(false); });
    // The inputs are made visible first, and only then does the time field get the focus.
    // Returning to the current time leaves the focus where it is.
    connect(m_crewsPage->chkDataOraCorrente, &QCheckBox::toggled, this, [this] {
        updateClockInputs();
        if (!m_crewsPage->chkDataOraCorrente->isChecked())
            m_crewsPage->tmeTimbOra->setFocus();
    });
    connect(m_crewsPage->btnTimbAdesso, &QToolButton::clicked, this, [this] {
        // The clock is read once, so date and time belong together even around midnight. Seconds
        // are dropped: 14:05:37 becomes 14:05.
        const QDateTime now = QDateTime::currentDateTime();
        m_crewsPage->dtpTimbData->setDate(now.date());
        m_crewsPage->tmeTimbOra->setTime(QTime(now.time().hour(), now.time().minute()));
    });
    connect(m_crewsPage->chkNascondi, &QCheckBox::toggled, this, &frmDispoMezzi::setHidden);
    // This only sets the pace of one tick per second and does not start the timer. The direct call
    // to tick below fills the label without waiting for it.
    m_clock.setInterval(1000);
    connect(&m_clock, &QTimer::timeout, this, &frmDispoMezzi::tick);
    updateClockInputs();
    tick();
}

void frmDispoMezzi::chooseTimbraturaMode(bool entrata)
{
    // Those absent can clock in and those present can clock out. timbra depends on this pairing,
    // because it takes id_presenza from the chosen row when clocking out. The selection is cleared
    // because it belonged to the previous list.
    m_picker->setList(entrata ? m_attendance->qryPersonaleAssente() : m_attendance->QryPersonalePresente());
    m_picker->clear();
    m_picker->setEnabled(true);
    m_crewsPage->edtTimbMatricola->setFocus();
}

void frmDispoMezzi::updateClockInputs()
{
    // Hiding wins over the time choice. Hidden: no clock widget shows. Not hidden with the current
    // time: only the running clock. Not hidden with a manual time: only the date, the time and the
    // button that fills them.
    const bool hidden = m_crewsPage->chkNascondi->isChecked();
    const bool now = m_crewsPage->chkDataOraCorrente->isChecked();
    m_crewsPage->lblOrologio->setVisible(!hidden && now);
    for (QWidget *input : {static_cast<QWidget *>(m_crewsPage->dtpTimbData), static_cast<QWidget *>(m_crewsPage->tmeTimbOra),
                           static_cast<QWidget *>(m_crewsPage->btnTimbAdesso)})
        input->setVisible(!hidden && !now);
}

void frmDispoMezzi::setHidden(bool hidden)
{
    for (QWidget *w : std::initializer_list<QWidget *>{m_crewsPage->lblTimbNominativo, m_crewsPage->lblTimbDataOra, m_crewsPage->rdbEntrata,
                                                       m_crewsPage->rdbUscita, m_crewsPage->cmbTimbNominativo, m_crewsPage->edtTimbMatricola,
                                                       m_crewsPage->btnTimbClear, m_crewsPage->btnTimbra, m_crewsPage->chkDataOraCorrente})
        w->setVisible(!hidden);
    // The clock widgets are left out of the list above because their visibility also depends on
    // chkDataOraCorrente. Showing them there would put the running clock and the manual inputs on
    // screen together.
    updateClockInputs();
}

void frmDispoMezzi::tick()
{
    const QDateTime now = QDateTime::currentDateTime();
    m_crewsPage->lblOrologio->setText(formatDate(now.date()) + u' ' + formatTime(now.time()));
}

void frmDispoMezzi::timbra()
{
    if (!m_picker->hasPerson()) {
        showInformation(QStringLiteral("Nessun nominativo selezionato"));
        return;
    }
    // For the current time the clock is read at this moment, not taken from the label, which may
    // be up to a tick old.
    const QDateTime time = m_crewsPage->chkDataOraCorrente->isChecked()
                               ? QDateTime::currentDateTime()
                               : QDateTime(m_crewsPage->dtpTimbData->date(), m_crewsPage->tmeTimbOra->time());
    // Clocking in identifies the person by matricola, while clocking out closes one given presence
    // by its id. The radio button and the picker's list must therefore agree, which
    // chooseTimbraturaMode ensures.
    if (m_crewsPage->rdbEntrata->isChecked())
        m_attendance->TimbraturaIngresso(m_picker->value(QStringLiteral("matricola")).toInt(), time);
    else
        TimbraturaUscita(m_picker->value(QStringLiteral("id_presenza")).toInt(), time);
    // The selection is dropped before the lists are read again, since the person has just moved
    // from one list to the other.
    m_picker->clear();
    AggiornaElenco();
}

void frmDispoMezzi::startNewClockIn()
{
    // The panel is unhidden first so that the fields can be used. setChecked emits no clicked
    // signal, hence the explicit call that loads the list of absent people.
    m_crewsPage->chkNascondi->setChecked(false);
    m_crewsPage->rdbEntrata->setChecked(true);
    chooseTimbraturaMode(true);
    m_crewsPage->chkDataOraCorrente->setChecked(true);
    // This comes last because chooseTimbraturaMode puts the focus in the number field.
    m_crewsPage->cmbTimbNominativo->setFocus();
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
    // Runs after the lists are re-read, so that the vehicle labels and the actions match the new
    // rows.
    updateCrewState();
}


} // namespace quadrillo
