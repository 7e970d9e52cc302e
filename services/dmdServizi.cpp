/*
 * Keeps one service record with its transported persons, its vehicle's availability period and the
 * lookup lists, and carries the rules for writing them. While IsLive is set, a change to one of
 * the phase times writes the record at once through SaveAndEdit() and then passes the phase on to
 * the vehicle's open period. Save() instead writes record, persons, history and end of
 * availability as one unit of work. Persons added before the record has a key stay pending and get
 * it from linkTrasportati(). Failures reach the caller as exceptions, except in the phase time
 * handler, which shows them itself.
 */
#include "services/dmdServizi.h"

#include "registries/ClientRegistry.h"
#include "data/CodeTables.h"
#include "data/Connection.h"
#include "data/ErrorHandler.h"
#include "data/Formats.h"
#include "data/ModServ.h"
#include "data/Prompt.h"
#include "data/Registries.h"
#include "data/Suggestions.h"
#include "data/UnitOfWork.h"
#include "services/ServiceHistory.h"
#include "fleet/VehiclePeriods.h"
#include "personnel/Personnel.h"
#include "services/FieldRules.h"
#include "services/Pricing.h"
#include "services/RecordChecks.h"
#include "services/ServiceCodes.h"
#include "services/ServiceRecords.h"

#include <QDate>
#include <QDateTime>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTime>
#include <utility>

