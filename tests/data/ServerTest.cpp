// The data module on a real PostgreSQL server started by the test: the copy there and back,
// read-only consultation, connection errors, two maintainers saving the same servo (on a server
// and on one SQLite file), a server stopped in the middle of an edit, a connection lost during
// the COMMIT of a save, and what each action waits for across a network (a proxy on the loopback
// that delays and counts).
#include "LatencyProxy.h"
#include "PostgresServer.h"
#include "TestSupport.h"
#include "common/Errors.h"
#include "common/Messages.h"
#include "compare/Basket.h"
#include "compare/ComparDrawing.h"
#include "data/DataModule.h"
#include "data/DatabaseCopy.h"
#include "data/LibPq.h"
#include "data/PointRows.h"
#include "data/Schema.h"
#include "data/ServerRows.h"
#include "data/StartupChecks.h"

#include <QSqlQuery>

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace kestrova;
using test::LatencyProxy;
using test::PostgresServer;

namespace {

// Every row of every kestrova table, as text, the points in their order of entry.
QStringList contentOf(Database& db)
{
    QStringList lines;
    for (const TableDef& table : schemaTables()) {
        QStringList columns;
        for (const FieldDef& field : table.fields)
            columns.append(Database::quote(field.name));
        QString sql = QStringLiteral("SELECT %1 FROM %2").arg(columns.join(", "), Database::quote(table.name));
        if (table.name == kMeasurementTable)
            sql += " ORDER BY " + Database::quote(db.engine().pointOrderColumn());
        else
            sql += " ORDER BY 1";
        QSqlQuery query = db.exec(sql);
        while (query.next()) {
            QStringList values;
            for (int c = 0; c < table.fields.size(); ++c) {
                const QVariant value = Dataset::convertForField(table.fields[c], query.value(c));
                values.append(value.isNull() ? QStringLiteral("NULL") : value.toString());
            }
            lines.append(table.name + ": " + values.join(" | "));
        }
    }
    return lines;
}

QString messageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const AppError& error) {
        return error.message();
    }
    return QString();
}

class ServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server = new PostgresServer;
        if (server->isRunning())
            network = new LatencyProxy(server->port(), kNetworkDelayMs);
    }
    static void TearDownTestSuite()
    {
        delete network;
        network = nullptr;
        delete server;
        server = nullptr;
    }
    void SetUp() override
    {
        KESTROVA_REQUIRE_SERVER(*server);
        ASSERT_TRUE(network->isRunning()) << qPrintable(network->error());
    }

    // The demo database of the folder copied to a new server database; its URL, through the
    // Unix socket or, across the network, through TCP and a proxy.
    QString serverCopy(const QString& name, const LatencyProxy* proxy = nullptr)
    {
        static int made = 0;
        const QString url = server->copyOf(folder.file(kDatabaseFileName), name + QString::number(++made));
        EXPECT_FALSE(url.isEmpty()) << qPrintable(server->error());
        return proxy ? server->tcpUrl(ServerAddress::parse(url).databaseName, proxy->port()) : url;
    }

    // Each direction of the network delayed by half a 50 ms round trip.
    static constexpr int kNetworkDelayMs = 25;

    // One value read by a fresh connection (the file's when url is empty).
    QVariant stored(const QString& url, const QString& sql, const QVariantList& values)
    {
        DataModule reader;
        reader.openAll(folder.path(), DataModule::Mode::Consultation, url);
        QSqlQuery query = reader.ADOConnectionServos().exec(sql, values);
        return query.next() ? query.value(0) : QVariant();
    }

    static PostgresServer* server;
    static LatencyProxy* network;
    test::WorkingFolder folder{true, 8};
};

PostgresServer* ServerTest::server = nullptr;
LatencyProxy* ServerTest::network = nullptr;

// A test run on the server through its Unix socket and again across the network.
class ServerPaths : public ServerTest, public ::testing::WithParamInterface<bool> {
protected:
    QString serverCopy(const QString& name) { return ServerTest::serverCopy(name, GetParam() ? network : nullptr); }
};

std::string pathName(const ::testing::TestParamInfo<bool>& info)
{
    return info.param ? "Reseau50ms" : "SocketLocal";
}

} // namespace

TEST_F(ServerTest, CopyToTheServerAndBackGivesIdenticalData)
{
    Database file;
    file.open(folder.file(kDatabaseFileName), true);
    const QStringList original = contentOf(file);
    ASSERT_GT(original.size(), 100);

    const QString url = serverCopy("aller_retour");
    Database onServer;
    onServer.openServer(ServerAddress::parse(url), true);
    EXPECT_EQ(contentOf(onServer), original);

    test::WorkingFolder back(false);
    Database snapshot;
    snapshot.create(back.file(kDatabaseFileName));
    copyDatabase(onServer, snapshot, false);
    EXPECT_EQ(contentOf(snapshot), original);

    // A destination that holds tables is refused, and left as it was, unless replaced.
    const QString refused = messageOf([&] { copyDatabase(onServer, snapshot, false); });
    EXPECT_TRUE(refused.contains("contient déjà des tables")) << qPrintable(refused);
    copyDatabase(onServer, snapshot, true);
    EXPECT_EQ(contentOf(snapshot), original);
}

