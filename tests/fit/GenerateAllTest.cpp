// "Générer Tout": the fields in their order, sets passed over, where a failure stops the
// command and what stays assigned, and agreement with the single commands.
#include "FitTestData.h"
#include "common/Errors.h"

#include <gtest/gtest.h>

using namespace kestrova;
using namespace kestrova::test;

namespace {

// Gives the seven fields of one set in the order they are assigned. The tests compare whole lists,
// so the order here matters.
QStringList setFields(int n)
{
    QStringList fields;
    for (const char* name : {"aCouple", "bCouple", "aVitesse", "bVitesse", "cVitesse", "dVitesse", "Position"})
        fields << QString::fromLatin1(name) + QString::number(n);
    return fields;
}

// These fields come before those of any set. The deflection has suffix 1 only, as it is fitted
// once over pooled points.
const QStringList kHead = {"Neutre", "aFleche1", "bFleche1", "cFleche1"};

} // namespace

// An empty set is no failure: its seven fields are not assigned at all, not even as 0, and the
// command goes on to the test ratios.
TEST(GenerateAll, PassesOverAnEmptySet)
{
    FitInput input = typicalServo();
    input.sets[2].clear();
    Recorder recorder;
    runFitCommand(FitCommand::GenererTout, input, recorder.sink());
    EXPECT_EQ(recorder.fields(), kHead + setFields(1) + setFields(2) + QStringList({"Test1", "Test2"}));

    // The test ratios count the 22 points of sets 1 and 2.
    int passes1 = 0;
    for (int n = 0; n < 2; ++n) {
        for (const MeasurementPoint& p : input.sets[std::size_t(n)])
            passes1 += p.Test1 ? 1 : 0;
    }
    // The ratio is a percentage computed in float, so both sides are compared at float precision.
    EXPECT_FLOAT_EQ(float(recorder.values()["Test1"]), float(passes1) * 100.0f / 22.0f);
    // The function that returns the list must agree with the sink in names, values and order.
    EXPECT_EQ(generateAllFields(input), recorder.assigned);
}

// Each case breaks a good servo at a later or different step. Fields assigned before the failure
// are not taken back, so the recorded list shows how far the command got.
TEST(GenerateAll, StopsAtTheFirstFailureKeepingWhatCameBefore)
{
    struct Case {
        const char* what;
        std::function<void(FitInput&)> change;
        QStringList assigned;
        const char* message; // empty: only the kind is checked
    };
    const Case cases[] = {
        {"no point within any limit",
            [](FitInput& in) {
                // The first torque of each set is 0, so a limit of -1 excludes every point.
                in.limitTorque = {-1, -1, -1};
            },
            {}, ""},
        {"a servo without any point",
            [](FitInput& in) {
                for (MeasurementSet& set : in.sets)
                    set.clear();
            },
            {},
            "Aucune mesure pour ce servo : saisissez d'abord des points dans les groupes « Mesures », puis relancez "
            "« Générer Tout »."},
        {"pooled deflection points on one torque",
            [](FitInput& in) {
                in.sets[1].clear();
                in.sets[2].clear();
                // With a single torque the parabola has no unique solution. Neutre is assigned
                // first and therefore stays.
                for (MeasurementPoint& p : in.sets[0])
                    p.Couple = 2;
            },
            {"Neutre"}, "Erreur dans GaussJordan2: la matrice est singulière"},
        {"set 1 of two points, speed fit singular",
            [](FitInput& in) {
                // Two points determine the current line but not the four terms of the speed cubic.
                // The other two sets keep the pooled deflection solvable.
                in.sets[0] = {point(0, 0.1, 0.12, 200, 0.5, 0.1), point(1, 0.11, 0.13, 210, 0.6, 0.2)};
            },
            kHead + QStringList({"aCouple1", "bCouple1"}), "Erreur dans GaussJordan2: la matrice est singulière"},
        {"a speed of 0 within the limit of set 2", [](FitInput& in) { in.sets[1][3].Vitesse = 0.0; },
            kHead + setFields(1) + setFields(2).mid(0, 6), ""},
        {"46 points in set 3, its 45 last ones the only pooled deflection points",
            [](FitInput& in) {
                in.sets[0].clear();
                in.sets[1].clear();
                // The deflection over 45 rows still succeeds, and the failure comes before
                // aCouple3 is assigned.
                in.sets[2] = servoSet(46, 40000, 7.4, 3);
            },
            kHead, ""},
    };
    for (const Case& c : cases) {
        FitInput input = typicalServo();
        c.change(input);
        Recorder recorder;
        try {
            runFitCommand(FitCommand::GenererTout, input, recorder.sink());
            // Reached only when nothing was thrown. It records the failure without leaving the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << c.what << ": no failure";
        } catch (const AppError& e) {
            if (*c.message) {
                EXPECT_EQ(e.message(), QString::fromUtf8(c.message)) << c.what;
            }
        }
        EXPECT_EQ(recorder.fields(), c.assigned) << c.what;
    }
}

// Each single command must give exactly the values of the full run on the same input.
TEST(GenerateAll, SingleCommandsAfterwardsChangeNoField)
{
    const FitInput input = typicalServo();
    Recorder all;
    runFitCommand(FitCommand::GenererTout, input, all.sink());
    const QMap<QString, double> generated = all.values();
    // Four leading fields, seven for each of the three sets and two test ratios make 27 distinct
    // names.
    EXPECT_EQ(generated.size(), 4 + 3 * 7 + 2);

    for (const FitCommandInfo& item : fitCommands()) {
        Recorder single;
        runFitCommand(item.command, input, single.sink());
        for (const auto& [field, value] : single.assigned)
            EXPECT_EQ(value, generated.value(field)) << item.handler.toStdString() << " " << field.toStdString();
    }
}
