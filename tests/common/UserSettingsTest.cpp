// The settings kept between runs: read back by a new reader of the same file, places checked
// against the screens, and files that cannot be read or written taken as empty.
#include "common/UserSettings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrova;

namespace {

// The smallest size at which a kept window place is accepted.
const QSize kDesign(1200, 800);
// Qt's largest widget size, standing for a window that may grow freely.
const QSize kNoLimit(16777215, 16777215);
// Side by side: the second starts at x 1920, where the first ends. It is only 738 high, so a
// window of the design height fits the first screen alone.
const QList<QRect> kTwoScreens = {QRect(0, 0, 1920, 1040), QRect(1920, 0, 1366, 738)};

// Each test gets its own temporary folder, so no test sees another's settings. Building a second
// UserSettings on the same path stands for the next run of the program; the writers mostly live in
// inner blocks so that they are gone before the next reader opens the file.
class UserSettingsTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    // The subfolder doesn't exist at first, so save() has to succeed without it having been made
    // beforehand.
    QString file() const { return folder.filePath("kestrova/kestrova.conf"); }
    // Qt keeps each settings file read in this process and reads it again only when its size or
    // time changed: a file written within the same clock tick and of the same size would be
    // taken as unchanged, so the written file is dated a minute back.
    void writeFile(const QByteArray& content) const
    {
        QDir().mkpath(folder.filePath("kestrova"));
        QFile text(file());
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write(content);
        // The bytes must reach the file before it is dated: a later write from the buffer would
        // set the time back to now.
        text.flush();
        text.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime);
    }
};

// The place is an empty optional, not a default rectangle, so a caller can tell that none was
// kept.
TEST_F(UserSettingsTest, NothingKeptGivesNothing)
{
    const UserSettings settings(file());
    EXPECT_FALSE(settings.windowPlace(kTwoScreens, {}, kDesign, kNoLimit));
    EXPECT_TRUE(settings.lastBasket().isEmpty());
}

TEST_F(UserSettingsTest, WhatIsSavedIsReadBackByTheNextRun)
{
    {
        UserSettings settings(file());
        settings.setWindowPlace({QRect(30, 40, 1400, 900), true});
        // Deliberately unsorted: the basket must come back in the order given.
        settings.setLastBasket({7, 3, 12, 1});
        EXPECT_TRUE(settings.save());
    }
    const UserSettings next(file());
    const auto place = next.windowPlace(kTwoScreens, {}, kDesign, kNoLimit);
    ASSERT_TRUE(place);
    EXPECT_EQ(*place, (UserSettings::WindowPlace{QRect(30, 40, 1400, 900), true}));
    EXPECT_EQ(next.lastBasket(), (QList<qint64>{7, 3, 12, 1}));
}

// The empty list has to replace the earlier one on disk. If it were skipped as nothing to save,
// servo 5 would come back at the next start.
TEST_F(UserSettingsTest, AnEmptyBasketAtTheEndOffersNothingNextTime)
{
    {
        UserSettings settings(file());
        settings.setLastBasket({5});
        settings.save();
    }
    {
        UserSettings settings(file());
        settings.setLastBasket({});
        settings.save();
    }
    EXPECT_TRUE(UserSettings(file()).lastBasket().isEmpty());
}

// The geometry excludes the frame, which is added before the check, and the whole must lie within
// a single screen. With a top margin of 25, a window at y 30 starts at 5 and fits, but one at y 10
// starts at -15 and is refused. A window from x 1500 to 2800 crosses the border at 1920 and is
// refused too.
TEST_F(UserSettingsTest, APlaceIsUsedOnlyWhenItFitsTheScreensAndTheSizeLimits)
{
    struct Case {
        const char* what;
        QRect geometry;
        QMargins frame;
        // With the maximum equal to the design size, only exactly 1200 by 800 passes.
        QSize maximum;
        bool used;
    };
    const Case cases[] = {
        {"inside the first screen", QRect(10, 30, 1300, 900), QMargins(1, 25, 1, 1), kNoLimit, true},
        {"taller than the second screen", QRect(1930, 0, 1200, 800), {}, kNoLimit, false},
        {"frame above the screen", QRect(10, 10, 1300, 900), QMargins(1, 25, 1, 1), kNoLimit, false},
        {"across both screens", QRect(1500, 0, 1300, 900), {}, kNoLimit, false},
        {"screen since removed", QRect(3400, 0, 1200, 800), {}, kNoLimit, false},
        {"smaller than the design", QRect(0, 0, 1000, 700), {}, kNoLimit, false},
        {"larger than a fixed window", QRect(0, 0, 1300, 900), {}, kDesign, false},
        {"the design size of a fixed window", QRect(1, 1, 1200, 800), {}, kDesign, true},
    };
    for (const Case& c : cases) {
        UserSettings settings(file());
        settings.setWindowPlace({c.geometry, false});
        // The place is asked of the object that was just given it, without save(), so the check is
        // made on reading and not on setting.
        EXPECT_EQ(bool(settings.windowPlace(kTwoScreens, c.frame, kDesign, c.maximum)), c.used) << c.what;
    }
}

