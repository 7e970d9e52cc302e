#pragma once
// The hospital picker "Seleziona Ospedale": a drop-down of the hospitals
// (name and town) and a panel with the chosen one's name, town and
// coordinates. "&Ok" answers Yes (Accepted), "&Annulla" and Escape Cancel;
// the window has no close box. "&Ok" stays disabled until a hospital is
// chosen.
//
// Use from another window:
//   - a service frame (its record's hospitals, opening on the hospital on
//     which that dataset stands):
//       FrmOspedali::pickInto(this, record, HospitalEnd::Destination, *module.tblOspedali);
//   - the main data module's hospitals, nothing preselected:
//       FrmOspedali::pickInto(this, record, HospitalEnd::Departure, *mod.tblOspedali, false);
// On Yes the hospitals dataset stands on the chosen hospital.
#include "registries/Hospitals.h"

#include <QDialog>
#include <memory>
#include <optional>

namespace Ui { class FrmOspedali; }

namespace quadrillo {

class FrmOspedali : public QDialog {
    Q_OBJECT
public:
    // `hospitals` holds all columns of `ospedali` (opened when closed). With
    // `preselectCurrent` the window opens on the dataset's current row,
    // otherwise with nothing chosen.
    FrmOspedali(QWidget *parent, DataSet &hospitals, bool preselectCurrent);
    ~FrmOspedali() override;

    // Row of the hospital chosen in the drop-down (-1 when none).
    int chosenRow() const;
    void choose(int row);
    QString detailsText() const;

    // Shows the picker modally; the hospital chosen, or nothing on Cancel.
    static std::optional<Hospital> pick(QWidget *parent, DataSet &hospitals, bool preselectCurrent);
    // On the main data module's hospitals, nothing preselected.

    // Picks a hospital and copies its `ospedale` and `paese` into the current
    // row of `record`: `luogo`/`luogo_citta` for the departure,
    // `destinaz`/`destinaz_citta` for the destination. With `hospitals` given
    // (a service record's) the picker opens on its current row; without, on the
    // main data module's hospitals with nothing chosen. True when copied.
    static bool pickInto(QWidget *parent, DataSet &record, HospitalEnd end, DataSet &hospitals,
                         bool preselectCurrent = true);

public slots:
    void accept() override;

private:
    void showChoice();

    std::unique_ptr<Ui::FrmOspedali> m_ui;
    DataSet &m_hospitals;
};

} // namespace quadrillo
