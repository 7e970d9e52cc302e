#include "shell/ui/FrmChangePassword.h"

#include "ui_FrmChangePassword.h"

#include "data/Prompt.h"
#include "shell/ui/Extensions.h"

#include <QScopeGuard>

namespace quadrillo {

QPointer<FrmChangePassword> FrmChangePassword::s_instance;

namespace {
const bool registered =
    registerStartupWindow(QStringLiteral("FrmChangePassword"),
                          [](QWidget &mainWindow) { FrmChangePassword::instance(&mainWindow); }) &&
    registerAction(QStringLiteral("FrmAuto.mnuCambioPassword"),
                   [](QWidget &origin) { FrmChangePassword::instance(origin.window())->exec(); });
} // namespace

FrmChangePassword::FrmChangePassword(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::FrmChangePassword>())
{
    ui->setupUi(this);
    ui->cmbSezione->setCurrentIndex(-1);

    connect(ui->cmbSezione, &QComboBox::currentIndexChanged, this, [this] {
        emptyBoxes();
        m_logic.reset();
        showState();
    });
    // Typing (or pasting) in a box: the operator's own edits, not the
    // window emptying them.
    connect(ui->edtAttuale, &QLineEdit::textEdited, this, [this](const QString &text) {
        // Shown also when the check fails with a database error.
        const auto show = qScopeGuard([this] { showState(); });
        m_logic.currentEdited(ui->cmbSezione->currentText(), text, ui->edtNuova->text(), ui->edtVerifica->text());
    });
    auto newEdited = [this] {
        m_logic.newEdited(ui->edtNuova->text(), ui->edtVerifica->text());
        showState();
    };
    connect(ui->edtNuova, &QLineEdit::textEdited, this, newEdited);
    connect(ui->edtVerifica, &QLineEdit::textEdited, this, newEdited);
    connect(ui->btnPulisci, &QPushButton::clicked, this, [this] { clearAll(); });
    connect(ui->btnCambia, &QPushButton::clicked, this, [this] { change(); });

    if (!s_instance)
        s_instance = this;
}

FrmChangePassword::~FrmChangePassword() = default;

FrmChangePassword *FrmChangePassword::instance(QWidget *parent)
{
    if (!s_instance)
        s_instance = new FrmChangePassword(parent);
    return s_instance;
}

QComboBox *FrmChangePassword::sectionBox() const { return ui->cmbSezione; }
QLineEdit *FrmChangePassword::currentBox() const { return ui->edtAttuale; }
QLineEdit *FrmChangePassword::newBox() const { return ui->edtNuova; }
QLineEdit *FrmChangePassword::confirmBox() const { return ui->edtVerifica; }
QLabel *FrmChangePassword::errorLabel() const { return ui->lblErrore; }
QPushButton *FrmChangePassword::changeButton() const { return ui->btnCambia; }
QPushButton *FrmChangePassword::clearButton() const { return ui->btnPulisci; }
QPushButton *FrmChangePassword::closeButton() const { return ui->btnChiudi; }

void FrmChangePassword::showEvent(QShowEvent *event)
{
    clearAll();
    QDialog::showEvent(event);
    ui->cmbSezione->setFocus();
}

void FrmChangePassword::emptyBoxes()
{
    ui->edtAttuale->clear();
    ui->edtNuova->clear();
    ui->edtVerifica->clear();
}

void FrmChangePassword::clearAll()
{
    emptyBoxes();
    ui->cmbSezione->setCurrentIndex(-1);
    m_logic.reset();
    showState();
}

void FrmChangePassword::showState()
{
    ui->edtNuova->setEnabled(m_logic.newBoxesEnabled());
    ui->edtVerifica->setEnabled(m_logic.newBoxesEnabled());
    ui->btnCambia->setEnabled(m_logic.changeEnabled());
    ui->lblErrore->setText(m_logic.errorText());
}

void FrmChangePassword::change()
{
    switch (m_logic.change(ui->cmbSezione->currentText(), ui->edtAttuale->text(), ui->edtNuova->text(),
                           ui->edtVerifica->text())) {
    case SectionPasswordChange::Outcome::Changed:
        clearAll();
        showInformation(SectionPasswordChange::changedText());
        break;
    case SectionPasswordChange::Outcome::Failed:
        showError(SectionPasswordChange::failedText());
        break;
    case SectionPasswordChange::Outcome::Refused:
        if (!m_logic.newBoxesEnabled())
            emptyBoxes();
        showState();
        break;
    }
}

} // namespace quadrillo
