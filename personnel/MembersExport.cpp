/*
 * Turns a request for member data into one SQL statement, runs it and writes the rows as
 * comma-separated UTF-8 text. run() checks a typed year, has statement() build the SQL from the
 * fixed column list, reads the whole result into memory and only then opens the target, writing
 * each row through csvValue(). A thrown Error from any of these steps ends in the single catch,
 * which drops the unfinished file. Apart from the constant column list, nothing is kept between
 * calls.
 */
#include "personnel/MembersExport.h"

#include "data/Connection.h"
#include "data/Errors.h"
#include "data/Formats.h"
#include "data/Prompt.h"
#include "data/SpreadsheetText.h"
#include "data/Utils.h"
#include "personnel/Members.h"

#include <QDate>
#include <QDir>
#include <QSaveFile>
#include <QSqlQuery>
#include <QSqlRecord>

namespace quadrillo {

const QList<ExportColumn> &MembersExport::columns()
{
    // A field name goes into the SQL text as it stands, behind "s.", so an entry must be a real
    // column of `soci`.
    static const QList<ExportColumn> list = {
        {QStringLiteral("nominativo"), QStringLiteral("Nome e Cognome"), true},
        {QStringLiteral("tessera"), QStringLiteral("Numero Tessera"), true},
        {QStringLiteral("indirizzo"), QStringLiteral("Indirizzo"), true},
        {QStringLiteral("citta"), QStringLiteral("Comune"), true},
        {QStringLiteral("cap"), QStringLiteral("C.A.P."), true},
        {QStringLiteral("prov"), QStringLiteral("Provincia"), true},
        {QStringLiteral("luogo_di_nascita"), QStringLiteral("Luogo di nascita"), false},
        {QStringLiteral("data_di_nascita"), QStringLiteral("Data di nascita"), true},
        {QStringLiteral("cf"), QStringLiteral("Codice Fiscale"), false},
        {QStringLiteral("data_tesseramento"), QStringLiteral("Data Tesseramento"), false},
        {QStringLiteral("telefono"), QStringLiteral("Telefono"), true},
        {QStringLiteral("professione"), QStringLiteral("Professione"), false},
        {QStringLiteral("trattamento_dati"), QStringLiteral("Privacy"), false},
        {QStringLiteral("zona"), QStringLiteral("Zona"), true},
    };
    return list;
}

QString MembersExport::defaultPath()
{
    QString folder = SpecialFolderPath(SpecialFolder::Desktop);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return QDir(folder).filePath(QStringLiteral("soci.csv"));
}

// Walks columns() and not request.fields: ticking cap, then nominativo, still gives
// "s.nominativo", "s.cap". A requested name that is not in the list drops out silently.
ExportStatement MembersExport::statement(const MembersExportRequest &request, int currentYear)
{
    ExportStatement result;
    QStringList chosen;
    // Only names of the fixed column list reach the statement, in its order.
    for (const ExportColumn &column : columns())
        if (request.fields.contains(column.field))
            chosen << QStringLiteral("s.") + column.field;
    if (chosen.isEmpty())
        return result;
    const bool forYear = request.standing != MembersExportRequest::Standing::All;
    result.sql = MembersRegister::exportSql(chosen, forYear);
    if (forYear) {
        // toInt() gives 0 for text that is no number; run() turns such text away before it comes
        // here. " 2023 " is bound as 2023.
        result.binds.insert(QStringLiteral("anno"), request.standing == MembersExportRequest::Standing::Year
                                                        ? request.yearText.trimmed().toInt()
                                                        : currentYear);
    }
    return result;
}

QString MembersExport::csvValue(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return {};
    QString text;
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        text = formatDate(value.toDate());
        break;
    case QMetaType::QDateTime:
        text = formatDate(value.toDate());
        break;
    default:
        text = value.toString();
    }
    if (text.isEmpty())
        return {};
    // The formula check needs the value's own first character, so it comes before the quoting; its
    // apostrophe then lands inside the quotes. Bar "Roma" ends up as "Bar ""Roma""".
    text = spreadsheetText(text);
    text.replace(u'"', QStringLiteral("\"\""));
    return u'"' + text + u'"';
}

MembersExport::Outcome MembersExport::run(Connection &db, const MembersExportRequest &request,
                                          const std::function<void(int, int)> &progress, int *written)
{
    if (request.standing == MembersExportRequest::Standing::Year) {
        // An empty year fails this conversion too, so it gets the same warning.
        bool number = false;
        request.yearText.trimmed().toInt(&number);
        if (!number) {
            showWarning(QStringLiteral("Devi specificare l'anno di ricerca"));
            return Outcome::YearMissing;
        }
    }
    const ExportStatement st = statement(request, QDate::currentDate().year());
    if (st.sql.isEmpty()) {
        showWarning(QStringLiteral("Scegliere almeno un dato da estrarre."));
        return Outcome::NoColumns;
    }
    auto report = [&](int done, int total) {
        if (progress)
            progress(done, total);
    };
    // Written beside the target and put in its place only when complete, so
    // a failure never leaves a truncated file where the last export was.
    QSaveFile file(request.path);
    try {
        QSqlQuery query = db.exec(st.sql, st.binds);
        // The rows are collected first because the progress needs the total before the first line
        // is written.
        QVector<QVector<QVariant>> rows;
        const QSqlRecord record = query.record();
        while (query.next()) {
            QVector<QVariant> values;
            for (int i = 0; i < record.count(); ++i)
                values << query.value(i);
            rows << values;
        }
        if (!file.open(QIODevice::WriteOnly))
            throw Error(file.errorString());
        QStringList names;
        for (int i = 0; i < record.count(); ++i)
            names << record.fieldName(i);
        // The heading uses the result's field names, not the captions. It waits in `out` and
        // leaves with the first row; with no rows it is still there after the loop and is written
        // then.
        QByteArray out = names.join(u',').toUtf8() + "\r\n";
        const int total = int(rows.size());
        report(0, total);
        for (int r = 0; r < total; ++r) {
            QString line;
            for (const QVariant &value : rows[r])
                line += csvValue(value) + u',';
            out += line.toUtf8() + "\r\n";
            if (file.write(out) != out.size())
                throw Error(file.errorString());
            out.clear();
            report(r + 1, total);
        }
        if (!out.isEmpty() && file.write(out) != out.size())
            throw Error(file.errorString());
        // Buffered data can still fail to reach the disk here, so success is reported, and
        // `written` set, only after the commit.
        if (!file.commit())
            throw Error(file.errorString());
        report(0, 0);
        if (written)
            *written = total;
        showInformation(QStringLiteral("Esportati %1 record.").arg(total));
        return Outcome::Exported;
    } catch (const Error &e) {
        file.cancelWriting();
        report(0, 0);
        showError(e.message());
        return Outcome::Failed;
    }
}

} // namespace quadrillo
