// How the window is scaled to a screen: Qt's factor as far as one device pixel per pixel, the
// rest in the host, and the scrolled window only below the smallest scale.
#include "app/ScreenFit.h"

#include <gtest/gtest.h>

using namespace kestrova;

namespace {

struct ScreenCase {
    const char* name;
    QSizeF available; // logical pixels, before any factor of ours
    double devicePixelRatio;
    ScreenScale expected;
};

class ScreenScaleTest : public ::testing::TestWithParam<ScreenCase> { };

TEST_P(ScreenScaleTest, SplitsTheScaleBetweenQtAndTheHost)
{
    const ScreenCase& c = GetParam();
    const ScreenScale scale = screenScaleFor(c.available, c.devicePixelRatio);
    EXPECT_DOUBLE_EQ(scale.qtFactor, c.expected.qtFactor);
    EXPECT_DOUBLE_EQ(scale.hostScale, c.expected.hostScale);
    // Above the smallest scale the window and its frame fit the room; Qt's factor alone never
    // goes below one device pixel per pixel.
    const double overall = scale.qtFactor * scale.hostScale;
    if (scale.hostScale > kSmallestWindowScale) {
        EXPECT_LE(1200 * overall + 16 * scale.qtFactor, c.available.width() + 1);
        EXPECT_LE(800 * overall + 40 * scale.qtFactor, c.available.height() + 1);
    }
    if (scale.qtFactor < 1) {
        EXPECT_GE(c.devicePixelRatio * scale.qtFactor, 1.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenScaleTest,
    ::testing::Values(
        // The window fits: nothing changes.
        ScreenCase{"Large", {1920, 1160}, 1.0, {1.0, 1.0}},
        ScreenCase{"JustRoom", {1216, 840}, 1.0, {1.0, 1.0}}, // the window and its frame exactly
        // 100 %: Qt cannot scale below one device pixel per pixel, the host does it all.
        ScreenCase{"Laptop", {1366, 728}, 1.0, {1.0, 0.86}}, // with a 40-pixel panel
        ScreenCase{"LaptopNoPanel", {1366, 768}, 1.0, {1.0, 0.91}},
        // 150 % on 1920 x 1080: Qt alone (0.85 of 1.5 is still above one).
        ScreenCase{"FullHdAt150", {1280, 720}, 1.5, {0.85, 1.0}},
        // 150 % on 1366 x 768: Qt as far as one device pixel per pixel, then the host.
        ScreenCase{"LaptopAt150", {911, 512}, 1.5, {0.6667, 0.9}},
        // 125 %: the same split at another ratio.
        ScreenCase{"LaptopAt125", {1093, 614}, 1.25, {0.8, 0.9}},
        // Very small: the host stops at the smallest readable scale.
        ScreenCase{"Tiny", {640, 360}, 1.0, {1.0, kSmallestWindowScale}}),
    [](const ::testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

TEST(ScreenFitScale, NoRoomKnownKeepsTheDesign)
{
    EXPECT_EQ(screenFitScale({0, 0}), 1.0);
    EXPECT_EQ(screenScaleFor({1366, 768}, 0), ScreenScale{});
}

TEST(FittedWindowSize, ShrinksOnlyWhatEvenTheHostCannotShow)
{
    // At its scale the host shows the whole window.
    EXPECT_EQ(fittedWindowSize({1366, 768}, 0.91), QSize(1200, 800));
    EXPECT_EQ(fittedWindowSize({1920, 1200}), QSize(1200, 800));
    // Without a host (or at the smallest scale) the window takes the room and scrolls.
    EXPECT_EQ(fittedWindowSize({1366, 728}), QSize(1200, 688));
    EXPECT_EQ(fittedWindowSize({640, 360}, 0.5), QSize(1200, 640));
}

} // namespace

TEST(ScreenFit, TheWindowGrowsWhereTheDesignSizeAndFrameFit)
{
    EXPECT_TRUE(holdsDesignSize({1920, 1080}));
    EXPECT_TRUE(holdsDesignSize({1216, 840})); // exactly
    EXPECT_FALSE(holdsDesignSize({1215, 840}));
    EXPECT_FALSE(holdsDesignSize({1366, 768}));
}
