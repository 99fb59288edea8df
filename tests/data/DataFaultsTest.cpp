// Damaged or unusual database files: servo tables without a sound Id, a journal left by an
// interrupted save, a damaged file, a read-only one, and the French texts of the engine's errors.
#include "TestSupport.h"
#include "common/Errors.h"
#include "common/Messages.h"
#include "data/BackgroundQuickCheck.h"
#include "data/DataModule.h"
#include "data/HotJournal.h"
#include "data/Schema.h"
#include "data/StartupChecks.h"
#include "export/CommandLineExport.h"

#include <QFile>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QtEndian>

#include <functional>
#include <gtest/gtest.h>

using namespace kestrova;

namespace {

QString databaseIn(const test::WorkingFolder& folder)
{
    return folder.file(kDatabaseFileName);
}

// Each call opens a read-only connection of its own, so the answer is what the file holds and not
// what a session keeps in memory. Without a row the result is an invalid QVariant, which toInt()
// turns into 0 and toString() into an empty text.
QVariant scalar(const QString& path, const QString& sql)
{
    Database db;
    db.open(path, true);
    QSqlQuery query = db.exec(sql);
    return query.next() ? query.value(0) : QVariant();
}

// Runs statements on the file through a connection of its own.
void alter(const QString& path, const QStringList& statements)
{
    Database db;
    db.open(path, false);
    for (const QString& sql : statements)
        db.exec(sql);
}

// The servo table as a conversion without primary key leaves it: Id is a plain column, which can
// be empty or shared by several rows.
const QStringList kWithoutPrimaryKey = {"CREATE TABLE Copie AS SELECT * FROM Donnees_Servos",
    "DROP TABLE Donnees_Servos", "ALTER TABLE Copie RENAME TO Donnees_Servos"};

// The text of the DatabaseError that work throws (empty when none).
template <typename Work> QString databaseErrorOf(Work work)
{
    // Only DatabaseError is caught; another exception type goes through to the test framework and
    // fails the test. Tests that expect a refusal therefore check that the text is not empty or
    // holds a given fragment.
    try {
        work();
    } catch (const DatabaseError& error) {
        return error.message();
    }
    return {};
}

// Overwrites the page-type byte of the b-tree page that holds the named table or index.
void damageRootPage(const QString& path, const QString& name)
{
    // sqlite_master gives the number of the first page of each table's or index's b-tree.
    const int root
        = scalar(path, QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = '%1'").arg(name)).toInt();
    const int pageSize = scalar(path, "PRAGMA page_size").toInt();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // SQLite numbers pages from 1, so page 5 of a file with 4096-byte pages starts at 4 * 4096 =
    // 16384. Page 1 begins with the 100-byte file header, and its b-tree header, whose first byte
    // is the page type, comes after that.
    ASSERT_TRUE(file.seek(qint64(root - 1) * pageSize + (root == 1 ? 100 : 0)));
    // SQLite's b-tree page types are 2, 5, 10 and 13, so a 1 makes the page unreadable as a b-tree
    // while the rest of the file stays intact.
    file.write("\x01", 1);
}

// An index the start-up never reads: the list loads, only the file's check finds the damage.
void damageAnIndexTheListNeverReads(const QString& path)
{
    // The index is made on the price, whereas the list is ordered by manufacturer and name, so
    // loading the list does not go through it.
    alter(path, {"CREATE INDEX Prix_Servos ON Donnees_Servos(Prix)"});
    damageRootPage(path, "Prix_Servos");
}

} // namespace

TEST(DamagedServoTable, SaveOfARowWithoutIdIsRefusedAndKeepsTheTypedValues)
{
    test::WorkingFolder folder(true, 4);
    const QString path = databaseIn(folder);
    // The primary key has to go first, since an INTEGER PRIMARY KEY column cannot hold NULL. The
    // row with the alphabetically first name then loses its Id.
    alter(path,
        kWithoutPrimaryKey
            + QStringList{"UPDATE Donnees_Servos SET Id = NULL WHERE Servo = (SELECT min(Servo) FROM Donnees_Servos)"});
    DataModule data;
    data.openAll(folder.path(), DataModule::Mode::Update);
    Dataset& servos = data.ADOQueryFiltre();
    // Walks the list until the current row has no Id. The condition is tested before each move, so
    // a match on the very last row ends the loop through the count; the assertion below covers
    // that case and a list without such a row.
    for (int rec = 1; rec <= servos.recordCount() && !servos.value("Id").isNull(); ++rec)
        servos.moveTo(rec);
    ASSERT_TRUE(servos.value("Id").isNull());
    const QString name = servos.text("Servo");
    servos.edit();
    servos.setValue("Servo", "Saisie");
    const QString message = databaseErrorOf([&] { servos.post(); });
    EXPECT_TRUE(message.contains(QString::fromUtf8("aucune ligne ne porte la clé Id = vide"))) << message.toStdString();
    // A refused save leaves the record in edit state with the typed value, so the user can still
    // copy or correct it; the file itself must not hold that value.
    EXPECT_EQ(servos.state(), Dataset::State::Edit);
    EXPECT_EQ(servos.text("Servo"), "Saisie");
    EXPECT_EQ(scalar(path, "SELECT count(*) FROM Donnees_Servos WHERE Servo = 'Saisie'").toInt(), 0);
    // Cancelling after a failed save must still find the values read before the edit.
    servos.cancel();
    EXPECT_EQ(servos.text("Servo"), name);
    // Deletion is keyed on the Id as well, and has to fail rather than report success or remove
    // some other row.
    EXPECT_FALSE(databaseErrorOf([&] { servos.deleteRecord(); }).isEmpty());
    EXPECT_EQ(scalar(path, "SELECT count(*) FROM Donnees_Servos WHERE Id IS NULL").toInt(), 1);
}

TEST(DamagedServoTable, SaveThatWouldChangeTwoServosIsRolledBack)
{
    test::WorkingFolder folder(true, 4);
    const QString path = databaseIn(folder);
    // Without the primary key the file accepts a second row with the same Id, which the insertion
    // below relies on.
    alter(path, kWithoutPrimaryKey);
    DataModule data;
    data.openAll(folder.path(), DataModule::Mode::Update);
    Dataset& servos = data.ADOQueryFiltre();
    // Read before the copy is made: the session opened with unique Ids, so the check at opening
    // had nothing to report and the save itself must notice the duplicate.
    const QString id = servos.value("Id").toString();
    // Another program copies the row while the session runs: two servos now share the Id.
    alter(path, {QStringLiteral("INSERT INTO Donnees_Servos SELECT * FROM Donnees_Servos WHERE Id = %1").arg(id)});
    servos.edit();
    servos.setValue("Servo", "Saisie");
    const QString message = databaseErrorOf([&] { servos.post(); });
    EXPECT_TRUE(message.contains(QStringLiteral("2 lignes portent la clé Id = %1").arg(id))) << message.toStdString();
    EXPECT_EQ(servos.state(), Dataset::State::Edit);
    // An update keyed on this Id would rename both rows, giving 2 here if it were committed; 0
    // shows that the whole change was undone.
    EXPECT_EQ(scalar(path, "SELECT count(*) FROM Donnees_Servos WHERE Servo = 'Saisie'").toInt(), 0);
    servos.cancel();
}

TEST(DamagedServoTable, DuplicateIdsAreNamedAtStartAndRefuseWritingInUpdateMode)
{
    test::WorkingFolder folder(true, 6);
    const QString path = databaseIn(folder);
    // The first insertion doubles Ids 2 and 5. The second copies both rows that now carry Id 5,
    // which makes four of them. The message must still name each shared Id once: (2, 5).
    alter(path,
        kWithoutPrimaryKey
            + QStringList{"INSERT INTO Donnees_Servos SELECT * FROM Donnees_Servos WHERE Id IN (2, 5)",
                "INSERT INTO Donnees_Servos SELECT * FROM Donnees_Servos WHERE Id = 5"});
    RecordingMessages messages;
    DataModule data;
    data.openAll(folder.path(), DataModule::Mode::Consultation);
    // Consultation shows the duplicates and warns once; the text says that all of them are
    // displayed.
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].contains(QString::fromUtf8("plusieurs servos portent le même Id (2, 5)")));
    EXPECT_TRUE(messages.texts()[0].contains(QString::fromUtf8("s'affichent tous")));

    // Emptied so that the size checked next counts only the messages of the second opening.
    messages.clear();
    data.openAll(folder.path(), DataModule::Mode::Update);
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].contains(QString::fromUtf8("(2, 5)")));
    EXPECT_TRUE(messages.texts()[0].contains(QString::fromUtf8("Aucun enregistrement n'est possible")));
    Dataset& servos = data.ADOQueryFiltre();
    // The refusal is about the whole table, not about the row being edited: its text lists the
    // shared Ids whichever servo is current.
    servos.last();
    servos.edit();
    servos.setValue("Servo", "Saisie");
    const QString message = databaseErrorOf([&] { servos.post(); });
    EXPECT_TRUE(message.contains(QString::fromUtf8("Enregistrement refusé : plusieurs servos")))
        << message.toStdString();
    EXPECT_TRUE(message.contains("(2, 5)"));
    EXPECT_EQ(servos.state(), Dataset::State::Edit);
    servos.cancel();
    // The refusal extends to the measurement lists, although the duplicates are in the servo
    // table. The comma operator runs append() and then post() inside one expression.
    EXPECT_FALSE(databaseErrorOf([&] { data.ADOTableV1().append(), data.ADOTableV1().post(); }).isEmpty());
}

