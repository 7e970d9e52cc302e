#pragma once
// Driving modal windows from a test: the body runs on the window once the
// modal loop has shown it.
#include <QApplication>
#include <QTimer>
#include <functional>
#include <memory>

namespace quadrillo::test {

// Runs `body` on the modal dialog of type T as soon as it is shown; a dialog
// of another type, or none, ends the test.
template <typename T>
void whenShown(std::function<void(T &)> body)
{
    QTimer::singleShot(0, [body] {
        auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!dialog)
            qFatal("expected dialog not shown");
        body(*dialog);
    });
}

// Runs the body on the modal window of the given class as soon as it shows,
// looking for it every 10 ms for up to 5 s.
template <typename Window>
void whenModal(std::function<void(Window &)> body)
{
    auto attempt = std::make_shared<std::function<void(int)>>();
    *attempt = [attempt, body](int left) {
        if (auto *window = qobject_cast<Window *>(QApplication::activeModalWidget())) {
            body(*window);
            return;
        }
        if (left > 0)
            QTimer::singleShot(10, [attempt, left] { (*attempt)(left - 1); });
    };
    QTimer::singleShot(0, [attempt] { (*attempt)(500); });
}

} // namespace quadrillo::test