// The check of servos sharing an Id reads no row while a unique index on Id stands, and finds
// them once it is gone.
TEST_F(ServerTest, ServosSharingAnIdAreFoundWithoutTheUniqueIndex)
{
    const QString url = serverCopy("ids");
    Database db;
    db.openServer(ServerAddress::parse(url), false);
    EXPECT_TRUE(duplicateServoIds(db).isEmpty());
    // A unique index on some rows only rules nothing out.
    db.exec("CREATE UNIQUE INDEX \"Ids_Negatifs\" ON \"Donnees_Servos\" (\"Id\") WHERE \"Id\" < 0");
    db.exec("ALTER TABLE \"Donnees_Servos\" DROP CONSTRAINT \"Donnees_Servos_pkey\"");
    db.exec("INSERT INTO \"Donnees_Servos\" SELECT * FROM \"Donnees_Servos\" WHERE \"Id\" = (SELECT min(\"Id\") FROM "
            "\"Donnees_Servos\")");
    EXPECT_EQ(
        duplicateServoIds(db), QStringList(stored(url, "SELECT min(\"Id\") FROM \"Donnees_Servos\"", {}).toString()));
}

// Points stored right after the opening, while the reads still go through the program's own
// connection: the transaction's statements run on it, and a refused row takes the others back.
TEST_F(ServerTest, PointsAreStoredOnTheConnectionTheOpeningUsed)
{
    const QString url = serverCopy("points");
    DataModule data;
    data.openAll(folder.path(), DataModule::Mode::Update, url);
    ASSERT_NE(data.ADOConnectionServos().serverHandle(), nullptr);
    Dataset& points = data.measurementList(1);
    points.settle();
    const int before = points.recordCount();
    ASSERT_GT(before, 0);
    appendPointRows(data, 1, {{{"Couple", 100.0}}, {{"Couple", 200.0}}});
    EXPECT_EQ(points.recordCount(), before + 2);
    const QVariant id = data.ADOQueryFiltre().value("Id");
    const auto storedPoints = [&] {
        return stored(url, "SELECT count(*) FROM \"Donnees_Mesures\" WHERE \"Id\" = ? AND \"V1\" = ?",
            {id, data.ADOQueryFiltre().value("V1")})
            .toInt();
    };
    EXPECT_EQ(storedPoints(), before + 2);
    EXPECT_THROW(
        appendPointRows(data, 1, {{{"Couple", 300.0}}, {{"Couple", 400.0}, {"Vitesse2", 0.1}}}), DatabaseError);
    EXPECT_EQ(storedPoints(), before + 2);
}

