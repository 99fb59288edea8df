// The single generating commands: fields and order of what they assign, pooled deflection
// points, the single-precision figures, and refusals that assign nothing.
#include "FitTestData.h"
#include "common/Errors.h"
#include "fit/CurveFit.h"

#include <gtest/gtest.h>

using namespace kestrova;
using namespace kestrova::test;

namespace {

// Fits the points with PolyFit directly, as the command should.
Vector directFit(const std::vector<std::pair<double, double>>& points, int terms)
{
    // Arrays of 45 points and 5 coefficients; the number of points really used is passed to
    // PolyFit. The result is indexed by power, constant first.
    Vector x(45), y(45), c(5);
    for (std::size_t i = 0; i < points.size(); ++i) {
        x[int(i)] = points[i].first;
        y[int(i)] = points[i].second;
    }
    double r = 0.0;
    PolyFit(x, y, c, r, int(points.size()), terms);
    return c;
}

// True when the trip through float loses nothing. 0.5 passes, while the double 0.1 does not, so
// this detects a figure that was never rounded to single precision.
bool isSingle(double value)
{
    return double(float(value)) == value;
}

} // namespace

TEST(FitCommands, MenuOrderAndNames)
{
    QStringList captions, handlers;
    for (const FitCommandInfo& item : fitCommands()) {
        captions << item.caption;
        handlers << item.handler;
    }
    // Compared as a whole list, so adding, renaming or moving a menu item shows up here.
    EXPECT_EQ(captions,
        QStringList({"Générer Tout", "Générer conso V1", "Générer conso V2", "Générer conso V3", "Générer vitesse V1",
            "Générer vitesse V2", "Générer vitesse V3", "Générer moy Test 1° && 2°", "Générer tps de positionnement V1",
            "Générer tps de positionnement V2", "Générer tps de positionnement V3", "Générer neutre",
            "Générer flèche"}));
    EXPECT_EQ(handlers.first(), "GnrerTout1Click");
    EXPECT_EQ(fitCommandInfo(FitCommand::Position2).handler, "GnrertpsdepositionnementV21Click");
    EXPECT_EQ(fitCommandInfo(FitCommand::Neutre).itemName, "GnrerneutreV11");
}

TEST(FitCommands, CurrentAndSpeedFitsWriteTheirSetFieldsHighestPowerFirst)
{
    FitInput input;
    // Nine torques from 0 to 40000 on an exact cubic for speed and an exact line for current, so
    // the coefficients are known in advance. Index 1 is set 2, hence the suffix 2 in the expected
    // field names.
    for (int i = 0; i < 9; ++i) {
        const double c = 5000.0 * i;
        input.sets[1].push_back(point(c, 0.1 + 2e-6 * c - 3e-11 * c * c + 1e-15 * c * c * c, 0, 250 + 0.08 * c));
    }
    Recorder current;
    runFitCommand(FitCommand::Conso2, input, current.sink());
    ASSERT_EQ(current.fields(), QStringList({"aCouple2", "bCouple2"}));
    EXPECT_NEAR(current.assigned[0].second, 0.08, 1e-12);
    EXPECT_NEAR(current.assigned[1].second, 250.0, 1e-9);

    Recorder speed;
    runFitCommand(FitCommand::Vitesse2, input, speed.sink());
    ASSERT_EQ(speed.fields(), QStringList({"aVitesse2", "bVitesse2", "cVitesse2", "dVitesse2"}));
    // Divided by the expected value to make the tolerance relative. An absolute tolerance of 1e-12
    // would accept even 0 in place of 1e-15.
    EXPECT_NEAR(speed.assigned[0].second / 1e-15, 1.0, 1e-7);
    EXPECT_NEAR(speed.assigned[1].second / -3e-11, 1.0, 1e-8);
    EXPECT_NEAR(speed.assigned[2].second / 2e-6, 1.0, 1e-9);
    EXPECT_NEAR(speed.assigned[3].second, 0.1, 1e-12);

    // A second run must give bit-identical values, so nothing may carry over from the first one.
    Recorder again;
    runFitCommand(FitCommand::Vitesse2, input, again.sink());
    EXPECT_EQ(again.assigned, speed.assigned);
}