// A session killed in the middle of a save: the database file holds part of the unfinished save
// and its journal the pages as they were committed.
TEST(InterruptedSave, ConsultationRestoresTheLastCommittedState)
{
    test::WorkingFolder original(true, 10);
    test::WorkingFolder crashed(false);
    const QString names = "SELECT group_concat(Servo) FROM Donnees_Servos";
    // All names joined in one text, taken from the folder that was not interrupted, as the
    // reference for the restored state.
    const QString committed = scalar(databaseIn(original), names).toString();
    test::copyInTheMiddleOfASave(original.path(), crashed.path());
    // Without a journal that has content there would be nothing to roll back and the test would
    // prove nothing.
    ASSERT_GT(QFile(journalPath(databaseIn(crashed))).size(), 0);
    RecordingMessages messages;
    DataModule data;
    data.openAll(crashed.path(), DataModule::Mode::Consultation);
    // Rolling back an unfinished save is normal recovery, so the user is told nothing.
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
    EXPECT_EQ(scalar(databaseIn(crashed), names).toString(), committed);
    // The opening in consultation mode must itself replay the journal and remove it, even though
    // that mode refuses the user's own writes.
    EXPECT_FALSE(QFile::exists(journalPath(databaseIn(crashed))));
    EXPECT_GT(data.ADOQueryFiltre().recordCount(), 0);
    EXPECT_NE(data.ADOQueryFiltre().text("Servo"), "Perdu");
}

