// The list, the comparison and the measurement points as tables, and the command-line export of
// the list after a named filter, read back against the database itself.
#include "export/TableExports.h"

#include "CsvReading.h"
#include "PostgresServer.h"
#include "TestSupport.h"
#include "common/Errors.h"
#include "compare/Basket.h"
#include "data/DataModule.h"
#include "data/Schema.h"
#include "data/ServoListColumns.h"
#include "export/CommandLineExport.h"
#include "export/CsvWriter.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

using namespace kestrova;

namespace {

// An unreadable or absent file gives the same empty array as an empty file, so a missing export
// shows up in the callers as a wrong record count.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opening with WriteOnly truncates, so an existing file is replaced whole. The file is closed when
// this function returns, so code that runs next reads the complete text. A failed ASSERT_TRUE
// leaves only this helper and the calling test goes on, but the failure is recorded.
void writeText(const QString& path, const QString& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
}

// Rows of an SQL query on the folder's database, as a spreadsheet of the locale reads the CSV:
// numbers as numbers, yes/no as Oui/Non.
struct Oracle {
    Database db;
    explicit Oracle(const QString& folder) { db.open(folder + "/" + kDatabaseFileName, true); }

    // Values are bound by position to the question marks of the statement, and each row keeps the
    // column order of the SELECT, which the tests rely on when they index by number. A query
    // without a match gives an empty list.
    QList<QVariantList> rows(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery query = db.exec(sql, values);
        QList<QVariantList> result;
        while (query.next()) {
            QVariantList row;
            for (int c = 0; c < query.record().count(); ++c)
                row.append(query.value(c));
            result.append(row);
        }
        return result;
    }
};

// The figures computed in single precision, written with the digits of a float.
const QStringList kSingleFields = {"Neutre", "Position1", "Position2", "Position3", "Test1", "Test2"};

// A parsed field equals a stored value: numbers exactly (a single-precision figure as a float, in
// at most 9 significant digits), texts as written, null as empty.
void expectSame(const QString& field, const QVariant& stored, QChar decimalPoint, const QString& where)
{
    // The label does two jobs: it names the field in failure messages and it selects the
    // single-precision rule. A caller must therefore pass the exact field name to get the float
    // comparison; any other label leads to the exact comparison below.
    if (kSingleFields.contains(where) && stored.typeId() == QMetaType::Double) {
        // Both sides are narrowed to float because the short text and the stored double differ as
        // doubles: 76.74419 is not 76.74418640136719, yet both round to the same float.
        EXPECT_EQ(float(test::readNumber(field, decimalPoint)), float(stored.toDouble())) << where.toStdString();
        QString digits = field;
        // Sign, decimal mark and leading zeros are not significant, so they are stripped before
        // counting: "0,00123" becomes "000123", then "123", three digits. Nine digits are enough
        // to identify any float, whereas 76,74418640136719 counts sixteen and fails.
        digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
        digits.remove(QRegularExpression(QStringLiteral("^0+")));
        EXPECT_LE(digits.size(), 9) << where.toStdString() << " " << field.toStdString();
        return;
    }
    // A null has to appear as an empty field, not as a zero, so it is settled before the number
    // test below.
    if (stored.isNull()) {
        EXPECT_EQ(field, QString()) << where.toStdString();
        return;
    }
    bool isNumber = false;
    const double number = stored.toDouble(&isNumber);
    // A text made of digits, such as a servo named "007", would convert to a number. It is put
    // back among the texts so that a lost leading zero is noticed.
    if (stored.typeId() == QMetaType::QString)
        isNumber = false;
    if (isNumber)
        EXPECT_EQ(test::readNumber(field, decimalPoint), number) << where.toStdString() << " " << field.toStdString();
    else
        EXPECT_EQ(field, stored.toString()) << where.toStdString();
}

// The order is that of the first twelve CSV columns, 0 to 11, so one index serves both the query
// result and the record. Inserting or moving a name here shifts every comparison that uses it.
const QStringList kListFields = {"Fabriquant", "Servo", "Prix", "Poids", "Largeur", "Hauteur", "Epaisseur", "Couple1",
    "Couple2", "Couple3", "Test1", "Test2"};

TEST(TableExports, ServoListHoldsTheShownRowsInOrderWithEveryColumnAndTheVoltages)
{
    test::WorkingFolder folder(true, 12);
    DataModule data;
    data.openAll(folder.path(), DataModule::Mode::Update);
    Dataset& list = data.ADOQueryFiltre();
    // Only some rows, in a chosen order (the copy of a selection).
    const DataTable some = servoListTable(list, servoListColumns(), {3, 1});
    ASSERT_EQ(some.rows.size(), 2);
    // The number 3 names the same record in the selection and in rowAt. Asking for {3, 1} must
    // give record 3 first, so the order of the request wins over the order of the list.
    EXPECT_EQ(some.rows[0][1], list.rowAt(3)[list.fieldIndex("Servo")]);
    EXPECT_EQ(some.rows[1][1], list.rowAt(1)[list.fieldIndex("Servo")]);
    EXPECT_EQ(some.header.first(), "Fabricant");
    // Columns 20 and 21 are the two percentages and 22 to 24 the three voltages, which makes 25 in
    // all. The checks on single records further down use these positions.
    EXPECT_EQ(some.header.mid(20),
        (QStringList{QStringLiteral("Couple / annoncé %"), QStringLiteral("Vitesse / annoncée %"),
            "Alimentation 1 (volts)", "Alimentation 2 (volts)", "Alimentation 3 (volts)"}));

    Oracle oracle(folder.path());
    // Rows are compared by position, so this sort must agree with that of the list. The voltages
    // follow the twelve fields here, at 12 to 14, but stand at 22 to 24 in the CSV.
    const QList<QVariantList> expected = oracle.rows(
        "SELECT " + kListFields.join(", ") + ", V1, V2, V3 FROM Donnees_Servos ORDER BY Fabriquant, Servo");
    // Each locale brings its own separator and decimal mark, so the same rows are written and read
    // back under both conventions.
    for (const QLocale& locale : {test::french(), test::english()}) {
        const CsvDialect dialect = csvDialect(locale);
        const QList<QStringList> records
            = test::readCsv(csvDocument(servoListTable(list, servoListColumns()), locale), dialect.separator);
        // The extra record is the header. The check is fatal because the loop below indexes the
        // records without testing their number.
        ASSERT_EQ(records.size(), expected.size() + 1);
        EXPECT_EQ(records[0].size(), 25);
        for (qsizetype r = 0; r < expected.size(); ++r) {
            const QStringList& record = records[r + 1];
            for (qsizetype c = 0; c < kListFields.size(); ++c)
                expectSame(record[c], expected[r][c], dialect.decimalPoint, kListFields[c]);
            for (int n = 0; n < 3; ++n)
                expectSame(record[22 + n], expected[r][kListFields.size() + n], dialect.decimalPoint, "V");
            EXPECT_TRUE(record[12] == "Oui" || record[12] == "Non");
            // The claims: a whole percentage, or the word for a text that gives none.
            for (int c : {20, 21}) {
                bool whole = false;
                record[c].toInt(&whole);
                EXPECT_TRUE(whole || record[c] == "non lu") << record[c].toStdString();
            }
        }
    }
}

TEST(TableExports, ComparisonHasAColumnPerBasketServoAndARowPerFigure)
{
    test::WorkingFolder folder(true, 6);
    DataModule data;
    data.openAll(folder.path(), DataModule::Mode::Consultation);
    Basket basket;
    // The Ids are added out of numeric order to show that columns follow the basket: servo 4 lands
    // in column 2, servo 2 in column 3, and the unknown 999 in column 4.
    basket.AddToPanier(4, "D");
    basket.AddToPanier(2, "B");
    basket.AddToPanier(999, "absent");
    const DataTable table = comparisonTable(data, basket, 2);

    Oracle oracle(folder.path());
    // The fields carry the suffix 2 because the table is asked for the second supply voltage.
    // Servo comes first for the header, so caption r matches field r + 1: "Tps de positionement"
    // is row 3 and reads field 4, Position2. An Id without a row gives an empty list, so the Ids 2
    // and 4 used below must exist.
    auto servo = [&](int id) {
        return oracle
            .rows("SELECT Servo, V2, Couple2, Vitesse2, Position2, Conso2, ConsoMax2, \"Flèche\", Neutre, Poids, "
                  "Prix, Test1, Test2 FROM Donnees_Servos WHERE Id = ?",
                {id})
            .value(0);
    };
    const QVariantList d = servo(4), b = servo(2);
    EXPECT_EQ(table.header, (QStringList{"Servo", QStringLiteral("Unité"), d[0].toString(), b[0].toString(), ""}));
    const QStringList captions
        = {"Alimentation", "Couple max", "Vitesse au cpl max", "Tps de positionement", "Courant au cpl max",
            "Courant maximal", QStringLiteral("Flèche au cpl max"), QStringLiteral("Précision du neutre"), "Poids",
            "Prix", QStringLiteral("Précision 1°"), QStringLiteral("Précision 2°")};
    // Twelve captions have a stored field behind them. The two ratios to the announced figures
    // close the table as rows 12 and 13; they have no column in the query, so their captions are
    // checked apart from the loop.
    ASSERT_EQ(table.rows.size(), captions.size() + 2);
    EXPECT_EQ(table.rows[12][0], QStringLiteral("Couple / annoncé"));
    EXPECT_EQ(table.rows[13][0], QStringLiteral("Vitesse / annoncée"));
    EXPECT_TRUE(table.rows[12][4].isNull());
    for (qsizetype r = 0; r < captions.size(); ++r) {
        EXPECT_EQ(table.rows[r][0], captions[r]);
        EXPECT_EQ(table.rows[r][2].toDouble(), d[r + 1].toDouble()) << captions[r].toStdString();
        EXPECT_EQ(table.rows[r][3].toDouble(), b[r + 1].toDouble()) << captions[r].toStdString();
        EXPECT_TRUE(table.rows[r][4].isNull()); // an Id without a servo: an empty column
    }
    EXPECT_EQ(table.rows[1][1], "gr.cm");
}

TEST(TableExports, SinglePrecisionFiguresKeepTheDigitsOfAFloat)
{
    test::WorkingFolder folder(true, 4);
    const double figure = double(76.74419f); // 76.74418640136719, as the generators store it
    int id = 0;
    {
        // The inner block destroys this Database before DataModule opens the same file, so the
        // list is loaded after the update.
        Database db;
        db.open(folder.path() + "/" + kDatabaseFileName, false);
        QSqlQuery first = db.exec("SELECT MIN(Id) FROM Donnees_Servos");
        ASSERT_TRUE(first.next());
        id = first.value(0).toInt();
        // Couple1 is no single-precision figure; Test2 typed with more digits than a float holds.
        db.exec("UPDATE Donnees_Servos SET Test1 = ?, Neutre = ?, Position2 = ?, Couple1 = ?, Test2 = ? WHERE Id = ?",
            {figure, figure, figure, figure, 76.7441864, id});
    }
    DataModule data;
    data.openAll(folder.path(), DataModule::Mode::Consultation);
    Dataset& list = data.ADOQueryFiltre();
    int rec = 1;
    // The list is not sorted by Id, so the record is searched for. Records count from 1 and the
    // bound is tested before the read; an absent Id leaves rec at recordCount() + 1, which the
    // next assertion catches.
    while (rec <= list.recordCount() && list.rowAt(rec)[list.fieldIndex("Id")].toInt() != id)
        ++rec;
    ASSERT_LE(rec, list.recordCount());
    const QList<QStringList> listed
        = test::readCsv(csvDocument(servoListTable(list, servoListColumns(), {rec}), test::french()), u';');
    ASSERT_EQ(listed.size(), 2);
    // The same stored double is written in two ways. Test1 is a single-precision field and comes
    // out with a float's short digits, while Couple1 keeps all the digits of the double. Test2 is
    // a single-precision field too, but 76.7441864 is not exactly a float's value, so shortening
    // it would lose what was typed.
    EXPECT_EQ(listed[1][kListFields.indexOf("Test1")], "76,74419");
    EXPECT_EQ(listed[1][kListFields.indexOf("Test2")], "76,7441864");
    EXPECT_EQ(listed[1][kListFields.indexOf("Couple1")], "76,74418640136719");

    Basket basket;
    basket.AddToPanier(ServoId(id), "premier");
    const QList<QStringList> compared
        = test::readCsv(csvDocument(comparisonTable(data, basket, 2), test::english()), u',');
    // Fourteen rows and the header make fifteen records, so each index below is one more than the
    // row's number in the table: record 4 is row 3.
    ASSERT_EQ(compared.size(), 15);
    EXPECT_EQ(compared[4][0], "Tps de positionement");
    EXPECT_EQ(compared[4][2], "76.74419");
    EXPECT_EQ(compared[8][2], "76.74419"); // Précision du neutre
    EXPECT_EQ(compared[11][2], "76.74419"); // Précision 1°
    EXPECT_EQ(compared[12][2], "76.7441864");
}

TEST(TableExports, MeasurementPointsOfTheThreeSetsInOrderOfEntry)
{
    test::WorkingFolder folder(true, 4);
    DataModule data;
    data.openAll(folder.path(), DataModule::Mode::Update);
    // The points belong to the list's current record, as measurementPointsTable is given no Id.
    // The move must therefore come before the call, and the voltages below are read from that same
    // record.
    data.ADOQueryFiltre().moveTo(2);
    const qint64 id = data.ADOQueryFiltre().value("Id").toLongLong();
    const DataTable table = measurementPointsTable(data);
    EXPECT_EQ(table.header,
        (QStringList{"Mesures", "Alimentation (volts)", "Couple", "Vitesse", "Temps", "Conso", "Neutre", "Fleche",
            "Test 1", "Test 2"}));
    Oracle oracle(folder.path());
    QList<QVariantList> expected;
    // A point belongs to set n when its V1 equals the servo's voltage Vn, so the sets are queried
    // one by one and the number n is put in front to match the "Mesures" column. Sorting by rowid
    // gives the order of entry. A null voltage would match no point.
    for (int n = 1; n <= 3; ++n) {
        const QVariant volts = data.ADOQueryFiltre().value(QStringLiteral("V%1").arg(n));
        for (QVariantList row :
            oracle.rows("SELECT V1, Couple, Vitesse, Temps, Conso, Neutre, Fleche, \"Test 1\", \"Test 2\" "
                        "FROM Donnees_Mesures WHERE Id = ? AND V1 = ? ORDER BY rowid",
                {id, volts})) {
            row.prepend(n);
            expected.append(row);
        }
    }
    // Without enough points the loop below would pass while checking next to nothing.
    ASSERT_GT(expected.size(), 20);
    const QList<QStringList> records = test::readCsv(csvDocument(table, test::french()), u';');
    ASSERT_EQ(records.size(), expected.size() + 1);
    for (qsizetype r = 0; r < expected.size(); ++r) {
        // Columns 0 to 7 run from the set number to "Fleche" and go through the value comparison,
        // with the header as label, so "Neutre" is compared as a float. Column 8, "Test 1", is a
        // yes/no and is checked as a word.
        for (qsizetype c = 0; c < 8; ++c)
            expectSame(records[r + 1][c], expected[r][c], u',', table.header[c]);
        EXPECT_EQ(records[r + 1][8], expected[r][8].toBool() ? "Oui" : "Non");
    }
}

TEST(CommandLineExport, ArgumentsAreReadOrRefusedInFrench)
{
    EXPECT_FALSE(parseCsvExportRequest({"kestrova", "M"}));
    const auto plain = parseCsvExportRequest({"kestrova", "--export-csv", "liste.csv"});
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->file, "liste.csv");
    // Filter 1 is the default as well as a possible choice, so filterGiven is what tells the two
    // apart. The export needs this when Filtres.txt is absent: an explicit filter then fails, the
    // default one does not.
    EXPECT_EQ(plain->filter, 1);
    EXPECT_FALSE(plain->filterGiven);
    // This holds only if KESTROVA_BASE is not set where the tests are run.
    EXPECT_EQ(plain->serverUrl, QString());
    const auto filtered = parseCsvExportRequest({"kestrova", "M", "--export-csv", "x.csv", "--filtre", "3"});
    ASSERT_TRUE(filtered);
    EXPECT_EQ(filtered->filter, 3);
    EXPECT_TRUE(filtered->filterGiven);
    // The database is the window's: --base first, else the environment.
    const auto onServer = parseCsvExportRequest({"kestrova", "--base", "postgresql:///club", "--export-csv", "x.csv"});
    ASSERT_TRUE(onServer);
    EXPECT_EQ(onServer->serverUrl, "postgresql:///club");
    qputenv("KESTROVA_BASE", "postgresql:///autre");
    EXPECT_EQ(parseCsvExportRequest({"kestrova", "--export-csv", "x.csv"})->serverUrl, "postgresql:///autre");
    EXPECT_EQ(parseCsvExportRequest({"kestrova", "--export-csv", "x.csv", "--base", "postgresql:///club"})->serverUrl,
        "postgresql:///club");
    // The variable belongs to the whole process, so it is removed before other tests can pick it
    // up.
    qunsetenv("KESTROVA_BASE");
    // The refused forms are a missing file name, another option where the file name should be, a
    // missing number, a word instead of a number, and the numbers 0 and 21, which lie outside the
    // accepted range.
    for (const QStringList& wrong : {QStringList{"kestrova", "--export-csv"},
             {"kestrova", "--export-csv", "--filtre", "2"}, {"kestrova", "--export-csv", "x.csv", "--filtre"},
             {"kestrova", "--export-csv", "x.csv", "--filtre", "deux"},
             {"kestrova", "--export-csv", "x.csv", "--filtre", "0"},
             {"kestrova", "--export-csv", "x.csv", "--filtre", "21"}}) {
        try {
            parseCsvExportRequest(wrong);
            ADD_FAILURE() << wrong.join(' ').toStdString();
        } catch (const AppError& error) {
            EXPECT_TRUE(error.message().startsWith("Option --")) << error.message().toStdString();
        }
    }
}

