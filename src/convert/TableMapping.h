// How a source table becomes a table of the result: kestrova's own tables take the column kinds
// of the program's schema, every other column the generic kind of its type; and how each value
// is stored so that kestrova reads it back as it reads its own.
#pragma once

#include "convert/Source.h"
#include "data/Engine.h"

#include <QDate>
#include <QSqlQuery>
#include <QStringList>
#include <QTime>
#include <QVariant>

namespace kestrova {
class Database;
}

namespace kestrova::convert {

// A copied column's kind: FieldKind's kinds (see kindOfField) plus Blob and Untyped, which no dataset holds.
enum class ValueKind { Text, Memo, Integer, AutoIncrement, Boolean, Float, Currency, DateTime, Blob, Untyped };

struct TargetColumn {
    QString name;
    ValueKind kind = ValueKind::Text;
    QString declaration; // the column in CREATE TABLE: quoted name, type, default
};

struct TargetTable {
    QString name;
    QList<TargetColumn> columns;
    QStringList afterCreation; // the program's indexes of the table
    // Columns declared but not copied: on the server, the points' order of entry.
    QStringList extraDeclarations;
    bool programTable = false; // one of kestrova's own tables
};

// The generic kind of a column of a table that is not kestrova's.
ValueKind genericKind(const SourceColumn& column);
// Names kept exactly; a table of the program's schema (names compared without case) gives its
// known columns the program's kinds and defaults. Column types are those of the engine.
TargetTable planTable(const SourceTable& source, const Engine& engine = Engine());

// Creates a planned table (its extra declarations and indexes included); throws DatabaseError.
void createTable(Database& database, const TargetTable& table);
// The same, and returns the INSERT of one row, prepared with a mark per planned column.
QSqlQuery createTableIn(Database& database, const TargetTable& table);
// The planned columns, quoted and separated by commas.
QString columnNames(const TargetTable& table);

// A date as kestrova stores it, "yyyy-MM-ddTHH:mm:ss" (the time to the second, no time zone).
QString storedDateTimeText(const QDate& date, const QTime& time);

// The value kestrova stores for a source value of a column of that kind: 1/0 for yes/no,
// "yyyy-MM-ddTHH:mm:ss" for a date, a double for floating point and currency. Returns false
// when the value cannot be read as that kind.
bool storedValue(const QVariant& value, ValueKind kind, QVariant& stored);

} // namespace kestrova::convert
