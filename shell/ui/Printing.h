#pragma once
// The program's printer: chosen and set up once from the main menu
// ("Imposta stampante..."), used by every print of the program; and the
// printing paths of the program's reports, each shown first in a print
// preview or saved as a PDF file:
// - HTML documents (the feed reports, the service summary), printed page by
//   page (a table's heading row repeats on every page, the page number at
//   the foot);
// - tables of texts (data/TableReport.h: the service list), on landscape
//   pages: each column as wide as its texts, narrowed only when the page
//   is full, and then a text is shortened with "…", never broken inside a
//   word; headings wrap between words; one line per row; the heading on
//   every page and "Pagina N di M" at the foot.
#include <QPageLayout>
#include <QString>

#include <functional>

class QPrinter;
class QWidget;

namespace quadrillo {

struct TableReport;

QPrinter &programPrinter();
// The system's printer set-up dialog on the program's printer.
void ShowPrinterSetup(QWidget *parent);

// Prints a report on `printer`.
void printHtml(const QString &html, QPrinter &printer);
// The print preview of a report on the program's printer, modally; from it
// the report goes to the printer. The orientation holds for this report only.
void previewHtml(QWidget *parent, const QString &title, const QString &html,
                 QPageLayout::Orientation orientation = QPageLayout::Portrait);
// Writes a report as a PDF file ("Salva come PDF"). Returns false when the
// file cannot be written.
bool saveHtmlAsPdf(const QString &html, const QString &path, const QString &title,
                   QPageLayout::Orientation orientation = QPageLayout::Portrait);

// The same for a table, always on landscape pages.
void printTable(const TableReport &table, QPrinter &printer);
void previewTable(QWidget *parent, const TableReport &table);
bool saveTableAsPdf(const TableReport &table, const QString &path);

} // namespace quadrillo
