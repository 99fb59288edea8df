/*
 * Turns numbers into text and back. A display pattern is split into parts, the value is reduced to
 * 15 significant decimal digits, and these are rounded as text, then laid into the integer part
 * and trimmed in the fraction. Rounding on digits rather than on the binary double is what makes
 * halves come out as a reader expects. The printf-like formatter walks its pattern once, taking
 * one argument per conversion, and borrows the pattern formatter for NaN and infinities. The
 * parser and the remaining writers go through Qt's or the standard library's conversions and then
 * swap the decimal separator.
 */
#include "common/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace kestrova {

qint64 roundHalfEven(double value)
{
    // Converting NaN or a value beyond qint64 would be undefined; a bench log can hold either.
    if (std::isnan(value))
        return 0;
    const double rounded = std::nearbyint(value); // default rounding mode: to nearest, ties to even
    // 2^63 is exact as a double but one more than the largest qint64, hence >= here; -2^63 itself
    // fits, hence the strict < below.
    constexpr double kTwoToThe63 = 9223372036854775808.0;
    if (rounded >= kTwoToThe63)
        return std::numeric_limits<qint64>::max();
    if (rounded < -kTwoToThe63)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(rounded);
}

namespace {

bool isPlaceholder(QChar c)
{
    return c == u'0' || c == u'#';
}

// "# ##0.0#" gives integerPart "# ##0", minFraction 1 and maxFraction 2, with prefix and suffix
// empty.
struct PatternParts {
    QString prefix; // literals before the first placeholder
    QString integerPart; // placeholders and literals before '.'
    int minFraction = 0;
    int maxFraction = 0;
    bool hasDecimalPoint = false;
    bool scientific = false;
    bool exponentAlwaysSigned = false;
    int exponentDigits = 0;
    QString suffix;
};

PatternParts parsePattern(const QString& pattern)
{
    PatternParts parts;
    int first = -1, last = -1;
    for (int i = 0; i < pattern.size(); ++i) {
        if (isPlaceholder(pattern[i])) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    // Without a placeholder the whole pattern is literal text; formatPattern recognises this by
    // the empty integerPart and the missing decimal point.
    if (first < 0) {
        parts.prefix = pattern;
        return parts;
    }
    parts.prefix = pattern.left(first);
    int end = last + 1;
    QString body = pattern.mid(first, end - first);
    // Exponent zeros are placeholders too, so the body reaches to the last of them. In "0.###E+00"
    // e is 5 and the body has 9 characters, giving 9 - 5 - 2 = 2 exponent digits. An E without a
    // sign after it stays an ordinary character.
    int e = body.indexOf(u'E', 0, Qt::CaseInsensitive);
    if (e >= 0 && e + 1 < body.size() && (body[e + 1] == u'+' || body[e + 1] == u'-')) {
        parts.scientific = true;
        parts.exponentAlwaysSigned = body[e + 1] == u'+';
        parts.exponentDigits = int(body.size() - e - 2);
        body = body.left(e);
    }
    int dot = body.indexOf(u'.');
    parts.integerPart = dot >= 0 ? body.left(dot) : body;
    if (dot >= 0) {
        parts.hasDecimalPoint = true;
        const QString fraction = body.mid(dot + 1);
        for (QChar c : fraction) {
            if (c == u'0') {
                ++parts.minFraction;
                ++parts.maxFraction;
            } else if (c == u'#') {
                ++parts.maxFraction;
            }
        }
    }
    parts.suffix = pattern.mid(end);
    return parts;
}

// Lays the integer digits into the integer part of the pattern, right to left. A literal is
// written only when digits remain to its left; digits beyond the placeholders go in front.
QString layInteger(QString digits, const QString& integerPart)
{
    int minDigits = int(integerPart.count(u'0'));
    // A lone zero counts as no digit: "#" then writes nothing for it, while each "0" in the
    // pattern pads it back.
    if (digits == QLatin1String("0"))
        digits.clear();
    while (digits.size() < minDigits)
        digits.prepend(u'0');
    QString out;
    int remaining = int(digits.size());
    // With "# ##0", 45 gives "45", as no digit is left when the space is reached. 1234567 gives
    // "1234 567": four digits fill placeholders around the space and the leading 123 goes in front
    // ungrouped.
    for (int i = int(integerPart.size()) - 1; i >= 0; --i) {
        QChar c = integerPart[i];
        if (isPlaceholder(c)) {
            if (remaining > 0)
                out.prepend(digits[--remaining]);
        } else if (remaining > 0) {
            out.prepend(c);
        }
    }
    if (remaining > 0)
        out.prepend(digits.left(remaining));
    return out;
}

// Drops trailing zeros down to the required decimals: "50" becomes "5" with minFraction 1, and
// "00" becomes empty with 0, which makes joinNumber leave out the separator as well.
QString trimFraction(QString fraction, int minFraction)
{
    while (fraction.size() > minFraction && fraction.endsWith(u'0'))
        fraction.chop(1);
    return fraction;
}

QString joinNumber(const QString& integerText, const QString& fraction, const QLocale& locale)
{
    if (fraction.isEmpty())
        return integerText;
    return integerText + locale.decimalPoint() + fraction;
}

// A magnitude as a reader sees it: 15 significant digits (0.145, not 0.14499999999999999),
// worth 0.digits × 10^point.
struct Decimal {
    QString digits;
    int point = 0;
};

Decimal readable(double magnitude)
{
    if (magnitude == 0)
        return {QStringLiteral("0"), 1};
    // 0.145 prints as 1.45000000000000e-01; removing the point leaves 15 digits, and the exponent
    // -1 plus 1 gives point 0, so the value reads 0.145 × 10^0.
    const QString sci = QString::number(magnitude, 'e', 14); // d.dddddddddddddde±XX
    const int e = int(sci.indexOf(u'e'));
    return {sci.left(1) + sci.mid(2, e - 2), sci.mid(e + 1).toInt() + 1};
}

// Keeps `keep` digits, rounding half away from zero as display formats do; a carry out of the
// first digit adds a digit in front and moves the point.
void roundDigits(Decimal& number, int keep)
{
    // The first digit lies at least one place below the first dropped one, so the number is under
    // half a unit and rounds to nothing: 0.001 to one decimal has point -2 and keep -1.
    if (keep < 0) {
        number = {QString(), number.point};
        return;
    }
    const bool up = number.digits.size() > keep && number.digits[keep] >= u'5';
    if (number.digits.size() < keep)
        number.digits.append(QString(keep - number.digits.size(), u'0'));
    number.digits.truncate(keep);
    if (!up)
        return;
    // The carry runs left through the nines. 9.96 with keep 2 leaves "99", which turns to "00",
    // then "100" with point 2, that is 10.0. With keep 0 the loop does not run and a lone "1" is
    // produced, so 0.06 to one decimal becomes 0.1.
    int i = keep - 1;
    for (; i >= 0 && number.digits[i] == u'9'; --i)
        number.digits[i] = u'0';
    if (i >= 0) {
        number.digits[i] = QChar(number.digits[i].unicode() + 1);
    } else {
        number.digits.prepend(u'1');
        ++number.point;
    }
}

// Integer digits and fraction digits of a magnitude rounded to `fraction` decimals.
std::pair<QString, QString> fixedDigits(double magnitude, int fraction)
{
    Decimal number = readable(magnitude);
    roundDigits(number, number.point + fraction);
    QString digits = number.digits;
    int point = number.point;
    // Small numbers need their zeros written out: 0.05 to two decimals is "5" with point -1, so
    // two zeros go in front and "005" splits into "0" and "05". When rounding left no digits, the
    // fraction may be longer than asked, but it is all zeros and trimFraction shortens it.
    if (point <= 0) {
        digits.prepend(QString(1 - point, u'0'));
        point = 1;
    }
    digits = digits.leftJustified(point + fraction, u'0');
    return {digits.left(point), digits.mid(point)};
}

} // namespace

QString formatPattern(double value, const QString& pattern, const QLocale& locale)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    const PatternParts parts = parsePattern(pattern);
    if (parts.integerPart.isEmpty() && !parts.hasDecimalPoint)
        return parts.prefix;

