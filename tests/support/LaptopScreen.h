#pragma once
// A test program whose windows show on one 1366x768 screen (the desk's
// laptop): the offscreen platform is given that screen before the
// application starts. Use QUADRILLO_TEST_LAPTOP_MAIN(TestClass) in place of
// QTEST_MAIN.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QtTest>

namespace quadrillo::test {

inline constexpr int LaptopWidth = 1366;
inline constexpr int LaptopHeight = 768;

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
        file.write(QStringLiteral("{\"windowFrameMargins\": true, \"screens\": [{\"name\": \"laptop\", \"x\": 0, \"y\": 0, "
                                  "\"width\": %1, \"height\": %2, \"logicalDpi\": 96}]}")
                       .arg(LaptopWidth)
                       .arg(LaptopHeight)
                       .toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(path));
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
