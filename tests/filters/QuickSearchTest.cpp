// The quick search: accents and case ignored, name or manufacturer, combined with the filter.
#include "filters/QuickSearch.h"

#include "data/Database.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrova;

TEST(QuickSearch, FoldsCaseAndAccents)
{
    EXPECT_EQ(searchFolded(QStringLiteral("Zéphyrin")), QStringLiteral("zephyrin"));
    EXPECT_EQ(searchFolded(QStringLiteral("ÉCLAIR Ça")), QStringLiteral("eclair ca"));
    // Digits and the hyphen pass through folding unchanged, so a model number can still be
    // searched as typed.
    EXPECT_EQ(searchFolded(QStringLiteral("AT-1081")), QStringLiteral("at-1081"));
}

TEST(QuickSearch, FindsTheTextInNameOrManufacturerAndCombines)
{
    QTemporaryDir folder;
    Database db;
    db.create(folder.filePath(QStringLiteral("list.db")));
    Dataset list(QStringLiteral("list"), &db);
    // A constant SELECT is enough here since nothing is written. "Zéphyr" stands in a name in row
    // 1 and in a manufacturer in row 3, so one search text can hit both columns.
    list.setSql(QStringLiteral("SELECT 'Zéphyrin' AS Servo, 'Aérotek' AS Fabriquant, 10 AS Prix "
                               "UNION ALL SELECT 'AT-1081', 'Brisa', 20 UNION ALL SELECT 'Éole', 'Zéphyr SA', 30"));
    list.open();
    struct Case {
        const char* text;
        int count;
    };
    // "zephy" finds rows 1 and 3, the full "ZÉPHYRIN" row 1 alone. "t-10" starts inside "AT-1081",
    // so a match need not begin the word. Empty and blank texts filter nothing and keep the 3
    // rows.
    const Case cases[]
        = {{"zephy", 2}, {"ZÉPHYRIN", 1}, {"aero", 1}, {"t-10", 1}, {"bRiSa", 1}, {"", 3}, {"  ", 3}, {"xyz", 0}};
    for (const Case& c : cases) {
        list.setFilter(quickSearchPredicate(QString::fromUtf8(c.text), list));
        EXPECT_EQ(list.recordCount(), c.count) << c.text;
    }
    // Column 2 is Prix by its position in the SELECT, so reordering the columns would break this
    // predicate. Rows priced 10 and 20 pass, 30 does not.
    const auto cheap = [](const Dataset::RowView& row) { return row.value(2).toInt() <= 20; };
    // The search alone keeps rows 1 and 3. Row 3 costs 30, so the two conditions together leave
    // row 1.
    list.setFilter(bothHold(cheap, quickSearchPredicate(QStringLiteral("zephy"), list)));
    EXPECT_EQ(list.recordCount(), 1);
    EXPECT_EQ(list.text(QStringLiteral("Servo")), QStringLiteral("Zéphyrin"));
    // An empty predicate puts no limit on the other one, so the price condition alone decides: 2
    // rows.
    list.setFilter(bothHold(cheap, {}));
    EXPECT_EQ(list.recordCount(), 2);
    // Two empty predicates must combine to an empty one, which setFilter() takes as no filter, and
    // not to a callable that accepts everything.
    EXPECT_FALSE(bothHold({}, {}));
}

// The search of a store keeps what it learnt of the rows between keys: a row written, added or
// deleted, or the list read again, must show in the next search as in the first.
TEST(QuickSearch, FollowsTheRowsAsTheyAreWritten)
{
    QTemporaryDir folder;
    Database db;
    db.create(folder.filePath(QStringLiteral("list.db")));
    db.exec(QStringLiteral("CREATE TABLE Servos (Id INTEGER PRIMARY KEY, Servo TEXT, Fabriquant TEXT)"));
    db.exec(QStringLiteral("INSERT INTO Servos (Servo, Fabriquant) VALUES ('Zéphyrin', 'Aérotek'), "
                           "('AT-1081', 'Brisa'), ('Éole', NULL)"));
    // The third row has a NULL manufacturer, so the search must cope with a missing value and
    // still match on the name.
    Dataset list(QStringLiteral("list"), &db);
    list.setSql(QStringLiteral("SELECT Id, Servo, Fabriquant FROM Servos"));
    list.setWriteTable(QStringLiteral("Servos"), QStringLiteral("Id"));
    list.open();
    // Builds a new predicate on each call, as typing in the search box would, so anything
    // remembered about the rows is reused from one call to the next.
    const auto found = [&list](const char* text) {
        list.setFilter(quickSearchPredicate(QString::fromUtf8(text), list));
        return list.recordCount();
    };
    EXPECT_EQ(found("zephy"), 1);
    EXPECT_EQ(found("eol"), 1);

    // The filter is lifted first because the last search left one row visible. moveTo(2) then
    // lands on AT-1081, whose manufacturer Brisa is overwritten.
    list.setFilter({});
    list.moveTo(2);
    list.edit();
    list.setValue(QStringLiteral("Fabriquant"), QStringLiteral("ZÉPHYR SA"));
    list.post();
    EXPECT_EQ(found("zephy"), 2);

    list.setFilter({});
    list.append();
    list.setValue(QStringLiteral("Servo"), QStringLiteral("Zephyrus"));
    list.post();
    EXPECT_EQ(found("zephy"), 3);
    // The old manufacturer must be forgotten as well as the new one learnt.
    EXPECT_EQ(found("brisa"), 0);

    list.setFilter({});
    list.first();
    // Deletes Zéphyrin of Aérotek. The matches left for "zephy" are AT-1081, through its new
    // manufacturer, and Zephyrus.
    list.deleteRecord();
    EXPECT_EQ(found("zephy"), 2);
    EXPECT_EQ(found("aero"), 0);

    // This write goes straight to the database and not through the list, so requery() is needed
    // before the search can see it.
    db.exec(QStringLiteral("UPDATE Servos SET Servo = 'Aérien' WHERE Servo = 'Éole'"));
    list.requery();
    EXPECT_EQ(found("eol"), 0);
    EXPECT_EQ(found("aeri"), 1);

    // A filter kept while the rows change reads them as they are now.
    const Dataset::Predicate zephy = quickSearchPredicate(QStringLiteral("zephy"), list);
    list.setFilter({});
    // The last row is Zephyrus. Once renamed Alto, it must no longer match the predicate built
    // before the edit, which leaves AT-1081 alone.
    list.last();
    list.edit();
    list.setValue(QStringLiteral("Servo"), QStringLiteral("Alto"));
    list.post();
    list.setFilter(zephy);
    EXPECT_EQ(list.recordCount(), 1);
}
