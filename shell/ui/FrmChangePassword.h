#pragma once
// The password change window of the protected sections (menu
// "Amministrazione", "Cambio Password"). Long-lived: created at its first opening
// and shown modally again each time. The rules live in SectionPasswordChange.
#include "shell/SectionPasswordChange.h"

#include <QDialog>
#include <QPointer>
#include <memory>

namespace Ui { class FrmChangePassword; }
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quadrillo {

class SectionPasswordCheck;

class ModServ;

class FrmChangePassword : public QDialog {
    Q_OBJECT
public:
    explicit FrmChangePassword(ModServ &mod, QWidget *parent = nullptr);
    ~FrmChangePassword() override;

    // A change sent to the server and not answered yet.
    bool isChanging() const { return m_changeStep != ChangeStep::None; }

    // The window created at its first opening, or a new one owned by `parent`.
    static FrmChangePassword *instance();
    static FrmChangePassword &ensureInstance(ModServ &mod, QWidget *parent);

    QComboBox *sectionBox() const;
    QLineEdit *currentBox() const;
    QLineEdit *newBox() const;
    QLineEdit *confirmBox() const;
    QLabel *errorLabel() const;
    QPushButton *changeButton() const;
    QPushButton *clearButton() const;
    QPushButton *closeButton() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void clearAll();
    void emptyBoxes();
    void showState();
    void change();
    void changeStepEnded(int outcome);
    void showChangeOutcome(SectionPasswordChange::Outcome outcome);
    void setBoxesLocked(bool locked);
    void forgetNewPassword();

    std::unique_ptr<Ui::FrmChangePassword> m_ui;
    SectionPasswordChange m_logic;
    SectionPasswordCheck *m_check;   // the current password's, a child of its box
    // "C&ambia" on the server, without holding up the window: first the
    // current password with the new one as its replacement, then the new one.
    enum class ChangeStep { None, Replacing, Verifying };
    SectionPasswordCheck *m_change;
    ChangeStep m_changeStep = ChangeStep::None;
    QString m_changeCode;
    QString m_newPassword;
    static QPointer<FrmChangePassword> s_instance;
};

} // namespace quadrillo
