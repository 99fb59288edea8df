// Torque calculator: the worked examples, list and spin box fallbacks, impossible inputs, large torques.
#include "torque/TorqueCalculator.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace kestrova;

namespace {

QString grouped(const QLocale& locale, const char* high, const char* low)
{
    return QLatin1String(high) + locale.groupSeparator() + QLatin1String(low);
}

struct Expected {
    std::array<const char*, 4> speeds;
    const char* coefficientTz;
    const char* coefficientRkv;
    std::array<QString, 4> torquesTz;
    std::array<QString, 4> torquesRkv;
};

void expectTexts(const TorqueTexts& texts, const Expected& expected)
{
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(texts.speeds[i], QString::fromUtf8(expected.speeds[i])) << i;
        EXPECT_EQ(texts.torquesTz[i], expected.torquesTz[i]) << i;
        EXPECT_EQ(texts.torquesRkv[i], expected.torquesRkv[i]) << i;
    }
    EXPECT_EQ(texts.coefficientTz, QString::fromUtf8(expected.coefficientTz));
    EXPECT_EQ(texts.coefficientRkv, QString::fromUtf8(expected.coefficientRkv));
}

} // namespace

TEST(TorqueCalculator, StartValuesInBothLocales)
{
    const QLocale french = test::french();
    // The TZ torque at Vmax reads 905 only because it uses the coefficient as shown (0.0067).
    expectTexts(torqueTexts(computeTorques(TorqueInputs{}), french),
                {{"Vmin:  8 m/sec", "V1:   17 m/sec", "V2:   26 m/sec", "Vmax: 35 m/sec"},
                 "0,0067", "0,0123",
                 {"49", "216", "501", "905"},
                 {"91", "397", "921", grouped(french, "1", "661")}});
    expectTexts(torqueTexts(computeTorques(TorqueInputs{}), test::english()),
                {{"Vmin:  8 m/sec", "V1:   17 m/sec", "V2:   26 m/sec", "Vmax: 35 m/sec"},
                 "0.0067", "0.0123",
                 {"49", "216", "501", "905"},
                 {"91", "397", "921", "1,661"}});
}

TEST(TorqueCalculator, IndoorBiplaneOnStabiliser)
{
    TorqueInputs inputs;
    inputs.modelIndex = int(modelTypeEntries().indexOf(QStringLiteral("Indoor / Biplan")));
    inputs.useIndex = int(surfaceUseEntries().indexOf(QStringLiteral("Stabilisateur (petit braquage)")));
    expectTexts(torqueTexts(computeTorques(inputs), test::english()),
                {{"Vmin:  9 m/sec", "V1:   13 m/sec", "V2:   16 m/sec", "Vmax: 19 m/sec"},
                 "0.0033", "0.0062",
                 {"33", "59", "93", "134"},
                 {"62", "111", "173", "249"}});
}

TEST(TorqueCalculator, ListFactorsByPositionWithFallbackForNoEntry)
{
    const QStringList models = modelTypeEntries();
    ASSERT_EQ(models.size(), 5);
    EXPECT_EQ(models[3], QStringLiteral("Grande plume "));
    EXPECT_EQ(liftCoefficients(3).atMaximumSpeed, 0.045f);
    EXPECT_EQ(liftCoefficients(4).atMinimumSpeed, 1.0f);
    EXPECT_EQ(surfaceUseEntries()[1], QStringLiteral("Aileron     (moyen braquage)"));
    EXPECT_EQ(surfaceUseFactor(2), 1.5f);

    // "Grande plume" without its trailing blank is not an entry.
    const int unknown = int(models.indexOf(QStringLiteral("Grande plume")));
    EXPECT_EQ(unknown, -1);
    EXPECT_EQ(liftCoefficients(unknown).atMinimumSpeed, 1.1f);
    EXPECT_EQ(liftCoefficients(unknown).atMaximumSpeed, 0.05f);
    EXPECT_EQ(surfaceUseFactor(-1), 1.0f);

    TorqueInputs inputs;
    inputs.modelIndex = unknown;
    const TorqueTexts texts = torqueTexts(computeTorques(inputs), test::english());
    EXPECT_EQ(texts.speeds[0], QStringLiteral("Vmin:  8 m/sec"));
    EXPECT_EQ(texts.speeds[3], QStringLiteral("Vmax: 38 m/sec"));  // sqrt(72.07 / 0.05)
}

