// The server destination: the tables created in a database of a PostgreSQL server, with the
// server's column types (and the points' order column), every row written in one transaction
// that the commit ends; a failure anywhere leaves the database as it was.
#pragma once

#include "convert/Destination.h"
#include "data/Database.h"
#include "data/ServerAddress.h"

#include <QSqlQuery>

#include <memory>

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
    Database& database() override { return m_database; }
    void commit() override;

private:
    [[noreturn]] void writeFailed(const QString& detail) const;

    ServerAddress m_address;
    bool m_replace;
    QStringList m_present; // the tables found at the start, dropped when written again
    Database m_database;
    TargetTable m_table;
    QStringList m_counters; // statements that move identity counters past the copied keys
    std::unique_ptr<QSqlQuery> m_insert;
    bool m_committed = false;
};

} // namespace kestrova::convert
