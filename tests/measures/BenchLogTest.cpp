// Bench logs: column titles proposed as point fields, units converted, load steps averaged,
// faults named by line and column.
#include "measures/BenchLog.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace kestrova;

namespace {

// One column title with what it should be read as. No field means the title is not recognised, and
// an empty unit means it names none.
struct TitleCase {
    const char* title;
    std::optional<PointField> field;
    const char* unit;
};

// The test below runs once for each title in the table, so a failing title is reported on its own.
class TitleTable : public ::testing::TestWithParam<TitleCase> { };

// Reads a field that may be absent. The -999 is a value no test expects, so a missing field fails
// the comparison instead of passing as 0.
double value(const NewPoint& point, PointField field)
{
    return point[field].value_or(-999.0);
}

} // namespace

TEST_P(TitleTable, NamesAFieldAndItsUnit)
{
    const TitleCase& c = GetParam();
    const ColumnTitle title = readColumnTitle(QString::fromUtf8(c.title));
    EXPECT_EQ(title.field, c.field) << c.title;
    // The unit is expected as it was written, dot or middle dot alike. Making the spellings equal
    // is left to unitFactor.
    EXPECT_EQ(title.unit, QString::fromUtf8(c.unit)) << c.title;
}

// A title may be a French or English name, a name with a unit, or a unit alone, as "kg.cm" or
// "mA". "Température" begins like "Temps" but must name no field. "lb·ft" is still read as a
// torque with its unit, although no conversion exists, so that the refusal can quote it.
INSTANTIATE_TEST_SUITE_P(Titles, TitleTable,
    ::testing::Values(TitleCase{"Torque (N·m)", PointField::Couple, "N·m"}, TitleCase{"couple", PointField::Couple, ""},
        TitleCase{"Couple kg.cm", PointField::Couple, "kg.cm"}, TitleCase{"kg.cm", PointField::Couple, "kg.cm"},
        TitleCase{"Load [oz·in]", PointField::Couple, "oz·in"}, TitleCase{"Current (A)", PointField::Conso, "A"},
        TitleCase{"courant", PointField::Conso, ""}, TitleCase{"mA", PointField::Conso, "mA"},
        TitleCase{"speed", PointField::Vitesse, ""}, TitleCase{"s/60°", PointField::Vitesse, "s/60°"},
        TitleCase{"Speed (s/45°)", PointField::Vitesse, "s/45°"},
        TitleCase{"Temps de positionnement", PointField::Temps, ""},
        TitleCase{"Neutral (deg)", PointField::Neutre, "deg"}, TitleCase{"Flèche", PointField::Fleche, ""},
        TitleCase{"Deflection (°)", PointField::Fleche, "°"}, TitleCase{"Test 1", PointField::Test1, ""},
        TitleCase{"2 °", PointField::Test2, ""}, TitleCase{"Température", std::nullopt, ""},
        TitleCase{"Torque (lb·ft)", PointField::Couple, "lb·ft"}));

// The factor multiplies a logged value to give the stored unit: g·cm, mA or seconds per 60°. An
// empty optional means the unit cannot be converted for that field.
TEST(UnitFactor, EachUnitBecomesTheStoredOne)
{
    EXPECT_EQ(unitFactor(PointField::Couple, "N·m"), 10197.16);
    EXPECT_EQ(unitFactor(PointField::Couple, "Nm"), 10197.16);
    EXPECT_EQ(unitFactor(PointField::Couple, "kg·cm"), 1000.0);
    EXPECT_EQ(unitFactor(PointField::Couple, "g.cm"), 1.0);
    EXPECT_EQ(unitFactor(PointField::Couple, "oz-in"), 72.008);
    EXPECT_EQ(unitFactor(PointField::Conso, "A"), 1000.0);
    EXPECT_EQ(unitFactor(PointField::Conso, "mA"), 1.0);
    // The time is scaled from the angle in the unit to 60°, so 0.09 s over 45° becomes 0.12 s. The
    // angle is read from the text, with or without the degree sign.
    EXPECT_DOUBLE_EQ(*unitFactor(PointField::Vitesse, "s/45°"), 60.0 / 45.0);
    EXPECT_DOUBLE_EQ(*unitFactor(PointField::Vitesse, "sec/90"), 60.0 / 90.0);
    // A column without a unit is taken to be in the stored one already.
    EXPECT_EQ(unitFactor(PointField::Vitesse, ""), 1.0);
    EXPECT_EQ(unitFactor(PointField::Couple, "lb·ft"), std::nullopt);
    // A unit is valid only for its own field: N·m converts a torque, not a current.
    EXPECT_EQ(unitFactor(PointField::Conso, "N·m"), std::nullopt);
    // An angle of 0 would divide by zero, so it counts as no unit at all.
    EXPECT_EQ(unitFactor(PointField::Vitesse, "s/0°"), std::nullopt);
}

