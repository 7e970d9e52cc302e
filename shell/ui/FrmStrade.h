#pragma once
// The street window "Mappe stradali": finds an address in the street register
// (the map book's sheet, grid square and notes) and shows a place, a route
// from the seat or a pair of coordinates on the web map inside the window.
// Created on first use without an owner (a task-bar button of its own), hidden
// when closed, destroyed with the main window. The map is a plugin
// (shell/ui/MapView.h) loaded with the window; when it is missing or does not
// load, the window says so and works without the map.
#include "shell/StreetRegister.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <memory>

namespace Ui { class FrmStrade; }
class QLabel;
class QMenu;

namespace quadrillo {

class MapView;
class ModServ;

class FrmStrade : public QMainWindow {
    Q_OBJECT
public:
    explicit FrmStrade(ModServ &mod, QWidget *parent = nullptr);
    ~FrmStrade() override;

    // The street window, or null before its first use.
    static FrmStrade *instance();
    // Creates it on first use; it is destroyed with `mainWindow`.
    static FrmStrade &ensureInstance(ModServ &mod, QWidget &mainWindow);

    // ---- operations of other windows
    // Shows a place: town, province (may be empty) and street.
    void IndividuaSuMappa(const QString &town, const QString &province, const QString &street);
    void CalcolaPercorso(const QString &fromStreet, const QString &fromTown, const QString &fromProvince,
                         const QString &toStreet, const QString &toTown, const QString &toProvince);
    void IndividuaCoordinate(const QString &latitude, const QString &longitude);
    // Loads the address in the web view; the progress bar and status panel 1
    // follow the loading, "Pagina caricata" when it is complete. Without the
    // map, status panel 1 shows the address.
    void SendToNavigate(const QString &address);
    void TrovaSede();

    // ---- window actions
    void Ricerca();
    void Pulisci();
    // The street look-up on the destination boxes.
    void lookUpStreets();
    void refreshMapMenus();

    const QList<StreetRow> &streets() const { return m_streets; }
    int currentStreet() const { return m_current; }
    void setCurrentStreet(int row);
    bool lookUpOpen() const { return m_open; }
    void editNote();
    void saveNote();
    void cancelNote();

    // The web map; null when its plugin is missing or did not load.
    MapView *mapView() const { return m_map; }
    QLabel *statusPanel(int index) const { return m_panels[index]; }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillPlaceMenu(QMenu *menu, const QString &table, const QString &column);
    void startFromSeat(bool fromSeat);
    void closeLookUp();
    void showStreet();
    void resetCoordinates();
    void createMap();
    void filterRightClicks(QObject *object);

    std::unique_ptr<Ui::FrmStrade> m_ui;
    ModServ &m_mod;
    StreetRegister m_register;
    QList<StreetRow> m_streets;
    int m_current = -1;
    bool m_open = false;
    bool m_editingNote = false;
    bool m_busy = false;
    QLabel *m_panels[2] = {};
    MapView *m_map = nullptr;
    static QPointer<FrmStrade> s_instance;
};

} // namespace quadrillo
