#pragma once
// "Scheda di Servizio": one service being recorded live, in its own tab of
// the main window. The header holds the type, the date and "Registra" /
// "Annulla"; the frame of the type fills the rest. Its menu "&Missione"
// joins the main window's menu while its tab is shown.
#include "services/ServiceRecord.h"
#include "services/ui/ServiceFrame.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class QTabWidget;

namespace Ui { class frmServizi; }

namespace quadrillo {

class frmServizi : public QMainWindow, public FrameHost {
    Q_OBJECT
public:
    // A new live record with its sheet number; nullptr when it could not be
    // opened (the reason has been shown).
    static frmServizi *create(ModServ &mod, QWidget *owner);
    ~frmServizi() override;

    int getNumeroScheda() const;
    dmdServizi &dm() const;
    ServiceFrame *CurrentFrame() const { return m_frame; }
    Ui::frmServizi &ui() const { return *m_ui; }
    QMenu *missionMenu() const;

    // Builds the frame of the record's type again (the type lookup's click;
    // callers that set `tipo` themselves run it too).
    void TIPOClick();
    // Applies everything in one transaction; false after showing why not.
    bool Save();
    // "Registra": checks, saves, refreshes the dashboard and closes.
    void Registra();
    // "Annulla": cancels the service through "Annullare il servizio?".
    void Annulla();

    // Shows the window in a new tab of `tabs`, selected, captioned
    // "Nuova Missione (" + number + ")".
    void addToTabs(QTabWidget *tabs);

    // FrameHost
    QMenu *missionSubMenu(int index) override;
    QStringList &AutoCompleteList() override { return m_autoComplete; }
    void vehicleChosen(const QString &mezzo) override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    frmServizi(QWidget *owner, std::unique_ptr<ServiceRecord> record);
    void commitEdits();
    void mergeMenu();
    void unmergeMenu();

    std::unique_ptr<Ui::frmServizi> m_ui;
    std::unique_ptr<ServiceRecord> m_record;
    QStringList m_autoComplete;
    QPointer<ServiceFrame> m_frame;
    FieldBinder *m_binder = nullptr;
    QPointer<QTabWidget> m_tabs;
    QPointer<QMenuBar> m_mergedInto;
};

} // namespace quadrillo
