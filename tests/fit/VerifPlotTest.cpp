// The content of each check: points plotted, fitted values, axis limits and titles.
#include "fit/VerifPlot.h"

#include <QHash>

#include <gtest/gtest.h>

using namespace kestrova;

namespace {

// Each value follows from the row index, so a test can state any plotted point directly: row index
// 3 of a set starting at 100 has torque 400 and speed 0.13.
MeasurementSet setOf(int points, double firstTorque)
{
    MeasurementSet set;
    for (int i = 0; i < points; ++i) {
        MeasurementPoint point;
        point.Couple = firstTorque + 100.0 * i;
        point.Conso = 300 + i;
        point.Vitesse = 0.1 + 0.01 * i;
        point.Fleche = 0.5 * i;
        set.push_back(point);
    }
    return set;
}

// The function reads the fields at the time of the call, so a test may change them after creating
// the servo.
struct Servo {
    QHash<QString, double> fields;
    ServoNumber number() const
    {
        return [this](const QString& name) { return fields.value(name); }; // absent reads 0
    }
};

} // namespace

TEST(VerifPlot, CurrentOfASetPlotsEveryRowTwice)
{
    // The three sets differ in size, so plotting the wrong one shows in the counts below.
    std::array<MeasurementSet, 3> sets{setOf(3, 0), setOf(8, 50), setOf(2, 0)};
    Servo servo{{{"aCouple2", 0.5}, {"bCouple2", 200}, {"Couple2", 1500}, {"Conso2", 1200}}};
    const VerifPlot plot = verifPlot(VerifCommand::ConsoV2, sets, servo.number(), "6,0");
    EXPECT_EQ(plot.title, "Courbes de consommation sous 6,0 volts");
    // The axes end a fixed margin past the stored limits: 1500 + 250 for the torque and 1200 + 100
    // for the current.
    EXPECT_EQ(plot.torqueMax, 1750);
    EXPECT_EQ(plot.valueMax, 1300);
    // The sizes are asserted first because the loop indexes both lists.
    ASSERT_EQ(plot.measured.size(), 8);
    ASSERT_EQ(plot.fitted.size(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(plot.measured[i], QPointF(50 + 100.0 * i, 300 + i));
        // The curve is evaluated at the measured torques, so each row gives one point in both
        // lists. The first is 0.5 × 50 + 200 = 225.
        EXPECT_EQ(plot.fitted[i], QPointF(50 + 100.0 * i, 0.5 * (50 + 100.0 * i) + 200));
    }
}

TEST(VerifPlot, SpeedUsesTheCubicOfItsSet)
{
    std::array<MeasurementSet, 3> sets{setOf(2, 0), setOf(2, 0), setOf(4, 100)};
    // The coefficient of set 1 is a decoy. If it were used in place of that of set 3, the cubic
    // would be off by orders of magnitude.
    Servo servo{{{"aVitesse3", 1e-9}, {"bVitesse3", 2e-6}, {"cVitesse3", 3e-4}, {"dVitesse3", 0.1}, {"Couple3", 2000},
        {"Vitesse3", 0.25}, {"aVitesse1", 5}}};
    const VerifPlot plot = verifPlot(VerifCommand::VitesseV3, sets, servo.number(), "7,4");
    EXPECT_EQ(plot.title, "Courbes de vitesse sous 7,4 volts");
    EXPECT_EQ(plot.torqueMax, 2250);
    // The speed margin is 0.1, so 0.25 gives 0.35.
    EXPECT_DOUBLE_EQ(plot.valueMax, 0.35);
    ASSERT_EQ(plot.fitted.size(), 4);
    const double x = 400;
    // At 400 the terms are 0.064, 0.32, 0.12 and 0.1, which add up to 0.604.
    EXPECT_NEAR(plot.fitted[3].y(), 1e-9 * x * x * x + 2e-6 * x * x + 3e-4 * x + 0.1, 1e-12);
    EXPECT_DOUBLE_EQ(plot.measured[3].y(), 0.13);
}

// Missing coefficients count as 0 and do not stop the check: a servo without any draws the curve
// at 0, and one with only the constant draws it flat.
TEST(VerifPlot, EmptyCoefficientsDrawTheFitAtTheConstantOrZero)
{
    std::array<MeasurementSet, 3> sets{setOf(3, 0), {}, {}};
    Servo none;
    for (const QPointF& point : verifPlot(VerifCommand::VitesseV1, sets, none.number(), "").fitted)
        EXPECT_EQ(point.y(), 0);
    Servo constant{{{"bCouple1", 150}}};
    for (const QPointF& point : verifPlot(VerifCommand::ConsoV1, sets, constant.number(), "").fitted)
        EXPECT_EQ(point.y(), 150);
}

// The first row of set 1 and the whole of set 3 are left out of the measured points, and the curve
// is drawn at the torques of set 2 alone.
TEST(VerifPlot, DeflectionShowsSet1FromItsSecondRowAndFitsSet2Only)
{
    std::array<MeasurementSet, 3> sets{setOf(5, 0), setOf(6, 1000), setOf(7, 0)};
    // The limit is stored under the accented name, the coefficients under the plain one.
    Servo servo{{{"aFleche1", 1e-6}, {"bFleche1", 1e-3}, {"cFleche1", 0.2}, {"Flèche", 3}}};
    VerifPlot plot = verifPlot(VerifCommand::Fleche, sets, servo.number(), "");
    EXPECT_EQ(plot.title, "Courbes de flèche");
    // Four rows of set 1 are followed by six of set 2, so index 4 is the first row of set 2.
    ASSERT_EQ(plot.measured.size(), 10);
    ASSERT_EQ(plot.fitted.size(), 6);
    EXPECT_EQ(plot.measured.front(), QPointF(100, 0.5));
    EXPECT_EQ(plot.measured[4], QPointF(1000, 0));
    EXPECT_EQ(plot.fitted.front().x(), 1000);
    // At 1000 the terms are 1, 1 and 0.2, which give 2.2.
    EXPECT_DOUBLE_EQ(plot.fitted.front().y(), 1e-6 * 1e6 + 1 + 0.2);
    EXPECT_DOUBLE_EQ(plot.valueMax, 3.1);

    // The torque axis ends at the greater limit of sets 2 and 3 (set 2 when equal).
    struct Case {
        double couple2, couple3, axis;
    };
    // The first two cases swap the limits, so the greater one must win from either side: 2200 +
    // 250 = 2450.
    for (const Case& c : {Case{1500, 2200, 2450}, Case{2200, 1500, 2450}, Case{1800, 1800, 2050}}) {
        servo.fields["Couple2"] = c.couple2;
        servo.fields["Couple3"] = c.couple3;
        EXPECT_EQ(verifPlot(VerifCommand::Fleche, sets, servo.number(), "").torqueMax, c.axis);
    }
}

// The order is part of the contract: current then speed for each set, with the deflection last.
TEST(VerifPlot, CommandsInMenuOrder)
{
    QStringList captions;
    for (const VerifCommandInfo& info : verifCommands())
        captions.append(info.caption);
    EXPECT_EQ(captions,
        QStringList({"Vérifier conso V1", "Vérifier vitesse V1", "Vérifier conso V2", "Vérifier vitesse V2",
            "Vérifier conso V3", "Vérifier vitesse V3", "Vérifier flèche"}));
}
