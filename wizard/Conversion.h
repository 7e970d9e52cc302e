#pragma once
// Converts the tables of a version-4 register into a version-5 catalog, one
// table after the other in a fixed order. Every table is emptied first, its
// old rows are read in pages (never the whole table at once) and written in
// transactions of a bounded number of rows, so a failure leaves the batches
// committed before it complete. Every row that is skipped or refused is
// logged with its table, key and the server's message.
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <functional>
#include <map>
#include <optional>

namespace quadrillo::wizard {

// The table check boxes of the wizard.
enum class TableBox {
    Personale, Soci, Servizi, Trasportati, TurniFeriali, TurniFestivi, Autoparco,
    Clienti, Ospedali, Colonnine, Modelli, Ortelio, Sequence
};

// Every box, in the order the summary names them.
const QList<TableBox> &allTableBoxes();
// The summary's label of a box, e.g. "Personale (gestvol), ".
QString summaryLabel(TableBox box);
// The labels of the checked boxes, in the summary's order, on one line.
QString tablesToImportLine(const QList<TableBox> &checked);

// Version-4 codes to version-5 ids. Comparisons are exact and case-sensitive.
struct GradeCodes {
    int qualifica = 1;
    int autista = 1;
    bool askQualifica = false;   // "AM" and "TT": the operator chooses the grade
};
GradeCodes gradeCodes(const QString &grado);
int studioCode(const QString &studio);
// "S0".."S7" (prefix 'S') or "R0".."R7" (prefix 'R') give 1..8; anything else 1.
int teamCode(const QString &code, QChar prefix);

struct Grade {
    int id = 0;
    QString grado;
};

struct TableCount {
    QString table;
    qint64 stored = 0;
    qint64 skipped = 0;
};

struct ConversionResult {
    QList<TableCount> tables;
    bool stopped = false;
    QString stopMessage;
    qint64 stored() const;
    qint64 skipped() const;
};

struct ConversionHooks {
    std::function<void(const QString &)> log;
    std::function<void(const QString &)> status;
    std::function<void(qint64 rows)> progressRange;   // rows of the table now converted
    std::function<void(qint64 rows)> progress;        // rows of it done so far
    // For the grades "AM" and "TT": the index in `grades` chosen for the person.
    std::function<int(const QString &nominativo, const QList<Grade> &grades)> chooseQualification;
};

class Converter {
public:
    Converter(QSqlDatabase oldDb, QSqlDatabase newDb, ConversionHooks hooks);

    // Rows per transaction and per page read.
    void setBatchRows(int rows) { m_batchRows = rows > 0 ? rows : 1; }
    // When both catalogs are on one server, the rules that can copy inside
    // the server do (INSERT ... SELECT by chunks of keys); off, every table
    // goes through the program as it does between two servers.
    void setServerCopy(bool on) { m_serverCopy = on; m_sameServer.reset(); }

    // Converts the checked tables in the fixed order. A failure that stops
    // the import is logged and returned, never thrown.
    ConversionResult run(const QList<TableBox> &checked);

    struct Rule;

private:
    void convert(Rule &rule);
    bool sameServer();
    bool readsOld(const QString &table);
    void copyInServer(Rule &rule, const QStringList &oldColumns, const QStringList &newColumns, const QString &keyName,
                      TableCount &count);
    void teams(const QString &table);
    void personnel();
    void clothing();
    void streets();
    void copyByPosition(const QString &table);
    void templates();
    void members();
    void clients();
    void services();
    void transported();
    std::map<qint64, int> repeatedNumbers() const;
    void missionSequence();

    void log(const QString &line) const;
    QStringList columnsOf(QSqlDatabase db, const QString &table) const;
    qint64 countOf(QSqlDatabase db, const QString &table) const;
    void truncate(const QString &table);
    void openTablePair(const QString &oldTable, const QString &newTable, qint64 count);
    void closeTablePair(const QString &newTable, TableCount &count);

    QSqlDatabase m_old;
    QSqlDatabase m_new;
    ConversionHooks m_hooks;
    int m_batchRows = 1000;
    bool m_serverCopy = true;
    std::optional<bool> m_sameServer;
    ConversionResult m_result;
};

} // namespace quadrillo::wizard