namespace quadrillo {

namespace {
const QString kIdServizio = QStringLiteral("id_servizio");

// Ties a time column of the record to the word written as the vehicle's state once that time is
// entered.
struct Phase {
    const char *field;
    const char *word;
};
// Being listed here is what makes a column trigger a live write: onServiziValueChanged() ignores a
// column for which phaseWord() finds no entry.
const Phase kPhases[] = {
    {"ora_part", "PARTITO"},
    {"ora_posto", "POSTO"},
    {"ora_caric", "TRASPORTO"},
    {"ora_dest", "ATTESA"},
    {"ora_lib", "LIBERO IN P.S."},
    {"ora_rientro", "LIBERO IN RIENTRO"},
    {"ora_fine", "LIBERO"},
};

struct Required {
    const char *field;
    const char *caption;
};
// Columns the database refuses to store empty.
const Required kRecordRequired[] = {
    {"num", "Servizio Interno"}, {"tipo", "Tipologia"},       {"dae", "DAE a bordo"},
    {"msa", "MSA"},              {"msaonb", "Equipe Medica"}, {"eli", "Elisoccorso"},
    {"vvf", "VV.F."},            {"poliz", "Forze dell'ordine"}, {"vnote", "Altro / vedi note"},
    {"msb", "Altro MSB"},
};
// Checked for each person row by checkTrasportati(). addTrasportato() presets "socio", and "num"
// when there is a record; the other columns are left to the operator.
const Required kPersonRequired[] = {
    {"num", "Servizio Interno"}, {"nominativo", "Nominativo"}, {"indirizzo", "Indirizzo"},
    {"paese", "Comune"},         {"socio", "Socio"},
};
// Stored as the texts "True" and "False". All eight are also in kRecordRequired, so newRecord()
// has to give each a value or a fresh record could not be written.
const char *const kFlags[] = {"msb", "msa", "msaonb", "vvf", "poliz", "eli", "vnote", "dae"};
// The record and the crew dataset use the same names for these columns, which lets
// chooseOperationalVehicle() copy them in one loop.
const char *const kCrew[] = {"centralino", "cs", "autista", "milite", "milite2"};

// Tells a key not yet given by the database: null, invalid and 0 all count as none, and so does a
// text that is not a number, because toLongLong() returns 0 for it.
bool nullOrZero(const QVariant &v)
{
    return v.isNull() || !v.isValid() || v.toLongLong() == 0;
}

// Gives 0 for a missing row, a missing column and a null alike, so an incomplete price row still
// yields usable numbers.
double number(const DataSet *ds, const char *field)
{
    if (ds->currentRow() < 0 || !ds->hasField(QLatin1String(field)))
        return 0;
    const QVariant v = ds->value(QLatin1String(field));
    return v.isNull() ? 0 : v.toDouble();
}
} // namespace

// A conflict and a lost connection carry a message that can be shown as it is; any other database
// error gets the prefix for unknown errors.
QString saveFailureText(const DbError &error)
{
    if (dynamic_cast<const ConflictError *>(&error) || error.connectionLost())
        return error.message();
    return UnknownDbErrorPrefix + error.message();
}

// The parameter `field` receives the phase word, not the column name: onPhaseTimeChanged() passes
// "PARTITO" for "ora_part". The two-argument arg() replaces both markers in one pass, so a "%1"
// inside a value is not replaced again.
QString storedNotRereadText(const QString &field, const QString &time)
{
    return QStringLiteral("L'orario %1 (%2) è stato registrato.\r\n\r\nIl collegamento al database si è interrotto "
                          "subito dopo, mentre la scheda veniva riletta: la scheda resta com'è e sarà riletta alla "
                          "prossima registrazione.")
        .arg(time, field);
}

dmdServizi::dmdServizi(ModServ &mod, const QString &ownerName, QObject *parent) : QObject(parent), m_mod(mod)
{
    setObjectName(QStringLiteral("dm_") + ownerName);

    DataSetServizi = make(QStringLiteral("DataSetServizi"), {});
    // A correction writes only over the record as it was read: a later desk
    // correcting the same service is refused and told what changed.
    ServiceRecords::defineRecord(*DataSetServizi);
    DataSetServizi->setConflictText(ServiceChangedElsewhere);
    // The persons follow the record by hand rather than as a detail: a detail
    // would be re-read, and its pending rows lost, when the record first gets
    // its key.
    DataSetTrasport = make(QStringLiteral("DataSetTrasport"), {});
    ServiceRecords::defineTransported(*DataSetTrasport);
    DataSetTrasport->setConflictText(PersonChangedElsewhere);
    DataSetTrasport->setColumnTitle(QStringLiteral("nominativo"), QStringLiteral("Nominativo"));
    DataSetTrasport->setColumnTitle(QStringLiteral("indirizzo"), QStringLiteral("Indirizzo"));
    DataSetTrasport->setColumnTitle(QStringLiteral("datan"), QStringLiteral("Data di nascita"));
    DataSetTrasport->setColumnTitle(QStringLiteral("socio"), QStringLiteral("Socio"));
    DataSetOrariDispo = make(QStringLiteral("DataSetOrariDispo"), {});
    VehiclePeriods::makePeriodEditor(*DataSetOrariDispo);
    DataSetDispoEquipaggi = make(QStringLiteral("DataSetDispoEquipaggi"), {});
    VehiclePeriods::makeCrewEditor(*DataSetDispoEquipaggi);
    DataSetcliente = make(QStringLiteral("DataSetcliente"), {});
    ClientRegistry::defineRecord(*DataSetcliente);

    qryMezziAttivi = make(QStringLiteral("qryMezziAttivi"), VehiclePeriods::operationalVehiclesSql());
    qryMezzi = make(QStringLiteral("qryMezzi"),
                    Registries::vehiclesSql());
    qryVolActive = make(QStringLiteral("qryVolActive"), Personnel::activeVolunteersSql());
    TblTipo_serv = make(QStringLiteral("TblTipo_serv"), CodeTables::serviceTypesByNameSql());
    TblStato = make(QStringLiteral("TblStato"), CodeTables::outcomesSql());
    TblCodCol = make(QStringLiteral("TblCodCol"), CodeTables::colourCodesSql());
    tblOspedali = make(QStringLiteral("tblOspedali"), Registries::hospitalsSql());
    TblMod_error = make(QStringLiteral("TblMod_error"), CodeTables::cancellationReasonsSql());
    TblMotiviStacco = make(QStringLiteral("TblMotiviStacco"), CodeTables::endReasonsSql());
    QrySelectConv = make(QStringLiteral("QrySelectConv"), ClientRegistry::agreementsSql());
    qryClienteList = make(QStringLiteral("qryClienteList"), ClientRegistry::listSql());
    qryModelli = make(QStringLiteral("qryModelli"), TemplateRegistry::recordSql());
    qryModelliList = make(QStringLiteral("qryModelliList"), TemplateRegistry::listSql());
    // Left out of OpenRecordDatasets(): it needs a service code, so CalcolaCosto() sets the
    // parameter, opens it and closes it again for each calculation.
    qryCosto = make(QStringLiteral("qryCosto"), QStringLiteral("select * from costo where cod=:codiceserv"));

    connect(DataSetServizi, &DataSet::valueChanged, this, &dmdServizi::onServiziValueChanged);
}

dmdServizi::~dmdServizi() = default;

// The dataset becomes a child of this object, which destroys it and lets CloseRecordDatasets()
// find it without a list of its own.
DataSet *dmdServizi::make(const QString &name, const QString &sql)
{
    auto *ds = new DataSet(m_mod.connection(), name, this);
    ds->setSql(sql);
    return ds;
}

// DataSetServizi and DataSetTrasport are opened here as well, before loadRecord() sets their key.
void dmdServizi::OpenRecordDatasets()
{
    for (DataSet *ds : {qryMezziAttivi, DataSetServizi, TblTipo_serv, DataSetcliente, qryClienteList, DataSetTrasport,
                        QrySelectConv, qryVolActive, DataSetDispoEquipaggi, DataSetOrariDispo, TblMotiviStacco,
                        TblStato, qryMezzi, tblOspedali, TblMod_error, TblCodCol, qryModelliList, qryModelli})
        ds->open();
}

void dmdServizi::CloseRecordDatasets()
{
    // Direct children only, which covers everything make() created, qryCosto included.
    for (DataSet *ds : findChildren<DataSet *>(Qt::FindDirectChildrenOnly))
        ds->close();
}

// ---------------------------------------------------------------- the record

QString dmdServizi::sheetNumber() const
{
    return sheetNumberText(value(QStringLiteral("num")), value(QStringLiteral("num_repeat")));
}

// Adds a row in memory and stores nothing; the key comes with the first write. None of the columns
// filled here is a phase time, so filling them starts no live write.
void dmdServizi::newRecord(int num)
{
    DataSetServizi->appendRow();
    setValue(QStringLiteral("num"), num);
    setValue(QStringLiteral("centralino"), QStringLiteral("n/a"));
    setValue(QStringLiteral("data_serv"), QDate::currentDate());
    setValue(QStringLiteral("ora_serv"), formatTime(QTime::currentTime()));
    setValue(QStringLiteral("pagato"), 0);
    for (const char *flag : kFlags)
        setValue(QLatin1String(flag), QStringLiteral("False"));
    setValue(QStringLiteral("luogo_partenza"), QStringLiteral("SEDE"));
    m_editing = true;
}

void dmdServizi::loadRecord(int id)
{
    DataSetServizi->setParam(kIdServizio, id);
    DataSetServizi->refresh();
    // Thrown before the persons are touched and before editing is switched on, so DataSetTrasport
    // still holds what it held before the call.
    if (DataSetServizi->isEmpty())
        throw Error(QStringLiteral("Servizio %1 non trovato.").arg(id));
    DataSetTrasport->setParam(kIdServizio, id);
    DataSetTrasport->refresh();
    m_editing = true;
}

QVariant dmdServizi::value(const QString &field) const
{
    return DataSetServizi->value(field);
}

void dmdServizi::setValue(const QString &field, const QVariant &value)
{
    DataSetServizi->setValue(field, value);
}

// Looks the record's type name up in the list of types. Returns -1 without a record, with the list
// closed, with an empty type or with a name the list does not have; with a repeated name the first
// row wins.
int dmdServizi::typeCode() const
{
    if (!hasRecord() || !TblTipo_serv->isOpen())
        return -1;
    const QString tipo = value(QStringLiteral("tipo")).toString();
    if (tipo.isEmpty())
        return -1;
    for (int row = 0; row < TblTipo_serv->count(); ++row)
        if (TblTipo_serv->value(row, QStringLiteral("tiposerv")).toString() == tipo)
            return TblTipo_serv->value(row, QStringLiteral("cod")).toInt();
    return -1;
}

void dmdServizi::clearForTypeChange()
{
    // "ora_caric" and "ora_dest" are phase times, so while IsLive is set a change signalled for
    // them writes the record in the middle of this loop. Blank times set no vehicle state.
    for (const char *field : {"cs", "milite", "milite2", "cliente", "ora_caric", "destinaz", "destinaz_citta",
                              "ora_dest", "trasp_r", "costo", "stato"})
        setValue(QLatin1String(field), QVariant());
    setValue(QStringLiteral("pagato"), 0);
    // Drops the pending changes of the persons, those of rows not yet saved included; persons
    // already stored are not deleted by this.
    DataSetTrasport->cancelUpdates();
    // A template applied for the old type no longer fixes the price.
    m_templatePrice.reset();
    if (qryModelli->isOpen())
        loadTemplate(*qryModelli, QVariant());
}

void dmdServizi::applyTypeDefaults(int cod)
{
    // A code without an entry, such as the -1 from typeCode(), leaves the record as it is.
    const ServiceCode *code = serviceCode(cod);
    if (!code)
        return;
    switch (code->onType) {
    case TypeDefault::FirstClient:
        // With the client list closed or empty the client keeps its value instead of being
        // cleared.
        if (qryClienteList->isOpen() && !qryClienteList->isEmpty())
            setValue(QStringLiteral("cliente"), qryClienteList->value(0, QStringLiteral("ragsoc")));
        break;
    case TypeDefault::Client118:
        setValue(QStringLiteral("cliente"), Tipo118);
        break;
    case TypeDefault::OutcomeRegolare:
        setValue(QStringLiteral("stato"), OutcomeRegolare);
        break;
    }
}

// ------------------------------------------------------------ live writing

QString dmdServizi::phaseWord(const QString &field)
{
    for (const Phase &phase : kPhases)
        if (field == QLatin1String(phase.field))
            return QLatin1String(phase.word);
    // The empty text is also the answer "not a phase time" on which onServiziValueChanged()
    // relies.
    return {};
}

void dmdServizi::onServiziValueChanged(int, const QString &field)
{
    // While rereadKeepingEdits() puts typed values back, a phase time among them would start
    // SaveAndEdit() again from inside the one already running; the flag prevents that.
    if (!m_restoringEdits && !phaseWord(field).isEmpty())
        onPhaseTimeChanged(field);
}

// The handlers differ by what the database holds afterwards. After StoredNotReread the time is
// stored, so phaseWriteFailed is not emitted and the vehicle's state is still attempted; the other
// failures emit it and skip the state. When IsLive is not set, both SaveAndEdit() and AggStato()
// return without writing.
void dmdServizi::onPhaseTimeChanged(const QString &field)
{
    try {
        SaveAndEdit();
    } catch (const StoredNotReread &) {
        // One message: what was stored, and the vehicle's state when that
        // could not follow.
        QString text = storedNotRereadText(phaseWord(field), value(field).toString());
        try {
            if (!isBlank(value(field)))
                AggStato(phaseWord(field));
        } catch (const DbError &e) {
            // Only a further loss of the connection is folded into the one message. Any other
            // error has its own cause and is shown separately, after the notice that the time was
            // stored.
            if (!e.connectionLost()) {
                showWarning(text);
                showError(saveFailureText(e));
                return;
            }
            text += QStringLiteral("\r\nLo stato del mezzo (%1) non è stato aggiornato: aggiornarlo dalla "
                                   "disponibilità mezzi.").arg(phaseWord(field));
        }
        showWarning(text);
        return;
    } catch (const InvalidFieldValues &e) {
        showWarning(InvalidValuesPrefix + e.message());
        emit phaseWriteFailed();
        return;
    } catch (const RequiredFieldsMissing &e) {
        showWarning(MissingFieldsPrefix + e.message());
        emit phaseWriteFailed();
        return;
    } catch (const DbError &e) {
        showError(saveFailureText(e));
        emit phaseWriteFailed();
        return;
    }
    // A time that was cleared sets no state. The record is already written here, so a failure of
    // the vehicle's state does not emit phaseWriteFailed.
    if (!isBlank(value(field)))
        guarded([&] { AggStato(phaseWord(field)); });
}

void dmdServizi::checkRecord() const
{
    QStringList missing;
    for (const Required &r : kRecordRequired)
        if (isBlank(value(QLatin1String(r.field))))
            missing << QLatin1String(r.caption);
    // Missing values are reported before invalid ones, all in one message, so the rules on values
    // below run only on a record whose required columns are filled.
    if (!missing.isEmpty())
        throw RequiredFieldsMissing(QStringLiteral("Campi obbligatori senza valore: ") + missing.join(QStringLiteral(", ")));
    const int row = DataSetServizi->currentRow();
    if (row < 0)
        return;
    // The rules receive the value as read next to the current one, for the row being edited.
    const QStringList invalid = invalidRecordValues(
        [this](const QString &field) { return value(field); },
        [this, row](const QString &field) { return DataSetServizi->originalValue(row, field); });
    if (!invalid.isEmpty())
        throw InvalidFieldValues(invalid.join(QStringLiteral("\r\n")));
}

// Works in two passes over all persons: first the required columns, then the values. An exception
// after the first pass means that no value has been checked yet. Persons are numbered from 1 in
// the messages, rows from 0 in the dataset.
void dmdServizi::checkTrasportati() const
{
    QStringList lines;
    for (int row = 0; row < DataSetTrasport->count(); ++row) {
        QStringList missing;
        for (const Required &r : kPersonRequired)
            if (isBlank(DataSetTrasport->value(row, QLatin1String(r.field))))
                missing << QLatin1String(r.caption);
        if (!missing.isEmpty())
            lines << QStringLiteral("Trasportato n. %1: %2").arg(row + 1).arg(missing.join(QStringLiteral(", ")));
    }
    if (!lines.isEmpty())
        throw RequiredFieldsMissing(QStringLiteral("Campi obbligatori senza valore.\r\n") + lines.join(QStringLiteral("\r\n")));
    // `lines` is certainly empty here, since the first pass throws otherwise, and can be used
    // again.
    for (int row = 0; row < DataSetTrasport->count(); ++row) {
        const QStringList invalid = invalidPersonValues(
            [this, row](const QString &field) { return DataSetTrasport->value(row, field); },
            [this, row](const QString &field) { return DataSetTrasport->originalValue(row, field); });
        for (const QString &line : invalid)
            lines << QStringLiteral("Trasportato n. %1: %2").arg(row + 1).arg(line);
    }
    if (!lines.isEmpty())
        throw InvalidFieldValues(lines.join(QStringLiteral("\r\n")));
}

// Writes the record alone, never the persons, and leaves it open for editing. Does nothing without
// a record or when IsLive is not set. StoredNotReread means that the write succeeded and only the
// re-read is outstanding; an exception from the checks or from the write itself leaves the steps
// after it undone.
void dmdServizi::SaveAndEdit()
{
    if (!IsLive || !hasRecord())
        return;
    checkRecord();
    // The record is written back located by the values it had when read. After a write that could
    // not be re-read, those may differ from the stored ones, and the next write could be refused
    // as a conflict with the desk's own change.
    if (m_rereadDue)
        rereadKeepingEdits();
    UnitOfWork::apply(m_mod.connection(), {DataSetServizi});
    // The key came back from the record's own insert (or was already there).
    const QVariant id = value(kIdServizio);
    // Must precede the refresh: a new record has just received its key, and the query would
    // otherwise look for the old parameter.
    DataSetServizi->setParam(kIdServizio, id);
    // The record as stored (server defaults, other columns). A cut here
    // leaves the write stored: the re-read is tried once more on a new
    // session, and when that fails too it is left to the next write.
    QString lost;
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            DataSetServizi->refresh();
            DataSetServizi->locate(kIdServizio, id);
            lost.clear();
            break;
        } catch (const DbError &e) {
            // Only a lost connection is worth a second attempt; any other error goes straight to
            // the caller.
            if (!e.connectionLost())
                throw;
            lost = e.message();
        }
    }
    m_rereadDue = !lost.isEmpty();
    m_editing = true;
    // Persons added before the first write belong to the record from now on;
    // they stay pending until they are saved.
    linkTrasportati();
    // Only the parameter changes. A refresh here would lose the persons still pending.
    DataSetTrasport->setParam(kIdServizio, id);
    if (!lost.isEmpty())
        throw StoredNotReread(lost, {}, true);
}

