/*
 * Inserts a batch of measurement points for the current servo: it checks that points may be typed,
 * settles the list, writes the rows in one transaction, then reads the list again.
 */
#include "data/PointRows.h"

#include "common/Errors.h"
#include "data/DataModule.h"
#include "data/RecordEditing.h"

#include <QStringList>

namespace kestrova {

void appendPointRows(DataModule& data, int set, const QList<QVariantMap>& rows)
{
    Dataset& servo = data.ADOQueryFiltre();
    const PointAccess access = pointAccess(servo, true, set);
    if (!access.open)
        throw AppError(access.hint);
    Dataset& list = data.measurementList(set);
    list.settle();
    // Read once, before the transaction, so that all rows share the same key and voltage.
    const QVariant id = servo.value(QStringLiteral("Id"));
    const QVariant voltage = servo.value(QStringLiteral("V%1").arg(set));
    Database& database = data.ADOConnectionServos();
    database.transaction([&] {
        for (const QVariantMap& row : rows) {
            // The set's voltage goes into column V1 whatever the set: for set 3, the value of the
            // servo's V3 is stored there.
            QStringList columns = {Database::quote(QStringLiteral("Id")), Database::quote(QStringLiteral("V1"))};
            QVariantList values = {id, voltage};
            for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
                columns.append(Database::quote(it.key()));
                values.append(it.value());
            }
            const QStringList marks(columns.size(), QStringLiteral("?"));
            database.exec(QStringLiteral("INSERT INTO \"Donnees_Mesures\" (%1) VALUES (%2)")
                              .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                values);
        }
    });
    list.requery();
    list.last();
}

} // namespace kestrova
