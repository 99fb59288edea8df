// What a conversion reads: the user tables of a database, their columns in the column types of
// Access (the common ground of every source), and their rows in the source's own order.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

namespace kestrova::convert {

// The column types of Access (Jet 3, Jet 4, ACE), which the other sources map onto.
enum class ColumnType {
    Boolean, // yes/no
    Byte, // 8-bit unsigned integer
    Integer, // 16-bit integer
    LongInteger, // 32-bit integer, autonumbers included
    BigInteger, // 64-bit integer (SQLite's INTEGER)
    Currency, // fixed point, four decimals
    Single, // 32-bit floating point
    Double, // 64-bit floating point
    Decimal, // exact decimal of a given precision and scale
    DateTime,
    Text, // text of at most `size` characters
    Memo, // unbounded text
    Binary, // short binary
    Ole, // long binary (OLE object, picture)
    Guid, // replication identifier
    Attachment, // ACE attachment or multi-valued field: libmdb gives its reference number only
    Untyped, // a SQLite column declared without a type: values pass through as they are
};

struct SourceColumn {
    QString name;
    ColumnType type = ColumnType::Text;
    int size = 0; // characters, for Text
    int precision = 0; // for Decimal
    int scale = 0; // for Decimal
    bool autoNumber = false;
};

struct SourceTable {
    QString name;
    QList<SourceColumn> columns;
    qint64 rowCount = 0; // as the source declares it: the progress total
};

// One row after another, in the order of the source file. A value is a null QVariant, a QString
// (the text the source gives for the value: for Access, libmdb's text or one made from the value
// libmdb located), a QByteArray (binary and OLE values) or, from SQLite, the stored integer or
// floating-point number.
class RowReader {
public:
    virtual ~RowReader() = default;
    // Fills values (one per column) and returns true, or returns false after the last row.
    virtual bool next(QVariantList& values) = 0;
};

class Source {
public:
    virtual ~Source() = default;
    // "Access 97 (Jet 3)", "SQLite" ...: for the summary.
    virtual QString formatName() const = 0;
    // The user tables, in the source's catalogue order.
    virtual QList<SourceTable> tables() = 0;
    virtual std::unique_ptr<RowReader> rows(const SourceTable& table) = 0;
};

} // namespace kestrova::convert
