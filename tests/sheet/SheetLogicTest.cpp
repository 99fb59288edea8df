// Chart grid, close-up drawing, readout texts and axis ticks, without widgets.
#include "TestSupport.h"
#include "sheet/AxisTicks.h"
#include "sheet/CloseUpDrawing.h"
#include "sheet/Readout.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace kestrova;

namespace {

// Coefficients run from the constant upwards, so speed is 0.1 + 1e-5 x and current 200 + 0.1 x on
// the three sets. The torques alone differ from one test to another.
ServoFigures servoWithTorques(double c1, double c2, double c3)
{
    ServoFigures servo;
    servo.Servo = QStringLiteral("S-123");
    const double torques[3] = {c1, c2, c3};
    for (int n = 0; n < 3; ++n) {
        // The voltages are 4.8, 5.8 and 6.8, which a legend title rounds to 5, 6 and 7.
        servo.sets[n].V = 4.8 + n;
        servo.sets[n].Couple = torques[n];
        servo.sets[n].speed = {0.1, 1e-5, 0, 0};
        servo.sets[n].current = {200, 0.1, 0, 0};
    }
    servo.deflection = {0.5, 1e-4, 1e-8, 0};
    return servo;
}

QList<double> xs(const QList<QPointF>& points)
{
    QList<double> values;
    for (const QPointF& p : points)
        values.append(p.x());
    return values;
}

} // namespace

