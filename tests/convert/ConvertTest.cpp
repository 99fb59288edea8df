// Conversion of real Access files (the public fixtures) and of kestrova's own tables given as
// libmdb reports them, read back through kestrova's own field kinds.
#include "Fixtures.h"
#include "TestSupport.h"
#include "common/DateText.h"
#include "common/NumberFormat.h"
#include "convert/AccessSource.h"
#include "convert/AccessValues.h"
#include "convert/Conversion.h"
#include "convert/SqliteDestination.h"
#include "convert/SqliteSource.h"
#include "data/DataModule.h"
#include "data/Database.h"
#include "data/Dataset.h"
#include "data/Schema.h"

#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <glib.h> // before mdbtools.h, which would include it inside extern "C"
#include <gtest/gtest.h>
#include <limits>
#include <mdbtools.h>

using namespace kestrova;
using namespace kestrova::convert;

namespace {

// Both ends are local objects, so they are destroyed before the caller gets the report and opens
// the result.
ConversionReport convertAccess(const QString& source, const QString& destination)
{
    AccessSource access(source);
    SqliteDestination sqlite(destination, false);
    return convertDatabase(access, sqlite);
}

// The values of one column of the result, in row order.
QVariantList column(Database& database, const QString& sql)
{
    // Only the first selected value of each row is kept. A query without rows gives an empty list,
    // whose value(0) is an invalid QVariant, so callers can chain value(0) without asking for the
    // size.
    QVariantList values;
    QSqlQuery query = database.exec(sql);
    while (query.next())
        values.append(query.value(0));
    return values;
}

// SQLite's own tables, such as sqlite_sequence, would be listed too. A conversion that brought one
// in would therefore fail the comparison of names.
QStringList tableNames(Database& database)
{
    QStringList names;
    for (const QVariant& name : column(database, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"))
        names.append(name.toString());
    return names;
}

// Tests call convert() with a fixture's name, then query result or look at report. Before a second
// convert() they close result, since convert() opens it again. The database is declared after the
// temporary folder and so is destroyed before it, which closes the file before its folder is
// deleted.
class ConvertedFixture : public ::testing::Test {
protected:
    // The result is named after the fixture, so converting several fixtures in one test gives each
    // its own file in the same folder.
    void convert(const QString& name)
    {
        m_path = m_dir.filePath(name + ".sqlite");
        report = convertAccess(test::accessFixture(name), m_path);
        result.open(m_path, true);
    }
    QTemporaryDir m_dir;
    QString m_path;
    ConversionReport report;
    Database result;
};

} // namespace

// Every table of every fixture, with its row count, and nothing else.
TEST_F(ConvertedFixture, everyTableOfEveryFixtureWithItsRows)
{
    KESTROVA_NEED_ACCESS_FIXTURES();
    // The names include one with a space, one with an accent and one that is an SQL keyword.
    // empty-jet4.mdb has no tables at all and must still give a database that opens.
    const QList<std::pair<QString, QList<std::pair<QString, qint64>>>> fixtures = {
        {"northwind-jet3.mdb",
            {{"Categories", 8}, {"Customers", 91}, {"Employees", 9}, {"Order Details", 2155}, {"Orders", 830},
                {"Products", 77}, {"Shippers", 3}, {"Suppliers", 29}, {QStringLiteral("Umsätze"), 830}}},
        {"dates-jet4.mdb", {{"DateTest", 6}}},
        {"types-jet4.mdb", {{"Table1", 2}, {"Table2", 0}, {"Table3", 0}, {"Table4", 0}}},
        {"types-ace14.accdb", {{"Table1", 2}, {"Table2", 0}, {"Table3", 0}, {"Table4", 0}}},
        {"numeric-jet4.mdb", {{"test", 1}}},
        {"password-jet4.mdb", {{"Table1", 3}}},
        {"currency-ace12.accdb", {{"Table", 1}}},
        {"empty-jet4.mdb", {}},
    };
    for (const auto& [file, tables] : fixtures) {
        SCOPED_TRACE(file.toStdString());
        const QByteArray before = test::fileHash(test::accessFixture(file));
        // A database local to the loop is used instead of the shared one, so each result is closed
        // before the next fixture is converted.
        Database database;
        const QString path = m_dir.filePath(file + ".sqlite");
        const ConversionReport done = convertAccess(test::accessFixture(file), path);
        database.open(path, true);
        QStringList expectedNames;
        qint64 expectedRows = 0;
        for (const auto& [table, rows] : tables) {
            expectedNames.append(table);
            expectedRows += rows;
            // Quoting is needed here: without it Order Details would be read as two words and
            // Table as a keyword.
            EXPECT_EQ(column(database, QStringLiteral("SELECT count(*) FROM %1").arg(Database::quote(table)))
                          .value(0)
                          .toLongLong(),
                rows)
                << table.toStdString();
        }
        // The query returns names in order, so the expected ones are sorted as well; the literal
        // lists may then be written in any order.
        expectedNames.sort();
        EXPECT_EQ(tableNames(database), expectedNames);
        EXPECT_EQ(done.tables, tables.size());
        // The report must agree with the counts in the file. For northwind-jet3.mdb that is 9
        // tables and 8 + 91 + 9 + 2155 + 830 + 77 + 3 + 29 + 830 = 4032 rows.
        EXPECT_EQ(done.rows, expectedRows);
        // Not one of kestrova's databases: copied all the same, the check names the first table missing.
        EXPECT_EQ(done.schemaProblem,
            QStringLiteral("Base de données incomplète : la table « Donnees_Servos » est absente."));
        EXPECT_EQ(test::fileHash(test::accessFixture(file)), before) << "the source file changed";
    }
}

TEST_F(ConvertedFixture, chosenValuesLandExactly)
{
    KESTROVA_NEED_ACCESS_FIXTURES();
    struct Case {
        QString file;
        QString sql;
        QVariant expected;
    };
    // Keep the cases of one file together: the loop converts whenever the file name changes, so
    // going back to an earlier file would aim at a result that already exists. The count for
    // Discount = 0.15 checks precision, because 0.15 merely widened from single precision is about
    // 0.15000000596 and would match no row.
    const QList<Case> cases = {
        {"northwind-jet3.mdb", "SELECT CompanyName FROM Customers WHERE CustomerID = 'ALFKI'", "Alfreds Futterkiste"},
        {"northwind-jet3.mdb", "SELECT ShipAddress FROM Orders WHERE OrderID = 10330",
            QStringLiteral("Carrera 52 con Ave. Bolívar #65-98 Llano Largo")},
        {"northwind-jet3.mdb", "SELECT Freight FROM Orders WHERE OrderID = 10248", 32.38},
        {"northwind-jet3.mdb", "SELECT OrderDate FROM Orders WHERE OrderID = 10248", "1994-08-04T00:00:00"},
        {"northwind-jet3.mdb", "SELECT ShipRegion FROM Orders WHERE OrderID = 10248", QVariant()},
        {"northwind-jet3.mdb", "SELECT UnitPrice FROM \"Order Details\" WHERE OrderID = 10260 AND ProductID = 41", 7.7},
        {"northwind-jet3.mdb", "SELECT Discount FROM \"Order Details\" WHERE OrderID = 10260 AND ProductID = 41", 0.25},
        {"northwind-jet3.mdb", "SELECT Quantity FROM \"Order Details\" WHERE OrderID = 10260 AND ProductID = 41", 16},
        {"northwind-jet3.mdb", "SELECT count(*) FROM \"Order Details\" WHERE Discount = 0.15", 157},
        {"northwind-jet3.mdb", "SELECT Discontinued FROM Products WHERE ProductID = 5", 1},
        {"northwind-jet3.mdb", "SELECT length(Photo) FROM Employees WHERE EmployeeID = 1", 21626},
        {"northwind-jet3.mdb", "SELECT length(Photo) FROM Employees WHERE EmployeeID = 3", 21722},
        {"northwind-jet3.mdb", "SELECT typeof(Photo) FROM Employees WHERE EmployeeID = 3", "blob"},
        {"northwind-jet3.mdb", "SELECT length(Picture) FROM Categories WHERE CategoryID = 8", 10746},
        {"northwind-jet3.mdb", "SELECT substr(Notes, 1, 37) FROM Employees WHERE EmployeeID = 1",
            "Education includes a BA in psychology"},
        {"northwind-jet3.mdb", QStringLiteral("SELECT ShipCity FROM \"Umsätze\" WHERE OrderID = 10330"),
            "Barquisimeto"},
        {"dates-jet4.mdb", "SELECT DateTimeCol FROM DateTest WHERE IDCol = 1", "2021-12-02T00:00:00"},
        {"dates-jet4.mdb", "SELECT DateTimeCol FROM DateTest WHERE IDCol = 2", "9999-01-01T00:00:00"},
        {"dates-jet4.mdb", "SELECT DateTimeCol FROM DateTest WHERE IDCol = 3", "1898-01-01T00:00:00"},
        {"dates-jet4.mdb", "SELECT TimeCol FROM DateTest WHERE IDCol = 4", "0634-01-01T00:00:00"},
        {"dates-jet4.mdb", "SELECT LongTextCol FROM DateTest WHERE IDCol = 6", "New line\r\nin field"},
        {"types-jet4.mdb", "SELECT B || '|' || C || '|' || D || '|' || E FROM Table1 WHERE A = 'abcdefg'",
            "hijklmnop|2|222|333333333"},
        {"types-jet4.mdb", "SELECT F FROM Table1 WHERE A = 'abcdefg'", 444.555},
        {"types-jet4.mdb", "SELECT G FROM Table1 WHERE A = 'abcdefg'", "1974-09-21T00:00:00"},
        {"types-jet4.mdb", "SELECT H FROM Table1 WHERE A = 'abcdefg'", 3.5},
        {"types-jet4.mdb", "SELECT I FROM Table1 WHERE A = 'abcdefg'", 1},
        {"types-jet4.mdb", "SELECT I FROM Table1 WHERE A = 'a'", 0},
        {"types-ace14.accdb", "SELECT F FROM Table1 WHERE A = 'abcdefg'", 444.555},
        {"types-ace14.accdb", "SELECT G FROM Table1 WHERE A = 'a'", "1981-12-12T00:00:00"},
        {"types-ace14.accdb", "SELECT H FROM Table1 WHERE A = 'abcdefg'", 3.5},
        {"numeric-jet4.mdb", "SELECT col5 || '|' || col6 FROM test", "4|-1"},
        {"currency-ace12.accdb", "SELECT Money FROM \"Table\" WHERE ID = 1", 42},
        {"password-jet4.mdb", "SELECT group_concat(Data, ',') FROM Table1", "One,Two,Three"},
    };
    QString converted;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        // One conversion serves all consecutive cases of a file. The old result is closed first
        // because convert() opens the same Database object on the new path.
        if (c.file != converted) {
            result.close();
            convert(c.file);
            converted = c.file;
        }
        const QVariant value = column(result, c.sql).value(0);
        // The type of the expected value picks the comparison. Doubles must be equal to the last
        // bit, with no tolerance, and an empty QVariant asks for NULL. The rest is compared as
        // text, so an expected 42 matches whether the column returns an integer or a whole real
        // number.
        if (c.expected.typeId() == QMetaType::Double)
            EXPECT_EQ(value.toDouble(), c.expected.toDouble()); // exact: same double
        else if (c.expected.isNull())
            EXPECT_TRUE(value.isNull());
        else
            EXPECT_EQ(value.toString().toStdString(), c.expected.toString().toStdString());
    }
}

// The generic mapping, as the result's columns declare it.
TEST_F(ConvertedFixture, accessKindsTakeTheProgramsColumnTypes)
{
    KESTROVA_NEED_ACCESS_FIXTURES();
    convert("northwind-jet3.mdb");
    // sqlite_master keeps the text of the CREATE TABLE statement, so this sees the declared types
    // themselves. Reading values would not do, because SQLite lets a column hold values of other
    // types than the one declared.
    const QString orders = column(result, "SELECT sql FROM sqlite_master WHERE name = 'Orders'").value(0).toString();
    EXPECT_TRUE(orders.contains("\"OrderID\" INTEGER")) << orders.toStdString();
    EXPECT_TRUE(orders.contains("\"CustomerID\" VARCHAR(5)"));
    EXPECT_TRUE(orders.contains("\"OrderDate\" DATETIME"));
    EXPECT_TRUE(orders.contains("\"Freight\" CURRENCY"));
    const QString employees
        = column(result, "SELECT sql FROM sqlite_master WHERE name = 'Employees'").value(0).toString();
    EXPECT_TRUE(employees.contains("\"Photo\" BLOB"));
    EXPECT_TRUE(employees.contains("\"Notes\" TEXT"));
    const QString details
        = column(result, "SELECT sql FROM sqlite_master WHERE name = 'Order Details'").value(0).toString();
    EXPECT_TRUE(details.contains("\"Discount\" DOUBLE"));
    EXPECT_TRUE(details.contains("\"Quantity\" INTEGER"));
    const QString products
        = column(result, "SELECT sql FROM sqlite_master WHERE name = 'Products'").value(0).toString();
    EXPECT_TRUE(products.contains("\"Discontinued\" BOOLEAN"));
    result.close();
    convert("types-jet4.mdb");
    EXPECT_TRUE(column(result, "SELECT sql FROM sqlite_master WHERE name = 'Table4'")
                    .value(0)
                    .toString()
                    .contains("\"data\" VARCHAR(38)"));
    result.close();
    convert("numeric-jet4.mdb");
    EXPECT_TRUE(column(result, "SELECT sql FROM sqlite_master WHERE name = 'test'")
                    .value(0)
                    .toString()
                    .contains("\"col2\" INTEGER"));
}

// Rows keep the order of the file's pages, which is the order mdb-export gives, not the key's.
TEST_F(ConvertedFixture, rowsKeepTheOrderOfTheFilesPages)
{
    KESTROVA_NEED_ACCESS_FIXTURES();
    const QString mdbExport = QStandardPaths::findExecutable("mdb-export");
    if (mdbExport.isEmpty())
        GTEST_SKIP() << "mdb-export (package mdbtools) is not installed";
    convert("northwind-jet3.mdb");
    for (const QString& table :
        {QStringLiteral("Orders"), QStringLiteral("Order Details"), QStringLiteral("Umsätze")}) {
        QProcess dump;
        // -e keeps line breaks inside values on their row.
        dump.start(mdbExport, {"-e", test::accessFixture("northwind-jet3.mdb"), table});
        ASSERT_TRUE(dump.waitForFinished());
        // One output line stands for one row, which holds only while line breaks inside values are
        // escaped.
        QStringList expected = QString::fromUtf8(dump.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        expected.removeFirst(); // the header line
        QStringList ids;
        // The text before the first comma is the row's first column, here OrderID. It is a whole
        // number, so no comma or quote can occur inside it.
        for (const QString& line : expected)
            ids.append(line.section(',', 0, 0));
        QStringList converted;
        // rowid follows the order of insertion as long as OrderID is not declared INTEGER PRIMARY
        // KEY. Such a column would become the rowid itself, and this query would then return key
        // order.
        for (const QVariant& id :
            column(result, QStringLiteral("SELECT OrderID FROM %1 ORDER BY rowid").arg(Database::quote(table))))
            converted.append(id.toString());
        EXPECT_EQ(converted, ids) << table.toStdString();
    }
    // The file also holds order 10248, so a result sorted by key could not start with 10330.
    EXPECT_EQ(column(result, "SELECT OrderID FROM Orders ORDER BY rowid").value(0).toInt(), 10330);
}

// What kestrova shows of each Access kind, read through its own datasets and field kinds.
TEST_F(ConvertedFixture, eachAccessKindReadsBackThroughKestrovasFieldKinds)
{
    KESTROVA_NEED_ACCESS_FIXTURES();
    // The texts expected below are French: a decimal comma in 444,555 and Vrai for a true flag.
    test::LocaleScope french(test::french());
    convert("types-jet4.mdb");
    Dataset table("Table1", &result);
    table.setSql("SELECT * FROM Table1 WHERE A = 'abcdefg'");
    // Kinds are given just for the columns checked below. The kind decides how a stored value is
    // read and shown, so this list is part of what the test exercises.
    table.setFieldDefs({{"A", FieldKind::Text, 50, {}, {}}, {"C", FieldKind::Integer, 0, {}, {}},
        {"E", FieldKind::Integer, 0, {}, {}}, {"F", FieldKind::Float, 0, {}, {}}, {"G", FieldKind::DateTime, 0, {}, {}},
        {"H", FieldKind::Currency, 0, {}, {}}, {"I", FieldKind::Bool, 0, {}, {}}});
    table.open();
    ASSERT_EQ(table.recordCount(), 1);
    EXPECT_EQ(table.text("A"), "abcdefg");
    EXPECT_EQ(table.text("C"), "2");
    EXPECT_EQ(table.text("E"), "333333333");
    EXPECT_EQ(table.text("F"), "444,555");
    EXPECT_EQ(table.value("G").toDateTime(), QDateTime(QDate(1974, 9, 21), QTime(0, 0)));
    // The line above checks the moment that was stored, this one how it is shown. The expected
    // text comes from the program's own formatter, so the test does not tie down the date format;
    // the currency check below works the same way.
    EXPECT_EQ(table.text("G"), dateTimeText(QDateTime(QDate(1974, 9, 21), QTime(0, 0))));
    EXPECT_EQ(table.text("H"), formatCurrency(3.5));
    EXPECT_TRUE(table.flag("I"));
    EXPECT_EQ(table.text("I"), "Vrai");

    result.close();
    convert("dates-jet4.mdb");
    Dataset dates("DateTest", &result);
    dates.setSql("SELECT * FROM DateTest ORDER BY rowid");
    dates.setFieldDefs({{"DateTimeCol", FieldKind::DateTime, 0, {}, {}}});
    dates.open();
    // Records are counted from 1, so this is the second row, the one with the year 9999.
    dates.moveTo(2);
    EXPECT_EQ(dates.value("DateTimeCol").toDateTime(), QDateTime(QDate(9999, 1, 1), QTime(0, 0)));
}

TEST(AccessValues, datesAcrossTheWholeRangeOfAccessAndExactNumbers)
{
    // A date is a number of days from 30 December 1899, with the time as the fraction. For -1.25
    // the whole part goes back one day to the 29th, and the .25 then adds six hours. The fraction
    // of 37758.604166666664 falls just short of 52200 seconds, so cutting it off would give
    // 14:29:59 instead of 14:30:00.
    const QList<std::pair<double, QString>> cases = {
        {0.0, "1899-12-30T00:00:00"},
        {44532.5, "2021-12-02T12:00:00"},
        {-1.25, "1899-12-29T06:00:00"}, // before 1899 the fraction still counts forward
        {2958465.9999884259, "9999-12-31T23:59:59"},
        {37758.604166666664, "2003-05-17T14:30:00"}, // the nearest second
        {-657434.0, "0100-01-01T00:00:00"},
    };
    for (const auto& [days, text] : cases)
        EXPECT_EQ(accessDateText(days).value_or("none"), text) << days;
    // These are the first day after 9999-12-31 and the last day before 0100-01-01. Outside that
    // range the function returns no value rather than a wrong date.
    EXPECT_FALSE(accessDateText(2958466.0));
    EXPECT_FALSE(accessDateText(-657435.0));
    // Currency is a whole number of ten-thousandths, so 127500 is 12.7500 and no rounding through
    // a double can creep in.
    EXPECT_EQ(currencyText(127500), "12.7500");
    // The part before the point is 0 here and cannot carry the sign, so the minus has to be kept
    // separately.
    EXPECT_EQ(currencyText(-5), "-0.0005");
    // The smallest qint64 has no positive counterpart in 64 bits, so taking its absolute value in
    // that type would overflow.
    EXPECT_EQ(currencyText(std::numeric_limits<qint64>::min()), "-922337203685477.5808");
    // The digits must be the shortest that give back the same single. Printed as a double, 0.1f
    // would show about 0.10000000149. The sum on the next line needs all of its 17 digits to read
    // back as the same double.
    EXPECT_EQ(singleText(0.1f), "0.1");
    EXPECT_EQ(doubleText(0.1 + 0.2), "0.30000000000000004");
}

namespace {

// kestrova's tables as the Access source gives them: libmdb's column types and value texts.
class MemorySource : public Source {
public:
    // Each row holds one value per column of shape, in the same order; add() builds them that way.
    struct Table {
        SourceTable shape;
        QList<QVariantList> rows;
    };
    QList<Table> content;

    QString formatName() const override { return "Access 2000-2003 (Jet 4)"; }
    QList<SourceTable> tables() override
    {
        QList<SourceTable> shapes;
        for (const Table& table : content)
            shapes.append(table.shape);
        return shapes;
    }
    // The table is looked up by name, and the first match wins. The reader gets its own list of
    // rows, so it does not depend on this source staying unchanged while it reads. An unknown name
    // gives a null pointer.
    std::unique_ptr<RowReader> rows(const SourceTable& shape) override
    {
        class Rows : public RowReader {
        public:
            explicit Rows(QList<QVariantList> rows) : m_rows(std::move(rows)) { }
            // Fills values and returns true for each row, in the order they were added. At the end
            // it returns false, leaves values as they were, and goes on returning false if called
            // again.
            bool next(QVariantList& values) override
            {
                if (m_next >= m_rows.size())
                    return false;
                values = m_rows[m_next++];
                return true;
            }

        private:
            QList<QVariantList> m_rows;
            int m_next = 0;
        };
        for (const Table& table : content) {
            if (table.shape.name == shape.name)
                return std::make_unique<Rows>(table.rows);
        }
        return nullptr;
    }

    // A table with the program's columns in Access types, rows given by column name (a yes/no
    // column libmdb always reports, as "0" when not given).
    void add(const QString& name, const FieldList& fields, const QList<QHash<QString, QString>>& rows,
        const QList<SourceColumn>& extra = {})
    {
        Table table;
        table.shape.name = name;
        // The program's columns come first, in schema order, and the extra ones follow. The rows
        // below are built from this finished list, so the extra columns get their values in the
        // same way.
        for (const FieldDef& field : fields)
            table.shape.columns.append(accessColumn(field));
        table.shape.columns += extra;
        table.shape.rowCount = rows.size();
        // The loop goes over the columns, not over the given names. A column that was not given
        // becomes null, or "0" for a yes/no column, and a misspelt name in a row is simply not
        // looked up, so its column turns up as null.
        for (const auto& given : rows) {
            QVariantList values;
            for (const SourceColumn& column : table.shape.columns) {
                if (given.contains(column.name))
                    values.append(given.value(column.name));
                else
                    values.append(column.type == ColumnType::Boolean ? QVariant("0") : QVariant());
            }
            table.rows.append(values);
        }
        content.append(table);
    }

private:
    // Goes from the program's field kind to an Access type, then through columnTypeOfMdb, so the
    // columns carry whatever that function makes of libmdb's types. Only text columns carry a
    // size.
    static SourceColumn accessColumn(const FieldDef& field)
    {
        SourceColumn column;
        column.name = field.name;
        // There is no default branch, so a new field kind needs its own case here; without one the
        // column would keep the type a new SourceColumn starts with.
        switch (field.kind) {
        case FieldKind::Text:
            column.type = columnTypeOfMdb(MDB_TEXT);
            column.size = field.size;
            break;
        case FieldKind::Memo:
            column.type = columnTypeOfMdb(MDB_MEMO);
            break;
        case FieldKind::Integer:
            column.type = columnTypeOfMdb(MDB_INT);
            break;
        case FieldKind::AutoInc:
            column.type = columnTypeOfMdb(MDB_LONGINT);
            // An AutoInc field is a long integer for libmdb, so the flag is what tells it from an
            // ordinary one.
            column.autoNumber = true;
            break;
        case FieldKind::Bool:
            column.type = columnTypeOfMdb(MDB_BOOL);
            break;
        case FieldKind::Float:
            column.type = columnTypeOfMdb(MDB_DOUBLE);
            break;
        case FieldKind::Currency:
            column.type = columnTypeOfMdb(MDB_MONEY);
            break;
        case FieldKind::DateTime:
            column.type = columnTypeOfMdb(MDB_DATETIME);
            break;
        }
        return column;
    }
};

// Returns all the fields of the named table, not just one: Version below uses two of them. A name
// missing from the schema gives an empty list, and add() would then build a table without those
// columns.
FieldList singleField(const QString& table)
{
    for (const TableDef& def : schemaTables()) {
        if (def.name == table)
            return def.fields;
    }
    return {};
}

} // namespace

// No public Access file holds kestrova's tables: they come through the source interface as
// libmdb reports them, and the program reads the result as its own database.
TEST(ConvertKestrovaTables, programReadsTheResultAsItsOwn)
{
    test::LocaleScope french(test::french());
    // The values are texts with a decimal point although the locale is French, so the conversion
    // must not read them by the rules of the current locale. Columns left out of the row, such as
    // Version, arrive as null, and the last servo check relies on that.
    MemorySource source;
    source.add("Donnees_Servos", servoFields(),
        {{{"Servo", "S3003"}, {"Fabriquant", "Futaba"}, {"Commande", "Analogique"}, {"Pignons", "Nylon"}, {"Rlts", "1"},
            {"HV", "0"}, {"Plat", "1"}, {"Prix", "12.5000"}, {"Poids", "37.2"},
            {"Donnees_constructeur", "4,8 V : 3,2 kg.cm\r\n6 V : 4,1 kg.cm"}, {"Photos", "s3003"},
            {"Date", "2003-05-17T14:30:00"}, {"Testeur", "Jean"}, {QStringLiteral("Flèche"), "1.5"}, {"V1", "4.8"},
            {"Couple1", "3200"}, {"Vitesse1", "0.23"}, {"aCouple1", "0.12345678901234568"}, {"bVitesse1", "-2.5e-05"},
            {"Id", "7"}, {"Voir", "1"}, {"Commercialise", "1"}, {"Etanche", "1"}}},
        {{"Etanche", columnTypeOfMdb(MDB_BOOL)}});
    // The torques are deliberately out of order, 0, 1200, 600, 2400, so that a sort anywhere on
    // the way would show. Id 7 ties the points to the servo above.
    source.add("Donnees_Mesures", measurementFields(),
        {{{"Id", "7"}, {"V1", "4.8"}, {"Couple", "0"}, {"Vitesse", "0.18"}, {"Test 1", "1"}},
            {{"Id", "7"}, {"V1", "4.8"}, {"Couple", "1200"}, {"Vitesse", "0.2"}, {"Test 1", "0"}},
            {{"Id", "7"}, {"V1", "4.8"}, {"Couple", "600"}, {"Vitesse", "0.19"}, {"Test 1", "1"}},
            {{"Id", "7"}, {"V1", "4.8"}, {"Couple", "2400"}, {"Vitesse", "0.22"}, {"Test 1", "1"}}});
    source.add("Fabriquants", singleField("Fabriquants"), {{{"Fabriquant", "Futaba"}}});
    source.add("Pignons", singleField("Pignons"), {{{"Pignons", "Nylon"}}});
    source.add("Commande", singleField("Commande"), {{{"Commande", "Analogique"}}});
    source.add("Roulements", singleField("Roulements"), {{{"Roulements", "1"}}});
    source.add("Testeurs", singleField("Testeurs"), {{{"Testeur", "Jean"}}});
    source.add("Version", singleField("Version"), {{{"NumVersion", "3.1"}, {"DateVersion", "2011-02-03T00:00:00"}}});

    QTemporaryDir folder;
    // The file needs this exact name because the data module is later given the folder alone.
    const QString path = QDir(folder.path()).filePath(kDatabaseFileName);
    ConversionReport report;
    {
        // The scope destroys the destination before the data module opens the same file.
        SqliteDestination destination(path, false);
        report = convertDatabase(source, destination);
    }
    // An empty text means that the schema check found nothing missing, unlike the fixtures, where
    // it names an absent table.
    EXPECT_EQ(report.schemaProblem, QString());
    EXPECT_EQ(report.tables, 8);
    // One servo, four points and one row in each of the six small tables.
    EXPECT_EQ(report.rows, 11);

    DataModule data;
    data.openAll(folder.path(), DataModule::Mode::Consultation); // lists the servos marked Voir
    Dataset& servos = data.ADOQueryFiltre();
    ASSERT_EQ(servos.recordCount(), 1);
    EXPECT_EQ(servos.text("Servo"), "S3003");
    // The servo keeps its number 7 although the column is an automatic one. A fresh number would
    // cut it off from its points, which refer to it by Id.
    EXPECT_EQ(servos.number("Id"), 7);
    EXPECT_EQ(servos.text("Prix"), formatCurrency(12.5));
    // One false and one true flag are checked, so a conversion that gave all flags the same value
    // would fail.
    EXPECT_FALSE(servos.flag("HV"));
    EXPECT_TRUE(servos.flag("Plat"));
    EXPECT_EQ(servos.value("Date").toDateTime(), QDateTime(QDate(2003, 5, 17), QTime(14, 30)));
    EXPECT_EQ(servos.text("Date"), dateTimeText(QDateTime(QDate(2003, 5, 17), QTime(14, 30))));
    EXPECT_EQ(servos.text("Donnees_constructeur"), "4,8 V : 3,2 kg.cm\r\n6 V : 4,1 kg.cm");
    // The comparison is exact, which a double allows only if all the digits of the text were taken
    // over. The next line does the same for a number with an exponent.
    EXPECT_EQ(servos.number("aCouple1"), 0.12345678901234568);
    EXPECT_EQ(servos.number("bVitesse1"), -2.5e-05);
    EXPECT_EQ(servos.text(QStringLiteral("Flèche")), "1,5");
    EXPECT_EQ(servos.text("Rlts"), "1");
    EXPECT_TRUE(servos.value("Version").isNull());

    // The points of the set in the order they were entered, not sorted by torque.
    Dataset& points = data.measurementList(1);
    ASSERT_EQ(points.recordCount(), 4);
    QStringList torques;
    QList<bool> passes;
    // Records are counted from 1 and up to the count itself, and the data set must be moved before
    // its fields are read.
    for (int rec = 1; rec <= points.recordCount(); ++rec) {
        points.moveTo(rec);
        torques.append(points.text("Couple"));
        passes.append(points.flag("Test 1"));
    }
    // Sorted by torque, 600 would come before 1 200.
    EXPECT_EQ(torques, QStringList({"0", QStringLiteral("1 200"), "600", QStringLiteral("2 400")}));
    // The single false belongs to the 1 200 point, so the flags must have stayed with their own
    // rows.
    EXPECT_EQ(passes, QList<bool>({true, false, true, true}));

    // A column of an older version of the table is kept, with the generic kind of its type.
    EXPECT_EQ(column(data.ADOConnectionServos(), "SELECT Etanche FROM Donnees_Servos").value(0).toInt(), 1);
    // The program's own index of the points.
    EXPECT_EQ(column(data.ADOConnectionServos(), "SELECT count(*) FROM sqlite_master WHERE name = 'Mesures_Id_V1'")
                  .value(0)
                  .toInt(),
        1);
}

// A value its column cannot hold stops the conversion, naming where it is; nothing is written.
TEST(ConvertKestrovaTables, anUnreadableValueStopsTheConversion)
{
    MemorySource source;
    // Couple is a numeric column, so this word cannot be converted. Id is readable, which makes
    // Couple the column to be named in the message.
    source.add("Donnees_Mesures", measurementFields(), {{{"Id", "7"}, {"Couple", "beaucoup"}}});
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath("out.sqlite");
    // The expected text names value, column, table and row, with rows counted from 1.
    EXPECT_EQ(test::thrownMessage([&] {
        // The destination lives inside the lambda, so the exception destroys it before the folder
        // is listed. Whatever it had begun to write must be gone by then.
        SqliteDestination destination(path, false);
        convertDatabase(source, destination);
    }),
        QStringLiteral("La valeur « beaucoup » de la colonne « Couple » de la table « Donnees_Mesures » "
                       "(ligne 1) n'est pas lisible comme une valeur de ce type."));
    // Hidden files are included, so a leftover temporary file would fail the test too.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// A kestrova SQLite database converts to an equal one: same rows, same values, same order.
TEST(ConvertSqlite, aKestrovaDatabaseConvertsToAnEqualOne)
{
    test::WorkingFolder folder(true, 12);
    const QString source = folder.file(kDatabaseFileName);
    const QString copy = folder.file("copie.sqlite");
    ConversionReport report;
    {
        // Source and destination are destroyed at the end of this scope, before both files are
        // opened for the comparison.
        SqliteSource sqlite(source);
        SqliteDestination destination(copy, false);
        report = convertDatabase(sqlite, destination);
    }
    EXPECT_EQ(report.schemaProblem, QString());
    Database original;
    original.open(source, true);
    Database converted;
    converted.open(copy, true);
    for (const TableDef& table : schemaTables()) {
        // Sorting both sides by rowid compares the order of insertion as well as the values.
        const QString sql = QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(Database::quote(table.name));
        QSqlQuery a = original.exec(sql);
        QSqlQuery b = converted.exec(sql);
        int rows = 0;
        while (a.next()) {
            // A copy with too few rows stops here; one with too many is caught after the loop.
            ASSERT_TRUE(b.next()) << table.name.toStdString();
            for (int i = 0; i < a.record().count(); ++i) {
                const QString name = a.record().fieldName(i);
                // The copy's value is fetched by column name, so the columns may stand in another
                // order there. A name missing from the copy gives an invalid value, which fails
                // against a real one.
                EXPECT_EQ(a.value(i), b.value(name)) << table.name.toStdString() << "." << name.toStdString();
            }
            ++rows;
        }
        EXPECT_FALSE(b.next());
        // Two empty tables would compare as equal and prove nothing, so each table of the schema
        // must bring at least one row.
        EXPECT_GT(rows, 0) << table.name.toStdString();
    }
}
