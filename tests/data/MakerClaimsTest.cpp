/*
 * Reads torque and speed claims out of free manufacturer text, compares them with measured sets
 * and follows the resulting percentages into the servo list. A text first becomes a list of
 * claims, each a value, a unit and a voltage; a verdict then pairs one claim with one measured set
 * and yields a percentage and a sentence. Wording that leaves a figure, unit or voltage ambiguous
 * must give no claim at all, since a wrong percentage would look like a measurement. The last test
 * runs the same path on a database opened for update.
 */
#include "data/MakerClaims.h"

#include "TestSupport.h"
#include "data/DataModule.h"
#include "data/Dataset.h"
#include "data/ServoListColumns.h"

#include <gtest/gtest.h>

using namespace kestrova;

namespace {

// An empty list is an expectation too: a text with only a torque must not yield a speed, and the
// reverse.
struct ReadCase {
    const char* text;
    QList<Claim> torques;
    QList<Claim> speeds;
};

constexpr auto KgCm = ClaimUnit::KgCm;
constexpr auto OzIn = ClaimUnit::OzIn;
constexpr auto S60 = ClaimUnit::SecPer60;

} // namespace

TEST(MakerClaims, ReadsRealPhrasings)
{
    // A voltage may follow its figure, stand before it or sit on an earlier line. Slashed figures
    // pair with slashed voltages by position, so 10/12 with 4,8/6 gives 10 at 4.8 V and 12 at 6 V.
    // A space can also group thousands: 10 800 g.cm is one figure.
    const ReadCase cases[] = {
        {"10.8 kg.cm sous 6 V", {{10.8, KgCm, 6}}, {}},
        {"0,15 s/60° @ 6,0V", {}, {{0.15, S60, 6}}},
        {"Torque: 150 oz-in (6.0V)", {{150, OzIn, 6}}, {}},
        {"Couple : 12,5 kgf·cm sous 7,4 V\nVitesse : 0,09 sec/60° sous 7,4 V", {{12.5, KgCm, 7.4}}, {{0.09, S60, 7.4}}},
        {"Speed: 0.12sec/60deg (4.8V), 0.10sec/60deg (6.0V)\nTorque: 9.0kg-cm (4.8V), 11.0kg-cm (6.0V)",
            {{9, KgCm, 4.8}, {11, KgCm, 6}}, {{0.12, S60, 4.8}, {0.10, S60, 6}}},
        {"Couple: 10/12 kg.cm (4,8/6 V)", {{10, KgCm, 4.8}, {12, KgCm, 6}}, {}},
        {"6,0 V : 10,8 kgcm / 0,15 s/60° ; 7,4 V : 12 kgcm / 0,12 s/60°", {{10.8, KgCm, 6}, {12, KgCm, 7.4}},
            {{0.15, S60, 6}, {0.12, S60, 7.4}}},
        {"Couple 1,06 N.m et vitesse 0,11 s/45° à 8,4 volts", {{1.06, ClaimUnit::Nm, 8.4}},
            {{0.11, ClaimUnit::SecPer45, 8.4}}},
        {"Alimentation 6 V\nCouple 10 800 g.cm", {{10800, ClaimUnit::GCm, 6}}, {}},
        {"HS-5645MG : 12,1 kg·cm at 6V", {{12.1, KgCm, 6}}, {}},
        {"torque 180 OZ IN @ 7.4 v", {{180, OzIn, 7.4}}, {}},
    };
    for (const ReadCase& c : cases) {
        const MakerClaims claims = readMakerClaims(QString::fromUtf8(c.text));
        // Lists compare in order, so claims must come out in the order of the text, in the unit
        // written there and not yet converted.
        EXPECT_EQ(claims.torques, c.torques) << c.text;
        EXPECT_EQ(claims.speeds, c.speeds) << c.text;
    }
}

TEST(MakerClaims, RefusesWhatItCannotReadSurely)
{
    const char* texts[] = {
        "", "Voir la notice du fabricant.",
        "Couple 10,8 kg.cm", // no voltage
        "Vitesse 0,15 s sous 6 V", // no angle
        "Poids 55 g, 6 V", // a weight, not a torque
        "Couple 10-12 kg.cm sous 6 V", // a range
        "Couple 10 kg.cm sous 4,8-6 V", // a voltage range
        "Couple 10 à 12 kg.cm (6 V)",
        "10 kg.cm ; 4,8 V, 6 V", // which voltage?
        "Couple: 10/12 kg.cm (6 V)", // two figures, one voltage
        "S3003 0 kg.cm sous 6 V", // nothing claimed
    };
    for (const char* text : texts) {
        // Both lists are checked, so a refused torque cannot reappear as a speed.
        const MakerClaims claims = readMakerClaims(QString::fromUtf8(text));
        EXPECT_TRUE(claims.torques.isEmpty()) << text;
        EXPECT_TRUE(claims.speeds.isEmpty()) << text;
    }
}

TEST(MakerClaims, ConvertsToProgramUnits)
{
    // Program units are g·cm for torque and seconds per 60° for speed: 10.8 kg·cm is 10.8 × 1000,
    // and 0.09 s over 45° becomes 0.09 × 60 / 45 = 0.12.
    EXPECT_DOUBLE_EQ((Claim{10.8, KgCm, 6}).inProgramUnits(), 10800);
    EXPECT_DOUBLE_EQ((Claim{150, OzIn, 6}).inProgramUnits(), 150 * 72.0078);
    EXPECT_DOUBLE_EQ((Claim{1, ClaimUnit::Nm, 6}).inProgramUnits(), 10197.16);
    EXPECT_DOUBLE_EQ((Claim{0.09, ClaimUnit::SecPer45, 6}).inProgramUnits(), 0.12);
}

