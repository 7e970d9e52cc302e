#include "shell/ui/FrmIntro.h"

#include "ui_FrmIntro.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QResource>
#include <QScreen>
#include <QStyleOptionProgressBar>
#include <QtMath>
#include <cstring>

namespace quadrillo {

namespace {
// The splash's picture: raw pixels drawn from resources/icons/splash.png at
// build time (resources/RenderPictures.cpp: width, height, then RGB32 rows),
// stored uncompressed, so the image is made over the library's own memory.
QPixmap splashPicture()
{
    QResource resource(QStringLiteral(":/icons/splash.rgb32"));
    const QByteArray copy = resource.compressionAlgorithm() == QResource::NoCompression ? QByteArray()
                                                                                        : resource.uncompressedData();
    const uchar *data = copy.isEmpty() ? resource.data() : reinterpret_cast<const uchar *>(copy.constData());
    const qint64 length = copy.isEmpty() ? resource.size() : copy.size();
    quint32 size[2] = {0, 0};
    if (data && length >= qint64(sizeof size))
        std::memcpy(size, data, sizeof size);
    if (size[0] == 0 || size[1] == 0 || length != qint64(sizeof size) + qint64(size[0]) * size[1] * 4)
        return {};
    return QPixmap::fromImage(QImage(data + sizeof size, int(size[0]), int(size[1]), QImage::Format_RGB32));
}
} // namespace

// Qt's raster engine hands any one blend of 96 spans or more to its shared
// thread pool and waits for it: the bar's antialiased outline gives a span
// per pixel, so a bar filled beyond about 48 pixels started the pool's
// threads and woke them on other cores at each step, which takes longer than
// drawing the bar in strips of 64 device pixels, each a whole drawing of the
// bar clipped by an image of its own (the same pixels: the style's own
// clipping cannot reach past the strip). A shorter fill is drawn at once.
void SplashBar::paintEvent(QPaintEvent *event)
{
    const qreal ratio = devicePixelRatio();
    const qint64 range = qint64(maximum()) - minimum();
    if (range > 0 && (value() - minimum()) * width() * ratio < 40.0 * range) {
        QProgressBar::paintEvent(event);
        return;
    }
    QStyleOptionProgressBar option;
    initStyleOption(&option);
    const int strip = qMax(1, int(64 / ratio));
    QImage image(QSize(qCeil(strip * ratio), qCeil(height() * ratio)), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    const QWidget *behind = parentWidget();   // what shows through the bar's corners
    while (behind && !behind->autoFillBackground() && !behind->isWindow())
        behind = behind->parentWidget();
    const QColor background = behind ? behind->palette().color(behind->backgroundRole()) : palette().color(QPalette::Window);
    QPainter onScreen(this);
    for (int x = 0; x < width(); x += strip) {
        image.fill(background);
        QPainter painter(&image);
        painter.translate(-x, 0);
        style()->drawControl(QStyle::CE_ProgressBar, &option, &painter, this);
        painter.end();
        onScreen.drawImage(QPoint(x, 0), image);
    }
}

FrmIntro::FrmIntro(QWidget *owner) : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
                                     m_ui(std::make_unique<Ui::FrmIntro>())
{
    m_ui->setupUi(this);
    // White inside a 2 px black border (the frame's own, no style sheet, so
    // that each line is drawn by the style straight). What is inside keeps
    // the application's colours; the lines are opaque on white, so a new
    // line repaints only itself.
    QPalette colours = QApplication::palette();
    colours.setResolveMask(~QPalette::ResolveMask(0));
    QPalette onWhite = colours;
    onWhite.setColor(QPalette::Window, Qt::white);
    QPalette frame = onWhite;
    frame.setColor(QPalette::WindowText, Qt::black);
    m_ui->frame->setPalette(frame);
    for (QLabel *line : {m_ui->picture, m_ui->lblVersion, m_ui->lblStatus})
        line->setPalette(onWhite);
    m_ui->progress->setPalette(colours);
    m_ui->picture->setPixmap(splashPicture());
    setAttribute(Qt::WA_DeleteOnClose);
    m_ui->picture->installEventFilter(this);
    adjustSize();
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    m_timer.setSingleShot(true);
    m_timer.setInterval(CloseAfterMs);
    connect(&m_timer, &QTimer::timeout, this, &QWidget::close);
    m_timer.start();
}

FrmIntro::~FrmIntro() = default;

bool FrmIntro::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui->picture && event->type() == QEvent::MouseButtonRelease) {
        close();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void FrmIntro::SplashUpdate(int position)
{
    m_ui->progress->setValue(position);   // repaints itself at once when the bar moves
}

void FrmIntro::StatusUpdate(const QString &text)
{
    m_ui->lblStatus->setText(QStringLiteral("Caricamento in corso...") + text);
    m_ui->lblStatus->repaint();
}

void FrmIntro::SetVersion(const QString &version)
{
    // The first version stays: after "2.1", a call with "2.2" changes nothing.
    if (m_ui->lblVersion->isVisible() || !m_ui->lblVersion->text().isEmpty())
        return;
    m_ui->lblVersion->setText(QStringLiteral("Version ") + version);
    m_ui->lblVersion->show();
    m_ui->lblVersion->repaint();
}

QString FrmIntro::statusText() const { return m_ui->lblStatus->text(); }
QString FrmIntro::versionText() const { return m_ui->lblVersion->text(); }
// isHidden() tells whether the label itself was hidden, whatever the state of the splash around
// it; isVisible() would also depend on its parents.
bool FrmIntro::versionShown() const { return !m_ui->lblVersion->isHidden(); }
int FrmIntro::progress() const { return m_ui->progress->value(); }

} // namespace quadrillo