// Renews the values the record is located by without losing what was typed: collects the fields
// that differ from their original value, re-reads the row and sets them again. With km read as 10
// and typed as 25, the row ends with the stored km as its original and 25 as a pending change.
void dmdServizi::rereadKeepingEdits()
{
    const int row = DataSetServizi->currentRow();
    if (row < 0)
        return;
    // Taken before the refresh, since the row it comes from is replaced by it.
    const QVariant id = value(kIdServizio);
    QList<QPair<QString, QVariant>> edits;
    for (const QString &field : DataSetServizi->fieldNames())
        if (DataSetServizi->value(row, field) != DataSetServizi->originalValue(row, field))
            edits.append({field, DataSetServizi->value(row, field)});
    DataSetServizi->setParam(kIdServizio, id);
    DataSetServizi->refresh();
    DataSetServizi->locate(kIdServizio, id);
    // Cleared only once the re-read has succeeded; if refresh() throws, the flag stays set and the
    // next write tries again.
    m_rereadDue = false;
    m_restoringEdits = true;
    // Resets the flag on an exception too; left set, it would silence the live writing of phase
    // times from then on.
    const auto restored = qScopeGuard([this] { m_restoringEdits = false; });
    for (const auto &[field, value] : edits)
        DataSetServizi->setValue(field, value);
}

