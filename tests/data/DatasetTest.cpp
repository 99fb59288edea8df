/*
 * Exercises the dataset behind the servo list, its three measurement lists and the comparison
 * query: navigation, filters, ordering, editing, display and conversion of typed texts. Each test
 * opens a fresh demo database through the data module and compares what the dataset shows with
 * what a second connection reads from the file. Moving to a servo, or changing one of its
 * voltages, refills the measurement lists, so several tests act on the servo and then look at
 * those lists. Tests that need special rows write them before the module opens the file.
 * Consultation lists only servos marked Voir, while update mode lists them all.
 */
#include "TestSupport.h"
#include "common/Errors.h"
#include "data/DataModule.h"
#include "data/RowOrder.h"
#include "data/Schema.h"

#include <QFile>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace kestrova;

namespace {

// Asks the file directly, beside the data module.
QVariant scalar(const QString& folder, const QString& sql, const QVariantList& values = {})
{
    // A new read-only connection sees only committed data, so a value found here proves that the
    // dataset's save reached the file.
    Database db;
    db.open(folder + "/" + kDatabaseFileName, true);
    QSqlQuery query = db.exec(sql, values);
    return query.next() ? query.value(0) : QVariant();
}

// The folder is declared before the data module, so it is destroyed after it and the files are
// still there while the module shuts down. Opening is left to each test, because the mode differs
// and some change the file first.
class DatasetTest : public ::testing::Test {
protected:
    void openIn(DataModule::Mode mode) { data.openAll(folder.path(), mode); }
    test::WorkingFolder folder{true, 20};
    DataModule data;
};

} // namespace

TEST_F(DatasetTest, RecordNumbersCountTheListAndClampMoves)
{
    openIn(DataModule::Mode::Consultation);
    Dataset& servos = data.ADOQueryFiltre();
    const int visible = scalar(folder.path(), "SELECT count(*) FROM Donnees_Servos WHERE Voir").toInt();
    // At least four visible servos, so that record 3 exists and is not the last one.
    ASSERT_GT(visible, 3);
    EXPECT_EQ(servos.recordCount(), visible);
    EXPECT_EQ(servos.recNo(), 1);
    servos.moveTo(3);
    EXPECT_EQ(servos.recNo(), 3);
    servos.last();
    // On the last record next() stays where it is, and moveTo(0) below goes to record 1: moves out
    // of range are clamped, not refused.
    servos.next();
    EXPECT_EQ(servos.recNo(), visible);
    servos.moveTo(0);
    EXPECT_EQ(servos.recNo(), 1);
    // Ordered by manufacturer, then name.
    servos.first();
    // Manufacturer and name joined in one key, so that one comparison per neighbouring pair checks
    // both levels of the order.
    QString previous = servos.text("Fabriquant") + "|" + servos.text("Servo");
    for (int rec = 2; rec <= visible; ++rec) {
        servos.moveTo(rec);
        const QString key = servos.text("Fabriquant") + "|" + servos.text("Servo");
        EXPECT_LE(previous, key);
        previous = key;
    }
}

TEST_F(DatasetTest, FilterPredicateNarrowsAndRestoresTheList)
{
    openIn(DataModule::Mode::Update);
    Dataset& servos = data.ADOQueryFiltre();
    const int all = servos.recordCount();
    servos.moveTo(5);
    const QString maker = servos.text("Fabriquant");
    // The column is looked up once here, because the predicate runs for every row.
    const int index = servos.fieldIndex("Fabriquant");
    servos.setFilter([&](const Dataset::RowView& row) { return row[index].toString() == maker; });
    // No condition on Voir in the count: update mode lists hidden servos too.
    const int expected
        = scalar(folder.path(), "SELECT count(*) FROM Donnees_Servos WHERE Fabriquant = ?", {maker}).toInt();
    EXPECT_EQ(servos.recordCount(), expected);
    // The list was on record 5; a new filter starts again at the first match.
    EXPECT_EQ(servos.recNo(), 1);
    EXPECT_EQ(servos.text("Fabriquant"), maker);
    servos.setFilter([](const Dataset::RowView&) { return false; });
    EXPECT_EQ(servos.recordCount(), 0);
    // With no row left the record number is 0 and reading a field gives null instead of failing.
    EXPECT_EQ(servos.recNo(), 0);
    EXPECT_TRUE(servos.value("Servo").isNull());
    servos.clearFilter();
    EXPECT_EQ(servos.recordCount(), all);
}

