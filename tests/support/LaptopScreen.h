#pragma once
// A test program whose windows show on a 1366x768 screen (the desk's
// laptop), the primary one, with a smaller 1280x720 screen beside it (an
// older laptop, a projector): the offscreen platform is given them before
// the application starts. Use QUADRILLO_TEST_LAPTOP_MAIN(TestClass) in place
// of QTEST_MAIN; smallScreen() is the second one.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QtTest>

namespace quadrillo::test {

inline constexpr int LaptopWidth = 1366;
inline constexpr int LaptopHeight = 768;
inline constexpr int SmallWidth = 1280;
inline constexpr int SmallHeight = 720;

// Points the offscreen platform at a screen of the laptop's size (unless
// another platform was asked for).
inline void useLaptopScreen()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && platform != "offscreen")
        return;
    const QString path = QDir::temp().filePath(
        QStringLiteral("quadrillo-laptop-screen-%1.json").arg(QCoreApplication::applicationPid()));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(QStringLiteral("{\"windowFrameMargins\": true, \"screens\": ["
                                  "{\"name\": \"laptop\", \"x\": 0, \"y\": 0, \"width\": %1, \"height\": %2, \"logicalDpi\": 96},"
                                  "{\"name\": \"small\", \"x\": %1, \"y\": 0, \"width\": %3, \"height\": %4, \"logicalDpi\": 96}]}")
                       .arg(LaptopWidth)
                       .arg(LaptopHeight)
                       .arg(SmallWidth)
                       .arg(SmallHeight)
                       .toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(path));
}

// The 1280x720 screen beside the laptop's (null on another platform).
inline QScreen *smallScreen()
{
    for (QScreen *screen : QGuiApplication::screens())
        if (screen->size() == QSize(SmallWidth, SmallHeight))
            return screen;
    return nullptr;
}

} // namespace quadrillo::test

#define QUADRILLO_TEST_LAPTOP_MAIN(TestObject)                                                                         \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        quadrillo::test::useLaptopScreen();                                                                            \
        QApplication app(argc, argv);                                                                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }
