#pragma once
// The frame of a 118 mission (service code 1), hosted by the record window
// (live) or by the correction window (not live). It is the shared service
// frame with its panels arranged as a 118 form (Frame118.ui), the required
// inputs starred, and what only a 118 mission has: the
// outcome rules, the colour codes, the medical team rule, where the vehicle
// goes after the mission ("Stato mezzo"), the closing summary ("Chiusura
// Missione"), the map, hospital and SMS buttons and the "&118" menu.
#include "services/Mission118.h"
#include "services/ui/ServiceFrame.h"

#include <QColor>
#include <QPointer>
#include <memory>

class QComboBox;

namespace Ui { class Frame118; }

namespace quadrillo {

class FrmChiusuraMissione;

class Frame118 : public ServiceFrame {
    Q_OBJECT
public:
    Frame118(QWidget *owner, FrameHost &host, bool isLive, dmdServizi &dm, int cod = 1);
    ~Frame118() override;

    VehicleAfterMission &afterMission() { return m_after; }

    // The outcome rules for the outcome now in the record (click on "Esito").
    void chooseOutcome();
    // "Disponibilità :" changed to the item at `index` (-1: none).
    void chooseAvailability(int index);
    // The standby point at `row` of the standby points was chosen.
    void COLONNINAChoose(int row);
    // "&Orari 118": the closing summary, shown modally.
    void showSummary();
    FrmChiusuraMissione *summaryWindow() const { return m_summary; }
    // The hospital picker of the destination.
    void btnOspedaliToClick();

    // The background shown by a colour-code lookup (invalid: the window's own).
    QColor colourShown(QComboBox *combo) const;
    // "Disponibilità :" as the summary reads it.
    QString availabilityShown() const;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Three columns side by side when the record's area is wide enough;
    // otherwise the third column goes below the first two, its groups in a
    // row, so the record never scrolls sideways.
    void reflowColumns(int width);
    Frame118(QWidget *owner, FrameHost &host, bool isLive, dmdServizi &dm, int cod, std::unique_ptr<Ui::Frame118> form);
    static void tightenRows(QWidget *form);
    void markRequired(const QList<QWidget *> &inputs);
    void copy118Menu(FrameHost &host);
    void wire();
    void buildLive();
    void buildForCorrection();
    void setTransportShown(bool shown);
    void setInterruptedShown(bool interrupted);
    void applyOutcomeForm(const OutcomeEffect &effect);
    void equipeRule(bool ticked);
    void paintFromRecord();
    void chooseTransportTo();
    void vehicleChanged();
    bool regolare() const;
    bool supportCalled() const;

    std::unique_ptr<Ui::Frame118> m_ui;
    VehicleAfterMission m_after;
    FieldBinder *m_periodBinder = nullptr;
    QPointer<FrmChiusuraMissione> m_summary;
    QPointer<QWidget> m_viewport;
    bool m_stacked = false;
};

} // namespace quadrillo
