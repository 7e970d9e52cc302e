#pragma once
// The password window of the protected sections: the section it opens
// named in its text, a masked box, "Ok" and "Annulla". "Ok" closes it only when the typed password opens the section
// the main data module holds as requested (`AccessGranted` then true); a
// wrong password empties the box and keeps it open. Long-lived: created at
// the first request and shown again for every request (see SectionAccess.h).
#include <QDialog>
#include <QPointer>
#include <memory>

namespace Ui { class FrmPassword; }
class QLineEdit;

namespace quadrillo {

class ModServ;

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

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::FrmPassword> m_ui;
    ModServ &m_mod;
    static QPointer<FrmPassword> s_instance;
};

} // namespace quadrillo