// The journal of a save in another database of the same name, left beside this one: replaying
// it would write that database's pages into this file. Its header gives it away; nothing is
// touched and the export of the list fails as the window's opening does.
TEST(InterruptedSave, JournalOfAnotherDatabaseIsRefusedAndBothAreLeftAsTheyAre)
{
    test::WorkingFolder larger(true, 60);
    test::WorkingFolder crashed(false);
    // Only the journal of this pair is used: it belongs to a database of 60 servos and is placed
    // beside others below.
    test::copyInTheMiddleOfASave(larger.path(), crashed.path());
    const QString foreignJournal = journalPath(databaseIn(crashed));
    QFile journalFile(foreignJournal);
    ASSERT_TRUE(journalFile.open(QIODevice::ReadOnly));
    const QByteArray journal = journalFile.readAll();
    journalFile.close();
    // The page size sits in bytes 24 to 27 of the journal header, so the buffer must reach past
    // byte 28 before withPageSize writes there.
    ASSERT_GT(journal.size(), 28);
    // SQLite stores the journal's page size as a big-endian 32-bit number at offset 24. The change
    // is made on a copy, so the first case still gets the untouched journal.
    const auto withPageSize = [&](quint32 pageSize) {
        QByteArray changed = journal;
        qToBigEndian<quint32>(pageSize, changed.data() + 24);
        return changed;
    };
    struct Case {
        const char* what;
        int servos;
        QByteArray journal;
        const char* why;
    };
    // Each case has one thing wrong. The 60-servo journal beside a 3-servo database disagrees on
    // the size of the database. In the second case both have 60 servos, so only the page size
    // differs, 1024 in the journal against 4096 in the file.
    const Case cases[] = {
        {"the journal of a larger database", 3, journal, "le journal est celui d'une base de "},
        {"pages of another size", 60, withPageSize(1024), "pages de 1024 octets dans le journal, de 4096 octets"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::WorkingFolder folder(true, c.servos);
        QFile placed(journalPath(databaseIn(folder)));
        ASSERT_TRUE(placed.open(QIODevice::WriteOnly));
        placed.write(c.journal);
        placed.close();
        QFile database(databaseIn(folder));
        ASSERT_TRUE(database.open(QIODevice::ReadOnly));
        // The complete content is kept, so that a single replayed page would show in the
        // comparison after the refusals.
        const QByteArray before = database.readAll();
        database.close();
        // Both modes run on the same folder one after the other; the second one meets the same
        // refusal only because the first left the journal in place.
        for (const DataModule::Mode mode : {DataModule::Mode::Consultation, DataModule::Mode::Update}) {
            DataModule data;
            const QString refused = databaseErrorOf([&] { data.openAll(folder.path(), mode); });
            EXPECT_TRUE(refused.startsWith(QString::fromUtf8(
                "Le journal « Tests Servos v31.mdb-journal » trouvé à côté de la base « Tests Servos v31.mdb » "
                "n'est pas celui de cette base (")))
                << refused.toStdString();
            EXPECT_TRUE(refused.contains(QString::fromUtf8(c.why))) << refused.toStdString();
        }
        CsvExportRequest request;
        request.file = "liste.csv";
        // The command-line export opens the folder by itself, and must fail without leaving an
        // empty or partial file.
        EXPECT_FALSE(databaseErrorOf([&] { exportServoListCsv(folder.path(), false, request); }).isEmpty());
        EXPECT_FALSE(QFile::exists(folder.file("liste.csv")));
        ASSERT_TRUE(database.open(QIODevice::ReadOnly));
        // Comparing inside EXPECT_TRUE keeps a failure from printing both files in full.
        EXPECT_TRUE(database.readAll() == before);
        // Opening read-only does not create the file, so this assertion also fails if the journal
        // was deleted.
        ASSERT_TRUE(placed.open(QIODevice::ReadOnly));
        EXPECT_TRUE(placed.readAll() == c.journal);
    }
}

TEST(DamagedFile, ExportOfTheListFailsInBothModes)
{
    test::WorkingFolder folder(true, 3);
    // The damage lies outside what the list reads: the rows could be exported without an error,
    // and only the check of the whole file can stop the export.
    damageAnIndexTheListNeverReads(databaseIn(folder));
    RecordingMessages messages;
    CsvExportRequest request;
    request.file = "liste.csv";
    // Unlike the window, which in consultation shows the list and warns later, the export has to
    // refuse in both modes, before any file is written.
    for (const bool update : {false, true}) {
        const QString refused = databaseErrorOf([&] { exportServoListCsv(folder.path(), update, request); });
        EXPECT_TRUE(refused.startsWith(QString::fromUtf8("Liste non exportée : la base de données est endommagée")))
            << refused.toStdString();
        EXPECT_FALSE(QFile::exists(folder.file("liste.csv")));
    }
}

TEST(DamagedFile, QuickCheckAtStartWarnsInConsultationAndRefusesWritingInUpdateMode)
{
    test::WorkingFolder folder(true, 3);
    const QString path = databaseIn(folder);
    // Damaged before the connection is opened, so that no earlier page of that index can be in its
    // cache.
    damageRootPage(path, "Mesures_Id_V1");
    Database database;
    database.open(path, false);
    RecordingMessages messages;
    // The last argument is false for consultation and true for update mode, as the second call
    // below shows.
    checkDatabaseHealth(database, path, false);
    EXPECT_TRUE(messages.texts().isEmpty()); // consultation checks the file in the background
    EXPECT_NO_THROW(database.transaction([] {})); // and refuses nothing more than read-only does
    {
        BackgroundQuickCheck check(path);
        QStringList found;
        // Connected before finish(), so that the result cannot be announced before anyone listens.
        QObject::connect(
            &check, &BackgroundQuickCheck::checked, [&](const QStringList& problems) { found = problems; });
        // The list must be filled by the time finish() returns, since it is tested on the next
        // line.
        check.finish();
        EXPECT_FALSE(found.isEmpty());
    }
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].contains(QString::fromUtf8("peuvent être incomplètes")));
    // Consultation saves nothing anyway, so the warning speaks of incomplete lists and not of
    // refused saves.
    EXPECT_FALSE(messages.texts()[0].contains(QString::fromUtf8("aucun enregistrement")));
    messages.clear();
    // In update mode the check runs within the call: the message is there as soon as it returns,
    // without a background check.
    checkDatabaseHealth(database, path, true);
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].startsWith(
        QString::fromUtf8("La base de données est endommagée (vérification d'intégrité : ")))
        << messages.texts()[0].toStdString();
    // The same connection that accepted an empty transaction after the consultation check now
    // refuses one, so the refusal comes before any statement runs.
    const QString refused = databaseErrorOf([&] { database.transaction([] {}); });
    EXPECT_TRUE(refused.startsWith(QString::fromUtf8("Enregistrement refusé : la base de données est endommagée")))
        << refused.toStdString();
}

