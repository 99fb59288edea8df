// The window "Servos adaptés" on a demo working folder: opened from page 0's row of actions and its
// shortcut in consultation mode, from the "Outils" page in update mode; double-click and Enter in
// its list; the list following the calculator and the servo list.
#include "torque/AdvisorWindow.h"

#include "TestSupport.h"
#include "app/ActionBar.h"
#include "app/MainWindow.h"
#include "common/Messages.h"
#include "compare/ComparisonBasket.h"
#include "data/Dataset.h"
#include "torque/AdvisorLauncher.h"
#include "torque/SuitableServosModel.h"
#include "torque/ToolsPage.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>
#include <QtTest>

using namespace kestrova;

// Each slot builds its own Session, so a filter, a basket or an open window left by one test
// cannot reach the next. Widgets are mostly found by object name, so renaming one in the
// application makes these tests fail at run time, not at compile time.
class AdvisorWindowTest : public QObject {
    Q_OBJECT

private:
    // The order of the members matters. The French locale is set before any widget formats a
    // number, and the demo folder exists before the main window, whose constructor receives its
    // path. Destruction runs the other way: the window goes first, then the folder, then the
    // locale is put back.
    struct Session {
        // The extra argument "M" selects update mode; without it the window starts in consultation
        // mode.
        explicit Session(bool update)
            : window(update ? QStringList{"kestrova", "M"} : QStringList{"kestrova"}, folder.path())
        {
            window.show();
            window.FormShow();
        }
        test::LocaleScope locale{test::french()};
        test::WorkingFolder folder{true, 12};
        RecordingMessages messages;
        MainWindow window;
    };

    // Null until the advisor has been opened once, which the first test checks. Later calls find
    // the same object even when it is hidden, because the search goes by ownership and not by
    // visibility.
    static AdvisorWindow* advisorOf(MainWindow& window)
    {
        return window.findChild<AdvisorWindow*>(QStringLiteral("ServosAdaptes"));
    }
    // Looks for a label first and then for a line edit, so that one helper reads both captions and
    // result boxes. An unknown name gives a "<missing ...>" text, so the comparison fails showing
    // the name instead of crashing on a null pointer.
    static QString text(QWidget* parent, const char* name)
    {
        if (auto* label = parent->findChild<QLabel*>(QLatin1String(name)))
            return label->text();
        auto* box = parent->findChild<QLineEdit*>(QLatin1String(name));
        return box ? box->text() : QStringLiteral("<missing %1>").arg(QLatin1String(name));
    }
    // Reads the text as the table shows it, formatted for the locale; tests that compare
    // quantities use model().servo(row) instead.
    static QString cell(AdvisorWindow* advisor, int row, int column)
    {
        const SuitableServosModel& model = advisor->model();
        return model.data(model.index(row, column), Qt::DisplayRole).toString();
    }

private slots:
    void opensFromPageZeroInConsultationMode()
    {
        Session session(false);
        MainWindow& window = session.window;
        QVERIFY(!advisorOf(window));
        auto* button = window.BarreActions().findChild<QPushButton*>(QStringLiteral("BoutonServosAdaptes"));
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("Servos adaptés..."));
        QVERIFY(button->isVisible());
        QVERIFY(button->toolTip().contains(QStringLiteral("Ctrl+K")));
        // The specified pages of consultation mode stay as they are.
        QVERIFY(!window.PageControl().isTabVisible(1));
        QVERIFY(!window.PageControl().isTabVisible(2));

        QTest::mouseClick(button, Qt::LeftButton);
        AdvisorWindow* advisor = advisorOf(window);
        QVERIFY(advisor);
        QVERIFY(advisor->isVisible());
        // It is owned by the main window, since findChild reaches it from there, yet it must still
        // be a top-level window of its own.
        QVERIFY(advisor->isWindow());
        QCOMPARE(advisor->windowTitle(), QStringLiteral("Servos adaptés"));
        QCOMPARE(advisor->MethodeCouple->currentText(), QStringLiteral("Braquage"));
        QCOMPARE(advisor->VitesseCouple->currentText(), QStringLiteral("Vmax"));
        QCOMPARE(advisor->MargeSecurite->value(), 1.5);
        QCOMPARE(advisor->MargeSecurite->minimum(), 1.0);
        QCOMPARE(advisor->MargeSecurite->maximum(), 3.0);
        auto* deflection = advisor->calculator->findChild<QSpinBox*>(QStringLiteral("BraquageGouverne"));
        QVERIFY(deflection);
        QCOMPARE(deflection->value(), 20);

