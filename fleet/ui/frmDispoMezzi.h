#pragma once
// "Disponibilità mezzi e equipaggi": page "Mezzi" (availability periods and
// new availabilities) and page "Equipaggi" (the crews of the operational
// vehicles, the people present and the manual clocking), each a page widget
// with its own form (fleet/ui/AvailabilityPages.h). Created at its
// first opening and shown modally again and again: its check boxes, selected
// period and page keep their values between openings.
#include "fleet/VehicleAvailability.h"
#include "fleet/Crews.h"
#include "personnel/Attendance.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <memory>

namespace Ui { class frmDispoMezzi; }
class QComboBox;
class QGroupBox;
class QLineEdit;
class QToolButton;

namespace quadrillo {

class ColumnProxy;
class CrewsPage;
class PersonPicker;
class VehiclesPage;

class frmDispoMezzi : public QDialog {
    Q_OBJECT
public:
    enum class Page { Mezzi = 0, Crews = 1 };

    explicit frmDispoMezzi(ModServ &mod, QWidget *parent = nullptr);
    ~frmDispoMezzi() override;

    // The long-lived window (null before its first opening or after it went).
    static frmDispoMezzi *instance();
    // The long-lived window, created on `parent` at its first opening.
    static frmDispoMezzi &ensureInstance(ModServ &mod, QWidget *parent);

    void selectPage(Page page);
    Page page() const;
    // Selects the page and shows the window modally.
    int showPage(Page page);

    // Rebuilds the listed period (refused while a period is being edited).
    void RefreshPeriod();
    void SetWeek(const QDate &date);
    // The clock-out routine; re-reads the window's lists of people.
    ClockOut TimbraturaUscita(int idPresenza, const QDateTime &time);
    // "Aggiorna Elenco".
    void AggiornaElenco();
    // Starts the modification of the selected vehicle's crew (the dashboard's
    // "Modifica Equipaggio"); false without an active crew.
    bool acnModifyEquipeExecute();

    VehicleAvailability &availability() { return *m_availability; }
    Crews &crews() { return *m_crews; }
    Attendance &attendance() { return *m_attendance; }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct RoleRow {
        QString column;
        QLineEdit *matricola = nullptr;
        QComboBox *lookup = nullptr;
        QToolButton *clear = nullptr;
    };

    void bindActions();
    void setupMezzi();
    void setupEquipaggi();
    void setupTimbratura();

    // page "Mezzi"
    void fillMezziLookups();
    void updateMezziState();
    void loadPeriodo();
    void showVehicleInfo(const QString &code);
    void startNewPeriod();
    void saveVehiclePeriod();
    void cancelVehiclePeriod();
    enum PeriodDialog { DialogFine, DialogStato, DialogSosta };
    void openPeriodDialog(int kind);
    void setOnlyOperativeColumns();

    // page "Equipaggi"
    void fillRoleLookups();
    void updateCrewState();
    void loadCrew();
    void showGroup();
    QGroupBox *groupBox(Crews::Group group) const;
    void focusFirstRole();
    void showSelectedPerson();

    // attendance panel
    void chooseTimbraturaMode(bool entrata);
    void updateClockInputs();
    void setHidden(bool hidden);
    void timbra();
    void startNewClockIn();
    void tick();

    // page changes and closing
    void pageChanged(int index);
    bool confirmClose();
    bool hasPendingChanges() const;

    std::unique_ptr<Ui::frmDispoMezzi> m_ui;
    VehiclesPage *m_vehiclesPage = nullptr;   // the pages of m_ui
    CrewsPage *m_crewsPage = nullptr;
    ModServ &m_mod;
    VehicleAvailability *m_availability;
    Attendance *m_attendance;
    Crews *m_crews;
    ColumnProxy *m_elenco = nullptr;
    ColumnProxy *m_mezziGrid = nullptr;
    ColumnProxy *m_personaleGrid = nullptr;
    PersonPicker *m_picker = nullptr;
    QMap<Crews::Group, QList<RoleRow>> m_roles;
    QTimer m_clock;
    int m_lastPage = 0;
    bool m_loading = false;
    bool m_wasEditing = false;
    bool m_switchingPage = false;
    bool m_settimana = false;
    bool m_soloOperative = true;
    QDate m_week;
    static QPointer<frmDispoMezzi> s_instance;
};

} // namespace quadrillo