TEST(DamagedFile, ConsultationShowsTheListFirstAndWarnsWhenTheCheckEnds)
{
    test::WorkingFolder folder(true, 3);
    damageAnIndexTheListNeverReads(databaseIn(folder));
    RecordingMessages messages;
    {
        // Closed at once: the check still running is interrupted, and tells nothing.
        DataModule early;
        early.openAll(folder.path(), DataModule::Mode::Consultation);
    }
    DataModule data;
    data.openAll(folder.path(), DataModule::Mode::Consultation);
    // The rows are available before finishChecks() is called: the damage must not hold back or
    // empty the list.
    EXPECT_GT(data.ADOQueryFiltre().recordCount(), 0);
    data.finishChecks();
    data.finishChecks(); // told once
    // A single warning covers two things: the module closed early added none, and the second
    // finishChecks() did not repeat the first one's.
    const QStringList warnings = messages.texts().filter(QString::fromUtf8("peuvent être incomplètes"));
    EXPECT_EQ(warnings.size(), 1) << messages.texts().join('\n').toStdString();
}

TEST(EngineErrors, CommonCasesInFrenchWithTheEngineTextAfter)
{
    test::WorkingFolder folder(true, 3);
    const QString path = databaseIn(folder);
    // Each case holds a piece of work that must throw, the French wording expected, and the
    // engine's own text expected in brackets after it.
    struct Case {
        const char* what;
        std::function<void()> work;
        const char* french;
        const char* engine;
    };
    // Declared outside the cases because the lambdas capture it by reference and run later, in the
    // loop.
    Database writer;
    writer.open(path, false);
    const Case cases[] = {
        {"locked",
            [&] {
                writer.exec("BEGIN EXCLUSIVE");
                // The expected exception leaves the lambda early, so the rollback hangs on a scope
                // guard. If the exclusive lock stayed, the read-only and malformed cases would
                // meet a locked file instead of their own error.
                const auto release = qScopeGuard([&] { writer.exec("ROLLBACK"); });
                Database reader;
                reader.open(path, true);
            },
            "la base est verrouillée par un autre programme", "database is locked"},
        {"read-only",
            [&] {
                Database reader;
                // Opened read-only, so the engine itself refuses the UPDATE.
                reader.open(path, true);
                reader.exec("UPDATE Version SET NumVersion = 'x'");
            },
            "la base de données ne peut pas être écrite", "attempt to write a readonly database"},
        {"not a database",
            [&] {
                QFile file(folder.file("Autre.mdb"));
                // A failed assertion only leaves the lambda; no error is thrown then, and the
                // empty message fails the checks in the loop.
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(QByteArray(4096, 'x'));
                file.close();
                Database other;
                other.open(file.fileName(), true);
            },
            "le fichier n'est pas une base de données SQLite", "file is not a database"},
        {"malformed",
            [&] {
                // This damage is permanent and hits the file that the first two cases use, so this
                // case has to stay last.
                damageRootPage(path, "Fabriquants");
                Database reader;
                reader.open(path, true);
                reader.exec("SELECT * FROM Fabriquants");
            },
            "la base de données est endommagée", "database disk image is malformed"},
    };
    for (const Case& c : cases) {
        const QString message = databaseErrorOf(c.work);
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.french))) << c.what << ": " << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("[SQLite : %1]").arg(c.engine)))
            << c.what << ": " << message.toStdString();
    }
}
