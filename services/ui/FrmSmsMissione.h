#pragma once
// "Invio SMS": a canned message about the mission, or a free text, queued for
// the phone of the record's vehicle. Opened modally by the "&S.M.S." button
// of a frame with the record's data module; a new window each time.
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
