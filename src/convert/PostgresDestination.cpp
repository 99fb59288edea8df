#include "convert/PostgresDestination.h"

#include "convert/Conversion.h"
#include "data/Schema.h"

#include <QSqlError>

namespace kestrova::convert {

PostgresDestination::PostgresDestination(const ServerAddress& address, bool replace)
    : m_address(address), m_replace(replace)
{
    try {
        m_database.openServer(address, false);
        m_present = presentTables(m_database);
    } catch (const DatabaseError& error) {
        throw ConversionError(address.masked(error.message()));
    }
    if (!m_present.isEmpty() && !replace)
        throw ConversionError(
            QStringLiteral("La base « %1 » contient déjà des tables (%2) : rien n'a été copié. Choisissez "
                           "une base vide, ou ajoutez --remplacer pour remplacer ses tables.")
                .arg(address.displayText(), m_present.join(", ")));
    QSqlDatabase handle = m_database.handle();
    if (!handle.transaction())
        writeFailed(handle.lastError().text());
    // kestrova's tables are replaced as a whole, even those the source lacks.
    for (const TableDef& table : schemaTables()) {
        if (m_present.removeOne(table.name)) {
            try {
                m_database.exec(QStringLiteral("DROP TABLE %1").arg(Database::quote(table.name)));
            } catch (const DatabaseError& error) {
                writeFailed(error.message());
            }
        }
    }
}

PostgresDestination::~PostgresDestination()
{
    m_insert.reset();
    if (!m_committed && m_database.isOpen())
        m_database.handle().rollback();
    m_database.close();
}

void PostgresDestination::writeFailed(const QString& detail) const
{
    throw ConversionError(m_address.masked(
        QStringLiteral("Écriture dans la base « %1 » impossible : %2").arg(m_address.displayText(), detail)));
}

void PostgresDestination::createTable(const TargetTable& table)
{
    m_insert.reset();
    m_table = table;
    for (const TargetColumn& column : table.columns) {
        if (column.kind == ValueKind::AutoIncrement)
            m_counters += m_database.engine().afterKeysCopied(table.name, column.name);
    }
    try {
        if (m_present.removeOne(table.name))
            m_database.exec(QStringLiteral("DROP TABLE %1").arg(Database::quote(table.name)));
        m_insert = std::make_unique<QSqlQuery>(createTableIn(m_database, table));
    } catch (const DatabaseError& error) {
        writeFailed(error.message());
    }
}

void PostgresDestination::appendRow(const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i) {
        // Yes/no values come as 1/0; the server's BOOLEAN takes no number.
        const bool boolean = m_table.columns.value(i).kind == ValueKind::Boolean && !values[i].isNull();
        m_insert->bindValue(i, boolean ? QVariant(values[i].toInt() != 0) : values[i]);
    }
    if (!m_insert->exec()) {
        const QSqlError error = m_insert->lastError();
        writeFailed(QStringLiteral("table « %1 » : %2")
                        .arg(m_table.name, error.databaseText().isEmpty() ? error.text() : error.databaseText()));
    }
}

void PostgresDestination::commit()
{
    m_insert.reset();
    try {
        for (const QString& statement : std::as_const(m_counters))
            m_database.exec(statement);
    } catch (const DatabaseError& error) {
        writeFailed(error.message());
    }
    QSqlDatabase handle = m_database.handle();
    if (!handle.commit())
        writeFailed(handle.lastError().text());
    m_committed = true;
}

} // namespace kestrova::convert
