/*
 * Carries one ImportRequest from the summary text to the closing message. runImport depends on its
 * order: the new catalog is created if asked for, the new connection is opened on it, its section
 * passwords are set, and only then is the old connection opened and the Converter started. The
 * summary functions read nothing but the request, so they can run before any connection exists.
 * describeOutcome reads nothing but the result, so a stopped import and a finished one are put
 * into words in the same place.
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
          << QStringLiteral("============================================") << passwordPlanLine(request);
    return lines;
}

QString passwordPlanLine(const ImportRequest &request)
{
    if (!request.createCatalog)
        return QStringLiteral("Password delle sezioni: database esistente, restano come sono");
    // One section without a password is enough for the second wording: with three of four filled
    // in, the line still announces random ones.
    bool chosen = true;
    for (const QString &code : sectionCodes())
        chosen = chosen && !request.sectionPasswords.value(code).isEmpty();
    return chosen ? QStringLiteral("Password delle sezioni: quelle scelte nella pagina \"Nuovo database\"")
                  : QStringLiteral("Password delle sezioni: generate a caso, mostrate una sola volta al termine");
}

ImportResult runImport(const ImportRequest &request, CatalogConnection &oldDb, CatalogConnection &newDb,
                       const ConversionHooks &hooks)
{
    ImportResult result;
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
        const QString script = catalogCreationScript(newName, readScriptFile(request.scriptPath));
        ConnectionSettings server = request.newLogin;
        server.catalog.clear();   // the catalog does not exist yet
        newDb.open(server);
        log(QStringLiteral("Creating database catalog and structures ") + newName);
        runSqlScript(newDb.database(), script);
    }
    log(QStringLiteral("Importing and converting from %1 to %2").arg(request.oldLogin.catalog, newName));
    // For a created catalog this is the second opening: the first named no catalog, and the
    // passwords and the conversion need the new one selected.
    newDb.open(request.newLogin);
    if (request.createCatalog) {
        // Without them the protected sections of the new desk open for nobody.
        result.catalogCreated = true;
        result.passwords = setSectionPasswords(newDb.database(), request.sectionPasswords);
        result.passwordsGenerated = false;
        // A password that differs from the requested one was drawn at random; value() gives an
        // empty text for a section left out. One such section sets the flag for the whole list.
        for (const SectionPassword &p : std::as_const(result.passwords))
            result.passwordsGenerated = result.passwordsGenerated || request.sectionPasswords.value(p.code) != p.password;
        log(result.passwordsGenerated ? QStringLiteral("Password delle sezioni impostate: generate a caso")
                                      : QStringLiteral("Password delle sezioni impostate: quelle scelte"));
    } else {
        log(QStringLiteral("Password delle sezioni lasciate come sono nel database esistente"));
    }
    try {
        oldDb.open(request.oldLogin);
    } catch (const Error &e) {
        // The passwords just set must still reach the administrator.
        if (!result.catalogCreated)
            throw;
        result.stopped = true;
        result.stopMessage = QStringLiteral("Import stopped: ") + e.message();
        log(result.stopMessage);
        return result;
    }
    Converter converter(oldDb.database(), newDb.database(), hooks);
    converter.setBatchRows(request.batchRows);
    converter.setServerCopy(request.serverCopy);
    // Assigned through the base type so that only the conversion's part is replaced;
    // catalogCreated and the password fields filled above survive.
    static_cast<ConversionResult &>(result) = converter.run(request.tables);
    return result;
}

// A stop outranks skipped rows, and only a run with neither is complete. With 980 rows stored, 20
// skipped and no stop, the status reads "Import finished with errors: 980 records imported, 20
// rows skipped".
ImportOutcome describeOutcome(const ConversionResult &result)
{
    ImportOutcome outcome;
    const QString counts = QStringLiteral("%1 records imported, %2 rows skipped").arg(result.stored()).arg(result.skipped());
    if (result.stopped) {
        outcome.status = QStringLiteral("Import stopped: ") + counts;
        // Both texts go in with one arg call, so a "%2" inside the stop message is not taken for a
        // place marker.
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