TEST_F(ServerTest, ModulesShowTheSameListsOnTheServerAsOnTheFile)
{
    {
        // Values at the edges of each kind; the other servos keep the demo's.
        Database file;
        file.open(folder.file(kDatabaseFileName), false);
        file.exec(QStringLiteral("UPDATE \"Donnees_Servos\" SET \"Servo\" = ?, \"Fabriquant\" = NULL, \"Rlts\" = ?, "
                                 "\"Prix\" = ?, \"Date\" = ?, \"Donnees_constructeur\" = ?, \"HV\" = NULL, "
                                 "\"Poids\" = ? WHERE \"Id\" = (SELECT min(\"Id\") FROM \"Donnees_Servos\")"),
            {QStringLiteral("Éole « ç » 😀"), 2147483647, 1234.5678, "1999-12-31T23:59:58",
                QStringLiteral("Ligne 1\nLigne\t2 — accentuée ü\\ 😀"), -0.1});
        file.exec(QStringLiteral("UPDATE \"Donnees_Servos\" SET \"Rlts\" = ?, \"Prix\" = ?, \"Date\" = ?, "
                                 "\"Commentaires_testeur\" = NULL, \"Poids\" = NULL, \"Plat\" = 1 "
                                 "WHERE \"Id\" = (SELECT max(\"Id\") FROM \"Donnees_Servos\")"),
            {-2147483647, -0.0001, "1900-03-01T00:00:00"});
    }
    const QString url = serverCopy("memes_listes");
    for (auto mode : {DataModule::Mode::Consultation, DataModule::Mode::Update}) {
        DataModule onFile;
        onFile.openAll(folder.path(), mode);
        DataModule onServer;
        onServer.openAll(folder.path(), mode, url);
        Dataset& fileList = onFile.ADOQueryFiltre();
        Dataset& serverList = onServer.ADOQueryFiltre();
        ASSERT_EQ(serverList.recordCount(), fileList.recordCount());
        for (int rec = 1; rec <= fileList.recordCount(); ++rec) {
            fileList.moveTo(rec);
            serverList.moveTo(rec);
            EXPECT_EQ(serverList.value("Id"), fileList.value("Id"));
            EXPECT_EQ(serverList.text("Date"), fileList.text("Date"));
            EXPECT_EQ(serverList.text("Prix"), fileList.text("Prix"));
            for (int n = 1; n <= 3; ++n) {
                Dataset& a = onFile.measurementList(n);
                Dataset& b = onServer.measurementList(n);
                ASSERT_EQ(b.recordCount(), a.recordCount());
                for (int p = 1; p <= a.recordCount(); ++p)
                    EXPECT_EQ(b.rowAt(p).values(), a.rowAt(p).values());
            }
        }
        EXPECT_EQ(onServer.ADOQueryFabriquant().recordCount(), onFile.ADOQueryFabriquant().recordCount());
        EXPECT_EQ(onServer.ADOQueryVersion().text("NumVersion"), onFile.ADOQueryVersion().text("NumVersion"));
        // Every cell, with its type and its null.
        const auto sameCells = [](const Dataset& a, const Dataset& b) {
            SCOPED_TRACE(qPrintable(a.name()));
            ASSERT_EQ(b.recordCount(), a.recordCount());
            ASSERT_EQ(b.fieldNames(), a.fieldNames());
            for (int rec = 1; rec <= a.recordCount(); ++rec) {
                for (int c = 0; c < a.fieldNames().size(); ++c) {
                    const QVariant expected = a.rowAt(rec).value(c);
                    const QVariant read = b.rowAt(rec).value(c);
                    EXPECT_EQ(read.typeId(), expected.typeId()) << rec << " " << c;
                    EXPECT_EQ(read.isNull(), expected.isNull()) << rec << " " << c;
                    EXPECT_EQ(read, expected) << rec << " " << c << " " << qPrintable(read.toString()) << " / "
                                              << qPrintable(expected.toString());
                }
            }
        };
        sameCells(onFile.ADOQueryFiltre(), onServer.ADOQueryFiltre());
        sameCells(onFile.ADOQueryFabriquant(), onServer.ADOQueryFabriquant());
        sameCells(onFile.ADOQueryVersion(), onServer.ADOQueryVersion());
        // The edge values themselves, not only their agreement.
        Dataset& list = onServer.ADOQueryFiltre();
        bool seen = false;
        for (int rec = 1; rec <= list.recordCount(); ++rec) {
            const RowView row = list.rowAt(rec);
            if (row.value(list.fieldIndex("Rlts")).toLongLong() != 2147483647)
                continue;
            seen = true;
            EXPECT_EQ(row.value(list.fieldIndex("Servo")).toString(), QStringLiteral("Éole « ç » 😀"));
            EXPECT_TRUE(row.value(list.fieldIndex("Fabriquant")).isNull());
            EXPECT_EQ(row.value(list.fieldIndex("Prix")).toDouble(), 1234.5678);
            EXPECT_EQ(
                row.value(list.fieldIndex("Date")).toDateTime(), QDateTime(QDate(1999, 12, 31), QTime(23, 59, 58)));
            EXPECT_EQ(row.value(list.fieldIndex("Donnees_constructeur")).toString(),
                QStringLiteral("Ligne 1\nLigne\t2 — accentuée ü\\ 😀"));
        }
        EXPECT_TRUE(seen);
    }
}

