/*
 * Holds an INI file as a list of lines and edits it in place, so the text of lines that no edit
 * touches is kept. load() works out the encoding and the line ending, and save() uses both to
 * rebuild the bytes. Reading and writing a value both start from locate(), which scans the lines
 * anew and returns indexes; those hold until a line is inserted.
 */
#include "data/IniFile.h"

#include "data/Errors.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace quadrillo {

namespace {
// Code points of the bytes 0x80..0x9F; 0 where the byte is unassigned.
constexpr char16_t kHigh1252[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

bool isSectionLine(const QString &trimmed) { return trimmed.startsWith(u'[') && trimmed.endsWith(u']'); }
bool isComment(const QString &trimmed) { return trimmed.startsWith(u';') || trimmed.startsWith(u'#'); }

QString sectionName(const QString &trimmed) { return trimmed.mid(1, trimmed.size() - 2).trimmed(); }

// Splits "key = value"; false when the line holds no key.
bool splitKeyLine(const QString &line, QString *key, QString *value)
{
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || isComment(trimmed) || isSectionLine(trimmed))
        return false;
    // The first '=' splits the line, so "PASSWORD = a=b" gives the value "a=b"; a line such as
    // "=x" has an empty key and is refused below.
    const int eq = line.indexOf(u'=');
    if (eq < 0)
        return false;
    *key = line.left(eq).trimmed();
    *value = line.mid(eq + 1).trimmed();
    return !key->isEmpty();
}
} // namespace

QString decodeWindows1252(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // A byte without an assignment keeps its own number as code point, so decoding has no
        // failure: 0x80 becomes U+20AC, 0x81 becomes U+0081.
        if (b >= 0x80 && b < 0xA0 && kHigh1252[b - 0x80])
            out.append(QChar(kHigh1252[b - 0x80]));
        else
            out.append(QChar(char16_t(b)));
    }
    return out;
}

QByteArray encodeWindows1252(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(char(u));
            continue;
        }
        char mapped = '?';
        // Finds the byte by its place in the table: U+20AC is entry 0, hence 0x80. Zero entries
        // cannot match, since u = 0 was handled above; a character found nowhere stays '?'.
        for (int i = 0; i < 32; ++i)
            if (kHigh1252[i] == u)
                mapped = char(0x80 + i);
        out.append(mapped);
    }
    return out;
}

IniFile IniFile::load(const QString &path)
{
    IniFile ini;
    ini.m_path = path;
    QFile file(path);
    if (!file.exists())
        return ini;
    if (!file.open(QIODevice::ReadOnly))
        throw Error(file.errorString());
    const QByteArray bytes = file.readAll();
    ini.m_exists = true;

    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        text = decodeWindows1252(bytes);
        ini.m_utf8 = false;
    } else {
        // Plain ASCII reads the same either way and leaves the flag false, so an accented value
        // set later is saved as Windows-1252.
        ini.m_utf8 = !bytes.isEmpty() && bytes != text.toLatin1();
    }
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    if (!text.contains(QStringLiteral("\r\n")) && text.contains(u'\n'))
        ini.m_newline = QStringLiteral("\n");
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The last line break is remembered and cut before the split; otherwise "a\nb\n" would give a
    // third, empty line.
    ini.m_finalNewline = text.isEmpty() || text.endsWith(u'\n');
    if (text.endsWith(u'\n'))
        text.chop(1);
    if (!text.isEmpty())
        ini.m_lines = text.split(u'\n');
    return ini;
}

IniFile::Located IniFile::locate(const QString &section, const QString &key) const
{
    Located found;
    bool inSection = false;
    for (int i = 0; i < m_lines.size(); ++i) {
        const QString trimmed = m_lines[i].trimmed();
        if (isSectionLine(trimmed)) {
            inSection = sectionName(trimmed).compare(section, Qt::CaseInsensitive) == 0;
            if (inSection && found.sectionLine < 0) {
                found.sectionLine = i;
                found.lastLineOfSection = i;
            }
            continue;
        }
        if (!inSection)
            continue;
        QString k, v;
        if (splitKeyLine(m_lines[i], &k, &v)) {
            // The first of duplicate keys wins, in reading and in setValue().
            if (found.keyLine < 0 && k.compare(key, Qt::CaseInsensitive) == 0)
                found.keyLine = i;
            // Moves with key lines alone, so a new key lands after the last key and before any
            // comments or blank lines that close the section.
            found.lastLineOfSection = i;
        }
    }
    return found;
}

std::optional<QString> IniFile::value(const QString &section, const QString &key) const
{
    const Located at = locate(section, key);
    if (at.keyLine < 0)
        return std::nullopt;
    QString k, v;
    splitKeyLine(m_lines[at.keyLine], &k, &v);
    return v;
}

QString IniFile::value(const QString &section, const QString &key, const QString &defaultValue) const
{
    return value(section, key).value_or(defaultValue);
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    const QString line = key + u'=' + value;
    const Located at = locate(section, key);
    if (at.keyLine >= 0) {
        m_lines[at.keyLine] = line;
    } else if (at.sectionLine >= 0) {
        m_lines.insert(at.lastLineOfSection + 1, line);
    } else {
        // A blank line sets the new section off from the text before it.
        if (!m_lines.isEmpty() && !m_lines.last().trimmed().isEmpty())
            m_lines.append(QString());
        m_lines.append(u'[' + section + u']');
        m_lines.append(line);
    }
}

QString IniFile::text() const
{
    QString out = m_lines.join(m_newline);
    if (m_finalNewline && !m_lines.isEmpty())
        out += m_newline;
    return out;
}

void IniFile::save() const
{
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(file.errorString());
    // Restricted before the content goes in, so the temporary file does not expose it. If the
    // write or commit() fails, the old file stays as it was.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString content = text();
    const QByteArray bytes = m_utf8 ? content.toUtf8() : encodeWindows1252(content);
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw Error(file.errorString());
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace quadrillo
