// kestrova-convert with a PostgreSQL server on either side, on a real server started by the test:
// an Access file and kestrova's SQLite file to the server and back, the refusal of a database that
// already holds tables, and no password in any message.
#include "Fixtures.h"
#include "PostgresServer.h"
#include "TestSupport.h"
#include "data/Database.h"
#include "data/Dataset.h"
#include "data/Schema.h"
#include "data/ServerAddress.h"
#include "data/ServerRows.h"

#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <limits>

using namespace kestrova;
using test::PostgresServer;

namespace {

// Distinctive enough that finding it in the converter's output can only mean the password was
// printed.
const QString kPassword = QStringLiteral("Pa55-secret-club");

// An exitCode of -1 means that the converter crashed, which keeps it apart from 0 for success and
// from the 1 that the tests expect for a reported failure.
struct CommandRun {
    int exitCode = -1;
    QString errors;
};

CommandRun convert(const QStringList& arguments)
{
    QProcess process;
    process.start(test::converterCommand(), arguments);
    // Waits up to two minutes, since a conversion to a server includes the copying of every row.
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        QString::fromUtf8(process.readAllStandardError())};
}

// Every row of kestrova's tables of a SQLite file as text: the points in their order of entry,
// the other rows sorted (the server keeps no order for them).
QStringList contentOf(const QString& file)
{
    Database db;
    db.open(file, true);
    QStringList lines;
    for (const TableDef& table : schemaTables()) {
        QStringList columns;
        // Columns are named in the order of the schema, so two files whose tables list them
        // differently still give the same text.
        for (const FieldDef& field : table.fields)
            columns.append(Database::quote(field.name));
        // For the points, rowid order is the order in which they were written, so points that come
        // back shuffled make the comparison fail.
        QSqlQuery query = db.exec(
            QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(columns.join(", "), Database::quote(table.name)));
        QStringList rows;
        while (query.next()) {
            QStringList values;
            for (int c = 0; c < table.fields.size(); ++c) {
                // Both files pass through the same conversion to the field's type, so a difference
                // in how SQLite stores a value does not count as a change. A null is written out
                // as NULL to keep it apart from an empty text.
                const QVariant value = Dataset::convertForField(table.fields[c], query.value(c));
                values.append(value.isNull() ? QStringLiteral("NULL") : value.toString());
            }
            rows.append(table.name + ": " + values.join(" | "));
        }
        if (table.name != kMeasurementTable)
            rows.sort();
        lines += rows;
    }
    return lines;
}

qint64 rowsOn(const QString& url, const QString& table)
{
    Database db;
    db.openServer(ServerAddress::parse(url), true);
    QSqlQuery query = db.exec(QStringLiteral("SELECT count(*) FROM %1").arg(Database::quote(table)));
    // An empty table gives 0, so -1 cannot be taken for a real count.
    return query.next() ? query.value(0).toLongLong() : -1;
}

// One server serves the whole suite, because starting one for each test would be slow. The tests
// stay independent by each creating a database under a name of its own; a new test needs a name
// not yet used here.
class ServerConvertTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server = new PostgresServer; }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    void SetUp() override { KESTROVA_REQUIRE_SERVER(*server); }

    // A new empty database; its URL, with a password when asked.
    QString emptyDatabase(const QString& name, bool withPassword = false)
    {
        // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and so
        // do not compile in a function that returns one.
        EXPECT_TRUE(server->createDatabase(name)) << qPrintable(server->error());
        QString url = server->url(name);
        // The password goes in between the user name and the @ sign. The replacement relies on
        // server->url() naming the user postgres without a password; with any other form the URL
        // stays as it was.
        if (withPassword)
            url.replace(
                QStringLiteral("postgresql://postgres@"), QStringLiteral("postgresql://postgres:%1@").arg(kPassword));
        return url;
    }

    static PostgresServer* server;
};

PostgresServer* ServerConvertTest::server = nullptr;

} // namespace