    double magnitude = std::fabs(value);
    QString body;
    bool isZero = false;
    if (parts.scientific) {
        int exponent = 0;
        QString mantissa = QStringLiteral("0");
        if (magnitude != 0) {
            Decimal number = readable(magnitude);
            // 12345 with "0.###E+00" keeps 4 digits, 1235, and point 5 gives exponent 4:
            // "1.235E+04".
            roundDigits(number, 1 + parts.maxFraction); // a carry (9.9996 -> 10.000) moves the exponent
            exponent = number.point - 1;
            mantissa = number.digits.left(1) + u'.' + number.digits.mid(1, parts.maxFraction);
        } else {
            mantissa = QString::number(0.0, 'f', parts.maxFraction);
        }
        // The zero mantissa has no point when the pattern has no decimals, so the search can fail
        // here.
        const int dot = int(mantissa.indexOf(u'.'));
        QString integerDigits = dot >= 0 ? mantissa.left(dot) : mantissa;
        QString fraction = dot >= 0 ? trimFraction(mantissa.mid(dot + 1), parts.minFraction) : QString();
        isZero = magnitude == 0;
        QString exponentText = QString::number(std::abs(exponent)).rightJustified(parts.exponentDigits, u'0');
        QString sign
            = exponent < 0 ? QStringLiteral("-") : (parts.exponentAlwaysSigned ? QStringLiteral("+") : QString());
        QString integerText = layInteger(integerDigits, parts.integerPart);
        // layInteger returns nothing for zero under "#"; a mantissa still needs a digit before the
        // E. Fixed notation has no such fallback.
        if (integerText.isEmpty())
            integerText = QStringLiteral("0");
        body = joinNumber(integerText, fraction, locale) + u'E' + sign + exponentText;
    } else {
        const auto [integerDigits, fullFraction] = fixedDigits(magnitude, parts.maxFraction);
        // Tested on the rounded digits, so that -0.04 under "0.0" gives "0.0" without a minus
        // sign.
        isZero = integerDigits.count(u'0') == integerDigits.size() && fullFraction.count(u'0') == fullFraction.size();
        body = joinNumber(
            layInteger(integerDigits, parts.integerPart), trimFraction(fullFraction, parts.minFraction), locale);
    }
    // The sign goes before the prefix, ahead of any literal that opens the pattern.
    const QString sign = (value < 0 && !isZero) ? QStringLiteral("-") : QString();
    return sign + parts.prefix + body + parts.suffix;
}

