// Several measurement points added to a set of the current servo at once, in one transaction.
#pragma once

#include <QList>
#include <QVariantMap>

namespace kestrova {

class DataModule;

// Appends rows to measurement list n (1..3) of the current servo, in order, in one transaction:
// each row gives point columns ("Couple", "Test 1") and their values; the servo's Id and the
// set's voltage are added as for a point typed in the grid. An open point row is settled first;
// the list is read again and left on its last row. Throws AppError with the page's hint when the
// servo has no Id yet or the set no voltage, DatabaseError when the database refuses a row (then
// nothing is stored).
void appendPointRows(DataModule& data, int set, const QList<QVariantMap>& rows);

} // namespace kestrova