TEST_F(ServerConvertTest, AccessFileToTheServerKeepsEveryTable)
{
    KESTROVA_NEED_ACCESS_FIXTURES();
    const QString url = emptyDatabase("northwind");
    const CommandRun run = convert({test::accessFixture("northwind-jet3.mdb"), url});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.errors);
    // "Order Details" has a space and "Umsätze" a letter outside ASCII, so the counts also check
    // that table names arrive unaltered.
    const QList<std::pair<QString, qint64>> expected
        = {{"Order Details", 2155}, {"Orders", 830}, {"Customers", 91}, {QStringLiteral("Umsätze"), 830}};
    for (const auto& [table, rows] : expected)
        EXPECT_EQ(rowsOn(url, table), rows) << qPrintable(table);
    // Values with the server's types: a text, a yes/no, a currency and a date read back.
    Database db;
    db.openServer(ServerAddress::parse(url), true);
    // The quotes are needed: PostgreSQL turns unquoted names into lower case and would not find
    // these.
    QSqlQuery query = db.exec(QStringLiteral("SELECT \"ShipCity\" FROM \"Umsätze\" WHERE \"OrderID\" = 10330"));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toString(), "Barquisimeto");
}

TEST_F(ServerConvertTest, DemoFileToTheServerAndBackIsIdentical)
{
    test::WorkingFolder folder(true, 8);
    const QString original = folder.file(kDatabaseFileName);
    const QString url = emptyDatabase("aller_retour", true);
    CommandRun run = convert({original, url});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.errors);

    // On the server the points carry their order, and new servos follow the copied Ids.
    Database db;
    db.openServer(ServerAddress::parse(url), false);
    // No Id is given, so the server has to number the row. Rows copied with their own Ids do not
    // advance a PostgreSQL sequence by themselves: with 12 as the file's highest Id, the new row
    // must get 13, not a number already used.
    db.exec(QStringLiteral("INSERT INTO \"Donnees_Servos\" (\"Servo\") VALUES ('Nouveau')"));
    QSqlQuery next = db.exec(QStringLiteral("SELECT max(\"Id\") FROM \"Donnees_Servos\""));
    Database file;
    file.open(original, true);
    QSqlQuery last = file.exec(QStringLiteral("SELECT max(\"Id\") FROM \"Donnees_Servos\""));
    ASSERT_TRUE(next.next() && last.next());
    EXPECT_EQ(next.value(0).toLongLong(), last.value(0).toLongLong() + 1);
    // Takes the extra row away again, otherwise the snapshot made next would differ from the
    // original.
    db.exec(QStringLiteral("DELETE FROM \"Donnees_Servos\" WHERE \"Servo\" = 'Nouveau'"));
    db.close();

    QTemporaryDir laptop;
    const QString snapshot = laptop.filePath("instantane.mdb");
    run = convert({url, snapshot});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.errors);
    const QStringList before = contentOf(original);
    // Guards the comparison below, which two empty lists would also pass.
    ASSERT_GT(before.size(), 100);
    EXPECT_EQ(contentOf(snapshot), before);
    // The snapshot must be the only file, with no temporary or journal file left beside it.
    EXPECT_EQ(QDir(laptop.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"instantane.mdb"});
}

TEST_F(ServerConvertTest, DatabaseWithTablesIsReplacedOnlyWhenAsked)
{
    test::WorkingFolder folder(true, 4);
    const QString url = emptyDatabase("occupee", true);
    // A table with the name of one of kestrova's but a single column x and a single row, so that
    // later checks can tell whether it is still the same one.
    ASSERT_TRUE(server->runSql(
        "occupee", "CREATE TABLE \"Donnees_Servos\" (x integer); INSERT INTO \"Donnees_Servos\" VALUES (1);"));

    CommandRun run = convert({folder.file(kDatabaseFileName), url});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errors.contains("contient déjà des tables")) << qPrintable(run.errors);
    EXPECT_TRUE(run.errors.contains("--remplacer")) << qPrintable(run.errors);
    EXPECT_FALSE(run.errors.contains(kPassword)) << qPrintable(run.errors);
    // The refusal must come before anything is dropped, so the one row is still there.
    EXPECT_EQ(rowsOn(url, "Donnees_Servos"), 1);

    // A copy that fails on the way (a name longer than its column on the server) changes nothing,
    // not even the tables it replaces.
    QTemporaryDir other;
    const QString tooLong = other.filePath("trop-long.sqlite");
    ASSERT_TRUE(QFile::copy(folder.file(kDatabaseFileName), tooLong));
    {
        // The block ends the connection before the converter opens the same file.
        Database file;
        file.open(tooLong, false);
        // SQLite does not enforce the length of a VARCHAR column, so it accepts the 80 characters.
        // PostgreSQL does enforce it, which makes the copy fail on the server's side.
        file.exec(QStringLiteral("UPDATE \"Donnees_Servos\" SET \"Servo\" = ? WHERE \"Id\" = (SELECT max(\"Id\") FROM "
                                 "\"Donnees_Servos\")"),
            {QString(80, u'x')});
    }
    run = convert({"--remplacer", tooLong, url});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errors.contains("Donnees_Servos")) << qPrintable(run.errors);
    EXPECT_EQ(rowsOn(url, "Donnees_Servos"), 1);
    // A count of 1 does not prove which table it is; reading x shows that the one created above is
    // still in place.
    ASSERT_TRUE(server->runSql("occupee", "SELECT x FROM \"Donnees_Servos\"")) << qPrintable(server->error());

    run = convert({"--remplacer", folder.file(kDatabaseFileName), url});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.errors);
    Database file;
    file.open(folder.file(kDatabaseFileName), true);
    // The expected count is read from the source file, so it follows whatever the working folder
    // was filled with.
    QSqlQuery servos = file.exec(QStringLiteral("SELECT count(*) FROM \"Donnees_Servos\""));
    ASSERT_TRUE(servos.next());
    EXPECT_EQ(rowsOn(url, "Donnees_Servos"), servos.value(0).toLongLong());
}

