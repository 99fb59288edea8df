// Basket slot, count, position and menu-item rules over sequences of adds and removals.
#include "compare/Basket.h"

#include <gtest/gtest.h>
#include <variant>
#include <vector>

using namespace kestrova;

namespace {

// A test history is plain data: Add, Remove and RemoveAll are the values a Step can hold, run()
// replays a list of them on a basket, and addRange() with operator+ builds the longer lists. The
// id is an int, which is wide enough for the table below; larger Ids go straight to AddToPanier()
// in a later test.
struct Add {
    int id;
};
// Slots count from 1: after three adds Remove{1} drops the first servo, and with two slots filled
// both Remove{0} and Remove{5} leave the basket as it was.
struct Remove {
    int slot;
};
struct RemoveAll { };
using Step = std::variant<Add, Remove, RemoveAll>;

// The name depends on nothing but the id (11 gives "S11"), so the expected captions can be rebuilt
// from Case::ids.
QString nameOf(int id)
{
    return QStringLiteral("S%1").arg(id);
}

// What AddToPanier() returns is ignored here; a refused add shows up as unchanged slots.
void run(Basket& basket, const std::vector<Step>& steps)
{
    for (const Step& step : steps) {
        // get_if() gives null when the step holds another alternative. The last branch takes
        // whatever is left, so a new Step type needs its own test before it or it would empty the
        // basket.
        if (const auto* add = std::get_if<Add>(&step))
            basket.AddToPanier(add->id, nameOf(add->id));
        else if (const auto* remove = std::get_if<Remove>(&step))
            basket.remove(remove->slot);
        else
            basket.removeAll();
    }
}

// Both ends are included: addRange(1, 12) makes twelve adds. With from greater than to the list is
// empty.
std::vector<Step> addRange(int from, int to)
{
    std::vector<Step> steps;
    for (int id = from; id <= to; ++id)
        steps.push_back(Add{id});
    return steps;
}

// The left list is taken by value and extended, so neither operand changes. Rows spell out
// std::vector<Step>{...} on the right because a bare braced list cannot be an operand of +.
std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The expected values describe the basket after the last step; states in between are not checked.
struct Case {
    const char* what;
    std::vector<Step> steps;
    std::vector<int> ids; // all ten slots
    int count;
    // Slot written last, or the count after a removal: 10 after ten adds, 1 after the eleventh, 9
    // once a slot of the full basket is removed.
    int position;
};

} // namespace

