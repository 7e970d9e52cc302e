#pragma once
// The main window with the dashboard in its first tab, shown and active, on a
// data module of its own; the record tabs it opened go with it.
#include "data/DataSet.h"
#include "shell/ui/FrmAuto.h"
#include "shell/ui/FrmMain.h"
#include "shell/ui/Startup.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <memory>

namespace quadrillo::test {

// The dashboard reads its lists right after the main window's first paint:
// waits for that read (true when it came, or when there is no dashboard).
inline bool waitForDashboard()
{
    return QTest::qWaitFor([] { return !FrmMain::instance() || FrmMain::instance()->isReady(); }, 5000);
}

struct MainWindowDesk {
    ProgramFolder folder{"[OPTIONS]\nSIGLA ASSOCIAZIONE=CRV\n"};
    std::unique_ptr<ModServ> mod;
    std::unique_ptr<FrmAuto> main;

    // On `screen` when one is given (the primary screen otherwise).
    explicit MainWindowDesk(QScreen *screen = nullptr)
    {
        mod = makeModServ(folder);
        main.reset(createStartupWindows());
        if (screen) {
            main->setScreen(screen);
            main->setGeometry(screen->availableGeometry().adjusted(40, 40, -40, -40));
        }
        // The splash goes first, so that the main window takes the keyboard.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("FrmIntro"))
                w->close();
        main->show();
        main->activateWindow();
        waitForDashboard();
    }
    ~MainWindowDesk()
    {
        while (tabs()->count() > 1)
            delete tabs()->widget(1);
        main.reset();
    }
    QTabWidget *tabs() const { return main->TabControl1(); }
    FrmMain &dashboard() const { return *FrmMain::instance(); }

    // The row of a dashboard list (the grid shows the list's rows in order),
    // -1 when no row holds the value.
    int rowOf(DashboardGrid grid, const QString &field, const QString &value) const
    {
        DataSet *list = dashboard().list(grid);
        for (int row = 0; row < list->count(); ++row)
            if (list->value(row, field).toString() == value)
                return row;
        return -1;
    }
};

} // namespace quadrillo::test