TEST_F(DatasetTest, MeasurementListsFollowTheServoInInsertionOrder)
{
    openIn(DataModule::Mode::Update);
    Dataset& servos = data.ADOQueryFiltre();
    for (int rec : {1, 4, 7}) {
        servos.moveTo(rec);
        const qlonglong id = servos.value("Id").toLongLong();
        for (int n = 1; n <= 3; ++n) {
            Dataset& list = data.measurementList(n);
            // A servo has three set voltages, V1 to V3, but a measured point stores its own in a
            // single column V1. List 2 therefore holds the points with the servo's Id whose V1
            // equals the servo's V2.
            const QVariant volts = servos.value(QString("V%1").arg(n));
            const int expected
                = scalar(folder.path(), "SELECT count(*) FROM Donnees_Mesures WHERE Id = ? AND V1 = ?", {id, volts})
                      .toInt();
            EXPECT_EQ(list.recordCount(), expected) << "set " << n;
            // The demo loads each set with rising torque; the list keeps the order of entry.
            double previous = -1;
            for (int p = 1; p <= list.recordCount(); ++p) {
                list.moveTo(p);
                EXPECT_EQ(list.value("Id").toLongLong(), id);
                // Equal torques are allowed: the check is that the order never goes back, not that
                // the values differ.
                EXPECT_GE(list.number("Couple"), previous);
                previous = list.number("Couple");
            }
        }
    }
}

TEST_F(DatasetTest, SameOrNullVoltageSelectsTheSameOrNoPoints)
{
    openIn(DataModule::Mode::Update);
    Dataset& servos = data.ADOQueryFiltre();
    servos.edit();
    // The lists follow the value being edited, before any post. With V2 equal to V1, lists 1 and 2
    // select the same points.
    servos.setValue("V2", servos.value("V1"));
    EXPECT_EQ(data.ADOTableV2().recordCount(), data.ADOTableV1().recordCount());
    servos.setValue("V3", QVariant());
    // A null voltage selects nothing, not the points whose voltage is missing.
    EXPECT_EQ(data.ADOTableV3().recordCount(), 0);
    servos.setValue("V3", 99.0); // a voltage with no point
    EXPECT_EQ(data.ADOTableV3().recordCount(), 0);
    servos.cancel();
    // Cancelling restores the old V3, and the list must be filled again to match.
    EXPECT_GT(data.ADOTableV3().recordCount(), 0);
}

