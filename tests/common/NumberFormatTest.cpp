/*
 * Checks numbers turned into text and back under a French and an English locale: whole-number
 * rounding, patterns, printf-like formats, currency and typed input. Two rules for halves live
 * side by side: roundHalfEven(0.5) gives 0, whereas formatPattern with "0" writes 0.5 as "1", so
 * one can't replace the other. Expected texts are spelled out in full, so a changed separator,
 * sign or digit fails a comparison. The tests share no state and can run in any order.
 */
#include "common/NumberFormat.h"

#include "TestSupport.h"

#include <gtest/gtest.h>
#include <limits>

using namespace kestrova;
using kestrova::test::english;
using kestrova::test::french;

// 260.5 is as near to 260 as to 261 and goes to the even 260, while 261.5 goes up to 262. Only
// exact halves follow this rule: 166.67 simply goes to the nearest whole number.
TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour)
{
    EXPECT_EQ(roundHalfEven(260.5), 260);
    EXPECT_EQ(roundHalfEven(261.5), 262);
    EXPECT_EQ(roundHalfEven(166.67), 167);
    EXPECT_EQ(roundHalfEven(250.5), 250);
    EXPECT_EQ(roundHalfEven(0.5), 0);
    EXPECT_EQ(roundHalfEven(-2.5), -2);
    // A bench log may give absurd torques: the nearest bound, never an undefined conversion.
    EXPECT_EQ(roundHalfEven(1.5e25), std::numeric_limits<qint64>::max());
    // Minus infinity is held at the lower bound in the same way, but NaN has no nearest bound and
    // gives 0.
    EXPECT_EQ(roundHalfEven(-qInf()), std::numeric_limits<qint64>::min());
    EXPECT_EQ(roundHalfEven(qQNaN()), 0);
    // Still inside the range, whose lower end is about -9.223e18, so it must be converted and not
    // replaced by the bound.
    EXPECT_EQ(roundHalfEven(-9.2e18), qint64(-9.2e18));
}

// One value and pattern with the text expected in each locale; the texts are read as UTF-8.
struct PatternCase {
    double value;
    const char* pattern;
    const char* french;
    const char* english;
};

// The blank in "# ##0" sets apart the last three digits only, so 1234567 gives "1234 567" with no
// second gap. A value rounded to zero loses its minus: -0.04 gives "0.0". In "0.###E+00" the "#"
// places drop trailing zeros, and rounding can carry into the exponent: 9.9996 becomes 10.000 and
// is written "1E+01".
TEST(FormatPattern, TableOfCasesInBothLocales)
{
    const PatternCase cases[] = {
        {4500, "# ##0", "4 500", "4 500"},
        {45, "# ##0", "45", "45"},
        {0, "# ##0", "0", "0"},
        {1234567, "# ##0", "1234 567", "1234 567"},
        {-4500, "# ##0", "-4 500", "-4 500"},
        {999.6, "# ##0", "1 000", "1 000"},
        {4.8, "0.0", "4,8", "4.8"},
        {0.16, "0.00", "0,16", "0.16"},
        {12.345, "0", "12", "12"},
        {0.04, "0.0", "0,0", "0.0"},
        {-0.04, "0.0", "0,0", "0.0"},
        {0.1234, "#0.000", "0,123", "0.123"},
        {1.5, "#0.00", "1,50", "1.50"},
        {153.6, "#0", "154", "154"},
        {0.00123, "0.###E+00", "1,23E-03", "1.23E-03"},
        {-0.0745, "0.###E+00", "-7,45E-02", "-7.45E-02"},
        {123456, "0.###E+00", "1,235E+05", "1.235E+05"},
        {0, "0.###E+00", "0E+00", "0E+00"},
        {1, "0.###E+00", "1E+00", "1E+00"},
        {9.9996, "0.###E+00", "1E+01", "1E+01"},
        {0.5, "0.##", "0,5", "0.5"},
        {2, "0.##", "2", "2"},
        // Halves round away from zero on the number as typed, not on its binary neighbour.
        {0.145, "0.00", "0,15", "0.15"},
        {0.125, "0.00", "0,13", "0.13"},
        {-0.145, "0.00", "-0,15", "-0.15"},
        {2.5, "0", "3", "3"},
        {998.5, "# ##0", "999", "999"},
        {0.5, "0", "1", "1"},
        {0.00145, "0.0", "0,0", "0.0"},
        {1.0005, "0.###E+00", "1,001E+00", "1.001E+00"},
        {9.9995e-5, "0.###E+00", "1E-04", "1E-04"},
        {1e20, "0", "100000000000000000000", "100000000000000000000"},
    };
    // Both locales run on the same value, since the decimal sign must follow the locale while the
    // blank between digits stays the same.
    for (const auto& c : cases) {
        EXPECT_EQ(formatPattern(c.value, c.pattern, french()), QString::fromUtf8(c.french))
            << c.value << " " << c.pattern;
        EXPECT_EQ(formatPattern(c.value, c.pattern, english()), QString::fromUtf8(c.english))
            << c.value << " " << c.pattern;
    }
}

