#pragma once
// The splash window shown while the program starts.
#include "data/ModServ.h"

#include <QProgressBar>
#include <QTimer>
#include <QWidget>
#include <memory>

namespace Ui { class FrmIntro; }

namespace quadrillo {

// The splash's bar: the style's own bar, drawn in narrow strips (FrmIntro.cpp
// says why); it looks the same to the pixel.
class SplashBar : public QProgressBar {
    Q_OBJECT
public:
    using QProgressBar::QProgressBar;

protected:
    void paintEvent(QPaintEvent *event) override;
};

class FrmIntro : public QWidget, public StartupReporter {
    Q_OBJECT
public:
    explicit FrmIntro(QWidget *owner = nullptr);
    // Ui::FrmIntro is only forward-declared here, so the destructor has to be defined where that
    // type is complete.
    ~FrmIntro() override;

    void SplashUpdate(int position) override;
    void StatusUpdate(const QString &text) override;
    void SetVersion(const QString &version);

    QString statusText() const;
    QString versionText() const;
    bool versionShown() const;
    int progress() const;

    static constexpr int CloseAfterMs = 5000;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui::FrmIntro> m_ui;
    QTimer m_timer;
};

} // namespace quadrillo