// In consultation the list on a server comes with the fields it shows; the others come for the
// row shown, or for every row when a pass over the list first needs one (a sort, a filter):
// what the list then holds is the file's, and a servo gone meanwhile shows them empty.
TEST_F(ServerTest, FieldsTheListDoesNotShowComeWhenFirstUsed)
{
    const QString url = serverCopy("champs_plus_tard");
    DataModule onFile;
    onFile.openAll(folder.path(), DataModule::Mode::Consultation);
    DataModule onServer;
    onServer.openAll(folder.path(), DataModule::Mode::Consultation, url);
    Dataset& fileList = onFile.ADOQueryFiltre();
    Dataset& serverList = onServer.ADOQueryFiltre();
    ASSERT_GE(fileList.recordCount(), 3);
    // The row shown, then a sort on a date and a filter on a number over every row.
    EXPECT_EQ(serverList.text("Vitesse1"), fileList.text("Vitesse1"));
    EXPECT_EQ(serverList.text("Date"), fileList.text("Date"));
    const qint64 gone = serverList.rowAt(serverList.recordCount()).value(serverList.fieldIndex("Id")).toLongLong();
    {
        Database writer;
        writer.openServer(ServerAddress::parse(url), false);
        writer.exec(QStringLiteral("DELETE FROM \"Donnees_Servos\" WHERE \"Id\" = ?"), {gone});
    }
    for (Dataset* list : {&fileList, &serverList}) {
        list->setOrder(list->fieldIndex("Date"), Qt::DescendingOrder);
        const int speed = list->fieldIndex("Vitesse1");
        list->setFilter([speed](const RowView& row) { return row.number(speed).value_or(0) > 0.1; });
    }
    const auto ids = [](const Dataset& list) {
        QList<qint64> all;
        for (int rec = 1; rec <= list.recordCount(); ++rec)
            all.append(list.rowAt(rec).value(list.fieldIndex("Id")).toLongLong());
        return all;
    };
    const QList<qint64> onFileIds = ids(fileList);
    QList<qint64> expected = onFileIds;
    expected.removeOne(gone);
    QList<qint64> read = ids(serverList);
    read.removeOne(gone);
    EXPECT_EQ(read, expected);
    EXPECT_GT(read.size(), 0);
    for (int rec = 1; rec <= serverList.recordCount(); ++rec) {
        const RowView row = serverList.rowAt(rec);
        const qint64 id = row.value(serverList.fieldIndex("Id")).toLongLong();
        if (id == gone) {
            EXPECT_TRUE(row.value(serverList.fieldIndex("Date")).isNull());
            continue;
        }
        const RowView same = fileList.rowAt(int(onFileIds.indexOf(id)) + 1);
        for (int c = 0; c < fileList.fieldNames().size(); ++c)
            EXPECT_EQ(row.value(c), same.value(c)) << id << " " << qPrintable(fileList.fieldNames()[c]);
    }
}

// Each type the server sends in binary form, read back as Qt's value of the same cell.
TEST_F(ServerTest, ServerValuesAreDecodedFromTheirBinaryForm)
{
    const QString url = serverCopy("valeurs");
    Database db;
    db.openServer(ServerAddress::parse(url), true);
    struct Case {
        const char* sql;
        QVariant expected;
    };
    const QList<Case> cases = {
        {"true", true},
        {"(-32768)::int2", -32768},
        {"(-2147483648)::int4", int(-2147483648LL)},
        {"9007199254740993::int8", qint64(9007199254740993LL)},
        {"-1.5::float4", -1.5},
        {"0.1::float8", 0.1},
        {"1234.5678::numeric(19,4)", 1234.5678},
        {"-0.0001::numeric(19,4)", -0.0001},
        {"0::numeric(19,4)", 0.0},
        {"123456789012345.6789::numeric(19,4)", 123456789012345.6789},
        {"1e20::numeric", 1e20},
        {"'NaN'::numeric", std::numeric_limits<double>::quiet_NaN()},
        {"'2024-02-29'::date", QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
        {"'1969-07-20 20:17:40.0505'::timestamp", QDateTime(QDate(1969, 7, 20), QTime(20, 17, 40, 50))},
        {"'2000-01-01 00:00:00.9999'::timestamp", QDateTime(QDate(2000, 1, 1), QTime(0, 0, 0, 999))},
        {"'1999-12-31 23:59:59.9995'::timestamp", QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 999))},
        {"'infinity'::timestamp", QDateTime()},
        {"'\\x00ff0a'::bytea", QByteArray("\x00\xff\n", 3)},
        {"'é 😀'::varchar(10)", QStringLiteral("é 😀")},
        {"NULL::int4", QVariant()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const auto rows = db.serverRows(QStringLiteral("SELECT ") + QString::fromUtf8(c.sql));
        ASSERT_TRUE(rows && rows->next());
        const QVariant read = rows->value(0);
        EXPECT_EQ(read.isNull(), c.expected.isNull());
        if (c.expected.typeId() == QMetaType::Double && std::isnan(c.expected.toDouble()))
            EXPECT_TRUE(std::isnan(read.toDouble()));
        else
            EXPECT_EQ(read, c.expected) << qPrintable(read.toString());
    }
}

