#pragma once
// "Invio SMS": a canned message about the mission, or a free text, queued for
// the phone of the record's vehicle. The "&S.M.S." button of a service frame
// opens it with open(): modally, with the record's data module, a new window
// each time (or "SMS Disabilitati" while SMS handling is off).
#include <QDialog>
#include <memory>

namespace Ui { class FrmSmsMissione; }

namespace quadrillo {

class dmdServizi;

class FrmSmsMissione : public QDialog {
    Q_OBJECT
public:
    FrmSmsMissione(QWidget *owner, dmdServizi &dm, bool smsEnabled);
    ~FrmSmsMissione() override;

    // The frame's "&S.M.S.": the window over `owner` for the record of `dm`.
    static void open(QWidget &owner, dmdServizi &dm);
    dmdServizi &dm() const { return m_dm; }

    Ui::FrmSmsMissione &ui() const { return *m_ui; }
    // A choice of the list "Selezionare il messaggio da inviare".
    void choose(int index);
    // "Invia": queues and closes, or says why not and stays.
    void btnInviaClick();

private:
    void updateCounters();

    std::unique_ptr<Ui::FrmSmsMissione> m_ui;
    dmdServizi &m_dm;
    bool m_smsEnabled;
};

} // namespace quadrillo
