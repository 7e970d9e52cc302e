#pragma once
// The main window: menus, the button column, the clock and the tab strip in
// which the dashboard and every open service record live.
#include "shell/ui/FrmIntro.h"

#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <memory>

namespace Ui { class FrmAuto; }
class QAction;
class QMenu;
class QTabWidget;

namespace quadrillo {

class ModServ;

class FrmAuto : public QMainWindow {
    Q_OBJECT
public:
    // Creation: the splash, the shared datasets, the map menus, the title and
    // the actions (bound to the handlers registered for them).
    explicit FrmAuto(ModServ &mod, QWidget *parent = nullptr);
    ~FrmAuto() override;

    static FrmAuto *instance();

    FrmIntro *splash() const { return m_splash; }
    QTabWidget *TabControl1() const;
    // 0 association, 1 feed state, 2 headline, 3 database connection.
    QLabel *statusPanel(int index) const { return m_panels[index]; }
    // An action or menu entry by its object name.
    QAction *action(const QString &objectName) const;
    QMenu *menu(const QString &objectName) const;
    QString todayText() const;

    // The caption and status panel 0 after the association's name.
    void applyAssociationName(const QString &name);

    // Refills "Trova Colonnina" and "Trova Ospedale" from the stored places.
    void fillMapMenus();

    // Sets the date label to today and arms the alarm for the next midnight.
    void midnightAlarm();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void setPictures();
    void bindActions();
    void bindToHandler(QAction *action);
    void mirror(QAction *entry, QAction *target);
    void fillMapMenu(QMenu *menu, const QString &table, const QString &column);
    void tick();

    std::unique_ptr<Ui::FrmAuto> m_ui;
    ModServ &m_mod;
    QPointer<FrmIntro> m_splash;
    QLabel *m_panels[4] = {};
    QTimer m_clock;
    QTimer m_alarm;
    bool m_shown = false;
    static FrmAuto *s_instance;
};

} // namespace quadrillo
