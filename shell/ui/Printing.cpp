#include "shell/ui/Printing.h"

#include <QPrintDialog>
#include <QPrinter>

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

} // namespace quadrillo
