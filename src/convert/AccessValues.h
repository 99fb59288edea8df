// Access values as the Access source reports them: the column type of each libmdb type code,
// and the texts of the values read from where libmdb located them, because libmdb's own text
// loses something: floating point numbers (too few digits, in the user's locale), dates (none
// before 1900 or after 2700), currency (exact, but slow enough to double a conversion's time).
#pragma once

#include "convert/Source.h"

#include <optional>

namespace kestrova::convert {

// libmdb's column type code (MDB_BOOL, MDB_TEXT ...) as a column type; unknown codes are binary.
ColumnType columnTypeOfMdb(int mdbType);

// The shortest text that reads back as the same number: "444.555", "0.1" for the single 0.1f.
QString doubleText(double value);
QString singleText(float value);

// A currency amount (a count of 1/10 000) as "-12.7500".
QString currencyText(qint64 tenThousandths);

// An Access date (days since 1899-12-30, the fraction giving the time of day, its magnitude
// used for dates before 1899) as "yyyy-MM-ddTHH:mm:ss", to the nearest second; nothing when it
// lies outside the years 100 to 9999 that Access allows.
std::optional<QString> accessDateText(double days);

} // namespace kestrova::convert
