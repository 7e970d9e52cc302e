#pragma once
// The first-run assistant: shown when a desk starts with no configuration
// file anywhere. The operator names the database server and account (tested
// before anything is written) or has a private demo desk created; the
// assistant writes servizi.ini, readable by its owner only, where the program
// looks for it. "Annulla" leaves the program to start with no configuration.
#include "data/Settings.h"

#include <QDialog>
#include <memory>

namespace Ui { class FirstRunAssistant; }

namespace quadrillo {

class DemoDesk;

class FirstRunAssistant : public QDialog {
    Q_OBJECT
public:
    // `configFile` is the file to write (the user's servizi.ini);
    // `programFolder` finds the demo desk's scripts; `demoDataFolder` receives
    // the demo server.
    FirstRunAssistant(const QString &configFile, const QString &programFolder, const QString &demoDataFolder,
                      QWidget *parent = nullptr);
    ~FirstRunAssistant() override;

    // The account on screen.
    ConnectionSettings accountOnScreen() const;

private:
    void testConnection();
    void save();
    void saveDemo();
    void demoFinished(bool ok, const ConnectionSettings &settings, const QString &message);
    void setBusy(bool busy);
    void modeChanged();

    std::unique_ptr<Ui::FirstRunAssistant> m_ui;
    QString m_configFile;
    DemoDesk *m_demo;
};

} // namespace quadrillo

namespace quadrillo {

// Before the data module is created: with no configuration file anywhere and
// an operator present, runs the assistant (writing the user's file); with a
// file that names a private server, starts that server when it is down.
void prepareConfiguration(const QString &programFolder, bool operatorPresent);

} // namespace quadrillo
