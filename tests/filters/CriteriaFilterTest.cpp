// Parsing and evaluating filter texts over snapshot rows.
#include "filters/CriteriaFilter.h"

#include <QDateTime>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace kestrova;

namespace {

// Checks criteria compilation against a small in-memory table. The column list gives each name a
// kind and a position, and the rows further down hold their values at those positions, so the two
// must change together. The helper matching() compiles a text against the columns, runs the result
// over the rows and joins the kept Ids into one string, which the case table compares. The later
// tests cover texts that must be refused, the nesting limit and random input.
const CriteriaFields& fields()
{
    static const CriteriaFields list{
        {"Servo", FieldKind::Text, 0},
        {"Prix", FieldKind::Currency, 1},
        {"Rlts", FieldKind::Integer, 2},
        {"Plat", FieldKind::Bool, 3},
        {"Date", FieldKind::DateTime, 4},
        {"Fabriquant", FieldKind::Text, 5},
        {"Flèche", FieldKind::Float, 6},
        {"Id", FieldKind::AutoInc, 7},
    };
    return list;
}

// Servo, Prix, Rlts, Plat, Date, Fabriquant, Flèche, Id
const QList<Dataset::Row>& rows()
{
    // Ids 3 and 4 carry the nulls: Id 3 has no Plat, Date or Flèche, and Id 4 has no Servo, Prix,
    // Rlts or Date. Many expected lists depend on these gaps, so a changed value here can shift
    // several cases.
    static const QList<Dataset::Row> list{
        {"DS-100", 20.0, 2, true, QDateTime(QDate(2005, 1, 31), QTime(0, 0)), "Alfa", 1.5, 1},
        {"ds-200", 35.5, 1, false, QDateTime(QDate(2006, 6, 1), QTime(0, 0)), "Beta", 2.0, 2},
        {"Micro X", 12.0, 0, QVariant(), QVariant(), "alfa", QVariant(), 3},
        {QVariant(), QVariant(), QVariant(), false, QVariant(), "Gamma", 0.0, 4},
    };
    return list;
}

// Ids of the rows a text keeps, or "rejected".
QString matching(const QString& text)
{
    // Two levels of emptiness matter: no optional value means the text was refused, while a value
    // holding an empty predicate means there is nothing to filter by.
    const std::optional<Dataset::Predicate> predicate = compileCriteria(text, fields());
    if (!predicate)
        return "rejected";
    QStringList ids;
    // The empty predicate has to be tested before the call; it keeps every row, which is how blank
    // texts give "1,2,3,4".
    for (const Dataset::Row& row : rows())
        if (!*predicate || (*predicate)(row))
            ids << row[7].toString();
    // Ids come out in row order, so expected lists must be ascending. A valid text that keeps no
    // row gives "", which stays distinct from "rejected".
    return ids.join(',');
}

} // namespace

TEST(CriteriaFilter, ComparisonsKeepTheRightRows)
{
    // Precedence is pinned by a pair of cases. Without parentheses, Gamma keeps Id 4 and "Prix >
    // 30 and Rlts = 1" keeps Id 2, giving "2,4". With the OR in parentheses, Id 4 must also pass
    // Rlts = 1, fails because its Rlts is null, and only "2" remains.
    const std::pair<const char*, const char*> cases[] = {
        // numbers, decimal point or comma, quoted numbers
        {"(Prix = 20)", "1"},
        {"(Prix <=20)", "1,3"},
        {"(Prix  >20)", "2"},
        {"(Prix = '20')", "1"},
        {"(Prix = 35,5)", "2"},
        {"(Prix = '35,5')", "2"},
        {"(Prix >= 3.55e1)", "2"},
        {"(Rlts <> 1)", "1,3,4"}, // a null differs from every value
        {"(Flèche > -1)", "1,2,4"},
        // texts: case-insensitive, ordered, LIKE with * and %
        {"(Servo = 'ds-100')", "1"},
        {"(Servo <'m')", "1,2"},
        {"(Servo >= 'micro x')", "3"},
        {"(Servo <>'DS-100')", "2,3,4"},
        {"(Servo LIKE 'ds*')", "1,2"},
        {"(Servo like '%0')", "1,2"},
        {"(Servo LIKE '*-*0*')", "1,2"},
        {"(Servo LIKE 'micro x')", "3"},
        {"(Servo LIKE '*')", "1,2,3"}, // a null never matches
        {"(Servo = 'O''Brien')", ""},
        {"(Servo = 'abc ')", ""},
        // yes/no literals; a null reads as false
        {"(Plat = 'oui')", "1"},
        {"(Plat = 'Vrai')", "1"},
        {"(Plat = true)", "1"},
        {"(Plat = -1)", "1"},
        {"(Plat = '1')", "1"},
        {"(Plat = 'non')", "2,3,4"},
        {"(Plat <> 'faux')", "1"},
        {"(Plat = 'no')", "2,3,4"},
        // dates
        {"(Date = #2005-01-31#)", "1"},
        {"(Date > #31/12/2005#)", "2"},
        {"(Date < '2006-01-01')", "1"},
        {"(Date <> #2005-01-31 00:00#)", "2,3,4"},
        // AND, OR, parentheses; AND binds tighter
        {"(Fabriquant='alfa') AND (Prix <=20)", "1,3"},
        {"(Fabriquant='Beta') OR (Rlts = 0)", "2,3"},
        {"Fabriquant = 'Gamma' or Prix > 30 and Rlts = 1", "2,4"},
        {"(Fabriquant = 'Gamma' or Prix > 30) and Rlts = 1", "2"},
        {"((Servo LIKE 'd*') AND ((Plat = 'oui') OR (Prix > 30)))", "1,2"},
        {"[Prix] = 12 AND id = 3", "3"},
        {"", "1,2,3,4"},
        {"   ", "1,2,3,4"},
    };
    // The text is streamed into the failure message because all cases share this one assertion.
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(matching(text), expected) << text;
}

