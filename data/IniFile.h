#pragma once
// Reader and writer of the workstation's INI configuration file. Section and
// key names match without regard to case and may contain blanks; values are
// trimmed. Writing keeps every other line, comment and the line endings, and
// replaces the file safely, readable by its owner only.
#include <QString>
#include <QStringList>
#include <optional>

namespace quadrillo {

class IniFile {
public:
    // Reads the file; a missing file gives an empty, non-existing IniFile.
    // Throws Error when the file exists but cannot be read.
    static IniFile load(const QString &path);

    bool exists() const { return m_exists; }
    QString path() const { return m_path; }
    // Saves to another file from now on (a copy of this one).
    void setPath(const QString &path) { m_path = path; }

    // Absent key: nullopt. Present with an empty value: empty text.
    std::optional<QString> value(const QString &section, const QString &key) const;
    QString value(const QString &section, const QString &key, const QString &defaultValue) const;

    void setValue(const QString &section, const QString &key, const QString &value);

    // Writes the whole file through a temporary file and a rename; mode 0600.
    // Throws Error with the system's message on failure.
    void save() const;

    QString text() const;

private:
    struct Located { int sectionLine = -1; int keyLine = -1; int lastLineOfSection = -1; };
    Located locate(const QString &section, const QString &key) const;

    QString m_path;
    bool m_exists = false;
    bool m_utf8 = false;
    QString m_newline = QStringLiteral("\r\n");
    bool m_finalNewline = true;
    QStringList m_lines;
};

// The 8-bit Windows character set of existing configuration files.
QString decodeWindows1252(const QByteArray &bytes);
QByteArray encodeWindows1252(const QString &text);

} // namespace quadrillo
