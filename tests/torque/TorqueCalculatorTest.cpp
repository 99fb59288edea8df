// Torque calculator: the worked examples, the estimate from the surface's deflection, list and spin
// box fallbacks, impossible inputs, large torques.
#include "torque/TorqueCalculator.h"

#include "TestSupport.h"

#include <cmath>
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
        {{"Vmin:  8 m/sec", "V1:   17 m/sec", "V2:   26 m/sec", "Vmax: 35 m/sec"}, "0,0067", "0,0123",
            {"49", "216", "501", "905"}, {"91", "397", "921", grouped(french, "1", "661")}});
    expectTexts(torqueTexts(computeTorques(TorqueInputs{}), test::english()),
        {{"Vmin:  8 m/sec", "V1:   17 m/sec", "V2:   26 m/sec", "Vmax: 35 m/sec"}, "0.0067", "0.0123",
            {"49", "216", "501", "905"}, {"91", "397", "921", "1,661"}});
}

TEST(TorqueCalculator, IndoorBiplaneOnStabiliser)
{
    TorqueInputs inputs;
    inputs.modelIndex = int(modelTypeEntries().indexOf(QStringLiteral("Indoor / Biplan")));
    inputs.useIndex = int(surfaceUseEntries().indexOf(QStringLiteral("Stabilisateur (petit braquage)")));
    expectTexts(torqueTexts(computeTorques(inputs), test::english()),
        {{"Vmin:  9 m/sec", "V1:   13 m/sec", "V2:   16 m/sec", "Vmax: 19 m/sec"}, "0.0033", "0.0062",
            {"33", "59", "93", "134"}, {"62", "111", "173", "249"}});
}

namespace {

// The published rule of thumb, written out here on its own: T [oz.in] = 8.5e-6 C^2 V^2 L sin S1
// tan S1 / tan S2 with C and L in cm and V in mph, where tan S1 / tan S2 is the horn ratio.
double publishedOzIn(double speedMetresPerSecond, const TorqueInputs& in)
{
    const double mph = speedMetresPerSecond * 3600 / 1609.344;
    const double chordCm = in.wingChordMm / 10.0 * in.surfaceDepthPercent / 100.0;
    const double lengthCm = in.surfaceLengthMm / 10.0;
    const double deflection = in.surfaceDeflectionDeg * std::acos(-1.0) / 180;
    return 8.5e-6 * chordCm * chordCm * mph * mph * lengthCm * std::sin(deflection) * in.servoHornMm / in.surfaceHornMm;
}

double ozInToGcm(double ozIn)
{
    return ozIn * 72.008;
}

} // namespace

TEST(TorqueCalculator, DeflectionEstimateMatchesThePublishedExample)
{
    // Start values: surface chord 20 % of 150 mm = 3.0 cm, L = 80 cm, 20 degrees, horns 20 / 20.
    const TorqueInputs start;
    const TorqueResults results = computeTorques(start);
    EXPECT_NEAR(double(*results.speeds[3]), 34.66, 0.005);
    EXPECT_NEAR(double(*results.speeds[0]), 8.09, 0.01);
    EXPECT_NEAR(publishedOzIn(34.66, start), 12.58, 0.005);
    EXPECT_NEAR(double(*results.torquesDeflection[3]) / 72.008, 12.58, 0.005);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(double(*results.torquesDeflection[i]), ozInToGcm(publishedOzIn(double(*results.speeds[i]), start)),
            1e-4 * double(*results.torquesDeflection[i]))
            << i;

    const TorqueTexts texts = torqueTexts(results, test::french());
    EXPECT_EQ(texts.torquesDeflection[3], QStringLiteral("906"));
    EXPECT_EQ(texts.torquesDeflection[0], QStringLiteral("49"));
    // The specified rows are unchanged by the new estimate.
    EXPECT_EQ(texts.torquesTz[3], QStringLiteral("905"));
    EXPECT_EQ(texts.torquesRkv[0], QStringLiteral("91"));

    // A servo horn half the surface horn halves the torque: the ratio is applied once.
    TorqueInputs halved;
    halved.servoHornMm = 10;
    const TorqueTexts half = torqueTexts(computeTorques(halved), test::french());
    EXPECT_EQ(half.torquesDeflection[3], QStringLiteral("453"));
    EXPECT_EQ(half.torquesDeflection[0], QStringLiteral("25"));
}