void dmdServizi::AggStato(const QString &word)
{
    if (DataSetOrariDispo->currentRow() >= 0 && !DataSetOrariDispo->value(QStringLiteral("fine")).isNull())
        return;   // the period is being ended by this record
    writePeriod(QStringLiteral("stato"), word);
}

void dmdServizi::AggPosizione(const QString &word)
{
    writePeriod(QStringLiteral("posizione"), word);
}

// Writes only for a live record of type Tipo118 or TipoAutomedica with an operational period
// chosen; otherwise it returns silently. Any column other than "stato" is taken as the position.
void dmdServizi::writePeriod(const QString &column, const QString &word)
{
    if (!IsLive || !hasRecord())
        return;
    const QString tipo = value(QStringLiteral("tipo")).toString();
    if (tipo != Tipo118 && tipo != TipoAutomedica)
        return;
    if (!qryMezziAttivi->isOpen() || !m_idOrari)
        return;
    // Only the period chosen for this record, and only while it is still
    // open: a period ended meanwhile by another desk is never written.
    VehiclePeriods periods(m_mod.connection());
    const bool written = column == QLatin1String("stato") ? periods.setState(*m_idOrari, word)
                                                          : periods.setPosition(*m_idOrari, word);
    // False means the period was no longer open to write, so there is nothing new to read back.
    if (written)
        reloadPeriod();
}

