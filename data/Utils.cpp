/*
 * Reads and writes single settings, fills suggestion lists, and turns stored texts, times and
 * codes into the values windows display. The functions keep no state of their own beyond constant
 * tables; what they share lives in ModServ, whose configuration path WriteSetting may replace and
 * ReadSetting then uses. Suggestions take two routes: DistinctValues queries the connection at
 * once, while FillAutoCompleteList lets the settings choose between values ModServ already holds
 * and a text file read by readListFile.
 */
#include "data/Utils.h"

#include "data/Errors.h"
#include "data/HtmlText.h"
#include "data/IniFile.h"
#include "data/ModServ.h"
#include "data/Registries.h"
#include "data/Suggestions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>

namespace quadrillo {

QString ReadSetting(const ModServ &mod, const QString &section, const QString &key)
{
    // Loaded again at each call, so a change on disk is seen by the next read; reading many keys
    // this way loads the file as many times.
    const IniFile ini = IniFile::load(mod.configPath());
    return ini.exists() ? ini.value(section, key, QString()) : QString();
}

void WriteSetting(ModServ &mod, const QString &section, const QString &key, const QString &value)
{
    // The result is the path that was written, and it becomes the module's path so that the next
    // ReadSetting loads that same file. An empty result leaves the path alone.
    const QString written = writeConfigValue(mod.configPlaces(), mod.configPath(), section, key, value);
    if (!written.isEmpty())
        mod.setConfigPath(written);
}

// ---------------------------------------------------------------- times

int ElapsedTime(const QTime &start, const QTime &end)
{
    if (!start.isValid() || !end.isValid())
        return 0;
    constexpr int Day = 24 * 60 * 60;
    // Negative when the end is earlier on the clock: 23:50 to 00:10 is 600 - 85800 = -85200, and
    // adding 86400 gives 1200 seconds. The result stays below one day, so longer spans cannot be
    // expressed.
    const int span = start.secsTo(end);
    return span >= 0 ? span : span + Day;
}

int TimeToMinutes(int seconds)
{
    return seconds / 60;
}

// ---------------------------------------------------------------- suggestions

namespace {
QStringList readListFile(const QString &programFolder, const QString &setting)
{
    QString path = setting;
    if (QFileInfo(path).isRelative())
        path = QDir(programFolder).filePath(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("%1: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    // Stateless makes a sequence cut off at the end of the file count as an error instead of being
    // held for a further call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoding happens on conversion to QString, so the type must be spelled out: with auto,
    // hasError() below would be asked before anything was decoded.
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = decodeWindows1252(bytes);   // lists written by the old program
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // "a\r\nb\r\n" becomes "a\nb\n" and splits into "a", "b" and an empty text, which is dropped.
    // Only that last one goes: blank lines further up stay as entries, and an empty file gives an
    // empty list.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
} // namespace

void DistinctValues(Connection &connection, const QString &column, const QString &table, QStringList &list)
{
    // Emptied before the query, so a failure leaves no earlier values behind.
    list.clear();
    QSqlQuery query = connection.exec(Suggestions::statement(column, table));
    while (query.next())
        list << query.value(0).toString();
}

void FillAutoCompleteList(ModServ &mod, const QString &column, QStringList &list)
{
    const HeldSettings &settings = mod.settings;
    // Returning here leaves the caller's list as it was; past this point it is emptied, even for a
    // column without a source.
    if (!settings.autoComplete)
        return;
    list.clear();
    QString source;
    if (column == QLatin1String("motivo"))
        source = settings.motivi;
    else if (column == QLatin1String("luogo_citta") || column == QLatin1String("destinaz_citta"))
        source = settings.comuni;
    else if (column == QLatin1String("destinaz"))
        source = settings.ospedali;
    else
        return;
    // Compared exactly, capitals included: any spelling other than "FALSE" or "SQL" is taken as a
    // file name.
    if (source == QLatin1String("FALSE"))
        return;
    if (source == QLatin1String("SQL")) {
        list = mod.suggestions().values(QStringLiteral("servizi"), column);
        return;
    }
    list = readListFile(mod.programFolder(), source);
}

// ---------------------------------------------------------------- addresses

AddressParts SplitAddress(const QString &text)
{
    AddressParts parts;
    auto after = [&text](qsizetype from) {
        while (from < text.size() && text.at(from) == u' ')
            ++from;
        return text.mid(from);
    };
    static const QString crossing = QStringLiteral("INCROCIO CON");
    static const QString number = QStringLiteral("N.");
    // The order of the tests decides when several markers occur: "VIA ROMA, N. 5" is split at
    // "N.", giving street "VIA ROMA, " and number "5", not at the comma. A marker at the very end
    // leaves its part empty but is still reported.
    if (const qsizetype at = text.indexOf(crossing); at >= 0) {
        parts.marker = AddressParts::Marker::Crossing;
        parts.street = text.left(at);
        parts.crossing = after(at + crossing.size());
    } else if (const qsizetype at = text.indexOf(number); at >= 0) {
        parts.marker = AddressParts::Marker::Number;
        parts.street = text.left(at);
        parts.number = after(at + number.size());
    } else if (const qsizetype at = text.indexOf(u','); at >= 0) {
        parts.marker = AddressParts::Marker::Comma;
        parts.street = text.left(at);
        parts.number = after(at + 1);
    } else {
        parts.street = text;
    }
    return parts;
}

Coordinates FindCoordinates(Connection &connection, const QString &table, const QString &column, const QString &value)
{
    // Checked before the database is touched; the lookup then works from the Place, not from the
    // caller's names.
    const std::optional<Place> place = Registries::placeOf(table, column);
    if (!place)
        throw Error(QStringLiteral("Ricerca di coordinate non prevista: %1.%2").arg(table, column));
    Coordinates found;
    found.value = value;
    // Without a match both texts stay empty, so valid() is false while value still holds what was
    // asked.
    if (const auto stored = Registries::placeCoordinates(connection, *place, value)) {
        found.latitude = stored->first;
        found.longitude = stored->second;
    }
    return found;
}

QString CapitaliseFirst(const QString &text)
{
    QString result = text.toLower();
    if (!result.isEmpty())
        result[0] = result.at(0).toUpper();
    return result;
}

// ---------------------------------------------------------------- pictures

int ColourCodeIndex(const QString &value)
{
    // The position is the result, so the order must not change. A sixth code would get 5, which
    // already means unknown.
    static const QStringList codes = {QStringLiteral("BIANCO"), QStringLiteral("VERDE"), QStringLiteral("GIALLO"),
                                      QStringLiteral("ROSSO"), QStringLiteral("NERO")};
    const qsizetype index = codes.indexOf(value);
    return index >= 0 ? int(index) : 5;
}

int FlagIconIndex(const QString &column, const QString &value)
{
    if (value != QLatin1String("True"))
        return 0;
    static const QStringList flags = {QStringLiteral("msa"), QStringLiteral("msaonb"), QStringLiteral("eli"),
                                      QStringLiteral("vvf"), QStringLiteral("poliz"), QStringLiteral("msb"),
                                      QStringLiteral("vnote"), QStringLiteral("dae")};
    const qsizetype index = flags.indexOf(column);
    // Shifted by one because 0 is the empty picture: "msa" at position 0 gives 1.
    return index >= 0 ? int(index) + 1 : 0;
}

// ---------------------------------------------------------------- feeds

QString FeedTextToPlain(const QString &text)
{
    QString plain = text;
    // Must come before "<br>" is replaced, or it would also strip the line feeds of the breaks put
    // in there.
    plain.remove(u'\n');
    plain.replace(QStringLiteral("<br>"), QStringLiteral("\r\n"));
    plain.remove(QStringLiteral("<b>"));
    plain.remove(QStringLiteral("</b>"));
    // The rest of the markup and the character references, then the curly
    // quotes, those written as "&rsquo;" included.
    plain = htmlToPlainText(plain, LineBreaks::Keep);
    plain.replace(QChar(0x2019), u'\'');
    plain.replace(QChar(0x201C), u'"');
    plain.replace(QChar(0x201D), u'"');
    return plain;
}

// ---------------------------------------------------------------- notices

void ShowNotImplemented()
{
    showWarning(QStringLiteral("Spiacente! Funzionalità ancora non implementata."));
}

QString SpecialFolderPath(SpecialFolder folder)
{
    switch (folder) {
    case SpecialFolder::Desktop: {
        // XDG user folders (user-dirs.dirs), falling back to ~/Desktop.
        const QString path = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        // The location can be named without existing on disk, hence the check.
        return !path.isEmpty() && QFileInfo(path).isDir() ? path : QString();
    }
    }
    return {};
}

} // namespace quadrillo
