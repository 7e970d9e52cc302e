/*
 * Prepares, runs and words one import. The same request feeds the opening summary and the run,
 * which has both catalogs connected before the converter starts, and the converter's result is
 * then turned into the closing text. Failures ahead of the conversion leave as exceptions, while a
 * stop during it comes back in the result, so a caller handles both.
 */
#include "wizard/ImportSession.h"

#include "data/Errors.h"
#include "data/ScriptRunner.h"

namespace quadrillo::wizard {

QStringList summaryLog(const ImportRequest &request)
{
    QStringList lines;
    if (request.createCatalog)
        lines << QStringLiteral("Cration table structure for new database: ") + request.newLogin.catalog;
    lines << QStringLiteral("Tables to import: ") << tablesToImportLine(request.tables)
          << QStringLiteral("============================================");
    return lines;
}

ConversionResult runImport(const ImportRequest &request, CatalogConnection &oldDb, CatalogConnection &newDb,
                           const ConversionHooks &hooks)
{
    const auto log = [&](const QString &line) {
        if (hooks.log)
            hooks.log(line);
    };
    const QString newName = request.newLogin.catalog;
    // The name reaches statements only checked and quoted.
    quotedCatalogName(newName);
    if (request.createCatalog) {
        if (request.scriptPath.isEmpty())
            throw Error(QStringLiteral("database.sql not found beside the program or in the data folder"));
        // The script text is ready before newDb opens, so a failure here comes before any
        // statement is sent.
        const QString script = catalogCreationScript(newName, readScriptFile(request.scriptPath));
        ConnectionSettings server = request.newLogin;
        server.catalog.clear();   // the catalog does not exist yet
        newDb.open(server);
        log(QStringLiteral("Creating database catalog and structures ") + newName);
        runSqlScript(newDb.database(), script);
    }
    log(QStringLiteral("Importing and converting from %1 to %2").arg(request.oldLogin.catalog, newName));
    // Needed after a creation too: the connection that ran the script was opened without a catalog
    // name.
    newDb.open(request.newLogin);
    oldDb.open(request.oldLogin);
    Converter converter(oldDb.database(), newDb.database(), hooks);
    converter.setBatchRows(request.batchRows);
    return converter.run(request.tables);
}

// A stop outranks skipped rows, and complete needs neither. With 1200 stored, 3 skipped and no
// stop, the status is "Import finished with errors: 1200 records imported, 3 rows skipped".
ImportOutcome describeOutcome(const ConversionResult &result)
{
    ImportOutcome outcome;
    const QString counts = QStringLiteral("%1 records imported, %2 rows skipped").arg(result.stored()).arg(result.skipped());
    if (result.stopped) {
        outcome.status = QStringLiteral("Import stopped: ") + counts;
        // Both texts go in through one arg call, so a "%2" inside the server's message is not
        // taken for a placeholder.
        outcome.message = QStringLiteral("Importazione interrotta.\n%1\n%2 (see the log).").arg(result.stopMessage, counts);
    } else if (result.skipped() > 0) {
        outcome.status = QStringLiteral("Import finished with errors: ") + counts;
        outcome.message = QStringLiteral("Importazione terminata con errori.\n%1 (see the log).").arg(counts);
    } else {
        outcome.status = QStringLiteral("All importing succefuly");
        outcome.message = QStringLiteral("Importazione terminata\n%1.").arg(counts);
        outcome.complete = true;
    }
    return outcome;
}

} // namespace quadrillo::wizard
