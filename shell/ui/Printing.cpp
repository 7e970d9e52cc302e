#include "shell/ui/Printing.h"

#include <QFile>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextDocument>

namespace quadrillo {

QPrinter &programPrinter()
{
    // Lives for the whole run; never destroyed after the application object.
    static auto *printer = new QPrinter(QPrinter::HighResolution);
    return *printer;
}

void ShowPrinterSetup(QWidget *parent)
{
    QPrintDialog dialog(&programPrinter(), parent);
    dialog.setWindowTitle(QStringLiteral("Imposta stampante"));
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    dialog.exec();
}

void printHtml(const QString &html, QPrinter &printer)
{
    // A document without a page size of its own is laid out on the printer's
    // pages, with the page number at the foot of each.
    QTextDocument document;
    document.setHtml(html);
    document.print(&printer);
}

void previewHtml(QWidget *parent, const QString &title, const QString &html, QPageLayout::Orientation orientation)
{
    QPrinter &printer = programPrinter();
    const QPageLayout::Orientation before = printer.pageLayout().orientation();
    printer.setPageOrientation(orientation);
    QPrintPreviewDialog preview(&printer, parent);
    preview.setWindowTitle(title);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&html](QPrinter *target) { printHtml(html, *target); });
    preview.exec();
    printer.setPageOrientation(before);
}

bool saveHtmlAsPdf(const QString &html, const QString &path, const QString &title,
                   QPageLayout::Orientation orientation)
{
    {
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly))
            return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setDocName(title);
    printer.setPageSize(programPrinter().pageLayout().pageSize());
    printer.setPageOrientation(orientation);
    printHtml(html, printer);
    return QFile(path).size() > 0;
}

} // namespace quadrillo