TEST_F(DatasetTest, EditPostCancelAndAppendWriteTheDatabase)
{
    openIn(DataModule::Mode::Update);
    Dataset& servos = data.ADOQueryFiltre();
    servos.moveTo(2);
    const QVariant id = servos.value("Id");
    const QString before = servos.text("Servo");

    servos.edit();
    servos.setValue("Servo", "Essai annulé");
    EXPECT_EQ(servos.text("Servo"), QString::fromUtf8("Essai annulé"));
    servos.cancel();
    EXPECT_EQ(servos.text("Servo"), before);

    servos.edit();
    // Text typed with a decimal comma is stored as the number 12.5, which the next check reads
    // from the file.
    servos.setText("Poids", "12,5");
    servos.post();
    EXPECT_EQ(servos.state(), Dataset::State::Browse);
    EXPECT_DOUBLE_EQ(scalar(folder.path(), "SELECT Poids FROM Donnees_Servos WHERE Id = ?", {id}).toDouble(), 12.5);

    const int count = servos.recordCount();
    servos.append();
    // A row being added has no place in the list yet: its record number is -1 until it is posted.
    EXPECT_EQ(servos.recNo(), -1);
    // The new row starts with set values, Voir off and Commercialise on, before anything is typed.
    EXPECT_FALSE(servos.flag("Voir"));
    EXPECT_TRUE(servos.flag("Commercialise"));
    // The new servo has no measurements to show, so the list of the servo that was current must be
    // emptied.
    EXPECT_EQ(data.ADOTableV1().recordCount(), 0);
    servos.setValue("Servo", "Nouveau");
    servos.post();
    EXPECT_EQ(servos.recordCount(), count + 1);
    // The posted row stays at the end, not at its alphabetical place, so the user remains on what
    // was just entered.
    EXPECT_EQ(servos.recNo(), count + 1);
    // The Id comes from the database at the moment of saving, and the dataset has to take it over
    // so that the next save finds the row.
    const QVariant newId = servos.value("Id");
    ASSERT_FALSE(newId.isNull());
    EXPECT_EQ(scalar(folder.path(), "SELECT Servo FROM Donnees_Servos WHERE Id = ?", {newId}).toString(), "Nouveau");
    EXPECT_EQ(scalar(folder.path(), "SELECT Commercialise FROM Donnees_Servos WHERE Id = ?", {newId}).toInt(), 1);
}

TEST_F(DatasetTest, NewPointRowTakesTheServoKeyAndSetVoltage)
{
    openIn(DataModule::Mode::Update);
    Dataset& servos = data.ADOQueryFiltre();
    Dataset& list = data.ADOTableV2();
    const int before = list.recordCount();
    list.append();
    EXPECT_EQ(list.value("Id"), servos.value("Id"));
    // The point's own column is V1 even in list 2; it receives the servo's second voltage, without
    // which the new point would drop out of this list.
    EXPECT_EQ(list.value("V1"), servos.value("V2"));
    // Filled-in key values do not count as typed input, so a row that was only started is still
    // unmodified.
    EXPECT_FALSE(list.isModified());
    list.setValue("Couple", 123.0);
    list.post();
    EXPECT_EQ(list.recordCount(), before + 1);
    list.last();
    EXPECT_DOUBLE_EQ(list.number("Couple"), 123.0);
    // The new point is the current record after last(), so this removes it and brings the count
    // back to where it was.
    list.deleteRecord();
    EXPECT_EQ(list.recordCount(), before);
}

TEST_F(DatasetTest, ConsultationRefusesEveryWrite)
{
    openIn(DataModule::Mode::Consultation);
    Dataset& servos = data.ADOQueryFiltre();
    const QString before = servos.text("Servo");
    // Editing in memory is allowed in consultation; the refusal comes when the change is posted.
    servos.edit();
    servos.setValue("Servo", "Interdit");
    EXPECT_THROW(servos.post(), DatabaseError);
    EXPECT_EQ(servos.state(), Dataset::State::Edit); // nothing typed is lost
    servos.cancel();
    EXPECT_EQ(servos.text("Servo"), before);
    // Deletion has no edit stage, so it is refused at once, and for the measurement lists as well.
    EXPECT_THROW(data.ADOTableV1().deleteRecord(), DatabaseError);
}

TEST_F(DatasetTest, TypedTextsOfTheWrongKindAreRefused)
{
    openIn(DataModule::Mode::Update);
    Dataset& servos = data.ADOQueryFiltre();
    servos.edit();
    const QVariant before = servos.value("Poids");
    // Four kinds of refusal: a word in a number field, a day that the calendar lacks, a fraction
    // in a field that takes whole numbers, and a text longer than its field allows.
    EXPECT_THROW(servos.setText("Poids", "douze"), AppError);
    EXPECT_THROW(servos.setText("Date", "31/02/2024"), AppError);
    EXPECT_THROW(servos.setText("Rlts", "2,5"), AppError);
    EXPECT_THROW(servos.setText("Photos", "nom-bien-trop-long"), AppError);
    // A refused text leaves the earlier value in place, and the record can still be edited.
    EXPECT_EQ(servos.value("Poids"), before);
    // Dates are read as day, month, year: 15/03/2024 is 15 March.
    servos.setText("Date", "15/03/2024");
    EXPECT_EQ(servos.value("Date").toDateTime().date(), QDate(2024, 3, 15));
    servos.cancel();
}

