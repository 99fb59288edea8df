/*
 * Copies the schema's tables row by row, inside a single transaction on the destination, so a
 * failure part way undoes the drops, the creations and the rows together. copyDatabase() first
 * checks both sides, then pairs a SELECT on the source with a TableWriter on the destination for
 * each table. The writer gathers converted values and sends them in INSERTs of many rows, so it
 * must be flushed after the last row.
 */
#include "data/DatabaseCopy.h"

#include "common/Errors.h"
#include "data/Database.h"
#include "data/Dataset.h"
#include "data/Schema.h"

#include <QSqlError>

namespace kestrova {
namespace {

// Rows per INSERT: few statements, under SQLite's limit of bound values.
constexpr int kValuesPerStatement = 900;

// The values are bound row after row, in the order of table.fields: two fields and three rows give
// "(?, ?), (?, ?), (?, ?)".
QString insertSql(const TableDef& table, int rows)
{
    QStringList columns;
    QStringList marks;
    for (const FieldDef& field : table.fields) {
        columns.append(Database::quote(field.name));
        marks.append(QStringLiteral("?"));
    }
    const QString row = u'(' + marks.join(", ") + u')';
    QStringList values;
    for (int i = 0; i < rows; ++i)
        values.append(row);
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
        .arg(Database::quote(table.name), columns.join(", "), values.join(", "));
}

// The columns follow table.fields, since TableWriter::add() reads them by position. Rowid exists
// in SQLite only, so the other tables of a server are read without an order.
QString selectSql(const TableDef& table, const Engine& engine)
{
    QStringList columns;
    for (const FieldDef& field : table.fields)
        columns.append(Database::quote(field.name));
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(columns.join(", "), Database::quote(table.name));
    if (table.name == kMeasurementTable)
        sql += QStringLiteral(" ORDER BY ") + Database::quote(engine.pointOrderColumn());
    else if (table.name == kServoTable)
        sql += QStringLiteral(" ORDER BY \"Id\"");
    else if (!engine.isServer())
        sql += QStringLiteral(" ORDER BY rowid");
    return sql;
}

class TableWriter {
public:
    TableWriter(Database& destination, const TableDef& table) : m_destination(destination), m_table(table)
    {
        // With 20 fields, 900 / 20 gives 45 rows per INSERT; a table of more than 900 fields still
        // gets one row. The table must have at least one field.
        m_rowsPerStatement = std::max(1, kValuesPerStatement / int(table.fields.size()));
    }

    void add(const QSqlQuery& source)
    {
        const Engine& engine = m_destination.engine();
        for (int c = 0; c < m_table.fields.size(); ++c) {
            const FieldDef& field = m_table.fields[c];
            // Two conversions: to the type of the field, then to the form in which the
            // destination's engine stores it.
            m_values.append(engine.storedValue(Dataset::convertForField(field, source.value(c)), field));
        }
        if (++m_rows == m_rowsPerStatement)
            flush();
    }

    void flush()
    {
        if (m_rows == 0)
            return;
        // The full-size statement is prepared once and run again; a smaller one is prepared for
        // its own row count. At 45 rows per statement, 100 rows make two full runs and one of 10.
        QSqlQuery& statement = m_rows == m_rowsPerStatement ? m_full : m_partial;
        if (&statement == &m_partial || !m_prepared) {
            statement = QSqlQuery(m_destination.handle());
            if (!statement.prepare(insertSql(m_table, m_rows)))
                fail(statement.lastError());
            m_prepared = m_prepared || &statement == &m_full;
        }
        for (const QVariant& value : std::as_const(m_values))
            statement.addBindValue(value);
        if (!statement.exec())
            fail(statement.lastError());
        m_values.clear();
        m_rows = 0;
    }

private:
    [[noreturn]] void fail(const QSqlError& error) const
    {
        throw DatabaseError(
            QStringLiteral("Copie de la table « %1 » impossible : %2")
                .arg(m_table.name, error.databaseText().isEmpty() ? error.text() : error.databaseText()));
    }

    Database& m_destination;
    const TableDef& m_table;
    int m_rowsPerStatement = 1;
    int m_rows = 0;
    QVariantList m_values;
    QSqlQuery m_full;
    QSqlQuery m_partial;
    bool m_prepared = false;
};

void refuseNonEmpty(Database& destination)
{
    const QStringList tables = presentTables(destination);
    if (!tables.isEmpty())
        throw DatabaseError(QStringLiteral("La base de destination « %1 » contient déjà des tables (%2) : rien n'a été "
                                           "copié. Choisissez une base vide, ou remplacez ses tables avec --remplacer.")
                                .arg(destination.displayName(), tables.join(", ")));
}

} // namespace

void copyDatabase(Database& source, Database& destination, bool replace)
{
    // Both checks come before the transaction, so a refusal here has written nothing.
    checkSchema(source);
    if (!replace)
        refuseNonEmpty(destination);
    const QStringList present = presentTables(destination);
    destination.transaction([&] {
        if (replace) {
            for (const TableDef& table : schemaTables()) {
                if (present.contains(table.name, Qt::CaseInsensitive))
                    destination.exec(QStringLiteral("DROP TABLE %1").arg(Database::quote(table.name)));
            }
        }
        createTables(destination);
        for (const TableDef& table : schemaTables()) {
            QSqlQuery rows = source.exec(selectSql(table, source.engine()));
            TableWriter writer(destination, table);
            while (rows.next())
                writer.add(rows);
            // Writes the rows that did not fill a whole statement; without this call they would be
            // missing from the copy.
            writer.flush();
        }
        for (const QString& statement : destination.engine().afterKeysCopied(kServoTable, QStringLiteral("Id")))
            destination.exec(statement);
    });
}

} // namespace kestrova
