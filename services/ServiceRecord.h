#pragma once
// The behaviour of the service record window ("Scheda di Servizio") without
// the window: a new live record with its sheet number, the type change, the
// checks and the save of "Registra", the cancellation and the close rule.
#include "services/dmdServizi.h"

#include <QObject>
#include <functional>
#include <memory>

namespace quadrillo {

// The checks of "Registra" on the record of `dm`, in their order; the km
// question is asked. False after the first failing check's warning.
bool passesRecordChecks(dmdServizi &dm);

class ServiceRecord : public QObject {
    Q_OBJECT
public:
    // A new live record: opens the data module, starts the row and draws its
    // number. On failure shows the message of the failure and returns null.
    static std::unique_ptr<ServiceRecord> create(ModServ &mod, const QString &ownerName);

    dmdServizi &dm() { return *m_dm; }
    int getNumeroScheda() const { return m_dm->num(); }

    // The type was chosen (`tipo` already holds its name). With a frame
    // already built the record loses what the old type had; returns the code
    // of the new type (-1 when the name has no row).
    int typeChosen(bool replacingFrame);
    // After the frame of `cod` has been built: the values it sets.
    void frameBuilt(int cod);

    enum class Outcome { Refused, Failed, Saved };
    // "Registra": the ordered checks, then Save.
    Outcome checkAndSave();
    // Applies everything in one transaction; on failure shows why and keeps
    // every change in memory. True when saved.
    bool Save();
    // Saves `dm` and tells the operator why when it fails (a correction
    // refused because another desk changed the service, a broken
    // connection, a required value missing). True when saved.
    static bool saveReporting(dmdServizi &dm);
    // "Annulla": `cancelDialog` asks for the reason (true = confirmed). The
    // persons not yet saved are dropped, the record is saved as cancelled.
    Outcome cancelService(const std::function<bool(dmdServizi &)> &cancelDialog);
    // Closing is refused, with its warning, while the record is being edited.
    bool canClose() const;

private:
    ServiceRecord() = default;
    std::unique_ptr<dmdServizi> m_dm;
};

} // namespace quadrillo
