#pragma once
// The data module of one open service record: the record itself, its
// transported persons, the availability period and crew of its vehicle, and
// the lists its frame chooses from, all on the main data module's connection.
// One instance per record window (live) or correction window (not live).
#include "registries/ServiceTemplates.h"
#include "data/DataSet.h"
#include "data/Errors.h"

#include <QObject>
#include <QVariant>
#include <optional>

namespace quadrillo {

class ModServ;
class Suggestions;

// A record or a transported person lacks a column the database requires.
// The message names the missing fields.
class RequiredFieldsMissing : public Error {
public:
    using Error::Error;
};

// A record or a transported person holds a value out of its range (see
// services/FieldRules.h). The message names the values.
class InvalidFieldValues : public Error {
public:
    using Error::Error;
};

// The record was stored, but the connection broke while it was read back
// (twice): the window keeps the values it sent, and the next write reads the
// record again first, keeping the edits made since.
class StoredNotReread : public DbError {
public:
    using DbError::DbError;
};
// What the operator reads then, with the phase and its time.
QString storedNotRereadText(const QString &field, const QString &time);

// Texts shown when a save fails.
inline const QString InvalidValuesPrefix = QStringLiteral("Attenzione, valori non validi.\r\n\r\n");
inline const QString MissingFieldsPrefix = QStringLiteral("Attenzione, completare tutti i campi.\r\n\r\n");
inline const QString UnknownDbErrorPrefix = QStringLiteral("Database unknown error.\r\n\r\n");
// Openings of the message of a correction refused because another desk
// changed the same service since it was read.
inline const QString ServiceChangedElsewhere =
    QStringLiteral("Il servizio è stato modificato da un'altra postazione dopo che è stato aperto: "
                   "le modifiche non sono state registrate. Chiudere e riaprire il servizio per vedere i dati attuali.");
inline const QString PersonChangedElsewhere =
    QStringLiteral("Un trasportato del servizio è stato modificato o cancellato da un'altra postazione dopo che "
                   "il servizio è stato aperto: le modifiche non sono state registrate. Chiudere e riaprire il "
                   "servizio per vedere i dati attuali.");
// The text shown for a failed save: a refused correction or a broken
// connection speaks for itself, any other error follows the prefix.
QString saveFailureText(const DbError &error);

// What the frame adds to the record's own values for the price.
struct FramePriceInputs {
    double oreFermo = 0;       // "Fermo ore:"
    bool scontoSoci = false;   // "Sconto Soci"
};

class dmdServizi : public QObject {
    Q_OBJECT
public:
    // Renames itself "dm_" + `ownerName` so that several can coexist.
    dmdServizi(ModServ &mod, const QString &ownerName, QObject *parent = nullptr);
    ~dmdServizi() override;

    // The data module the record belongs to.
    ModServ &mod() const { return m_mod; }

    bool IsLive = false;

    // ---- datasets
    DataSet *DataSetServizi, *DataSetTrasport, *DataSetOrariDispo, *DataSetDispoEquipaggi, *DataSetcliente;
    DataSet *qryMezziAttivi, *qryMezzi, *qryVolActive, *TblTipo_serv, *TblStato, *TblCodCol, *tblOspedali,
        *TblMod_error, *TblMotiviStacco, *QrySelectConv, *qryClienteList, *qryModelli, *qryModelliList, *qryCosto;

    void OpenRecordDatasets();
    void CloseRecordDatasets();

    // ---- the record
    // Starts a new record in memory with number `num` and the defaults of a
    // new sheet; the record is being edited from now on.
    void newRecord(int num);
    // Reads the stored record `id` and puts it in edit (correction).
    void loadRecord(int id);
    bool hasRecord() const { return DataSetServizi->currentRow() >= 0; }
    QVariant value(const QString &field) const;
    void setValue(const QString &field, const QVariant &value);
    int num() const { return value(QStringLiteral("num")).toInt(); }
    // The sheet number as shown ("1005", or "1005 bis" for a converted repeat).
    QString sheetNumber() const;
    // The stored key; 0 until the record has been written once.
    int idServizio() const { return value(QStringLiteral("id_servizio")).toInt(); }

    // "Being edited or inserted": true from the start of a record until a
    // save or an explicit end of the edit.
    bool isEditing() const { return m_editing; }
    void setEditing(bool editing) { m_editing = editing; }

    // `cod` of the record's type (tipo_serv.tiposerv = tipo), -1 when none.
    int typeCode() const;

    // ---- type change
    // Clears what a change of type cannot keep and drops the pending persons.
    void clearForTypeChange();
    // The values the type of code `cod` sets when its frame is built.
    void applyTypeDefaults(int cod);

