// What the window keeps between runs: the basket offered back at the next start (without the
// servos deleted meanwhile), the chart options and the list's order, the calculators' inputs and
// the advisor's choices, the file dialogs' folders, the window's place read back by the program,
// and the specified start with --sans-reglages or a settings file that cannot be read.
#include "TestSupport.h"
#include "app/MainWindow.h"
#include "app/ServoListView.h"
#include "common/Messages.h"
#include "common/UserSettings.h"
#include "compare/ComparisonBasket.h"
#include "data/Database.h"
#include "export/FileChooser.h"
#include "sheet/RadioGroup.h"
#include "sheet/SheetPage.h"
#include "torque/AdvisorLauncher.h"
#include "torque/AdvisorWindow.h"
#include "torque/ToolsPage.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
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
    // Declared before the window, so made first and destroyed last: the pointer handed to
    // useSettings() stays valid for the window's whole life, and messages can be recorded from its
    // construction on.
    UserSettings settings;
    RecordingMessages messages;
    MainWindow window;

    // The settings are attached before the start-up and applied after it, when the list is already
    // loaded. The default arguments start in consultation; "M" gives update mode.
    Run(const QString& folder, const QString& settingsFile, const QStringList& arguments = {"kestrova"})
        : settings(settingsFile), window(arguments, folder)
    {
        window.useSettings(&settings);
        window.show();
        window.FormShow();
        window.applySettings(true);
    }
    Dataset& servos() { return window.data().ADOQueryFiltre(); }
    // Reads the row at a rank counted from 1, without moving the current record.
    qint64 idOf(int rec) { return servos().rowAt(rec).value(servos().fieldIndex("Id")).toLongLong(); }
    QAction* action(const char* name) { return window.findChild<QAction*>(name); }
    AdvisorWindow& advisor()
    {
        // The advisor is opened first, since its window is dereferenced on the next line.
        window.advisor().open();
        return *window.advisor().window();
    }
};

// A calculator's inputs and, for the advisor, its choices, as the user reads them.
QStringList shownInputs(QWidget* calculator)
{
    // Names the calculator does not have are skipped, so one function serves the tools page and
    // the advisor. The order is fixed, numbers before choices: on the tools page seven numbers
    // then two choices, with GuignolServo at index 4.
    QStringList shown;
    for (const char* name : {"Charge", "CordeAile", "LongueurGouverne", "ProfondeurGouverne", "GuignolServo",
             "GuignolGouverne", "BraquageGouverne", "MargeSecurite", "TensionChoisie"}) {
        if (auto* box = calculator->findChild<QAbstractSpinBox*>(name))
            shown.append(box->text());
    }
    for (const char* name : {"TypeModele", "Utilisation", "MethodeCouple", "VitesseCouple"}) {
        // The index tells an entry picked from the list from a text typed in: a typed text that
        // matches no choice made shows as "text (-1)".
        if (auto* list = calculator->findChild<QComboBox*>(name))
            shown.append(QStringLiteral("%1 (%2)").arg(list->currentText()).arg(list->currentIndex()));
    }
    return shown;
}

// The size of the picture the program saves with the given extra arguments, on a 1920 x 1200
// offscreen screen, with XDG_CONFIG_HOME at configHome.
QSize shownSize(const QString& folder, const QString& configHome, const QStringList& extra = {})
{
    // The program runs as a process of its own, because the platform and the configuration folder
    // are taken from the environment at its start. Any failure gives an empty size, which equals
    // none of the expected ones.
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
    // The screen described in the file replaces the machine's own, so the sizes do not depend on
    // where the test runs.
    environment.insert("QT_QPA_PLATFORM", QStringLiteral("offscreen:configfile=") + config.fileName());
    environment.insert("XDG_CONFIG_HOME", configHome);
    // A factor inherited from the caller would change the number of pixels in the picture.
    environment.remove("QT_SCALE_FACTOR");
    program.setProcessEnvironment(environment);
    program.start(KESTROVA_EXE, QStringList{"--screenshot", picture} + extra);
    if (!program.waitForFinished(60000) || program.exitCode() != 0) {
        qWarning() << program.readAllStandardError();
        return {};
    }
    // The picture is read before the return deletes the temporary folder that holds it.
    return QImage(picture).size();
}

} // namespace