TEST_F(UserSettingsTest, ChartOptionsAndListOrderAreReadBackAndCheckedAgainstTheirRanges)
{
    // The caller supplies the starting options, which are returned for whatever the file doesn't
    // hold.
    const UserSettings::ChartOptions start{false, 4500, 0, 0};
    const UserSettings::ChartOptions changed{true, 6000, 2, 1};
    {
        UserSettings settings(file());
        EXPECT_EQ(settings.chartOptions(start), start);
        EXPECT_EQ(settings.listOrder(), UserSettings::ListOrder{});
        settings.setChartOptions(changed);
        settings.setListOrder({"Couple1", Qt::DescendingOrder});
        settings.save();
    }
    {
        UserSettings next(file());
        EXPECT_EQ(next.chartOptions(start), changed);
        EXPECT_EQ(next.listOrder(), (UserSettings::ListOrder{"Couple1", Qt::DescendingOrder}));
        // An empty order must erase the kept one, so that the next reader finds the default again.
        next.setListOrder({});
        next.save();
    }
    EXPECT_EQ(UserSettings(file()).listOrder(), UserSettings::ListOrder{});

    // Each value is judged alone: "oui" is not read as true, and -5 and 3 are out of range, so
    // these three fall back to the starting options while photo=1 is kept.
    writeFile("[graphiques]\nechellesFixes=oui\ncoupleMax=-5\nserie=3\nphoto=1\n");
    EXPECT_EQ(UserSettings(file()).chartOptions(start), (UserSettings::ChartOptions{false, 4500, 0, 1}));
}

TEST_F(UserSettingsTest, ControlValuesImportMappingAndFoldersAreReadBackByTheNextRun)
{
    QTemporaryDir exports;
    // The text holds a comma, an equals sign, a semicolon and accents, which have a meaning or
    // need escaping in an INI file and must come back unchanged.
    const UserSettings::ControlValues calculator{{{"Charge", 60}, {"BraquageGouverne", 35}},
        {{"TypeModele", "Avion à moteur"}, {"Utilisation", "Volet, dérive = gros ; «braquage»"}}};
    const UserSettings::ControlValues advisor{{{"MethodeCouple", 1}, {"MargeSecurite", 2.3}}, {}};
    UserSettings::ImportMapping mapping;
    mapping.columns.insert("Couple", {"Torque (N·m)", "N·m"});
    // An unquoted comma would make QSettings read the title as a list; the empty unit must survive
    // as well.
    mapping.columns.insert("Test 1", {"Essai 1, résultat", ""});
    mapping.average = true;
    {
        UserSettings settings(file());
        EXPECT_EQ(settings.controlValues("calculateur"), UserSettings::ControlValues{});
        EXPECT_FALSE(settings.importMapping());
        // With nothing kept, a dialog starts in the current folder.
        EXPECT_EQ(settings.dialogFolder("listeCsv"), QDir::currentPath());
        settings.setControlValues("calculateur", calculator);
        settings.setControlValues("servosAdaptes", advisor);
        settings.setImportMapping(mapping);
        // A file path is given but its folder is what comes back; the file itself need not exist.
        settings.keepDialogFolder("listeCsv", exports.filePath("servos.csv"));
        EXPECT_TRUE(settings.save());
    }
    {
        UserSettings next(file());
        EXPECT_EQ(next.controlValues("calculateur"), calculator);
        EXPECT_EQ(next.controlValues("servosAdaptes"), advisor);
        EXPECT_EQ(next.importMapping(), mapping);
        EXPECT_EQ(next.dialogFolder("listeCsv"), exports.path());
        EXPECT_EQ(next.dialogFolder("comparatifCsv"), QDir::currentPath()); // each dialog its own
        // A value no longer given is no longer kept.
        next.setControlValues("calculateur", {{{"Charge", 50}}, {}});
        // Saving the smaller mapping must also remove the stored entries of "Test 1", or they
        // would be read back with the rest.
        mapping.columns.remove("Test 1");
        next.setImportMapping(mapping);
        next.save();
    }
    const UserSettings third(file());
    EXPECT_EQ(third.controlValues("calculateur"), (UserSettings::ControlValues{{{"Charge", 50}}, {}}));
    EXPECT_EQ(third.importMapping(), mapping);
    // A folder removed since is no place to start.
    const QString gone = exports.path();
    // The reader was built while the folder still existed, so this shows that existence is checked
    // on each request and not once at loading.
    exports.remove();
    EXPECT_EQ(third.dialogFolder("listeCsv"), QDir::currentPath()) << qPrintable(gone);
}