// Rows of a batch read ahead and read one by one as they come: another statement in the middle,
// or rows left unread, leave every result whole and the connection usable.
TEST_F(ServerTest, RowsReadAsTheyComeLeaveTheConnectionUsable)
{
    const QString url = serverCopy("ligne_a_ligne");
    Database db;
    db.openServer(ServerAddress::parse(url), true);
    const QString series = QStringLiteral("SELECT n, 'ligne ' || n FROM generate_series(1, ?::int) AS n");
    const auto numbers = [](ServerResult& rows, int from) {
        QList<int> read;
        while (rows.next())
            read.append(rows.value(0).toInt());
        QList<int> expected;
        for (int n = from; n <= 500; ++n)
            expected.append(n);
        EXPECT_EQ(read, expected);
    };
    db.readAhead({{series, {500}}, {series, {3}}});
    const auto first = db.serverRows(series, {500}, true);
    ASSERT_TRUE(first && first->next());
    EXPECT_EQ(first->value(1).toString(), "ligne 1");
    // The second statement of the batch, then one outside it, while the first still has rows to come.
    const auto second = db.serverRows(series, {3}, true);
    ASSERT_TRUE(second);
    int count = 0;
    while (second->next())
        ++count;
    EXPECT_EQ(count, 3);
    EXPECT_EQ(db.serverRows(QStringLiteral("SELECT 42"))->next(), true);
    numbers(*first, 2);

    // Rows left unread when the result is dropped.
    db.readAhead({{series, {500}}});
    db.serverRows(series, {500}, true)->next();
    const auto after = db.serverRows(series, {500}, true);
    numbers(*after, 1);

    // A SELECT without values comes as a COPY's lines: the same values, another statement in the
    // middle, rows left unread, and a failure on the way that leaves the connection usable.
    const QString copied = QStringLiteral("SELECT n, 'ligne ' || n FROM generate_series(1, 500) AS n");
    const auto lines = db.serverRows(copied, {}, true);
    ASSERT_TRUE(lines && lines->next());
    EXPECT_EQ(lines->columnName(1), "?column?");
    EXPECT_EQ(lines->value(1).toString(), "ligne 1");
    EXPECT_EQ(db.serverRows(QStringLiteral("SELECT 42"))->next(), true);
    numbers(*lines, 2);
    db.serverRows(copied, {}, true)->next();
    numbers(*db.serverRows(copied, {}, true), 1);
    const auto failing
        = db.serverRows(QStringLiteral("SELECT 1 / (300 - n) FROM generate_series(1, 500) AS n"), {}, true);
    int read = 0;
    const QString failure = messageOf([&] {
        while (failing->next())
            ++read;
    });
    EXPECT_EQ(read, 299);
    EXPECT_TRUE(failure.contains("division")) << qPrintable(failure);
    numbers(*db.serverRows(copied, {}, true), 1);
}

TEST_P(ServerPaths, ConsultationSessionIsRefusedEveryWrite)
{
    const QString url = serverCopy("consultation");
    // The superuser may write anything; the session still may not.
    DataModule data;
    data.openAll(folder.path(), DataModule::Mode::Consultation, url);
    Dataset& servos = data.ADOQueryFiltre();
    const QVariant id = servos.value("Id");
    const QVariant name = servos.value("Servo");
    servos.edit();
    servos.setValue("Servo", "Réécrit");
    const QString refused = messageOf([&] { servos.post(); });
    EXPECT_TRUE(refused.contains("read-only")) << qPrintable(refused);
    EXPECT_TRUE(servos.isEditing());
    EXPECT_FALSE(messageOf([&] { data.ADOConnectionServos().exec("DELETE FROM \"Donnees_Mesures\""); }).isEmpty());

    EXPECT_EQ(stored(url, "SELECT \"Servo\" FROM \"Donnees_Servos\" WHERE \"Id\" = ?", {id}), name);
    EXPECT_GT(stored(url, "SELECT COUNT(*) FROM \"Donnees_Mesures\"", {}).toInt(), 0);
}

TEST_F(ServerTest, ConnectionErrorsAreToldInFrenchWithoutThePassword)
{
    const QString url = serverCopy("erreurs");
    {
        Database db;
        db.openServer(ServerAddress::parse(url), false);
        db.exec("DROP TABLE \"Testeurs\"");
    }
    const QString name = ServerAddress::parse(url).databaseName;
    const QString base = QStringLiteral("?host=%1&port=%2").arg(server->socketFolder()).arg(server->port());
    struct Case {
        QString url;
        QString expected;
    };
    const QList<Case> cases = {
        {"postgresql://postgres:motdepasse@/absente" + base,
            "Connexion impossible à la base de données « postgresql://postgres@/absente"},
        {"postgresql://inconnu:motdepasse@/" + name + base, "Connexion impossible"},
        {QStringLiteral("postgresql://postgres:motdepasse@/%1?host=%2&port=1").arg(name, server->socketFolder()),
            "Connexion impossible"},
        {"postgresql://postgres:motdepasse@/" + name + base, "la table « Testeurs » est absente"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.url));
        DataModule data;
        const QString message = messageOf([&] { data.openAll(folder.path(), DataModule::Mode::Consultation, c.url); });
        EXPECT_TRUE(message.contains(c.expected)) << qPrintable(message);
        EXPECT_FALSE(message.contains("motdepasse")) << qPrintable(message);
    }
}