void dmdServizi::reloadPeriod()
{
    // Pending changes here are an end of availability marked but not yet saved; refreshing would
    // discard it.
    if (!DataSetOrariDispo->isOpen() || DataSetOrariDispo->hasPendingChanges())
        return;
    DataSetOrariDispo->refresh();
}

// ------------------------------------------------------------ the vehicle

QString dmdServizi::clientForAgreement(const QString &convenzione)
{
    // "H24" gives "118 H24" and "AGG" gives "118 AGGIUNTIVA"; every other agreement, an empty one
    // included, falls to Cliente118Gettone.
    if (convenzione == QLatin1String("H24") || convenzione == QLatin1String("H16"))
        return QStringLiteral("118 ") + convenzione;
    if (convenzione == QLatin1String("AGG"))
        return QStringLiteral("118 AGGIUNTIVA");
    return Cliente118Gettone;
}

// Makes a row of the operational vehicles the record's vehicle: copies vehicle, place of departure
// and crew, and loads the period and crew that later state changes and the end of availability act
// on. With `clientAndDae` false, client and DAE keep their values. A row out of range changes
// nothing.
void dmdServizi::chooseOperationalVehicle(int row, bool clientAndDae)
{
    if (!qryMezziAttivi->isOpen() || row < 0 || row >= qryMezziAttivi->count())
        return;
    qryMezziAttivi->setCurrentRow(row);
    setValue(QStringLiteral("mezzo"), qryMezziAttivi->value(QStringLiteral("mezzo")));
    if (clientAndDae) {
        const QString name = clientForAgreement(qryMezziAttivi->value(QStringLiteral("convenzione")).toString());
        // Stays null when the client list lacks the agreement's name, so the record's client is
        // then cleared rather than left from the vehicle chosen before.
        QVariant client;
        for (int i = 0; i < qryClienteList->count(); ++i)
            if (qryClienteList->value(i, QStringLiteral("ragsoc")).toString() == name)
                client = name;
        setValue(QStringLiteral("cliente"), client);
    }
    // From here on AggStato() and AggPosizione() write to this period, so it has to change
    // together with the vehicle.
    m_idOrari = qryMezziAttivi->value(QStringLiteral("id")).toInt();
    DataSetOrariDispo->setParam(QStringLiteral("id_orari"), *m_idOrari);
    DataSetOrariDispo->refresh();
    DataSetDispoEquipaggi->setParam(QStringLiteral("id_equipaggio"), qryMezziAttivi->value(QStringLiteral("id_equipaggio")));
    DataSetDispoEquipaggi->refresh();
    setValue(QStringLiteral("luogo_partenza"), qryMezziAttivi->value(QStringLiteral("posizione")));
    const bool crew = DataSetDispoEquipaggi->currentRow() >= 0;
    // Without a crew row all five fields are cleared, the dispatcher included, so nobody from a
    // previous vehicle's crew remains.
    for (const char *field : kCrew)
        setValue(QLatin1String(field), crew ? DataSetDispoEquipaggi->value(QLatin1String(field)) : QVariant());
    if (clientAndDae) {
        // Both a vehicle without a crew and a crew with a blank "m_dae" give "False", never a
        // null, because "dae" is a required column.
        const bool dae = crew && !isBlank(DataSetDispoEquipaggi->value(QStringLiteral("m_dae")));
        setValue(QStringLiteral("dae"), dae ? QStringLiteral("True") : QStringLiteral("False"));
    }
}

