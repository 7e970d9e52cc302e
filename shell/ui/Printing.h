#pragma once
// The program's printer: chosen and set up once from the main menu
// ("Imposta stampante..."), used by every print of the program; and the one
// printing path of the program's reports, which are HTML documents: printed
// page by page (a table's heading row repeats on every page, the page number
// at the foot), shown first in a print preview, or saved as a PDF file.
#include <QPageLayout>
#include <QString>

class QPrinter;
class QWidget;

namespace quadrillo {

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

} // namespace quadrillo