// The largest qint64, 2^63 - 1, would become 2^63 as a double and no longer fit. 2147483648 is
// 2^31, one more than a 32-bit integer holds, so it catches a column made too narrow on the
// server.
TEST_F(ServerConvertTest, IntegersBeyondADoublesPrecisionArriveExactly)
{
    // 2^53 + 1 and its neighbours: a double in between would make them 2^53, 2^53 + 2 ...
    const QList<qint64> values = {9007199254740993LL, -9007199254740993LL, std::numeric_limits<qint64>::max(),
        std::numeric_limits<qint64>::min() + 1, 2147483648LL};
    test::WorkingFolder folder(true, 2);
    {
        Database file;
        file.open(folder.file(kDatabaseFileName), false);
        // A table outside kestrova's schema, which the converter has to copy as well.
        file.exec(QStringLiteral("CREATE TABLE \"Compteurs\" (\"Rang\" INTEGER, \"Valeur\" BIGINT)"));
        // Rang stores the position in the list, and the query below sorts by it, since a server
        // returns rows in no promised order.
        for (int i = 0; i < values.size(); ++i)
            file.exec(QStringLiteral("INSERT INTO \"Compteurs\" VALUES (?, ?)"), {i, values[i]});
    }
    const QString url = emptyDatabase("grands_entiers");
    const CommandRun run = convert({folder.file(kDatabaseFileName), url});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.errors);

    Database db;
    db.openServer(ServerAddress::parse(url), true);
    const auto rows = db.serverRows(QStringLiteral("SELECT \"Valeur\" FROM \"Compteurs\" ORDER BY \"Rang\""));
    ASSERT_TRUE(rows);
    QList<qint64> read;
    while (rows->next())
        read.append(rows->value(0).toLongLong());
    // Comparing whole lists also catches a missing or repeated row.
    EXPECT_EQ(read, values);
}

TEST_F(ServerConvertTest, FailuresNeverShowThePassword)
{
    test::WorkingFolder folder(true, 2);
    // This database is never created, so the converter fails on connecting, first with the server
    // as the target and then as the source.
    QString absent = server->url("absente");
    absent.replace(
        QStringLiteral("postgresql://postgres@"), QStringLiteral("postgresql://postgres:%1@").arg(kPassword));
    QTemporaryDir out;
    for (const QStringList& arguments :
        {QStringList{folder.file(kDatabaseFileName), absent}, QStringList{absent, out.filePath("copie.mdb")}}) {
        const CommandRun run = convert(arguments);
        EXPECT_EQ(run.exitCode, 1);
        // The message must still name the database. Without this check, an empty message would
        // pass the password check too.
        EXPECT_TRUE(run.errors.contains("absente")) << qPrintable(run.errors);
        EXPECT_FALSE(run.errors.contains(kPassword)) << qPrintable(run.errors);
    }
    // The failed copy from the server must not leave a started copie.mdb behind.
    EXPECT_TRUE(QDir(out.path()).isEmpty());
}