TEST(Basket, SequencesOfAddsAndRemovals)
{
    // Worked row: twelve adds leave 11, 12, 3 to 10 at position 2. Remove{4} moves 5 to 10 up one
    // slot and clears slot 10, giving count 9 and position 9. Add{30} then fills slot 10, and
    // Add{31} overwrites slot 1.
    const Case cases[] = {
        {"three adds", addRange(1, 3), {1, 2, 3, 0, 0, 0, 0, 0, 0, 0}, 3, 3},
        {"an Id already held changes nothing", addRange(1, 3) + std::vector<Step>{Add{2}},
            {1, 2, 3, 0, 0, 0, 0, 0, 0, 0}, 3, 3},
        {"ten fill the basket", addRange(1, 10), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 10, 10},
        {"an eleventh overwrites slot 1", addRange(1, 11), {11, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 10, 1},
        {"a twelfth overwrites slot 2", addRange(1, 12), {11, 12, 3, 4, 5, 6, 7, 8, 9, 10}, 10, 2},
        {"after slot 10 the overwriting starts again at slot 1", addRange(1, 21),
            {21, 12, 13, 14, 15, 16, 17, 18, 19, 20}, 10, 1},
        {"removing slot 1 of three moves the others up", addRange(1, 3) + std::vector<Step>{Remove{1}},
            {2, 3, 0, 0, 0, 0, 0, 0, 0, 0}, 2, 2},
        {"removing slot 10 of a full basket", addRange(1, 10) + std::vector<Step>{Remove{10}},
            {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}, 9, 9},
        {"a removal while overwriting returns to filling", addRange(1, 12) + std::vector<Step>{Remove{4}},
            {11, 12, 3, 5, 6, 7, 8, 9, 10, 0}, 9, 9},
        {"after it the next add appends at slot 10", addRange(1, 12) + std::vector<Step>{Remove{4}, Add{30}},
            {11, 12, 3, 5, 6, 7, 8, 9, 10, 30}, 10, 10},
        {"and the one after overwrites slot 1", addRange(1, 12) + std::vector<Step>{Remove{4}, Add{30}, Add{31}},
            {31, 12, 3, 5, 6, 7, 8, 9, 10, 30}, 10, 1},
        {"a removed servo can come back at the end", addRange(1, 3) + std::vector<Step>{Remove{2}, Add{2}},
            {1, 3, 2, 0, 0, 0, 0, 0, 0, 0}, 3, 3},
        {"Supprimer tout", addRange(1, 12) + std::vector<Step>{RemoveAll{}}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 0},
        {"Supprimer tout on an empty basket", {RemoveAll{}}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 0},
        {"removing a slot beyond the count does nothing", addRange(1, 2) + std::vector<Step>{Remove{5}, Remove{0}},
            {1, 2, 0, 0, 0, 0, 0, 0, 0, 0}, 2, 2},
        {"Ids below 1 are refused", addRange(1, 2) + std::vector<Step>{Add{0}, Add{-3}}, {1, 2, 0, 0, 0, 0, 0, 0, 0, 0},
            2, 2},
        {"Ids beyond 16 bits are kept whole", {Add{65535}, Add{65536}, Add{1}, Add{65537}},
            {65535, 65536, 1, 65537, 0, 0, 0, 0, 0, 0}, 4, 4},
    };
    for (const Case& c : cases) {
        // Puts the row's text into failure messages; the EXPECT checks carry on, so one bad row
        // does not hide the next.
        SCOPED_TRACE(c.what);
        Basket basket;
        run(basket, c.steps);
        // The copy narrows to int, which the Ids of this table fit.
        EXPECT_EQ(std::vector<int>(basket.Ids_Panier.begin(), basket.Ids_Panier.end()), c.ids);
        EXPECT_EQ(basket.Nb_Panier, c.count);
        EXPECT_EQ(basket.Pos_Panier, c.position);
        // Items mirror the slots: a filled slot shows "Supprimer " and its servo's name.
        for (int k = 0; k < kBasketSize; ++k) {
            // Id 0 marks an empty slot, whose item must equal a default BasketItem, so captions
            // left behind by a removal are caught too.
            const int id = c.ids[k];
            const BasketItem expected = id ? BasketItem{QStringLiteral("Supprimer ") + nameOf(id), true} : BasketItem{};
            EXPECT_EQ(basket.items[k], expected) << "item " << k + 1;
        }
    }
}

TEST(Basket, RefusedAddsReportNoChangeAndKeepCaptions)
{
    Basket basket;
    EXPECT_TRUE(basket.AddToPanier(7, QStringLiteral("Alpha")));
    // The Id alone decides what a duplicate is: another name does not make it a new servo, nor
    // does it replace the caption.
    EXPECT_FALSE(basket.AddToPanier(7, QStringLiteral("Renamed")));
    EXPECT_FALSE(basket.AddToPanier(0, QStringLiteral("None")));
    EXPECT_FALSE(basket.AddToPanier(-3, QStringLiteral("Negative")));
    EXPECT_EQ(basket.items[0].caption, QStringLiteral("Supprimer Alpha"));
    EXPECT_EQ(basket.ids(), QList<ServoId>{7});
}

TEST(Basket, SlotsHoldIdsBeyondSixteenBits)
{
    Basket basket;
    EXPECT_TRUE(basket.AddToPanier(70000, QStringLiteral("Big")));
    // 70000 and 135536 both leave 4464 in 16 bits, so a truncated comparison would refuse this add
    // as a duplicate.
    EXPECT_TRUE(basket.AddToPanier(70000 + 65536, QStringLiteral("Wrapped"))); // same low 16 bits
    // Above 2147483647, the largest signed 32-bit value.
    EXPECT_TRUE(basket.AddToPanier(4'000'000'000LL, QStringLiteral("Huge")));
    EXPECT_FALSE(basket.AddToPanier(70000, QStringLiteral("Again")));
    EXPECT_EQ(basket.ids(), (QList<ServoId>{70000, 70000 + 65536, 4'000'000'000LL}));
    EXPECT_EQ(basket.items[0].caption, QStringLiteral("Supprimer Big"));
}

TEST(Basket, StartUpEmptyingResetsCountAndPosition)
{
    Basket basket;
    // empty() is a command that clears the basket, not a question about it.
    basket.empty();
    EXPECT_EQ(basket.Nb_Panier, 0);
    EXPECT_EQ(basket.Pos_Panier, 0);
    EXPECT_TRUE(basket.ids().isEmpty());
    basket.AddToPanier(4, QStringLiteral("A"));
    EXPECT_EQ(basket.ids(), QList<ServoId>{4});
}

TEST(Basket, CounterSaysTheCountAndTheSlotANewServoReplaces)
{
    Basket basket;
    EXPECT_EQ(basketCounterText(basket), QStringLiteral("Panier : 0/10"));
    for (int id = 1; id <= 9; ++id)
        basket.AddToPanier(id, QString::number(id));
    EXPECT_EQ(basketCounterText(basket), QStringLiteral("Panier : 9/10"));
    // 0 means that there is still room and nothing will be replaced.
    EXPECT_EQ(basket.nextReplacedSlot(), 0);
    basket.AddToPanier(10, QStringLiteral("10"));
    EXPECT_EQ(basketCounterText(basket), QStringLiteral("Panier : 10/10 (plein : prochain ajout au n° 1)"));
    basket.AddToPanier(11, QStringLiteral("11")); // overwrites slot 1
    EXPECT_EQ(basket.nextReplacedSlot(), 2);
    EXPECT_EQ(basket.slotOf(11), 1);
    // Servo 1 was overwritten by 11, and 0 is the answer for an Id not held.
    EXPECT_EQ(basket.slotOf(1), 0);
    for (int id = 12; id <= 20; ++id)
        basket.AddToPanier(id, QString::number(id)); // slots 2..10
    EXPECT_EQ(basket.nextReplacedSlot(), 1); // after 10, slot 1 again
    // Ids 14 to 20 sit in slots 4 to 10; dropping slot 4 moves 20 from slot 10 to 9.
    basket.remove(4);
    EXPECT_EQ(basketCounterText(basket), QStringLiteral("Panier : 9/10"));
    EXPECT_EQ(basket.slotOf(20), 9);
    EXPECT_EQ(basket.slotOf(70000), 0);
}
