/*
 * Makes Italian the default QLocale, so 1234.5 is written 1234,5 without grouping.
 */
#include "data/Formats.h"

#include <QLocale>

namespace quadrillo {

void applyProcessFormats()
{
    QLocale locale(QLocale::Italian, QLocale::Italy);
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(locale);
}

} // namespace quadrillo