// Two maintainers on one database: a SQLite file, a server through its socket, a server across
// the network.
enum class Place { File, Server, Network };

class TwoStations : public ServerTest, public ::testing::WithParamInterface<Place> {
protected:
    void SetUp() override
    {
        if (GetParam() != Place::File)
            ServerTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        url = GetParam() == Place::File ? QString()
                                        : serverCopy("deux_postes", GetParam() == Place::Network ? network : nullptr);
        first.openAll(folder.path(), DataModule::Mode::Update, url);
        second.openAll(folder.path(), DataModule::Mode::Update, url);
    }
    QVariant stored(const QString& sql, const QVariantList& values) { return ServerTest::stored(url, sql, values); }

    QString url;
    DataModule first;
    DataModule second;
};

TEST_P(TwoStations, SecondSaveOfTheSameServoIsRefusedAndKeepsWhatWasTyped)
{
    Dataset& a = first.ADOQueryFiltre();
    Dataset& b = second.ADOQueryFiltre();
    const QVariant id = a.value("Id");
    ASSERT_EQ(b.value("Id"), id);
    a.edit();
    b.edit();
    a.setText("Poids", "41,5");
    b.setText("Prix", "19,90");
    b.setText("Servo", "Nom du second poste");
    a.post();

    const QString refused = messageOf([&] { b.post(); });
    EXPECT_TRUE(refused.startsWith("Un autre poste a modifié ce servo depuis que vous l'avez lu"))
        << qPrintable(refused);
    EXPECT_TRUE(b.isEditing());
    EXPECT_EQ(b.text("Servo"), "Nom du second poste");
    EXPECT_EQ(b.number("Prix"), 19.9);
    EXPECT_EQ(stored("SELECT \"Poids\" FROM \"Donnees_Servos\" WHERE \"Id\" = ?", {id}).toDouble(), 41.5);
    EXPECT_NE(
        stored("SELECT \"Servo\" FROM \"Donnees_Servos\" WHERE \"Id\" = ?", {id}).toString(), "Nom du second poste");

    // Cancel reads the servo again; typed anew, the save goes through.
    b.cancel();
    EXPECT_EQ(b.number("Poids"), 41.5);
    b.edit();
    b.setText("Servo", "Nom du second poste");
    b.post();
    EXPECT_EQ(
        stored("SELECT \"Servo\" FROM \"Donnees_Servos\" WHERE \"Id\" = ?", {id}).toString(), "Nom du second poste");
    EXPECT_EQ(stored("SELECT \"Poids\" FROM \"Donnees_Servos\" WHERE \"Id\" = ?", {id}).toDouble(), 41.5);
    // The first station's next save sees the second one's change.
    a.edit();
    a.setText("Poids", "50");
    EXPECT_TRUE(messageOf([&] { a.post(); }).startsWith("Un autre poste"));
}

TEST_P(TwoStations, PointsAreCheckedOneByOneAndEveryInsertedPointIsKept)
{
    Dataset& a = first.measurementList(1);
    Dataset& b = second.measurementList(1);
    ASSERT_GT(a.recordCount(), 1);
    const QVariant id = first.ADOQueryFiltre().value("Id");
    const QVariant volts = first.ADOQueryFiltre().value("V1");
    const int before = a.recordCount();

    // The same point changed by both: the second save is refused.
    a.moveTo(1);
    b.moveTo(1);
    a.edit();
    a.setText("Vitesse", "0,31");
    b.edit();
    b.setText("Vitesse", "0,29");
    a.post();
    EXPECT_TRUE(messageOf([&] { b.post(); }).startsWith("Un autre poste a modifié ce point de mesure"));
    EXPECT_EQ(b.number("Vitesse"), 0.29);
    b.cancel();
    EXPECT_EQ(b.number("Vitesse"), 0.31);
    // A point changed on one station is not deleted by the other, which shows it as it now is.
    a.edit();
    a.setText("Vitesse", "0,33");
    a.post();
    EXPECT_TRUE(messageOf([&] { b.deleteRecord(); }).contains("la suppression est refusée"));
    EXPECT_EQ(b.number("Vitesse"), 0.33);
    EXPECT_EQ(b.recordCount(), before);
    // A point deleted on one station cannot be saved on the other; deleting it there too just
    // takes it out of the list.
    b.moveTo(2);
    b.edit();
    b.setText("Conso", "999");
    a.moveTo(2);
    a.deleteRecord();
    const QString gone = messageOf([&] { b.post(); });
    EXPECT_TRUE(gone.startsWith("Ce point de mesure n'existe plus")) << qPrintable(gone);
    EXPECT_EQ(b.number("Conso"), 999);
    b.cancel();
    b.deleteRecord();
    EXPECT_EQ(b.recordCount(), before - 1);

    // Points appended by both stations, alternately: all kept, in the order they were saved.
    const QStringList torques = {"7001", "7002", "7003", "7004"};
    for (int i = 0; i < torques.size(); ++i) {
        Dataset& list = i % 2 == 0 ? a : b;
        list.append();
        list.setText("Couple", torques[i]);
        list.post();
    }
    DataModule reader;
    reader.openAll(folder.path(), DataModule::Mode::Update, url);
    Dataset& fresh = reader.measurementList(1);
    ASSERT_EQ(fresh.recordCount(), before - 1 + 4);
    for (int i = 0; i < torques.size(); ++i)
        EXPECT_EQ(fresh.rowAt(before - 1 + i + 1).value(fresh.fieldIndex("Couple")).toDouble(), torques[i].toDouble());
    EXPECT_EQ(stored("SELECT COUNT(*) FROM \"Donnees_Mesures\" WHERE \"Id\" = ? AND \"V1\" = ?", {id, volts}).toInt(),
        before + 3);
}