// Most tests make a first Run on a settings file, change something, note what is shown and close
// the window, then start another Run on the same file and compare. The first Run lives in a block
// of its own, so it is gone before the next one reads the file. The window's place is instead
// checked on the real program, through the size of the picture it saves. Noting the expected
// values before closing matters, as the window they come from does not outlive its block.
class SettingsWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void previousBasketIsOfferedBackWithoutTheServosGone();
    void windowPlaceIsReadBackOnlyWhenAllowed();
    void chartOptionsAndListOrderAreReadBack();
    void claimColumnOrderIsReadBack_data();
    void claimColumnOrderIsReadBack();
    void calculatorInputsAndAdvisorChoicesAreReadBack();
    void fileDialogsStartInTheirOwnLastFolder();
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
        QVERIFY(!first.window.Panier().RetablirPanier->isVisible()); // nothing kept yet
        for (int rec = 1; rec <= 4; ++rec) {
            held.append(first.idOf(rec));
            first.window.Panier().AddToPanier(held.last(), QStringLiteral("servo %1").arg(rec));
        }
        closedAt = first.window.geometry();
        first.window.close();
    }
    // The file is read directly, with a screen area from -4000 to 3999 both ways and a generous
    // size, so the place is not turned down for lying outside a real screen.
    const auto place = UserSettings(settingsFile).windowPlace({QRect(-4000, -4000, 8000, 8000)}, {}, {}, {9999, 9999});
    QVERIFY(place);
    QCOMPARE(place->geometry, closedAt);

    // One of them deleted before the next start.
    {
        // The connection stays within this block, so it is gone before the next run opens the same
        // file. The third of the four servos is deleted.
        Database db;
        db.open(folder.file(QStringLiteral("Tests Servos v31.mdb")), false);
        db.exec(QStringLiteral("DELETE FROM Donnees_Servos WHERE Id = ?"), {held[2]});
    }
    Run next(folder.path(), settingsFile);
    ComparisonBasket& basket = next.window.Panier();
    QCOMPARE(basket.basket().Nb_Panier, 0); // the basket itself starts empty
    QAction* restore = next.window.findChild<QMenu*>("PanierMenu")->actions().value(0);
    QCOMPARE(restore, basket.RetablirPanier);
    QVERIFY(restore->isVisible());
    // The menu still counts the four servos kept; the deleted one is dropped only when the basket
    // is restored, which then holds three, in the order they were added.
    QCOMPARE(restore->text(), QStringLiteral("Rétablir le panier précédent (4 servos)"));
    restore->trigger();
    QCOMPARE(basket.basket().ids(), (QList<qint64>{held[0], held[1], held[3]}));
    QVERIFY(!restore->isVisible());
    // Captions as the list writes the servos' names.
    next.servos().moveTo(1);
    // Record 1 is held[0], which went into the basket under the caption "servo 1"; after
    // restoring, its caption must hold the name the list gives.
    QCOMPARE(basket.basket().items[0].caption.contains(next.servos().editText("Servo")), true);
}

void SettingsWindowTest::windowPlaceIsReadBackOnlyWhenAllowed()
{
    test::WorkingFolder folder(true, 12);
    QTemporaryDir configHome;
    {
        // This is where the program looks under XDG_CONFIG_HOME, so the process started below
        // finds the place written here.
        UserSettings settings(configHome.filePath("kestrova/kestrova.conf"));
        settings.setWindowPlace({QRect(100, 80, 1400, 900), false});
        QVERIFY(settings.save());
    }
    // 1400 x 900 fits the 1920 x 1200 screen and differs from the 1200 x 800 start, so this size
    // can only come from the file. The next check ignores the same file through the option.
    QCOMPARE(shownSize(folder.path(), configHome.path()), QSize(1400, 900));
    QCOMPARE(shownSize(folder.path(), configHome.path(), {"--sans-reglages"}), QSize(1200, 800));

    // A settings file that cannot be read: the specified start.
    QTemporaryDir unreadable;
    // A folder bearing the settings file's name cannot be opened as a file, whatever rights the
    // user running the test has.
    QVERIFY(QDir().mkpath(unreadable.filePath("kestrova/kestrova.conf")));
    QCOMPARE(shownSize(folder.path(), unreadable.path()), QSize(1200, 800));
}

