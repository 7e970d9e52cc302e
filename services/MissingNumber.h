#pragma once
// "Inserimento missione mancante": a service row for a sheet number that was
// handed out on paper but never recorded. The row holds only the date, the
// number, the dispatcher and the type; the correction window completes it.
#include <QDate>
#include <QString>
#include <QVariant>

namespace quadrillo {

class Connection;

class MissingNumber {
public:
    explicit MissingNumber(Connection &connection) : m_db(connection) {}

    // "&OK" with the typed number, the chosen type name and dispatcher.
    // Refuses, with its message, a number that is not made of digits or that
    // a service already has; a number above the counter asks first, and when
    // inserted raises the counter to it in the same transaction, so the next
    // new record draws the number after it. True when the row was inserted.
    // Throws DbError.
    bool insert(const QString &typed, const QVariant &tipo, const QVariant &centralino,
                const QDate &today = QDate::currentDate());

    // The service types of the window's list by id (id, tiposerv, cod); the
    // dispatchers are Personnel::activeVolunteersSql().
    static QString typesSql();

private:
    Connection &m_db;
};

} // namespace quadrillo
