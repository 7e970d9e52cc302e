#pragma once
// Finding a window's controls by object name in a test.
#include <QObject>
#include <QWidget>

namespace quadrillo::test {

// The child named `name`; a missing control ends the test.
template <typename T = QWidget>
T *child(QObject *root, const char *name)
{
    auto *w = root->findChild<T *>(QLatin1String(name));
    if (!w)
        qFatal("control %s not found", name);
    return w;
}

template <typename T = QWidget>
T *child(QObject &root, const char *name)
{
    return child<T>(&root, name);
}

} // namespace quadrillo::test
