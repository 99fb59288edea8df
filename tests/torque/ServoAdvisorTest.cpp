// The servo advisor over a small database with known curves: the limit, the voltage chosen per
// servo, the margin, servos without curves, the ranking, the texts and the table's sorting.
#include "torque/ServoAdvisor.h"

#include "TestSupport.h"
#include "data/DataModule.h"
#include "data/Database.h"
#include "data/Dataset.h"
#include "data/Schema.h"
#include "torque/SuitableServosModel.h"

#include <gtest/gtest.h>

using namespace kestrova;

namespace {

using Fields = QList<QPair<QString, QVariant>>;

// Set n with a voltage, a maximum torque and the curves speed = d + c x + b x^2 + a x^3 and
// current = b' + a' x.
Fields set(
    int n, double volts, QVariant couple, QVariant a, double b, double c, double d, double aCouple, double bCouple)
{
    // The number becomes the suffix of each column: set(2, 6.0, ...) fills V2, Couple2, aVitesse2
    // and so on. The torque and the cubic coefficient are QVariants so that a test row can leave
    // them null.
    const QString s = QString::number(n);
    return {{"V" + s, volts}, {"Couple" + s, couple}, {"aVitesse" + s, a}, {"bVitesse" + s, b}, {"cVitesse" + s, c},
        {"dVitesse" + s, d}, {"aCouple" + s, aCouple}, {"bCouple" + s, bCouple}};
}

// Fills a new database with servos whose results can be worked out by hand, then reads it through
// the application's own data module. The tests share these rows, so a changed figure moves the
// expected lists and counts of several of them.
class AdvisorOnDatabase : public ::testing::Test {
protected:
    // The rows are written in an inner block, so the connection that created the schema is gone
    // before the data module opens the folder.
    void SetUp() override
    {
        {
            Database db;
            db.create(folder.file(kDatabaseFileName));
            createSchema(db);
            // At 6 V: speed 0.10 + 1e-4 x, current 200 + 0.5 x.
            insert("Pile", 1, 48.0, 30, set(2, 6.0, 1500, 0, 0, 1e-4, 0.10, 0.5, 200));
            insert("Juste", 1, 40.0, 25, set(2, 6.0, 1499.9, 0, 0, 1e-4, 0.10, 0.5, 200));
            // A true cubic: 0.08 + 5e-5 x + 2e-8 x^2 + 1e-11 x^3; current 100 + 0.2 x.
            insert("Large", 1, 60.0, QVariant(), set(2, 6.0, 3000, 1e-11, 2e-8, 5e-5, 0.08, 0.2, 100));
            // Nearest to 6 V is 4.8 V (1.2 away) rather than 7.4 V (1.4 away); its 7.4 V set is too weak.
            Fields tensions = set(1, 4.8, 2000, 0, 0, 1e-4, 0.20, 0.5, 300);
            tensions += set(2, 7.4, 1000, 0, 0, 1e-4, 0.05, 0.5, 300);
            insert("Tensions", 1, 30.0, 19.9, tensions);
            // Without curves: a null speed coefficient, a torque of 0, a null torque, no voltage at all.
            insert("Trou", 1, 40.0, 20, set(2, 6.0, 3000, QVariant(), 0, 1e-4, 0.1, 0.5, 200));
            insert("Zero", 1, 40.0, 20, set(2, 6.0, 0, 0, 0, 1e-4, 0.1, 0.5, 200));
            insert("Vide", 1, 40.0, 20, set(2, 6.0, QVariant(), 0, 0, 1e-4, 0.1, 0.5, 200));
            // Fills the five common columns and no others, so all of this servo's curve columns
            // keep their defaults.
            insert("Inconnu", 1, 40.0, 20, {});
            // Hidden from the consultation list.
            insert("Cache", 0, 40.0, 20, set(2, 6.0, 9000, 0, 0, 1e-4, 0.1, 0.5, 200));
        }
        data.openAll(folder.path(), DataModule::Mode::Consultation);
        // A snapshot of the list as it is now: a test that filters the list afterwards has to read
        // it again.
        servos = readAdvisorServos(data.ADOQueryFiltre());
    }