TEST(TorqueCalculator, SpinBoxTextCountsAsWholeNumberOrMinimum)
{
    struct Case {
        const char* text;
        int expected;
    } cases[] = {{"45", 45}, {" 7 ", 7}, {"+12", 12}, {"-5", -5}, {"0", 0},
                 {"", 10}, {"abc", 10}, {"12,5", 10}, {"12.5", 10}, {"-", 10}, {"99999999999", 10}};
    for (const Case& c : cases)
        EXPECT_EQ(spinBoxValue(QString::fromLatin1(c.text), 10), c.expected) << c.text;
}

TEST(TorqueCalculator, ImpossibleInputsShowImpossibleNeverNan)
{
    const QString impossible = impossibleText();
    auto texts = [](auto change) {
        TorqueInputs inputs;
        change(inputs);
        return torqueTexts(computeTorques(inputs), test::french());
    };

    // A surface horn of 0: both torque rows, nothing else.
    TorqueTexts zeroHorn = texts([](TorqueInputs& in) { in.surfaceHornMm = 0; });
    EXPECT_EQ(zeroHorn.speeds[0], QStringLiteral("Vmin:  8 m/sec"));
    EXPECT_EQ(zeroHorn.coefficientRkv, QStringLiteral("0,0123"));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(zeroHorn.torquesTz[i], impossible);
        EXPECT_EQ(zeroHorn.torquesRkv[i], impossible);
    }

    // A depth of 0 or less: the logarithm fails, so the RKV coefficient and torques.
    for (int depth : {0, -20}) {
        TorqueTexts flat = texts([depth](TorqueInputs& in) { in.surfaceDepthPercent = depth; });
        EXPECT_EQ(flat.coefficientRkv, impossible) << depth;
        EXPECT_EQ(flat.torquesRkv[3], impossible) << depth;
        EXPECT_EQ(flat.coefficientTz, depth == 0 ? QStringLiteral("0,0000") : QStringLiteral("0,0067"));
        EXPECT_EQ(flat.torquesTz[0], depth == 0 ? QStringLiteral("0") : QStringLiteral("49"));
    }

    // A negative wing loading has no speed, hence no torque.
    TorqueTexts negative = texts([](TorqueInputs& in) { in.wingLoadingGPerDm2 = -45; });
    EXPECT_EQ(negative.speeds[0], QStringLiteral("Vmin: impossible"));
    EXPECT_EQ(negative.speeds[2], QStringLiteral("V2:   impossible"));
    EXPECT_EQ(negative.torquesTz[1], impossible);
    EXPECT_EQ(negative.coefficientTz, QStringLiteral("0,0067"));

    // Typed inputs so large that the 32-bit TZ torque scale overflows.
    TorqueTexts overflow = texts([](TorqueInputs& in) {
        in.wingChordMm = in.surfaceLengthMm = in.servoHornMm = in.surfaceDepthPercent = 2'000'000'000;
    });
    EXPECT_EQ(overflow.coefficientTz, QStringLiteral("6,666667E+13"));
    for (const QString& text : overflow.torquesTz)
        EXPECT_EQ(text, impossible);
}

TEST(TorqueCalculator, LargeTorquesSwitchToScientificNotation)
{
    const QLocale french = test::french();
    EXPECT_EQ(torqueText(9'999'999.4L, french), grouped(french, "9", "999") + french.groupSeparator() + "999");
    EXPECT_EQ(torqueText(9'999'999.6L, french), QStringLiteral("1E+07"));
    EXPECT_EQ(torqueText(123'456'789.0L, french), QStringLiteral("1,234568E+08"));
    EXPECT_EQ(torqueText(-1234.5L, test::english()), QStringLiteral("-1,235"));

    // The largest in-range inputs still give finite texts, all in scientific notation.
    TorqueInputs inputs{200, 1000, 6000, 55, 50, 5, 4, 2};
    const TorqueTexts texts = torqueTexts(computeTorques(inputs), test::english());
    EXPECT_EQ(texts.torquesTz[3], QStringLiteral("3.6288E+08"));
    EXPECT_EQ(texts.coefficientTz, QStringLiteral("0.0756"));
}

TEST(TorqueCalculator, CoefficientKeepsSevenSignificantDigits)
{
    EXPECT_EQ(coefficientText(1234.56789L, test::english()), QStringLiteral("1234.5680"));
    EXPECT_EQ(coefficientText(-0.00004L, test::english()), QStringLiteral("0.0000"));
}
