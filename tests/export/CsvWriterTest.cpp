// Values, CSV documents and clipboard text as a spreadsheet of each locale reads them back, and
// files written whole or not at all.
#include "export/CsvWriter.h"

#include "CsvReading.h"
#include "TestSupport.h"
#include "common/Errors.h"
#include "export/SafeFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrova;

namespace {

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(CsvWriter, DialectFollowsTheLocalesDecimalSeparator)
{
    EXPECT_EQ(csvDialect(test::french()).separator, u';');
    EXPECT_EQ(csvDialect(test::french()).decimalPoint, u',');
    EXPECT_EQ(csvDialect(test::english()).separator, u',');
    EXPECT_EQ(csvDialect(test::english()).decimalPoint, u'.');
    EXPECT_EQ(csvDialect(QLocale(QLocale::German, QLocale::Germany)).separator, u';');
}

TEST(CsvWriter, ValuesAreWrittenInFullAndTyped)
{
    struct Case {
        QVariant value;
        const char* comma; // decimal comma
        const char* point; // decimal point
    };
    const Case cases[] = {
        {4.8, "4,8", "4.8"},
        {1234567.25, "1234567,25", "1234567.25"}, // no grouping
        {0.123456789012, "0,123456789012", "0.123456789012"}, // not the display rounding
        {78.78787994384766, "78,78787994384766", "78.78787994384766"},
        {1e-5, "0,00001", "0.00001"},
        {-0.0, "0", "0"},
        {-2.5, "-2,5", "-2.5"},
        // A figure computed in single precision: the digits of a float, not those of its double.
        {QVariant(76.74419f), "76,74419", "76.74419"},
        {QVariant(83.333336f), "83,333336", "83.333336"},
        {QVariant(-0.0f), "0", "0"},
        {QVariant(1e-7f), "0,0000001", "0.0000001"},
        {qlonglong(1960), "1960", "1960"},
        {true, "Oui", "Oui"},
        {false, "Non", "Non"},
        {QVariant(), "", ""},
        {QDate(2024, 3, 15), "2024-03-15", "2024-03-15"},
        {QDateTime(QDate(2024, 3, 15), QTime(0, 0)), "2024-03-15", "2024-03-15"},
        {QDateTime(QDate(2024, 3, 15), QTime(14, 30, 5)), "2024-03-15 14:30:05", "2024-03-15 14:30:05"},
        {QStringLiteral("Métal/Nylon 2.5"), "Métal/Nylon 2.5", "Métal/Nylon 2.5"}, // a text keeps its point
        {QStringLiteral("=HYPERLINK(\"x\")"), "'=HYPERLINK(\"x\")", "'=HYPERLINK(\"x\")"},
        {QStringLiteral("+33"), "'+33", "'+33"},
        {QStringLiteral("@cmd"), "'@cmd", "'@cmd"},
        {QStringLiteral("-"), "'-", "'-"},
        // Blanks before a formula, and a leading tab or carriage return, are no shield.
        {QStringLiteral(" =1+2"), "' =1+2", "' =1+2"},
        {QStringLiteral("\t=1+2"), "'\t=1+2", "'\t=1+2"},
        {QStringLiteral("\r\n@SUM(A1)"), "'\r\n@SUM(A1)", "'\r\n@SUM(A1)"},
        {QStringLiteral("\n -3"), "'\n -3", "'\n -3"},
        {QStringLiteral("\tMétal"), "'\tMétal", "'\tMétal"},
        {QStringLiteral("\rMétal"), "'\rMétal", "'\rMétal"},
        {QStringLiteral(" Métal - Nylon"), " Métal - Nylon", " Métal - Nylon"}, // a sign further on is text
        {QStringLiteral("   "), "   ", "   "},
        {-5, "-5", "-5"}, // a number stays a number
        {qlonglong(-12), "-12", "-12"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(exportValueText(c.value, u','), QString::fromUtf8(c.comma)) << c.value.toString().toStdString();
        EXPECT_EQ(exportValueText(c.value, u'.'), QString::fromUtf8(c.point)) << c.value.toString().toStdString();
    }
    EXPECT_EQ(exportValueText(qQNaN(), u','), QString());
}

TEST(CsvWriter, FieldsAreQuotedOnlyWhenNeeded)
{
    EXPECT_EQ(quotedField("AT-237", u';'), "AT-237");
    EXPECT_EQ(quotedField("a,b", u';'), "a,b");
    EXPECT_EQ(quotedField("a;b", u';'), "\"a;b\"");
    EXPECT_EQ(quotedField("a,b", u','), "\"a,b\"");
    EXPECT_EQ(quotedField("dit \"rapide\"", u';'), "\"dit \"\"rapide\"\"\"");
    EXPECT_EQ(quotedField("ligne 1\nligne 2", u'\t'), "\"ligne 1\nligne 2\"");
}

// A table with every awkward kind of value, written then read back in both locales.
TEST(CsvWriter, DocumentReadsBackInBothLocales)
{
    DataTable table;
    table.header = {"Servo", "Prix", "Test 1°", "Plat", "Commentaires"};
    table.rows = {
        {QStringLiteral("Façon; \"pro\""), 45.5, 87.87878417968750, true, QStringLiteral("ligne 1\r\nligne 2, fin")},
        {QStringLiteral("Zéro €"), QVariant(), 0.1, false, QString()},
    };
    for (const QLocale& locale : {test::french(), test::english()}) {
        const CsvDialect dialect = csvDialect(locale);
        const QByteArray bytes = csvDocument(table, locale);
        bool bom = false;
        const QList<QStringList> records = test::readCsv(bytes, dialect.separator, &bom);
        EXPECT_TRUE(bom);
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        ASSERT_EQ(records.size(), 3);
        EXPECT_EQ(records[0], table.header);
        EXPECT_EQ(records[1][0], QStringLiteral("Façon; \"pro\""));
        EXPECT_EQ(test::readNumber(records[1][1], dialect.decimalPoint), 45.5);
        EXPECT_EQ(test::readNumber(records[1][2], dialect.decimalPoint), 87.87878417968750);
        EXPECT_EQ(records[1][3], "Oui");
        EXPECT_EQ(records[1][4], QStringLiteral("ligne 1\r\nligne 2, fin")); // line break kept as stored
        EXPECT_EQ(records[2],
            (QStringList{QStringLiteral("Zéro €"), "", dialect.decimalPoint == u',' ? "0,1" : "0.1", "Non", ""}));
    }
}

TEST(CsvWriter, ClipboardTextIsTabSeparatedWithTheLocalesComma)
{
    DataTable table;
    table.header = {"Servo", "Poids"};
    table.rows = {{QStringLiteral("S\t1"), 7.9}, {QStringLiteral("S2"), 13.0}};
    const QString french = tabSeparatedText(table, test::french());
    EXPECT_EQ(french, "Servo\tPoids\n\"S\t1\"\t7,9\nS2\t13\n");
    EXPECT_EQ(test::readSeparated(french, u'\t')[1], (QStringList{"S\t1", "7,9"}));
    EXPECT_EQ(tabSeparatedText(table, test::english()), "Servo\tPoids\n\"S\t1\"\t7.9\nS2\t13\n");
    // The copy is guarded as the file is: a pasted cell runs no formula either.
    table.rows = {{QStringLiteral(" =HYPERLINK(\"x\")"), -2.5}, {QStringLiteral("\t+1"), 1.0}};
    EXPECT_EQ(test::readSeparated(tabSeparatedText(table, test::french()), u'\t')[1],
        (QStringList{QStringLiteral("' =HYPERLINK(\"x\")"), "-2,5"}));
    EXPECT_EQ(test::readSeparated(tabSeparatedText(table, test::french()), u'\t')[2], (QStringList{"'\t+1", "1"}));
}

TEST(SafeFile, ReplacesTheFileOnlyWhenTheWholeContentIsWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("liste.csv");
    writeFileAtomically(path, QByteArray("ancien"));
    EXPECT_EQ(readFile(path), "ancien");

    // A writer that fails half-way: the old file stays, and nothing else is left in the folder.
    EXPECT_THROW(writeFileAtomically(path,
                     [](QIODevice& device) {
                         device.write("moitié");
                         return false;
                     }),
        FileError);
    EXPECT_EQ(readFile(path), "ancien");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"liste.csv"});

    writeFileAtomically(path, QByteArray("nouveau"));
    EXPECT_EQ(readFile(path), "nouveau");
}

TEST(SafeFile, AFolderThatCannotBeWrittenGivesAFrenchMessage)
{
    QTemporaryDir dir;
    // A plain file where the folder should be: no user, root included, can write under it.
    QFile blocker(dir.filePath("dossier"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    for (const QString& path : {dir.filePath("dossier/liste.csv"), dir.filePath("absent/liste.csv")}) {
        try {
            writeFileAtomically(path, QByteArray("x"));
            ADD_FAILURE() << "no error for " << path.toStdString();
        } catch (const FileError& error) {
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("Impossible d'écrire le fichier « liste.csv »")))
                << error.message().toStdString();
            EXPECT_TRUE(error.message().contains(QStringLiteral("n'existe pas ou n'est pas accessible en écriture")));
        }
        EXPECT_FALSE(QFile::exists(path));
    }
}

} // namespace
