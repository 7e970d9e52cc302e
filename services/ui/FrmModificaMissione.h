#pragma once
// "Modifica Missione": a stored service reopened, not live, to correct it,
// change its type or mark it cancelled. The frame of its type is built as
// the record window builds it, but not live: typing a time writes nothing
// until "Salva", no vehicle changes state and no price is recomputed.
#include "services/MissionCorrection.h"
#include "services/ui/ServiceFrame.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <memory>

namespace Ui { class FrmModificaMissione; }

namespace quadrillo {

class FieldBinder;

class FrmModificaMissione : public QDialog, public FrameHost {
    Q_OBJECT
public:
    // The correction of service `idServizio`, modally, after the "ELSERV"
    // section password. Returns true when the window was shown (whatever the
    // operator did in it); the caller re-reads its lists afterwards. A wrong
    // password or a service that cannot be read shows why and returns false.
    static bool correct(ModServ &mod, QWidget &owner, int idServizio);
    // The same without asking the password, for callers that have just asked it.
    static bool correctGranted(ModServ &mod, QWidget &owner, int idServizio);

    FrmModificaMissione(QWidget *owner, std::unique_ptr<MissionCorrection> correction);
    ~FrmModificaMissione() override;

    Ui::FrmModificaMissione &ui() const { return *m_ui; }
    MissionCorrection &correction() const { return *m_correction; }
    ServiceFrame *CurrentFrame() const { return m_frame; }

    // The window's actions ("Salva", "Annulla", "Esci").
    void acnSalvaExecute();
    void acnAnnullaExecute();
    void acnExitExecute() { close(); }
    // "Storico modifiche": the trail of this service, read only.
    void showHistory();
    // Another desk stored a service: when it was this one, the window says so
    // (the save would be refused rather than overwrite the other desk's data).
    void checkChangedElsewhere();
    // The text shown then.
    static const QString ChangedElsewhereText;
    // Esc closes as "Esci" does.
    void reject() override;

    // FrameHost: no menu items are copied, so F6-F12 do nothing here.
    QMenu *missionSubMenu(int) override { return nullptr; }
    QStringList &AutoCompleteList() override { return m_autoComplete; }
    void vehicleChosen(const QString &) override {}

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void TIPOClick();
    void deletedClick(bool checked);
    // The type list or the reason list in TIPO, the cancelled-only controls.
    void showMode();
    void buildFrame(int cod);
    void updateButtons();
    void commitEdits();

    std::unique_ptr<Ui::FrmModificaMissione> m_ui;
    std::unique_ptr<MissionCorrection> m_correction;
    QStringList m_autoComplete;
    QPointer<ServiceFrame> m_frame;
    FieldBinder *m_binder = nullptr;      // date, dispatcher, note
    FieldBinder *m_tipoBinder = nullptr;  // TIPO on the types or the reasons
    bool m_closing = false;
};

} // namespace quadrillo
