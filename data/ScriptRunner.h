#pragma once
// Runs a creation script: statements separated by empty lines, ";" as the
// statement delimiter, no DELIMITER command. A block that creates a procedure,
// function or trigger is sent whole; any other block may hold several
// statements, each ending with ";" at the end of a line.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

namespace quadrillo {

QStringList splitSqlScript(const QString &script);

// The script the conversion wizard and the installers run to create a catalog:
// CREATE DATABASE and USE for the name, each followed by an empty line, then
// the file's own lines unchanged.
QString creationScript(const QString &databaseName, const QString &fileText);

// Runs each statement in turn; stops at the first failure and throws DbError
// with the server's message and the statement. `progress` receives each
// statement before it runs.
void runSqlScript(QSqlDatabase db, const QString &script,
                  const std::function<void(const QString &)> &progress = {});

// Reads a script file (UTF-8). Throws Error when it cannot be read.
QString readScriptFile(const QString &path);

} // namespace quadrillo