bool dmdServizi::chooseOperationalPeriod(int idOrari, bool clientAndDae)
{
    // Re-read first because the list may have changed since it was opened; the row is therefore
    // searched by period key. When the period is no longer in it, the record is left untouched and
    // the result is false.
    qryMezziAttivi->refresh();
    for (int row = 0; row < qryMezziAttivi->count(); ++row) {
        if (qryMezziAttivi->value(row, QStringLiteral("id")).toInt() == idOrari) {
            chooseOperationalVehicle(row, clientAndDae);
            return true;
        }
    }
    return false;
}

// Chooses a vehicle without an operational period. Dropping m_idOrari stops the state and position
// writes, and the null parameters detach the period and crew loaded for a previous vehicle. The
// crew already in the record is kept.
void dmdServizi::chooseParkVehicle(const QString &mezzo)
{
    setValue(QStringLiteral("mezzo"), mezzo.isEmpty() ? QVariant() : QVariant(mezzo));
    m_idOrari.reset();
    DataSetOrariDispo->setParam(QStringLiteral("id_orari"), QVariant());
    DataSetOrariDispo->refresh();
    DataSetDispoEquipaggi->setParam(QStringLiteral("id_equipaggio"), QVariant());
    DataSetDispoEquipaggi->refresh();
}

// ------------------------------------------------- the end of availability

bool dmdServizi::endAvailabilityOnSave()
{
    // Discards an end marked earlier, so a second call starts from the period as read and takes
    // the current time instead of finding its own earlier mark and returning false.
    keepAvailability();
    if (!m_idOrari || !DataSetOrariDispo->isOpen() || DataSetOrariDispo->currentRow() < 0 ||
        !DataSetOrariDispo->value(QStringLiteral("fine")).isNull())
        return false;
    // The clock is read once so that period and crew end at the same instant. Both are only marked
    // in the datasets; Save() writes them.
    const QDateTime now = QDateTime::currentDateTime();
    DataSetOrariDispo->setValue(QStringLiteral("fine"), now);
    DataSetOrariDispo->setValue(QStringLiteral("stato"), QStringLiteral("STACCATO"));
    if (DataSetDispoEquipaggi->isOpen() && DataSetDispoEquipaggi->currentRow() >= 0 &&
        DataSetDispoEquipaggi->value(QStringLiteral("fine")).isNull())
        DataSetDispoEquipaggi->setValue(QStringLiteral("fine"), now);
    return true;
}

// Takes back an end marked by endAvailabilityOnSave(), as long as it has not been saved.
void dmdServizi::keepAvailability()
{
    if (DataSetOrariDispo->hasPendingChanges())
        DataSetOrariDispo->cancelUpdates();
    if (DataSetDispoEquipaggi->hasPendingChanges())
        DataSetDispoEquipaggi->cancelUpdates();
}

// Both conditions are needed: a period read as already ended has an end but no pending change, and
// must not be ended again.
bool dmdServizi::endsAvailability() const
{
    return DataSetOrariDispo->hasPendingChanges() && DataSetOrariDispo->currentRow() >= 0 &&
           !DataSetOrariDispo->value(QStringLiteral("fine")).isNull();
}

