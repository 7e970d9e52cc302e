/*
 * Turns service data into printable content in two shapes: a table of texts for the whole list and
 * an HTML page for one service. Fixed tables pair database field names with Italian captions, and
 * their order is the print order. serviceListTable() walks the chosen columns over every row of a
 * result, while serviceSheetHtml() walks the sheet groups over the field map of one service. Both
 * pass service values through reportCellText(), so a date or an empty value reads the same in the
 * list and on the sheet.
 */
#include "services/ServiceListReport.h"

#include <QDate>
#include <QDateTime>

namespace quadrillo {

namespace {
QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// A value that converts to a date is printed day first, so 5 March 2024 becomes 05/03/2024. Text
// that is no valid date is returned as it stands instead of vanishing from the page, and null
// gives an empty text.
QString dateText(const QVariant &value)
{
    if (value.isNull())
        return {};
    const QDate date = value.toDate();
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : value.toString();
}

// The style travels inside the document, so the page needs no outside resource.
QString headerStyle()
{
    return QStringLiteral("<style>body { font-family: sans-serif; font-size: 8pt; } "
                          "th { background-color: #d8d8d8; text-align: left; } h2 { margin-bottom: 2px; }</style>");
}
} // namespace

// A column's position is its identity: serviceListColumnGroup() decides by index, counted from 0.
// Field and title cannot stand in for it, because id_fattura feeds columns 5, 10 and 11, and the
// titles "Destinazione" and "Comune" each occur twice. Inserting or moving an entry therefore
// means changing the index ranges there too.
const QList<ReportColumn> &serviceListColumns()
{
    static const QList<ReportColumn> columns = {
        {QStringLiteral("num"), QStringLiteral("Interno")},
        {QStringLiteral("num118"), QStringLiteral("Missione")},
        {QStringLiteral("data_serv"), QStringLiteral("Giorno")},
        {QStringLiteral("ora_serv"), QStringLiteral("Ora")},
        {QStringLiteral("centralino"), QStringLiteral("Centralino")},
        {QStringLiteral("id_fattura"), QStringLiteral("ID Ricevuta")},
        {QStringLiteral("tipo"), QStringLiteral("Tipo")},
        {QStringLiteral("cliente"), QStringLiteral("Cliente")},
        {QStringLiteral("motivo"), QStringLiteral("Motivo")},
        {QStringLiteral("mezzo"), QStringLiteral("Mezzo")},
        {QStringLiteral("id_fattura"), QStringLiteral("Bolla")},
        {QStringLiteral("id_fattura"), QStringLiteral("2° Bolla")},
        {QStringLiteral("riferimenti"), QStringLiteral("Riferimenti")},
        {QStringLiteral("ora_part"), QStringLiteral("Partenza")},
        {QStringLiteral("trasp_a"), QStringLiteral("Invio")},
        {QStringLiteral("ora_posto"), QStringLiteral("Posto")},
        {QStringLiteral("stato"), QStringLiteral("Esito")},
        {QStringLiteral("ora_caric"), QStringLiteral("Caricato")},
        {QStringLiteral("trasp_r"), QStringLiteral("Trasporto")},
        {QStringLiteral("ora_dest"), QStringLiteral("Destinazione")},
        {QStringLiteral("ora_lib"), QStringLiteral("Libero P.S.")},
        {QStringLiteral("ora_rientro"), QStringLiteral("Rientro")},
        {QStringLiteral("ora_fine"), QStringLiteral("Fine")},
        {QStringLiteral("cs"), QStringLiteral("Capo Squadra")},
        {QStringLiteral("autista"), QStringLiteral("Autista")},
        {QStringLiteral("milite"), QStringLiteral("Milite")},
        {QStringLiteral("milite2"), QStringLiteral("Milite / Allievo")},
        {QStringLiteral("luogo"), QStringLiteral("Luogo")},
        {QStringLiteral("luogo_citta"), QStringLiteral("Comune")},
        {QStringLiteral("destinaz"), QStringLiteral("Destinazione")},
        {QStringLiteral("destinaz_citta"), QStringLiteral("Comune")},
        {QStringLiteral("luogo_partenza"), QStringLiteral("Partenza da:")},
        {QStringLiteral("deleted"), QStringLiteral("Annullato")},
    };
    return columns;
}

// The numbers are positions in serviceListColumns(). For example 13 (ora_part) falls in 12 to 22
// and gives Dati118, while 23 (cs) opens the crew range. What no test catches, namely 0, 2 to 6,
// 32 and an index outside the list, ends as Always.
ColumnGroup serviceListColumnGroup(int column)
{
    if (column == 10 || column == 11)
        return ColumnGroup::Never;
    if (column >= 7 && column <= 9)
        return ColumnGroup::InfoBase;
    if (column == 1 || (column >= 12 && column <= 22))
        return ColumnGroup::Dati118;
    if (column >= 23 && column <= 26)
        return ColumnGroup::Equipaggio;
    if (column >= 27 && column <= 31)
        return ColumnGroup::ComuniIndirizzi;
    return ColumnGroup::Always;
}

// The list is built at the first call and shared afterwards, so callers get a reference that stays
// valid. Fields are looked up by name in the service's map; km appears here although the list's
// grid has no such column.
const QList<SheetGroup> &serviceSheetGroups()
{
    static const QList<SheetGroup> groups = {
        {{},
         {{QStringLiteral("Servizio numero:"), QStringLiteral("num")},
          {QStringLiteral("Tipologia:"), QStringLiteral("tipo")},
          {QStringLiteral("Cliente/Convenzione:"), QStringLiteral("cliente")},
          {QStringLiteral("Giorno:"), QStringLiteral("data_serv")},
          {QStringLiteral("Scheda 118:"), QStringLiteral("num118")},
          {QStringLiteral("Partenza da:"), QStringLiteral("luogo_partenza")}}},
        {QStringLiteral("Luogo di intervento"),
         {{QStringLiteral("Città:"), QStringLiteral("luogo_citta")},
          {QStringLiteral("Motivo:"), QStringLiteral("motivo")},
          {QStringLiteral("Codice invio:"), QStringLiteral("trasp_a")},
          {QStringLiteral("Altri riferimenti:"), QStringLiteral("riferimenti")},
          {QStringLiteral("Via/Piazza:"), QStringLiteral("luogo")},
          {QStringLiteral("Mezzo inviato:"), QStringLiteral("mezzo")},
          {QStringLiteral("Ora chiamata:"), QStringLiteral("ora_serv")}}},
        {QStringLiteral("Equipaggio"),
         {{QStringLiteral("Autista:"), QStringLiteral("autista")},
          {QStringLiteral("Milite:"), QStringLiteral("milite")},
          {QStringLiteral("Centralino:"), QStringLiteral("centralino")},
          {QStringLiteral("Capo Servizio:"), QStringLiteral("cs")},
          {QStringLiteral("Milite/Allievo:"), QStringLiteral("milite2")}}},
        {QStringLiteral("Orari"),
         {{QStringLiteral("Sul posto alle:"), QStringLiteral("ora_posto")},
          {QStringLiteral("Stato:"), QStringLiteral("stato")},
          {QStringLiteral("Ora caricato:"), QStringLiteral("ora_caric")}}},
        {QStringLiteral("Luogo di destinazione"),
         {{QStringLiteral("Città:"), QStringLiteral("destinaz_citta")},
          {QStringLiteral("Codice trasporto:"), QStringLiteral("trasp_r")},
          {QStringLiteral("Km:"), QStringLiteral("km")},
          {QStringLiteral("Ora inizio rientro:"), QStringLiteral("ora_rientro")},
          {QStringLiteral("Via/Piazza:"), QStringLiteral("destinaz")},
          {QStringLiteral("Arrivo ore:"), QStringLiteral("ora_dest")},
          {QStringLiteral("Liberi da P.S. ore:"), QStringLiteral("ora_lib")},
          {QStringLiteral("Fine Servizio ore:"), QStringLiteral("ora_fine")}}},
    };
    return groups;
}

// These fields belong to a row of trasport, not to the service, so they are looked up in each
// person's own map.
const QList<SheetLine> &transportedSheetLines()
{
    static const QList<SheetLine> lines = {
        {QStringLiteral("Nominativo:"), QStringLiteral("nominativo")},
        {QStringLiteral("Città:"), QStringLiteral("paese")},
        {QStringLiteral("Indirizzo:"), QStringLiteral("indirizzo")},
        {QStringLiteral("C.A.P.:"), QStringLiteral("cap")},
    };
    return lines;
}

// The captions double as output: serviceSheetHtml() joins those of the set flags into one
// sentence, in this order.
const QList<SheetLine> &otherVehicleFlags()
{
    static const QList<SheetLine> flags = {
        {QStringLiteral("MSA"), QStringLiteral("msa")},
        {QStringLiteral("Altro MSB"), QStringLiteral("msb")},
        {QStringLiteral("Elisoccorso"), QStringLiteral("eli")},
        {QStringLiteral("VV.F."), QStringLiteral("vvf")},
        {QStringLiteral("Forze dell'ordine"), QStringLiteral("poliz")},
        {QStringLiteral("Altro / vedi note"), QStringLiteral("vnote")},
    };
    return flags;
}

// The comparison is exact and case-sensitive. A null, "1", "true" or a real boolean, which Qt
// converts to lower-case "true", counts as not set.
bool flagSet(const QVariant &value)
{
    return value.toString() == QStringLiteral("True");
}

// The order of the tests matters: null leaves first, so the later conversions never turn a missing
// value into a printed one. The field name takes part because the value alone cannot tell a
// cancellation mark from an ordinary number.
QString reportCellText(const QString &field, const QVariant &value)
{
    if (value.isNull())
        return {};   // a column without a value ("ID Ricevuta" of most services) stays empty
    if (field == QStringLiteral("deleted"))
        return value.toInt() == 1 ? QStringLiteral("Sì") : QString();
    // Either sign is enough: a real date under another name is formatted, and so is a field
    // beginning with "data" whose value arrives as text.
    if (value.typeId() == QMetaType::QDate || field.startsWith(QStringLiteral("data")))
        return dateText(value);
    return value.toString();
}

// Decides by field name alone. The prefix tests cover families, so data_serv and ora_part are
// whole while cliente or luogo may be shortened; a new time column named with "ora_" is covered
// without a change here.
bool wholeColumn(const QString &field)
{
    return field == QLatin1String("num") || field == QLatin1String("num118") || field == QLatin1String("id_fattura") ||
           field == QLatin1String("deleted") || field == QLatin1String("km") || field.startsWith(QLatin1String("data")) ||
           field.startsWith(QLatin1String("ora_"));
}

// Fills the table in the order it is printed: heading lines, column heads, rows, footer. `result`
// is not const because walking its rows goes through it, and `columns` may be any selection in any
// order, since positions are looked up by field name.
TableReport serviceListTable(const QString &title, ServiceResult &result, const QList<ReportColumn> &columns)
{
    TableReport table;
    table.title = title;
    table.lines = result.filter().describe();
    table.lines << QStringLiteral("Stampato il ") + QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh.mm"));
    // Runs parallel to `columns`: entry i holds where column i's value sits in a result row.
    // Looking the names up once here spares a search for every cell.
    QVector<int> indexes;
    for (const ReportColumn &column : columns) {
        table.columns.append({column.title, wholeColumn(column.field)});
        indexes << result.fieldIndex(column.field);
    }
    result.forEachRow([&](const QVector<QVariant> &row) {
        QStringList cells;
        cells.reserve(columns.size());
        // A negative index means the result has no such field; the cell then becomes an empty text
        // instead of reading outside the row, and later cells keep their place under their heads.
        for (int i = 0; i < columns.size(); ++i)
            cells << reportCellText(columns.at(i).field, indexes.at(i) >= 0 ? row.at(indexes.at(i)) : QVariant());
        table.rows.append(cells);
        return true;
    });
    // Taken after all rows have been walked, for the footer. Rows and services differ when a
    // service is listed once per matching person: 5 rows from 3 services print both counts, while
    // equal counts print only the first.
    const ServiceTotals &totals = result.totals();
    QString line = QStringLiteral("Totali : %1").arg(totals.rows);
    if (totals.services != totals.rows)
        line += QStringLiteral("   Servizi: %1").arg(totals.services);
    // The arg() calls bind to the second literal only, before the joining, so they cannot touch
    // the text already in `line`.
    table.footer << line + QStringLiteral("   Annullati: %1   Km: %2").arg(totals.cancelled).arg(totals.km);
    return table;
}

// Builds the page from top to bottom by appending: service groups, persons, medical team, other
// vehicles, notes and, last, the cancellation notice. A field missing from the map yields a null
// value, so its caption is still printed with nothing after it.
QString serviceSheetHtml(const ServiceSheet &sheet)
{
    const QVariantMap &s = sheet.service;
    // Caption and value are both escaped here, so callers must pass plain text; text escaped
    // beforehand would show its entities in print.
    auto line = [](const QString &caption, const QString &value) {
        return escaped(caption) + QStringLiteral(" <b>") + escaped(value) + QStringLiteral("</b><br>");
    };
    QString html = QStringLiteral("<html><head><meta charset=\"utf-8\">") + headerStyle() +
                   QStringLiteral("</head><body><h2>Scheda Servizio</h2>");
    for (const SheetGroup &group : serviceSheetGroups()) {
        if (!group.title.isEmpty())
            html += QStringLiteral("<h3>") + escaped(group.title) + QStringLiteral("</h3>");
        html += QStringLiteral("<p>");
        for (const SheetLine &l : group.lines)
            html += line(l.caption, reportCellText(l.field, s.value(l.field)));
        html += QStringLiteral("</p>");
    }
    html += QStringLiteral("<h3>Trasportato/i</h3>");
    // With no persons the heading stands alone, as each person adds one paragraph of its own.
    for (const QVariantMap &person : sheet.transported) {
        html += QStringLiteral("<p>");
        for (const SheetLine &l : transportedSheetLines())
            html += line(l.caption, person.value(l.field).toString());
        html += QStringLiteral("</p>");
    }
    html += QStringLiteral("<p>") + line(MedicalTeamFlag.caption, flagSet(s.value(MedicalTeamFlag.field)) ? "Sì" : "No") +
            QStringLiteral("</p><h3>Altri mezzi intervenuti</h3><p>");
    // Captions are collected first so that an empty list can print "nessuno" and a filled one gets
    // commas only between its entries.
    QStringList present;
    for (const SheetLine &flag : otherVehicleFlags())
        if (flagSet(s.value(flag.field)))
            present << flag.caption;
    // The notes are escaped before their newlines become line breaks. In the opposite order the
    // inserted break tags would themselves be escaped and printed as text.
    html += escaped(present.isEmpty() ? QStringLiteral("nessuno") : present.join(QStringLiteral(", "))) +
            QStringLiteral("</p><h3>Note di servizio</h3><p>") +
            escaped(s.value(QStringLiteral("note")).toString()).replace(u'\n', QStringLiteral("<br>")) +
            QStringLiteral("</p>");
    // A null or absent mark converts to 0, so only a stored 1 prints the notice.
    if (s.value(QStringLiteral("deleted")).toInt() == 1)
        html += QStringLiteral("<p style=\"color:#8b0000\"><b>SERVIZIO ANNULLATO</b></p>");
    return html + QStringLiteral("</body></html>");
}

} // namespace quadrillo
