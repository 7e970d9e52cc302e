/*
 * Turns a choice from a fixed list into SMS text filled from the mission record, and queues the
 * final text for the vehicle's phone. choose and items are tied by position: the index is the
 * place in the list, and entries without a case of their own are used word for word. send takes
 * the text as a parameter and does not look at the choice, so whatever was typed or edited in
 * between is what goes out. Nothing is kept between calls.
 */
#include "services/MissionSmsText.h"

#include "data/ModServ.h"
#include "data/Prompt.h"
#include "data/Registries.h"
#include "data/Utils.h"
#include "messaging/SmsGateway.h"
#include "services/ServiceCodes.h"
#include "services/dmdServizi.h"

namespace quadrillo {

QStringList MissionSmsText::items()
{
    // The order is part of the logic: choose tests these positions by number, so inserting or
    // moving an entry means renumbering its cases.
    return {QStringLiteral("Posizione e/o stato?"),
            QStringLiteral("Inizio Missione"),
            QStringLiteral("Modifica dati missione"),
            QStringLiteral("Missione Interrotta"),
            QStringLiteral("Liberi/fine missione"),
            QStringLiteral("Colonnina/stazionamento"),
            QStringLiteral("Contattare la sede appena possibile"),
            QStringLiteral("Contattare la C.O. 118 appena possibile"),
            QStringLiteral("La C.O. chiede di eseguire E.C.G."),
            QStringLiteral("Altro/inserisci il testo libero")};
}

MissionSmsChoice MissionSmsText::choose(int index, const dmdServizi &dm)
{
    auto field = [&dm](const char *name) { return dm.value(QLatin1String(name)).toString(); };
    auto mission = [&](const QString &prefix) {
        // The seven values go into one arg call, which replaces them in a single pass. With
        // chained calls, a place name containing "%3" would be taken for a placeholder.
        return prefix + QStringLiteral("Missione 118 %1 Ora: %2 Mot.: %3 Cod %4 - Comune: %5 Luogo: %6 Rif: %7")
                            .arg(field("num118"), field("ora_serv"), field("motivo"), field("trasp_a"),
                                 field("luogo_citta"), field("luogo"), field("riferimenti"));
    };
    MissionSmsChoice choice;
    switch (index) {
    case 1: choice.text = mission(QString()); break;
    case 2: choice.text = mission(QStringLiteral("Modifica ")); break;
    case 3:
        // For any other outcome the text stays empty and only the notice is filled.
        if (field("stato") == OutcomeInterrotta)
            choice.text = QStringLiteral("Missione interrotta alle ore: %1").arg(field("ora_lib"));
        else
            choice.notice = QStringLiteral("La missione non risulta interrotta");
        break;
    case 4: choice.text = QStringLiteral("Liberi alle ore: %1 servizio interno n: %2").arg(field("ora_lib"), field("num")); break;
    case 5: {
        const DataSet *period = dm.DataSetOrariDispo;
        // The position comes from the vehicle's availability period, not the mission record. With
        // the dataset closed or no current row, the message ends after the colon.
        const QString position = period->isOpen() && period->currentRow() >= 0
                                     ? period->value(QStringLiteral("posizione")).toString()
                                     : QString();
        choice.text = QStringLiteral("Colonnina/stazionamento: %1").arg(position);
        break;
    }
    case 9: choice.editable = true; break;
    default:
        // Covers 0, 6, 7 and 8, whose list entry is the message itself. An index outside the list,
        // such as -1, yields an empty choice.
        if (index >= 0 && index < items().size())
            choice.text = items().at(index);
        break;
    }
    return choice;
}

int MissionSmsText::pieces(const QString &text)
{
    return smsPieceCount(text);
}

bool MissionSmsText::send(ModServ &mod, bool smsEnabled, const QString &mezzo, const QString &text)
{
    // Tested first, so the phone registry is not read while SMS handling is off.
    if (!smsEnabled) {
        showError(QStringLiteral("SMS Disabilitati"));
        return false;
    }
    const QStringList phones = Registries::vehiclePhones(mod.connection(), mezzo);
    // Several numbers stop the sending just as none does; phones.first() below relies on exactly
    // one.
    if (phones.size() != 1) {
        showError(QStringLiteral("Attenzione, nessun numero telefonico memorizzato per il mezzo ") + mezzo);
        return false;
    }
    QString plain = text;
    // Each character is replaced one for one, so "\r\n" becomes two blanks and the length stays
    // that of the text passed in.
    plain.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    QueueSms(mod, phones.first(), plain);
    showInformation(QStringLiteral("Messaggio in coda per l'invio al numero %1 (%2 SMS).\r\n"
                                   "L'esito dell'invio compare nell'archivio S.M.S., cartella Outbox.")
                        .arg(phones.first())
                        .arg(smsPieceCount(plain)));
    return true;
}

} // namespace quadrillo