TEST(TorqueCalculator, DeflectionEstimateOnOtherModels)
{
    struct Case {
        const char* model;
        TorqueInputs inputs;
        std::array<QString, 4> expected;
    } cases[] = {
        // Indoor biplane, 200 mm chord, 25 % surface of 500 mm at 45 degrees, horns 15 / 30.
        {"Indoor / Biplan", {45, 200, 500, 25, 15, 30, 0, -1, 45}, {"122", "217", "339", "488"}},
        // Heavy glider, 100 g/dm2, 300 mm chord, 30 % surface of 1500 mm at 12 degrees, horns 25 / 25.
        {"Grande plume ", {100, 300, 1500, 30, 25, 25, 3, -1, 12}, {"953", "5,760", "14,621", "27,537"}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(modelTypeEntries()[c.inputs.modelIndex], QString::fromUtf8(c.model));
        const LiftCoefficients lift = liftCoefficients(c.inputs.modelIndex);
        const double load = c.inputs.wingLoadingGPerDm2 * 19.62 / 1.225 / 10;
        const double vmin = std::sqrt(load / lift.atMinimumSpeed);
        const double vmax = std::sqrt(load / lift.atMaximumSpeed);
        const double speeds[4] = {vmin, vmin + (vmax - vmin) / 3, vmin + (vmax - vmin) * 2 / 3, vmax};

        const TorqueResults results = computeTorques(c.inputs);
        const TorqueTexts texts = torqueTexts(results, test::english());
        for (int i = 0; i < 4; ++i) {
            const double expected = ozInToGcm(publishedOzIn(speeds[i], c.inputs));
            EXPECT_NEAR(double(*results.torquesDeflection[i]), expected, 1e-5 * expected) << c.model << i;
            EXPECT_EQ(texts.torquesDeflection[i], c.expected[i]) << c.model << i;
        }
    }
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
    EXPECT_EQ(texts.speeds[3], QStringLiteral("Vmax: 38 m/sec")); // sqrt(72.07 / 0.05)
}

TEST(TorqueCalculator, SpinBoxTextCountsAsWholeNumberOrMinimum)
{
    struct Case {
        const char* text;
        int expected;
    } cases[] = {{"45", 45}, {" 7 ", 7}, {"+12", 12}, {"-5", -5}, {"0", 0}, {"", 10}, {"abc", 10}, {"12,5", 10},
        {"12.5", 10}, {"-", 10}, {"99999999999", 10}};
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
        EXPECT_EQ(zeroHorn.torquesDeflection[i], impossible);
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
    EXPECT_EQ(negative.torquesDeflection[3], impossible);
    EXPECT_EQ(negative.coefficientTz, QStringLiteral("0,0067"));

    // Typed inputs so large that the 32-bit TZ torque scale overflows.
    TorqueTexts overflow = texts([](TorqueInputs& in) {
        in.wingChordMm = in.surfaceLengthMm = in.servoHornMm = in.surfaceDepthPercent = 2'000'000'000;
    });
    EXPECT_EQ(overflow.coefficientTz, QStringLiteral("6,666667E+13"));
    for (const QString& text : overflow.torquesTz)
        EXPECT_EQ(text, impossible);
    // Never a "nan" or "inf" text, whatever the row.
    for (const TorqueTexts& all : {zeroHorn, negative, overflow}) {
        for (const auto* row : {&all.torquesTz, &all.torquesRkv, &all.torquesDeflection}) {
            for (const QString& text : *row) {
                EXPECT_FALSE(text.contains(QStringLiteral("nan"), Qt::CaseInsensitive)) << text.toStdString();
                EXPECT_FALSE(text.contains(QStringLiteral("inf"), Qt::CaseInsensitive)) << text.toStdString();
            }
        }
    }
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