TEST(CommandLineExport, WritesTheModesListAfterTheNamedFilter)
{
    test::LocaleScope locale(test::french());
    test::WorkingFolder folder(true, 30);
    Oracle oracle(folder.path());
    struct Case {
        bool update;
        int filter;
        QString where;
    };
    // Each condition restates in SQL what the filter and the mode should keep together, so the
    // expected rows owe nothing to the export's own filtering.
    const Case cases[] = {
        {false, 2, "Voir AND Poids <= 15"}, // "Micro servos", consultation: visible servos only
        {true, 2, "Poids <= 15"}, // update mode lists every servo
        {true, 1, "1"},
    };
    for (const Case& c : cases) {
        CsvExportRequest request;
        request.file = "liste.csv";
        request.filter = c.filter;
        // The relative name is resolved against the folder passed in, which is where the file is
        // read back. Each case replaces the file of the one before, so it has to be read before
        // the next export.
        exportServoListCsv(folder.path(), c.update, request);
        const QList<QStringList> records = test::readCsv(readFile(folder.file("liste.csv")), u';');
        const QList<QVariantList> expected = oracle.rows(
            "SELECT Fabriquant, Servo, Poids FROM Donnees_Servos WHERE " + c.where + " ORDER BY Fabriquant, Servo");
        ASSERT_FALSE(expected.isEmpty());
        ASSERT_EQ(records.size(), expected.size() + 1) << c.where.toStdString();
        // "Commercialisé" is listed in update mode only, which accounts for the one column of
        // difference between 25 and 24.
        EXPECT_EQ(records[0].contains(QStringLiteral("Commercialisé")), c.update);
        EXPECT_EQ(records[0].size(), c.update ? 25 : 24);
        for (qsizetype r = 0; r < expected.size(); ++r) {
            // Weight is field 2 of this query but column 3 of the CSV, where the price comes
            // before it.
            EXPECT_EQ(records[r + 1][1], expected[r][1].toString());
            EXPECT_EQ(test::readNumber(records[r + 1][3], u','), expected[r][2].toDouble());
        }
    }
    // Servos that Voir hides really exist, so the consultation case above means something.
    EXPECT_GT(oracle.rows("SELECT COUNT(*) FROM Donnees_Servos WHERE NOT Voir").value(0).value(0).toInt(), 0);
}