    // Adds one servo through a connection of its own. The column names go into the statement,
    // quoted, while the values are bound, so nulls and decimals arrive unchanged.
    void insert(const QString& name, int visible, double weight, const QVariant& price, const Fields& fields)
    {
        Database db;
        db.open(folder.file(kDatabaseFileName), false);
        QStringList columns{"Servo", "Fabriquant", "Voir", "Poids", "Prix"};
        QVariantList values{name, QStringLiteral("Kestro"), visible, weight, price};
        for (const auto& [column, value] : fields) {
            columns.append(Database::quote(column));
            values.append(value);
        }
        // One question mark per column: five for a servo without sets, thirteen with one set of
        // eight fields. Columns and values are appended in pairs, which keeps them aligned.
        db.exec(QStringLiteral("INSERT INTO Donnees_Servos (%1) VALUES (%2)")
                    .arg(columns.join(", "), QStringList(columns.size(), QStringLiteral("?")).join(", ")),
            values);
    }

    // Gives the names in the order of the result, so one comparison checks both which servos were
    // kept and their ranking.
    static QStringList names(const AdvisorResult& result)
    {
        QStringList list;
        for (const SuitableServo& servo : result.servos)
            list.append(result.texts.name(servo));
        return list;
    }

    // Declared first so that texts come out in French, such as "48,0". The folder comes before the
    // data module, so it is removed after the module has been destroyed.
    test::LocaleScope locale{test::french()};
    test::WorkingFolder folder{false};
    DataModule data;
    AdvisorList servos;
};

} // namespace

TEST_F(AdvisorOnDatabase, ListsTheServosThatDeliverTheTorqueFastestFirst)
{
    ASSERT_EQ(servos.size(), 8); // the hidden servo is not in the list
    const AdvisorResult result = suitableServos(servos, 1000, 1.5, 6.0);
    EXPECT_DOUBLE_EQ(result.requiredGcm, 1500);
    EXPECT_EQ(names(result), (QStringList{"Large", "Pile", "Tensions"}));
    // Trou, Zero, Vide and Inconnu. With the 3 listed servos and the 1 too weak, they account for
    // all 8.
    EXPECT_EQ(result.withoutCurves, 4);
    EXPECT_EQ(result.tooWeak, 1); // Juste, 0.1 gr.cm short

    const SuitableServo& tensions = result.servos[2];
    EXPECT_DOUBLE_EQ(tensions.volts, 4.8);
    EXPECT_DOUBLE_EQ(tensions.maxTorqueGcm, 2000);
    // The speed is taken at the required 1500 gr.cm, margin included, not at the 1000 asked for:
    // 0.20 + 1e-4 x 1500 = 0.35. The load is 1500 out of 2000, so 75 %.
    EXPECT_NEAR(tensions.speedSecPer60, 0.20 + 0.15, 1e-12);
    EXPECT_NEAR(tensions.loadPercent, 75, 1e-12);

    const SuitableServo& large = result.servos[0];
    // The four terms of the cubic at 1500, which add up to 0.23375: 5e-5 x 1500 = 0.075, 2e-8 x
    // 1500^2 = 0.045 and 1e-11 x 1500^3 = 0.03375. This is the one servo whose square and cubic
    // coefficients are not zero.
    EXPECT_NEAR(large.speedSecPer60, 0.08 + 0.075 + 0.045 + 0.03375, 1e-12);
    EXPECT_NEAR(large.currentMa, 100 + 300, 1e-9);
    EXPECT_NEAR(large.loadPercent, 50, 1e-12);
    EXPECT_FALSE(large.price.has_value());
    // An unknown price shows as an empty text, not as 0,00.
    EXPECT_EQ(result.texts.priceText(large), QString());

    // Exactly at its limit: kept, fully loaded.
    const SuitableServo& pile = result.servos[1];
    EXPECT_DOUBLE_EQ(pile.volts, 6.0);
    EXPECT_NEAR(pile.speedSecPer60, 0.25, 1e-12);
    EXPECT_NEAR(pile.currentMa, 950, 1e-9);
    EXPECT_DOUBLE_EQ(pile.loadPercent, 100);
    EXPECT_EQ(result.texts.weightText(pile), QStringLiteral("48,0"));
    EXPECT_EQ(result.texts.priceText(pile), QStringLiteral("30,00"));
    EXPECT_EQ(result.texts.maker(pile), QStringLiteral("Kestro"));

    // The sentence counts the servos without curves but says nothing of the one that is too weak.
    EXPECT_EQ(advisorSummary(result, int(servos.size())),
        QStringLiteral("3 servos adaptés sur 8 ; 4 sans courbes ajustées, laissés de côté."));
    EXPECT_EQ(requiredTorqueText(result.requiredGcm),
        QStringLiteral("Couple requis : 1") + QLocale().groupSeparator() + QStringLiteral("500 gr.cm"));
}

