#pragma once
// Page "Mezzi" of the availability window without the window: the listed
// period, a new availability and its details, save and cancel. It edits the
// main data module's DataSetOrariDispo, which the state, position and end
// dialogs share.
#include <QDate>
#include <QObject>
#include <QString>
#include <QTime>
#include <QVariant>

namespace quadrillo {
class DataSet;
class ModServ;
}

namespace quadrillo {

struct Period {
    QDate first;
    QDate last;
};

// With a specific week: Monday to Sunday of the picked date's week; otherwise
// from 1 January of today's year to today.
Period PeriodFor(bool specificWeek, const QDate &picked, const QDate &today);
// "Dal dd/mm/yyyy al dd/mm/yyyy".
QString PeriodLabel(const Period &period);

class VehicleAvailability : public QObject {
    Q_OBJECT
public:
    explicit VehicleAvailability(ModServ &mod, QObject *parent = nullptr);

    DataSet *orari() const;            // DataSetOrariDispo
    DataSet *qryTipoServ() const { return m_tipoServ; }

    // The window's own list of types (opened when the window shows).
    void openLists();
    void closeLists();

    // A period row is being inserted or edited (changes not yet saved).
    bool isEditing() const;
    // The current row's period has ended.
    bool isCurrentEnded() const;

    // Rebuilds the listed period. Refused, with its message, while editing.
    bool RefreshPeriod(bool specificWeek, const QDate &weekDate, bool onlyOperative,
                       const QDate &today = QDate::currentDate());
    Period period() const { return m_period; }
    QString periodLabel() const { return PeriodLabel(m_period); }

    // "Inizio Disponibilità": a new pending row at "SEDE".
    void InizioDispo();

    enum class AgreementGroup { Enabled, Disabled, Unchanged };
    // Choosing the type: its first state word and agreement.
    AgreementGroup chooseType(const QString &tipo);
    // Choosing the vehicle: writes it; warns (and answers false) when the
    // vehicle already has another operational period. Saving such a period
    // is refused (Salva()).
    bool chooseVehicle(const QString &code);
    void setPosizione(const QVariant &posizione);
    void setConvenzione(const QString &code);
    // The service notes of the current row (puts a listed row into editing).
    void setNote(const QString &text);
    static QString noteText(const QVariant &note);

    // "Salva": the start from the day and the time typed; refused (with its
    // message) without a type, when the vehicle would have a second open
    // period, or when the database refused.
    enum class SaveResult { Saved, NoType, AlreadyOperational, Failed };
    SaveResult Salva(const QDate &giorno, const QTime &ora);
    // "Annulla": forgets every pending change.
    void Annulla();

signals:
    void editingChanged();

private:
    ModServ &m_mod;
    DataSet *m_tipoServ;
    Period m_period;
};

} // namespace quadrillo
