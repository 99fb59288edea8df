// The user guide as RTF: a well-formed document, every accent escaped, the Markdown structure kept.
#include "demo/UserGuide.h"

#include "common/Errors.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrova;

namespace {

// Braces must pair up, escaped ones aside; an RTF reader gives up otherwise.
bool bracesBalanced(const QByteArray& rtf)
{
    // Nesting level at the current byte: it must stay at zero or above all the way through and
    // finish at zero.
    int depth = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        // The byte after a backslash is skipped, so "\{avec accolades\}" leaves depth unchanged
        // and "\\" cannot hide the brace that follows it.
        if (rtf[i] == '\\') {
            ++i;
            continue;
        }
        // A closing brace too many fails at once: "}{" sums to zero but is not balanced.
        if (rtf[i] == '{')
            ++depth;
        else if (rtf[i] == '}' && --depth < 0)
            return false;
    }
    return depth == 0;
}

bool onlyAscii(const QByteArray& bytes)
{
    // Where char is signed, an accented byte is negative and would pass "< 0x80" without the cast.
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

TEST(UserGuide, MarkdownBecomesEscapedRtf)
{
    const QByteArray rtf
        = markdownToRtf(QStringLiteral("# Guide été\n\nUn paragraphe\nsur deux lignes {avec accolades} et \\ 20 €.\n\n"
                                       "- « élément »\n1. premier → suite\n## Section\n"));
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252"));
    EXPECT_TRUE(bracesBalanced(rtf));
    EXPECT_TRUE(onlyAscii(rtf));
    EXPECT_TRUE(rtf.contains("\\b\\fs40 Guide \\'e9t\\'e9\\par}"));
    // The source's line break inside the paragraph becomes a space, and the euro sign is byte 80
    // in code page 1252.
    EXPECT_TRUE(rtf.contains("Un paragraphe sur deux lignes \\{avec accolades\\} et \\\\ 20 \\'80.\\par}"));
    EXPECT_TRUE(rtf.contains("\\bullet\\tab \\'ab \\'e9l\\'e9ment \\'bb\\par}"));
    // The arrow is not in code page 1252, so it goes out as a decimal Unicode escape with "?" for
    // readers that cannot show it.
    EXPECT_TRUE(rtf.contains("1.\\tab premier \\u8594? suite\\par}"));
    EXPECT_TRUE(rtf.contains("\\b\\fs32 Section\\par}"));
}

TEST(UserGuide, WrittenFileIsTheWholeGuide)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kestrova.doc"));
    writeUserGuide(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray rtf = file.readAll();
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    EXPECT_TRUE(bracesBalanced(rtf));
    EXPECT_TRUE(onlyAscii(rtf));

    const QString source = userGuideSource();
    for (const char* topic : {"Filtres.txt", "Calculateur de Couple", "panier", "Tests Servos v31.mdb"})
        EXPECT_TRUE(source.contains(QLatin1String(topic))) << topic;
    EXPECT_TRUE(rtf.contains("Guide de l'utilisateur de kestrova"));
    EXPECT_TRUE(rtf.contains("Le calculateur de couple"));
    // One 16-point run (\fs32 counts half-points) per "## " line. The pattern needs a line start
    // before and a blank after the two signs, so "### " is not counted.
    EXPECT_EQ(rtf.count("\\b\\fs32 "), source.count(QRegularExpression(QStringLiteral("(^|\\n)## "))));
}

TEST(UserGuide, UnwritablePathThrows)
{
    EXPECT_THROW(writeUserGuide(QStringLiteral("/nonexistent-folder/kestrova.doc")), FileError);
}