        // The calculator shows its results at once; the list takes 906 x 1.5.
        QCOMPARE(text(advisor, "Couple4Braquage"), QStringLiteral("906"));
        QCOMPARE(text(advisor, "Couple4TZ"), QStringLiteral("905"));
        // The group separator is taken from the current locale because the French one is a special
        // space that differs between versions of the locale data.
        QCOMPARE(text(advisor, "CoupleRequis"),
            QStringLiteral("Couple requis : 1") + QLocale().groupSeparator() + QStringLiteral("359 gr.cm"));
        const int listed = advisor->model().rowCount();
        QVERIFY(listed > 0);
        const int servos = window.data().ADOQueryFiltre().recordCount();
        // Only the start of the sentence is compared; what follows the semicolon depends on the
        // demo servos.
        QVERIFY(text(advisor, "BilanServos")
                    .startsWith(QStringLiteral("%1 servos adaptés sur %2 ; ").arg(listed).arg(servos)));
        for (int row = 0; row < listed; ++row) {
            QVERIFY(cell(advisor, row, SuitableServosModel::Load).toInt() <= 100);
            if (row > 0) // fastest under the load first
                QVERIFY(advisor->model().servo(row - 1).speedSecPer60 <= advisor->model().servo(row).speedSecPer60);
        }

        // A larger margin leaves fewer servos; a larger deflection asks for more torque.
        advisor->MargeSecurite->setValue(3.0);
        // Not strictly fewer: the demo data might hold no servo between the two required torques,
        // 1 359 and three times 906.
        QVERIFY(advisor->model().rowCount() <= listed);
        deflection->setValue(60);
        QVERIFY(text(advisor, "Couple4Braquage") != QStringLiteral("906"));