void SettingsWindowTest::chartOptionsAndListOrderAreReadBack()
{
    test::LocaleScope locale{test::french()};
    test::WorkingFolder folder(true, 12);
    QTemporaryDir settingsFolder;
    const QString settingsFile = settingsFolder.filePath("kestrova.conf");
    // The column is looked up by its field in each run, as sorting and the header both work with
    // its position among the shown columns.
    const auto torqueColumn = [](Run& run) {
        const QList<GridColumn> columns = run.window.JvDBgrdData().shownColumns();
        for (int i = 0; i < columns.size(); ++i) {
            if (columns[i].field == QStringLiteral("Couple1"))
                return i;
        }
        return -1;
    };
    QList<qint64> sortedIds;
    {
        Run first(folder.path(), settingsFile);
        SheetPage& sheet = first.window.sheetPage();
        QCOMPARE(sheet.chartOptions(), (UserSettings::ChartOptions{false, 4500, 0, 0})); // the specified start
        // The controls are worked one by one, each away from its starting value: the options go
        // from {false, 4500, 0, 0} to {true, 6000, 2, 1}, so one that was not kept would show in
        // the next run.
        QTest::mouseClick(sheet.EchellesFixes, Qt::LeftButton);
        sheet.CoupleMax->setValue(6000);
        sheet.ChoixVoltage->setItemIndex(2);
        sheet.PhotosGroup->setItemIndex(1);
        const int column = torqueColumn(first);
        QVERIFY(column >= 0);
        first.window.JvDBgrdData().sortOnColumn(column);
        // Sorting again on the same column reverses the order.
        first.window.JvDBgrdData().sortOnColumn(column); // descending
        for (int rec = 1; rec <= first.servos().recordCount(); ++rec)
            sortedIds.append(first.idOf(rec));
        first.window.close();
    }
    Run next(folder.path(), settingsFile);
    SheetPage& sheet = next.window.sheetPage();
    QCOMPARE(sheet.chartOptions(), (UserSettings::ChartOptions{true, 6000, 2, 1}));
    QVERIFY(sheet.CoupleMax->isVisible());
    QList<qint64> ids;
    for (int rec = 1; rec <= next.servos().recordCount(); ++rec)
        ids.append(next.idOf(rec));
    // The ids are compared in order, so the rows themselves must be sorted again and not just the
    // header's arrow, which is checked below.
    QCOMPARE(ids, sortedIds);
    QCOMPARE(next.servos().recNo(), 1);
    QCOMPARE(next.window.JvDBgrdData().horizontalHeader()->sortIndicatorSection(), torqueColumn(next));
    QCOMPARE(next.window.JvDBgrdData().horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
}

void SettingsWindowTest::claimColumnOrderIsReadBack_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("clicks");
    // The clicks are the number of sorts on the column: one gives ascending order, two give
    // descending.
    QTest::newRow("torque, ascending") << kClaimColumns << 1;
    QTest::newRow("speed, descending") << kClaimColumns + 1 << 2;
}

