// Generating commands run on a real database through the data module: points read in list
// order, fields assigned to the servo being edited, lists left on their last row.
#include "fit/FitAdapter.h"

#include "FitTestData.h"
#include "TestSupport.h"
#include "common/Errors.h"
#include "data/DataModule.h"
#include "data/Schema.h"
#include "fit/FitGenerators.h"

#include <gtest/gtest.h>

using namespace kestrova;
using namespace kestrova::test;

namespace {

// Used twice: as V1, V2 and V3 of the servo, and as the V1 column of each point. That column is
// what tells the three sets apart in the measurement table.
const double kVoltages[3] = {4.8, 6.0, 7.4};

// A database holding one servo with the given sets, opened in update mode.
class FitOnDatabase : public ::testing::Test {
protected:
    // Builds the file through its own Database in an inner block, so that connection is gone
    // before the data module opens the same file. The limit torques come from the input, so the
    // stored servo and the FitInput describe the same case.
    void open(const FitInput& input)
    {
        {
            Database db;
            db.create(folder.file(kDatabaseFileName));
            createSchema(db);
            db.exec("INSERT INTO Donnees_Servos (Servo, Fabriquant, V1, V2, V3, Couple1, Couple2, Couple3, Voir) "
                    "VALUES ('S1', 'Kestro', ?, ?, ?, ?, ?, ?, 1)",
                {kVoltages[0], kVoltages[1], kVoltages[2], input.limitTorque[0], input.limitTorque[1],
                    input.limitTorque[2]});
            QSqlQuery servo = db.exec("SELECT Id FROM Donnees_Servos");
            ASSERT_TRUE(servo.next());
            const int id = servo.value(0).toInt();
            // One transaction around the inserts spares a commit for each point.
            db.transaction([&] {
                for (int n = 0; n < 3; ++n) {
                    for (const MeasurementPoint& p : input.sets[std::size_t(n)])
                        db.exec("INSERT INTO Donnees_Mesures (Id, V1, Couple, Vitesse, Temps, Conso, Neutre, Fleche, "
                                "\"Test 1\", \"Test 2\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                            {id, kVoltages[n], p.Couple, p.Vitesse, p.Temps, p.Conso, p.Neutre, p.Fleche, p.Test1,
                                p.Test2});
                }
            });
        }
        data.openAll(folder.path(), DataModule::Mode::Update);
    }

    QVariant field(const QString& name) const { return data.ADOQueryFiltre().value(name); }

    // Declared before data, so it is destroyed after it: the data module lets go of the database
    // before the folder goes away.
    WorkingFolder folder{false};
    DataModule data;
};

} // namespace

TEST_F(FitOnDatabase, GenerateAllAssignsTheServoBeingEdited)
{
    const FitInput input = typicalServo();
    open(input);
    // Checks that the second set arrived complete before relying on it. Its 12 points also differ
    // in number from the 10 of the first set.
    ASSERT_EQ(data.ADOTableV2().recordCount(), 12);
    data.ADOQueryFiltre().edit();
    runFitCommand(FitCommand::GenererTout, data);

    // The reference is computed from the in-memory input without any database. Equality is exact,
    // so the points must be read back unchanged and in the same order.
    const FieldValues expected = generateAllFields(input);
    // 3 × 2 current, 3 × 4 speed, 3 deflection, 1 neutral, 3 positioning and 2 test fields make
    // 27.
    ASSERT_EQ(expected.size(), 27);
    for (const auto& [name, value] : expected)
        EXPECT_EQ(field(name).toDouble(), value) << name.toStdString();
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(data.measurementList(n).recNo(), data.measurementList(n).recordCount()) << "list " << n;
    // The command assigns fields but does not save: the servo stays in editing, and keeping or
    // dropping the result is left to the user.
    EXPECT_TRUE(data.ADOQueryFiltre().isModified());
}

TEST_F(FitOnDatabase, ASingleCommandMovesOnlyItsListAndAssignsNothingWhenItFails)
{
    FitInput input = typicalServo();
    // The third set is emptied so that its speed fit has to fail, while the first stays usable.
    input.sets[2].clear();
    open(input);
    data.ADOQueryFiltre().edit();

    runFitCommand(FitCommand::Conso1, data);
    // List 1 was read to its last row, the tenth, while list 2 still stands on its first row: a
    // command walks just the list it needs.
    EXPECT_EQ(data.ADOTableV1().recNo(), 10);
    EXPECT_EQ(data.ADOTableV2().recNo(), 1);
    EXPECT_EQ(field("aCouple1").toDouble(), currentFit(input.sets[0], 1).aCouple);

    EXPECT_THROW(runFitCommand(FitCommand::Vitesse3, data), MathError);
    // These columns were not filled when the servo was inserted, so still being null shows that no
    // partial result was written.
    for (const char* name : {"aVitesse3", "bVitesse3", "cVitesse3", "dVitesse3"})
        EXPECT_TRUE(field(name).isNull()) << name;
}

TEST_F(FitOnDatabase, RefusedOutsideEditing)
{
    // The servo is left in browse state on purpose: there is no edit() call here.
    open(typicalServo());
    try {
        runFitCommand(FitCommand::Neutre, data);
        ADD_FAILURE() << "ran on a servo that is not being edited";
    } catch (const AppError& e) {
        EXPECT_FALSE(e.message().isEmpty());
    }
    EXPECT_TRUE(field("Neutre").isNull());
    // Still on the first row, so the refusal came before any point was read.
    EXPECT_EQ(data.ADOTableV1().recNo(), 1);
}

// A point typed but not yet saved is part of the fit: the open row is saved before counting.
TEST_F(FitOnDatabase, APointStillBeingTypedCounts)
{
    FitInput input = typicalServo();
    open(input);
    data.ADOQueryFiltre().edit();
    Dataset& list = data.ADOTableV1();
    // No post() follows: the row stays open in the list when the command starts.
    list.append();
    list.setValue("Couple", 2222.0);
    list.setValue("Conso", 999.0);
    // The same point is added to the expected input, at the end because append() puts the new row
    // last. The set goes from 10 to 11 points.
    input.sets[0].push_back(MeasurementPoint{2222.0, 0, 0, 999.0, 0, 0, false, false});

    runFitCommand(FitCommand::Conso1, data);
    EXPECT_EQ(list.state(), Dataset::State::Browse);
    EXPECT_EQ(list.recordCount(), int(input.sets[0].size()));
    EXPECT_EQ(field("aCouple1").toDouble(), currentFit(input.sets[0], 1).aCouple);
}