// Goes the whole way from text to points: read the table, propose a mapping from its header, then
// convert the rows with it.
TEST(BenchLog, ProposedMappingConvertsEveryUnitInFileOrder)
{
    test::LocaleScope locale(test::english());
    // The text also holds a blank line and a quoted number, which must not disturb the rows.
    const BenchLogTable table
        = readBenchLog(QStringLiteral("Time stamp,Torque (N·m),Speed (s/45°),Current (A),Deflection (°)\n"
                                      "12:00:01,0.1,0.09,0.25,0.5\n"
                                      "\n"
                                      "12:00:02,\"0.2\",0.12,0.5,1\n"));
    const BenchLogMapping mapping = proposeMapping(table.header);
    EXPECT_EQ(mapping[PointField::Couple].column, 1);
    EXPECT_EQ(mapping[PointField::Vitesse].column, 2);
    EXPECT_EQ(mapping[PointField::Conso].column, 3);
    EXPECT_EQ(mapping[PointField::Fleche].column, 4);
    // Columns count from 0, and -1 means that no column feeds the field.
    EXPECT_EQ(mapping[PointField::Temps].column, -1); // "Time stamp" is not the positioning time

    const NewPoints result = convertBenchLog(table, mapping);
    // Asserted before the points are used, with the problems as the failure message.
    ASSERT_TRUE(result.acceptable()) << result.problems.join('\n').toStdString();
    ASSERT_EQ(result.points.size(), 2);
    // 0.1 N·m × 10197.16 gives 1019.716 g·cm.
    EXPECT_DOUBLE_EQ(value(result.points[0], PointField::Couple), 1019.716);
    EXPECT_DOUBLE_EQ(value(result.points[0], PointField::Vitesse), 0.12);
    EXPECT_DOUBLE_EQ(value(result.points[0], PointField::Conso), 250.0);
    EXPECT_DOUBLE_EQ(value(result.points[1], PointField::Couple), 2039.432);
    EXPECT_DOUBLE_EQ(value(result.points[1], PointField::Vitesse), 0.16);
    EXPECT_EQ(result.points[1].line, 4);
    // A field without a column stays absent and is not stored as 0.
    EXPECT_FALSE(result.points[0][PointField::Temps]);
}

// The torques 500, 500.4 and 499.6 g·cm make one load step although the row at 1000 lies between
// them, so the rows of a step need not follow each other.
TEST(BenchLog, RowsOfOneLoadStepAreAveraged)
{
    test::LocaleScope locale(test::french());
    const BenchLogTable table = readBenchLog(QStringLiteral("couple;kg.cm;vitesse;courant;1 °\n"
                                                            "x;0,5;0,10;200;oui\n"
                                                            "x;0,5004;0,12;220;non\n"
                                                            "x;1;0,13;400;oui\n"
                                                            "x;0,4996;0,14;;oui\n"));
    BenchLogMapping mapping = proposeMapping(table.header);
    // "couple" names the torque first; the maintainer picks the kg·cm column instead.
    EXPECT_EQ(mapping[PointField::Couple].column, 0);
    // Both the column and its unit are replaced, since the factor depends on the unit kept in the
    // mapping.
    mapping[PointField::Couple] = {1, QStringLiteral("kg·cm")};
    mapping.average = true;
    const NewPoints result = convertBenchLog(table, mapping);
    ASSERT_TRUE(result.acceptable()) << result.problems.join('\n').toStdString();
    ASSERT_EQ(result.points.size(), 2);
    EXPECT_DOUBLE_EQ(value(result.points[0], PointField::Couple), 500.0);
    // The mean of 0.10, 0.12 and 0.14. The current below has only two values, 200 and 220, so it
    // is divided by 2 and not by 3.
    EXPECT_DOUBLE_EQ(value(result.points[0], PointField::Vitesse), 0.12);
    EXPECT_DOUBLE_EQ(value(result.points[0], PointField::Conso), 210.0); // the empty cell is left out
    // A test result is not averaged to two thirds: one failed row makes the whole step fail.
    EXPECT_EQ(value(result.points[0], PointField::Test1), 0.0); // one row failed
    // An averaged point carries the line of the first row of its step.
    EXPECT_EQ(result.points[0].line, 2);
    EXPECT_DOUBLE_EQ(value(result.points[1], PointField::Couple), 1000.0);
    EXPECT_EQ(value(result.points[1], PointField::Test1), 1.0);
}