TEST_F(AdvisorOnDatabase, LimitsAndRankingsAsAModellerAsks)
{
    // 1 500 gr.cm: Large turns at 0.23375 s/60° drawing 400 mA at 6 V, so 0.659 W out of 2.4 W.
    const AdvisorResult bySpeed = suitableServos(servos, 1000, 1.5, 6.0);
    ASSERT_EQ(bySpeed.servos.size(), 3);
    ASSERT_TRUE(bySpeed.servos[0].efficiencyPercent);
    // Mechanical over electrical power. 9.80665e-5 turns gr.cm into N.m and pi / 3 is 60° in
    // radians, so 0.1471 N.m over that angle in 0.23375 s makes 0.659 W; divided by 6 V x 0.4 A it
    // gives about 27.5 %.
    EXPECT_NEAR(
        *bySpeed.servos[0].efficiencyPercent, 1500 * 9.80665e-5 * (3.14159265358979 / 3) / 0.23375 / 2.4 * 100, 1e-6);

    // outside counts the servos strong enough for the torque that a limit then removes, so in each
    // case it adds up to 3 with the expected names.
    struct Case {
        AdvisorLimits limits;
        AdvisorRanking ranking;
        QStringList expected;
        int outside;
    };
    // Weights are 30, 48 and 60 g for Tensions, Pile and Large, prices 19.9, 30 and none, currents
    // 1050, 950 and 400 mA. The efficiencies are about 8.7, 10.8 and 27.5 %, which is why Large
    // leads that ranking.
    const Case cases[] = {
        {{}, AdvisorRanking::Weight, {"Tensions", "Pile", "Large"}, 0},
        {{}, AdvisorRanking::Price, {"Tensions", "Pile", "Large"}, 0}, // no price: last
        {{}, AdvisorRanking::Current, {"Large", "Pile", "Tensions"}, 0},
        {{}, AdvisorRanking::Efficiency, {"Large", "Pile", "Tensions"}, 0},
        {{.maxWeightG = 50}, AdvisorRanking::Speed, {"Pile", "Tensions"}, 1},
        {{.maxWeightG = 48}, AdvisorRanking::Speed, {"Pile", "Tensions"}, 1}, // at the limit: kept
        {{.maxPrice = 25}, AdvisorRanking::Speed, {"Tensions"}, 2}, // an unknown price passes no limit
        {{.maxWidthMm = 40}, AdvisorRanking::Speed, {}, 3}, // no width known
        {{.hv = false}, AdvisorRanking::Speed, {"Large", "Pile", "Tensions"}, 0},
        {{.hv = true}, AdvisorRanking::Speed, {}, 3},
        {{.digital = true}, AdvisorRanking::Speed, {}, 3}, // no control kind known
    };
    for (const Case& c : cases) {
        const AdvisorResult result = suitableServos(servos, 1000, 1.5, 6.0, c.limits, c.ranking);
        EXPECT_EQ(names(result), c.expected) << int(c.ranking);
        EXPECT_EQ(result.outsideLimits, c.outside) << int(c.ranking);
    }
}

