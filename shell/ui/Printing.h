#pragma once
// The program's printer: chosen and set up once from the main menu
// ("Imposta stampante..."), used by every print of the program.
class QPrinter;
class QWidget;

namespace quadrillo {

QPrinter &programPrinter();
// The system's printer set-up dialog on the program's printer.
void ShowPrinterSetup(QWidget *parent);

} // namespace quadrillo
