/*
 * Checks how text files of unknown encoding are read: bytes are decoded as UTF-8 or Windows-1252,
 * text is split into lines, and a long file is cut after its last whole line with a message to the
 * user. The limit counts bytes, not characters, and the cut must leave no half row or half
 * character behind. RecordingMessages gathers the messages, so each reading can be checked for
 * both its text and what the user was told.
 */
#include "common/SideText.h"

#include "common/Messages.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrova;

TEST(SideText, DecodesWindows1252AndUtf8)
{
    // A lone 0xE8 is not valid UTF-8, so the bytes are taken as Windows-1252. The literal is split
    // because "c" is a hex digit and would otherwise join the escape.
    EXPECT_EQ(decodeSideText(QByteArray("Fl\xE8"
                                        "che \x80",
                  8)),
        QString::fromUtf8("Flèche €"));
    EXPECT_EQ(decodeSideText("Fl\xC3\xA8"
                             "che"),
        QString::fromUtf8("Flèche"));
    // The UTF-8 byte order mark is dropped and doesn't reach the text.
    EXPECT_EQ(decodeSideText("\xEF\xBB\xBF"
                             "abc"),
        "abc");
    EXPECT_EQ(encodeWindows1252(QString::fromUtf8("é€")), QByteArray("\xE9\x80"));
}

// A final line end opens no further line, but an empty line before it counts, and empty text gives
// one empty line.
TEST(SideText, SplitsLinesOfEitherEnding)
{
    EXPECT_EQ(splitLines("a\r\nb\r\n"), QStringList({"a", "b"}));
    EXPECT_EQ(splitLines("a\nb"), QStringList({"a", "b"}));
    EXPECT_EQ(splitLines(""), QStringList({""}));
    EXPECT_EQ(splitLines("a\n\n"), QStringList({"a", ""}));
}

TEST(SideText, LongFilesAreCutAtTheLimitAndTheUserIsTold)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Kestrova.txt");
    // The file closes when the lambda returns, so its bytes are on disk before the next read.
    const auto write = [&](const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    RecordingMessages messages;
    // Within the limit: the whole file, no word.
    write(QByteArray(1000, 'a'));
    EXPECT_EQ(readSideFile(path, 1000)->size(), 1000);
    EXPECT_TRUE(messages.texts().isEmpty());

    struct Case {
        const char* what;
        QByteArray bytes;
        QString expected;
    };
    // 602 bytes with its line end: the limit of 1024 falls inside the second copy.
    const QByteArray line = QByteArray(600, 'a') + "\r\n";
    // A bench log with CR line ends whose row "1016;0,123456" the limit splits after "1016;0,12".
    QByteArray benchLog = "Couple;Vitesse \r";
    // The heading takes 16 bytes and each row 9, so 111 rows give 1015. That leaves 9 bytes before
    // the limit, just the length of "1016;0,12"; another heading length would break this, as the
    // check below would show.
    while (benchLog.size() < 1024 - 9)
        benchLog += "1000;0,1\r";
    ASSERT_EQ(benchLog.size(), 1024 - 9);
    benchLog += "1016;0,123456\r1017;0,2\r";
    const Case cases[] = {
        {"cut after the last whole line", line + line, QString(600, 'a') + "\r\n"},
        {"CR line ends: the split row is left out", benchLog,
            QString::fromLatin1(benchLog.left(benchLog.indexOf("1016")))},
        {"LF line ends", QByteArray(600, 'a') + "\n" + QByteArray(600, 'a') + "\n", QString(600, 'a') + "\n"},
        {"a line ending just past the limit is whole", QByteArray(1024, 'e') + "\nsuite", QString(1024, 'e')},
        {"CR LF split by the limit", QByteArray(1023, 'f') + "\r\nsuite", QString(1023, 'f') + "\r"},
        {"a first line longer than the limit: nothing", QByteArray(5000, 'b'), QString()},
        {"nor a UTF-8 character split by the limit", QByteArray(1023, 'c') + "\xC3\xA9" + QByteArray(100, 'c'),
            QString()},
    };
    // Messages are cleared for each case, so exactly one is expected each time.
    for (const Case& c : cases) {
        messages.clear();
        write(c.bytes);
        EXPECT_EQ(*readSideFile(path, 1024), c.expected) << c.what;
        EXPECT_EQ(messages.texts(),
            QStringList{
                QString::fromUtf8("Le fichier Kestrova.txt dépasse la taille lue (1 Ko) : la suite est ignorée.")})
            << c.what;
    }
    messages.clear();
    write(QByteArray(99, 'd').append('\n').repeated(3 * 1024 * 1024 / 100));
    // Without a given limit 1048576 bytes are read. With lines of 100 bytes that keeps 10485 whole
    // lines, or 1048500 characters.
    EXPECT_EQ(readSideFile(path)->size(), 1024 * 1024 / 100 * 100);
    EXPECT_TRUE(messages.texts()[0].contains("(1 Mo)"));
}
