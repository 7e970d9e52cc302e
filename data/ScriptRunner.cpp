/*
 * Cuts a script into blocks at empty lines, drops comment lines, splits each block into statements
 * and runs them one by one. A block that creates a routine, trigger or event stays whole, because
 * the semicolons in its body must not split it; its body therefore can't contain an empty line.
 */
#include "data/ScriptRunner.h"

#include "data/Errors.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace quadrillo {

namespace {
bool isCommentOnly(const QString &line)
{
    // Only whole-line comments count. With text after the semicolon, as in "a; -- x", the line
    // doesn't end its statement.
    const QString t = line.trimmed();
    return t.startsWith(QLatin1String("--")) || t.startsWith(u'#');
}

QString stripComments(const QStringList &lines)
{
    QStringList kept;
    for (const QString &line : lines)
        if (!isCommentOnly(line))
            kept << line;
    return kept.join(u'\n').trimmed();
}

bool isCompound(const QString &block)
{
    // Anchored at the start, which works because stripComments has already removed leading
    // comments and blanks.
    static const QRegularExpression compound(
        QStringLiteral("^CREATE\\s+(OR\\s+REPLACE\\s+)?(DEFINER\\s*=\\s*\\S+\\s+)?(PROCEDURE|FUNCTION|TRIGGER|EVENT)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return compound.match(block).hasMatch();
}

void appendBlock(QStringList &out, const QStringList &lines)
{
    const QString block = stripComments(lines);
    if (block.isEmpty())
        return;
    if (isCompound(block)) {
        QString statement = block;
        if (statement.endsWith(u';'))
            statement.chop(1);
        out << statement;
        return;
    }
    QStringList current;
    // The lines "A", "B;" and "C;" give two statements, A with B, then C; "A; B;" on one line
    // stays one statement.
    for (const QString &line : block.split(u'\n')) {
        current << line;
        if (line.trimmed().endsWith(u';')) {
            QString statement = current.join(u'\n').trimmed();
            statement.chop(1);
            if (!statement.trimmed().isEmpty())
                out << statement.trimmed();
            current.clear();
        }
    }
    const QString rest = current.join(u'\n').trimmed();
    if (!rest.isEmpty())
        out << rest;
}
} // namespace

QStringList splitSqlScript(const QString &script)
{
    QString text = script;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList statements;
    QStringList block;
    for (const QString &line : text.split(u'\n')) {
        if (line.trimmed().isEmpty()) {
            appendBlock(statements, block);
            block.clear();
        } else {
            block << line;
        }
    }
    // The last block may have no empty line after it to close it.
    appendBlock(statements, block);
    return statements;
}

QString creationScript(const QString &databaseName, const QString &fileText)
{
    // fileText is appended after arg(), so a %1 inside it stays as it is.
    return QStringLiteral("CREATE DATABASE %1;\n\nUSE %1;\n\n").arg(databaseName) + fileText;
}

void runSqlScript(QSqlDatabase db, const QString &script, const std::function<void(const QString &)> &progress)
{
    QSqlQuery query(db);
    for (const QString &statement : splitSqlScript(script)) {
        if (progress)
            progress(statement);
        // Statements that ran before a failure are not undone here.
        if (!query.exec(statement))
            throw DbError(query.lastError().text(), statement);
    }
}

QString readScriptFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("%1: %2").arg(path, file.errorString()));
    return QString::fromUtf8(file.readAll());
}

} // namespace quadrillo
