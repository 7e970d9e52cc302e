/*
 * Builds the HTML of a feed's report from a template. The feed's address gives the template's
 * name, the settings or the installed files give the folder, and fillFeedReport cuts the template
 * into head, row block and tail. The block is filled once per row by fillRow, which escapes the
 * values, and the title is put into head and tail alone.
 */
#include "shell/FeedReport.h"

#include "data/Formats.h"
#include "data/InstalledFiles.h"
#include "data/ModServ.h"
#include "data/Utils.h"

#include <QDir>

namespace quadrillo {

namespace {
const QString RowStart = QStringLiteral("<!--RIGA-->");
const QString RowEnd = QStringLiteral("<!--/RIGA-->");

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

QString fillRow(QString block, const FeedItem &row)
{
    // Escaping comes before the line breaks, or the inserted <br> tags would be escaped too.
    // "\r\n" is replaced first so that it gives one <br> and leaves no stray "\r".
    QString corpo = escaped(row.corpo);
    corpo.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    corpo.replace(u'\n', QStringLiteral("<br>"));
    const std::pair<const char *, QString> fields[] = {
        {"id", QString::number(row.id)},
        {"tipo", escaped(row.tipo)},
        {"tipourl", escaped(row.tipourl)},
        {"titolo", escaped(row.titolo)},
        {"corpo", corpo},
        {"url", escaped(row.url)},
        {"indeximg", QString::number(row.indeximg)},
        {"datetime", escaped(formatDateTime(row.datetime))},
    };
    // One pass, so a value that looks like a placeholder stays as it is.
    QString filled;
    // Start of the text not yet copied. For "a{{id}}b" and id 7 the loop adds "a" and "7", sets it
    // to 7, and the tail "b" is added on return. A "{{" without its "}}" ends the loop and stays
    // in the tail.
    qsizetype at = 0;
    while (true) {
        const qsizetype open = block.indexOf(QStringLiteral("{{"), at);
        const qsizetype close = open < 0 ? -1 : block.indexOf(QStringLiteral("}}"), open + 2);
        if (close < 0)
            break;
        const QString name = block.mid(open + 2, close - open - 2).trimmed();
        filled += block.mid(at, open - at);
        bool known = false;
        for (const auto &[field, value] : fields)
            if (name == QLatin1String(field)) {
                filled += value;
                known = true;
            }
        // An unknown name is copied with its braces, so a misspelt placeholder is visible in the
        // report.
        if (!known)
            filled += block.mid(open, close + 2 - open);
        at = close + 2;
    }
    return filled + block.mid(at);
}
} // namespace

QString feedTemplateName(const QString &address)
{
    const qsizetype slash = address.lastIndexOf(u'/');
    const qsizetype dot = address.lastIndexOf(u'.');
    // The last dot must follow the last slash: "/v1.2/feed" has none there and gives an empty
    // name. With neither character both are -1, again empty.
    if (dot <= slash)
        return {};
    const QString name = address.mid(slash + 1, dot - slash - 1);
    // Names come from configured addresses; never a way out of the folder.
    if (name.contains(u'\\') || name.startsWith(u'.'))
        return {};
    return name;
}

QString feedTemplatePath(const QString &reportFolder, const QString &address)
{
    return QDir(reportFolder).filePath(feedTemplateName(address) + QStringLiteral(".html"));
}

QString reportFolder(const ModServ &mod)
{
    const QString programFolder = mod.programFolder();
    const QString configured = ReadSetting(mod, QStringLiteral("OPTIONS"), QStringLiteral("REPORTDIRECTORY")).trimmed();
    if (!configured.isEmpty())
        return configured;
    const QString shipped = findProgramData(programFolder, QStringLiteral("reports"));
    return shipped.isEmpty() ? QDir(programFolder).filePath(QStringLiteral("reports")) : shipped;
}

QString fillFeedReport(const QString &templateText, const QString &title, const QList<FeedItem> &rows)
{
    const qsizetype start = templateText.indexOf(RowStart);
    const qsizetype end = start < 0 ? -1 : templateText.indexOf(RowEnd, start);
    // Takes its text by value because replace() works in place.
    auto fillTitle = [&title](QString text) {
        return text.replace(QStringLiteral("{{titolo}}"), escaped(title));
    };
    if (end < 0)
        return fillTitle(templateText);
    const QString block = templateText.mid(start + RowStart.size(), end - start - RowStart.size());
    QString body;
    for (const FeedItem &row : rows)
        body += fillRow(block, row);
    // Rows are joined after the title is filled, so a feed text containing "{{titolo}}" is left as
    // it is.
    return fillTitle(templateText.left(start)) + body + fillTitle(templateText.mid(end + RowEnd.size()));
}

} // namespace quadrillo