INSTANTIATE_TEST_SUITE_P(
    Engines, TwoStations, ::testing::Values(Place::File, Place::Server, Place::Network), [](const auto& info) {
        return info.param == Place::File ? "FichierSQLite" : (info.param == Place::Server ? "Serveur" : "Reseau50ms");
    });

TEST_P(ServerPaths, ServerStoppedDuringAnEditKeepsTheTypedValuesAndTheNextSaveRetries)
{
    const QString url = serverCopy("coupure");
    DataModule data;
    data.openAll(folder.path(), DataModule::Mode::Update, url);
    Dataset& servos = data.ADOQueryFiltre();
    const QVariant id = servos.value("Id");
    servos.edit();
    servos.setText("Commentaires_testeur", "Mesuré au club");
    ASSERT_TRUE(server->stop());

    const QString lost = messageOf([&] { servos.post(); });
    EXPECT_TRUE(lost.startsWith("La connexion au serveur de base de données")) << qPrintable(lost);
    EXPECT_TRUE(servos.isEditing());
    EXPECT_EQ(servos.text("Commentaires_testeur"), "Mesuré au club");
    // Still down: the same clear message, nothing lost.
    EXPECT_TRUE(messageOf([&] { servos.post(); }).startsWith("La connexion au serveur de base de données"));

    ASSERT_TRUE(server->start());
    servos.post();
    EXPECT_FALSE(servos.isEditing());
    EXPECT_EQ(stored(url, "SELECT \"Commentaires_testeur\" FROM \"Donnees_Servos\" WHERE \"Id\" = ?", {id}).toString(),
        "Mesuré au club");
}

INSTANTIATE_TEST_SUITE_P(Paths, ServerPaths, ::testing::Values(false, true), pathName);

// Across a network every round trip costs: a proxy in front of the server counts the request
// batches of each action (what a user waits for), and holds the answers back to show that a move
// onto a row read ahead waits for none.
TEST_F(ServerTest, EachActionWaitsForAFewRoundTripsAtMost)
{
    LatencyProxy proxy(server->port(), 0);
    ASSERT_TRUE(proxy.isRunning()) << qPrintable(proxy.error());
    const QString url = serverCopy("aller_retours", &proxy);
    DataModule data;
    // The batches an action sent, read ahead or not: once the connection took the answers of
    // the last one, the proxy has counted them all.
    const auto batchesOf = [&](const std::function<void()>& action) {
        proxy.resetCounts();
        action();
        data.ADOConnectionServos().collectReadAhead();
        return proxy.counts().batches;
    };
    Dataset& list = data.ADOQueryFiltre();
    // What the page shows of a servo: its memos and its three point lists.
    const auto showPage = [&] {
        for (const QString& name : list.fieldNames()) {
            if (list.fieldDef(name).kind == FieldKind::Memo)
                list.value(name);
        }
        for (int n = 1; n <= 3; ++n)
            data.measurementList(n).rowAt(1);
    };
    // The connection sends no statement of its own: what Qt's driver would set one statement at
    // a time comes with the start-up message. The opening: the checks and the small lists in one
    // batch, the servo list, the current servo's rows.
    const int setUp = batchesOf([&] {
        Database probe;
        probe.openServer(ServerAddress::parse(url), true);
    });
    EXPECT_EQ(setUp, 0);
    const int opening = batchesOf([&] {
        data.openAll(folder.path(), DataModule::Mode::Update, url);
        showPage();
    });
    EXPECT_LE(opening, 3);
    RecordProperty("connection_set_up_batches", setUp);
    RecordProperty("opening_batches", opening);
    ASSERT_GT(list.recordCount(), 5);

    // A move far away: one round trip, which brings the neighbours' rows too.
    EXPECT_LE(batchesOf([&] {
        list.moveTo(4);
        showPage();
    }),
        1);
    // The neighbours' rows came with it (batchesOf took them off the connection, as any use of
    // it while the user reads the page would): the next move waits for no answer at all, and
    // asks for the rows beyond without waiting.
    proxy.holdAnswers();
    list.next();
    showPage();
    EXPECT_FALSE(proxy.heldTooLong()) << "the move onto a row read ahead waited for the server";
    proxy.releaseAnswers();
    data.ADOConnectionServos().collectReadAhead();
    EXPECT_EQ(list.recNo(), 5);

    // The comparison of ten servos.
    Basket basket;
    for (int rec = 1; rec <= kBasketSize; ++rec)
        basket.Ids_Panier[rec - 1] = list.rowAt(rec).value(list.fieldIndex("Id")).toLongLong();
    basket.Nb_Panier = kBasketSize;
    DataModuleComparReader reader(data);

    ComparDrawing drawing;
    EXPECT_LE(batchesOf([&] { drawing = comparDrawing(basket, 1, reader); }), 1);
    EXPECT_EQ(drawing.count, kBasketSize);

    // A save of a servo, checked against the row as read, and a new point.
    EXPECT_LE(batchesOf([&] {
        list.edit();
        list.setText("Poids", "41,5");
        list.post();
    }),
        4);
    Dataset& points = data.measurementList(1);
    const int before = points.recordCount();
    EXPECT_LE(batchesOf([&] {
        points.append();
        points.setText("Couple", "7001");
        points.post();
    }),
        4);
    EXPECT_EQ(points.recordCount(), before + 1);
    EXPECT_EQ(
        stored(url, "SELECT \"Poids\" FROM \"Donnees_Servos\" WHERE \"Id\" = ?", {list.value("Id")}).toDouble(), 41.5);
}