// The two computed columns are no fields of the list: their order is kept all the same.
void SettingsWindowTest::claimColumnOrderIsReadBack()
{
    QFETCH(int, column);
    QFETCH(int, clicks);
    test::LocaleScope locale{test::french()};
    test::WorkingFolder folder(true, 12);
    QTemporaryDir settingsFolder;
    const QString settingsFile = settingsFolder.filePath("kestrova.conf");
    const auto ids = [](Run& run) {
        QList<qint64> shown;
        for (int rec = 1; rec <= run.servos().recordCount(); ++rec)
            shown.append(run.idOf(rec));
        return shown;
    };
    QList<qint64> queryOrder, sortedIds;
    {
        Run first(folder.path(), settingsFile);
        queryOrder = ids(first);
        for (int click = 0; click < clicks; ++click)
            first.window.JvDBgrdData().sortOnColumn(column);
        sortedIds = ids(first);
        // If sorting changed nothing, the next run would match even without reading the order
        // back.
        QVERIFY(sortedIds != queryOrder); // the demo's claims give the column a spread
        first.window.close();
    }
    Run next(folder.path(), settingsFile);
    QCOMPARE(ids(next), sortedIds);
    QCOMPARE(next.servos().recNo(), 1);
    const QHeaderView* header = next.window.JvDBgrdData().horizontalHeader();
    QCOMPARE(header->sortIndicatorSection(), column);
    QCOMPARE(header->sortIndicatorOrder(), clicks == 1 ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void SettingsWindowTest::calculatorInputsAndAdvisorChoicesAreReadBack()
{
    test::LocaleScope locale{test::french()};
    test::WorkingFolder folder(true, 12);
    QTemporaryDir settingsFolder;
    const QString settingsFile = settingsFolder.filePath("kestrova.conf");
    const QStringList update{"kestrova", "M"};
    QStringList toolsStart, advisorStart, toolsSet, advisorSet;
    QString required;
    {
        Run first(folder.path(), settingsFile, update);
        ToolsPage& tools = first.window.toolsPage();
        toolsStart = shownInputs(&tools);
        QCOMPARE(toolsStart,
            QStringList({"45", "150", "800", "20", "20", "20", "20", "Planeur loisir (2)",
                "Aileron     (moyen braquage) (-1)"}));
        tools.findChild<QSpinBox*>("Charge")->setValue(70);
        tools.findChild<QSpinBox*>("LongueurGouverne")->setValue(1200);
        tools.findChild<QComboBox*>("TypeModele")->setCurrentIndex(4);
        // A text typed in is not an entry of the list, so the index alone could not bring it back:
        // the text itself has to be kept.
        tools.findChild<QComboBox*>("Utilisation")->setEditText("Volet gauche");
        toolsSet = shownInputs(&tools);

        AdvisorWindow& advisor = first.advisor();
        // Read before any change: it serves to show that the changes below took effect, and as the
        // expected start once the kept values are refused.
        advisorStart = shownInputs(&advisor);
        advisor.calculator->findChild<QSpinBox*>("CordeAile")->setValue(220);
        advisor.calculator->findChild<QComboBox*>("Utilisation")->setCurrentIndex(2);
        advisor.MethodeCouple->setCurrentIndex(1);
        advisor.VitesseCouple->setCurrentIndex(2);
        advisor.MargeSecurite->setValue(2.2);
        advisor.TensionChoisie->setValue(7.4);
        advisorSet = shownInputs(&advisor);
        // The required torque is a result, not an input. Finding the same text in a later run
        // shows that it is worked out again from the inputs read back.
        required = advisor.CoupleRequis->text();
        advisor.close();
        first.window.close();
    }
    QVERIFY(advisorSet != advisorStart);
    {
        // The next run, in consultation, without opening the advisor: its choices stay kept.
        Run second(folder.path(), settingsFile);
        // Neither calculator was opened in this run. Closing must leave their kept values alone
        // rather than write empty ones over them.
        second.window.close();
    }
    {
        Run third(folder.path(), settingsFile, update);
        QCOMPARE(shownInputs(&third.window.toolsPage()), toolsSet);
        QCOMPARE(shownInputs(&third.advisor()), advisorSet);
        QCOMPARE(third.window.advisor().window()->CoupleRequis->text(), required);
        // The "Outils" button still starts the advisor from that page's inputs.
        third.window.findChild<QPushButton*>("BoutonServosAdaptesOutils")->click();
        // Before the click the advisor showed its own kept inputs. Only its calculator part is
        // compared, as the method, speed, margin and voltage controls have no counterpart on the
        // tools page.
        QCOMPARE(shownInputs(third.window.advisor().window()->calculator), toolsSet);
        third.window.close();
    }
    {
        // In consultation the tools page is made when asked for, with the kept inputs.
        Run fourth(folder.path(), settingsFile);
        QCOMPARE(shownInputs(&fourth.window.toolsPage()), toolsSet);
        fourth.window.close();
    }

    // Values outside the controls' ranges or entries are left out.
    {
        UserSettings settings(settingsFile);
        // Only GuignolServo can be taken: 500 is beyond the load's range and 12.5 is no whole
        // number for a whole-number box. The group is replaced as a whole, so LongueurGouverne,
        // not given here, returns to 800 and not to the 1200 kept before.
        settings.setControlValues("calculateur", {{{"Charge", 500}, {"CordeAile", 12.5}, {"GuignolServo", 30}}, {}});
        // All three are refused: no such method, no speed chosen, a margin out of range. The
        // advisor is then expected exactly as it first started.
        settings.setControlValues(
            "servosAdaptes", {{{"MethodeCouple", 3}, {"VitesseCouple", -1}, {"MargeSecurite", 9}}, {}});
        QVERIFY(settings.save());
    }
    {
        Run checked(folder.path(), settingsFile, update);
        QStringList expected = toolsStart;
        // Index 4 is GuignolServo, the one accepted value, going from 20 to 30.
        expected[4] = "30";
        QCOMPARE(shownInputs(&checked.window.toolsPage()), expected);
        QCOMPARE(shownInputs(&checked.advisor()), advisorStart);
    }

    // Without settings (--sans-reglages), the specified start.
    RecordingMessages messages;
    // useSettings() is not called here, so applySettings() has nothing to read and the controls
    // keep their starting values, although the file still exists.
    MainWindow plain(update, folder.path());
    plain.show();
    plain.FormShow();
    plain.applySettings(true);
    QCOMPARE(shownInputs(&plain.toolsPage()), toolsStart);
}

void SettingsWindowTest::fileDialogsStartInTheirOwnLastFolder()
{
    test::LocaleScope locale{test::french()};
    test::WorkingFolder folder(true, 12);
    QTemporaryDir settingsFolder;
    const QString settingsFile = settingsFolder.filePath("kestrova.conf");
    // The folder has to exist before the export writes into it.
    QVERIFY(QDir(folder.path()).mkpath("exports"));
    const QString exports = QDir(folder.path()).filePath("exports");
    {
        Run first(folder.path(), settingsFile);
        ChosenFile chosen(QDir(exports).filePath("liste.csv"));
        first.action("ExportListeCSV")->trigger();
        // With nothing kept yet, the dialog starts in the current folder. The file chosen in
        // "exports" is what the next run should remember.
        QCOMPARE(chosen.startFolders, QStringList{QDir::currentPath()});
        QCOMPARE(chosen.suggestedNames, QStringList{"servos.csv"});
        QVERIFY(QFile::exists(chosen.path));
        first.window.close();
    }
    Run next(folder.path(), settingsFile);
    ChosenFile chosen;
    next.action("ExportListeCSV")->trigger();
    // A servo is put in the basket first, so that the comparison has something to export.
    next.window.Panier().AddToPanier(next.idOf(1), "servo 1");
    next.action("ExportComparatifCSV")->trigger();
    // The list's dialog returns to "exports" while the comparison's, never used before, still
    // starts in the current folder: one dialog's folder does not carry over to the other.
    QCOMPARE(chosen.startFolders, (QStringList{exports, QDir::currentPath()}));
    QCOMPARE(chosen.suggestedNames, (QStringList{"servos.csv", "comparatif.csv"}));
}

QTEST_MAIN(SettingsWindowTest)
#include "SettingsWindowTest.moc"
