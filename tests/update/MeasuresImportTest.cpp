// Points pasted into a grid or imported from a bench log: what the dialog shows, what the
// database holds afterwards (in order), and what a cancel, a refused line or an unsaved servo
// leave; the verification window's outliers and its click on a point.
#include "update/MeasuresImport.h"

#include "EditFixture.h"
#include "app/Application.h"
#include "common/UserSettings.h"
#include "fit/PolynomesMenu.h"
#include "update/FitQualityBar.h"
#include "update/MeasuresDialog.h"

#include <QChartView>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScatterSeries>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QValueAxis>

using namespace kestrova;
using test::EditFixture;

namespace {

// Runs the dialog boxes of the paste and import commands: records what they show, may act on
// them, then answers.
struct DialogDriver {
    // Takes over every measures dialog through the runner, which holds this object's address. The
    // driver must therefore stay where it is and outlive the pastes and imports it answers. A
    // second driver alive at the same time would replace the first.
    DialogDriver()
    {
        setMeasuresDialogRunner([this](QDialog& dialog) {
            ++runs;
            // The cast is unchecked: the runner must receive nothing but a MeasuresDialog.
            auto& box = static_cast<MeasuresDialog&>(dialog);
            // act runs before the recording, so the counts and the button state below include what
            // it changed, such as ticked averaging.
            if (act)
                act(box);
            understood = box.PointsCompris->rowCount();
            // One driver may answer several dialogs. Without the clear, the refusals of the
            // previous run would be counted again.
            refused.clear();
            for (int i = 0; i < box.LignesRefusees->count(); ++i)
                refused.append(box.LignesRefusees->item(i)->text());
            // The button state is recorded but does not limit the answer. With Accepted, a dialog
            // whose Ok button is disabled is still accepted, so the tests of refused pastes also
            // check that the command itself stores nothing.
            addEnabled = box.Boutons->button(QDialogButtonBox::Ok)->isEnabled();
            return answer;
        });
    }
    // An empty runner ends the takeover. Otherwise the stored lambda would keep pointing to a
    // destroyed driver.
    ~DialogDriver() { setMeasuresDialogRunner({}); }

    int answer = QDialog::Accepted;
    // Optional step on the open dialog. It may be replaced between two runs; when empty, the
    // dialog is recorded and answered as it comes up.
    std::function<void(MeasuresDialog&)> act;
    // Counts over the driver's whole life, while the fields below describe the last dialog alone.
    // A count of 0 shows that the command stopped before any dialog.
    int runs = 0;
    int understood = 0;
    QStringList refused;
    bool addEnabled = false;
};

// Couple, Vitesse, Conso and Test 1 of the rows of set n stored for the current servo, in order.
QStringList storedRows(EditFixture& f, int n)
{
    // A set is recognised by its voltage, not by its number: column V1 of the measures is compared
    // with field V1, V2 or V3 of the servo. The order by rowid shows the rows as SQLite numbered
    // them, which lets the tests check that new points come last.
    QSqlQuery q = f.data.ADOConnectionServos().exec(
        QStringLiteral(
            "SELECT Couple, Vitesse, Conso, \"Test 1\" FROM Donnees_Mesures WHERE Id = ? AND V1 = ? ORDER BY rowid"),
        {f.servo().value("Id"), f.servo().value(QStringLiteral("V%1").arg(n))});
    QStringList rows;
    // A null "Test 1" becomes an empty text, so such a row ends with a space, as in "3000 0.3 2500
    // ". Numbers come out with a decimal point whatever the locale.
    while (q.next())
        rows.append(
            QStringLiteral("%1 %2 %3 %4")
                .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()));
    return rows;
}

// Ctrl+V in a cell of the grid of set n that is not being typed.
void pasteInto(EditFixture& f, int n, const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    PointGrid* grid = f.find<PointGrid>(QStringLiteral("DBCtrlGridV%1").arg(n));
    // std::max falls back to the first row when the grid gives a negative current panel.
    QLineEdit* cell = grid->edit(std::max(grid->currentPanel(), 0), 1);
    cell->setFocus();
    // The dialog runner answers within the key press, so the driver's fields and the database can
    // be read as soon as this returns.
    QTest::keyClick(cell, Qt::Key_V, Qt::ControlModifier);
}

} // namespace

