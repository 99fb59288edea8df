// Pasted rows: separators, decimal comma or point, the optional tests, titles and refusals.
#include "measures/PastedPoints.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace kestrova;

namespace {

// The values of a point as text, empty fields as "-", tests as 1/0: easy to compare in a table.
QString shown(const NewPoint& point)
{
    // An empty field still takes its place in the text, so a shifted column shows up as a
    // difference. QString::number writes a decimal point whatever the locale, which is why the
    // expected texts use "0.14" although the rows are pasted with "0,14".
    QStringList parts;
    for (const std::optional<double>& value : point.values)
        parts.append(value ? QString::number(*value) : QStringLiteral("-"));
    return parts.join(u' ');
}

// Accepted points in the order they were read, one text each, so a lost, extra or swapped row
// breaks the comparison.
QStringList shownAll(const NewPoints& result)
{
    QStringList all;
    for (const NewPoint& point : result.points)
        all.append(shown(point));
    return all;
}

QStringList reasons(const NewPoints& result)
{
    QStringList all;
    for (const RefusedLine& line : result.refused)
        all.append(line.reason);
    return all;
}

// Each case checks both lists. An empty "refused" list is therefore a claim too: no line, title or
// blank one included, may be reported as refused.
struct PasteCase {
    const char* name;
    const char* text;
    QStringList points;
    QStringList refused;
};

class PasteTable : public ::testing::TestWithParam<PasteCase> { };

} // namespace

TEST_P(PasteTable, RowsAreReadInOrder)
{
    // Set before the parser runs and kept until the test ends, since the table holds decimal
    // commas, "oui" and "non", and French messages.
    test::LocaleScope locale(test::french());
    const PasteCase& c = GetParam();
    const NewPoints result = parsePastedPoints(QString::fromUtf8(c.text));
    EXPECT_EQ(shownAll(result), c.points);
    EXPECT_EQ(reasons(result), c.refused);
}

INSTANTIATE_TEST_SUITE_P(Paste, PasteTable,
    ::testing::Values(PasteCase{"TabsAndDecimalComma", "0\t0,14\t0,17\t180\t0,2\t0\n500\t0,15\t0,18\t580\t0,4\t0,5\n",
                          {"0 0.14 0.17 180 0.2 0 - -", "500 0.15 0.18 580 0.4 0.5 - -"}, {}},
        PasteCase{"SemicolonsWithTests", "1 000;0,16;0,19;980;0,3;1;oui;non\r\n1250;0.17;0.2;1180;0.4;1.3;1;0\r\n",
            {"1000 0.16 0.19 980 0.3 1 1 0", "1250 0.17 0.2 1180 0.4 1.3 1 0"}, {}},
        PasteCase{
            "CommasWithDecimalPoint", "250,0.15,0.17,380,0.3,0.3,Vrai,faux", {"250 0.15 0.17 380 0.3 0.3 1 0"}, {}},
        PasteCase{"TitlesBlankLinesAndEmptyTrailingCells",
            "Cple\tVit\tTps\tConso\tNeutre\tFlèche\t1 °\t2 °\n\n750\t0,16\t\t780\t0,2\t0,8\t\t\t\t\n",
            {"750 0.16 - 780 0.2 0.8 - -"}, {}},
        PasteCase{"RefusedLinesNameTheLineAndColumn",
            "0\t0,14\t0,17\t180\t0,2\t0\n500\tabc\t0,18\t580\t0,4\t0,5\n750\t0,16\n"
            "1000\t0,16\t0,19\t980\t0,3\t1\tpeut-être\n\t0,1\t0,1\t1\t1\t1\n",
            {"0 0.14 0.17 180 0.2 0 - -"},
            {"Ligne 2, colonne « Vit » : « abc » n'est pas un nombre.",
                "Ligne 3 : 2 champ(s) ; il en faut 6 (Cple, Vit, Tps, Conso, Neutre, Flèche), ou 8 avec les tests "
                "« 1 ° » et « 2 ° ».",
                "Ligne 4, colonne « 1 ° » : « peut-être » n'est ni oui ni non.",
                "Ligne 5, colonne « Cple » : le couple manque."}}),
    [](const ::testing::TestParamInfo<PasteCase>& info) { return std::string(info.param.name); });

