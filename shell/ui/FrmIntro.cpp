#include "shell/ui/FrmIntro.h"

#include "ui_FrmIntro.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

namespace quadrillo {

FrmIntro::FrmIntro(QWidget *owner) : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
                                     ui(std::make_unique<Ui::FrmIntro>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    ui->picture->installEventFilter(this);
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
    if (watched == ui->picture && event->type() == QEvent::MouseButtonRelease) {
        close();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void FrmIntro::SplashUpdate(int position)
{
    ui->progress->setValue(position);
    ui->progress->repaint();
}

void FrmIntro::StatusUpdate(const QString &text)
{
    ui->lblStatus->setText(QStringLiteral("Caricamento in corso...") + text);
    ui->lblStatus->repaint();
}

void FrmIntro::SetVersion(const QString &version)
{
    if (ui->lblVersion->isVisible() || !ui->lblVersion->text().isEmpty())
        return;
    ui->lblVersion->setText(QStringLiteral("Version ") + version);
    ui->lblVersion->show();
    ui->lblVersion->repaint();
}

QString FrmIntro::statusText() const { return ui->lblStatus->text(); }
QString FrmIntro::versionText() const { return ui->lblVersion->text(); }
bool FrmIntro::versionShown() const { return !ui->lblVersion->isHidden(); }
int FrmIntro::progress() const { return ui->progress->value(); }

} // namespace quadrillo
