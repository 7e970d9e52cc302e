#pragma once
// A printed list as rows of texts: a title with lines under it (the filters,
// the print date), one heading per column, one line per row, and lines after
// the table (the totals). Built by the areas without widgets; laid out and
// printed by shell/ui/Printing.h on landscape pages, every column as wide as
// its texts need while the page allows.
#include <QList>
#include <QString>
#include <QStringList>

namespace quadrillo {

struct TableReport {
    struct Column {
        QString title;
        // Numbers, dates and times: printed whole, never shortened.
        bool whole = false;
    };

    QString title;
    QStringList lines;
    QList<Column> columns;
    QList<QStringList> rows;   // one text per column
    QStringList footer;
};

} // namespace quadrillo
