/*
 * Plans the tables of a conversion's result and turns source values into what those tables store.
 * planTable settles a kind and a declaration for each column, createTable and createTableIn carry
 * the plan out in the database, and storedValue converts a value by the kind of its column. That
 * kind joins the two halves: the declaration and the stored form both follow from it, so a change
 * to one must be matched in the other. The functions keep no state between calls; the table must
 * be planned first, then created, then filled.
 */
#include "convert/TableMapping.h"

#include "common/Errors.h"
#include "common/TypedText.h"
#include "data/Database.h"
#include "data/Schema.h"

#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QTime>

#include <cmath>
#include <cstdio>
#include <optional>

namespace kestrova::convert {
namespace {

// The switch has no default label, so that a FieldKind added later stands out as unhandled; the
// return after it serves only a value outside the enumeration.
ValueKind kindOfField(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Text:
        return ValueKind::Text;
    case FieldKind::Memo:
        return ValueKind::Memo;
    case FieldKind::Integer:
        return ValueKind::Integer;
    case FieldKind::AutoInc:
        return ValueKind::AutoIncrement;
    case FieldKind::Bool:
        return ValueKind::Boolean;
    case FieldKind::Float:
        return ValueKind::Float;
    case FieldKind::Currency:
        return ValueKind::Currency;
    case FieldKind::DateTime:
        return ValueKind::DateTime;
    }
    return ValueKind::Untyped;
}

// The reverse of kindOfField for the eight kinds they share. Blob and Untyped have no FieldKind
// and give nothing, so a caller has to deal with those two before it uses the result.
std::optional<FieldKind> fieldOfKind(ValueKind kind)
{
    switch (kind) {
    case ValueKind::Text:
        return FieldKind::Text;
    case ValueKind::Memo:
        return FieldKind::Memo;
    case ValueKind::Integer:
        return FieldKind::Integer;
    case ValueKind::AutoIncrement:
        return FieldKind::AutoInc;
    case ValueKind::Boolean:
        return FieldKind::Bool;
    case ValueKind::Float:
        return FieldKind::Float;
    case ValueKind::Currency:
        return FieldKind::Currency;
    case ValueKind::DateTime:
        return FieldKind::DateTime;
    case ValueKind::Blob:
    case ValueKind::Untyped:
        return std::nullopt;
    }
    return std::nullopt;
}

QString genericDeclaration(const SourceColumn& column, ValueKind kind, const Engine& engine)
{
    // The server has no untyped column: such values keep their text.
    if (kind == ValueKind::Blob)
        return Database::quote(column.name) + (engine.isServer() ? QStringLiteral(" BYTEA") : QStringLiteral(" BLOB"));
    // SQLite accepts a column declared by its name alone, and then stores each value with the type
    // it arrives in.
    if (kind == ValueKind::Untyped)
        return Database::quote(column.name) + (engine.isServer() ? QStringLiteral(" TEXT") : QString());
    // A SQLite integer has 64 bits; the server's INTEGER only 32.
    if (column.type == ColumnType::BigInteger && engine.isServer())
        return Database::quote(column.name) + QStringLiteral(" BIGINT");
    FieldDef field;
    field.name = column.name;
    // Dereferenced without a test because the two kinds that have no FieldKind returned above; a
    // new kind without one must also be handled before this line.
    field.kind = *fieldOfKind(kind);
    // A GUID in braces takes 38 characters: 32 hexadecimal digits, 4 hyphens and 2 braces. The
    // source's own size is not used for it.
    field.size = column.type == ColumnType::Guid ? 38 : column.size;
    return columnDefinition(field, engine);
}

// Gives null for a table outside the schema, which planTable takes as the sign to use generic
// kinds. The pointer leads into the schema's own list, so it must not outlive that list.
const TableDef* programTable(const QString& name)
{
    for (const TableDef& table : schemaTables()) {
        if (table.name.compare(name, Qt::CaseInsensitive) == 0)
            return &table;
    }
    return nullptr;
}

const FieldDef* programField(const TableDef& table, const QString& name)
{
    for (const FieldDef& field : table.fields) {
        if (field.name.compare(name, Qt::CaseInsensitive) == 0)
            return &field;
    }
    return nullptr;
}

// Reads a whole number or gives nothing; it never rounds. The text "12" is read directly, "12.0"
// goes through a double and gives 12, and "12.5" is refused.
std::optional<qlonglong> integerOf(const QVariant& value)
{
    // Whole already (SQLite's integers): kept exactly, also beyond the 53 bits of a double.
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
        return value.toLongLong();
    bool ok = false;
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        // Tried before the double, so that a long text such as "9007199254740993" keeps its last
        // digit, which a double would lose.
        const qlonglong whole = text.toLongLong(&ok);
        if (ok)
            return whole;
    }
    if (value.typeId() == QMetaType::QByteArray)
        return std::nullopt;
    const double number = value.toDouble(&ok);
    // The bound lies just under 2^63 (about 9.223e18), since converting a double outside the range
    // of 64 bits to an integer is undefined in C++.
    if (!ok || !std::isfinite(number) || number != std::floor(number) || std::fabs(number) > 9.2e18)
        return std::nullopt;
    return static_cast<qlonglong>(number);
}