// Two kinds of fault are kept apart: refused lists single lines, while problems lists faults of a
// column or of the mapping that prevent any conversion.
TEST(BenchLog, FaultsNameTheLineAndTheColumn)
{
    test::LocaleScope locale(test::french());
    const BenchLogTable table = readBenchLog(QStringLiteral("Torque (g·cm);Current (mA);Speed\n"
                                                            "100;200;0,1\n"
                                                            "200;n/a;0,1\n"
                                                            "300;250\n"));
    const NewPoints result = convertBenchLog(table, proposeMapping(table.header));
    // The good row is still converted, so a user can see what was understood.
    EXPECT_EQ(result.points.size(), 1);
    ASSERT_EQ(result.refused.size(), 2);
    EXPECT_EQ(result.refused[0].reason, "Ligne 3, colonne « Current (mA) » : « n/a » n'est pas un nombre.");
    // A row with too few cells is reported by the title of the missing column, not as an empty
    // value.
    EXPECT_EQ(result.refused[1].reason, "Ligne 4 : la colonne « Speed » manque.");
    // One refused line is enough to make the log unacceptable, even with converted points present.
    EXPECT_FALSE(result.acceptable());

    // An unknown unit concerns the whole column, so it is reported once and not for each row, and
    // no point is made.
    const BenchLogTable foreign = readBenchLog(QStringLiteral("Torque (lb·ft);Current (A)\n1;2\n"));
    const NewPoints refused = convertBenchLog(foreign, proposeMapping(foreign.header));
    EXPECT_EQ(refused.problems,
        QStringList{"Colonne « Torque (lb·ft) » : l'unité « lb·ft » ne peut pas être convertie en g·cm."});
    EXPECT_TRUE(refused.points.isEmpty());

    BenchLogMapping noTorque = proposeMapping(table.header);
    // Without a torque column no row can become a point, so this is told once as a choice to make.
    noTorque[PointField::Couple].column = -1;
    EXPECT_EQ(convertBenchLog(table, noTorque).problems,
        QStringList{"Choisissez la colonne du couple (« Cple ») : un point sans couple ne peut pas être ajouté."});
}

// The mapping is kept by title, not by position, so it survives columns that were moved or added.
TEST(BenchLog, TheLastMappingIsRecalledByColumnTitles)
{
    const QStringList first = {"t", "Load", "I", "Vit"};
    // The speed column is not set by hand: it comes from the title "Vit", which is recognised. The
    // torque and the current get their units by hand, as these titles carry none.
    BenchLogMapping chosen = proposeMapping(first);
    chosen[PointField::Couple] = {1, QStringLiteral("N·m")};
    chosen[PointField::Conso] = {2, QStringLiteral("A")};
    chosen.average = true;
    const RememberedMapping remembered = rememberMapping(first, chosen);

    // The next log has its columns in another order and one more column.
    const QStringList next = {"Vit", "extra", "I", "Load"};
    const BenchLogMapping recalled = recallMapping(next, remembered);
    // "Load" was column 1 and is now column 3. The chosen unit follows it, although the title
    // alone does not tell it.
    EXPECT_EQ(recalled[PointField::Couple].column, 3);
    EXPECT_EQ(recalled[PointField::Couple].unit, "N·m");
    EXPECT_EQ(recalled[PointField::Conso].column, 2);
    EXPECT_EQ(recalled[PointField::Conso].unit, "A");
    EXPECT_EQ(recalled[PointField::Vitesse].column, 0);
    EXPECT_TRUE(recalled.average);
}

