// The one formatting module: display patterns ("0.0", "# ##0", "0.###E+00", "#0.000"),
// printf-like patterns (" %1.1f ", ": %d servos trouvés."), currency texts and rounding,
// always with the given locale's decimal separator.
#pragma once

#include <QLocale>
#include <QString>
#include <QVariant>

#include <initializer_list>

namespace kestrova {

// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4); beyond qint64 the nearest
// bound, NaN 0.
qint64 roundHalfEven(double value);

// Formats a number with a display pattern: "0" a digit always written, "#" a digit written
// only when significant, "." the locale's decimal separator, "E+00"/"E-00" a scientific
// exponent; any other character is written unchanged. NaN and infinities give "NAN", "INF", "-INF".
QString formatPattern(double value, const QString& pattern, const QLocale& locale = QLocale());

// Printf-like formatting of %d, %s, %f (with width and precision, e.g. %1.1f, %2.0f) and %%,
// with the locale's decimal separator. Arguments are taken in order.
QString formatPrintf(const QString& pattern, std::initializer_list<QVariant> args, const QLocale& locale = QLocale());

// The locale's currency text, sign included ("45,00 €" in French).
QString formatCurrency(double value, const QLocale& locale = QLocale());
// The currency editing text: fixed point with the locale's currency decimals, no sign, no grouping.
QString formatCurrencyPlain(double value, const QLocale& locale = QLocale());

// A number in full for a file another program reads: the shortest text that reads back as the
// same double, no grouping, no exponent, decimalPoint between the units and the decimals, "0"
// for -0. A figure computed in single precision is written with the shortest text that reads
// back as the same float ("76.74419", not "76.74418640136719"): its other digits mean nothing.
QString formatShortest(double value, QChar decimalPoint);
QString formatShortest(float value, QChar decimalPoint);

// Reads a number typed by a user: the locale's decimal separator or a point; blanks ignored.
// Returns false when the text is not a number.
bool parseNumber(const QString& text, double& value, const QLocale& locale = QLocale());

} // namespace kestrova
