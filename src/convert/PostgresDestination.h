// The server destination: the tables created in a database of a PostgreSQL server, with the
// server's column types (and the points' order column), every row written in one transaction
// that the commit ends; a failure anywhere leaves the database as it was. The rows of a table
// stream to the server in one COPY, not one INSERT (and round trip) each.
#pragma once

#include "convert/Destination.h"
#include "data/Database.h"
#include "data/ServerAddress.h"

#include <QByteArray>

namespace kestrova::convert {

class PostgresDestination : public Destination {
public:
    // Connects and starts the transaction; throws ConversionError when the database already holds
    // tables (unless replace: kestrova's tables, and those the conversion writes, are then dropped
    // in the same transaction) or cannot be reached. No text holds the password.
    PostgresDestination(const ServerAddress& address, bool replace);
    // Rolls back unless the commit was made.
    ~PostgresDestination() override;

    void createTable(const TargetTable& table) override;
    void appendRow(const QVariantList& values) override;
    // Ends the COPY in progress first: the connection serves one statement at a time.
    Database& database() override
    {
        finishCopy();
        return m_database;
    }
    void commit() override;

private:
    [[noreturn]] void writeFailed(const QString& detail) const;
    // Sends the rows gathered so far.
    void sendRows();
    // Ends the COPY of the current table and takes the server's verdict on its rows.
    void finishCopy();

    ServerAddress m_address;
    QStringList m_present; // the tables found at the start, dropped when written again
    Database m_database;
    TargetTable m_table;
    QStringList m_counters; // statements that move identity counters past the copied keys
    bool m_copying = false;
    QByteArray m_rows; // rows in COPY's text form, not yet sent
    bool m_committed = false;
};

} // namespace kestrova::convert
