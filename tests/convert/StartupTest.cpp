// The program's start-up with an Access file: the cache decision, the copy in the user's cache,
// the conversion in place with the original kept beside it.
#include "Fixtures.h"
#include "convert/AccessStartup.h"
#include "convert/Conversion.h"
#include "convert/DatabaseFile.h"
#include "data/Schema.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrova;
using namespace kestrova::convert;

namespace {

// QFile::copy never overwrites, so an earlier file at the target is removed first. The copy takes
// over the fixture's permissions, and setting owner read and write makes sure the tests can change
// it. A failed ASSERT_TRUE returns from this helper only; the calling test goes on.
void copyFixture(const QString& name, const QString& to)
{
    QFile::remove(to);
    ASSERT_TRUE(QFile::copy(test::accessFixture(name), to));
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
}

// The converter command is set through a free function, so it outlives the fixture object;
// TearDown replaces it so that the test's command does not carry over into later tests.
class Startup : public ::testing::Test {
protected:
    void SetUp() override { setConverterProgram(test::converterCommand()); }
    void TearDown() override { setConverterProgram(QString()); }

    // The callback counts progress reports, so calls above 0 means a conversion ran and 0 means
    // none reported anything. Returning true lets the work go on; the last test returns false to
    // stop it. It captures this, so it must not outlive the fixture.
    ConversionProgress counting()
    {
        return [this](const QString&, qint64, qint64) {
            ++calls;
            return true;
        };
    }

    int calls = 0;
};

} // namespace

TEST(CacheDecision, reuseWhileUnchangedHashOnlyWhenSizeOrDateMoved)
{
    const OriginalFacts now{"/club/Tests Servos v31.mdb", 4096, 1000};
    const CacheRecord same{now, "abc"};
    CacheRecord olderDate = same;
    // One unit earlier than the 1000 in now, with path and size equal: the date alone is enough to
    // ask for a hash comparison.
    olderDate.facts.modified = 999;
    CacheRecord otherSize = same;
    otherSize.facts.size = 2048;
    CacheRecord otherFile = same;
    otherFile.facts.path = "/ailleurs/Tests Servos v31.mdb";
    EXPECT_EQ(cacheDecision(same, now, true), CacheDecision::Reuse);
    EXPECT_EQ(cacheDecision(olderDate, now, true), CacheDecision::CompareHash);
    EXPECT_EQ(cacheDecision(otherSize, now, true), CacheDecision::CompareHash);
    EXPECT_EQ(cacheDecision(otherFile, now, true), CacheDecision::Convert);
    // The same matching record as in the Reuse case: the false third argument alone turns the
    // answer into Convert.
    EXPECT_EQ(cacheDecision(same, now, false), CacheDecision::Convert);
    EXPECT_EQ(cacheDecision(std::nullopt, now, true), CacheDecision::Convert);
    // Same file name in two folders: the keys must differ, or the two databases would share one
    // cache entry.
    EXPECT_NE(cacheKey("/club/Tests Servos v31.mdb"), cacheKey("/ailleurs/Tests Servos v31.mdb"));
}

TEST_F(Startup, theCacheCopyIsReusedWhileTheOriginalIsUnchanged)
{
    KESTROVA_NEED_ACCESS_FIXTURES();
    QTemporaryDir folder;
    QTemporaryDir cache;
    const QString original = QDir(folder.path()).filePath(kDatabaseFileName);
    copyFixture("northwind-jet3.mdb", original);

    const QString copy = cachedConversion(original, cache.path(), counting());
    EXPECT_GT(calls, 0);
    EXPECT_EQ(examineFile(copy).format, FileFormat::Sqlite);
    // Kept to show further down that a matching hash leaves the copy unwritten.
    const QDateTime written = QFileInfo(copy).lastModified();

    // Reset so that the next check counts only the second call's progress.
    calls = 0;
    EXPECT_EQ(cachedConversion(original, cache.path(), counting()), copy);
    EXPECT_EQ(calls, 0);

    // Touched, same content: the hash says it is the same file.
    QFile touched(original);
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    // A date 60 seconds ahead differs from the stored one even where file times are coarse. The
    // size stays the same, so only the hash can tell that the content did not change.
    touched.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
    touched.close();
    EXPECT_EQ(cachedConversion(original, cache.path(), counting()), copy);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(QFileInfo(copy).lastModified(), written);

    // Another content under the same name: converted again.
    copyFixture("dates-jet4.mdb", original);
    // The new content lands at the same path as before, so the path of the copy does not depend on
    // the content.
    EXPECT_EQ(cachedConversion(original, cache.path(), counting()), copy);
    EXPECT_GT(calls, 0);
    EXPECT_EQ(test::fileHash(original), test::fileHash(test::accessFixture("dates-jet4.mdb")));
    // Hidden files are listed too: the conversion through the cache may leave nothing beside the
    // original.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList({kDatabaseFileName}));
}

