// The compact row store: typed cells read back as the values written, dates without a time
// zone, and deferred cells read by the loader, one by one and then the whole column.
#include "data/RowStore.h"

#include <gtest/gtest.h>

using namespace kestrova;
using Slot = RowStore::Slot;

namespace {

RowStore storeOf(const QList<Slot>& kinds, const QList<bool>& deferred = {})
{
    RowStore store;
    store.setColumns(kinds, deferred);
    return store;
}

} // namespace

TEST(RowStore, CellsReadBackAsWritten)
{
    RowStore store = storeOf({Slot::Number, Slot::Integer, Slot::Flag, Slot::Date, Slot::Text, Slot::Variant});
    const QDateTime noon(QDate(2024, 3, 31), QTime(12, 30, 15, 250));
    const QVariantList first = {2.5, qlonglong(1) << 40, true, noon, QStringLiteral("Flèche 'é'"), QByteArray("ab")};
    const QVariantList nulls = {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()};
    const QVariantList second = {-0.0, qlonglong(-7), false, QDateTime(), QString(""), 3};
    store.append(first);
    store.append(nulls);
    store.append(second);
    ASSERT_EQ(store.size(), 3);
    EXPECT_EQ(store[0].values(), first);
    for (int c = 0; c < store.columnCount(); ++c) {
        EXPECT_TRUE(store[1].isNull(c)) << c;
        EXPECT_FALSE(store[1].value(c).isValid()) << c;
    }
    EXPECT_EQ(store[2].value(1), QVariant(qlonglong(-7)));
    EXPECT_EQ(store[2].value(4), QVariant(QString(""))); // an empty text is not null
    EXPECT_FALSE(store[2].isNull(4));
    // A date that does not read as one stays an invalid date, not a null.
    EXPECT_EQ(store[2].value(3).typeId(), QMetaType::QDateTime);
    EXPECT_FALSE(store[2].value(3).toDateTime().isValid());
    EXPECT_FALSE(store[2].dateKey(3));
    EXPECT_FALSE(store[0].value(99).isValid()); // past the last column

    // Overwriting a row and removing one keep the others.
    store[0] = second;
    EXPECT_EQ(store[0].values(), store[2].values());
    store.removeAt(1);
    ASSERT_EQ(store.size(), 2);
    EXPECT_EQ(store[1].value(1), QVariant(qlonglong(-7)));
}

TEST(RowStore, TypedReadsMatchTheQVariantReads)
{
    RowStore store = storeOf({Slot::Number, Slot::Integer, Slot::Flag, Slot::Text, Slot::Variant});
    store.append({1.25, qlonglong(3), true, QStringLiteral("abc"), QStringLiteral("12.5")});
    store.append({QVariant(), QVariant(), QVariant(), QVariant(), QStringLiteral("x")});
    const QVariantList plain = {1.25, qlonglong(3), true, QStringLiteral("abc"), QStringLiteral("12.5")};
    for (const RowView& row : {RowView(std::as_const(store)[0]), RowView(plain)}) {
        EXPECT_EQ(row.number(0), 1.25);
        EXPECT_EQ(row.number(1), 3.0);
        EXPECT_EQ(row.number(2), 1.0);
        EXPECT_FALSE(row.number(3)); // a text that is no number
        EXPECT_EQ(row.number(4), 12.5);
        EXPECT_TRUE(row.flag(2));
        EXPECT_EQ(row.text(3), QStringLiteral("abc"));
        EXPECT_EQ(row.text(0), QStringLiteral("1.25"));
    }
    EXPECT_FALSE(store[1].number(0));
    EXPECT_FALSE(store[1].text(3));
    EXPECT_FALSE(store[1].flag(2));
    EXPECT_FALSE(store[1].number(4));
}

