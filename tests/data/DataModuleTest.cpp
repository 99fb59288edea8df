/*
 * Opens whole working folders through the data module and checks which failures are reported and
 * what is left on disk. Each test prepares a folder, spoils or locks its database through a
 * separate connection, then calls openAll and looks at the error text. A failed opening must leave
 * the module usable, since several tests call openAll again on the same object. The last test
 * instead counts how often the change hook fires while the current servo is opened, moved and
 * edited.
 */
#include "data/DataModule.h"

#include "TestSupport.h"
#include "common/Errors.h"
#include "data/Schema.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace kestrova;

namespace {

// Opening the folder fails with a database error whose text holds the fragment.
void expectOpenError(DataModule& data, const QString& folder, DataModule::Mode mode, const QString& fragment)
{
    try {
        data.openAll(folder, mode);
        // Reached only when openAll did not throw; without it a successful opening would pass
        // unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const DatabaseError& error) {
        EXPECT_TRUE(error.message().contains(fragment)) << error.message().toStdString();
    }
}

} // namespace

TEST(DataModuleOpen, MissingFileIsReportedAndNeverCreated)
{
    test::WorkingFolder folder(false);
    DataModule data;
    expectOpenError(data, folder.path(), DataModule::Mode::Update, kDatabaseFileName);
    EXPECT_FALSE(QFile::exists(folder.file(kDatabaseFileName)));
}

TEST(DataModuleOpen, FileThatIsNotADatabaseIsReported)
{
    test::WorkingFolder folder(false);
    QFile file(folder.file(kDatabaseFileName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    DataModule data;
    EXPECT_THROW(data.openAll(folder.path(), DataModule::Mode::Consultation), DatabaseError);
    EXPECT_THROW(data.openAll(folder.path(), DataModule::Mode::Update), DatabaseError);
    // The size is unchanged after both attempts: the foreign file was neither replaced nor
    // extended with new tables.
    EXPECT_EQ(QFile(folder.file(kDatabaseFileName)).size(), 4096);
}

TEST(DataModuleOpen, FileLockedByAnotherWriterIsReportedInBothModes)
{
    test::WorkingFolder folder(true, 3);
    Database writer;
    writer.open(folder.file(kDatabaseFileName), false);
    // An exclusive transaction keeps even readers out, so consultation fails as update mode does.
    writer.exec("BEGIN EXCLUSIVE");
    DataModule data;
    for (auto mode : {DataModule::Mode::Consultation, DataModule::Mode::Update}) {
        expectOpenError(data, folder.path(), mode, "locked");
    }
    writer.exec("ROLLBACK");
    // The same module object opens normally once the lock is gone, so the failed attempts left
    // nothing half open.
    data.openAll(folder.path(), DataModule::Mode::Consultation);
    EXPECT_GT(data.ADOQueryFiltre().recordCount(), 0);
}

TEST(DataModuleOpen, MissingTableOrColumnIsNamed)
{
    test::WorkingFolder folder(true, 3);
    {
        Database db;
        db.open(folder.file(kDatabaseFileName), false);
        db.exec("ALTER TABLE Donnees_Servos DROP COLUMN \"Flèche\"");
    }
    DataModule data;
    expectOpenError(data, folder.path(), DataModule::Mode::Consultation, QString::fromUtf8("Flèche"));
    {
        Database db;
        db.open(folder.file(kDatabaseFileName), false);
        // Puts the column back, so that the missing table is the only fault left for the second
        // opening.
        db.exec("ALTER TABLE Donnees_Servos ADD COLUMN \"Flèche\" DOUBLE");
        db.exec("DROP TABLE Testeurs");
    }
    expectOpenError(data, folder.path(), DataModule::Mode::Consultation, "Testeurs");
}

TEST(DataModuleOpen, HookSeesEveryChangeOfTheCurrentServo)
{
    test::WorkingFolder folder(true, 5);
    DataModule data;
    int calls = 0;
    data.DataSourceFiltreDataChange = [&] { ++calls; };
    data.openAll(folder.path(), DataModule::Mode::Update);
    EXPECT_GT(calls, 0);
    calls = 0;
    data.ADOQueryFiltre().next();
    EXPECT_EQ(calls, 1);
    data.ADOQueryFiltre().edit();
    data.ADOQueryFiltre().setValue("Servo", "X");
    // Only one more call for two actions: edit() and setValue() together take the count from 1 to
    // 2.
    EXPECT_EQ(calls, 2);
    data.ADOQueryFiltre().cancel();
}