TEST(SamplingStep, RoundsHalvesToEven)
{
    struct Case {
        double bottomMax;
        double step;
    };
    // The step is a twentieth of the range, rounded to a whole number: 5210 / 20 = 260.5 goes down
    // to 260, 5230 / 20 = 261.5 goes up to 262, and 10 / 20 = 0.5 falls to 0.
    const Case cases[] = {{5200, 260}, {5210, 260}, {5230, 262}, {4500, 225}, {10, 0}, {30, 2}, {0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(samplingStep(c.bottomMax), c.step) << c.bottomMax;
    EXPECT_EQ(samplingStep(std::numeric_limits<double>::infinity()), 0);
    // The result is far beyond the integer types, so the rounding has to stay in floating point.
    EXPECT_EQ(samplingStep(1e300), 5e298);
}

TEST(CloseUp, GridStopsStrictlyBelowEachSetsTorque)
{
    // The largest torque, 5200, sets the step to 260 for both sets. The first stops at 17·260 =
    // 4420, since 4680 passes 4500. The second stops at 19·260 = 4940, because 20·260 equals its
    // torque and is left out.
    const CloseUpDrawing drawing = closeUpDrawing(servoWithTorques(4500, 5200, 0));
    const ChartDrawing& speed = drawing.chart(ChartKind::Vitesse);
    EXPECT_EQ(speed.bottomMax, 5200);
    ASSERT_EQ(speed.points[0].size(), 18);
    EXPECT_EQ(speed.points[0].last().x(), 4420);
    ASSERT_EQ(speed.points[1].size(), 20);
    EXPECT_EQ(speed.points[1].last().x(), 4940);
    EXPECT_TRUE(speed.points[2].isEmpty());
    EXPECT_DOUBLE_EQ(speed.points[1][1].y(), 0.1 + 1e-5 * 260);
    EXPECT_EQ(drawing.chart(ChartKind::Conso).points[1].size(), 20);
    EXPECT_EQ(drawing.chart(ChartKind::Conso).bottomMax, 5200);
    // Legend: sets with a positive torque only, name kept whole, voltage rounded.
    EXPECT_EQ(drawing.legendTitles[0], QStringLiteral("S-123 - 5 v"));
    EXPECT_EQ(drawing.legendTitles[1], QStringLiteral("S-123 - 6 v"));
    EXPECT_TRUE(drawing.legendTitles[2].isEmpty());
    // Tables: 32-bit copies, constant first; limits are the torques.
    EXPECT_EQ(drawing.tables.Limite_Couple[1], 5200.0f);
    EXPECT_EQ(drawing.tables.Coef_Vitesse[0][1], float(1e-5));
    // The coefficients of a set are copied even when its torque is zero; its limit of 0 is what
    // keeps it out.
    EXPECT_EQ(drawing.tables.Coef_Conso[2][0], 200.0f);
    EXPECT_EQ(drawing.tables.Limite_Couple[3], 0.0f);
}

TEST(CloseUp, SmallTorquesGiveTwentyOnePointsAtZero)
{
    // 10 / 20 rounds to a step of 0, so the grid never climbs past the torque. The count from 0 to
    // 20 ends it, with the 21 points at x = 0.
    const CloseUpDrawing drawing = closeUpDrawing(servoWithTorques(10, 8, 0));
    const auto& points = drawing.chart(ChartKind::Vitesse).points;
    EXPECT_EQ(points[0].size(), 21);
    EXPECT_EQ(points[1].size(), 21);
    EXPECT_EQ(xs(points[0]), QList<double>(21, 0.0));
    EXPECT_TRUE(points[2].isEmpty());
}

TEST(CloseUp, DeflectionIsOneCurveOnTheFirstSetsRange)
{
    ServoFigures servo = servoWithTorques(4500, 5200, 6000);
    servo.Fleche = 3.5;
    const CloseUpDrawing drawing = closeUpDrawing(servo);
    const ChartDrawing& deflection = drawing.chart(ChartKind::Fleche);
    EXPECT_EQ(deflection.leftMax, 3.5);
    EXPECT_EQ(deflection.bottomMax, 6000);
    // The step comes from the largest torque but the end from the first set's 4500: 15·300 equals
    // it and is left out, so 14·300 = 4200 is last.
    EXPECT_EQ(xs(deflection.points[0]).last(), 4200); // S = 300
    EXPECT_TRUE(deflection.points[1].isEmpty());
    EXPECT_TRUE(deflection.points[2].isEmpty());
    EXPECT_EQ(drawing.tables.Coef_Fleche[0][2], float(1e-8));
    EXPECT_EQ(drawing.tables.Coef_Fleche[1], Coefficients{});
}

TEST(CloseUp, ServoWithoutFiguresLeavesAxesAtZero)
{
    const CloseUpDrawing drawing = closeUpDrawing(ServoFigures{});
    for (const ChartDrawing& chart : drawing.charts) {
        EXPECT_EQ(chart.bottomMax, 0);
        EXPECT_EQ(chart.leftMax, 0);
        for (const auto& points : chart.points)
            EXPECT_TRUE(points.isEmpty());
    }
    for (const QString& title : drawing.legendTitles)
        EXPECT_TRUE(title.isEmpty());
}

TEST(CloseUp, NonFiniteAndHugeCoefficientsDrawOnlyFinitePoints)
{
    // The step is 1e300 / 20 = 5e298. The first set's speed overflows at the first grid point
    // after 0, where squares and cubes are infinite. The second set has only x = 0 below 4000, and
    // NaN there.
    ServoFigures servo = servoWithTorques(1e300, 4000, 0);
    servo.sets[1].speed = {std::numeric_limits<double>::quiet_NaN(), 0, 0, 0};
    servo.sets[0].speed = {1, 1, 1, 1e300};
    const CloseUpDrawing drawing = closeUpDrawing(servo);
    const auto& points = drawing.chart(ChartKind::Vitesse).points;
    EXPECT_TRUE(points[1].isEmpty()); // NaN everywhere
    ASSERT_EQ(points[0].size(), 1); // only x = 0 is finite
    EXPECT_EQ(points[0][0], QPointF(0, 1));
    EXPECT_EQ(drawing.chart(ChartKind::Conso).points[0].size(), 20); // x = 20 S reaches the limit itself
}

TEST(Readout, ValueBeyondAtAndBelowTheLimit)
{
    const Coefficients speed = {0.1f, 1e-4f, 0, 0};
    EXPECT_FLOAT_EQ(readoutValue(speed, 1000, 1000), 0.1f + 0.1f); // at the limit: the curve
    EXPECT_EQ(readoutValue(speed, 1000, 1000.5), 0.0f);
    // 3e38 times the cube of 1e10 is far beyond the largest float, about 3.4e38, although the
    // position is within the limit.
    EXPECT_EQ(readoutValue(Coefficients{3e38f, 0, 0, 3e38f}, 1e30f, 1e10), 0.0f); // overflow reads 0
}

TEST(Readout, TitlesKeepTheNameUpToTheLegendSeparator)
{
    test::LocaleScope french(test::french());
    struct Case {
        QString title;
        float value;
        ChartKind chart;
        QString expected;
    };
    // The text after the last " - " is replaced, or a separator is added when there is none. Speed
    // is written with three decimals, current with none and deflection with two.
    const Case cases[] = {
        {"S123 - 5 v", 0.8534f, ChartKind::Vitesse, "S123 - 0,853 sec/60°"},
        {"AT-1081 - 5 v", 0.8534f, ChartKind::Vitesse, "AT-1081 - 0,853 sec/60°"}, // hyphens of the name stay
        {"A-1 - B-2 - 6,0 v", 12.f, ChartKind::Conso, "A-1 - B-2 - 12 mA"}, // the last separator is the legend's
        {"S123 - 0,853 sec/60°", 512.6f, ChartKind::Conso, "S123 - 513 mA"}, // a later move replaces the readout
        {"Sans tiret", 0, ChartKind::Fleche, "Sans tiret - 0,00 deg"},
        {" ", 0.123f, ChartKind::Vitesse, " - 0,123 sec/60°"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readoutTitle(c.title, c.value, c.chart), c.expected);
    // Moving again and again never piles readouts up.
    QString title = QStringLiteral("Sans tiret");
    // The first pass adds a readout to a title without a separator; the next two must replace it.
    for (int i = 0; i < 3; ++i)
        title = readoutTitle(title, 1.5f, ChartKind::Fleche);
    EXPECT_EQ(title, QStringLiteral("Sans tiret - 1,50 deg"));
    EXPECT_EQ(cursorTorqueText(3150.4), QStringLiteral("à 3 150 gr.cm"));
    EXPECT_EQ(cursorTorqueText(0), QStringLiteral("à 0 gr.cm"));
    test::LocaleScope english(test::english());
    EXPECT_EQ(readoutTitle("A - 6 v", 1.5f, ChartKind::Fleche), QStringLiteral("A - 1.50 deg"));
}

TEST(AxisTicks, RoundStepsFromZero)
{
    // The end of the range gets no tick of its own: the step is 1000 and the last tick is 5000,
    // not 5200.
    EXPECT_EQ(axisTicks(5200), (QList<double>{0, 1000, 2000, 3000, 4000, 5000}));
    const QList<double> small = axisTicks(0.35);
    ASSERT_EQ(small.size(), 4);
    // A step of 0.1 has no exact binary form, so the last tick is compared with a tolerance.
    EXPECT_NEAR(small.last(), 0.3, 1e-12);
    // An empty or infinite range still gives one tick at 0, so callers need not expect an empty
    // list from either.
    EXPECT_EQ(axisTicks(0), QList<double>{0});
    EXPECT_EQ(axisTicks(std::numeric_limits<double>::infinity()), QList<double>{0});
    EXPECT_LE(axisTicks(1e300).size(), 8);
}

TEST(AxisTicks, LabelsInThePatternWithoutRepeats)
{
    const QList<AxisLabel> torque = axisLabels(12500, QStringLiteral("# ##0"));
    // The step for 12500 is 5000, and the next tick, 15000, would pass the range.
    EXPECT_EQ(torque, (QList<AxisLabel>{{0, "0"}, {5000, "5 000"}, {10000, "10 000"}}));
    // A tiny range written with two decimals: 0.000, 0.001... all read "0.00", shown once.
    const QList<AxisLabel> tiny = axisLabels(0.004, QStringLiteral("0.00"));
    ASSERT_EQ(tiny.size(), 1);
    EXPECT_EQ(tiny[0].text, QStringLiteral("0.00"));
    EXPECT_EQ(axisLabels(0, QStringLiteral("# ##0")), (QList<AxisLabel>{{0, "0"}}));
}