// What three sets can hold, with a margin for titles and refused lines, is read; more is refused
// unread with a message, however large (a whole column pasted by mistake).
TEST(PasteSize, MoreThanThreeSetsWithTheirMarginIsRefusedUnread)
{
    const QString point = QStringLiteral("3000\t0,3\t0,35\t2500\t0,2\t3\n");
    const QString advice = QString::fromUtf8(
        "trois jeux de mesures tiennent au plus 135 points. Copiez seulement les lignes des points à ajouter.");
    EXPECT_EQ(kPastedLineLimit, 200);
    // Blank lines do not count towards the limit: the 50 repeats add 100 of them, one empty and
    // one holding a space each time, so 300 lines are pasted and the 200 points still pass.
    const NewPoints most = parsePastedPoints(point.repeated(200) + QStringLiteral("\n \r\n").repeated(50));
    EXPECT_EQ(most.points.size(), 200);
    EXPECT_TRUE(most.problems.isEmpty());

    struct Case {
        QString text;
        QString problem;
    };
    // 101 repeats of "x\ry\r" make 202 lines, so a lone carriage return ends a line. The last two
    // texts are stopped by their size: a million rows get the message about length rather than a
    // line count, and 300 × 1024 characters exceed 256 Ko even on a single line.
    const Case cases[] = {
        {point.repeated(201), QString::fromUtf8("Le texte collé compte 201 lignes (200 au plus) : ") + advice},
        {QStringLiteral("x\ry\r").repeated(101),
            QString::fromUtf8("Le texte collé compte 202 lignes (200 au plus) : ") + advice},
        {point.repeated(1000000), QString::fromUtf8("Le texte collé est trop long (plus de 256 Ko) : ") + advice},
        {QString(300 * 1024, u'1'), QString::fromUtf8("Le texte collé est trop long (plus de 256 Ko) : ") + advice},
    };
    for (const Case& c : cases) {
        // The check alone and the full parse must give the same message. It goes to "problems",
        // which concerns the whole text, while "refused" stays empty because no line was examined.
        EXPECT_EQ(pastedTextProblem(c.text), c.problem);
        const NewPoints refused = parsePastedPoints(c.text);
        EXPECT_EQ(refused.problems, QStringList(c.problem));
        EXPECT_TRUE(refused.points.isEmpty());
        EXPECT_TRUE(refused.refused.isEmpty());
        EXPECT_FALSE(refused.acceptable());
    }
}

TEST(PointLimits, ASetAndThePooledDeflectionFitHoldFortyFivePoints)
{
    // The arguments are the points each set already holds, the number of the set that grows, and
    // how many are added. 10 + 35 = 45 just fits and gives an empty text.
    EXPECT_EQ(pointLimitProblem({10, 0, 0}, 1, 35), QString());
    EXPECT_EQ(pointLimitProblem({10, 0, 0}, 1, 36),
        "Le jeu de mesures n° 1 aurait 46 points (10 déjà saisis, 36 ajoutés) : 45 au plus.");
    // 20 + 19 + 6 = 45 pooled: the first points of sets 2 and 3 are not in the deflection fit.
    EXPECT_EQ(pointLimitProblem({20, 20, 0}, 3, 7), QString());
    // Set 3 would hold only 8 points, well under its own limit, but the pooled fit takes 20 + 19 +
    // 7 = 46, so the second rule refuses what the first allows.
    EXPECT_EQ(pointLimitProblem({20, 20, 0}, 3, 8),
        "L'ajustement de la flèche prendrait 46 points (le jeu 1 entier, les jeux 2 et 3 à partir de leur "
        "deuxième point) : 45 au plus.");
}