// Lines before the header and comments between the rows are skipped, while the kept rows still
// report their place in the file.
TEST(BenchLog, PreambleAndCommentLinesAreLeftOut)
{
    test::LocaleScope locale(test::french());
    const QString text = QStringLiteral("# Banc servo v2.3 - relevé du 12/03/2026\n"
                                        "Servo : HS-5645, alimentation 6 V\n"
                                        "; opérateur ; J. Martin\n"
                                        "\n"
                                        "Couple (kg.cm),Vitesse (s/60°),Courant (A)\n"
                                        "1,0.15,0.4\n"
                                        "// pause de 10 s\n"
                                        "# palier suivant\n"
                                        "2,0.17,0.8\n");
    const BenchLogTable table = readBenchLog(text);
    EXPECT_EQ(table.header, (QStringList{"Couple (kg.cm)", "Vitesse (s/60°)", "Courant (A)"}));
    EXPECT_EQ(table.headerLine, 5);
    EXPECT_EQ(table.rows, (QList<QStringList>{{"1", "0.15", "0.4"}, {"2", "0.17", "0.8"}}));
    EXPECT_EQ(table.lines, (QList<int>{6, 9}));
    const NewPoints points = convertBenchLog(table, proposeMapping(table.header));
    ASSERT_TRUE(points.acceptable()) << points.refused.value(0).reason.toStdString();
    EXPECT_DOUBLE_EQ(value(points.points[1], PointField::Couple), 2000.0);
    EXPECT_DOUBLE_EQ(value(points.points[1], PointField::Conso), 800.0);

    // The header the user picks instead: line 2, the lines after it read with its separator.
    const BenchLogTable picked = readBenchLog(text, 2);
    EXPECT_EQ(picked.headerLine, 2);
    EXPECT_EQ(picked.header, (QStringList{"Servo : HS-5645", "alimentation 6 V"}));
    EXPECT_EQ(picked.lines, (QList<int>{5, 6, 9}));
    EXPECT_EQ(readBenchLog(text, 4).headerLine, 5); // a blank line is no header
    // The lines are offered with their numbers from 1 and with comments included, so the user can
    // choose among the lines as they stand in the file.
    const QList<std::pair<int, QString>> choices = benchLogLines(text, 3);
    ASSERT_EQ(choices.size(), 3);
    EXPECT_EQ(choices[2].first, 3);
    EXPECT_EQ(choices[2].second, QStringLiteral("; opérateur ; J. Martin"));
}

// A leading semicolon is ambiguous: it may open a comment or follow an empty first cell. The
// separator decides.
TEST(BenchLog, ASemicolonStartsARowWhereItSeparatesTheFields)
{
    // A row whose first cell is empty is a row; a title line naming no field is preamble.
    const BenchLogTable table = readBenchLog(QStringLiteral("Relevé;banc 2\n"
                                                            "Temps;Couple;Courant\n"
                                                            ";100;200\n"
                                                            "# fin\n"));
    // The first line has the same separator but names no field, so the header is the second line.
    EXPECT_EQ(table.header, (QStringList{"Temps", "Couple", "Courant"}));
    // The first cell is kept as an empty text, so the other two stay under their own titles.
    EXPECT_EQ(table.rows, (QList<QStringList>{{"", "100", "200"}}));
    // Nothing names a field: the first line that is not a comment is the header, as before.
    const BenchLogTable plain = readBenchLog(QStringLiteral("# export\na\tb\n1\t2\n"));
    EXPECT_EQ(plain.header, (QStringList{"a", "b"}));
    // Only the line after the header is left as a row; the comment is not counted.
    EXPECT_EQ(plain.rows.size(), 1);
    // With nothing but comments there is no header, and the table comes back empty instead of
    // taking a remark for titles.
    EXPECT_TRUE(readBenchLog(QStringLiteral("# seulement\n; des remarques\n")).header.isEmpty());
}