TEST_F(DatasetTest, YesNoFieldsTakeTheSameWordsAsFilters)
{
    openIn(DataModule::Mode::Update);
    Dataset& servos = data.ADOQueryFiltre();
    servos.edit();
    // Case does not matter, and French words, English words and digits are accepted. Both 1 and -1
    // mean yes, -1 being the value Access stores for true.
    const struct {
        const char* typed;
        bool stored;
    } cases[] = {{"oui", true}, {"Non", false}, {"yes", true}, {"NO", false}, {"vrai", true}, {"faux", false},
        {"true", true}, {"false", false}, {"1", true}, {"-1", true}, {"0", false}};
    for (const auto& c : cases) {
        servos.setText("Voir", c.typed);
        EXPECT_EQ(servos.value("Voir").toBool(), c.stored) << c.typed;
    }
    // A word outside the list is refused, not taken as no.
    EXPECT_THROW(servos.setText("Voir", "peut-être"), AppError);
    servos.cancel();
}

TEST_F(DatasetTest, DisplayTextsFollowTheFormats)
{
    // The expected texts use a decimal comma and grouped thousands, so the locale is fixed for
    // this test whatever the machine uses.
    test::LocaleScope french(test::french());
    openIn(DataModule::Mode::Update);
    Dataset& servos = data.ADOQueryFiltre();
    servos.edit();
    // The field decides the format: 4500 is shown with grouped thousands and no decimals, 0.156 is
    // rounded to 0,16, and 0.00123 appears as 1,23E-03.
    servos.setValue("Couple1", 4500.0);
    servos.setValue("Vitesse1", 0.156);
    servos.setValue("Prix", 45.0);
    servos.setValue("aVitesse1", 0.00123);
    servos.setValue("Neutre", QVariant());
    EXPECT_EQ(servos.text("Couple1"), "4 500");
    EXPECT_EQ(servos.text("Vitesse1"), "0,16");
    // The text offered for editing has no currency sign, while the displayed one has it.
    EXPECT_EQ(servos.editText("Prix"), "45,00");
    EXPECT_TRUE(servos.text("Prix").startsWith("45,00"));
    EXPECT_TRUE(servos.text("Prix").contains(QString::fromUtf8("€")));
    EXPECT_EQ(servos.text("aVitesse1"), "1,23E-03");
    // A missing value shows as nothing but counts as 0 in calculations, so number() alone cannot
    // tell null from zero.
    EXPECT_EQ(servos.text("Neutre"), "");
    EXPECT_EQ(servos.number("Neutre"), 0.0);
    servos.cancel();
}

TEST_F(DatasetTest, ComparisonQueryReadsOneServoByBoundId)
{
    openIn(DataModule::Mode::Consultation);
    const QVariant id = data.ADOQueryFiltre().value("Id");
    data.readCompar(id.toInt());
    ASSERT_EQ(data.ADOQueryCompar().recordCount(), 1);
    EXPECT_EQ(data.ADOQueryCompar().text("Servo"), data.ADOQueryFiltre().text("Servo"));
    // An Id that no servo of the demo has: the query comes back empty without an error, and its
    // fields read as blank or 0.
    data.readCompar(987654);
    EXPECT_EQ(data.ADOQueryCompar().recordCount(), 0);
    EXPECT_EQ(data.ADOQueryCompar().text("Servo"), "");
    EXPECT_EQ(data.ADOQueryCompar().number("Couple1"), 0.0);
}

