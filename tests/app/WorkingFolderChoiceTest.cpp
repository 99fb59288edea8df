// The working folder of a start from the desktop menu: asked once, remembered, asked again when
// gone or on demand; and the program started that way opens the chosen folder's database.
#include "app/WorkingFolderChoice.h"

#include "TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrova;

namespace {

// A settings file of its own and a question that records where it started and answers as told.
class FolderChoice : public ::testing::Test {
protected:
    QString choose(bool change, const QString& answer)
    {
        QSettings settings(settingsFile(), QSettings::IniFormat);
        return chooseWorkingFolder(settings, change, [&](const QString& start) {
            asked << start;
            return answer;
        });
    }
    QString settingsFile() const { return configuration.filePath(QStringLiteral("kestrova.conf")); }

    QTemporaryDir configuration;
    QTemporaryDir first;
    QTemporaryDir second;
    QStringList asked;
};

} // namespace

TEST_F(FolderChoice, AskedAtTheFirstStartThenRemembered)
{
    EXPECT_EQ(choose(false, first.path()), first.path());
    ASSERT_EQ(asked, QStringList{QDir::homePath()});
    EXPECT_EQ(choose(false, second.path()), first.path());
    EXPECT_EQ(asked.size(), 1); // not asked again
}

TEST_F(FolderChoice, CancelledChoiceRemembersNothing)
{
    EXPECT_EQ(choose(false, QString()), QString());
    EXPECT_EQ(choose(false, second.path()), second.path());
    EXPECT_EQ(asked.size(), 2);
}

TEST_F(FolderChoice, ChangeAsksFromTheRememberedFolder)
{
    choose(false, first.path());
    EXPECT_EQ(choose(true, second.path()), second.path());
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[1], first.path());
    EXPECT_EQ(choose(false, QString()), second.path());
    // Cancelling a change keeps the folder chosen before.
    EXPECT_EQ(choose(true, QString()), QString());
    EXPECT_EQ(choose(false, QString()), second.path());
}

TEST_F(FolderChoice, FolderGoneIsAskedAgainFromTheNearestFolderLeft)
{
    const QString gone = QDir(first.path()).filePath(QStringLiteral("club/servos"));
    ASSERT_TRUE(QDir().mkpath(gone));
    choose(false, gone);
    ASSERT_TRUE(QDir(QDir(first.path()).filePath(QStringLiteral("club"))).removeRecursively());
    EXPECT_EQ(choose(false, second.path()), second.path());
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[1], first.path());
}

TEST_F(FolderChoice, UnwritableSettingsStillStartInTheChosenFolder)
{
    QFile::remove(settingsFile());
    ASSERT_TRUE(QDir().mkpath(settingsFile())); // a folder where the file should be
    EXPECT_EQ(choose(false, first.path()), first.path());
    EXPECT_EQ(choose(false, second.path()), second.path()); // nothing kept: asked again
}

TEST(FolderChoiceStart, ProgramStartsInTheRememberedFolder)
{
    test::WorkingFolder demo(true, 3);
    QTemporaryDir elsewhere;
    QTemporaryDir configuration;
    {
        QSettings settings(
            QDir(configuration.path()).filePath(QStringLiteral("kestrova/kestrova.conf")), QSettings::NativeFormat);
        settings.setValue(QStringLiteral("dossierDeTravail"), demo.path());
    }
    const QString picture = QDir(elsewhere.path()).filePath(QStringLiteral("start.png"));
    QProcess program;
    program.setWorkingDirectory(elsewhere.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configuration.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.start(
        QStringLiteral(KESTROVA_EXE), {QStringLiteral("--choisir-dossier"), QStringLiteral("--screenshot"), picture});
    ASSERT_TRUE(program.waitForFinished(60000));
    const QString errors = QString::fromUtf8(program.readAllStandardError());
    EXPECT_EQ(program.exitCode(), 0) << errors.toStdString();
    EXPECT_TRUE(QFileInfo(picture).size() > 0);
    // The database was found: no start-up complaint on the error stream.
    EXPECT_FALSE(errors.contains(QStringLiteral("Tests Servos v31.mdb"))) << errors.toStdString();
}