// Each test builds its own EditFixture and then its DialogDriver, so the driver goes first and the
// runner is removed while the page still exists. The bench log chooser and the dialog settings are
// also shared by the whole process, and the tests that set them put them back themselves.
class MeasuresImportTest : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the pasted text, the rows expected in the database in the format of
    // storedRows, and the number of refusals. The first, second and fourth pasted fields are
    // torque, speed and current; the seventh, when present, is "Test 1".
    void pastedRowsAreAppendedInOrder_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<int>("refusals");
        QTest::newRow("tabs, decimal comma") << "3000\t0,3\t0,35\t2500\t0,2\t3\n3500\t0,35\t0,4\t2800\t0,3\t3,5\n"
                                             << QStringList{"3000 0.3 2500 ", "3500 0.35 2800 "} << 0;
        // The separator is found despite CR LF line ends, and 0.35 beside 0,4 in one line shows
        // that both decimal signs are read. "oui" is stored as 1 and "non" as 0.
        QTest::newRow("semicolons, yes/no words")
            << "3000;0,3;0,35;2500;0,2;3;oui;non\r\n3500;0.35;0,4;2800;0,3;3,5;non;1\r\n"
            << QStringList{"3000 0.3 2500 1", "3500 0.35 2800 0"} << 0;
        // With commas between the fields, decimals need the point. The title line is neither a
        // point nor a refusal.
        QTest::newRow("commas, decimal point, titles") << "Cple,Vit,Tps,Conso,Neutre,Flèche\n4000,0.4,0.45,3000,0.2,4\n"
                                                       << QStringList{"4000 0.4 3000 "} << 0;
        // The first line is readable, yet it is not stored either: one refused line holds back the
        // whole paste.
        QTest::newRow("a refused line stores nothing")
            << "3000\t0,3\t0,35\t2500\t0,2\t3\n3500\tvite\t0,4\t2800\t0,3\t3,5\n"
            << QStringList{} << 1;
    }
    // Pastes once and compares the stored rows. A refused text is pasted a second time, to picture
    // the dialog, and must still leave the database as it was.
    void pastedRowsAreAppendedInOrder()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, added);
        QFETCH(int, refusals);
        EditFixture f;
        f.press(f.update->DBNavigator1, Navigator::Edit);
        // The set already has points of its own, so the expectations are built on what it held
        // before.
        const QStringList before = storedRows(f, 2);
        DialogDriver driver;
        pasteInto(f, 2, text);
        QCOMPARE(driver.runs, 1);
        QCOMPARE(driver.refused.size(), refusals);
        if (refusals > 0) {
            // How a refusal looks to the maintainer.
            driver.act = [](MeasuresDialog& dialog) {
                dialog.show();
                EditFixture::saveShot(&dialog, "paste-refused.png");
            };
            pasteInto(f, 2, text);
        }
        QCOMPARE(driver.addEnabled, refusals == 0);
        QVERIFY2(f.messages.entries.isEmpty(), qPrintable(f.messages.texts().join('\n')));
        // Comparing the whole list proves both that the old rows are untouched and that the new
        // ones follow them in the order of the text.
        QCOMPARE(storedRows(f, 2), before + added);
        // The dataset and the label above the grid must agree with the database, without a reload
        // by the test.
        QCOMPARE(f.list(2).recordCount(), before.size() + added.size());
        QCOMPARE(f.find<QLabel>("EnregV2")->text(), QStringLiteral("%1 mesure(s)").arg(before.size() + added.size()));
    }

    // A paste far beyond what the sets hold is refused with a message before any dialog.
    void hugePasteIsRefusedBeforeTheDialog()
    {
        EditFixture f;
        f.press(f.update->DBNavigator1, Navigator::Edit);
        const QStringList before = storedRows(f, 1);
        DialogDriver driver;
        // Each line has 25 characters, so the text reaches 2.5 million. The count of 0 runs below
        // shows that the length is judged before the lines are offered for preview.
        pasteInto(f, 1, QStringLiteral("3000\t0,3\t0,35\t2500\t0,2\t3\n").repeated(100000));
        QCOMPARE(driver.runs, 0);
        QCOMPARE(f.messages.texts().size(), 1);
        QVERIFY2(f.messages.texts()[0].startsWith(QString::fromUtf8("Le texte collé est trop long")),
            qPrintable(f.messages.texts()[0]));
        QCOMPARE(storedRows(f, 1), before);
    }

    // Two ways for Ctrl+V to store nothing: the dialog is cancelled, or the cell is being typed
    // and takes the text itself.
    void cancelAndTypingLeaveTheDatabaseAlone()
    {
        EditFixture f;
        f.press(f.update->DBNavigator1, Navigator::Edit);
        const QStringList before = storedRows(f, 3);
        DialogDriver driver;
        driver.answer = QDialog::Rejected;
        pasteInto(f, 3, "3000\t0,3\t0,35\t2500\t0,2\t3\n");
        QCOMPARE(driver.runs, 1);
        // The line was understood, so the cancel alone kept it out of the database.
        QCOMPARE(driver.understood, 1);
        QCOMPARE(storedRows(f, 3), before);

        // In a cell being typed, Ctrl+V pastes into the cell.
        PointGrid* grid = f.update->DBCtrlGridV3;
        QLineEdit* cell = grid->edit(grid->currentPanel(), 0);
        cell->setFocus();
        // Typing replaces the selected text and leaves the caret after "12". The paste then gives
        // "1234", and the run count stays at 1 because no dialog opened.
        cell->selectAll();
        f.keys(cell, "12");
        QGuiApplication::clipboard()->setText("34");
        QTest::keyClick(cell, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(driver.runs, 1);
        QCOMPARE(cell->text(), QStringLiteral("1234"));
    }

    // A set holds 45 points at most, those already stored included. One point too many refuses the
    // whole paste, even though each line is readable.
    void morePointsThanASetHoldsAreRefused()
    {
        EditFixture f;
        f.press(f.update->DBNavigator1, Navigator::Edit);
        const QStringList before = storedRows(f, 1);
        QString text;
        // The loop includes 45, so it writes 46 - before.size() lines and the total is 46 whatever
        // the set held. With 9 points stored, for example, 37 lines are added.
        for (int i = before.size(); i <= 45; ++i)
            text += QStringLiteral("%1\t0,2\t0,25\t%2\t0,1\t1\n").arg(100 * i).arg(200 + i);
        DialogDriver driver;
        // The action is triggered without opening the menu over a control, so the set it works on
        // has to be named first.
        f.update->PolynomesMenu1->setTargetSet(1);
        QGuiApplication::clipboard()->setText(text);
        f.update->PolynomesMenu1->findChild<QAction*>("Collerdesmesures1")->trigger();
        QCOMPARE(driver.runs, 1);
        QVERIFY(!driver.addEnabled);
        // The limit is reported in the same list as the refused lines, as a single entry for the
        // paste as a whole.
        QCOMPARE(driver.refused,
            QStringList{QStringLiteral("Le jeu de mesures n° 1 aurait 46 points (%1 déjà saisis, %2 "
                                       "ajoutés) : 45 au plus.")
                            .arg(before.size())
                            .arg(46 - before.size())});
        QCOMPARE(storedRows(f, 1), before);
    }

    // Measures are stored under the servo's Id, so pasting and importing both wait for the record
    // to be posted. Each command gives the same hint and opens no dialog.
    void aServoNotYetSavedIsRefusedWithTheHint()
    {
        EditFixture f;
        f.press(f.update->DBNavigator1, Navigator::Insert);
        f.typeField("DBEditV1", "6");
        DialogDriver driver;
        QGuiApplication::clipboard()->setText("3000\t0,3\t0,35\t2500\t0,2\t3\n");
        f.update->PolynomesMenu1->setTargetSet(1);
        f.update->PolynomesMenu1->findChild<QAction*>("Collerdesmesures1")->trigger();
        // The name belongs to no file made by this test. The hint is the only message expected, so
        // the import must stop before reading it.
        setBenchLogChooser([](QWidget*, const QString&) { return QStringLiteral("unused.csv"); });
        f.update->PolynomesMenu1->findChild<QAction*>("Importerdesmesures1")->trigger();
        setBenchLogChooser({});
        QCOMPARE(driver.runs, 0);
        QCOMPARE(
            f.messages.texts(), QStringList(2, QStringLiteral("Validez d'abord le servo pour saisir ses mesures.")));
    }

    // Follows one log from the proposed mapping to the stored values, then imports it again to see
    // that the choices were kept. The first two rows share a torque, so they form one load step.
    void benchLogIsMappedConvertedAveragedAndItsMappingRemembered()
    {
        EditFixture f;
        f.press(f.update->DBNavigator1, Navigator::Edit);
        const QString path = f.folder.file("banc.csv");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The titles are written as UTF-8 bytes and carry the units. Two columns are in amperes,
        // so the proposal has to choose between them.
        file.write("Step;Torque (N\xC2\xB7m);Speed (s/45\xC2\xB0);Current (A);I2 (A);Test 1\n"
                   "1;0,3;0,15;1,2;1,25;oui\n"
                   "2;0,3;0,165;1,3;1,35;oui\n"
                   "3;0,4;0,18;1,6;1,65;non\n");
        file.close();
        setBenchLogChooser([path](QWidget*, const QString&) { return path; });
        const QStringList before = storedRows(f, 2);

        DialogDriver driver;
        // A check that fails in here leaves the lambda alone: the driver still answers the dialog,
        // and the test is reported as failed.
        driver.act = [](MeasuresDialog& dialog) {
            auto columnOf = [&](const char* name) { return dialog.findChild<QComboBox*>(QLatin1String(name)); };
            QCOMPARE(columnOf("ColonneCouple")->currentText(), QStringLiteral("Torque (N·m)"));
            QCOMPARE(columnOf("UniteCouple")->currentText(), QStringLiteral("N·m"));
            QCOMPARE(columnOf("ColonneVitesse")->currentText(), QStringLiteral("Speed (s/45°)"));
            QCOMPARE(columnOf("ColonneConso")->currentText(), QStringLiteral("Current (A)"));
            QCOMPARE(columnOf("ColonneTemps")->currentText(), QStringLiteral("(aucune)"));
            QCOMPARE(dialog.PointsCompris->rowCount(), 3);
            // The maintainer reads the second current probe and averages the load steps.
            columnOf("ColonneConso")->setCurrentIndex(columnOf("ColonneConso")->findText("I2 (A)"));
            // Rows 1 and 2 both have 0,3 N·m, so the three points become two. The preview must
            // follow the tick at once.
            dialog.findChild<QCheckBox*>("MoyennePaliers")->setChecked(true);
            QCOMPARE(dialog.PointsCompris->rowCount(), 2);
            dialog.show();
            EditFixture::saveShot(&dialog, "import-dialog.png");
        };
        f.update->PolynomesMenu1->setTargetSet(2);
        f.update->PolynomesMenu1->findChild<QAction*>("Importerdesmesures1")->trigger();
        QCOMPARE(driver.runs, 1);
        QVERIFY2(f.messages.entries.isEmpty(), qPrintable(f.messages.texts().join('\n')));
        // 0,3 N·m = 3 059,148 g·cm; 0,1575 s/45° = 0,21 s/60°; (1,25 + 1,35) / 2 A = 1 300 mA.
        const QStringList added = storedRows(f, 2).mid(before.size());
        QCOMPARE(added.size(), 2);
        QCOMPARE(f.list(2).recordCount(), before.size() + 2);
        // Records count from 1, so before.size() + 1 is the first added point, the average of rows
        // 1 and 2.
        f.list(2).moveTo(before.size() + 1);
        QCOMPARE(f.list(2).number("Couple"), 0.3 * 10197.16);
        QVERIFY(qAbs(f.list(2).number("Vitesse") - 0.21) < 1e-12);
        QVERIFY(qAbs(f.list(2).number("Conso") - 1300) < 1e-9);
        QCOMPARE(f.list(2).flag("Test 1"), true);
        f.list(2).moveTo(before.size() + 2);
        // 1650 mA comes from the 1,65 A of the second probe; the first one would have given 1600.
        // This row is alone at its torque, so averaging leaves it unchanged.
        QVERIFY(qAbs(f.list(2).number("Conso") - 1650) < 1e-9);
        QCOMPARE(f.list(2).flag("Test 1"), false);

        // The next import proposes the mapping used last; cancelling it stores nothing.
        driver.act = [](MeasuresDialog& dialog) {
            QCOMPARE(dialog.findChild<QComboBox*>("ColonneConso")->currentText(), QStringLiteral("I2 (A)"));
            QVERIFY(dialog.findChild<QCheckBox*>("MoyennePaliers")->isChecked());
        };
        driver.answer = QDialog::Rejected;
        const QStringList afterFirst = storedRows(f, 2);
        f.update->PolynomesMenu1->findChild<QAction*>("Importerdesmesures1")->trigger();
        QCOMPARE(driver.runs, 2);
        QCOMPARE(storedRows(f, 2), afterFirst);
        setBenchLogChooser({});
    }

    // Plays two runs of the program with two UserSettings objects on one file. What the second
    // dialog proposes must have passed through that file.
    void benchLogMappingAndFolderAreKeptBetweenRuns()
    {
        QTemporaryDir settingsFolder;
        const QString settingsFile = settingsFolder.filePath("kestrova.conf");
        EditFixture f;
        f.press(f.update->DBNavigator1, Navigator::Edit);
        QVERIFY(QDir(f.folder.path()).mkpath("banc"));
        const QString logs = QDir(f.folder.path()).filePath("banc");
        const auto writeLog = [&](const char* name, const QByteArray& text) {
            QFile file(QDir(logs).filePath(name));
            if (file.open(QIODevice::WriteOnly))
                file.write(text);
            return file.fileName();
        };
        QStringList offeredFolders;
        const auto choose = [&](const QString& path) {
            // The path is copied because the parameter ends with choose. The list is held by
            // reference, so the chooser must be cleared before the list goes.
            setBenchLogChooser([&offeredFolders, path](QWidget*, const QString& startFolder) {
                offeredFolders.append(startFolder);
                return path;
            });
        };
        DialogDriver driver;
        {
            UserSettings settings(settingsFile);
            setDialogSettings(&settings);
            choose(writeLog("a.csv", "Torque (N\xC2\xB7m);Current (A);I2 (A)\n0,3;1,2;1,25\n0,3;1,3;1,35\n"));
            driver.act = [](MeasuresDialog& dialog) {
                // Nothing kept yet: what the titles name, whatever an earlier import of this process chose.
                auto* current = dialog.findChild<QComboBox*>("ColonneConso");
                QCOMPARE(current->currentText(), QStringLiteral("Current (A)"));
                QVERIFY(!dialog.findChild<QCheckBox*>("MoyennePaliers")->isChecked());
                current->setCurrentIndex(current->findText("I2 (A)"));
                dialog.findChild<QCheckBox*>("MoyennePaliers")->setChecked(true);
            };
            f.update->PolynomesMenu1->setTargetSet(1);
            f.update->PolynomesMenu1->findChild<QAction*>("Importerdesmesures1")->trigger();
            // The choices must reach the file before the block ends, and the pointer must be
            // cleared before the settings object it names is destroyed.
            QVERIFY(settings.save());
            setDialogSettings(nullptr);
        }
        // The next run: the same titles in another order, and a column more.
        UserSettings settings(settingsFile);
        setDialogSettings(&settings);
        // "I2 (A)" moves from the third column to the first. Finding it again shows that the
        // mapping is kept by title and not by position.
        choose(writeLog("b.csv", "I2 (A);Step;Current (A);Torque (N\xC2\xB7m)\n1,3;1;1,2;0,4\n"));
        driver.act = [](MeasuresDialog& dialog) {
            QCOMPARE(dialog.findChild<QComboBox*>("ColonneConso")->currentText(), QStringLiteral("I2 (A)"));
            QCOMPARE(dialog.findChild<QComboBox*>("ColonneCouple")->currentText(), QStringLiteral("Torque (N·m)"));
            QVERIFY(dialog.findChild<QCheckBox*>("MoyennePaliers")->isChecked());
        };
        driver.answer = QDialog::Rejected;
        f.update->PolynomesMenu1->findChild<QAction*>("Importerdesmesures1")->trigger();
        setDialogSettings(nullptr);
        setBenchLogChooser({});
        QCOMPARE(driver.runs, 2);
        QVERIFY2(f.messages.entries.isEmpty(), qPrintable(f.messages.texts().join('\n')));
        // The first import is offered the current directory, as no folder is kept yet; the second
        // gets the folder of the first log.
        QCOMPARE(offeredFolders, (QStringList{QDir::currentPath(), logs}));
    }

    // The new servo starts without points, so the stored rows can be compared directly with the
    // rows of the log.
    void benchLogPreambleIsSkippedAndRefusedLinesMayBeLeftOut()
    {
        EditFixture f;
        f.press(f.update->DBNavigator1, Navigator::Insert);
        f.typeField("DBEditServo", "Banc B-2");
        f.typeField("DBEditV1", "6");
        f.press(f.update->DBNavigator1, Navigator::Post);
        f.press(f.update->DBNavigator1, Navigator::Edit);
        // The bench program's preamble, then 40 rows; the current probe failed on the 17th.
        QByteArray log = "# Banc servo v2.3 - relev\xC3\xA9 du 12/03/2026 14:02\n"
                         "# servo : Banc B-2 ; alimentation 6 V\n"
                         "Palier;Couple (kg.cm);Vitesse (s/60\xC2\xB0);Courant (mA)\n";
        for (int i = 1; i <= 40; ++i)
            log += QStringLiteral("%1;%2;0,%3;%4\n")
                       .arg(i)
                       .arg(i * 0.1, 0, 'f', 1)
                       .arg(150 + i)
                       .arg(i == 17 ? "ERR" : QString::number(300 + 10 * i))
                       .toUtf8();
        const QString path = f.folder.file("releve.csv");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(log);
        file.close();
        setBenchLogChooser([path](QWidget*, const QString&) { return path; });

        DialogDriver driver;
        driver.act = [](MeasuresDialog& dialog) {
            auto* header = dialog.findChild<QComboBox*>("LigneTitres");
            QVERIFY(header);
            QCOMPARE(header->currentText(), QStringLiteral("3 : Palier;Couple (kg.cm);Vitesse (s/60°);Courant (mA)"));
            QCOMPARE(dialog.findChild<QComboBox*>("ColonneCouple")->currentText(), QStringLiteral("Couple (kg.cm)"));
            QCOMPARE(dialog.findChild<QComboBox*>("ColonneConso")->currentText(), QStringLiteral("Courant (mA)"));
            QCOMPARE(dialog.PointsCompris->rowCount(), 39);
            QCOMPARE(dialog.LignesRefusees->count(), 1);
            QCOMPARE(dialog.LignesRefusees->item(0)->text(),
                QStringLiteral("Ligne 20, colonne « Courant (mA) » : « ERR » n'est pas un nombre."));
            QPushButton* add = dialog.Boutons->button(QDialogButtonBox::Ok);
            QVERIFY(!add->isEnabled());
            // The dialog is not shown yet at this point, so isVisible would be false. isVisibleTo
            // tells whether the box would appear along with the dialog.
            QVERIFY(dialog.LaisserRefusees->isVisibleTo(&dialog));
            QCOMPARE(dialog.LaisserRefusees->text(), QStringLiteral("Laisser de côté les lignes refusées (1)"));

            // The user may take another line as the header: the first, a comment, names nothing.
            header->setCurrentIndex(0);
            QCOMPARE(dialog.findChild<QComboBox*>("ColonneCouple")->currentText(), QStringLiteral("(aucune)"));
            QVERIFY(!add->isEnabled());
            header->setCurrentIndex(2);
            QCOMPARE(dialog.findChild<QComboBox*>("ColonneCouple")->currentText(), QStringLiteral("Couple (kg.cm)"));

            dialog.LaisserRefusees->setChecked(true);
            QVERIFY(add->isEnabled());
            QCOMPARE(dialog.LignesRefusees->count(), 1); // still listed with its reason
            QCOMPARE(dialog.ResumeApercu->text(),
                QStringLiteral("39 point(s) seront ajoutés à la fin du jeu de mesures "
                               "n° 1. La ligne refusée est laissée de côté."));
            dialog.show();
            EditFixture::saveShot(&dialog, "import-refused-lines.png");
        };
        f.update->PolynomesMenu1->setTargetSet(1);
        f.update->PolynomesMenu1->findChild<QAction*>("Importerdesmesures1")->trigger();
        setBenchLogChooser({});
        QCOMPARE(driver.runs, 1);
        QVERIFY2(f.messages.entries.isEmpty(), qPrintable(f.messages.texts().join('\n')));
        const QStringList stored = storedRows(f, 1);
        QCOMPARE(stored.size(), 39);
        // Index 15 is row 16: 1.6 kg.cm gives 1600 g·cm, and the current is 300 + 160 = 460 mA.
        // The next stored row is row 18, so the refused one leaves no empty place.
        QCOMPARE(stored[15], QStringLiteral("1600 0.166 460 "));
        QCOMPARE(stored[16], QStringLiteral("1800 0.168 480 "));
    }

    // Checks one wrong current from the fit to the grid: it lowers the quality, is drawn apart, is
    // named in the text, and a click on it leads to its row.
    void outlierIsDrawnFlaggedAndSelectsItsRow()
    {
        EditFixture f;
        f.press(f.update->DBNavigator1, Navigator::Insert);
        f.typeField("DBEditServo", "Banc B-1");
        f.typeField("DBEditV1", "6");
        f.typeField("DBEditCouple1", "3 200");
        f.typeField("DBEditConso1", "2 000");
        f.press(f.update->DBNavigator1, Navigator::Post);
        f.press(f.update->DBNavigator1, Navigator::Edit);
        // Sixteen points on a line; the eleventh current typed 18 000 instead of 1 800 mA.
        QString text;
        // Torque is 200 * i and current 200 + 160 * i. At i = 10 that would be 2000 g·cm and 1800
        // mA; the current is replaced by 18000, which makes the eleventh point the outlier.
        for (int i = 0; i < 16; ++i)
            text += QStringLiteral("%1\t0,2\t0,25\t%2\t0,1\t1\n").arg(200 * i).arg(i == 10 ? 18000 : 200 + 160 * i);
        DialogDriver driver;
        pasteInto(f, 1, text);
        QCOMPARE(f.list(1).recordCount(), 16);
        PolynomesMenu* menu = f.update->PolynomesMenu1;
        menu->findChild<QAction*>("Conso1")->trigger();
        QVERIFY(f.find<QLineEdit>("QualiteV1")->text().startsWith("Qualité : conso R² 0,"));

        menu->findChild<QAction*>("VrifierconsoV11")->trigger();
        VerifWindow* verif = menu->verificationWindow();
        QVERIFY(verif && verif->isVisible());
        QCOMPARE(verif->Series2->count(), 16);
        // The outlier is still among the 16 points of Series2 and appears a second time in
        // SeriesEcarts.
        QCOMPARE(verif->SeriesEcarts->count(), 1);
        QCOMPARE(verif->SeriesEcarts->at(0), QPointF(2000, 18000));
        // The current axis would end at 2 100 mA: it grows to show the point.
        QVERIFY(verif->axisLeft->max() >= 18000);
        QCOMPARE(verif->axisLeft->min(), 0.0);
        QCOMPARE(verif->axisBottom->max(), 3450.0);
        QVERIFY2(verif->QualiteVerif->text().contains(
                     "Points à plus de 3 fois l'écart quadratique moyen de la courbe : n° 11 du jeu 1 (2 000 g·cm, "
                     "18000,0 mA)."),
            qPrintable(verif->QualiteVerif->text()));
        f.saveShot(verif, "verification-outlier.png");
        QVERIFY(verif->ChartVerif->chart()->localizeNumbers());

        // Starting from another record makes sure that the click, and not the earlier position,
        // leads to record 11.
        f.list(1).moveTo(2);
        Q_EMIT verif->SeriesEcarts->clicked(QPointF(2000, 18000));
        QCOMPARE(f.list(1).recNo(), 11);
        // Ordinary points can be clicked too. Index 3 of the series is record 4, as records count
        // from 1.
        Q_EMIT verif->Series2->clicked(verif->Series2->at(3));
        QCOMPARE(f.list(1).recNo(), 4);
    }
};

// The program's own Application is used in place of QTEST_MAIN. It must exist before the tests
// create any widget.
int main(int argc, char** argv)
{
    kestrova::Application app(argc, argv);
    MeasuresImportTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "MeasuresImportTest.moc"
