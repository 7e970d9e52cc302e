#pragma once
// The about box: the program's name, its version and platform, the licence
// and the credits.
#include <QDialog>
#include <memory>

namespace Ui { class frmAbout; }

namespace quadrillo {

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(const QString &version, QWidget *parent = nullptr);
    ~frmAbout() override;

    static frmAbout *instance();
    static frmAbout &ensureInstance(const QString &version, QWidget *parent);

    Ui::frmAbout &ui() const { return *m_ui; }

    // "\"Quadrillo\" Version 5.0 for <platform>."
    static QString versionText(const QString &version);

private:
    std::unique_ptr<Ui::frmAbout> m_ui;
    static frmAbout *s_instance;
};

} // namespace quadrillo
