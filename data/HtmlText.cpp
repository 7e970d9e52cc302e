/*
 * Turns fragments of HTML into plain text. htmlToPlainText() first cuts out comments and script or
 * style elements, then walks the remaining tags, copying the text between them and putting in line
 * breaks, and hands the result to decodeHtmlEntities() last. Both walks work alike: a position
 * marks the end of what has been copied, and a match that is not recognised leaves it where it is,
 * so its characters go out with the next piece of text. The name tables are built once, at first
 * use, and then only read.
 */
#include "data/HtmlText.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace quadrillo {

namespace {

// The named references of HTML 4 that feeds write: Latin-1 in code order
// from U+00A0, then the rest by name.
constexpr const char *Latin1Names[] = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",   "ordf",
    "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",
    "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave",
    "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",
    "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",
    "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute",
    "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave",
    "iacute", "icirc",  "iuml",   "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide",
    "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
};
// The position in the table gives the code, so a name left out or added would shift the ones after
// it; this catches a wrong count, not a wrong order.
static_assert(std::size(Latin1Names) == 96);

constexpr std::pair<const char *, char32_t> OtherNames[] = {
    {"quot", 0x22},     {"amp", 0x26},      {"apos", 0x27},     {"lt", 0x3C},       {"gt", 0x3E},
    {"OElig", 0x152},   {"oelig", 0x153},   {"Scaron", 0x160},  {"scaron", 0x161},  {"Yuml", 0x178},
    {"fnof", 0x192},    {"circ", 0x2C6},    {"tilde", 0x2DC},   {"ensp", 0x2002},   {"emsp", 0x2003},
    {"thinsp", 0x2009}, {"zwnj", 0x200C},   {"zwj", 0x200D},    {"lrm", 0x200E},    {"rlm", 0x200F},
    {"ndash", 0x2013},  {"mdash", 0x2014},  {"lsquo", 0x2018},  {"rsquo", 0x2019},  {"sbquo", 0x201A},
    {"ldquo", 0x201C},  {"rdquo", 0x201D},  {"bdquo", 0x201E},  {"dagger", 0x2020}, {"Dagger", 0x2021},
    {"bull", 0x2022},   {"hellip", 0x2026}, {"permil", 0x2030}, {"prime", 0x2032},  {"Prime", 0x2033},
    {"lsaquo", 0x2039}, {"rsaquo", 0x203A}, {"euro", 0x20AC},   {"trade", 0x2122},  {"larr", 0x2190},
    {"uarr", 0x2191},   {"rarr", 0x2192},   {"darr", 0x2193},   {"harr", 0x2194},   {"minus", 0x2212},
};

// The look-up minds the case, as it must: "Agrave" and "agrave" are two different letters.
const QHash<QString, char32_t> &entityNames()
{
    static const QHash<QString, char32_t> names = [] {
        QHash<QString, char32_t> table;
        // Position 0 is U+00A0 and "copy", at position 9, is U+00A9.
        for (char32_t i = 0; i < std::size(Latin1Names); ++i)
            table.insert(QString::fromLatin1(Latin1Names[i]), 0xA0 + i);
        for (const auto &[name, code] : OtherNames)
            table.insert(QString::fromLatin1(name), code);
        return table;
    }();
    return names;
}

// "&#146;" and its kin mean the Windows-1252 character, as browsers read them.
char32_t windows1252(char32_t code)
{
    static constexpr char16_t High[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
    };
    // 146 is 0x92, so entry 18 gives U+2019, the right single quote. A zero entry has no
    // Windows-1252 character, and the code goes back unchanged.
    if (code >= 0x80 && code <= 0x9F && High[code - 0x80])
        return High[code - 0x80];
    return code;
}

// Zero is refused as well, which is also what the look-up of an unknown name gives. The range
// 0xD800-0xDFFF holds the halves of UTF-16 pairs, which are no characters by themselves.
bool isCharacter(char32_t code)
{
    return code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
}

// Elements whose end (or, for br, whose tag) ends a line.
const QSet<QString> &lineElements()
{
    static const QSet<QString> names = {
        QStringLiteral("br"), QStringLiteral("p"),  QStringLiteral("div"), QStringLiteral("li"),
        QStringLiteral("tr"), QStringLiteral("h1"), QStringLiteral("h2"),  QStringLiteral("h3"),
        QStringLiteral("h4"), QStringLiteral("h5"), QStringLiteral("h6"),  QStringLiteral("blockquote"),
    };
    return names;
}