// Reopened with another Id, the comparison query reuses its prepared statement: each read gets
// its own servo, and no read leaves the file locked against another station's write.
TEST_F(DatasetTest, ReopenedQueryReadsEachServoAndLeavesTheFileFree)
{
    openIn(DataModule::Mode::Consultation);
    Dataset& servos = data.ADOQueryFiltre();
    // Record 4 is read twice with another one between, so a binding or a row kept from an earlier
    // read would show the wrong name.
    for (int rec : {1, 4, 2, 4}) {
        servos.moveTo(rec);
        data.readCompar(servos.value("Id").toLongLong());
        ASSERT_EQ(data.ADOQueryCompar().recordCount(), 1);
        EXPECT_EQ(data.ADOQueryCompar().text("Servo"), servos.text("Servo")) << rec;
    }
    Database writer;
    writer.open(folder.path() + "/" + kDatabaseFileName, false);
    // The module is still open here. A read statement left unfinished would hold a shared lock and
    // make this commit fail.
    EXPECT_NO_THROW(writer.transaction([&] { writer.exec("UPDATE Donnees_Servos SET Prix = 12.5 WHERE Id = 1"); }));
    writer.close();
    data.closeAll();
    EXPECT_EQ(scalar(folder.path(), "SELECT Prix FROM Donnees_Servos WHERE Id = 1").toDouble(), 12.5);
}

TEST(RowOrder, NumbersAsNumbersTextsAlphabeticallyEmptyLast)
{
    test::LocaleScope french(test::french()); // texts compare in the user's language
    // The prices at positions 0 to 4 are 100, none, 9, -2 and 9. As numbers 9 comes before 100,
    // where a text order would reverse them.
    const QList<QVariant> values = {QVariant(100.0), QVariant(), QVariant(9.0), QVariant(-2LL), QVariant(9.0)};
    const auto valueAt = [&](int i) -> const QVariant& { return values[i]; };
    QList<int> indices{0, 1, 2, 3, 4};
    sortByValue(indices, valueAt, true);
    EXPECT_EQ(indices, (QList<int>{3, 2, 4, 0, 1})); // ties keep their order; empty last
    // The indices come in already sorted upwards. The two 9s keep the order 2 then 4, so a
    // descending sort is more than the ascending result read backwards.
    sortByValue(indices, valueAt, false);
    EXPECT_EQ(indices, (QList<int>{0, 2, 4, 3, 1})); // reversed, empty still last

    const QList<QVariant> names
        = {QString("b"), QString("AT-1081"), QString(), QString("AT-237"), QString("éclair"), QString("a")};
    const auto nameAt = [&](int i) -> const QVariant& { return names[i]; };
    QList<int> order{0, 1, 2, 3, 4, 5};
    // Digits inside a name compare as numbers, so AT-237 precedes AT-1081, and the accented é
    // sorts with e, after b, instead of after z.
    sortByValue(order, nameAt, true);
    EXPECT_EQ(order, (QList<int>{5, 3, 1, 0, 4, 2})); // a, AT-237, AT-1081, b, éclair, then the empty name
}