TEST(CommandLineExport, FailuresAreFrenchErrorsAndLeaveNoFile)
{
    test::WorkingFolder folder(true, 4);
    CsvExportRequest request;
    request.file = "liste.csv";
    // The request is captured by reference, so each change made to it below applies to the next
    // call. An empty string means that the export ended without an AppError.
    auto failure = [&]() -> QString {
        try {
            exportServoListCsv(folder.path(), false, request);
        } catch (const AppError& error) {
            return error.message();
        }
        return {};
    };
    // The number is checked against the filters that the file really defines: 12 is refused
    // because there are only 8.
    request.filter = 12;
    request.filterGiven = true;
    EXPECT_EQ(failure(), QStringLiteral("Le filtre 12 n'existe pas : Filtres.txt en définit 8."));

    // A filter the list refuses is an error, not the whole list.
    writeText(folder.file("Filtres.txt"), QStringLiteral("Cassé;;;<=;;;;;;;;;;;;;;;;\n"));
    request.filter = 1;
    EXPECT_TRUE(failure().startsWith(QStringLiteral("Le filtre 1 « Cassé » de Filtres.txt est refusé")))
        << failure().toStdString();

    QFile::remove(folder.file("Filtres.txt"));
    EXPECT_EQ(failure(), QStringLiteral("Fichier Filtres.txt absent : le filtre 1 ne peut pas être appliqué."));
    // One check covers the three refusals above, since none of them may leave a file. It has to
    // stay before the next call, which succeeds and creates it.
    EXPECT_FALSE(QFile::exists(folder.file("liste.csv")));
    // Without the option, a missing filter file lists every servo, as the window does.
    request.filterGiven = false;
    EXPECT_EQ(failure(), QString());
    EXPECT_TRUE(QFile::exists(folder.file("liste.csv")));

    // The export that just succeeded left liste.csv as an ordinary file, so a path that uses it as
    // a folder cannot be opened. The message gives the file's name without its path.
    request.file = folder.file("liste.csv/dedans.csv");
    EXPECT_TRUE(failure().startsWith(QStringLiteral("Impossible d'écrire le fichier « dedans.csv »")));
    QFile::remove(folder.file(kDatabaseFileName));
    EXPECT_FALSE(failure().isEmpty());
}

