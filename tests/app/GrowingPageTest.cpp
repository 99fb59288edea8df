// Page 0's controls on a window larger than designed: the list takes the extra height, the
// sheet and the charts the extra width; at the design size nothing moves.
#include "app/GrowingPage.h"

#include <gtest/gtest.h>

using namespace kestrova;

namespace {

struct PlaceCase {
    const char* name;
    QRect design;
    bool isList;
    int chart; // index among 3 charts, -1 for other controls
    QRect onLarger; // with 300 more pixels of width and 200 of height
};

class GrowingPageTest : public ::testing::TestWithParam<PlaceCase> { };

TEST_P(GrowingPageTest, PlacesEachControl)
{
    const PlaceCase& c = GetParam();
    EXPECT_EQ(GrowingPage::placeOnLargerPage(c.design, {0, 0}, c.isList, c.chart, 3), c.design);
    EXPECT_EQ(GrowingPage::placeOnLargerPage(c.design, {300, 200}, c.isList, c.chart, 3), c.onLarger);
}

INSTANTIATE_TEST_SUITE_P(Controls, GrowingPageTest,
    ::testing::Values(PlaceCase{"List", {0, 23, 1185, 131}, true, -1, {0, 23, 1485, 331}},
        PlaceCase{"ManufacturerBox", {0, 0, 101, 21}, false, -1, {0, 0, 101, 21}},
        PlaceCase{"Photo", {1, 172, 250, 205}, false, -1, {1, 372, 250, 205}},
        PlaceCase{"Sheet", {255, 154, 594, 223}, false, -1, {255, 354, 894, 223}},
        PlaceCase{"Legend", {971, 157, 216, 211}, false, -1, {1271, 357, 216, 211}},
        PlaceCase{"FirstChart", {0, 380, 396, 359}, false, 0, {0, 580, 496, 359}},
        PlaceCase{"LastChart", {792, 380, 396, 359}, false, 2, {992, 580, 496, 359}},
        PlaceCase{"ActionBar", {0, 741, 1188, 32}, false, -1, {0, 941, 1488, 32}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