TEST(ServoAdvisor, LimitsReadTheControlKindAndHighVoltage)
{
    // A limit left unset does not restrict: each check below sets only the field it is about.
    AdvisorSizes servo;
    servo.control = controlKind(u"Analogique");
    EXPECT_TRUE(withinLimits(servo, {.digital = false}));
    EXPECT_FALSE(withinLimits(servo, {.digital = true}));
    servo.control = controlKind(u" ");
    EXPECT_FALSE(withinLimits(servo, {.digital = false})); // a blank kind is neither
    // The kind is recognised inside a longer text, and from the short form "analog" as well.
    EXPECT_EQ(controlKind(u"Servo analog"), ControlKind::Analog);
    servo.control = controlKind(u"Numérique HS");
    servo.highVoltage = true;
    EXPECT_TRUE(withinLimits(servo, {.digital = true, .hv = true}));
    // hv = false asks for servos without high voltage and so refuses this one; it does not mean
    // that the question is ignored.
    EXPECT_FALSE(withinLimits(servo, {.hv = false}));
    servo.heightMm = 20.5;
    EXPECT_TRUE(withinLimits(servo, {.maxHeightMm = 20.5}));
    EXPECT_FALSE(withinLimits(servo, {.maxHeightMm = 20}));
}

TEST_F(AdvisorOnDatabase, TheMarginAndTheVoltageChangeTheList)
{
    // At margin 1.0 Juste and Pile both turn at 0.10 + 1e-4 x 1000 = 0.20, and the expected order
    // settles that tie with Juste first. At 7.0 V Tensions uses its 7.4 V set, 0.4 away against
    // 2.2, and that set stops at 1000 gr.cm, short of the 1500 required.
    struct Case {
        double torque, margin, volts;
        QStringList expected;
        int tooWeak;
    } cases[] = {
        {1000, 1.0, 6.0, {"Large", "Juste", "Pile", "Tensions"}, 0}, // no margin: Juste passes too
        {1000, 3.0, 6.0, {"Large"}, 3}, // 3000, exactly Large's limit
        {1000, 1.5, 7.0, {"Large", "Pile"}, 2}, // Tensions now at 7.4 V: too weak
        {-1000, 1.5, 6.0, {"Large", "Pile", "Tensions"}, 1}, // the moment's sign does not matter
    };
    for (const Case& c : cases) {
        const AdvisorResult result = suitableServos(servos, c.torque, c.margin, c.volts);
        EXPECT_EQ(names(result), c.expected) << c.margin << " " << c.volts;
        EXPECT_EQ(result.tooWeak, c.tooWeak) << c.margin << " " << c.volts;
        // The same in each case: missing curves do not depend on the torque, the margin or the
        // voltage.
        EXPECT_EQ(result.withoutCurves, 4);
    }
}

TEST_F(AdvisorOnDatabase, FollowsTheFilterOfTheList)
{
    const int name = data.ADOQueryFiltre().fieldIndex(QStringLiteral("Servo"));
    data.ADOQueryFiltre().setFilter(
        [name](const Dataset::RowView& row) { return row[name].toString().startsWith(u'P'); });
    // Read again after the filter, because the servos member still holds the 8 read in SetUp.
    const AdvisorList filtered = readAdvisorServos(data.ADOQueryFiltre());
    ASSERT_EQ(filtered.size(), 1);
    EXPECT_EQ(names(suitableServos(filtered, 1000, 1.0, 6.0)), QStringList{"Pile"});
    // Going through the rows must leave the servo list standing on its record.
    EXPECT_EQ(data.ADOQueryFiltre().recNo(), 1);
}

TEST(ServoAdvisor, NearestSetTakesTheLowerVoltageOnATie)
{
    ServoFigures figures;
    figures.sets[0].V = 5.0;
    figures.sets[1].V = 7.0;
    figures.sets[2].V = 0; // no third set
    // 5.0 and 7.0 are both 1.0 away from 6.0, and index 0 wins. At 6.01 the distances are 1.01 and
    // 0.99, so index 1 is nearer.
    EXPECT_EQ(nearestSet(figures, 6.0), 0);
    EXPECT_EQ(nearestSet(figures, 6.01), 1);
    EXPECT_EQ(nearestSet(figures, 12.0), 1);
    // Figures without any voltage give -1, which a caller has to test before using it as an index.
    EXPECT_EQ(nearestSet(ServoFigures{}, 6.0), -1);
}

