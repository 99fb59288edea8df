// Access values as the Access source reports them: the column type of each libmdb type code,
// and the texts of the values whose libmdb text loses something (floating point numbers, which
// it writes with too few digits and in the user's locale, and dates, which it cannot write
// before 1900 or after 2700).
#pragma once

#include "convert/Source.h"

#include <optional>

namespace kestrova::convert {

// libmdb's column type code (MDB_BOOL, MDB_TEXT ...) as a column type; unknown codes are binary.
ColumnType columnTypeOfMdb(int mdbType);

// The shortest text that reads back as the same number: "444.555", "0.1" for the single 0.1f.
QString doubleText(double value);
QString singleText(float value);

// An Access date (days since 1899-12-30, the fraction giving the time of day, its magnitude
// used for dates before 1899) as "yyyy-MM-ddTHH:mm:ss", to the nearest second; nothing when it
// lies outside the years 100 to 9999 that Access allows.
std::optional<QString> accessDateText(double days);

} // namespace kestrova::convert
