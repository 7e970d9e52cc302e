#pragma once
// The street register `ortelio` (the reference of the printed map book the
// crews carry: sheet, grid square, notes): the look-up of the street window,
// a town's province and postal code, and the change of a street's note. The
// only place that writes SQL on it.
#include <QList>
#include <QString>
#include <optional>

namespace quadrillo {

class Connection;

struct StreetRow {
    int id = 0;
    QString provincia, citta, cap, via, tavola, cord, ortelio, note;
};

struct TownDetails {
    QString provincia;
    QString cap;
};

class StreetRegister {
public:
    explicit StreetRegister(Connection &connection) : m_connection(connection) {}

    // QryOrtelio: the streets whose town, street and province contain the
    // given texts (trimmed; "%" around each, as LIKE patterns), in key order.
    QList<StreetRow> find(const QString &town, const QString &street, const QString &province);
    // Province and postal code of the streets of `town`, when the register
    // knows the town under one answer only. Throws DbError.
    std::optional<TownDetails> townDetails(const QString &town);
    // Writes the note of one street. Throws DbError; Error when no such row.
    void updateNote(int id, const QString &note);

    // The group caption: "Ortelio" when no look-up is open, otherwise
    // "Ortelio (nessuna strada)", "Ortelio (1 strada)", "Ortelio (n strade)".
    static QString caption(bool open, qsizetype count);

private:
    Connection &m_connection;
};

} // namespace quadrillo