TEST(RowStore, DatesAreWallClockTimes)
{
    struct Case {
        const char* text;
        std::optional<QDateTime> read;
    };
    const Case cases[] = {
        {"2024-01-15", QDateTime(QDate(2024, 1, 15), QTime(0, 0))},
        {"2024-01-15T08:05", QDateTime(QDate(2024, 1, 15), QTime(8, 5))},
        {"2024-07-01T23:59:58", QDateTime(QDate(2024, 7, 1), QTime(23, 59, 58))},
        {"1901-12-31T10:00:00.125", QDateTime(QDate(1901, 12, 31), QTime(10, 0, 0, 125))},
        {"2024-02-30", std::nullopt},
        {"2024-01-15T24:00:00", std::nullopt},
        {"2024-01-15 08:05", std::nullopt}, // other forms are left to QDateTime
        {"2024-01-15T08:05:00Z", std::nullopt},
        {"15/01/2024", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<qint64> key = RowStore::isoDateKey(QString::fromLatin1(c.text));
        ASSERT_EQ(key.has_value(), c.read.has_value());
        if (!key)
            continue;
        EXPECT_EQ(RowStore::dateOf(*key), *c.read);
        EXPECT_EQ(RowStore::dateKey(*c.read), *key);
        EXPECT_EQ(*key, RowStore::dateKey(QDateTime::fromString(QString::fromLatin1(c.text), Qt::ISODate)));
    }
    EXPECT_LT(*RowStore::isoDateKey(u"1969-12-31T23:59:59"), *RowStore::isoDateKey(u"1970-01-01"));
    EXPECT_EQ(RowStore::dateOf(*RowStore::isoDateKey(u"1969-12-31T23:59:59")),
        QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59)));
}

TEST(RowStore, DeferredCellsAreReadWhenAskedFor)
{
    RowStore store = storeOf({Slot::Integer, Slot::Text}, {false, true});
    QList<int> singleReads;
    int columnReads = 0;
    store.setLoader([&](RowStore& s, int column, int row) {
        EXPECT_EQ(column, 1);
        const auto fill = [&](int r) {
            if (s.isDeferredUnread(r, column)) {
                const QString text = QStringLiteral("memo %1").arg(s.integerAt(r, 0));
                if (s.integerAt(r, 0) % 5 == 0)
                    s.setNull(r, column);
                else
                    s.setText(r, column, text.constData(), text.size());
            }
        };
        if (row >= 0) {
            singleReads.append(row);
            fill(row);
        } else {
            ++columnReads;
            for (int r = 0; r < s.size(); ++r)
                fill(r);
        }
    });
    const int rows = 100;
    for (int r = 0; r < rows; ++r) {
        const int row = store.appendRow();
        store.setInteger(row, 0, r + 1);
    }
    EXPECT_EQ(store[6].value(1), QVariant(QStringLiteral("memo 7")));
    EXPECT_EQ(store[6].text(1), QStringLiteral("memo 7")); // read once
    EXPECT_TRUE(store[4].isNull(1));
    EXPECT_EQ(singleReads, (QList<int>{6, 4}));
    // Reads that a move separates (a user going through the list) never read the whole column.
    for (int r = 20; r < 20 + 2 * RowStore::kSingleReads; ++r) {
        store.forgetSingleReads();
        EXPECT_TRUE(store[r].text(1) || store[r].isNull(1));
    }
    EXPECT_EQ(columnReads, 0);
    singleReads.clear();
    store.forgetSingleReads();
    // A pass over every row reads the rest of the column at once.
    int kept = 0;
    for (int r = 0; r < rows; ++r)
        kept += store[r].text(1).has_value();
    EXPECT_EQ(kept, rows - rows / 5);
    EXPECT_EQ(columnReads, 1);
    EXPECT_EQ(singleReads.size(), RowStore::kSingleReads);
    // A row written whole needs no read.
    store[10] = QVariantList{qlonglong(11), QStringLiteral("typed")};
    EXPECT_EQ(store[10].value(1), QVariant(QStringLiteral("typed")));
}

TEST(RowStore, PermutingPutsEveryRowWhereTheOrderSays)
{
    // Fixed points, a swap, a long cycle, and several cycles at once.
    const std::vector<std::vector<int>> orders
        = {{0, 1, 2, 3, 4, 5}, {1, 0, 2, 3, 5, 4}, {5, 0, 1, 2, 3, 4}, {2, 3, 0, 1, 4, 5}, {3, 5, 4, 0, 2, 1}};
    for (const std::vector<int>& order : orders) {
        RowStore store = storeOf({Slot::Integer, Slot::Text, Slot::Number});
        for (int r = 0; r < int(order.size()); ++r)
            store.append({qlonglong(r), QStringLiteral("servo %1").arg(r), r % 2 ? QVariant() : QVariant(r * 1.5)});
        store.permute(order);
        for (int i = 0; i < int(order.size()); ++i) {
            const int was = order[i];
            EXPECT_EQ(store[i].value(0), QVariant(qlonglong(was))) << i;
            EXPECT_EQ(store[i].value(1), QVariant(QStringLiteral("servo %1").arg(was))) << i;
            EXPECT_EQ(store[i].isNull(2), was % 2 == 1) << i;
        }
    }
}