// The connection cut during the COMMIT of a save: before the server committed (nothing saved)
// or just after (saved, the answer lost). The program reads the row again and says which; the
// typed values stay when nothing was saved, and the next save of the servo is not taken for
// another station's change.
TEST_F(ServerTest, ConnectionLostDuringTheCommitTellsWhetherTheServoWasSaved)
{
    const QString url = serverCopy("validation");
    DataModule data;
    data.openAll(folder.path(), DataModule::Mode::Update, url);
    Dataset& servos = data.ADOQueryFiltre();
    const QVariant id = servos.value("Id");
    Database& connection = data.ADOConnectionServos();
    const QString comment = "SELECT \"Commentaires_testeur\" FROM \"Donnees_Servos\" WHERE \"Id\" = ?";
    const auto cutBeforeCommit = [&](bool serverCommitsFirst) {
        connection.setBeforeCommit([&connection, serverCommitsFirst] {
            const auto backend = connection.serverRows("SELECT pg_backend_pid()");
            ASSERT_TRUE(backend && backend->next());
            const int pid = backend->value(0).toInt();
            if (serverCommitsFirst) {
                PGresult* committed = libpq().exec(connection.serverHandle(), "COMMIT");
                EXPECT_EQ(libpq().resultStatus(committed), PGRES_COMMAND_OK);
                libpq().clear(committed);
            }
            ASSERT_TRUE(server->runSql("postgres", QString("SELECT pg_terminate_backend(%1, 5000)").arg(pid)));
        });
    };
    RecordingMessages messages;

    servos.edit();
    servos.setText("Commentaires_testeur", "Perdu en route");
    cutBeforeCommit(false);
    EXPECT_EQ(messageOf([&] { servos.post(); }),
        QString::fromUtf8("La connexion au serveur a été perdue pendant l'enregistrement ; le servo n'a pas été "
                          "enregistré : vos valeurs sont toujours là."));
    EXPECT_TRUE(servos.isEditing());
    EXPECT_EQ(servos.text("Commentaires_testeur"), "Perdu en route");
    EXPECT_NE(stored(url, comment, {id}).toString(), "Perdu en route");
    connection.setBeforeCommit({});
    servos.post();
    EXPECT_EQ(stored(url, comment, {id}).toString(), "Perdu en route");

    servos.edit();
    servos.setText("Commentaires_testeur", "Arrivé");
    cutBeforeCommit(true);
    EXPECT_EQ(messageOf([&] { servos.post(); }), QString());
    EXPECT_FALSE(servos.isEditing());
    EXPECT_EQ(messages.texts(),
        QStringList(QString::fromUtf8(
            "La connexion au serveur a été perdue pendant l'enregistrement ; le servo a bien été enregistré.")));
    EXPECT_EQ(stored(url, comment, {id}).toString(), "Arrivé");
    connection.setBeforeCommit({});
    servos.edit();
    servos.setText("Commentaires_testeur", "Ensuite");
    servos.post();
    EXPECT_EQ(stored(url, comment, {id}).toString(), "Ensuite");
}