// With a server address the list comes from the server, never from the folder's file beside it,
// and a server that cannot be reached is an error, not the local list.
TEST(CommandLineExport, ServerDatabaseIsExportedOrItsFailureTold)
{
    test::PostgresServer server;
    KESTROVA_REQUIRE_SERVER(server);
    test::LocaleScope locale(test::french());
    test::WorkingFolder folder(true, 6);
    const QString url = server.copyOf(folder.file(kDatabaseFileName), "club");
    ASSERT_FALSE(url.isEmpty()) << qPrintable(server.error());
    // Renaming the servos on the server alone makes the two sources differ, so the names in the
    // CSV tell which one was read.
    ASSERT_TRUE(server.runSql("club", "UPDATE \"Donnees_Servos\" SET \"Servo\" = 'Sur le serveur'"));

    CsvExportRequest request;
    request.file = "liste.csv";
    request.serverUrl = url;
    exportServoListCsv(folder.path(), true, request);
    const QList<QStringList> records = test::readCsv(readFile(folder.file("liste.csv")), u';');
    ASSERT_EQ(records.size(), 7);
    for (qsizetype r = 1; r < records.size(); ++r)
        EXPECT_EQ(records[r][1], "Sur le serveur");

    // The file of the successful export is removed first; otherwise the last check could not show
    // that the failed one wrote nothing.
    QFile::remove(folder.file("liste.csv"));
    // The PostgreSQL client takes a host that starts with a slash as the folder of a local socket.
    // Nothing creates this one, so the connection fails without depending on the network.
    request.serverUrl = "postgresql:///club?host=" + folder.file("pas-de-serveur");
    try {
        exportServoListCsv(folder.path(), false, request);
        ADD_FAILURE() << "the folder's file was exported";
    } catch (const DatabaseError& error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("Connexion impossible à la base de données")))
            << error.message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(folder.file("liste.csv")));
}

} // namespace
