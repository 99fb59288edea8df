/*
 * Turns libmdb type codes into column types and raw Access numbers, amounts and dates into text.
 * The functions keep no state and do not depend on the user's locale. Both floating point texts
 * share one template, and accessDateText returns nothing for a value it cannot represent.
 */
#include "convert/AccessValues.h"

#include "convert/TableMapping.h"

#include <QDate>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <glib.h> // before mdbtools.h, which would include it inside extern "C"
#include <mdbtools.h>

namespace kestrova::convert {
namespace {

// to_chars without a precision writes the fewest digits that read back as the same value. It adds
// no terminating zero, so the length comes from result.ptr.
template <typename Number> QString shortestText(Number value)
{
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return QString::fromLatin1(text, result.ptr - text);
}

constexpr double kFirstAccessDay = -657434.0; // 100-01-01
constexpr double kLastAccessDay = 2958466.0; // 10000-01-01, excluded
constexpr qint64 kSecondsPerDay = 86400;

} // namespace

ColumnType columnTypeOfMdb(int mdbType)
{
    switch (mdbType) {
    case MDB_BOOL:
        return ColumnType::Boolean;
    case MDB_BYTE:
        return ColumnType::Byte;
    case MDB_INT:
        return ColumnType::Integer;
    case MDB_LONGINT:
        return ColumnType::LongInteger;
    case MDB_MONEY:
        return ColumnType::Currency;
    case MDB_FLOAT:
        return ColumnType::Single;
    case MDB_DOUBLE:
        return ColumnType::Double;
    case MDB_DATETIME:
        return ColumnType::DateTime;
    case MDB_TEXT:
        return ColumnType::Text;
    case MDB_OLE:
        return ColumnType::Ole;
    case MDB_MEMO:
        return ColumnType::Memo;
    case MDB_REPID:
        return ColumnType::Guid;
    case MDB_NUMERIC:
        return ColumnType::Decimal;
    case MDB_COMPLEX:
        return ColumnType::Attachment;
    default:
        return ColumnType::Binary;
    }
}

QString doubleText(double value)
{
    return shortestText(value);
}

// The value must stay a float: widened to double, 0.1f would give 0.10000000149011612.
QString singleText(float value)
{
    return shortestText(value);
}

QString currencyText(qint64 tenThousandths)
{
    // The magnitude as unsigned: the most negative amount has no positive counterpart.
    const quint64 magnitude = tenThousandths < 0 ? 0 - quint64(tenThousandths) : quint64(tenThousandths);
    char text[32];
    // The sign is written apart because the whole part can be zero: -500 gives "-0.0500", and
    // -127500 gives "-12.7500".
    const int length = std::snprintf(text, sizeof text, "%s%llu.%04llu", tenThousandths < 0 ? "-" : "",
        static_cast<unsigned long long>(magnitude / 10000), static_cast<unsigned long long>(magnitude % 10000));
    return QString::fromLatin1(text, length);
}

std::optional<QString> accessDateText(double days)
{
    // isfinite is needed for NaN, which would pass both range comparisons.
    if (!std::isfinite(days) || days < kFirstAccessDay || days >= kLastAccessDay)
        return std::nullopt;
    // The fraction counts forward from midnight even for negative days: -1.25 is day -1 and 0.25
    // of a day, so 1899-12-29T06:00:00.
    const double whole = std::trunc(days);
    qint64 seconds = std::llround(std::fabs(days - whole) * kSecondsPerDay);
    QDate date = QDate(1899, 12, 30).addDays(qint64(whole));
    // Rounding can reach a full day: 0.999999 gives 86400 seconds, which is no valid time and
    // becomes midnight of the next day.
    if (seconds == kSecondsPerDay) {
        date = date.addDays(1);
        seconds = 0;
    }
    // That carry can pass the upper bound already checked: 2958465.999999 rounds to the first day
    // of year 10000.
    if (date.year() > 9999)
        return std::nullopt;
    return storedDateTimeText(date, QTime(int(seconds / 3600), int(seconds / 60 % 60), int(seconds % 60)));
}

} // namespace kestrova::convert
