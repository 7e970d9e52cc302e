#pragma once
// The street window's map, a web view that lives in a plugin library
// (shell/ui/plugins, libquadrillo_webmap.so) so that Qt WebEngine is read only
// when the street window is first opened. The window sees the view through
// MapView and asks the plugin for one through MapViewPlugin.
#include <QString>
#include <QUrl>
#include <QWidget>
#include <QtPlugin>

namespace quadrillo {

class MapView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Starts loading the address; a new load abandons the pending one.
    virtual void load(const QUrl &address) = 0;
    virtual void stop() = 0;
    virtual void reload() = 0;
    virtual void back() = 0;
    virtual void forward() = 0;
    // The shown page's title.
    virtual QString title() const = 0;

signals:
    void loadProgress(int percent);
    void loadFinished(bool ok);
    // The address under the mouse, empty when it leaves a link.
    void linkHovered(const QString &address);
};

class MapViewPlugin {
public:
    virtual ~MapViewPlugin() = default;
    virtual MapView *createMapView(QWidget *parent) = 0;
};

// The plugin's file and interface.
inline constexpr char MapViewPluginFile[] = "libquadrillo_webmap.so";

} // namespace quadrillo

#define QuadrilloMapViewPlugin_iid "org.quadrillo.MapViewPlugin/1"
Q_DECLARE_INTERFACE(quadrillo::MapViewPlugin, QuadrilloMapViewPlugin_iid)