TEST(CriteriaFilter, RejectedTexts)
{
    const char* texts[] = {
        // what blank or operator-only cells give
        "(Prix <=<=)",
        "(Servo  )",
        "(Servo )",
        "(Prix = )",
        // operators and syntax
        "(Prix => 20)",
        "(Prix == 20)",
        "(Prix =< 20)",
        "(Prix ! 20)",
        "Prix 20",
        "(Prix = 20",
        "Prix = 20)",
        "(Prix = 20) AND",
        "AND (Prix = 20)",
        "(Prix = 20) (Rlts = 1)",
        "(Prix = 20) XOR (Rlts = 1)",
        "()",
        "(Prix = 20)garbage",
        "(Servo = 'abc)",
        "(Servo = 'O'Brien'')",
        "(Fabriquant='O'Brien')",
        "(Date = #2005-01-31)",
        "[Prix = 20",
        // unknown fields
        "(Poids = 20)",
        "(Fabricant='ABC')",
        "(= 20)",
        "([] = 20)",
        // wrong kinds
        "(Plat = 'x')",
        "(Plat = 2)",
        "(Plat < 'oui')",
        "(Plat = #2005-01-01#)",
        "(Prix = 'abc')",
        "(Prix = '20 x')",
        "(Prix = abc)",
        "(Prix LIKE '2*')",
        "(Prix = #2005-01-01#)",
        "(Servo = abc)",
        "(Servo = 20)",
        "(Servo = #2005-01-01#)",
        "(Date = 20)",
        "(Date = 'hier')",
        "(Date LIKE '2005*')",
        "(Date = #32/01/2005#)",
        // numbers that are not finite or not numbers
        "(Prix = 1e999)",
        "(Prix = 'inf')",
        "(Prix = 'nan')",
        "(Prix = -)",
        "(Prix = 1.2.3)",
        // SQL does not pass through
        "(Servo = 'a'); DROP TABLE Donnees_Servos; --",
        "(Prix = 1) OR 1=1",
        "(Servo = 'a' || 'b')",
    };
    // This tests the optional, not the predicate inside it, so a text accepted as "no filter"
    // would fail here too.
    for (const char* text : texts)
        EXPECT_FALSE(compileCriteria(text, fields())) << text;
}

TEST(CriteriaFilter, NestingIsBounded)
{
    // Builds depth opening parentheses, one comparison and as many closing ones, so the text is
    // well formed at any depth and a refusal can come only from the limit.
    const auto nested = [](int depth) { return QString(depth, u'(') + "Prix = 20" + QString(depth, u')'); };
    EXPECT_EQ(matching(nested(64)), "1");
    // 64 levels pass and 65 do not. The far deeper text after this one would exhaust the stack if
    // the limit were checked only after recursing.
    EXPECT_EQ(matching(nested(65)), "rejected");
    EXPECT_EQ(matching(nested(100000)), "rejected");

    // A long flat conjunction neither recurses nor fails.
    QStringList clauses(20000, "(Prix > 1)");
    // Id 4 drops out because its Prix is null, and a null does not satisfy "> 1".
    EXPECT_EQ(matching(clauses.join(" AND ")), "1,2,3");
}

TEST(CriteriaFilter, RandomTextsNeverCrash)
{
    // Pieces of the syntax and of hostile input, shuffled into texts; a wider run lives in fuzz/.
    const QStringList pieces{"(", ")", "Prix", "Servo", "Plat", "Date", " ", "=", "<", ">", "'", "''", "#", "AND", "OR",
        "LIKE", "*", "%", "20", "-1", ",", ".", "e", "oui", "[", "]", ";", "\t", QString(QChar(0)), "é", "\x7f"};
    // The fixed seed makes each run produce the same texts, so a crash can be reproduced.
    QRandomGenerator random(6);
    for (int i = 0; i < 20000; ++i) {
        QString text;
        // The upper bound is exclusive, so a text has 1 to 15 pieces.
        const int count = random.bounded(1, 16);
        for (int k = 0; k < count; ++k)
            text += pieces[random.bounded(int(pieces.size()))];
        // Texts that happen to compile are also evaluated, nulls included. The results are
        // ignored, since finishing without a crash is the whole check.
        if (const auto predicate = compileCriteria(text, fields()); predicate && *predicate)
            for (const Dataset::Row& row : rows())
                (*predicate)(row);
    }
}