// One bad entry doesn't spoil its neighbours: "beaucoup" is no number and "inf" is not finite, yet
// 25 is kept. A column needs a title: "Couple" has only a unit and is dropped, while "Conso" has
// only a title and gets an empty unit. The unreadable "oui" leaves the average at its default.
TEST_F(UserSettingsTest, KeptValuesThatDoNotReadAreLeftOut)
{
    writeFile("[calculateur]\nnombres\\Charge=beaucoup\nnombres\\CordeAile=inf\nnombres\\GuignolServo=25\n"
              "[importMesures]\nmoyenne=oui\ncolonnes\\Couple\\unite=kg.cm\ncolonnes\\Conso\\titre=I (A)\n");
    const UserSettings settings(file());
    EXPECT_EQ(settings.controlValues("calculateur"), (UserSettings::ControlValues{{{"GuignolServo", 25}}, {}}));
    UserSettings::ImportMapping expected;
    expected.columns.insert("Conso", {"I (A)", ""});
    EXPECT_EQ(settings.importMapping(), expected);
}

// Ids must be whole numbers above zero, each kept once: "x", -2 and 0 are dropped, and so is the
// second 4. The unreadable geometry counts as no place at all.
TEST_F(UserSettingsTest, ABasketOfGarbageKeepsOnlyServoIds)
{
    writeFile("[panier]\nprecedent=4, x, -2, 0, 4, 9\n[fenetre]\ngeometrie=n'importe quoi\n");
    const UserSettings settings(file());
    EXPECT_EQ(settings.lastBasket(), (QList<qint64>{4, 9}));
    EXPECT_FALSE(settings.windowPlace(kTwoScreens, {}, kDesign, kNoLimit));
}

TEST_F(UserSettingsTest, AFileThatCannotBeReadOrWrittenIsTakenAsEmpty)
{
    // A folder where the file should be: neither read nor written (tests run as root, so a
    // permission would not stop them).
    ASSERT_TRUE(QDir().mkpath(file()));
    UserSettings settings(file());
    EXPECT_TRUE(settings.lastBasket().isEmpty());
    settings.setLastBasket({1, 2});
    settings.setWindowPlace({QRect(0, 0, 1200, 800), false});
    settings.setImportMapping({{{"Couple", {"Cple", ""}}}, false});
    // The failure is reported by the return value, not by an exception, so closing the program can
    // go on.
    EXPECT_FALSE(settings.save());
    // What was set still serves while the program runs.
    EXPECT_EQ(settings.importMapping(), (UserSettings::ImportMapping{{{"Couple", {"Cple", ""}}}, false}));

    // Binary garbage in the file.
    QTemporaryDir other;
    QFile garbage(other.filePath("kestrova.conf"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // The length is given because the first byte is zero, which would otherwise end the literal at
    // once and leave the file empty.
    garbage.write(QByteArray("\x00\xff\xfe[[[=\n\x01\x02=\xc3", 12));
    garbage.close();
    // Building the reader must not throw on such bytes; it then answers as if nothing had been
    // kept.
    const UserSettings fromGarbage(garbage.fileName());
    EXPECT_TRUE(fromGarbage.lastBasket().isEmpty());
    EXPECT_FALSE(fromGarbage.windowPlace(kTwoScreens, {}, kDesign, kNoLimit));
}

} // namespace
