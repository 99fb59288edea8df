// What the window keeps between runs: the basket offered back at the next start (without the
// servos deleted meanwhile), the chart options and the list's order, the window's place read back
// by the program, and the specified start with --sans-reglages or a settings file that cannot be read.
#include "TestSupport.h"
#include "app/MainWindow.h"
#include "app/ServoListView.h"
#include "common/Messages.h"
#include "common/UserSettings.h"
#include "compare/ComparisonBasket.h"
#include "data/Database.h"
#include "sheet/RadioGroup.h"
#include "sheet/SheetPage.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QMenu>
#include <QProcess>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace kestrova;

namespace {

// One run of the program on a folder with a settings file: started as main() starts it, closed
// as the user closes it.
struct Run {
    UserSettings settings;
    RecordingMessages messages;
    MainWindow window;

    Run(const QString& folder, const QString& settingsFile) : settings(settingsFile), window({"kestrova"}, folder)
    {
        window.useSettings(&settings);
        window.show();
        window.FormShow();
        window.applySettings(true);
    }
    Dataset& servos() { return *window.data().ADOQueryFiltre; }
    qint64 idOf(int rec) { return servos().rowAt(rec).value(servos().fieldIndex("Id")).toLongLong(); }
};

// The size of the picture the program saves with the given extra arguments, on a 1920 x 1200
// offscreen screen, with XDG_CONFIG_HOME at configHome.
QSize shownSize(const QString& folder, const QString& configHome, const QStringList& extra = {})
{
    QTemporaryDir plainFolder(QDir::tempPath() + QStringLiteral("/kestrova-screen-XXXXXX"));
    QFile config(plainFolder.filePath("screen.json"));
    if (!config.open(QIODevice::WriteOnly))
        return {};
    config.write(R"({"screens":[{"name":"large","width":1920,"height":1200,"logicalDpi":96,"logicalBaseDpi":96,)"
                 R"("dpr":1.0}]})");
    config.close();
    const QString picture = plainFolder.filePath(QStringLiteral("capture.png"));
    QProcess program;
    program.setWorkingDirectory(folder);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", QStringLiteral("offscreen:configfile=") + config.fileName());
    environment.insert("XDG_CONFIG_HOME", configHome);
    environment.remove("QT_SCALE_FACTOR");
    program.setProcessEnvironment(environment);
    program.start(KESTROVA_EXE, QStringList{"--screenshot", picture} + extra);
    if (!program.waitForFinished(60000) || program.exitCode() != 0) {
        qWarning() << program.readAllStandardError();
        return {};
    }
    return QImage(picture).size();
}

} // namespace

class SettingsWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void previousBasketIsOfferedBackWithoutTheServosGone();
    void windowPlaceIsReadBackOnlyWhenAllowed();
    void chartOptionsAndListOrderAreReadBack();
};

void SettingsWindowTest::previousBasketIsOfferedBackWithoutTheServosGone()
{
    test::LocaleScope locale{test::french()};
    test::WorkingFolder folder(true, 12);
    QTemporaryDir settingsFolder;
    const QString settingsFile = settingsFolder.filePath("kestrova.conf");
    QList<qint64> held;
    QRect closedAt;
    {
        Run first(folder.path(), settingsFile);
        QVERIFY(!first.window.Panier->RetablirPanier->isVisible()); // nothing kept yet
        for (int rec = 1; rec <= 4; ++rec) {
            held.append(first.idOf(rec));
            first.window.Panier->AddToPanier(held.last(), QStringLiteral("servo %1").arg(rec));
        }
        closedAt = first.window.geometry();
        first.window.close();
    }
    const auto place = UserSettings(settingsFile).windowPlace({QRect(-4000, -4000, 8000, 8000)}, {}, {}, {9999, 9999});
    QVERIFY(place);
    QCOMPARE(place->geometry, closedAt);

    // One of them deleted before the next start.
    {
        Database db;
        db.open(folder.file(QStringLiteral("Tests Servos v31.mdb")), false);
        db.exec(QStringLiteral("DELETE FROM Donnees_Servos WHERE Id = ?"), {held[2]});
    }
    Run next(folder.path(), settingsFile);
    ComparisonBasket& basket = *next.window.Panier;
    QCOMPARE(basket.basket().Nb_Panier, 0); // the basket itself starts empty
    QAction* restore = next.window.findChild<QMenu*>("PanierMenu")->actions().value(0);
    QCOMPARE(restore, basket.RetablirPanier);
    QVERIFY(restore->isVisible());
    QCOMPARE(restore->text(), QStringLiteral("Rétablir le panier précédent (4 servos)"));
    restore->trigger();
    QCOMPARE(basket.basket().ids(), (QList<qint64>{held[0], held[1], held[3]}));
    QVERIFY(!restore->isVisible());
    // Captions as the list writes the servos' names.
    next.servos().moveTo(1);
    QCOMPARE(basket.basket().items[0].caption.contains(next.servos().editText("Servo")), true);
}

