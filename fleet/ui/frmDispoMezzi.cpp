/*
 * Drives the availability window: its actions and page changes call VehicleAvailability for
 * periods, Crews for crews and Attendance for clocking, all built on the same ModServ. Showing the
 * window opens their lists and starts the clock; hiding it undoes both. A period or crew still
 * being edited holds the window back: it blocks a change of page by the user, limits what is
 * reread on showing, and must be saved or dropped before closing. One window is shared through a
 * static pointer.
 */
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

// A QPointer goes back to null when the window is destroyed, for instance along with its parent,
// so ensureInstance() then builds a new one instead of returning a dangling pointer.
QPointer<frmDispoMezzi> frmDispoMezzi::s_instance;

namespace {
// A button that runs an action and follows its enabling.
void bindButton(QAbstractButton *button, QAction *action)
{
    QObject::connect(button, &QAbstractButton::clicked, action, &QAction::trigger);
    QObject::connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
    // The changed signal reports later changes only, so the starting state is copied by hand.
    button->setEnabled(action->isEnabled());
}
} // namespace

frmDispoMezzi::frmDispoMezzi(ModServ &mod, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::frmDispoMezzi>()), m_mod(mod)
{
    m_ui->setupUi(this);
    m_vehiclesPage = m_ui->tabMezzi;
    m_crewsPage = m_ui->tabEquipaggi;
    // The first window built becomes the shared one, even when it was not made by
    // ensureInstance().
    if (!s_instance)
        s_instance = this;
    m_availability = new VehicleAvailability(mod, this);
    m_attendance = new Attendance(mod, this);
    m_attendance->setCrewCheck(VehiclePeriods::crewCheck(mod.connection()));
    // Crews takes its list of people present from Attendance, which therefore has to exist first.
    m_crews = new Crews(mod, m_attendance->QryPersonalePresente(), this);
    m_week = QDate::currentDate();
    bindActions();
    setupMezzi();
    setupEquipaggi();
    setupTimbratura();
    // Connected after the setup, so that nothing done there runs pageChanged(); the page in front
    // is then recorded as the one to return to.
    connect(m_ui->pages, &QTabWidget::currentChanged, this, &frmDispoMezzi::pageChanged);
    m_lastPage = m_ui->pages->currentIndex();
}

// Defined here because destroying the unique_ptr needs the complete form type from
// ui_frmDispoMezzi.h.
frmDispoMezzi::~frmDispoMezzi() = default;

frmDispoMezzi *frmDispoMezzi::instance()
{
    return s_instance;
}