TEST_F(DatasetTest, OrderIsAPermutationThatRecordNumbersFollow)
{
    // Two prices missing, two that a text order would put the wrong way round.
    {
        Database db;
        db.open(folder.path() + "/" + kDatabaseFileName, false);
        db.exec("UPDATE Donnees_Servos SET Prix = NULL WHERE Id IN (1, 2)");
        db.exec("UPDATE Donnees_Servos SET Prix = 100 WHERE Id = 3");
        db.exec("UPDATE Donnees_Servos SET Prix = 9 WHERE Id = 4");
    }
    openIn(DataModule::Mode::Update);
    Dataset& servos = data.ADOQueryFiltre();
    // Reads the rows through rowAt(), which leaves the current record alone, so the test can
    // compare orders without moving the list.
    const auto ids = [&] {
        QList<qlonglong> list;
        for (int rec = 1; rec <= servos.recordCount(); ++rec)
            list.append(servos.rowAt(rec).value(servos.fieldIndex("Id")).toLongLong());
        return list;
    };
    const QList<qlonglong> queryOrder = ids();
    const int price = servos.fieldIndex("Prix");
    // Some record other than the first, so that staying on the same servo can be told from going
    // back to the top.
    servos.moveTo(5);
    const qlonglong current = servos.value("Id").toLongLong();

    for (const Qt::SortOrder direction : {Qt::AscendingOrder, Qt::DescendingOrder}) {
        servos.setOrder(price, direction);
        EXPECT_EQ(servos.value("Id").toLongLong(), current); // the current servo stays current
        EXPECT_EQ(servos.rowAt(servos.recNo()).value(servos.fieldIndex("Id")).toLongLong(), current);
        // The two servos without a price fill the last two places in both directions.
        const int count = servos.recordCount();
        EXPECT_TRUE(servos.rowAt(count).value(price).isNull());
        EXPECT_TRUE(servos.rowAt(count - 1).value(price).isNull());
        // Compares neighbours among the priced rows only. Of 20 rows the last two have no price,
        // so the pairs run from 1 and 2 up to 17 and 18.
        for (int rec = 2; rec <= count - 2; ++rec) {
            const double before = servos.rowAt(rec - 1).value(price).toDouble();
            const double now = servos.rowAt(rec).value(price).toDouble();
            EXPECT_TRUE(direction == Qt::AscendingOrder ? before <= now : before >= now) << rec;
        }
    }
    // Narrowing while keeping the order (the quick search), then a filter: the query's order.
    servos.setFilter([&](const Dataset::RowView& row) { return row.value(price).toDouble() != 9; }, true);
    // The true argument of setFilter kept the price order. The condition leaves out servo 4, while
    // missing prices read as 0 and pass.
    EXPECT_EQ(servos.orderField(), price);
    EXPECT_EQ(servos.recNo(), 1);
    servos.setFilter({});
    // Without that argument a new filter gives up the chosen order: -1 means no order field, and
    // setOrder(-1) below does the same without touching the filter.
    EXPECT_EQ(servos.orderField(), -1);
    EXPECT_EQ(ids(), queryOrder);
    servos.setOrder(price);
    servos.setOrder(-1);
    EXPECT_EQ(ids(), queryOrder);
}