TEST(FitCommands, DeflectionPoolsSetOneAndSetsTwoAndThreeFromTheirSecondPoint)
{
    const FitInput typical = typicalServo(); // 10, 12 and 8 points
    FitInput withoutSet3 = typical;
    withoutSet3.sets[2].clear();

    for (const FitInput& input : {typical, withoutSet3}) {
        std::vector<std::pair<double, double>> pooled;
        for (int n = 0; n < 3; ++n) {
            const MeasurementSet& set = input.sets[std::size_t(n)];
            // Set 1 is taken whole, the others from index 1. That gives 10 + 11 + 7 = 28 points,
            // or 21 without set 3. An empty set is skipped because 1 < 0 fails at once.
            for (std::size_t i = n == 0 ? 0 : 1; i < set.size(); ++i)
                pooled.push_back({set[i].Couple, set[i].Fleche});
        }
        EXPECT_EQ(pooled.size(), input.sets[2].empty() ? 21u : 28u);
        const Vector c = directFit(pooled, 3);

        Recorder recorder;
        runFitCommand(FitCommand::Fleche, input, recorder.sink());
        // Exact equality holds only if the command pools the points in this same order, since
        // rounding depends on the order of the sums.
        EXPECT_EQ(recorder.assigned, FieldValues({{"aFleche1", c[2]}, {"bFleche1", c[1]}, {"cFleche1", c[0]}}));
    }
}

TEST(FitCommands, FailingFitsAssignNothing)
{
    struct Case {
        FitCommand command;
        int points; // in set 1, and 30 in sets 2 and 3 for the pooled case
    };
    // 46 points are one more than the 45 a fit can take; 0 and 1 are too few. Sets 2 and 3 stay
    // empty in this loop, so the deflection fit gets just the points of set 1.
    const Case cases[] = {
        {FitCommand::Conso1, 46},
        {FitCommand::Vitesse1, 46},
        {FitCommand::Conso1, 0},
        {FitCommand::Vitesse1, 1},
        {FitCommand::Fleche, 0},
        {FitCommand::Fleche, 1},
    };
    for (const Case& c : cases) {
        FitInput input;
        // A set of at least two points is generated and then cut to the wanted size, so servoSet
        // is never asked for 0 or 1.
        input.sets[0] = servoSet(std::max(c.points, 2), 40000, 6.0, 4);
        input.sets[0].resize(std::size_t(c.points));
        Recorder recorder;
        EXPECT_THROW(runFitCommand(c.command, input, recorder.sink()), AppError)
            << fitCommandInfo(c.command).handler.toStdString() << " on " << c.points << " points";
        EXPECT_TRUE(recorder.assigned.isEmpty());
    }

    FitInput input;
    input.sets[0] = servoSet(46, 40000, 6.0, 4);
    Recorder recorder;
    // Narrower than the AppError accepted above: too many points must be reported as a RangeError.
    EXPECT_THROW(runFitCommand(FitCommand::Vitesse1, input, recorder.sink()), RangeError);
    // 16 + 15 + 15 pooled deflection points are one too many.
    input.sets = {servoSet(16, 40000, 5, 1), servoSet(16, 40000, 6, 2), servoSet(16, 40000, 7, 3)};
    EXPECT_THROW(runFitCommand(FitCommand::Fleche, input, recorder.sink()), RangeError);
    // Set 3 now adds 14 points, and 16 + 15 + 14 = 45 is exactly the limit, which must still be
    // accepted.
    input.sets[2].pop_back();
    EXPECT_NO_THROW(runFitCommand(FitCommand::Fleche, input, recorder.sink()));
}

