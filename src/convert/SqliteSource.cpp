/*
 * Reads a SQLite database as a conversion source. tables() lists the user tables from the
 * catalogue, maps their declared types with columnTypeOfSqlite and notes in m_withoutRowid those
 * that have no rowid; rows() consults that set to choose its ordering, so tables() has to run
 * first. SqliteRows then steps through the query one row at a time.
 */
#include "convert/SqliteSource.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

namespace kestrova::convert {
namespace {

class SqliteRows : public RowReader {
public:
    explicit SqliteRows(QSqlQuery query) : m_query(std::move(query)), m_count(m_query.record().count()) { }

    bool next(QVariantList& values) override
    {
        // A fresh query stands before its first row, so the first call lands on that row.
        if (!m_query.next())
            return false;
        values.resize(m_count);
        for (int i = 0; i < m_count; ++i)
            values[i] = m_query.value(i);
        return true;
    }

private:
    // Declared before m_count, whose initialiser asks this member, already moved into place, for
    // its number of columns.
    QSqlQuery m_query;
    int m_count; // the driver builds its record anew at each call
};

} // namespace

// Looks for words anywhere in the declared type, and the first match wins, so the order of the
// tests matters. size is set only for Text and is 0 for the rest.
ColumnType columnTypeOfSqlite(const QString& declared, int& size)
{
    const QString type = declared.toUpper();
    size = 0;
    const auto has = [&](const char* word) { return type.contains(QLatin1String(word)); };
    if (type.isEmpty())
        return ColumnType::Untyped;
    if (has("BOOL"))
        return ColumnType::Boolean;
    if (has("CURRENCY") || has("MONEY"))
        return ColumnType::Currency;
    if (has("DATE") || has("TIME"))
        return ColumnType::DateTime;
    if (has("INT"))
        return ColumnType::BigInteger;
    if (has("CHAR") || has("CLOB") || has("TEXT")) {
        // Only a length written after CHAR counts: VARCHAR(50) gives Text with size 50, while TEXT
        // and TEXT(50) give Memo.
        const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("CHAR\\s*\\(\\s*(\\d+)")).match(type);
        if (!match.hasMatch())
            return ColumnType::Memo;
        size = match.captured(1).toInt();
        return ColumnType::Text;
    }
    if (has("BLOB"))
        return ColumnType::Ole;
    if (has("REAL") || has("FLOA") || has("DOUB") || has("NUMERIC") || has("DECIMAL"))
        return ColumnType::Double;
    return ColumnType::Untyped;
}

SqliteSource::SqliteSource(const QString& path)
{
    m_database.open(path, true);
}

QString SqliteSource::formatName() const
{
    return QStringLiteral("SQLite");
}

QList<SourceTable> SqliteSource::tables()
{
    QList<SourceTable> result;
    // The underscore is escaped because LIKE takes it for any character: unescaped, the pattern
    // would also drop a user table named sqlite3data.
    QSqlQuery list = m_database.exec(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name "
                                                    "NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid"));
    // The list is read to its end before the queries on each table begin.
    QList<QPair<QString, QString>> names;
    while (list.next())
        names.append({list.value(0).toString(), list.value(1).toString()});
    for (const auto& [name, sql] : names) {
        SourceTable table;
        table.name = name;
        if (sql.contains(
                QRegularExpression(QStringLiteral("WITHOUT\\s+ROWID"), QRegularExpression::CaseInsensitiveOption)))
            m_withoutRowid.insert(name);
        QSqlQuery info = m_database.exec(QStringLiteral("PRAGMA table_info(%1)").arg(Database::quote(name)));
        while (info.next()) {
            SourceColumn column;
            column.name = info.value(1).toString();
            column.type = columnTypeOfSqlite(info.value(2).toString(), column.size);
            // Field 5 is the column's position in the primary key, counted from 1, or 0 outside
            // it. SQLite allows AUTOINCREMENT only on a single-column key, so the word in the
            // table's SQL can only concern the column at position 1.
            column.autoNumber
                = info.value(5).toInt() == 1 && sql.contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);
            table.columns.append(column);
        }
        QSqlQuery count = m_database.exec(QStringLiteral("SELECT count(*) FROM %1").arg(Database::quote(name)));
        table.rowCount = count.next() ? count.value(0).toLongLong() : 0;
        result.append(table);
    }
    return result;
}

std::unique_ptr<RowReader> SqliteSource::rows(const SourceTable& table)
{
    QStringList columns;
    // Naming the columns in the order of table.columns keeps each value at the index of its
    // column.
    for (const SourceColumn& column : table.columns)
        columns.append(Database::quote(column.name));
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(columns.join(", "), Database::quote(table.name));
    // Ordering by rowid would fail on a table that has none; such a table is read in whatever
    // order SQLite returns.
    if (!m_withoutRowid.contains(table.name))
        sql += QStringLiteral(" ORDER BY rowid");
    return std::make_unique<SqliteRows>(m_database.exec(sql));
}

} // namespace kestrova::convert