const QSet<QString> &htmlElements()
{
    static const QSet<QString> names = [] {
        QSet<QString> set;
        for (const char *name :
             {"a",        "abbr",   "acronym",    "address", "area",    "article", "aside",  "audio",    "b",
              "base",     "basefont", "bdi",      "bdo",     "big",     "blockquote", "body", "br",      "button",
              "caption",  "center", "cite",       "code",    "col",     "colgroup", "dd",    "del",      "details",
              "dfn",      "dir",    "div",        "dl",      "dt",      "em",      "embed",  "fieldset", "figcaption",
              "figure",   "font",   "footer",     "form",    "frame",   "frameset", "h1",    "h2",       "h3",
              "h4",       "h5",     "h6",         "head",    "header",  "hr",      "html",   "i",        "iframe",
              "img",      "input",  "ins",        "kbd",     "label",   "legend",  "li",     "link",     "main",
              "map",      "mark",   "menu",       "meta",    "nav",     "noscript", "object", "ol",      "optgroup",
              "option",   "p",      "param",      "picture", "pre",     "q",       "s",      "samp",     "script",
              "section",  "select", "small",      "source",  "span",    "strike",  "strong", "style",    "sub",
              "summary",  "sup",    "table",      "tbody",   "td",      "textarea", "tfoot", "th",       "thead",
              "time",     "title",  "tr",         "tt",      "u",       "ul",      "var",    "video",    "wbr"})
            set.insert(QString::fromLatin1(name));
        return set;
    }();
    return names;
}

} // namespace

QString decodeHtmlEntities(const QString &text)
{
    if (!text.contains(u'&'))
        return text;
    // The limits on the digits keep both kinds of number well within 32 bits (at most 9999999 or
    // 0xFFFFFF); isCharacter() then refuses what lies beyond Unicode.
    static const QRegularExpression reference(QStringLiteral("&(?:#([0-9]{1,7})|#[xX]([0-9A-Fa-f]{1,6})|([A-Za-z][A-Za-z0-9]{1,9}));"));
    QString result;
    result.reserve(text.size());
    qsizetype at = 0;
    auto it = reference.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        char32_t code = 0;
        if (match.hasCaptured(1))
            code = windows1252(match.captured(1).toUInt());
        else if (match.hasCaptured(2))
            code = windows1252(match.captured(2).toUInt(nullptr, 16));
        else
            code = entityNames().value(match.captured(3), 0);
        if (!isCharacter(code))
            continue;   // left as written
        result += QStringView(text).mid(at, match.capturedStart() - at);
        // From UCS-4, because a code above U+FFFF takes two QChars.
        result += QString::fromUcs4(&code, 1);
        at = match.capturedEnd();
    }
    result += QStringView(text).mid(at);
    return result;
}

QString htmlToPlainText(const QString &text, LineBreaks breaks)
{
    // Comments, then whole script and style elements, then single tags.
    static const QRegularExpression comment(QStringLiteral("<!--.*?(-->|$)"),
                                            QRegularExpression::DotMatchesEverythingOption);
    // The closing tag must bear the same name as the opening one (\1). An element that is never
    // closed is taken to the end of the text, so its content does not show up as words.
    static const QRegularExpression hidden(QStringLiteral("<(script|style)\\b[^>]*>.*?(</\\1\\s*>|$)"),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption);
    // A letter must follow "<" or "</" at once, which leaves "a < b" alone. The attributes may
    // hold neither "<" nor ">", so a match cannot run on into the next tag.
    static const QRegularExpression tag(QStringLiteral("<(/?)([A-Za-z][A-Za-z0-9]*)(?:\\s[^<>]*|/)?>"));

    QString source = text;
    if (source.contains(u'<')) {
        // Comments go first: in "<!-- <script> --> news" the other order would find a script that
        // is never closed and drop "news" with it.
        source.remove(comment);
        source.remove(hidden);
    }
    const QString lineBreak = breaks == LineBreaks::Keep ? QStringLiteral("\r\n") : QStringLiteral(" ");
    QString plain;
    plain.reserve(source.size());
    qsizetype at = 0;
    auto it = tag.globalMatch(source);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const QString name = match.captured(2).toLower();
        if (!htmlElements().contains(name))
            continue;   // "<A8>" is text
        plain += QStringView(source).mid(at, match.capturedStart() - at);
        const bool closing = !match.captured(1).isEmpty();
        // An opening <p> breaks the line as well as its end, so "<p>a</p><p>b</p>" gives a blank
        // line between a and b. Other opening tags, such as <div>, add nothing.
        if (lineElements().contains(name) && (closing || name == QLatin1String("br") || name == QLatin1String("p")))
            plain += lineBreak;
        at = match.capturedEnd();
    }
    plain += QStringView(source).mid(at);
    // Decoded only once the tags are gone, so "&lt;b&gt;" ends up as the visible text "<b>" and is
    // not removed as a tag.
    plain = decodeHtmlEntities(plain);
    // simplified() also folds the line breaks already in the source, and runs of blanks, into
    // single blanks.
    if (breaks == LineBreaks::Blank)
        return plain.simplified();
    return plain.trimmed();
}

} // namespace quadrillo