    // ---- writing as the mission goes (live only)
    // Writes the record and puts it back in edit; from the first call on the
    // row exists with its key. Throws RequiredFieldsMissing or DbError, and
    // then the record stays in memory as it was.
    void SaveAndEdit();
    // The state word / position of the chosen vehicle's open period (live
    // "118" and "AUTOMEDICA" records only).
    void AggStato(const QString &word);
    void AggPosizione(const QString &word);
    // The state word written for a phase-time column, empty for other columns.
    static QString phaseWord(const QString &field);

    // ---- the vehicle
    // Chooses the operational vehicle at `row` of qryMezziAttivi: keeps its
    // period, loads its period and active crew, takes the crew and the
    // starting position; with `clientAndDae` (118) also the client of its
    // agreement and the defibrillator flag.
    void chooseOperationalVehicle(int row, bool clientAndDae);
    // Locates the operational period `idOrari` and chooses it; false when it
    // is no longer operational.
    bool chooseOperationalPeriod(int idOrari, bool clientAndDae);
    // Chooses a vehicle of the whole park: no period, no crew.
    void chooseParkVehicle(const QString &mezzo);
    // The period chosen for this record, nullopt when none.
    std::optional<int> chosenPeriod() const { return m_idOrari; }
    // The client named after a 118 agreement code.
    static QString clientForAgreement(const QString &convenzione);

    // ---- the vehicle out of service after the mission ("NON DISPONIBILE")
    // Marks the chosen vehicle's period as ended now, state "STACCATO", and
    // its active crew as ended at the same instant. Nothing is written until
    // Save, which writes them in the record's transaction and only while they
    // are still open (ended meanwhile elsewhere: nothing is written). Without
    // a chosen period (a vehicle of the whole park) nothing is marked and
    // false is returned; a vehicle without a crew ends only its period.
    bool endAvailabilityOnSave();
    // Forgets an end of availability not yet saved.
    void keepAvailability();
    bool endsAvailability() const;

    // ---- saving
    // Applies the record, its persons and, when changed, the vehicle's period
    // and crew in one transaction. Throws RequiredFieldsMissing (nothing
    // written) or DbError (everything rolled back); in both cases every
    // pending change stays in memory.
    void Save();

    // ---- transported persons
    // Adds a person linked to the record, `socio` 0; it becomes current.
    int addTrasportato();
    // Writes the pending changes of the persons now (the record is written
    // first when it has never been). Throws as Save does; the changes stay
    // pending on failure.
    void saveTrasportati();
    // The required columns of the persons that are still empty; throws
    // RequiredFieldsMissing.
    void checkTrasportati() const;

    // ---- price
    // Computes the price of code `cod` into `costo`: only while live and
    // being edited. Throws DbError when the price row cannot be read.
    void CalcolaCosto(int cod, const FramePriceInputs &frame = {});

    // ---- clients
    // Applies a client being registered and re-reads the client lists.
    void applyCliente();

    // ---- templates
    // "Completa da modello :": points qryModelli at template `idModello` and
    // copies it into the record (the places, reason, client, km and times;
    // with a patient address also the person and the price, `computePrice`
    // running for a template priced 0). A price copied from the template
    // stays the record's price on every later computation; a template whose
    // price was not copied leaves the computation as it was.
    TemplateApplication applyModello(const QVariant &idModello, const std::function<void()> &computePrice);
    // The price fixed by the template applied, nullopt when none.
    std::optional<double> templatePrice() const { return m_templatePrice; }

    // The suggestion lists of the record's boxes (read in the background;
    // the values of each save join them at once).
    Suggestions &suggestions() const;

signals:
    // A phase time could not be written (message already shown).
    void phaseWriteFailed();

private:
    DataSet *make(const QString &name, const QString &sql);
    void onServiziValueChanged(int row, const QString &field);
    void onPhaseTimeChanged(const QString &field);
    void checkRecord() const;
    void rememberSuggestions();
    void writePeriod(const QString &column, const QString &word);
    void writeEndOfAvailability();
    void reloadPeriod();
    QList<QPair<int, QVariant>> linkTrasportati();
    void unlinkTrasportati(const QList<QPair<int, QVariant>> &linked);

    ModServ &m_mod;
    bool m_editing = false;
    // The record was stored but not read back (lost connection): the next
    // write reads it first, keeping the operator's edits since.
    bool m_rereadDue = false;
    void rereadKeepingEdits();
    bool m_restoringEdits = false;
    std::optional<int> m_idOrari;
    std::optional<double> m_templatePrice;
};

} // namespace quadrillo
