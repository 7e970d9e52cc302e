#pragma once
// What the tests share: the throwaway database server started by test.sh, a
// freshly created quadrillo_5, a program folder with its servizi.ini, and a
// prompter that answers from a script and records every message.
#include "data/ModServ.h"
#include "data/Prompt.h"

#include <QList>
#include <QTemporaryDir>
#include <deque>
#include <memory>

namespace quadrillo::test {

// Connection to the test server (environment set by test.sh).
ConnectionSettings serverSettings();

// Drops and creates quadrillo_5 from the creation script (and the demo
// register when asked), on a connection of its own.
void recreateDatabase(bool withDemo = false);
// Runs statements on a separate connection, as another desk would.
void execOnOtherDesk(const QStringList &statements);
QVariant scalarOnOtherDesk(const QString &sql);

// Sets a section's password as an administrator does (a new Argon2id
// verifier through section_password_set), or, as version 4 left it, its old
// MD5 digest.
void setSectionPassword(const QString &section, const QString &password);
void setOldSectionDigest(const QString &section, const QString &password);

// Runs a script file with the database client (mariadb) into a database,
// with the test server's account; QVERIFY-fails on an error.
void loadWithClient(const QString &file, const QString &database);

QString schemaPath(const QString &file = QStringLiteral("database.sql"));

// A program folder with a servizi.ini pointing at the test server; `extra`
// lines are appended (full sections).
class ProgramFolder {
public:
    explicit ProgramFolder(const QString &extra = {});
    QString path() const { return m_dir.path(); }
    QString iniPath() const;
    void writeIni(const QString &text);

private:
    QTemporaryDir m_dir;
};

class ScriptedPrompter : public Prompter {
public:
    PromptAnswer show(const PromptMessage &message) override;
    QString chooseFile(const FilePrompt &prompt) override;

    // Answers given in order to the next prompts; when none is queued the
    // default button answers (Ok, No or Cancel).
    void queue(PromptAnswer answer) { m_answers.push_back(answer); }
    void queueFile(const QString &path) { m_files.push_back(path); }

    QList<PromptMessage> messages;
    QList<FilePrompt> filePrompts;
    QStringList texts() const;
    void clear() { messages.clear(); filePrompts.clear(); }

private:
    std::deque<PromptAnswer> m_answers;
    std::deque<QString> m_files;
};

// The memory of this process, from /proc/self/status, in kB: resident now,
// and the peak since the start or the last resetPeakResident() (false when
// the system does not allow it: the peak then counts from the start).
qint64 residentKb();
qint64 peakResidentKb();
bool resetPeakResident();

// Installs a fresh scripted prompter and returns it.
std::shared_ptr<ScriptedPrompter> installScriptedPrompter();

// A data module on the test server, from the given program folder; an
// unsupported schema throws instead of ending the process.
std::unique_ptr<ModServ> makeModServ(const ProgramFolder &folder);

// What most tests hold: a scripted prompter, a program folder and a data
// module on the test server. Test classes inherit it beside QObject.
struct Desk {
    std::shared_ptr<ScriptedPrompter> prompts;
    std::unique_ptr<ProgramFolder> folder;
    std::unique_ptr<ModServ> mod;

    // Starts the desk on the database as it is now, with `extraIni` in its
    // servizi.ini, and opens the shared datasets unless told not to.
    void startDesk(bool openDatasets = true, const QString &extraIni = {});
    void stopDesk() { mod.reset(); }
};

} // namespace quadrillo::test