TEST(ServoAdvisor, ChosenTorqueComesFromTheCalculatorsRows)
{
    // The results are compared with the calculator's own rows and not with fixed numbers, so a
    // change of the default inputs does not break this test.
    const TorqueResults results = computeTorques(TorqueInputs{});
    EXPECT_EQ(chosenTorque(results, TorqueMethod::Tz, 3), results.torquesTz[3]);
    EXPECT_EQ(chosenTorque(results, TorqueMethod::Rkv, 0), results.torquesRkv[0]);
    EXPECT_EQ(chosenTorque(results, TorqueMethod::Deflection, 3), results.torquesDeflection[3]);
    // The rows end at index 3; a position beyond them gives no torque instead of reading past the
    // end.
    EXPECT_FALSE(chosenTorque(results, TorqueMethod::Tz, 4).has_value());

    TorqueInputs impossible;
    // A horn length of 0 leaves the torque without a value, and that missing value is what becomes
    // "impossible" in the text.
    impossible.surfaceHornMm = 0;
    EXPECT_FALSE(chosenTorque(computeTorques(impossible), TorqueMethod::Deflection, 3).has_value());
    EXPECT_EQ(requiredTorqueText(std::nullopt), QStringLiteral("Couple requis : impossible"));
}

TEST_F(AdvisorOnDatabase, TheTableSortsByAnyColumnWithMissingValuesLast)
{
    SuitableServosModel model;
    const AdvisorResult first = suitableServos(servos, 1000, 1.5, 6.0);
    model.setServos(first.servos, first.texts);
    ASSERT_EQ(model.rowCount(), 3);
    auto column = [&](int c) {
        QStringList texts;
        for (int row = 0; row < model.rowCount(); ++row)
            texts.append(model.data(model.index(row, c), Qt::DisplayRole).toString());
        return texts;
    };
    EXPECT_EQ(model.headerData(SuitableServosModel::Speed, Qt::Horizontal, Qt::DisplayRole).toString(),
        QStringLiteral("Vitesse (sec/60°)"));
    // Before any call to sort() the rows keep the order they were given in, here fastest first;
    // 0.23375 is shown with two decimals.
    EXPECT_EQ(column(SuitableServosModel::Speed), (QStringList{"0,23", "0,25", "0,35"}));

    model.sort(SuitableServosModel::Price, Qt::AscendingOrder);
    EXPECT_EQ(column(SuitableServosModel::Name), (QStringList{"Tensions", "Pile", "Large"}));
    // Reversing the order swaps Pile and Tensions but leaves Large, which has no price, at the
    // end. Simply reversing the ascending rows would put it first.
    model.sort(SuitableServosModel::Price, Qt::DescendingOrder);
    EXPECT_EQ(column(SuitableServosModel::Name), (QStringList{"Pile", "Tensions", "Large"}));
    model.sort(SuitableServosModel::Load, Qt::DescendingOrder);
    // Proves that numbers are sorted and not their texts: as text, "100" would come after "75" and
    // "50" in descending order.
    EXPECT_EQ(column(SuitableServosModel::Load), (QStringList{"100", "75", "50"}));
    model.sort(SuitableServosModel::Name, Qt::AscendingOrder);
    EXPECT_EQ(column(SuitableServosModel::Name), (QStringList{"Large", "Pile", "Tensions"}));
    EXPECT_EQ(column(SuitableServosModel::Volts), (QStringList{"6,0", "6,0", "4,8"}));
    EXPECT_EQ(column(SuitableServosModel::Current), (QStringList{"400", "950", "1 050"}));

    // New rows keep the order last chosen.
    const AdvisorResult second = suitableServos(servos, 1000, 1.0, 6.0);
    model.setServos(second.servos, second.texts);
    EXPECT_EQ(column(SuitableServosModel::Name), (QStringList{"Juste", "Large", "Pile", "Tensions"}));
}
