// Cutting filter lines and loading "Filtres.txt".
#include "filters/FilterTable.h"

#include "common/Messages.h"
#include "common/SideText.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrova;

namespace {

QStringList fieldsOf(const FilterFields& fields)
{
    return QStringList(fields.begin(), fields.end());
}

QStringList blanks(int count)
{
    return QStringList(count, QStringLiteral(" "));
}

QString numberedLine(int pieces, const QString& prefix = "f")
{
    QStringList parts;
    for (int i = 1; i <= pieces; ++i)
        parts << prefix + QString::number(i);
    return parts.join(u';');
}

class FilterFile : public ::testing::Test {
protected:
    std::optional<FilterTable> load(const QByteArray& bytes)
    {
        const QString path = m_dir.filePath("Filtres.txt");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        return loadFilterTable(path);
    }
    QTemporaryDir m_dir;
};

} // namespace

TEST(DecoupeLigne, CutsAtTheFirstTwentySeparators)
{
    QStringList all;
    for (int i = 1; i <= 20; ++i)
        all << "f" + QString::number(i);

    // 19 separators: the 20 pieces in order.
    EXPECT_EQ(fieldsOf(Decoupe_Ligne(numberedLine(20))), all);

    // Fewer separators: first pieces, blanks, the last piece in field 20.
    EXPECT_EQ(fieldsOf(Decoupe_Ligne("A;B")), QStringList{"A"} + blanks(18) + QStringList{"B"});
    EXPECT_EQ(fieldsOf(Decoupe_Ligne("A;B;C")), QStringList({"A", "B"}) + blanks(17) + QStringList{"C"});
    EXPECT_EQ(fieldsOf(Decoupe_Ligne("")), blanks(19) + QStringList{""});
    EXPECT_EQ(fieldsOf(Decoupe_Ligne("seul")), blanks(19) + QStringList{"seul"});

    // 20 separators (a trailing ";"): the 20th piece is dropped, field 20 is empty.
    QStringList trailing = all;
    trailing[19] = "";
    EXPECT_EQ(fieldsOf(Decoupe_Ligne(numberedLine(20) + ";")), trailing);

    // More: field 20 is everything after the 20th separator, separators included.
    QStringList longer = all;
    longer[19] = "f21;f22";
    EXPECT_EQ(fieldsOf(Decoupe_Ligne(numberedLine(22))), longer);

    // Fields are literal: blanks and quotes kept, empty fields stay empty.
    const FilterFields literal = Decoupe_Ligne(" a ;;'x;<=20");
    EXPECT_EQ(literal[0], " a ");
    EXPECT_EQ(literal[1], "");
    EXPECT_EQ(literal[2], "'x");
    EXPECT_EQ(literal[19], "<=20");
}

TEST_F(FilterFile, TwentyLinesLoadAndATwentyFirstIsAFailure)
{
    QByteArray twenty;
    for (int i = 1; i <= 20; ++i)
        twenty += numberedLine(20, QString("L%1.").arg(i)).toLatin1() + "\r\n";
    const std::optional<FilterTable> table = load(twenty);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->Nb_Filtres, 20);
    EXPECT_EQ(table->field(1, 1), "L1.1");
    EXPECT_EQ(table->field(20, 20), "L20.20");

    EXPECT_FALSE(load(twenty + "L21\r\n"));
    EXPECT_FALSE(load(twenty + "\r\n")); // an empty line after the 20th counts
}

TEST_F(FilterFile, LineEnds)
{
    // A last line without a line end reads like the others; one final line end adds none.
    for (const QByteArray& bytes : {QByteArray("a;b\r\nc;d"), QByteArray("a;b\r\nc;d\r\n"), QByteArray("a;b\nc;d\n")}) {
        const std::optional<FilterTable> table = load(bytes);
        ASSERT_TRUE(table) << bytes.constData();
        EXPECT_EQ(table->Nb_Filtres, 2);
        EXPECT_EQ(table->field(2, 1), "c");
        EXPECT_EQ(table->field(2, 20), "d");
    }
}

TEST_F(FilterFile, EmptyFileGivesOneBlankFilter)
{
    const std::optional<FilterTable> table = load({});
    ASSERT_TRUE(table);
    EXPECT_EQ(table->Nb_Filtres, 1);
    EXPECT_EQ(fieldsOf(table->filter(1)), blanks(19) + QStringList{""});
    // Filters the file did not supply are empty in every field.
    EXPECT_EQ(fieldsOf(table->filter(2)), QStringList(20, QString()));
}

TEST_F(FilterFile, MissingFileAndWindows1252Text)
{
    EXPECT_FALSE(loadFilterTable(m_dir.filePath("absent.txt")));

    const std::optional<FilterTable> table = load(encodeWindows1252("Légers;;;<25\r\n"));
    ASSERT_TRUE(table);
    EXPECT_EQ(table->field(1, 1), "Légers");
    EXPECT_EQ(table->field(1, 20), "<25");
}

// A huge file is read up to 64 KB only, and a filter line that the limit cuts is left out
// whole: a filter missing its end would select other servos.
TEST_F(FilterFile, HugeFileIsReadUpToItsLimit)
{
    RecordingMessages messages;
    const std::optional<FilterTable> table = load("Légers;;<25\r\nGros;;" + QByteArray(3 * 1024 * 1024, 'x'));
    ASSERT_TRUE(table);
    EXPECT_EQ(table->Nb_Filtres, 1);
    EXPECT_EQ(table->field(1, 1), "Légers");
    EXPECT_EQ(table->field(1, 20), "<25");
    EXPECT_EQ(messages.texts(),
        QStringList{QString::fromUtf8("Le fichier Filtres.txt dépasse la taille lue (64 Ko) : la suite est ignorée.")});
}
