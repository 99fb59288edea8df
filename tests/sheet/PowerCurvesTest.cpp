#include "sheet/PowerCurves.h"

#include "TestSupport.h"
#include "data/DataModule.h"
#include "data/Dataset.h"
#include "sheet/CurveSampling.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

using namespace kestrova;

namespace {

// A constant speed of 0.2 s/60° and a current of 200 mA + 0.1 mA per g·cm at 6 V, up to 5 000 g·cm:
// P(T) = T·9.80665e-5·(π/3)/0.2 W, a straight line; η(T) = P(T) / (6·(200 + 0.1·T)/1000).
SetFigures set(double volts, double maxTorque, Polynomial speed, Polynomial current)
{
    SetFigures figures;
    figures.V = volts;
    figures.Couple = maxTorque;
    figures.speed = speed;
    figures.current = current;
    return figures;
}

SetFigures simpleSet()
{
    return set(6, 5000, {0.2, 0, 0, 0}, {200, 0.1, 0, 0});
}

double power(double t)
{
    return t * 9.80665e-5 * std::numbers::pi / 3 / 0.2;
}

double efficiency(double t)
{
    return power(t) / (6 * (200 + 0.1 * t) / 1000) * 100;
}

} // namespace

TEST(PowerCurves, ConstantSpeedAndLinearCurrentGiveClosedForms)
{
    const PowerCurves curves(simpleSet());
    for (double t : {0.0, 1000.0, 2500.0, 5000.0}) {
        ASSERT_TRUE(curves.mechanicalWatts(t)) << t;
        EXPECT_NEAR(*curves.mechanicalWatts(t), power(t), 1e-12) << t;
        EXPECT_NEAR(*curves.electricalWatts(t), 6 * (200 + 0.1 * t) / 1000, 1e-12) << t;
        EXPECT_NEAR(*curves.efficiencyPercent(t), efficiency(t), 1e-9) << t;
    }
    // 5 000 g·cm = 0.4903325 N·m at 5.235988 rad/s: 2.56737 W out of 4.2 W drawn.
    EXPECT_NEAR(*curves.mechanicalWatts(5000), 2.56737, 1e-5);
    EXPECT_NEAR(*curves.efficiencyPercent(5000), 61.1280, 1e-4);
    // Both grow with the torque: the peaks are at the maximum torque.
    const auto peakPower = curves.peakPower();
    ASSERT_TRUE(peakPower);
    EXPECT_DOUBLE_EQ(peakPower->torqueGcm, 5000);
    EXPECT_NEAR(peakPower->value, power(5000), 1e-12);
    const auto peakEfficiency = curves.peakEfficiency();
    ASSERT_TRUE(peakEfficiency);
    EXPECT_DOUBLE_EQ(peakEfficiency->torqueGcm, 5000);
}

TEST(PowerCurves, SlowingSpeedPutsThePowerPeakInside)
{
    // t(T) = 0.1·(1 + T²/10⁷): P ∝ T / (1 + T²/10⁷) peaks where d/dT [T / (1 + T²/10⁷)] = 0, at T = √10⁷ ≈ 3 162 g·cm.
    const auto peak = PowerCurves(set(6, 8000, {0.1, 0, 1e-8, 0}, {200, 0.1, 0, 0})).peakPower();
    ASSERT_TRUE(peak);
    EXPECT_NEAR(peak->torqueGcm, std::sqrt(1e7), 8000.0 / 1000);
}

TEST(PowerCurves, UndefinedWhereTheFitCannotHold)
{
    // Outside 0..Couple n, no set at all.
    const PowerCurves curves(simpleSet());
    EXPECT_FALSE(curves.mechanicalWatts(-1));
    EXPECT_FALSE(curves.mechanicalWatts(5001));
    EXPECT_FALSE(PowerCurves(SetFigures{}).peakPower());
    // The speed reaches zero: no power there, none beyond.
    const PowerCurves stalling(set(6, 5000, {0.2, -5e-5, 0, 0}, {200, 0.1, 0, 0}));
    EXPECT_TRUE(stalling.mechanicalWatts(3999));
    EXPECT_FALSE(stalling.mechanicalWatts(4000));
    EXPECT_FALSE(stalling.efficiencyPercent(4500));
    // A current that is not positive: power yes, efficiency no.
    const PowerCurves noCurrent(set(6, 5000, {0.2, 0, 0, 0}, {-10, 0, 0, 0}));
    EXPECT_TRUE(noCurrent.mechanicalWatts(1000));
    EXPECT_FALSE(noCurrent.efficiencyPercent(1000));
    EXPECT_FALSE(noCurrent.peakEfficiency());
    // A current too small for the power: above 100 %, a bad fit.
    const PowerCurves tooGood(set(6, 5000, {0.2, 0, 0, 0}, {1, 0, 0, 0}));
    EXPECT_FALSE(tooGood.efficiencyPercent(5000));
}

// The demo's servos draw the current of real ones: their fitted curves give efficiencies of a
// servo (a few tens of percent), never near or above 100 %.
TEST(PowerCurves, DemoServosHaveTheEfficiencyOfRealOnes)
{
    test::WorkingFolder folder(true, 40);
    DataModule data;
    data.openAll(folder.path(), DataModule::Mode::Consultation);
    Dataset& list = data.ADOQueryFiltre();
    int peaks = 0;
    for (int rec = 1; rec <= list.recordCount(); ++rec) {
        list.moveTo(rec);
        const ServoFigures figures = ServoFigures::read(list);
        for (const SetFigures& set : figures.sets) {
            if (const auto peak = PowerCurves(set).peakEfficiency()) {
                ++peaks;
                EXPECT_GT(peak->value, 15) << rec;
                EXPECT_LT(peak->value, 70) << rec;
            }
        }
    }
    EXPECT_GT(peaks, 100);
}
