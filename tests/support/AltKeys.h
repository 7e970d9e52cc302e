#pragma once
// The Alt keys a shown window answers, found through Qt's own shortcut map:
// each Alt+letter and Alt+digit is pressed where the focus is while every
// shortcut and key event is held back, so nothing acts. A key answered by
// more than one control only moves the focus between them (Qt's rule for an
// ambiguous mnemonic): altKeyClashes() names such keys and their owners.
#include <QApplication>
#include <QKeyEvent>
#include <QMap>
#include <QPointer>
#include <QShortcutEvent>
#include <QStringList>
#include <QWidget>
#include <QtTest>

namespace quadrillo::test {

namespace altkeys {
// Holds back shortcut and key events, noting who a shortcut was meant for.
class Catcher : public QObject {
public:
    QObject *owner = nullptr;
    bool ambiguous = false;
    Catcher() { qApp->installEventFilter(this); }
    ~Catcher() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *object, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Shortcut:
            owner = object;
            ambiguous = ambiguous || static_cast<QShortcutEvent *>(event)->isAmbiguous();
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return true;
        default:
            return false;
        }
    }
};

inline QString ownerName(const QObject *owner)
{
    const QString name = owner->objectName();
    return QString::fromLatin1(owner->metaObject()->className()).section(QStringLiteral("::"), -1) +
           (name.isEmpty() ? QString() : QLatin1Char(' ') + name);
}
} // namespace altkeys

// Alt key ("Alt+S") -> the controls of `window` that answer it; the window
// is made active first.
inline QMap<QString, QStringList> altKeyOwners(QWidget *window)
{
    for (int attempt = 0; QApplication::activeWindow() != window && attempt < 100; ++attempt) {
        window->activateWindow();
        QTest::qWait(10);
    }
    QMap<QString, QStringList> owners;
    QList<Qt::Key> keys;
    for (int k = Qt::Key_A; k <= Qt::Key_Z; ++k)
        keys << Qt::Key(k);
    for (int k = Qt::Key_0; k <= Qt::Key_9; ++k)
        keys << Qt::Key(k);
    for (Qt::Key key : keys) {
        QStringList seen;
        QList<const QObject *> reached;
        // An ambiguous key goes to its owners in turn: press until one comes back.
        for (int press = 0; press < 6; ++press) {
            altkeys::Catcher catcher;
            QWidget *target = QApplication::focusWidget() && window->isAncestorOf(QApplication::focusWidget())
                                  ? QApplication::focusWidget()
                                  : window;
            QTest::keyClick(target, key, Qt::AltModifier);
            if (!catcher.owner)
                break;
            if (reached.contains(catcher.owner))
                break;
            reached << catcher.owner;
            seen << altkeys::ownerName(catcher.owner);
            if (!catcher.ambiguous)
                break;
        }
        if (!seen.isEmpty())
            owners.insert(QKeySequence(QKeyCombination(Qt::AltModifier, key)).toString(), seen);
    }
    return owners;
}

// "<window>: Alt+S taken by A, B" for every key more than one control answers.
inline QStringList altKeyClashes(QWidget *window, const QString &where)
{
    QStringList clashes;
    const QMap<QString, QStringList> owners = altKeyOwners(window);
    for (auto it = owners.cbegin(); it != owners.cend(); ++it)
        if (it.value().size() > 1)
            clashes << QStringLiteral("%1: %2 taken by %3").arg(where, it.key(), it.value().join(QStringLiteral(", ")));
    return clashes;
}

} // namespace quadrillo::test
