// Building the filter text from the manufacturer box and the filter cells.
#include "filters/FilterText.h"

#include <QHash>
#include <QSet>

#include <gtest/gtest.h>

using namespace kestrova;

namespace {

// The cells of the servo list with the quoting its field kinds give.
QList<FilterCell> servoCells()
{
    // Fields left out of this set, such as Prix and Rlts, count as unquoted, so their values go
    // into the filter bare unless the typed text brings its own quote.
    static const QSet<QString> quoted{
        "Servo", "Plat", "BoitierMetal", "Pignons", "Commande", "HV", "Commercialise", "Voir"};
    QList<FilterCell> cells;
    for (const QString& field : filterCellFields())
        cells.append({field, quoted.contains(field)});
    return cells;
}

// Texts and cells are matched by position: both lists come from filterCellFields(), so text i
// belongs to cell i. A field absent from the hash yields an empty QString, which is how a test
// leaves that cell blank.
QString textWith(const QString& manufacturer, const QHash<QString, QString>& cellByField)
{
    QStringList texts;
    for (const QString& field : filterCellFields())
        texts << cellByField.value(field);
    return Texte_Filtre(manufacturer, texts, servoCells());
}

} // namespace

TEST(TexteFiltre, OneCellConditions)
{
    struct Case {
        const char* field;
        QString cell;
        const char* condition;
    };
    // Expected strings pin the spacing too. A leading space is lost before a quoted value (" abc "
    // gives 'abc ') but kept before an operator in an unquoted one (" >20"). A lone "<=" serves as
    // both operator and operand, and a cell of blanks is not an empty cell: it still makes a
    // condition.
    const Case cases[] = {
        {"Prix", "20", "(Prix = 20)"},
        {"Prix", "<=20", "(Prix <=20)"},
        {"Prix", "< = 20", "(Prix <=20)"},
        {"Prix", " >20", "(Prix  >20)"},
        {"Prix", "'20", "(Prix = '20')"},
        {"Servo", "abc", "(Servo = 'abc')"},
        {"Servo", "'abc'", "(Servo = 'abc')"},
        {"Servo", "'abc", "(Servo = 'abc')"},
        {"Servo", "abc'", "(Servo = 'abc')"},
        {"Servo", "<m", "(Servo <'m')"},
        {"Servo", "<> abc", "(Servo <>'abc')"},
        {"Servo", " abc ", "(Servo = 'abc ')"},
        {"Plat", "x", "(Plat = 'x')"},
        {"Prix", "<=", "(Prix <=<=)"},
        {"Servo", " ", "(Servo  )"},
        {"Servo", "  ", "(Servo   )"},
        {"Servo", "O'Brien", "(Servo = 'O'Brien)"}, // quotes copied, never doubled
        {"HV", "oui", "(HV = 'oui')"},
        {"Rlts", ">=2", "(Rlts >=2)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(textWith({}, {{c.field, c.cell}}), QString(c.condition))
            << c.field << " [" << qPrintable(c.cell) << "]";
}

TEST(TexteFiltre, ManufacturerAndCellsJoinLeftToRight)
{
    EXPECT_EQ(textWith("ABC", {{"Servo", "abc"}, {"Prix", "<=20"}}),
        "(Fabriquant='ABC') AND (Servo = 'abc') AND (Prix <=20)");
    // Voir is named first here but joined last, because the order comes from filterCellFields()
    // and not from the caller.
    EXPECT_EQ(textWith({}, {{"Voir", "vrai"}, {"Servo", "a*"}}), "(Servo = 'a*') AND (Voir = 'vrai')");
    EXPECT_EQ(textWith("ABC", {}), "(Fabriquant='ABC')");
    EXPECT_EQ(textWith({}, {}), "");
}

TEST(TexteFiltre, CellWithoutFieldGivesNoCondition)
{
    // The second cell has no field name, so its text "x" must be dropped without leaving a
    // dangling AND.
    const QList<FilterCell> cells{{"Prix", false}, {"", true}};
    EXPECT_EQ(Texte_Filtre({}, {"1", "x"}, cells), "(Prix = 1)");
    EXPECT_EQ(Texte_Filtre({}, {"1"}, cells), "(Prix = 1)"); // fewer texts than cells
}

TEST(TexteFiltre, QuotingFollowsTheFieldKind)
{
    for (FieldKind kind : {FieldKind::Integer, FieldKind::Float, FieldKind::Currency})
        EXPECT_FALSE(isQuotedKind(kind));
    // AutoInc is quoted although Integer is not, so the split is not simply numbers against the
    // rest.
    for (FieldKind kind : {FieldKind::Text, FieldKind::Memo, FieldKind::Bool, FieldKind::DateTime, FieldKind::AutoInc})
        EXPECT_TRUE(isQuotedKind(kind));
}