// The list read in the file's order and put in order in memory comes in SQLite's ORDER BY order:
// NULL first, code point order (case, accents, characters past U+FFFF), ties in the file's order,
// with many distinct keys as with few (names all NULL); a value that is not a text (a blob)
// leaves the ordering to SQLite.
TEST_F(DatasetTest, ListPutInOrderInMemoryIsSqliteOrder)
{
    // Ties: 0 and 16, 2 and 14, 3 and 17, 4 and 15, 5 and 18 (NULL or empty names among them);
    // 12 and 13 differ only past their fourth character.
    const QVariant null;
    // Code point order and UTF-16 order disagree here. An emoji lies past U+FFFF but is stored as
    // surrogates starting at D83D, so comparing 16-bit units would put it before U+E000 and
    // U+FFFD, while SQLite puts it after both.
    const QVariantList makers = {null, "", "a", "A", "é", "e", "É", "z", "Ω", "😀", QStringLiteral("\uFFFD"),
        QStringLiteral("\uE000"), "abcd😀", "abcdé", "a", "é", null, "A", "e", "z"};
    const QVariantList names
        = {"s", "S", "s", null, "", "x", "1", "10", "2", "s", "é", "E", "ab", "a", "s", "", "s", null, "x", "2"};
    for (const char* variant : {"texts and nulls", "names all NULL", "a blob among the makers"}) {
        SCOPED_TRACE(variant);
        // The first letter of the variant's label selects it: "a" for the blob, "n" for the names
        // all NULL, anything else for plain texts and nulls.
        const bool withBlob = variant[0] == 'a';
        const bool namesNull = variant[0] == 'n';
        {
            Database db;
            db.open(folder.path() + "/" + kDatabaseFileName, false);
            const QList<qlonglong> ids = [&] {
                QList<qlonglong> list;
                // Taken in rowid order, so that position i in the two lists above is also the
                // row's place in the file; the ties depend on that.
                QSqlQuery all = db.exec("SELECT Id FROM Donnees_Servos ORDER BY rowid");
                while (all.next())
                    list.append(all.value(0).toLongLong());
                return list;
            }();
            // One manufacturer and one name per servo: a different number of rows would index past
            // the lists.
            ASSERT_EQ(ids.size(), makers.size());
            // Every row is rewritten for each variant, so nothing remains from the one before. The
            // test i % 3 != 0 hides rows 0, 3, 6 and so on up to 18, which leaves 13 of 20 for
            // consultation.
            for (int i = 0; i < ids.size(); ++i)
                db.exec("UPDATE Donnees_Servos SET Fabriquant = ?, Servo = ?, Voir = ? WHERE Id = ?",
                    {makers[i], namesNull ? null : names[i], i % 3 != 0, ids[i]});
            if (withBlob)
                db.exec("UPDATE Donnees_Servos SET Fabriquant = x'41' WHERE Id = ?", {ids[7]});
        }
        for (const DataModule::Mode mode : {DataModule::Mode::Update, DataModule::Mode::Consultation}) {
            openIn(mode);
            Dataset& servos = data.ADOQueryFiltre();
            QList<qlonglong> shown;
            for (int rec = 1; rec <= servos.recordCount(); ++rec)
                shown.append(servos.rowAt(rec).value(servos.fieldIndex("Id")).toLongLong());
            QList<qlonglong> expected;
            // SQLite's own ORDER BY gives the expected order, with the same condition on Voir as
            // the list in that mode.
            QSqlQuery ordered = data.ADOConnectionServos().exec(
                QStringLiteral("SELECT Id FROM Donnees_Servos%1 ORDER BY Fabriquant, Servo")
                    .arg(mode == DataModule::Mode::Update ? "" : " WHERE Voir = true"));
            while (ordered.next())
                expected.append(ordered.value(0).toLongLong());
            EXPECT_EQ(shown, expected);
            // Closed before the next mode opens and before the next variant writes to the file.
            data.closeAll();
        }
    }
}

// The list's store is sized ahead from the table's highest key: a key far past the row count
// (a servo given a number by hand) must not keep the list from opening.
TEST_F(DatasetTest, AKeyFarPastTheRowCountStillOpensTheList)
{
    {
        Database db;
        db.open(folder.path() + "/" + kDatabaseFileName, false);
        // The highest key becomes 900 million with only 20 rows; storage reserved for that many
        // rows could exhaust memory.
        db.exec("UPDATE Donnees_Servos SET Id = 900000000 WHERE Id = (SELECT max(Id) FROM Donnees_Servos)");
    }
    for (const DataModule::Mode mode : {DataModule::Mode::Update, DataModule::Mode::Consultation}) {
        openIn(mode);
        Dataset& servos = data.ADOQueryFiltre();
        QSqlQuery count
            = data.ADOConnectionServos().exec(QStringLiteral("SELECT count(*) FROM Donnees_Servos%1")
                                                  .arg(mode == DataModule::Mode::Update ? "" : " WHERE Voir = true"));
        ASSERT_TRUE(count.next());
        // Nothing but the real number of rows may count, with the hidden servos left out in
        // consultation.
        EXPECT_EQ(servos.recordCount(), count.value(0).toInt());
        data.closeAll();
    }
}