// These values have no digits to lay out, so a fixed word replaces the pattern; infinity keeps its
// sign.
TEST(FormatPattern, NonFiniteValuesHaveAText)
{
    EXPECT_EQ(formatPattern(qQNaN(), "0.0", french()), "NAN");
    EXPECT_EQ(formatPattern(qInf(), "0.0", french()), "INF");
    EXPECT_EQ(formatPattern(-qInf(), "0.0", french()), "-INF");
}

// A width pads on the left: "%2.0f" turns 8.2 into " 8", hence two blanks after "Vmin:". The
// decimal sign follows the locale, and -0.01 loses its minus once rounded to zero.
TEST(FormatPrintf, PatternsOfTheProgram)
{
    EXPECT_EQ(formatPrintf(" %1.1f ", {4.8}, french()), " 4,8 ");
    EXPECT_EQ(formatPrintf(" %1.1f ", {4.8}, english()), " 4.8 ");
    EXPECT_EQ(formatPrintf(" %1.1f ", {0.0}, french()), " 0,0 ");
    EXPECT_EQ(formatPrintf(" - %1.0f v", {4.8}, french()), " - 5 v");
    EXPECT_EQ(formatPrintf(": %d servos trouvés.", {12}, french()), QString::fromUtf8(": 12 servos trouvés."));
    EXPECT_EQ(formatPrintf("Vmin: %2.0f m/sec", {8.2}, french()), "Vmin:  8 m/sec");
    // The double nearest to 1.005 lies just below it, so two decimals give 1.00 here, unlike
    // formatPattern, which rounds the number as typed.
    EXPECT_EQ(formatPrintf(" %2.2f ", {1.005}, english()), " 1.00 ");
    EXPECT_EQ(formatPrintf("Vitesse sous %1.1f v, en sec/60°", {6.0}, french()),
        QString::fromUtf8("Vitesse sous 6,0 v, en sec/60°"));
    EXPECT_EQ(formatPrintf("%s: %d%%", {QString("a"), 3}, french()), "a: 3%");
    EXPECT_EQ(formatPrintf(" %1.1f ", {-0.01}, french()), " 0,0 ");
}

// The plain form has two decimals and no currency sign. For the signed form only the amount in
// front and the presence of the sign are checked, not what stands between them.
TEST(Currency, SignedAndPlainTexts)
{
    EXPECT_EQ(formatCurrencyPlain(45, french()), "45,00");
    EXPECT_EQ(formatCurrencyPlain(45, english()), "45.00");
    EXPECT_TRUE(formatCurrency(45, french()).contains(QString::fromUtf8("€")));
    EXPECT_TRUE(formatCurrency(45, french()).startsWith("45,00"));
}

// Under the French locale both "4,8" and "4.8" are read as 4.8, and a blank between digits is
// skipped.
TEST(ParseNumber, AcceptsPointOrCommaAndRejectsLetters)
{
    double v = 0;
    EXPECT_TRUE(parseNumber("4,8", v, french()));
    EXPECT_DOUBLE_EQ(v, 4.8);
    EXPECT_TRUE(parseNumber("4.8", v, french()));
    EXPECT_DOUBLE_EQ(v, 4.8);
    EXPECT_TRUE(parseNumber("4 500", v, english()));
    EXPECT_DOUBLE_EQ(v, 4500);
    EXPECT_FALSE(parseNumber("abc", v, french()));
    EXPECT_FALSE(parseNumber("", v, french()));
    // Qt's own conversion accepts "inf" as a number, so it has to be refused explicitly, or an
    // infinite value could come from typed text.
    EXPECT_FALSE(parseNumber("inf", v, french()));
}