QString formatPrintf(const QString& pattern, std::initializer_list<QVariant> args, const QLocale& locale)
{
    QString out;
    auto arg = args.begin();
    for (int i = 0; i < pattern.size(); ++i) {
        QChar c = pattern[i];
        if (c != u'%' || i + 1 >= pattern.size()) {
            out.append(c);
            continue;
        }
        if (pattern[i + 1] == u'%') {
            out.append(u'%');
            ++i;
            continue;
        }
        int j = i + 1;
        bool leftAlign = false;
        if (pattern[j] == u'-') {
            leftAlign = true;
            ++j;
        }
        int width = 0;
        while (j < pattern.size() && pattern[j].isDigit())
            width = width * 10 + pattern[j++].digitValue();
        int precision = -1;
        if (j < pattern.size() && pattern[j] == u'.') {
            precision = 0;
            ++j;
            while (j < pattern.size() && pattern[j].isDigit())
                precision = precision * 10 + pattern[j++].digitValue();
        }
        // The pattern ended before a conversion letter: the unfinished specification is copied as
        // it stands and takes no argument.
        if (j >= pattern.size()) {
            out.append(pattern.mid(i));
            break;
        }
        const QChar conversion = pattern[j];
        // When the arguments run out, an empty QVariant takes their place: %f and %d then write
        // zero and %s writes nothing.
        const QVariant value = arg != args.end() ? *arg++ : QVariant();
        QString text;
        if (conversion == u'f') {
            double number = value.toDouble();
            if (!std::isfinite(number))
                text = formatPattern(number, QStringLiteral("0"), locale);
            else {
                // Without a precision two decimals are written, not the six of C's printf.
                text = QString::number(number, 'f', precision < 0 ? 2 : precision);
                if (text.startsWith(u'-') && text.mid(1).count(u'0') + 1 == text.size() - 1)
                    text.remove(0, 1); // no "-0.0"
                text.replace(u'.', locale.decimalPoint());
            }
        } else if (conversion == u'd') {
            text = QString::number(value.toLongLong());
        } else {
            // Any letter other than f and d lands here and is treated like %s.
            text = value.toString();
        }
        // The width is a minimum; longer text is not cut.
        if (text.size() < width)
            text = leftAlign ? text.leftJustified(width) : text.rightJustified(width);
        out.append(text);
        i = j;
    }
    return out;
}

