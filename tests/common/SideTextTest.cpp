#include "common/SideText.h"

#include <gtest/gtest.h>

using namespace kestrova;

TEST(SideText, DecodesWindows1252AndUtf8)
{
    EXPECT_EQ(decodeSideText(QByteArray("Fl\xE8" "che \x80", 8)), QString::fromUtf8("Flèche €"));
    EXPECT_EQ(decodeSideText("Fl\xC3\xA8" "che"), QString::fromUtf8("Flèche"));
    EXPECT_EQ(decodeSideText("\xEF\xBB\xBF" "abc"), "abc");
    EXPECT_EQ(encodeWindows1252(QString::fromUtf8("é€")), QByteArray("\xE9\x80"));
}

TEST(SideText, SplitsLinesOfEitherEnding)
{
    EXPECT_EQ(splitLines("a\r\nb\r\n"), QStringList({"a", "b"}));
    EXPECT_EQ(splitLines("a\nb"), QStringList({"a", "b"}));
    EXPECT_EQ(splitLines(""), QStringList({""}));
    EXPECT_EQ(splitLines("a\n\n"), QStringList({"a", ""}));
}