TEST(MakerClaims, VerdictTakesTheNearestVoltagesTiesToTheHigher)
{
    QLocale::setDefault(kestrova::test::french());
    // Each set holds voltage, torque in g·cm and speed in s/60°, in that order; set numbers in the
    // verdicts count from 1.
    const std::array<MeasuredSet, 3> sets{{{4.8, 9000, 0.18}, {6, 10420, 0.14}, {7.4, 12000, 0.12}}};

    const MakerClaims six = readMakerClaims(QStringLiteral("10.8 kg.cm sous 6 V, 0,15 s/60° sous 6 V"));
    const auto torque = torqueVerdict(six, sets);
    ASSERT_TRUE(torque);
    EXPECT_EQ(torque->set, 2);
    // 10420 / 10800 is 96.48 %. Torque divides measured by claimed, while speed divides claimed by
    // measured because a shorter time is better; above 100 beats the claim either way.
    EXPECT_EQ(torque->roundedPercent(), 96);
    EXPECT_EQ(verdictText(torque), QStringLiteral("annoncé 10,8 kg·cm sous 6 V — mesuré 10,42 kg·cm : 96 %"));
    const auto speed = speedVerdict(six, sets);
    ASSERT_TRUE(speed);
    EXPECT_EQ(speed->roundedPercent(), 107); // 0.15 / 0.14: faster than claimed
    EXPECT_EQ(verdictText(speed), QStringLiteral("annoncée 0,15 s/60° sous 6 V — mesurée 0,14 s/60° : 107 %"));

    // 5.4 V is as far from 4.8 V as from 6 V: the higher set counts.
    const auto between = torqueVerdict(readMakerClaims(QStringLiteral("10 kg.cm @ 5,4 V")), sets);
    ASSERT_TRUE(between);
    EXPECT_EQ(between->set, 2);
    // With the sets in descending order, 6.7 V lies 0.7 V from both 7.4 V and 6 V. Set 1 must win,
    // which shows that the higher voltage decides and not the higher set number.
    const std::array<MeasuredSet, 3> reversed{{sets[2], sets[1], sets[0]}};
    const auto tie = torqueVerdict(readMakerClaims(QStringLiteral("10 kg.cm @ 6,7 V")), reversed);
    ASSERT_TRUE(tie);
    EXPECT_EQ(tie->set, 1);
    // Of two claims, the one nearest a set's voltage.
    const auto nearest = torqueVerdict(readMakerClaims(QStringLiteral("11 kg.cm (5,0V), 13 kg.cm (7,4V)")), sets);
    ASSERT_TRUE(nearest);
    // The 5,0 V claim is 0.2 V from set 1, but the 7,4 V claim matches set 3 exactly, so it is
    // preferred although it comes second in the text.
    EXPECT_EQ(nearest->set, 3);
    EXPECT_EQ(nearest->claim.value, 13);

    // Halves away from zero: 10 050 / 10 000.
    const std::array<MeasuredSet, 3> half{{{6, 10050, 0}, {}, {}}};
    // The ratio is 100.5 %, which rounding half to even would show as 100.
    EXPECT_EQ(percentText(torqueVerdict(readMakerClaims(QStringLiteral("10 kg.cm sous 6 V")), half)),
        QStringLiteral("101 %"));
    // A torque without a voltage gives no claim, hence no verdict, and the text says so instead of
    // showing a number.
    EXPECT_EQ(percentText(torqueVerdict(readMakerClaims(QStringLiteral("10 kg.cm")), sets)), QStringLiteral("non lu"));
    // No speed curve: no speed verdict, the torque one stands.
    EXPECT_FALSE(speedVerdict(six, half));
    EXPECT_TRUE(torqueVerdict(six, half));
}

// The list's two claim columns keep each servo's percentages between calls, and compute them
// again as soon as the servo's text or figures change.
TEST(ClaimColumns, FollowTheServoAsItIsEdited)
{
    test::LocaleScope locale{test::french()};
    test::WorkingFolder folder(true, 5);
    DataModule data;
    data.openAll(folder.path(), DataModule::Mode::Update);
    Dataset& list = data.ADOQueryFiltre();
    const QList<GridColumn> columns = servoListColumns();
    // The row is fetched anew on each call, so the column sees the values as last posted.
    const auto percent = [&](int which) { return columns[kClaimColumns + which].computed(list, list.rowAt(1)); };
    list.moveTo(1);
    const auto edit = [&](const QString& field, const QVariant& value) {
        list.edit();
        list.setValue(field, value);
        list.post();
    };
    // V1 is set to the claimed 6 V so that set 1 is the one compared: 4800 / 5000 gives 96 % and
    // 0.12 / 0.1 gives 120 %.
    edit("V1", 6.0);
    edit("Couple1", 4800.0);
    edit("dVitesse1", 0.1);
    edit("Donnees_constructeur", "5 kg.cm sous 6 V, 0,12 s/60° sous 6 V");
    EXPECT_EQ(percent(0), QVariant(qint64(96)));
    EXPECT_EQ(percent(1), QVariant(qint64(120)));
    edit("Couple1", 5500.0); // the same text, another figure
    // 5500 / 5000 is 110 %; a percentage remembered by text alone would still be 96.
    EXPECT_EQ(percent(0), QVariant(qint64(110)));
    edit("Donnees_constructeur", "Couple et vitesse : voir la notice.");
    // An unreadable text must clear the earlier percentages to null, not leave them standing or
    // show 0.
    EXPECT_TRUE(percent(0).isNull());
    EXPECT_TRUE(percent(1).isNull());
}
