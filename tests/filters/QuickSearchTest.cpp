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
    EXPECT_EQ(searchFolded(QStringLiteral("AT-1081")), QStringLiteral("at-1081"));
}

TEST(QuickSearch, FindsTheTextInNameOrManufacturerAndCombines)
{
    QTemporaryDir folder;
    Database db;
    db.create(folder.filePath(QStringLiteral("list.db")));
    Dataset list(QStringLiteral("list"), &db);
    list.setSql(QStringLiteral("SELECT 'Zéphyrin' AS Servo, 'Aérotek' AS Fabriquant, 10 AS Prix "
                               "UNION ALL SELECT 'AT-1081', 'Brisa', 20 UNION ALL SELECT 'Éole', 'Zéphyr SA', 30"));
    list.open();
    struct Case {
        const char* text;
        int count;
    };
    const Case cases[]
        = {{"zephy", 2}, {"ZÉPHYRIN", 1}, {"aero", 1}, {"t-10", 1}, {"bRiSa", 1}, {"", 3}, {"  ", 3}, {"xyz", 0}};
    for (const Case& c : cases) {
        list.setFilter(quickSearchPredicate(QString::fromUtf8(c.text), list));
        EXPECT_EQ(list.recordCount(), c.count) << c.text;
    }
    const auto cheap = [](const Dataset::RowView& row) { return row.value(2).toInt() <= 20; };
    list.setFilter(bothHold(cheap, quickSearchPredicate(QStringLiteral("zephy"), list)));
    EXPECT_EQ(list.recordCount(), 1);
    EXPECT_EQ(list.text(QStringLiteral("Servo")), QStringLiteral("Zéphyrin"));
    list.setFilter(bothHold(cheap, {}));
    EXPECT_EQ(list.recordCount(), 2);
    EXPECT_FALSE(bothHold({}, {}));
}