        // Escape closes the advisor only; the shortcut shows the same window again.
        advisor->activateWindow();
        // Key events go to a shortcut only if its window is active, so the test waits for
        // activation here and again before Ctrl+K.
        QVERIFY(QTest::qWaitForWindowActive(advisor));
        QTest::keyClick(advisor->ListeServosAdaptes, Qt::Key_Escape);
        QVERIFY(!advisor->isVisible());
        QVERIFY(window.isVisible());
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, Qt::Key_K, Qt::ControlModifier);
        QVERIFY(advisor->isVisible());
        // The same pointer as before: closing hides the window and keeps it with its inputs, so
        // the uses of advisor after Escape are valid too.
        QCOMPARE(advisorOf(window), advisor);
    }

    // The limits narrow the list, the ranking orders it, each row shows the current and the
    // efficiency at the load.
    void limitsAndRankingShapeTheList()
    {
        Session session(false);
        MainWindow& window = session.window;
        window.advisor().open();
        AdvisorWindow* advisor = advisorOf(window);
        QVERIFY(advisor);
        const SuitableServosModel& model = advisor->model();
        const int listed = model.rowCount();
        // With at least three rows the middle weight used below can have servos on both sides of
        // it.
        QVERIFY(listed > 2);
        QList<double> weights;
        for (int row = 0; row < listed; ++row)
            weights.append(model.servo(row).weightG.value_or(0));
        std::sort(weights.begin(), weights.end());
        // The middle of the sorted weights: with 5 rows it is index 2, so some servos pass the
        // limit and, unless the heaviest ones weigh the same, some do not. A fixed number would
        // break as soon as the demo data changed.
        const double limit = weights[listed / 2];
        advisor->PoidsMax->setValue(limit);
        const int kept = model.rowCount();
        QVERIFY(kept > 0 && kept < listed);
        for (int row = 0; row < kept; ++row)
            QVERIFY(model.servo(row).weightG && *model.servo(row).weightG <= limit);

        // Pairs the position of an entry in the ranking box with the field it sorts by, so one
        // loop checks both. Moving entries in that box means changing these numbers and the 2 used
        // below.
        for (const auto& [entry, key] : {std::pair{3, &SuitableServo::weightG}, std::pair{4, &SuitableServo::price}}) {
            advisor->Classement->setCurrentIndex(entry);
            // An unknown weight or price counts as infinity, so the ascending check also requires
            // such servos to come last.
            const auto value = [&](int row) { return (model.servo(row).*key).value_or(qInf()); }; // unknown last
            for (int row = 1; row < model.rowCount(); ++row)
                QVERIFY(value(row - 1) <= value(row));
        }
        // In this descending order an unknown efficiency becomes -1, below any real percentage,
        // and so must also come last.
        advisor->Classement->setCurrentIndex(2); // efficiency at the load, highest first
        for (int row = 1; row < model.rowCount(); ++row)
            QVERIFY(
                model.servo(row - 1).efficiencyPercent.value_or(-1) >= model.servo(row).efficiencyPercent.value_or(-1));
        for (int row = 0; row < model.rowCount(); ++row) {
            QVERIFY(!cell(advisor, row, SuitableServosModel::Current).isEmpty());
            QVERIFY(!cell(advisor, row, SuitableServosModel::Efficiency).isEmpty());
        }
        // Every caption and every column title shown whole, without scrolling sideways.
        for (const QLabel* label : advisor->findChildren<QLabel*>())
            if (label->isVisible() && !label->wordWrap())
                QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
        // Measured with the header's own font, which may differ from the one of the rows. The
        // strict comparison leaves at least one pixel beside the title.
        const QFontMetrics titles(advisor->ListeServosAdaptes->horizontalHeader()->font());
        for (int column = 0; column < model.columnCount(); ++column)
            QVERIFY(advisor->ListeServosAdaptes->columnWidth(column)
                > titles.horizontalAdvance(model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString()));
        // Retried for a while, because the view settles its scroll bars when it handles layout
        // events, after the model has changed.
        QTRY_VERIFY(!advisor->ListeServosAdaptes->horizontalScrollBar()->isVisible());
        // Saves a picture of the window when the variable names a file; a normal run skips it. The
        // short wait lets pending repaints finish first.
        if (const QString path = qEnvironmentVariable("KESTROVA_ADVISOR_SHOT"); !path.isEmpty()) {
            QTest::qWait(100);
            advisor->grab().save(path);
        }
        advisor->PoidsMax->setValue(0); // "—": no limit
        // Taking the limit away must bring back every row, which shows that the limit filters
        // afresh from the whole list and not from the rows already narrowed.
        QCOMPARE(model.rowCount(), listed);
        QVERIFY(session.messages.entries.isEmpty());
    }

    void listRowsReachTheServoListAndTheBasket()
    {
        Session session(false);
        MainWindow& window = session.window;
        window.advisor().open();
        AdvisorWindow* advisor = window.advisor().window();
        // The rectangles of the cells used for the clicks mean something only once the window is
        // laid out and on screen.
        QVERIFY(QTest::qWaitForWindowExposed(advisor));
        QTableView* list = advisor->ListeServosAdaptes;
        QVERIFY(advisor->model().rowCount() >= 2);

        // Sorting by a column header click, then double-clicking the last row.
        list->sortByColumn(SuitableServosModel::Name, Qt::DescendingOrder);
        QVERIFY(QString::localeAwareCompare(
                    cell(advisor, 0, SuitableServosModel::Name), cell(advisor, 1, SuitableServosModel::Name))
            >= 0);
        // A row other than the current servo.
        const qint64 current = window.data().ADOQueryFiltre().value(QStringLiteral("Id")).toLongLong();
        // Walks up from the last row until it meets a servo that is not the current one.
        // Double-clicking the current servo would prove nothing, as the servo list would already
        // stand on it. If the walk ends on row 0 with no other servo found, the check on chosen
        // fails.
        int other = advisor->model().rowCount() - 1;
        while (other > 0 && advisor->model().servo(other).id == current)
            --other;
        const qint64 chosen = advisor->model().servo(other).id;
        QVERIFY(chosen != current);
        // A row outside the visible part has a rectangle outside the viewport, and the click would
        // miss it.
        list->scrollTo(advisor->model().index(other, 1));
        const QRect rect = list->visualRect(advisor->model().index(other, 1));
        // A double-click as a user makes it: press and release, then the double-click.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        // The double-click is judged by its effect on the main window: the servo list now stands
        // on the chosen record.
        QCOMPARE(window.data().ADOQueryFiltre().value(QStringLiteral("Id")).toLongLong(), chosen);

        // Enter puts the current row's servo into the basket, once.
        list->setFocus();
        list->setCurrentIndex(advisor->model().index(0, 0));
        const qint64 first = advisor->model().servo(0).id;
        QTest::keyClick(list, Qt::Key_Return);
        // The second press must not add the same servo again, hence the count of 1 below.
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(window.Panier().basket().Nb_Panier, 1);
        QCOMPARE(qint64(window.Panier().basket().Ids_Panier[0]), first);
        QCOMPARE(window.Panier().basket().items[0].caption, QStringLiteral("Supprimer ") + advisor->model().name(0));

        // A narrower servo list narrows the advisor's list.
        Dataset& servos = window.data().ADOQueryFiltre();
        // The field's position is looked up once and captured, so the filter does not search by
        // name for each row.
        const int id = servos.fieldIndex(QStringLiteral("Id"));
        // Nothing is called on the advisor: it has to notice the change of the servo list by
        // itself. The servo kept is one the advisor already listed, so both counts in the sentence
        // become 1.
        servos.setFilter([id, first](const Dataset::RowView& row) { return row[id].toLongLong() == first; });
        QCOMPARE(advisor->model().rowCount(), 1);
        QVERIFY(text(advisor, "BilanServos").startsWith(QStringLiteral("1 servos adaptés sur 1 ; ")));
    }

    void impossibleInputsEmptyTheList()
    {
        Session session(false);
        session.window.advisor().open();
        AdvisorWindow* advisor = session.window.advisor().window();
        QVERIFY(QTest::qWaitForWindowActive(advisor));
        auto* horn = advisor->calculator->findChild<QSpinBox*>(QStringLiteral("GuignolGouverne"));
        horn->setFocus();
        // The 0 is typed into the line edit inside the spin box, so it passes through the
        // validation that a user's keys meet and that setValue() would skip.
        auto* edit = horn->findChild<QLineEdit*>();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, QStringLiteral("0"));
        QCOMPARE(text(advisor, "Couple4Braquage"), QStringLiteral("impossible"));
        QCOMPARE(text(advisor, "CoupleRequis"), QStringLiteral("Couple requis : impossible"));
        QCOMPARE(advisor->model().rowCount(), 0);
        // With no required torque there is nothing to count, so the sentence is empty and does not
        // say "0 servos".
        QVERIFY(text(advisor, "BilanServos").isEmpty());
    }

    void opensFromTheToolsPageInUpdateMode()
    {
        Session session(true);
        MainWindow& window = session.window;
        // The specified pages of update mode stay as they are; page 0 keeps its button.
        QVERIFY(window.PageControl().isTabVisible(1));
        QVERIFY(window.PageControl().isTabVisible(2));
        QVERIFY(window.BarreActions().findChild<QPushButton*>(QStringLiteral("BoutonServosAdaptes")));

        // Page 2 must be the current one: widgets on a tab that is not shown report isVisible() as
        // false, and the button is checked for that below.
        window.PageControl().setCurrentIndex(2);
        ToolsPage* tools = &window.toolsPage();
        QCOMPARE(text(tools, "Couple4Braquage"), QString()); // empty until an input changes
        tools->findChild<QSpinBox*>(QStringLiteral("GuignolServo"))->setValue(10);
        // Half of the 906 that the calculator gives with its starting inputs in the consultation
        // test.
        QCOMPARE(text(tools, "Couple4Braquage"), QStringLiteral("453"));
        QCOMPARE(text(tools, "Couple1Braquage"), QStringLiteral("25"));

        auto* button = tools->findChild<QPushButton*>(QStringLiteral("BoutonServosAdaptesOutils"));
        QVERIFY(button);
        QVERIFY(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        AdvisorWindow* advisor = advisorOf(window);
        QVERIFY(advisor && advisor->isVisible());
        // The window's calculator starts from the page's inputs; the page keeps its own.
        QCOMPARE(advisor->calculator->findChild<QSpinBox*>(QStringLiteral("GuignolServo"))->value(), 10);
        QCOMPARE(text(advisor, "Couple4Braquage"), QStringLiteral("453"));
        // Changing the window's input must not travel back, so the page still shows 453 on the
        // next line.
        advisor->calculator->findChild<QSpinBox*>(QStringLiteral("GuignolServo"))->setValue(20);
        QCOMPARE(text(tools, "Couple4Braquage"), QStringLiteral("453"));
        // Opening the advisor leaves the main window on the page it was opened from.
        QCOMPARE(window.PageControl().currentIndex(), 2);
    }
};

// Creates the QApplication the widgets need and runs each private slot as a test. The .moc file is
// included because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(AdvisorWindowTest)
#include "AdvisorWindowTest.moc"