TEST(DerivedFigures, NeutralMeanOfThePointsWithinTheLimit)
{
    FitInput input;
    input.limitTorque = {1000, 0, 0};
    input.sets[0] = {
        point(0, 0.1, 0, 0, 0.5), point(500, 0.1, 0, 0, 0.7), point(1000, 0.1, 0, 0, 0.9), point(1500, 0.1, 0, 0, 3.0)};
    Recorder recorder;
    runFitCommand(FitCommand::Neutre, input, recorder.sink());
    ASSERT_EQ(recorder.fields(), QStringList({"Neutre"}));
    EXPECT_FLOAT_EQ(float(recorder.assigned[0].second), 0.7f);
    EXPECT_TRUE(isSingle(recorder.assigned[0].second));
}

TEST(DerivedFigures, PositioningTimeOfASet)
{
    FitInput input;
    input.limitTorque = {0, 0, 2000};
    // The first two points give (0.12 - 0.10) / 0.10 = 0.2 and (0.30 - 0.20) / 0.20 = 0.5, whose
    // mean 0.35 is reported as 35 percent. The third lies beyond the limit of 2000, and its time
    // of 9.0 would spoil the mean if it were counted.
    input.sets[2] = {point(1000, 0.10, 0.12), point(2000, 0.20, 0.30), point(2500, 0.25, 9.0)};
    Recorder recorder;
    runFitCommand(FitCommand::Position3, input, recorder.sink());
    ASSERT_EQ(recorder.fields(), QStringList({"Position3"}));
    EXPECT_FLOAT_EQ(float(recorder.assigned[0].second), 35.0f);
    EXPECT_TRUE(isSingle(recorder.assigned[0].second));
}

TEST(DerivedFigures, TestRatiosIgnoreASetOfOnePoint)
{
    FitInput input;
    // Eight of ten points pass the first test and ten of ten the second, giving 80 and 100
    // percent.
    for (int i = 0; i < 10; ++i)
        input.sets[0].push_back(point(100.0 * i, 0.1, 0, 0, 0, 0, i < 8, true));
    // This lone point passed both tests. Pooling it would give 9 / 11, and averaging it in as a
    // set would give 90, so a result of exactly 80 shows it was left out.
    input.sets[1] = {point(0, 0.1, 0, 0, 0, 0, true, true)};
    Recorder recorder;
    runFitCommand(FitCommand::MoyTest, input, recorder.sink());
    EXPECT_EQ(recorder.assigned, FieldValues({{"Test1", 80.0}, {"Test2", 100.0}}));
}

TEST(DerivedFigures, DivisionsWithoutAFiniteResultAssignNothing)
{
    struct Case {
        const char* what;
        FitCommand command;
        MeasurementSet set1;
    };
    // Points at 1500 and 1600 exceed the limit of 1000, leaving nothing to average. A speed of 0
    // with a time of 0.2 divides to infinity, and 0 by 0 has no value at all. One such point is
    // enough to refuse the whole figure, even beside a good one.
    const Case cases[] = {
        {"no point within the limit", FitCommand::Neutre, {point(1500, 0.1), point(1600, 0.1)}},
        {"no point within the limit", FitCommand::Position1, {point(1500, 0.1), point(1600, 0.1)}},
        {"a speed of 0", FitCommand::Position1, {point(500, 0.1, 0.12), point(900, 0.0, 0.2)}},
        {"a speed and time of 0", FitCommand::Position1, {point(500, 0.0, 0.0)}},
        {"no set of two points", FitCommand::MoyTest, {point(500, 0.1, 0, 0, 0, 0, true, true)}},
        {"no point at all", FitCommand::MoyTest, {}},
    };
    for (const Case& c : cases) {
        FitInput input;
        input.limitTorque = {1000, 1000, 1000};
        input.sets[0] = c.set1;
        Recorder recorder;
        // FloatError must arise before the first assignment, so the recorder has to stay empty and
        // an earlier figure would be kept.
        EXPECT_THROW(runFitCommand(c.command, input, recorder.sink()), FloatError) << c.what;
        EXPECT_TRUE(recorder.assigned.isEmpty()) << c.what;
    }
}
