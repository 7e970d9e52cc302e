#pragma once
// The availability row that the state, position and end dialogs change. It is
// read by its key (`id_orari`) whatever day it started, so a vehicle in
// service across New Year or across the week shown in the availability list
// is found all the same; the row is re-read before a dialog opens and written
// back located by all the values it had when read, so a change made by
// another desk meanwhile is reported, re-read and never written over. The
// lists that show the period (DataSetOrariDispo, the dashboard's vehicles and
// crews) are re-read after each write.
#include "data/CodeTables.h"

#include <QDateTime>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

namespace quadrillo {
class DataSet;
class ModServ;
}

namespace quadrillo {

class AvailabilityRow {
public:
    explicit AvailabilityRow(ModServ &mod);
    ~AvailabilityRow();

    // The refusals of the three dialogs for a period that has ended.
    static inline const QString RefusalStato =
        QStringLiteral("Impossibile modificare lo stato di un mezzo non operativo");
    static inline const QString RefusalSosta =
        QStringLiteral("Impossibile modificare la partenza di un mezzo non operativo");
    static inline const QString RefusalFine = QStringLiteral("Attenzione, il mezzo selezionato e già non operativo!");

    // Opening a dialog from the availability list: the listed current row,
    // re-read; an ended period is refused with `refusal` (information).
    // False, silently, with no listed row.
    bool openFromList(const QString &refusal);
    // Opening a dialog from the dashboard for its selected period: "Nessun
    // mezzo disponibile" when there is no such period.
    bool openFromDashboard(const QVariant &idOrari, const QString &refusal);

    // Reads the period `idOrari` by its key; false when there is none, or
    // while the availability list holds an unsaved change.
    bool locate(const QVariant &idOrari);
    // The period of the current row of DataSetOrariDispo, re-read.
    bool locateCurrent();

    bool found() const { return m_found; }
    QVariant idOrari() const { return m_id; }
    QString mezzo() const;
    QString stato() const;
    QString posizione() const;
    QVariant note() const;
    bool isEnded() const;

    // The reasons for ending an availability (`motivi_stacco`, by id).
    using Reason = EndReason;
    static QList<Reason> reasons(ModServ &mod);
    // The reasons that ask for a note.
    static bool reasonWantsNote(int id) { return id == 6 || id == 7; }

    // "Modifica Stato": any word, no check of the transition.
    bool ModificaStato(const QString &stato);
    // "Cambio Sosta / Colonnina": a standby point, "SEDE", free text, or NULL.
    bool CambiaSosta(const QVariant &posizione);
    // "Fine Disponibilità": `fine`, "STACCATO", the reason and, when given,
    // the note; the active crew of the period (found by its `id_orari` and
    // `fine` IS NULL) gets the same `fine`, in the same transaction.
    bool FineDisponibilita(const QDateTime &fine, const QString &motivo, const std::optional<QString> &note);

private:
    // Writes the values into the row and sends them (through `writer` instead
    // of the row's own update when given). On failure the row is restored, the
    // message shown and false answered; on a conflict the row is also re-read.
    bool write(const QVariantMap &values, const std::function<void()> &writer = {});
    DataSet *orari() const;
    QVariant field(const char *name) const;

    ModServ &m_mod;
    std::unique_ptr<DataSet> m_row;   // the period, read by its key
    QVariant m_id;
    bool m_found = false;
};

} // namespace quadrillo
