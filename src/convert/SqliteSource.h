// The SQLite source: the tables of a kestrova database (or any SQLite file), opened read-only,
// rows in the order of their row ids, which is the order they were written in.
#pragma once

#include "convert/Source.h"
#include "data/Database.h"

#include <QSet>

namespace kestrova::convert {

// The column type of a declared SQLite type ("VARCHAR(30)", "DOUBLE", "BOOLEAN" ...), with the
// size of a text; SQLite's own rules decide what the declaration does not say.
ColumnType columnTypeOfSqlite(const QString& declared, int& size);

class SqliteSource : public Source {
public:
    // Throws DatabaseError when the file cannot be opened.
    explicit SqliteSource(const QString& path);

    QString formatName() const override;
    QList<SourceTable> tables() override;
    std::unique_ptr<RowReader> rows(const SourceTable& table) override;

private:
    Database m_database;
    QSet<QString> m_withoutRowid;
};

} // namespace kestrova::convert