std::optional<double> numberOf(const QVariant& value)
{
    // Bytes are refused outright, because QVariant would otherwise try to read them as the text of
    // a number.
    if (value.typeId() == QMetaType::QByteArray)
        return std::nullopt;
    bool ok = false;
    // QString::toDouble reads the C form ("444.555") whatever the user's locale.
    const double number
        = value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok) : value.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}

// Text is judged by parseYesNo alone, and a text it does not know is refused, not tried as a
// number. For other types whatever is not zero means yes, so the -1 that Access uses for true
// becomes 1.
std::optional<int> booleanOf(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString) {
        const std::optional<bool> yes = parseYesNo(value.toString());
        if (!yes)
            return std::nullopt;
        return *yes ? 1 : 0;
    }
    const std::optional<double> number = numberOf(value);
    if (!number)
        return std::nullopt;
    return *number != 0 ? 1 : 0;
}

// Written without a time zone, as kestrova writes a date it was given: the same day and time
// whatever the zone of the machine that reads it.
std::optional<QString> dateTimeOf(const QVariant& value)
{
    QDate date;
    // Starts at midnight because a default QTime is invalid and would fail the test below:
    // "2024-03-05" alone gives "2024-03-05T00:00:00".
    QTime time(0, 0);
    if (value.typeId() == QMetaType::QDateTime) {
        date = value.toDateTime().date();
        time = value.toDateTime().time();
    } else if (value.typeId() == QMetaType::QDate) {
        date = value.toDate();
    } else if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        // Accepts both separators in use, "2024-03-05T14:30:00" and "2024-03-05 14:30:00"; without
        // either, the whole text must be a date.
        qsizetype separator = text.indexOf(u'T');
        if (separator < 0)
            separator = text.indexOf(u' ');
        date = QDate::fromString(separator < 0 ? text : text.left(separator), Qt::ISODate);
        if (separator >= 0)
            time = QTime::fromString(text.mid(separator + 1), Qt::ISODateWithMs);
    }
    // A value of another type arrives here with its date still null and is refused. The range of
    // years keeps the year to four digits, so stored texts have one width and sort in the order of
    // time.
    if (!date.isValid() || !time.isValid() || date.year() < 1 || date.year() > 9999)
        return std::nullopt;
    return storedDateTimeText(date, time);
}

} // namespace

// Tests neither argument, so the caller passes a valid date and time. A four-digit year gives 19
// characters, and milliseconds are dropped: 14:30:15.250 is written 14:30:15.
QString storedDateTimeText(const QDate& date, const QTime& time)
{
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", date.year(), date.month(),
        date.day(), time.hour(), time.minute(), time.second());
    return QString::fromLatin1(text, length);
}

ValueKind genericKind(const SourceColumn& column)
{
    switch (column.type) {
    case ColumnType::Boolean:
        return ValueKind::Boolean;
    case ColumnType::Byte:
    case ColumnType::Integer:
    case ColumnType::LongInteger:
    case ColumnType::BigInteger:
    case ColumnType::Attachment:
        return ValueKind::Integer;
    case ColumnType::Currency:
        return ValueKind::Currency;
    case ColumnType::Single:
    case ColumnType::Double:
        return ValueKind::Float;
    case ColumnType::Decimal:
        // A double holds 15 significant digits; beyond that the exact digits are kept as text.
        if (column.scale == 0 && column.precision <= 18)
            return ValueKind::Integer;
        // DECIMAL(18,0) was taken as an integer above, as 18 digits fit in 64 bits. Of the rest,
        // DECIMAL(10,2) becomes a double, while DECIMAL(18,2) and DECIMAL(20,0) become text.
        return column.precision <= 15 ? ValueKind::Float : ValueKind::Memo;
    case ColumnType::DateTime:
        return ValueKind::DateTime;
    case ColumnType::Text:
        // A text that declares no size has no limit to put in the declaration, so it becomes a
        // memo.
        return column.size > 0 ? ValueKind::Text : ValueKind::Memo;
    case ColumnType::Guid:
        return ValueKind::Text;
    case ColumnType::Memo:
        return ValueKind::Memo;
    case ColumnType::Binary:
    case ColumnType::Ole:
        return ValueKind::Blob;
    case ColumnType::Untyped:
        return ValueKind::Untyped;
    }
    return ValueKind::Untyped;
}

