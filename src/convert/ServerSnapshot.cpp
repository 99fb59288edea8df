/*
 * Fills a SQLite destination from a server with a single copyFrom call instead of table by table,
 * counts what arrived, then commits. An AppError raised before the commit is rethrown as a
 * ConversionError with its text masked.
 */
#include "convert/ServerSnapshot.h"

#include "convert/SqliteDestination.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "data/ServerAddress.h"

#include <QElapsedTimer>

namespace kestrova::convert {

ConversionReport snapshotServer(const ServerAddress& address, SqliteDestination& destination)
{
    QElapsedTimer clock;
    clock.start();
    ConversionReport report;
    report.sourceFormat = QStringLiteral("PostgreSQL");
    try {
        Database server;
        server.openServer(address, true);
        destination.copyFrom(server);
        for (const TableDef& table : schemaTables()) {
            // Counted in the copy rather than on the server, so the report gives the rows that
            // were written.
            QSqlQuery count = destination.database().exec(
                QStringLiteral("SELECT count(*) FROM %1").arg(Database::quote(table.name)));
            report.rows += count.next() ? count.value(0).toLongLong() : 0;
            ++report.tables;
        }
    } catch (const AppError& error) {
        throw ConversionError(address.masked(error.message()));
    }
    destination.commit();
    report.milliseconds = clock.elapsed();
    return report;
}

} // namespace kestrova::convert
