#pragma once
// The password window of the protected sections: the section it opens
// named in its text, a masked box, "Ok" and "Annulla". "Ok" closes it only when the typed password opens the section
// the main data module holds as requested (`AccessGranted` then true); a
// wrong password empties the box and keeps it open. The check runs without
// holding up the program (after repeated wrong tries the server makes the
// next one wait a few seconds): meanwhile the window says so, keeps the box
// read-only and "Ok" off, and "Annulla" or Escape drops the check. Long-lived:
// created at the first request and shown again for every request (see
// SectionAccess.h).
#include <QDialog>
#include <QPointer>
#include <memory>

namespace Ui { class FrmPassword; }
class QLineEdit;

namespace quadrillo {

class ModServ;
class SectionPasswordCheck;

class FrmPassword : public QDialog {
    Q_OBJECT
public:
    explicit FrmPassword(ModServ &mod, QWidget *parent = nullptr);
    ~FrmPassword() override;

    // The window created at the first request, or a new one (owned by
    // `parent`) when none exists yet.
    static FrmPassword *instance();
    static FrmPassword &ensureInstance(ModServ &mod, QWidget *parent);

    QLineEdit *passwordBox() const;
    // The text over the box: "Password della sezione "Elenco Servizi" (ELSERV):".
    static QString sectionText(const QString &code);

    void done(int result) override;

    // True while the typed password is being checked.
    bool isChecking() const;
    static const QString CheckingText;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setChecking(bool checking);

    std::unique_ptr<Ui::FrmPassword> m_ui;
    ModServ &m_mod;
    SectionPasswordCheck *m_check;
    static QPointer<FrmPassword> s_instance;
};

} // namespace quadrillo
