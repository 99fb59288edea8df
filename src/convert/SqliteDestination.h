// The SQLite destination: a new database written to a temporary file in the folder of the
// destination and renamed to it at the commit, so that an interrupted conversion (killed, disk
// full) leaves either no destination or a complete one.
#pragma once

#include "convert/Destination.h"
#include "data/Database.h"

#include <QSqlQuery>

#include <memory>

namespace kestrova::convert {

class SqliteDestination : public Destination {
public:
    // Reserves the temporary file; throws ConversionError when the destination exists (unless
    // replace) or its folder cannot be written.
    SqliteDestination(const QString& path, bool replace);
    // Removes the temporary file unless the commit was made.
    ~SqliteDestination() override;

    void createTable(const TargetTable& table) override;
    void appendRow(const QVariantList& values) override;
    Database& database() override { return m_database; }
    void commit() override;

    QString temporaryPath() const { return m_temporary; }
    // Writes kestrova's tables of another database (a server's) in place of tables created one
    // by one; commit() then places the file as after a conversion.
    void copyFrom(Database& source);

private:
    [[noreturn]] void writeFailed(const QString& detail) const;
    void place();

    QString m_path;
    bool m_replace;
    QString m_temporary;
    Database m_database;
    std::unique_ptr<QSqlQuery> m_insert;
    bool m_committed = false;
};

} // namespace kestrova::convert
