#pragma once
// Finding a window's controls by object name in a test.
#include "data/SectionPasswords.h"

#include <QObject>
#include <QTimer>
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

// Whether a box checked once the typing pauses (data/ui/Utils.h) has
// settled: no pause pending, no section password check running.
inline bool typingSettled(QObject *box)
{
    for (QTimer *pause : box->findChildren<QTimer *>(QStringLiteral("typingPause"), Qt::FindDirectChildrenOnly))
        if (pause->isActive())
            return false;
    for (SectionPasswordCheck *check : box->findChildren<SectionPasswordCheck *>(Qt::FindDirectChildrenOnly))
        if (check->isRunning())
            return false;
    return true;
}

} // namespace quadrillo::test