void dmdServizi::writeEndOfAvailability()
{
    // Only what is still open is ended, and nothing is ever created: a period
    // ended meanwhile on another desk keeps its own end, reason and state.
    VehiclePeriods::End end;
    // These are the pending values of the dataset; endAvailabilityOnSave() put the end and the
    // state there.
    end.fine = DataSetOrariDispo->value(QStringLiteral("fine")).toDateTime();
    end.stato = DataSetOrariDispo->value(QStringLiteral("stato")).toString();
    end.motivo = DataSetOrariDispo->value(QStringLiteral("motivo_stacco"));
    const QVariant id = DataSetOrariDispo->value(QStringLiteral("id_orari"));
    VehiclePeriods periods(m_mod.connection());
    // Whoever ended the period, no crew stays active on it.
    if (!periods.endWithCrew(id, end))
        periods.endActiveCrews(id, end.fine);
}

// ------------------------------------------------------------ saving

QList<QPair<int, QVariant>> dmdServizi::linkTrasportati()
{
    // Returns each row it changed with its former key, for unlinkTrasportati() to restore. If the
    // record has key 812 and rows 0 and 1 are new without a key, both get 812 and the list holds
    // (0, null) and (1, null). With no record or no key yet it changes nothing.
    QList<QPair<int, QVariant>> linked;
    if (!hasRecord())
        return linked;
    const QVariant id = value(kIdServizio);
    if (nullOrZero(id))
        return linked;
    for (int row = 0; row < DataSetTrasport->count(); ++row) {
        // Rows already stored, and new rows that already carry a key, are left alone, so calling
        // this repeatedly is harmless.
        if (DataSetTrasport->rowState(row) != DataSet::RowState::Inserted)
            continue;
        const QVariant before = DataSetTrasport->value(row, kIdServizio);
        if (!nullOrZero(before))
            continue;
        linked << qMakePair(row, before);
        DataSetTrasport->setValue(row, kIdServizio, id);
    }
    return linked;
}

void dmdServizi::unlinkTrasportati(const QList<QPair<int, QVariant>> &linked)
{
    // The rows are found again by number, so none may be removed or moved between linking and
    // unlinking; the range test covers a list that has become shorter.
    for (const auto &[row, before] : linked)
        if (row < DataSetTrasport->count())
            DataSetTrasport->setValue(row, kIdServizio, before);
}

// Writes everything in one transaction and ends the editing. The order of the steps matters: the
// record first, since its insert yields the key, then linking the persons, then their rows, and
// the history after both. Both checks run before the unit of work exists, so a refused record
// leaves nothing to undo.
void dmdServizi::Save()
{
    checkRecord();
    checkTrasportati();
    const bool ending = endsAvailability();
    QList<QPair<int, QVariant>> linked;
    UnitOfWork save(m_mod.connection());
    save.add(DataSetServizi);
    // A record written only now gives its key here.
    save.addStep([&] { linked = linkTrasportati(); }, [&] { unlinkTrasportati(std::exchange(linked, {})); });
    save.add(DataSetTrasport);
    if (!IsLive)   // a stored service is corrected: its trail, in the same transaction
        save.addStep([this] { ServiceHistory::record(m_mod.connection(), *DataSetServizi, DataSetTrasport); });
    // The end is written by the step through VehiclePeriods, not by the datasets' own updates;
    // that is why they are passed to accept() and not to add().
    if (ending)
        save.addStep([&] { writeEndOfAvailability(); }).accept(DataSetOrariDispo).accept(DataSetDispoEquipaggi);
    // Waits for the commit so that values from a failed save do not enter the suggestions.
    save.afterCommit([this] { rememberSuggestions(); });
    save.commit();
    // A new record had no key until now; later refreshes of either dataset need it to read this
    // service.
    DataSetServizi->setParam(kIdServizio, value(kIdServizio));
    DataSetTrasport->setParam(kIdServizio, value(kIdServizio));
    // Also keeps CalcolaCosto() from changing the price after the save.
    m_editing = false;
}

Suggestions &dmdServizi::suggestions() const
{
    return m_mod.suggestions();
}

void dmdServizi::rememberSuggestions()
{
    Suggestions &lists = m_mod.suggestions();
    for (const char *column : {"motivo", "luogo_citta", "destinaz_citta", "destinaz"})
        lists.add(QStringLiteral("servizi"), QLatin1String(column), value(QLatin1String(column)).toString());
    for (int row = 0; row < DataSetTrasport->count(); ++row)
        for (const char *column : {"nominativo", "indirizzo", "cap", "paese"})
            lists.add(QStringLiteral("trasport"), QLatin1String(column),
                      DataSetTrasport->value(row, QLatin1String(column)).toString());
}

// ------------------------------------------------------------ persons

int dmdServizi::addTrasportato()
{
    const int row = DataSetTrasport->appendRow();
    if (hasRecord()) {
        const QVariant id = value(kIdServizio);
        // A record not yet stored has no key to give; the null marks the row for
        // linkTrasportati().
        DataSetTrasport->setValue(row, kIdServizio, nullOrZero(id) ? QVariant() : id);
        DataSetTrasport->setValue(row, QStringLiteral("num"), value(QStringLiteral("num")));
    }
    // "socio" is required, so it starts at 0, which CalcolaCosto() reads as not a member.
    DataSetTrasport->setValue(row, QStringLiteral("socio"), 0);
    return row;
}