// The choice between schema and generic kind is made column by column: a column that the user
// added to one of the program's tables still gets the generic kind of its type.
TargetTable planTable(const SourceTable& source, const Engine& engine)
{
    TargetTable target;
    target.name = source.name;
    const TableDef* program = programTable(source.name);
    target.programTable = program != nullptr;
    for (const SourceColumn& column : source.columns) {
        TargetColumn planned;
        planned.name = column.name;
        const FieldDef* field = program ? programField(*program, column.name) : nullptr;
        if (field) {
            // Renamed on a copy, so that the source's spelling reaches the declaration while type,
            // size and default stay the schema's, and the schema itself is not touched.
            FieldDef named = *field;
            named.name = column.name;
            planned.kind = kindOfField(field->kind);
            planned.declaration = columnDefinition(named, engine);
        } else {
            planned.kind = genericKind(column);
            planned.declaration = genericDeclaration(column, planned.kind, engine);
        }
        target.columns.append(planned);
    }
    if (program)
        target.afterCreation = tableIndexes(source.name);
    // Compares the schema's spelling, not the source's, so a source table named in another case
    // still gets the order column. Kept out of the planned columns, it is absent from the INSERT
    // and the database fills it by itself.
    if (program && program->name == kMeasurementTable && !engine.pointOrderColumnDefinition().isEmpty())
        target.extraDeclarations.append(engine.pointOrderColumnDefinition());
    return target;
}

void createTable(Database& database, const TargetTable& table)
{
    QStringList declarations;
    for (const TargetColumn& column : table.columns)
        declarations.append(column.declaration);
    declarations += table.extraDeclarations;
    // Both texts go in through a single arg call, which replaces the marks at once; with chained
    // calls, a "%2" inside a table name would itself be replaced.
    database.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(Database::quote(table.name), declarations.join(", ")));
    for (const QString& statement : table.afterCreation)
        database.exec(statement);
}

QString columnNames(const TargetTable& table)
{
    QStringList names;
    for (const TargetColumn& column : table.columns)
        names.append(Database::quote(column.name));
    return names.join(", ");
}

// The table has to exist before the INSERT is prepared, because the statement is checked against
// it. The caller binds one value per mark, in the order of the planned columns.
QSqlQuery createTableIn(Database& database, const TargetTable& table)
{
    createTable(database, table);
    QStringList marks;
    for (qsizetype i = 0; i < table.columns.size(); ++i)
        marks.append(QStringLiteral("?"));
    QSqlQuery insert(database.handle());
    if (!insert.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(Database::quote(table.name), columnNames(table), marks.join(", "))))
        throw DatabaseError(insert.lastError().text());
    return insert;
}

bool storedValue(const QVariant& value, ValueKind kind, QVariant& stored)
{
    // Cleared first, so a null source value is stored as null with success, and a refused value
    // leaves nothing of an earlier row behind.
    stored = QVariant();
    if (value.isNull() || !value.isValid())
        return true;
    // Serves the optional of each reader, whatever its type: copies the value when there is one,
    // and reports whether there was.
    const auto keep = [&](const auto& read) {
        if (read)
            stored = *read;
        return bool(read);
    };
    switch (kind) {
    case ValueKind::Text:
    case ValueKind::Memo:
        // Bytes are not taken as text, since decoding them could silently replace those that are
        // not valid characters.
        if (value.typeId() == QMetaType::QByteArray)
            return false;
        stored = value.toString();
        return true;
    case ValueKind::Integer:
    case ValueKind::AutoIncrement:
        return keep(integerOf(value));
    case ValueKind::Boolean:
        return keep(booleanOf(value));
    case ValueKind::Float:
    case ValueKind::Currency:
        return keep(numberOf(value));
    case ValueKind::DateTime:
        return keep(dateTimeOf(value));
    case ValueKind::Blob:
        // Text found in a binary column is kept as its UTF-8 bytes.
        stored = value.typeId() == QMetaType::QString ? value.toString().toUtf8() : value.toByteArray();
        return true;
    case ValueKind::Untyped:
        stored = value;
        return true;
    }
    return false;
}

} // namespace kestrova::convert