TEST_F(DatasetTest, OrderOnADateFollowsTheCalendarWithEmptyDatesLast)
{
    {
        Database db;
        db.open(folder.path() + "/" + kDatabaseFileName, false);
        // All dates are cleared first, so exactly the three set below are present and must take
        // the first three places in both directions.
        db.exec("UPDATE Donnees_Servos SET Date = NULL");
        // In central European time the clocks jumped from 02:00 to 03:00 that night, so 02:30 does
        // not exist there as a local time. It must still sort after the 01:59 of servo 3.
        db.exec("UPDATE Donnees_Servos SET Date = '2024-03-31T02:30:00' WHERE Id = 1");
        db.exec("UPDATE Donnees_Servos SET Date = '1999-12-31T23:59:59' WHERE Id = 2");
        db.exec("UPDATE Donnees_Servos SET Date = '2024-03-31T01:59:00' WHERE Id = 3");
    }
    openIn(DataModule::Mode::Update);
    Dataset& servos = data.ADOQueryFiltre();
    const int id = servos.fieldIndex("Id");
    for (const auto& [direction, expected] : {std::pair{Qt::AscendingOrder, QList<qlonglong>{2, 3, 1}},
             std::pair{Qt::DescendingOrder, QList<qlonglong>{1, 3, 2}}}) {
        servos.setOrder(servos.fieldIndex("Date"), direction);
        QList<qlonglong> dated;
        for (int rec = 1; rec <= 3; ++rec)
            dated.append(servos.rowAt(rec).value(id).toLongLong());
        EXPECT_EQ(dated, expected);
        EXPECT_TRUE(servos.rowAt(servos.recordCount()).value(servos.fieldIndex("Date")).isNull());
    }
}

TEST_F(DatasetTest, MemosAndDatesReadAsStored)
{
    openIn(DataModule::Mode::Update);
    Dataset& servos = data.ADOQueryFiltre();
    const QString path = folder.path();
    // The first, a middle and the last record, so that a text taken from a neighbouring row would
    // show.
    for (int rec : {1, 5, servos.recordCount()}) {
        servos.moveTo(rec);
        const QVariant id = servos.value("Id");
        for (const char* memo : {"Donnees_constructeur", "Commentaires_testeur"}) {
            const QVariant stored
                = scalar(path, QStringLiteral("SELECT \"%1\" FROM Donnees_Servos WHERE Id = ?").arg(memo), {id});
            EXPECT_EQ(servos.value(memo), stored) << memo << " of " << id.toLongLong();
        }
        const QString date = scalar(path, "SELECT Date FROM Donnees_Servos WHERE Id = ?", {id}).toString();
        // The file stores the date as ISO text, and the dataset has to return the same moment as a
        // date value.
        EXPECT_EQ(servos.value("Date").toDateTime(), QDateTime::fromString(date, Qt::ISODate));
    }
    // A memo edited and posted reads back as typed; a null memo reads as null.
    servos.moveTo(2);
    servos.edit();
    servos.setValue("Commentaires_testeur", QStringLiteral("Revu : « bon »"));
    servos.setValue("Donnees_constructeur", QVariant());
    servos.post();
    // Reads the list from the file again, so the texts checked next are the saved ones and not
    // those left from the edit.
    servos.requery();
    // The memos are not part of the list's order, so the edited servo is still record 2.
    servos.moveTo(2);
    EXPECT_EQ(servos.text("Commentaires_testeur"), QStringLiteral("Revu : « bon »"));
    EXPECT_TRUE(servos.value("Donnees_constructeur").isNull());
    // A filter over a memo sees every row's text.
    const int column = servos.fieldIndex("Commentaires_testeur");
    servos.setFilter([column](const Dataset::RowView& row) {
        // text() has no value for a null memo; the empty text stands in for it, so such a row
        // simply does not match.
        return row.text(column).value_or(QString()).contains(QStringLiteral("robuste"));
    });
    EXPECT_EQ(servos.recordCount(),
        scalar(path, "SELECT count(*) FROM Donnees_Servos WHERE Commentaires_testeur LIKE '%robuste%'").toInt());
    // Guards against both counts being 0, in which case the comparison above would hold without
    // testing anything.
    EXPECT_GT(servos.recordCount(), 0);
}