void dmdServizi::saveTrasportati()
{
    // Runs even when nothing is pending, so an incomplete person is reported in any case.
    checkTrasportati();
    if (!DataSetTrasport->hasPendingChanges())
        return;
    if (nullOrZero(value(kIdServizio))) {
        // The persons carry the record's key: write the record first.
        if (!IsLive)
            throw Error(QStringLiteral("La scheda non è ancora stata registrata."));
        // This write is committed on its own: if the persons fail afterwards, the record remains
        // stored. If it throws, the persons are not written and stay pending.
        SaveAndEdit();
    }
    QList<QPair<int, QVariant>> linked;
    UnitOfWork save(m_mod.connection());
    // After SaveAndEdit() the new rows are already linked and this finds nothing to do; it serves
    // rows without a key on a record that already has one.
    save.addStep([&] { linked = linkTrasportati(); }, [&] { unlinkTrasportati(std::exchange(linked, {})); });
    save.add(DataSetTrasport);
    if (!IsLive)   // the persons alone are written: their trail only
        save.addStep([this] { ServiceHistory::record(m_mod.connection(), *DataSetServizi, DataSetTrasport, false); });
    save.afterCommit([this] { rememberSuggestions(); });
    save.commit();
}

// ------------------------------------------------------------ price

void dmdServizi::CalcolaCosto(int cod, const FramePriceInputs &frame)
{
    // A stored service under correction keeps the price it has: outside live editing nothing is
    // calculated.
    if (!IsLive || !m_editing || !hasRecord())
        return;
    PriceParams params;
    qryCosto->setParam(QStringLiteral("codiceserv"), cod);
    qryCosto->open();
    // Without a price row for the code the parameters stay at the defaults of PriceParams and the
    // calculation still runs.
    if (!qryCosto->isEmpty()) {
        qryCosto->setCurrentRow(0);
        params.costoFisso = number(qryCosto, "costo_fisso");
        params.costoKm = number(qryCosto, "costo_km");
        params.secondoTrasportato = number(qryCosto, "secondo_trasportato");
        params.fermoMacchina = number(qryCosto, "fermo_macchina");
        params.accompagnatore = number(qryCosto, "accompagnatore");
        params.scontoSoci = int(number(qryCosto, "sconto_soci"));
    }
    qryCosto->close();

    PriceInputs in;
    in.km = value(QStringLiteral("km")).toInt();
    in.persons = DataSetTrasport->count();
    in.oreFermo = frame.oreFermo;
    in.scontoSoci = frame.scontoSoci;
    in.escort = !isBlank(value(QStringLiteral("milite")));
    // Stops at the first member found; one is enough.
    for (int row = 0; row < DataSetTrasport->count() && !in.memberCarried; ++row)
        in.memberCarried = DataSetTrasport->value(row, QStringLiteral("socio")).toInt() != 0;
    in.cliente = value(QStringLiteral("cliente")).toString();
    in.stato = value(QStringLiteral("stato"));
    in.templatePrice = m_templatePrice;
    // The qualified name picks the free function, since the bare one would find this member
    // function first. No result leaves the "costo" field as it is.
    if (const std::optional<double> price = quadrillo::CalcolaCosto(cod, params, in))
        setValue(QStringLiteral("costo"), *price);
}

// ------------------------------------------------------------ templates

TemplateApplication dmdServizi::applyModello(const QVariant &idModello, const std::function<void()> &computePrice)
{
    loadTemplate(*qryModelli, idModello);
    if (qryModelli->isEmpty())
        throw Error(QStringLiteral("Modello %1 non trovato.").arg(idModello.toString()));
    qryModelli->setCurrentRow(0);
    // Must happen before the template is applied: computePrice is handed to applyTemplate(), and a
    // calculation through CalcolaCosto() would otherwise still use the price of the previous
    // template.
    m_templatePrice.reset();
    const TemplateApplication applied = applyTemplate(*qryModelli, *DataSetServizi, *DataSetTrasport, computePrice);
    // Remembered only when the template's price was copied into the record; later calculations
    // then receive it as templatePrice until the type changes or another template is applied.
    if (applied.priceCopied)
        m_templatePrice = qryModelli->value(0, QStringLiteral("costo")).toDouble();
    return applied;
}

// ------------------------------------------------------------ clients

void dmdServizi::applyCliente()
{
    // The client is written first, so the lists re-read below already show it. This record and the
    // main module each hold their own client list, and a closed one is not opened here.
    UnitOfWork::apply(m_mod.connection(), {DataSetcliente});
    if (qryClienteList->isOpen())
        qryClienteList->refresh();
    if (m_mod.qryClienteList->isOpen())
        m_mod.qryClienteList->refresh();
}

} // namespace quadrillo
