// Reading the rows of a query straight through SQLite's C API when the connection is a SQLite
// one: cells go into a RowStore without a QVariant each, the way a plain C program reads them.
#pragma once

#include "data/RowStore.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace kestrova {

// The SQLite connection under a Qt one, or null when it is not SQLite's or not open.
sqlite3* sqliteConnection(const QSqlDatabase& db);

class SqliteStatement {
public:
    // The prepared statement with its parameters bound, or nothing when the connection is not a
    // SQLite one. Throws DatabaseError when SQLite refuses the text.
    static std::unique_ptr<SqliteStatement> prepare(
        const QSqlDatabase& db, const QString& sql, const QVariantList& parameters);
    // The same without values, to be bound before each run.
    static std::unique_ptr<SqliteStatement> prepare(const QSqlDatabase& db, const QString& sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Back to before the first row, with these values bound (throws DatabaseError).
    void bind(const QVariantList& parameters);
    // Back to before the first row: a statement left part-read would keep the file's read lock.
    void reset();

    int columnCount() const;
    QString columnName(int column) const;
    // Steps to the next row; false at the end. Throws DatabaseError on a failure.
    bool next();
    // A cell as Qt's SQLite driver gives it (integer, double, text, bytes or null).
    QVariant value(int column) const;
    // Writes a cell of the kind the store column holds, when its stored type needs no
    // conversion beyond a plain C one; false leaves the cell to value().
    bool readInto(int column, RowStore& store, int row, int storeColumn) const;

private:
    SqliteStatement(sqlite3* db, sqlite3_stmt* statement, bool utf8)
        : m_db(db), m_statement(statement), m_utf8(utf8) { }
    sqlite3* m_db;
    sqlite3_stmt* m_statement;
    bool m_utf8; // the file keeps its texts in UTF-8: they are read as stored
};

} // namespace kestrova
