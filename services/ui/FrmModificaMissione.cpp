/*
 * Runs the modal correction of one stored service. correct() asks for the section password,
 * correctGranted() builds the MissionCorrection that the window then owns, and the window moves
 * values between its controls and that object's data module through two field binders and the
 * frame of the service type. A change of type or of the cancelled mark goes to the correction,
 * which answers with the code of the frame to build next. The enabled state of the controls
 * follows isEditing(), so updateButtons() has to run after a save or a discard.
 */
#include "services/ui/FrmModificaMissione.h"

#include "ui_FrmModificaMissione.h"

#include "data/ChangeCounters.h"
#include "data/ModServ.h"
#include "services/ui/FrmStoricoModifiche.h"

#include "data/ErrorHandler.h"
#include "data/Prompt.h"
#include "services/ServiceCodes.h"
#include "data/ui/Accessibility.h"
#include "data/ui/FieldBinder.h"
#include "shell/ui/SectionAccess.h"

#include <QCloseEvent>

namespace quadrillo {

namespace {
// Counts from 1 for the life of the process, so two corrections in one run get different names:
// FrmModificaMissione_1, then FrmModificaMissione_2.
int nextWindowNumber()
{
    static int counter = 0;
    return ++counter;
}
} // namespace

bool FrmModificaMissione::correct(ModServ &mod, QWidget &owner, int idServizio)
{
    if (!requestSectionAccess(mod, QStringLiteral("ELSERV"), &owner))
        return false;
    return correctGranted(mod, owner, idServizio);
}

bool FrmModificaMissione::correctGranted(ModServ &mod, QWidget &owner, int idServizio)
{
    // Built before the window, so a service that cannot be read ends here with a message and no
    // window appears.
    std::unique_ptr<MissionCorrection> correction;
    try {
        correction = std::make_unique<MissionCorrection>(
            mod, QStringLiteral("FrmModificaMissione_%1").arg(nextWindowNumber()), idServizio);
    } catch (const Error &e) {
        showError(e.message());
        return false;
    }
    FrmModificaMissione window(&owner, std::move(correction));
    window.exec();
    return true;
}

FrmModificaMissione::FrmModificaMissione(QWidget *owner, std::unique_ptr<MissionCorrection> correction)
    : QDialog(owner), m_ui(std::make_unique<Ui::FrmModificaMissione>()), m_correction(std::move(correction))
{
    m_ui->setupUi(this);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    dmdServizi &dm = m_correction->dm();
    // Holds the bindings that stay the same for the window's life; TIPO has its own binder because
    // showMode() changes the list behind it.
    m_binder = new FieldBinder(dm.DataSetServizi, this);
    m_binder->date(m_ui->data_serv, QStringLiteral("data_serv"));
    m_binder->lookup(m_ui->CENTRALINO, QStringLiteral("centralino"), dm.qryVolActive, QStringLiteral("nominativo"));
    m_binder->memo(m_ui->note, QStringLiteral("note"));

    m_ui->lblAltraPostazione->hide();
    connect(m_ui->btnStorico, &QPushButton::clicked, this, [this] { guarded([this] { showHistory(); }); });
    connect(&dm.mod().changes(), &ChangePoller::changed, this, [this](const QStringList &lists) {
        if (lists.contains(LiveList::Services))
            guarded([this] { checkChangedElsewhere(); });
    });
    // activated comes only from the operator's choice, so a binder setting the index does not end
    // up in TIPOClick(). toggled also fires on setChecked(), which is why showMode() blocks it.
    connect(m_ui->TIPO, &QComboBox::activated, this, [this] { guarded([this] { TIPOClick(); }); });
    connect(m_ui->deleted, &QCheckBox::toggled, this, [this](bool checked) { guarded([&] { deletedClick(checked); }); });
    connect(m_ui->btnSalva, &QPushButton::clicked, m_ui->acnSalva, &QAction::trigger);
    connect(m_ui->btnAnnulla, &QPushButton::clicked, m_ui->acnAnnulla, &QAction::trigger);
    connect(m_ui->btnEsci, &QPushButton::clicked, m_ui->acnExit, &QAction::trigger);
    connect(m_ui->acnSalva, &QAction::triggered, this, [this] { guarded([this] { acnSalvaExecute(); }); });
    // Alt+S belongs to the frame's "S.M.S." button: "Salva" answers Alt+V and Ctrl+S.
    m_ui->acnSalva->setShortcut(QKeySequence::Save);
    // The shortcut answers only once its action belongs to a widget; the button merely triggers
    // the action.
    addAction(m_ui->acnSalva);
    connect(m_ui->acnAnnulla, &QAction::triggered, this, [this] { guarded([this] { acnAnnullaExecute(); }); });
    connect(m_ui->acnExit, &QAction::triggered, this, &FrmModificaMissione::acnExitExecute);

    setWindowTitle(QStringLiteral("Modifica Missione (%1)").arg(dm.sheetNumber()));
    m_ui->grpHeader->setTitle(QStringLiteral("Servizio Interno: ") + dm.sheetNumber());
    showMode();
    buildFrame(m_correction->frameCode());
    updateButtons();
    m_ui->TIPO->setFocus();
}

FrmModificaMissione::~FrmModificaMissione()
{
    // The controls and their bindings go before the datasets they show.
    delete m_binder;
    delete m_tipoBinder;
    // QDialog's own destructor would delete the children only after the member m_correction is
    // gone. Direct children are enough, since each deletes its own; a recursive list would delete
    // the inner ones twice.
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
}

// Both modes store into the field "tipo" but offer different lists, so TIPO is bound anew each
// time. On the first call the old binder is null and deleting it does nothing.
void FrmModificaMissione::showMode()
{
    dmdServizi &dm = m_correction->dm();
    const bool cancelled = m_correction->isCancelled();
    delete m_tipoBinder;
    m_tipoBinder = new FieldBinder(dm.DataSetServizi, this);
    if (cancelled)
        m_tipoBinder->lookup(m_ui->TIPO, QStringLiteral("tipo"), dm.TblMod_error, QStringLiteral("motivo"));
    else
        m_tipoBinder->lookup(m_ui->TIPO, QStringLiteral("tipo"), dm.TblTipo_serv, QStringLiteral("tiposerv"));
    m_tipoBinder->refresh();
    m_ui->lblTipo->setText(cancelled ? QStringLiteral("&Motivo :") : QStringLiteral("Tipo&logia :"));
    nameDropDownsByLabels(this);   // the drop-down is announced by its new label
    {
        // Opening an already cancelled service ticks the box here; unblocked, that would run
        // deletedClick() as if the operator had done it.
        const QSignalBlocker block(m_ui->deleted);
        m_ui->deleted->setChecked(cancelled);
    }
    m_ui->lblCentralino->setVisible(cancelled);
    m_ui->CENTRALINO->setVisible(cancelled);
    m_ui->grpNote->setVisible(cancelled);
    m_binder->refresh();
}

void FrmModificaMissione::buildFrame(int cod)
{
    if (m_frame) {
        // The frame is taken out of the scroll area before it is deleted. m_frame is a QPointer
        // and turns null with the delete, so the early returns below leave no stale pointer.
        QWidget *old = m_ui->CONTENITORE->takeWidget();
        delete old;
    }
    const ServiceCode *code = serviceCode(cod);
    m_ui->Img118->setVisible(code && code->img118);
    if (cod < 0)
        return;
    ServiceFrame *frame = createServiceFrame(cod, this, *this, false, m_correction->dm());
    if (!frame)
        return;
    m_frame = frame;
    m_ui->CONTENITORE->setWidget(frame);
    frame->ActiveAutoComplete(m_autoComplete);
    frame->setEnabled(m_correction->isEditing());
}

// Buttons and actions are set separately because a button connected by hand to an action does not
// follow its enabled state. "Esci" is off while editing, but Esc and the title bar still reach
// closeEvent().
void FrmModificaMissione::updateButtons()
{
    const bool editing = m_correction->isEditing();
    m_ui->acnSalva->setEnabled(editing);
    m_ui->acnAnnulla->setEnabled(editing);
    m_ui->acnExit->setEnabled(!editing);
    m_ui->btnSalva->setEnabled(editing);
    m_ui->btnAnnulla->setEnabled(editing);
    m_ui->btnEsci->setEnabled(!editing);
    m_ui->deleted->setEnabled(editing);
    m_ui->TIPO->setEnabled(editing);
    m_ui->data_serv->setEnabled(editing);
    m_ui->CENTRALINO->setEnabled(editing);
    m_ui->note->setEnabled(editing);
    if (m_frame)
        m_frame->setEnabled(editing);
}

void FrmModificaMissione::TIPOClick()
{
    if (m_correction->isCancelled())
        return;   // a reason: the binder stores it
    dmdServizi &dm = m_correction->dm();
    // The row in TIPO is used as the row in TblTipo_serv, so both must keep the same order; -1
    // means nothing is chosen.
    const int index = m_ui->TIPO->currentIndex();
    if (index < 0 || index >= dm.TblTipo_serv->count())
        return;
    dm.setValue(QStringLiteral("tipo"), dm.TblTipo_serv->value(index, QStringLiteral("tiposerv")));
    buildFrame(m_correction->typeChanged());
}

void FrmModificaMissione::deletedClick(bool checked)
{
    // Must come first: showMode() deletes the binder of TIPO and buildFrame() deletes the frame,
    // and values still held only in their controls would go with them.
    commitEdits();
    const int cod = m_correction->setCancelled(checked);
    showMode();
    buildFrame(cod);
    m_ui->TIPO->setFocus();
}

void FrmModificaMissione::commitEdits()
{
    m_binder->commit();
    if (m_tipoBinder)
        m_tipoBinder->commit();
    if (m_frame)
        m_frame->commitEdits();
}

void FrmModificaMissione::acnSalvaExecute()
{
    if (!m_correction->isEditing())
        return;
    // Takes the focus away from the control being typed in, so that its focus-out handling runs
    // before the values are collected.
    m_ui->data_serv->setFocus();
    commitEdits();
    // With any other outcome the controls and buttons stay as they are, and the operator can go on
    // editing.
    if (m_correction->save() == MissionCorrection::Outcome::Saved) {
        showMode();
        updateButtons();
        m_ui->btnEsci->setFocus();
    }
}

void FrmModificaMissione::acnAnnullaExecute()
{
    if (!m_correction->isEditing())
        return;
    m_correction->discard();
    showMode();
    // The frame is built again, unlike after a save, because discarding can bring back another
    // type or cancelled mark.
    buildFrame(m_correction->frameCode());
    updateButtons();
    m_ui->btnEsci->setFocus();
}

const QString FrmModificaMissione::ChangedElsewhereText =
    QStringLiteral("Questo servizio è stato modificato da un'altra postazione: le modifiche fatte qui non "
                   "verranno registrate sopra le sue. Uscire e riaprire la correzione per vedere i dati attuali.");

void FrmModificaMissione::showHistory()
{
    dmdServizi &dm = m_correction->dm();
    // The constructor reads the trail and throws DbError when it cannot; the button's slot runs
    // this inside guarded(), a direct caller has to handle it.
    FrmStoricoModifiche history(this, dm.mod().connection(), dm.value(QStringLiteral("id_servizio")).toInt(),
                                dm.sheetNumber());
    history.exec();
}

void FrmModificaMissione::checkChangedElsewhere()
{
    // The label doubles as the "already told" mark. isHidden() is asked rather than isVisible(),
    // which would also be false while the window itself is not shown.
    if (!m_ui->lblAltraPostazione->isHidden() || !m_correction->changedElsewhere())
        return;
    m_ui->lblAltraPostazione->setText(ChangedElsewhereText);
    m_ui->lblAltraPostazione->show();
}

// QDialog::reject() would end the dialog without asking closeEvent(); going through close() puts
// Esc under the same check.
void FrmModificaMissione::reject()
{
    close();
}

void FrmModificaMissione::closeEvent(QCloseEvent *event)
{
    commitEdits();
    // Stays false if canClose() throws inside guarded(), so an error keeps the window open.
    bool may = false;
    guarded([&] { may = m_correction->canClose(); });
    if (!may) {
        updateButtons();
        event->ignore();
        return;
    }
    event->accept();
    // Ends exec(). The base version is named because the override above would call close() again.
    QDialog::reject();
}

} // namespace quadrillo