namespace {
int currencyDecimals(const QLocale& locale)
{
    // Formatting with "#" as the symbol keeps a currency symbol that contains the separator from
    // misleading the search. "1,00 #" has its separator at 1 and two digits after it, so the
    // result is 2; no separator means 0.
    const QString sample = locale.toCurrencyString(1.0, QStringLiteral("#"));
    const int dot = int(sample.indexOf(locale.decimalPoint()));
    if (dot < 0)
        return 0;
    int count = 0;
    for (int i = dot + 1; i < sample.size() && sample[i].isDigit(); ++i)
        ++count;
    return count;
}
} // namespace

QString formatCurrency(double value, const QLocale& locale)
{
    return locale.toCurrencyString(value);
}

QString formatCurrencyPlain(double value, const QLocale& locale)
{
    QString text = QString::number(value, 'f', currencyDecimals(locale));
    text.replace(u'.', locale.decimalPoint());
    return text;
}

bool parseNumber(const QString& text, double& value, const QLocale& locale)
{
    QString cleaned = text.trimmed();
    cleaned.remove(u' ');
    // No-break and narrow no-break spaces are removed too, since locales use them to group digits.
    // "1 234,5" becomes "1234.5", whereas "1,234.5" becomes "1.234.5" and is refused.
    cleaned.remove(QChar(0x00A0));
    cleaned.remove(QChar(0x202F));
    cleaned.replace(locale.decimalPoint(), QStringLiteral("."));
    cleaned.replace(u',', u'.');
    if (cleaned.isEmpty())
        return false;
    bool ok = false;
    const double parsed = cleaned.toDouble(&ok);
    if (!ok || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

QString formatShortest(double value, QChar decimalPoint)
{
    // -0.0 compares equal to 0, so this assignment replaces it with positive zero.
    if (value == 0)
        value = 0; // no "-0"
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (decimalPoint != u'.')
        text.replace(u'.', decimalPoint);
    return text;
}

QString formatShortest(float value, QChar decimalPoint)
{
    if (value == 0)
        value = 0;
    // Fixed notation of the largest float has 39 digits.
    char digits[64];
    // The float overload chooses the digits for single precision; a detour through double would
    // bring the extra ones back. No terminating null is written, so the length comes from end.ptr.
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed);
    QString text = QString::fromLatin1(digits, end.ptr - digits);
    if (decimalPoint != u'.')
        text.replace(u'.', decimalPoint);
    return text;
}

} // namespace kestrova
