/*
 * Runs a conversion one table at a time: copyTable plans and creates the destination table, then
 * pulls rows from the source's reader, converts them cell by cell with storedValue and appends
 * them. convertDatabase repeats this for each source table, checks the schema of the result and
 * commits last, so an exception during the copy leaves the destination uncommitted.
 */
#include "convert/Conversion.h"

#include "data/Database.h"
#include "data/Schema.h"

#include <QElapsedTimer>

namespace kestrova::convert {
namespace {

constexpr qint64 kProgressStep = 512;

void copyTable(Source& source, Destination& destination, const SourceTable& table, const ProgressFunction& progress,
    qint64& copied)
{
    const TargetTable target = planTable(table, destination.database().engine());
    destination.createTable(target);
    if (progress)
        progress(table.name, 0, table.rowCount);
    std::unique_ptr<RowReader> reader = source.rows(table);
    QVariantList values;
    // One buffer serves for all rows: each cell is overwritten before appendRow, since a value
    // that storedValue refuses ends the conversion.
    QVariantList stored(target.columns.size());
    qint64 done = 0;
    while (reader->next(values)) {
        for (int i = 0; i < target.columns.size(); ++i) {
            if (!storedValue(values.value(i), target.columns[i].kind, stored[i]))
                throw ConversionError(QStringLiteral(
                    "La valeur « %1 » de la colonne « %2 » de la table « %3 » (ligne %4) n'est pas lisible "
                    "comme une valeur de ce type.")
                                          .arg(values.value(i).toString().left(60), target.columns[i].name, table.name)
                                          .arg(done + 1));
        }
        destination.appendRow(stored);
        ++done;
        // Reports at rows 512, 1024 and so on. The total follows the count when the source
        // declared too few rows: with 500 declared and 600 read, this gives 512 of 512, and the
        // last call 600 of 600.
        if (progress && done % kProgressStep == 0)
            progress(table.name, done, std::max(done, table.rowCount));
    }
    if (progress)
        progress(table.name, done, std::max(done, table.rowCount));
    copied += done;
}

} // namespace

ConversionReport convertDatabase(Source& source, Destination& destination, const ProgressFunction& progress)
{
    QElapsedTimer clock;
    clock.start();
    ConversionReport report;
    report.sourceFormat = source.formatName();
    for (const SourceTable& table : source.tables()) {
        copyTable(source, destination, table, progress, report.rows);
        ++report.tables;
    }
    try {
        // A failed check is recorded in the report and does not stop the commit below.
        checkSchema(destination.database());
    } catch (const DatabaseError& problem) {
        report.schemaProblem = problem.message();
    }
    destination.commit();
    report.milliseconds = clock.elapsed();
    return report;
}

} // namespace kestrova::convert
