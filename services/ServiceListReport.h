#pragma once
// The printed pages of the service list and of one service's summary for the
// program's printing path (shell/ui/Printing.h): the list as a table of texts
// (a title, the filters used, the rows, the totals), the summary as HTML in
// which every database text is escaped, so it prints as written.
#include "data/TableReport.h"
#include "services/ServiceList.h"
#include "services/ServiceResult.h"

#include <QList>
#include <QString>

namespace quadrillo {

// The lines of the summary, group by group (an empty title: the top lines).
struct SheetLine {
    QString caption;
    QString field;
};
struct SheetGroup {
    QString title;
    QList<SheetLine> lines;
};
const QList<SheetGroup> &serviceSheetGroups();
// "Trasportato/i": the lines of one person, and the flag of the medical team.
const QList<SheetLine> &transportedSheetLines();
inline const SheetLine MedicalTeamFlag{QStringLiteral("Equipe medica a bordo"), QStringLiteral("msaonb")};
// "Altri mezzi intervenuti": check boxes, ticked when the column holds "True".
const QList<SheetLine> &otherVehicleFlags();
// The flags of servizi hold the texts "True" and "False".
bool flagSet(const QVariant &value);

struct ReportColumn {
    QString field;
    QString title;
};

// The 33 columns of the service list's grid, in order.
const QList<ReportColumn> &serviceListColumns();
// Which check box of "Estrai..." shows a column of the grid.
enum class ColumnGroup { Always, Never, InfoBase, Dati118, Equipaggio, ComuniIndirizzi };
ColumnGroup serviceListColumnGroup(int column);

// The list: `columns` of every row of `result` (read to the end, page by
// page), the filters and the print date under the title, the totals after.
// Numbers, dates and times are whole columns (never shortened in print).
TableReport serviceListTable(const QString &title, ServiceResult &result, const QList<ReportColumn> &columns);
bool wholeColumn(const QString &field);
// The summary of one service ("Scheda Servizio").
QString serviceSheetHtml(const ServiceSheet &sheet);

// A cell as the list shows it: dates "dd/MM/yyyy", "Annullato" as "Sì"/"".
QString reportCellText(const QString &field, const QVariant &value);

} // namespace quadrillo
