#pragma once
// The main window: menus, the button column, the clock and the tab strip in
// which the dashboard and every open service record live.
#include "shell/ui/FrmIntro.h"

#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <memory>

namespace Ui { class FrmAuto; }
class QTabWidget;

namespace quadrillo {



class FrmAuto : public QMainWindow {
    Q_OBJECT
public:
    // Creation: the splash, the shared datasets, the title.
    explicit FrmAuto(QWidget *parent = nullptr);
    ~FrmAuto() override;

    static FrmAuto *instance();

    FrmIntro *splash() const { return m_splash; }
    QTabWidget *TabControl1() const;
    QLabel *statusPanel(int index) const { return m_panels[index]; }

    // The caption and status panel 0 after the association's name.
    void applyAssociationName(const QString &name);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    std::unique_ptr<Ui::FrmAuto> ui;
    QPointer<FrmIntro> m_splash;
    QLabel *m_panels[3] = {};
    static FrmAuto *s_instance;
};

} // namespace quadrillo
