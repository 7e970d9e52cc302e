#pragma once
// The street register `ortelio` (the reference of the printed map book the
// crews carry: sheet, grid square, notes): the look-up of the street window
// and the change of a street's note. The only place that writes SQL on it.
#include <QList>
#include <QString>

namespace quadrillo {

class Connection;

struct StreetRow {
    int id = 0;
    QString provincia, citta, cap, via, tavola, cord, ortelio, note;
};

class StreetRegister {
public:
    explicit StreetRegister(Connection &connection) : m_connection(connection) {}

    // QryOrtelio: the streets whose town, street and province contain the
    // given texts (trimmed; "%" around each, as LIKE patterns), in key order.
    QList<StreetRow> find(const QString &town, const QString &street, const QString &province);
    // Writes the note of one street. Throws DbError; Error when no such row.
    void updateNote(int id, const QString &note);

    // The group caption: "Ortelio" when no look-up is open, otherwise
    // "Ortelio (nessuna strada)", "Ortelio (1 strada)", "Ortelio (n strade)".
    static QString caption(bool open, qsizetype count);

private:
    Connection &m_connection;
};

} // namespace quadrillo