void SettingsWindowTest::windowPlaceIsReadBackOnlyWhenAllowed()
{
    test::WorkingFolder folder(true, 12);
    QTemporaryDir configHome;
    {
        UserSettings settings(configHome.filePath("kestrova/kestrova.conf"));
        settings.setWindowPlace({QRect(100, 80, 1400, 900), false});
        QVERIFY(settings.save());
    }
    QCOMPARE(shownSize(folder.path(), configHome.path()), QSize(1400, 900));
    QCOMPARE(shownSize(folder.path(), configHome.path(), {"--sans-reglages"}), QSize(1200, 800));

    // A settings file that cannot be read: the specified start.
    QTemporaryDir unreadable;
    QVERIFY(QDir().mkpath(unreadable.filePath("kestrova/kestrova.conf")));
    QCOMPARE(shownSize(folder.path(), unreadable.path()), QSize(1200, 800));
}

void SettingsWindowTest::chartOptionsAndListOrderAreReadBack()
{
    test::LocaleScope locale{test::french()};
    test::WorkingFolder folder(true, 12);
    QTemporaryDir settingsFolder;
    const QString settingsFile = settingsFolder.filePath("kestrova.conf");
    const auto torqueColumn = [](Run& run) {
        const QList<GridColumn> columns = run.window.JvDBgrdData->shownColumns();
        for (int i = 0; i < columns.size(); ++i) {
            if (columns[i].field == QStringLiteral("Couple1"))
                return i;
        }
        return -1;
    };
    QList<qint64> sortedIds;
    {
        Run first(folder.path(), settingsFile);
        SheetPage& sheet = *first.window.sheetPage;
        QCOMPARE(sheet.chartOptions(), (UserSettings::ChartOptions{false, 4500, 0, 0})); // the specified start
        QTest::mouseClick(sheet.EchellesFixes, Qt::LeftButton);
        sheet.CoupleMax->setValue(6000);
        sheet.ChoixVoltage->setItemIndex(2);
        sheet.PhotosGroup->setItemIndex(1);
        const int column = torqueColumn(first);
        QVERIFY(column >= 0);
        first.window.JvDBgrdData->sortOnColumn(column);
        first.window.JvDBgrdData->sortOnColumn(column); // descending
        for (int rec = 1; rec <= first.servos().recordCount(); ++rec)
            sortedIds.append(first.idOf(rec));
        first.window.close();
    }
    Run next(folder.path(), settingsFile);
    SheetPage& sheet = *next.window.sheetPage;
    QCOMPARE(sheet.chartOptions(), (UserSettings::ChartOptions{true, 6000, 2, 1}));
    QVERIFY(sheet.CoupleMax->isVisible());
    QList<qint64> ids;
    for (int rec = 1; rec <= next.servos().recordCount(); ++rec)
        ids.append(next.idOf(rec));
    QCOMPARE(ids, sortedIds);
    QCOMPARE(next.servos().recNo(), 1);
    QCOMPARE(next.window.JvDBgrdData->horizontalHeader()->sortIndicatorSection(), torqueColumn(next));
    QCOMPARE(next.window.JvDBgrdData->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
}

QTEST_MAIN(SettingsWindowTest)
#include "SettingsWindowTest.moc"