// The parent counts only for the call that creates the window; later calls get the existing one
// with its first parent.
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
    bindButton(m_vehiclesPage->btnInizioDispo, m_ui->AcnInizioDispo);
    bindButton(m_vehiclesPage->btnSalvaMezzi, m_ui->AcnSalvaModMezzi);
    bindButton(m_vehiclesPage->btnAnnullaMezzi, m_ui->AcnAnnullaModMezzi);
    bindButton(m_vehiclesPage->btnFineDisponibilita, m_ui->AcnFineDisponibilita);
    bindButton(m_vehiclesPage->btnModificaStato, m_ui->AcnModificaStato);
    bindButton(m_vehiclesPage->btnCambiaSosta, m_ui->AcnCambiaSosta);
    bindButton(m_crewsPage->btnAssegna, m_ui->acnNewEquipe);
    bindButton(m_crewsPage->btnModifica, m_ui->acnModifyEquipe);
    bindButton(m_crewsPage->btnAnnullaEquipe, m_ui->acnUndoEquipe);
    bindButton(m_crewsPage->btnSalvaEquipe, m_ui->acnSaveEquipe);
    bindButton(m_crewsPage->btnElimina, m_ui->acnDeleteEquipe);
    bindButton(m_crewsPage->btnTimbra, m_ui->acnTimbratura);

    connect(m_ui->acnClose, &QAction::triggered, this, &frmDispoMezzi::reject);
    connect(m_ui->AcnInizioDispo, &QAction::triggered, this, &frmDispoMezzi::startNewPeriod);
    connect(m_ui->AcnSalvaModMezzi, &QAction::triggered, this, &frmDispoMezzi::saveVehiclePeriod);
    connect(m_ui->AcnAnnullaModMezzi, &QAction::triggered, this, &frmDispoMezzi::cancelVehiclePeriod);
    connect(m_ui->AcnFineDisponibilita, &QAction::triggered, this, [this] { openPeriodDialog(DialogFine); });
    connect(m_ui->AcnModificaStato, &QAction::triggered, this, [this] { openPeriodDialog(DialogStato); });
    connect(m_ui->AcnCambiaSosta, &QAction::triggered, this, [this] { openPeriodDialog(DialogSosta); });

    auto assegna = [this] {
        m_crews->Assegna();
        showGroup();
        focusFirstRole();
    };
    auto modifica = [this] {
        // When Modifica() answers false, the group shown and the focus stay as they are.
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
    connect(m_ui->mnuNuovoIngresso, &QAction::triggered, this, &frmDispoMezzi::startNewClockIn);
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

// ---------------------------------------------------------------- showing, pages, closing

void frmDispoMezzi::selectPage(Page page)
{
    // setCurrentIndex() emits currentChanged before it returns. The flag makes pageChanged()
    // accept this switch without its check for pending changes, which is meant for the user's own
    // clicks.
    m_switchingPage = true;
    m_ui->pages->setCurrentIndex(int(page));
    m_switchingPage = false;
    m_lastPage = int(page);
}

frmDispoMezzi::Page frmDispoMezzi::page() const
{
    return m_ui->pages->currentIndex() == 1 ? Page::Crews : Page::Mezzi;
}

// Blocks until the window closes, since exec() runs it modally.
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
    // A crew change may already be pending here, because the dashboard's crew entry calls
    // acnModifyEquipeExecute() before exec(). Rereading the lists is skipped then, so the change
    // is not disturbed.
    if (!m_crews->isPending()) {
        AggiornaElenco();
        m_crews->openLists();
    }
    {
        // The week picker goes back to today without emitting its change signal.
        const QSignalBlocker block(m_vehiclesPage->dtpSettimana);
        m_vehiclesPage->dtpSettimana->setDate(QDate::currentDate());
    }
    // While a period is being edited its day is kept and the list is not rebuilt, which
    // VehicleAvailability would refuse with a message anyway.
    if (!m_availability->isEditing()) {
        m_vehiclesPage->dtpGiorno->setDate(QDate::currentDate());
        RefreshPeriod();
    }
    m_vehiclesPage->dtpSettimana->setEnabled(m_vehiclesPage->chkSettimana->isChecked());
    m_picker->setEnabled(m_crewsPage->rdbEntrata->isChecked() || m_crewsPage->rdbUscita->isChecked());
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
    for (QRadioButton *radio : {m_crewsPage->rdbEntrata, m_crewsPage->rdbUscita}) {
        // Qt does not let the checked button of an exclusive group be unchecked, so exclusivity is
        // lifted for a moment. The next showing then starts with neither direction chosen and the
        // picker disabled.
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
    // Covers switches made by selectPage() and signals for the page already recorded; only the
    // index is noted.
    if (m_switchingPage || index == m_lastPage) {
        m_lastPage = index;
        return;
    }
    if (hasPendingChanges()) {
        {
            // The tab has already changed when this runs, so it is put back, with signals blocked
            // to keep this method from being entered again. Going from page 0 to 1 with a row
            // pending returns to 0, and m_lastPage stays 0.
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

// Answers whether the window may close. Yes saves the period first and then the crew, No drops
// both, and any other answer keeps the window open with the changes untouched.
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
            saveVehiclePeriod();
            // Success is read from the editing state: a row still in editing means the save was
            // refused, and the crew is not attempted.
            if (m_availability->isEditing())
                return false;
        }
        // If the crew save fails the window stays open, but the period saved just before remains
        // saved.
        return !m_crews->isPending() || m_crews->Salva();
    }
    if (answer == PromptAnswer::No) {
        cancelVehiclePeriod();
        m_crews->Annulla();
        return true;
    }
    return false;
}

// Escape, the title bar's close button and acnClose all end up here, so the question about unsaved
// changes is asked on each of these ways out.
void frmDispoMezzi::reject()
{
    if (confirmClose())
        QDialog::reject();
}

bool frmDispoMezzi::eventFilter(QObject *watched, QEvent *event)
{
    // Backspace empties a whole lookup instead of deleting one character. Returning true consumes
    // the key, so the widget never sees it; other keys and widgets go on to the base class.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Backspace) {
        if (watched == m_crewsPage->cmbDae) {
            m_crews->clearDae();
            return true;
        }
        for (const RoleRow &row : m_roles.value(Crews::Group::Equipaggio118))
            if (watched == row.lookup) {
                // The role is cleared in the crew data and its card number on screen, so the two
                // keep agreeing.
                m_crews->ClearRole(row.column);
                row.matricola->clear();
                return true;
            }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace quadrillo