TEST_F(Startup, convertingInPlaceKeepsTheOriginalBesideIt)
{
    KESTROVA_NEED_ACCESS_FIXTURES();
    QTemporaryDir folder;
    const QDir dir(folder.path());
    copyFixture("northwind-jet3.mdb", dir.filePath(kDatabaseFileName));
    convertInPlace(folder.path(), counting());
    EXPECT_GT(calls, 0);
    EXPECT_EQ(
        test::fileHash(dir.filePath(kKeptAccessFileName)), test::fileHash(test::accessFixture("northwind-jet3.mdb")));
    EXPECT_EQ(examineFile(dir.filePath(kDatabaseFileName)).format, FileFormat::Sqlite);
    // Sorted by name, the kept file comes first: "Tests Servos v31.access.mdb" precedes "Tests
    // Servos v31.mdb" because "a" precedes "m".
    EXPECT_EQ(
        dir.entryList(QDir::Files | QDir::Hidden, QDir::Name), QStringList({kKeptAccessFileName, kDatabaseFileName}));
}

// When the name for the original is taken, or the file cannot be read: nothing changes.
TEST_F(Startup, convertingInPlaceRefusesAndChangesNothing)
{
    KESTROVA_NEED_ACCESS_FIXTURES();
    QTemporaryDir folder;
    const QDir dir(folder.path());
    copyFixture("northwind-jet3.mdb", dir.filePath(kDatabaseFileName));
    // A different fixture under the kept name, so that the hashes below would show either file
    // overwriting the other.
    copyFixture("dates-jet4.mdb", dir.filePath(kKeptAccessFileName));
    EXPECT_EQ(test::thrownMessage([&] { convertInPlace(folder.path(), counting()); }),
        QStringLiteral("La base Access n'est pas convertie : le fichier « Tests Servos v31.access.mdb » "
                       "existe déjà dans le dossier de travail. Déplacez-le ou renommez-le, puis relancez kestrova."));
    EXPECT_EQ(
        test::fileHash(dir.filePath(kDatabaseFileName)), test::fileHash(test::accessFixture("northwind-jet3.mdb")));
    EXPECT_EQ(test::fileHash(dir.filePath(kKeptAccessFileName)), test::fileHash(test::accessFixture("dates-jet4.mdb")));
    EXPECT_EQ(calls, 0);

    // Frees the name, so that the second call gets past the first refusal and meets the damaged
    // file.
    QFile::remove(dir.filePath(kKeptAccessFileName));
    QFile truncated(dir.filePath(kDatabaseFileName));
    ASSERT_TRUE(truncated.resize(1500000));
    // Taken after the cut: the refusal has to leave the damaged bytes as they are, too.
    const QByteArray damaged = test::fileHash(dir.filePath(kDatabaseFileName));
    EXPECT_EQ(test::thrownMessage([&] { convertInPlace(folder.path(), counting()); }),
        QStringLiteral(
            "« Tests Servos v31.mdb » est une base Access tronquée : le fichier s'arrête avant la fin de ses pages."));
    EXPECT_EQ(dir.entryList(QDir::Files | QDir::Hidden), QStringList({kDatabaseFileName}));
    EXPECT_EQ(test::fileHash(dir.filePath(kDatabaseFileName)), damaged);
}

// Annuler in the progress dialog: the command stops and leaves nothing behind.
TEST_F(Startup, aStoppedConversionLeavesNothing)
{
    QTemporaryDir sources;
    QTemporaryDir target;
    // The source is a SQLite file, so this test runs without the Access fixtures.
    const QString source = test::largeSqliteSource(sources.path());
    const QString destination = QDir(target.path()).filePath("copie.sqlite");
    EXPECT_EQ(test::thrownMessage([&] {
        // Returning false from the first report asks the converter to stop.
        runConverter(source, destination, false, [](const QString&, qint64, qint64) { return false; });
    }),
        QStringLiteral("Conversion de la base Access interrompue."));
    EXPECT_EQ(QDir(target.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}
