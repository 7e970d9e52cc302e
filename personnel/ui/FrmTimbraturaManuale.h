#pragma once
// "Timbratura": the manual clock-in of one absent active person, now or at a
// date and time typed by hand. Created at its first opening, kept, shown
// modally.
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <memory>

namespace Ui { class FrmTimbraturaManuale; }

namespace quadrillo {
class PersonPicker;
}

namespace quadrillo {

class Attendance;
class ModServ;

class FrmTimbraturaManuale : public QDialog {
    Q_OBJECT
public:
    explicit FrmTimbraturaManuale(ModServ &mod, QWidget *parent = nullptr);
    ~FrmTimbraturaManuale() override;

    static FrmTimbraturaManuale *instance();
    static FrmTimbraturaManuale &ensureInstance(ModServ &mod, QWidget *parent);

    Attendance &attendance() { return *m_attendance; }

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void updateClockInputs();
    void tick();

    std::unique_ptr<Ui::FrmTimbraturaManuale> m_ui;
    ModServ &m_mod;
    Attendance *m_attendance;
    PersonPicker *m_picker;
    QTimer m_clock;
    static QPointer<FrmTimbraturaManuale> s_instance;
};

} // namespace quadrillo
