// New points stored in the database: in order, in the set's voltage, all or nothing.
#include "measures/StoreNewPoints.h"

#include "TestSupport.h"
#include "common/Errors.h"
#include "data/DataModule.h"
#include "data/PointRows.h"
#include "measures/PastedPoints.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace kestrova;

namespace {

// Stores points through the program's data module and reads them back with plain SQL, so that the
// table itself is checked and not only the list shown to the user. Each test gets its own working
// folder, opened in update mode with the current servo already being edited. The usual path is to
// note the stored rows of a set, call storeNewPoints or appendPointRows, then compare the rows
// again. After a refusal they must be exactly what they were before.
struct StoreFixture : ::testing::Test {
    void SetUp() override
    {
        data.openAll(folder.path(), DataModule::Mode::Update);
        servo().edit();
    }
    Dataset& servo() { return data.ADOQueryFiltre(); }
    // Couple, Conso and Test 1 of the stored rows of set n, in stored order.
    QStringList stored(int n)
    {
        // Rows belong to a set through the servo's Id and the voltage, not through a set number:
        // V1 in the condition is the column of the measurements table, compared with the servo's
        // V1, V2 or V3 according to n. Sorting by rowid makes the order of insertion visible.
        QSqlQuery q = data.ADOConnectionServos().exec(
            QStringLiteral(
                "SELECT Couple, Conso, \"Test 1\" FROM Donnees_Mesures WHERE Id = ? AND V1 = ? ORDER BY rowid"),
            {servo().value("Id"), servo().value(QStringLiteral("V%1").arg(n))});
        QStringList rows;
        while (q.next())
            rows.append(
                QStringLiteral("%1 %2 %3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString()));
        return rows;
    }

    // Members are destroyed in reverse order, so the data module goes before the folder that holds
    // its database.
    test::LocaleScope locale{test::french()};
    test::WorkingFolder folder;
    DataModule data;
};

} // namespace

TEST_F(StoreFixture, PastedRowsFollowTheSetsPointsInOrder)
{
    const QStringList before = stored(2);
    const NewPoints pasted = parsePastedPoints(QStringLiteral("3000\t0,3\t0,35\t2500\t0,2\t3\toui\n"
                                                              "3500\t0,35\t0,4\t2800\t0,3\t3,5\t0\n"));
    ASSERT_TRUE(pasted.acceptable());
    storeNewPoints(data, 2, pasted.points);
    const QStringList after = stored(2);
    ASSERT_EQ(after.size(), before.size() + 2);
    // The old rows must come first and unchanged. The two new ones follow, with "oui" stored as 1
    // and "0" as 0.
    EXPECT_EQ(after.mid(0, before.size()), before);
    EXPECT_EQ(after.mid(before.size()), (QStringList{"3000 2500 1", "3500 2800 0"}));
    Dataset& list = data.measurementList(2);
    EXPECT_EQ(list.recordCount(), after.size());
    // The list is left on its last row, the point of 3500 just added, and not on the first.
    EXPECT_EQ(list.recNo(), list.recordCount());
    EXPECT_EQ(list.number("Couple"), 3500);
}

TEST_F(StoreFixture, TooManyPointsStoreNothing)
{
    const std::array<int, 3> counts = {data.measurementList(1).recordCount(), data.measurementList(2).recordCount(),
        data.measurementList(3).recordCount()};
    const QStringList before = stored(1);
    // Just enough points to bring set 1 to 46, one over the limit: if it holds 10, 36 are added.
    QList<NewPoint> points(46 - counts[0]);
    for (qsizetype i = 0; i < points.size(); ++i)
        points[i][PointField::Couple] = 100.0 * double(i);
    try {
        storeNewPoints(data, 1, points);
        // ADD_FAILURE does not leave the test, so the stored rows are still compared below.
        ADD_FAILURE() << "stored";
    } catch (const AppError& error) {
        EXPECT_TRUE(error.message().startsWith("Le jeu de mesures n° 1 aurait 46 points"))
            << error.message().toStdString();
    }
    EXPECT_EQ(stored(1), before);
}

TEST_F(StoreFixture, AServoNotYetSavedTakesNoPoints)
{
    // Ends the edit begun in SetUp, then starts a new servo that is never posted. Set 1 has its
    // voltage, so the refusal comes from the unsaved servo.
    servo().cancel();
    servo().append();
    servo().setValue("V1", 6.0);
    NewPoint point;
    point[PointField::Couple] = 100;
    try {
        storeNewPoints(data, 1, {point});
        ADD_FAILURE() << "stored";
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(), "Validez d'abord le servo pour saisir ses mesures.");
    }
    // Points stored for such a servo would have no Id to attach them to; a count of rows with a
    // null Id would reveal them.
    QSqlQuery q
        = data.ADOConnectionServos().exec(QStringLiteral("SELECT COUNT(*) FROM Donnees_Mesures WHERE Id IS NULL"));
    q.next();
    EXPECT_EQ(q.value(0).toInt(), 0);
}

TEST_F(StoreFixture, ARowTheDatabaseRefusesStoresNoneOfThem)
{
    const QStringList before = stored(3);
    // The second row names a column the table does not have: the first one is rolled back too.
    EXPECT_THROW(
        appendPointRows(data, 3, {{{"Couple", 100.0}}, {{"Couple", 200.0}, {"Vitesse2", 0.1}}}), DatabaseError);
    EXPECT_EQ(stored(3), before);
    // The list in memory must agree with the table after the rollback, with no trace of the first
    // row.
    EXPECT_EQ(data.measurementList(3).recordCount(), before.size());
}
