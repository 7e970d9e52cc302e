#pragma once
// The application object: every exception that escapes an event handler goes
// to the program-wide error handler instead of ending the program.
#include <QApplication>

namespace quadrillo {

inline constexpr auto ApplicationTitle = "Quadrillo Centralino";
inline constexpr auto ProgramVersion = "5.0";

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace quadrillo
