#include "common/SideText.h"

#include "common/Messages.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrova;

TEST(SideText, DecodesWindows1252AndUtf8)
{
    EXPECT_EQ(decodeSideText(QByteArray("Fl\xE8"
                                        "che \x80",
                  8)),
        QString::fromUtf8("Flèche €"));
    EXPECT_EQ(decodeSideText("Fl\xC3\xA8"
                             "che"),
        QString::fromUtf8("Flèche"));
    EXPECT_EQ(decodeSideText("\xEF\xBB\xBF"
                             "abc"),
        "abc");
    EXPECT_EQ(encodeWindows1252(QString::fromUtf8("é€")), QByteArray("\xE9\x80"));
}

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
    const QByteArray line = QByteArray(600, 'a') + "\r\n";
    const Case cases[] = {
        {"cut after the last whole line", line + line, QString(600, 'a') + "\r\n"},
        {"one line: cut at the limit", QByteArray(5000, 'b'), QString(1024, 'b')},
        // 1023 'c' then "é" in UTF-8 across the limit: the split character is left out, not garbled.
        {"UTF-8 character split by the limit", QByteArray(1023, 'c') + "\xC3\xA9" + QByteArray(100, 'c'),
            QString(1023, 'c')},
    };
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
    write(QByteArray(3 * 1024 * 1024, 'd'));
    EXPECT_EQ(readSideFile(path)->size(), 1024 * 1024);
    EXPECT_TRUE(messages.texts()[0].contains("(1 Mo)"));
}
