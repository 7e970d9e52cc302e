// The web map plugin of the street window (libquadrillo_webmap.so): a Qt
// WebEngine view behind shell/ui/MapView.h, without context menu. Loaded by
// the street window when it is first opened; only this library links Qt
// WebEngine.
#include "shell/ui/MapView.h"

#include <QVBoxLayout>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineWidgets/QWebEngineView>

namespace quadrillo {

namespace {

class WebMapView : public MapView {
    Q_OBJECT
public:
    explicit WebMapView(QWidget *parent) : MapView(parent), m_view(new QWebEngineView(this))
    {
        m_view->setAccessibleName(QStringLiteral("Mappa"));
        m_view->setContextMenuPolicy(Qt::NoContextMenu);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_view);
        setFocusProxy(m_view);
        connect(m_view, &QWebEngineView::loadProgress, this, &MapView::loadProgress);
        connect(m_view, &QWebEngineView::loadFinished, this, &MapView::loadFinished);
        connect(m_view->page(), &QWebEnginePage::linkHovered, this, &MapView::linkHovered);
    }

    void load(const QUrl &address) override { m_view->load(address); }
    void stop() override { m_view->stop(); }
    void reload() override { m_view->reload(); }
    void back() override { m_view->back(); }
    void forward() override { m_view->forward(); }
    QString title() const override { return m_view->title(); }

private:
    QWebEngineView *m_view;
};

} // namespace

class WebMapPlugin : public QObject, public MapViewPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QuadrilloMapViewPlugin_iid)
    Q_INTERFACES(quadrillo::MapViewPlugin)
public:
    MapView *createMapView(QWidget *parent) override { return new WebMapView(parent); }
};

} // namespace quadrillo

#include "WebMap.moc"
