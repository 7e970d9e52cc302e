#pragma once
// The members export ("Estrazione" of "Gestione Soci"): the chosen columns of
// `soci`, of every member or of the members in good standing for a year, to a
// comma-separated file that spreadsheets read. The file keeps the layout the
// association's stored files have: a first line with the column names
// separated by commas, then one line per member in which every value is
// enclosed in double quotation marks (inner ones doubled) and followed by a
// comma, an empty value written as nothing; dates as dd/mm/yyyy; UTF-8.
// A value that would start a formula in a spreadsheet is written behind an
// apostrophe.
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

namespace quadrillo {

class Connection;

struct ExportColumn {
    QString field;
    QString caption;   // the check box of "Dati da estrarre..."
    bool ticked;       // ticked when the page opens
};

struct MembersExportRequest {
    enum class Standing { All, CurrentYear, Year };
    QStringList fields;   // the ticked columns, in any order
    Standing standing = Standing::CurrentYear;
    QString yearText;     // for Standing::Year
    QString path;
};

struct ExportStatement {
    QString sql;
    QVariantMap binds;
};

class MembersExport {
public:
    // The columns in the order they are written.
    static const QList<ExportColumn> &columns();
    // "soci.csv" in the user's desktop folder, or in the home folder when there is none.
    static QString defaultPath();

    // The statement of a request; a member is written once however many
    // renewals it has for the year. Empty sql when no column is ticked.
    static ExportStatement statement(const MembersExportRequest &request, int currentYear);
    // One value as written: quoted, inner quotes doubled; nothing when empty.
    // A value a spreadsheet would take for a formula gets a leading
    // apostrophe (data/SpreadsheetText.h).
    static QString csvValue(const QVariant &value);

    enum class Outcome { Exported, YearMissing, NoColumns, Failed };
    // Writes the file and tells the operator the result ("Esportati N
    // record." or the writer's error). The file is written beside the target
    // and replaces it only once complete. `progress` follows the rows (done,
    // total) and gets (0, 0) at the end.
    static Outcome run(Connection &db, const MembersExportRequest &request,
                       const std::function<void(int done, int total)> &progress = {}, int *written = nullptr);
};

} // namespace quadrillo
