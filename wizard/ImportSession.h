#pragma once
// What "Import" does: optionally create the new catalog from the creation
// script and set its section passwords, connect both catalogs and convert
// the checked tables.
#include "data/SectionPasswords.h"
#include "data/Settings.h"
#include "wizard/Catalog.h"
#include "wizard/Conversion.h"

namespace quadrillo::wizard {

struct ImportRequest {
    ConnectionSettings oldLogin;   // catalog: the version-4 catalog
    ConnectionSettings newLogin;   // catalog: the version-5 catalog
    bool createCatalog = false;
    QString scriptPath;            // the creation script, when the catalog is created
    QList<TableBox> tables;
    int batchRows = 1000;
    // Off: every table goes through the program even when both catalogs are
    // on one server (as between two servers).
    bool serverCopy = true;
    // The section passwords of a created catalog, by section code; a section
    // left out gets a new random password. Unused for an existing catalog,
    // whose passwords stay as they are.
    QHash<QString, QString> sectionPasswords;
};

struct ImportResult : ConversionResult {
    bool catalogCreated = false;
    // The passwords set on the created catalog, and whether they were drawn
    // at random (the window shows those once and offers to save them).
    QList<SectionPassword> passwords;
    bool passwordsGenerated = false;
};

// The summary's line on the section passwords, before and after the import.
QString passwordPlanLine(const ImportRequest &request);

// The lines the summary page starts with.
QStringList summaryLog(const ImportRequest &request);

// Runs the import on the wizard's two connections, which stay open after it.
// A created catalog gets its section passwords before any table is converted.
// Throws Error (DbError) when the catalog cannot be created or a connection
// cannot be opened; a failure during the conversions is in the result.
ImportResult runImport(const ImportRequest &request, CatalogConnection &oldDb, CatalogConnection &newDb,
                           const ConversionHooks &hooks);

// The end of an import in words: the status line and the closing message.
struct ImportOutcome {
    QString status;
    QString message;
    bool complete = false;   // every row converted and nothing stopped
};
ImportOutcome describeOutcome(const ConversionResult &result);

} // namespace quadrillo::wizard
