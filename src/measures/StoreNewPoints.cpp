/*
 * Checks the limits against the current record counts, then builds one column map per point and
 * hands them all to appendPointRows in a single call. The target list is settled before the counts
 * are taken, and a limit problem throws before any row is built.
 */
#include "measures/StoreNewPoints.h"

#include "common/Errors.h"
#include "data/DataModule.h"
#include "data/PointRows.h"

namespace kestrova {

void storeNewPoints(DataModule& data, int set, const QList<NewPoint>& points)
{
    data.measurementList(set).settle();
    const std::array<int, 3> counts = {data.measurementList(1).recordCount(), data.measurementList(2).recordCount(),
        data.measurementList(3).recordCount()};
    if (const QString problem = pointLimitProblem(counts, set, int(points.size())); !problem.isEmpty())
        throw AppError(problem);
    QList<QVariantMap> rows;
    for (const NewPoint& point : points) {
        QVariantMap row;
        for (int f = 0; f < kPointFieldCount; ++f) {
            const auto field = PointField(f);
            const std::optional<double>& value = point[field];
            // A missing value leaves its column out of the map instead of storing 0.
            if (!value)
                continue;
            row.insert(pointColumn(field), isTestField(field) ? QVariant(*value != 0.0 ? 1 : 0) : QVariant(*value));
        }
        rows.append(row);
    }
    appendPointRows(data, set, rows);
}

} // namespace kestrova
