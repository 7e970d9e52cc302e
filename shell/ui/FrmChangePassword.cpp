/*
 * Runs the dialog that replaces a section's password. m_logic decides which controls are enabled
 * and which error shows, and two SectionPasswordCheck objects answer through their finished
 * signal. Typing the current password goes through m_check, whose outcome reaches m_logic and then
 * the widgets through showState(). Pressing the change button uses m_change twice: startChange()
 * replaces the password, then start() tries the new one on the same section. m_changeStep records
 * which answer is awaited, and the boxes are locked when the first request goes out.
 */
#include "shell/ui/FrmChangePassword.h"

#include "ui_FrmChangePassword.h"

#include "data/ErrorHandler.h"
#include "data/ModServ.h"
#include "data/SectionPasswords.h"
#include "data/Prompt.h"
#include "data/ui/Utils.h"
#include "shell/ui/Extensions.h"
#include "shell/ui/FrmPassword.h"

#include <utility>


namespace quadrillo {

QPointer<FrmChangePassword> FrmChangePassword::s_instance;

FrmChangePassword::FrmChangePassword(ModServ &mod, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::FrmChangePassword>()), m_logic(mod.connection())
{
    m_ui->setupUi(this);
    m_check = new SectionPasswordCheck(mod.connection(), m_ui->edtAttuale);
    // Separate from m_check, so that a new section or another key, which cancel the running check,
    // do not touch a change in progress.
    m_change = new SectionPasswordCheck(mod.connection(), this);
    connect(m_change, &SectionPasswordCheck::finished, this,
            [this](SectionPasswordCheck::Outcome outcome) { changeStepEnded(int(outcome)); });
    // Set before the handler below is connected, so it does not run during construction.
    m_ui->cmbSezione->setCurrentIndex(-1);

    connect(m_ui->cmbSezione, &QComboBox::currentIndexChanged, this, [this] {
        m_check->cancel();
        emptyBoxes();
        m_logic.reset();
        showState();
    });
    // The current password: each key of the operator closes the new boxes
    // again (and drops a check under way), and it is checked once the typing
    // pauses, without holding up the window (the server makes a try wait
    // after repeated wrong ones).
    checkWhenTypingPauses(
        m_ui->edtAttuale,
        [this] {
            m_check->cancel();
            m_logic.currentEdited(m_ui->cmbSezione->currentText(), {});
            showState();
        },
        [this](const QString &text) {
            m_check->cancel();
            m_check->start(text, SectionCode(m_ui->cmbSezione->currentText()));
        },
        true);
    // Failed means the check itself could not be completed, not that the password was wrong: the
    // error is reported and the new boxes close. Granted and refused both go to m_logic, with the
    // text of the new boxes, because editing the current password does not empty them.
    connect(m_check, &SectionPasswordCheck::finished, this, [this](SectionPasswordCheck::Outcome outcome) {
        if (outcome == SectionPasswordCheck::Outcome::Failed) {
            reportUnhandled(m_check->error());
            m_logic.currentEdited(m_ui->cmbSezione->currentText(), {});   // all closed
            showState();
            return;
        }
        m_logic.currentChecked(outcome == SectionPasswordCheck::Outcome::Granted, m_ui->edtNuova->text(),
                               m_ui->edtVerifica->text());
        showState();
    });
    auto newEdited = [this] {
        m_logic.newEdited(m_ui->edtNuova->text(), m_ui->edtVerifica->text());
        showState();
    };
    // textEdited reports only the operator's typing, so the clear() calls in emptyBoxes() do not
    // come back through newEdited.
    connect(m_ui->edtNuova, &QLineEdit::textEdited, this, newEdited);
    connect(m_ui->edtVerifica, &QLineEdit::textEdited, this, newEdited);
    connect(m_ui->btnPulisci, &QPushButton::clicked, this, [this] { clearAll(); });
    connect(m_ui->btnCambia, &QPushButton::clicked, this, [this] { change(); });

    if (!s_instance)
        s_instance = this;
}

FrmChangePassword::~FrmChangePassword() = default;

FrmChangePassword *FrmChangePassword::instance()
{
    return s_instance;
}

FrmChangePassword &FrmChangePassword::ensureInstance(ModServ &mod, QWidget *parent)
{
    // The QPointer turns null when the dialog is destroyed, so the next call builds a new one.
    // While a dialog exists, both arguments are ignored.
    if (!s_instance)
        s_instance = new FrmChangePassword(mod, parent);
    return *s_instance;
}

QComboBox *FrmChangePassword::sectionBox() const { return m_ui->cmbSezione; }
QLineEdit *FrmChangePassword::currentBox() const { return m_ui->edtAttuale; }
QLineEdit *FrmChangePassword::newBox() const { return m_ui->edtNuova; }
QLineEdit *FrmChangePassword::confirmBox() const { return m_ui->edtVerifica; }
QLabel *FrmChangePassword::errorLabel() const { return m_ui->lblErrore; }
QPushButton *FrmChangePassword::changeButton() const { return m_ui->btnCambia; }
QPushButton *FrmChangePassword::clearButton() const { return m_ui->btnPulisci; }
QPushButton *FrmChangePassword::closeButton() const { return m_ui->btnChiudi; }

void FrmChangePassword::showEvent(QShowEvent *event)
{
    clearAll();
    QDialog::showEvent(event);
    m_ui->cmbSezione->setFocus();
}

void FrmChangePassword::emptyBoxes()
{
    m_ui->edtAttuale->clear();
    m_ui->edtNuova->clear();
    m_ui->edtVerifica->clear();
}

void FrmChangePassword::clearAll()
{
    m_check->cancel();
    // A change in the Verifying step is not cancelled: the replacement was already granted, so
    // m_newPassword is kept and changeStepEnded() still gets the answer.
    if (m_changeStep == ChangeStep::Replacing) {   // not sent yet: dropped, nothing changed
        m_change->cancel();
        m_changeStep = ChangeStep::None;
        forgetNewPassword();
        setBoxesLocked(false);
    }
    emptyBoxes();
    // currentIndexChanged fires only if the index really changes. With no section chosen its
    // handler stays silent, so the emptying, the reset and showState() are done here as well.
    m_ui->cmbSezione->setCurrentIndex(-1);
    m_logic.reset();
    showState();
}

void FrmChangePassword::showState()
{
    m_ui->edtNuova->setEnabled(m_logic.newBoxesEnabled());
    m_ui->edtVerifica->setEnabled(m_logic.newBoxesEnabled());
    m_ui->btnCambia->setEnabled(m_logic.changeEnabled());
    m_ui->lblErrore->setText(m_logic.errorText());
}

void FrmChangePassword::change()
{
    if (isChanging())
        return;
    const QString current = m_ui->edtAttuale->text();
    if (!m_logic.readyToChange(current, m_ui->edtNuova->text(), m_ui->edtVerifica->text())) {
        showChangeOutcome(SectionPasswordChange::Outcome::Refused);
        return;
    }
    // Kept for the second request, which must try the same section and the same new password that
    // the first one sent.
    m_changeCode = SectionCode(m_ui->cmbSezione->currentText());
    m_newPassword = m_ui->edtNuova->text();
    // The step and the lock are in place before the request starts, so changeStepEnded() finds
    // them however soon the answer comes.
    m_changeStep = ChangeStep::Replacing;
    setBoxesLocked(true);
    m_change->startChange(current, m_changeCode, m_newPassword);
}

void FrmChangePassword::changeStepEnded(int outcomeValue)
{
    // The header only forward-declares SectionPasswordCheck and cannot name its nested Outcome, so
    // the value travels as an int and is turned back here.
    const auto outcome = SectionPasswordCheck::Outcome(outcomeValue);
    // Back to None at once, so isChanging() is false on each way out except the one that moves on
    // to Verifying.
    const ChangeStep step = std::exchange(m_changeStep, ChangeStep::None);
    if (outcome == SectionPasswordCheck::Outcome::Failed) {
        forgetNewPassword();
        setBoxesLocked(false);
        showState();
        reportUnhandled(m_change->error());
        return;
    }
    const bool granted = outcome == SectionPasswordCheck::Outcome::Granted;
    if (step == ChangeStep::Replacing && granted) {
        // The section has the new password now: does it open it?
        m_changeStep = ChangeStep::Verifying;
        m_change->start(m_newPassword, m_changeCode);
        return;
    }
    forgetNewPassword();
    setBoxesLocked(false);
    // A refused replacement passes (false, false), a new password that opens the section (true,
    // true), and one that was stored but does not open it (true, false).
    showChangeOutcome(m_logic.changeEnded(step == ChangeStep::Verifying, step == ChangeStep::Verifying && granted));
}

void FrmChangePassword::showChangeOutcome(SectionPasswordChange::Outcome outcome)
{
    switch (outcome) {
    case SectionPasswordChange::Outcome::Changed:
        clearAll();
        m_ui->cmbSezione->setFocus();
        showInformation(SectionPasswordChange::changedText());
        break;
    case SectionPasswordChange::Outcome::Failed:
        showState();
        showError(SectionPasswordChange::failedText());
        break;
    case SectionPasswordChange::Outcome::Refused:
        // With the new boxes closed by m_logic the operator starts again from the current
        // password. Otherwise the typed texts stay, to be corrected.
        if (!m_logic.newBoxesEnabled()) {
            emptyBoxes();
            m_ui->edtAttuale->setFocus();
        }
        showState();
        break;
    }
}

// While the server answers a change the boxes and buttons keep what was sent;
// "&Chiudi" stays, and the answer is still told.
void FrmChangePassword::setBoxesLocked(bool locked)
{
    for (QWidget *w : std::initializer_list<QWidget *>{m_ui->cmbSezione, m_ui->edtAttuale, m_ui->edtNuova,
                                                       m_ui->edtVerifica, m_ui->btnCambia, m_ui->btnPulisci})
        w->setEnabled(!locked);
    if (locked)
        m_ui->lblErrore->setText(FrmPassword::CheckingText);
}

void FrmChangePassword::forgetNewPassword()
{
    // Overwritten first, because clear() alone lets go of the characters without wiping them.
    m_newPassword.fill(u'\0');
    m_newPassword.clear();
}

} // namespace quadrillo
