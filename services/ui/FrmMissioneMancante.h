#pragma once
// "Inserimento missione mancante": the main window's "Inserisci numero
// missione". Creates the row of a sheet number handed out on paper, to be
// completed through the correction window.
#include "data/DataSet.h"
#include "services/MissingNumber.h"

#include <QDialog>
#include <memory>

namespace Ui { class FrmMissioneMancante; }

namespace quadrillo {

class Connection;

class FrmMissioneMancante : public QDialog {
    Q_OBJECT
public:
    FrmMissioneMancante(QWidget *owner, Connection &connection);
    ~FrmMissioneMancante() override;

    Ui::FrmMissioneMancante &ui() const { return *m_ui; }
    // "&OK": inserts the row and closes, or says why not and stays.
    void btnOKClick();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void updateOk();

    std::unique_ptr<Ui::FrmMissioneMancante> m_ui;
    MissingNumber m_missing;
    DataSet m_types;
    DataSet m_dispatchers;
};

} // namespace quadrillo
