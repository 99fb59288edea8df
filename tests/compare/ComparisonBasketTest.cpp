// The basket on page 0 over a demo working folder: list events, the basket menu, the comparison
// drawn into the sheet's charts, legend, readout and the comparison panel.
#include "compare/ComparisonBasket.h"

#include "TestSupport.h"
#include "app/ServoListView.h"
#include "common/Messages.h"
#include "compare/ComparPanel.h"
#include "data/DataModule.h"
#include "sheet/CursorTool.h"
#include "sheet/RadioGroup.h"
#include "sheet/SheetPage.h"

#include <QChartView>
#include <QCheckBox>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>

#include <optional>

using namespace kestrova;

namespace {

using Fields = QList<QPair<QString, QVariant>>;

// Writes fields of servo id straight into the database file, before the program opens it.
void writeServo(const QString& folder, int id, const Fields& fields)
{
    // A local connection, gone when the function returns.
    Database db;
    db.open(folder + QStringLiteral("/Tests Servos v31.mdb"), false);
    QStringList sets;
    QVariantList values;
    for (const auto& [name, value] : fields) {
        // Column names go into the SQL text, so they are quoted (one is "Flèche"), while values
        // are bound. The single field {"V1", 6.0} for servo 2 gives one assignment and the bound
        // values 6.0 and 2.
        sets.append(Database::quote(name) + QStringLiteral(" = ?"));
        values.append(value);
    }
    // Must come after the loop: the placeholder of the WHERE clause is the last one in the
    // statement.
    values.append(id);
    db.exec(QStringLiteral("UPDATE Donnees_Servos SET %1 WHERE Id = ?").arg(sets.join(", ")), values);
}

// A servo with simple curves on every set: speed 0.1 + 1e-4 x, current 200 + 0.1 x, deflection
// 0.5 + 0.001 x; set n has torque torque * n and positioning time 12.34 + n.
Fields servoFields(const QString& name, double torque)
{
    // Fields outside the loop exist once per servo and stay the same when the voltage changes.
    Fields fields = {{"Servo", name}, {"cFleche1", 0.5}, {"bFleche1", 0.001}, {"aFleche1", 0}, {"Flèche", 2.5},
        {"Neutre", 0.25}, {"Poids", 55.5}, {"Prix", 35}, {"Test1", 87.5}, {"Test2", 100}};
    // Multiplying by n makes the three sets tell-tale: V is 4.8, 5.8 and 6.8, and a torque of 2000
    // becomes 4000 on set 2. A test that reads the wrong set therefore fails.
    for (int n = 1; n <= 3; ++n) {
        const QString s = QString::number(n);
        // The curve coefficients are the same for the three sets. For speed, dVitesse is the
        // constant and cVitesse the slope; for current, bCouple is the constant and aCouple the
        // slope.
        fields << qMakePair("V" + s, QVariant(3.8 + n)) << qMakePair("Couple" + s, QVariant(torque * n))
               << qMakePair("Vitesse" + s, QVariant(0.1 * n)) << qMakePair("Position" + s, QVariant(12.34 + n))
               << qMakePair("Conso" + s, QVariant(500 * n)) << qMakePair("ConsoMax" + s, QVariant(1600 * n))
               << qMakePair("dVitesse" + s, QVariant(0.1)) << qMakePair("cVitesse" + s, QVariant(1e-4))
               << qMakePair("bVitesse" + s, QVariant(0)) << qMakePair("aVitesse" + s, QVariant(0))
               << qMakePair("bCouple" + s, QVariant(200)) << qMakePair("aCouple" + s, QVariant(0.1));
    }
    return fields;
}

// A demo folder whose servos 1..3 carry known figures, opened in consultation mode, with the
// servo display and the basket built on a plain window.
struct Fixture {
    // Members are built in this order and destroyed in reverse. The French locale comes first so
    // that it is in force before a text is formatted, which the expected "4,8 v" depends on.
    test::LocaleScope locale{test::french()};
    // Declared before data, so the folder outlives the module that has its database open.
    test::WorkingFolder folder;
    RecordingMessages messages;
    DataModule data;
    QWidget window;
    // Optional because the page needs the opened data, which is ready only inside the constructor
    // body. The basket is built on the page and declared after it, so it goes first.
    std::optional<SheetPage> page;
    std::optional<ComparisonBasket> basket;
    // Counts the redraws the basket asks for through the callback given to it below.
    int refreshes = 0;

    // The order matters: known figures go into the file, the data is opened, then the page is
    // built on it and the basket on the page. The callbacks capture this, so a Fixture must stay
    // where it was built.
    Fixture()
    {
        writeServo(folder.path(), 1, servoFields(QStringLiteral("Alpha-1 de course longue"), 4500));
        writeServo(folder.path(), 2, servoFields(QStringLiteral("Bravo"), 2000));
        writeServo(folder.path(), 3, servoFields(QStringLiteral("Charlie"), 10000));
        data.openAll(folder.path(), DataModule::Mode::Consultation);
        window.resize(1200, 800);
        SheetHost host;
        // Stand-alone answers for what the surrounding program would tell the page: it is active,
        // and no filter has a name.
        host.isPageActive = [] { return true; };
        host.focusServoList = [] {};
        host.Nom_Filtre = [] { return QString(); };
        page.emplace(&window, data, host);
        // The refresh callback counts and then really redraws, so tests that remove a servo see
        // the new drawing without another click.
        basket.emplace(&window, data, *page, [this] {
            ++refreshes;
            page->MEFAffichage();
        });
        // Set once the page exists, since the handler dereferences it; openAll() above runs
        // without it.
        data.DataSourceFiltreDataChange = [this] { page->MEFAffichage(); };
    }
    ChartSet& charts() { return page->charts(); }
    // Series and legend entries count from 0, so slot 1 is series 0, whereas panel columns count
    // from 1.
    QLineSeries* series(ChartKind kind, int i) { return charts().chart(kind).series(i); }
    ComparPanel& panel() { return *basket->panel(); }
    QString value(int k, ComparPanel::Row row) { return panel().valueLabel(k, row)->text(); }
    // The name goes to the basket alone. Legend and panel are expected to show the one in the
    // database: servo 2 appears as "Bravo", not "servo 2".
    void add(int id) { basket->AddToPanier(id, QStringLiteral("servo %1").arg(id)); }
    // The voltage is an index: 0, 1 and 2 select sets 1, 2 and 3. It is chosen before the click on
    // the comparison item, so that the drawing made by the click uses it.
    void compare(int voltage = 0)
    {
        page->ChoixVoltage->setItemIndex(voltage);
        page->TypeGraphique->item(1)->click();
    }
};

QList<double> xs(const QLineSeries* series)
{
    QList<double> values;
    for (const QPointF& p : series->points())
        values.append(p.x());
    return values;
}

} // namespace

// Qt Test runs the private slots one after the other. Each slot here builds its own Fixture, so
// none relies on what an earlier one left behind.
class ComparisonBasketTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void listEventsAddAndMenuRemovesWithARefresh();
    void oneServoDrawnWithFixedScale();
    void stepFollowsTheSlotOrder();
    void untickedSlotStaysOff();
    void closeUpHidesThePanel();
    void readoutNamesTheBasketServos();
    void panelColumns();
    void panelFollowsTheVoltage();
    void panelScrollsToTheClaims();
    void missingServoDrawsAnEmptySlot();
    void voltagesAreShownAndDifferencesNoted();
    void servoWithALargeIdIsCompared();
    void demoComparisonRenders();
};

void ComparisonBasketTest::listEventsAddAndMenuRemovesWithARefresh()
{
    Fixture f;
    ServoListView list(f.data.ADOQueryFiltre(), &f.window);
    // connect() wants a pointer, and &* takes it from the optional.
    QObject::connect(&list, &ServoListView::enterReleased, &*f.basket, &ComparisonBasket::DBgrdDataKeyUp);
    QObject::connect(&list, &ServoListView::rightButtonReleased, &*f.basket, &ComparisonBasket::DBgrdDataMouseUp);
    Dataset& servos = f.data.ADOQueryFiltre();
    // Reads the record that is current at the time of the call, so it has to be called after the
    // event under test and before the next moveTo().
    const auto current = [&] { return servos.value("Id").toLongLong(); };

    servos.moveTo(1);
    // keyClick() sends press and release, so the list sees a complete Return key stroke, unlike
    // the lone release further down.
    QTest::keyClick(&list, Qt::Key_Return, Qt::ShiftModifier);
    const ServoId first = current();
    servos.moveTo(2);
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, QPoint(20, 30));
    QTest::keyRelease(&list, Qt::Key_A);
    // A release whose press went elsewhere (Enter in a filter cell, which gives the list the focus).
    QTest::keyRelease(&list, Qt::Key_Return);
    // The left button, the letter key and the Return release without a press have added nothing:
    // the servo of the first key stroke is still alone.
    QCOMPARE(f.basket->basket().ids(), QList<ServoId>{first});
    QTest::mouseRelease(list.viewport(), Qt::RightButton, Qt::ControlModifier, QPoint(20, 30));
    const ServoId second = current();
    servos.moveTo(3);
    // The keypad's Enter has its own key code and must add just as Return does.
    QTest::keyClick(&list, Qt::Key_Enter, Qt::ControlModifier);
    const ServoId third = current();
    QCOMPARE(f.basket->basket().ids(), (QList<ServoId>{first, second, third}));
    QCOMPARE(f.refreshes, 0); // adds do not redraw

    QMenu* menu = f.window.findChild<QMenu*>("PanierMenu");
    QVERIFY(menu);
    // The offer of the previous run's basket comes first, hidden while nothing is offered.
    QList<QAction*> actions = menu->actions();
    // One offer, ten slot entries, a separator and the entry that removes everything.
    QCOMPARE(actions.size(), 13);
    // takeFirst() also shortens the list, so from here actions[0] belongs to slot 1 and actions[9]
    // to slot 10.
    QVERIFY(actions.takeFirst()->objectName() == "RetablirPanier" && !f.basket->RetablirPanier->isVisible());
    QCOMPARE(actions[0]->objectName(), QStringLiteral("Supprimer11"));
    QCOMPARE(actions[9]->objectName(), QStringLiteral("Supprimer101"));
    QVERIFY(actions[10]->isSeparator() && actions[10]->objectName() == "N6");
    QCOMPARE(actions[11]->text(), QStringLiteral("Supprimer tout"));
    // Goes back to the record added first, so that its Servo field can be compared with the
    // caption of slot 1.
    servos.moveTo(1);
    QCOMPARE(actions[0]->text(), "Supprimer " + servos.text("Servo"));
    // Three servos held: entries 0 to 2 show, entry 3 is hidden.
    QVERIFY(actions[2]->isVisible() && !actions[3]->isVisible());

    // The two servos behind the removed one move up a slot, so the entry that disappears is the
    // third and not the one clicked.
    actions[0]->trigger();
    QCOMPARE(f.refreshes, 1);
    QCOMPARE(f.basket->basket().ids(), (QList<ServoId>{second, third}));
    QVERIFY(actions[1]->isVisible() && !actions[2]->isVisible());
    actions[11]->trigger();
    actions[11]->trigger(); // on an empty basket it still redraws
    QCOMPARE(f.refreshes, 3);
    QVERIFY(f.basket->basket().ids().isEmpty() && !actions[0]->isVisible());

    // The servo name keeps an ampersand as written.
    f.basket->AddToPanier(40, "A&B");
    // In a menu text a single ampersand marks a shortcut letter; doubled, it is shown as one.
    QCOMPARE(actions[0]->text(), QStringLiteral("Supprimer A&&B"));

    // The menu pops up from the chart options and the four charts.
    for (QWidget* owner : {static_cast<QWidget*>(f.page->OptionsGraphiques),
             static_cast<QWidget*>(f.charts().ChartLegend), static_cast<QWidget*>(f.charts().ChartFleche->view())}) {
        // Sends the signal a widget with a custom context menu emits on a right click, with no
        // need for real mouse events.
        Q_EMIT owner->customContextMenuRequested(QPoint(5, 5));
        QVERIFY(menu->isVisible());
        // Hidden again so that the next owner has to open the menu itself to pass.
        menu->hide();
    }
}

void ComparisonBasketTest::oneServoDrawnWithFixedScale()
{
    Fixture f;
    f.add(1);
    f.compare();
    // isHidden() rather than isVisible(): the fixture does not show its window, and a child of an
    // unshown window is not visible whatever its own state.
    QVERIFY(!f.panel().isHidden());
    for (ChartKind kind : {ChartKind::Vitesse, ChartKind::Conso, ChartKind::Fleche}) {
        QCOMPARE(f.charts().chart(kind).bottomMax(), 4500.0);
        QCOMPARE(f.series(kind, 0)->count(), 20);
        // The step is 4500 / 20 = 225, and twenty points from 0 end at 19 * 225 = 4275, one step
        // short of the maximum torque.
        QCOMPARE(f.series(kind, 0)->points().last().x(), 4275.0);
        QCOMPARE(f.series(kind, 1)->count(), 0);
    }
    QCOMPARE(f.charts().chart(ChartKind::Conso).leftMax(), 500.0);
    QCOMPARE(f.charts().chart(ChartKind::Conso).title(), QStringLiteral("Consommation sous 4,8 v, en mA"));
    QCOMPARE(f.charts().chart(ChartKind::Fleche).title(), QStringLiteral("Flèche sous 4,8 v, en degrés"));
    QCOMPARE(f.charts().ChartLegend->title(0), QStringLiteral("Alpha-1 de course longue - 4,8 v"));
    QVERIFY(f.charts().ChartLegend->isInLegend(0) && !f.charts().ChartLegend->isInLegend(1));
    QCOMPARE(f.charts().tables.Limite_Couple[0], 4500.0f);

    // The limit is typed in before the fixed scales are switched on. It then replaces 4500 as the
    // end of the axis, while the curve points stay as they were.
    f.page->CoupleMax->setValue(1000);
    f.page->EchellesFixes->click();
    for (ChartKind kind : {ChartKind::Vitesse, ChartKind::Conso, ChartKind::Fleche}) {
        QCOMPARE(f.charts().chart(kind).bottomMax(), 1000.0);
        QCOMPARE(f.series(kind, 0)->points().last().x(), 4275.0); // not sampled again
    }
}

void ComparisonBasketTest::stepFollowsTheSlotOrder()
{
    Fixture f;
    f.add(2); // 2000
    f.add(3); // 10000
    f.compare();
    // Bravo is alone so far, so its step is 2000 / 20 = 100 and its last point 19 * 100.
    QCOMPARE(xs(f.series(ChartKind::Vitesse, 0)).last(), 1900.0);
    QCOMPARE(f.series(ChartKind::Vitesse, 1)->count(), 20);
    QCOMPARE(f.charts().chart(ChartKind::Vitesse).bottomMax(), 10000.0);

    // The handler counts from 0: this removes Bravo from slot 1 and moves Charlie there, so the
    // add that follows puts Bravo in slot 2.
    f.basket->SupprimerCourant1Click(0); // 10000 first, then 2000 again
    f.add(2);
    // An add does not redraw, so the comparison is asked for again.
    f.basket->Comparerservos1Click();
    // The step comes from the largest torque met so far, 10000 / 20 = 500. Bravo stops before
    // 2000, which leaves four points.
    QCOMPARE(xs(f.series(ChartKind::Conso, 1)), (QList<double>{0, 500, 1000, 1500}));
    QCOMPARE(f.series(ChartKind::Conso, 0)->count(), 20);
}

void ComparisonBasketTest::untickedSlotStaysOff()
{
    Fixture f;
    for (int id : {1, 2, 3})
        f.add(id);
    f.compare();
    // Kept across the redraw below and read again afterwards, so the legend must reuse its check
    // boxes rather than create new ones.
    QCheckBox* box = f.charts().ChartLegend->checkBox(1);
    box->click(); // slot 2 off
    for (ChartKind kind : {ChartKind::Vitesse, ChartKind::Conso, ChartKind::Fleche})
        QVERIFY(!f.series(kind, 1)->isVisible());
    // The removal redraws through the fixture's callback, so the new titles can be checked at
    // once.
    f.basket->SupprimerCourant1Click(0); // slot 2 now holds the former slot 3
    QCOMPARE(f.charts().ChartLegend->title(1), QStringLiteral("Charlie - 4,8 v"));
    // The tick belongs to the slot, not to the servo: Charlie was ticked in slot 3 and is off now
    // that it sits in slot 2.
    QVERIFY(!box->isChecked());
    // Being in the legend and being ticked are separate states: the entry stays listed so that it
    // can be ticked again.
    QVERIFY(f.charts().ChartLegend->isInLegend(1));
    for (ChartKind kind : {ChartKind::Vitesse, ChartKind::Conso, ChartKind::Fleche}) {
        QVERIFY(!f.series(kind, 1)->isVisible());
        QVERIFY(f.series(kind, 0)->isVisible());
    }
}

void ComparisonBasketTest::closeUpHidesThePanel()
{
    Fixture f;
    f.add(3);
    f.compare();
    QVERIFY(!f.panel().isHidden());
    f.page->TypeGraphique->item(0)->click();
    QVERIFY(f.panel().isHidden());
    QCOMPARE(f.value(1, ComparPanel::Servo), QStringLiteral("Charlie")); // texts stay until the next drawing
    // The close-up's title has no voltage, which shows that the page has redrawn the charts in its
    // own form.
    QCOMPARE(f.charts().chart(ChartKind::Vitesse).title(), QStringLiteral("Vitesse en sec/60°"));
}

void ComparisonBasketTest::readoutNamesTheBasketServos()
{
    Fixture f;
    f.add(2);
    f.add(1);
    f.compare();
    PerformanceChart& speed = f.charts().chart(ChartKind::Vitesse);
    // A left release with Ctrl held switches the chart's cursor on; the handler is called directly
    // in place of a mouse event.
    f.charts().ChartVitesseMouseUp(speed, Qt::LeftButton, Qt::ControlModifier);
    QVERIFY(speed.cursor()->isActive());
    // At 3000 Alpha's curve gives 0.1 + 1e-4 * 3000 = 0.400.
    speed.cursor()->moveTo(3000);
    // Beyond its 2000 g.cm Bravo reads 0; Alpha keeps its whole name, hyphen included.
    QCOMPARE(f.charts().ChartLegend->title(0), QStringLiteral("Bravo - 0,000 sec/60°"));
    QCOMPARE(f.charts().ChartLegend->title(1), QStringLiteral("Alpha-1 de course longue - 0,400 sec/60°"));
    QCOMPARE(f.charts().ChartLegend->cursorTorque(), QStringLiteral("à 3 000 gr.cm"));
    PerformanceChart& current = f.charts().chart(ChartKind::Conso);
    f.charts().ChartVitesseMouseUp(current, Qt::LeftButton, Qt::ControlModifier);
    // Within Bravo's 2000, so the curve is used: 200 + 0.1 * 1000 = 300. The readout now follows
    // the current chart, with its unit.
    current.cursor()->moveTo(1000);
    QCOMPARE(f.charts().ChartLegend->title(0), QStringLiteral("Bravo - 300 mA"));
}

void ComparisonBasketTest::panelColumns()
{
    Fixture f;
    f.compare(); // empty basket: shown, ten empty columns
    QVERIFY(!f.panel().isHidden());
    for (int k = 1; k <= 10; ++k)
        for (int row = 0; row < ComparPanel::RowCount; ++row)
            QVERIFY(f.value(k, ComparPanel::Row(row)).isEmpty());

    for (int id : {1, 2, 3})
        f.add(id);
    f.basket->Comparerservos1Click();
    QCOMPARE(f.value(1, ComparPanel::Servo), QStringLiteral("Alpha-1 d")); // nine characters
    QCOMPARE(f.charts().ChartLegend->title(0), QStringLiteral("Alpha-1 de course longue - 4,8 v"));
    // One text per row, in the order of ComparPanel::Row. The last four are padded with a blank on
    // both sides and have fixed decimals, so a price of 35 reads " 35,00 ".
    const QStringList column3
        = {"Charlie", "10 000", "0,10", "13", "500", "1 600", "2,5", "0,25", " 55,5 ", " 35,00 ", " 87,5 ", " 100,0 "};
    for (int row = 0; row < ComparPanel::RowCount; ++row)
        QCOMPARE(f.value(3, ComparPanel::Row(row)), column3[row]);
    QVERIFY(f.value(4, ComparPanel::Servo).isEmpty());
    QVERIFY(f.value(4, ComparPanel::Poids).isEmpty());

    // Columns 6 and 7 carry the doubled names in the four first figure rows.
    for (int id = 4; id <= 7; ++id)
        f.add(id);
    f.basket->Comparerservos1Click();
    // Object names count columns from 0: column 6 carries a 5 and column 7 a 6. In Test51 the
    // column comes first and the number of the test second.
    for (const char* name : {"Couple55", "Vitesse55", "Position55", "Conso55", "Couple66", "Conso66", "ConsoMax5",
             "Fleche6", "Test51", "Test62", "Servo6"}) {
        const QLabel* label = f.panel().findChild<QLabel*>(QString::fromLatin1(name));
        // QVERIFY2 prints the name, without which a failure in this loop would not say which label
        // is missing or empty.
        QVERIFY2(label && !label->text().isEmpty(), name);
    }
    QCOMPARE(f.panel().findChild<QFrame*>("Compar5")->geometry(), QRect(450, 2, 69, 221));
    QCOMPARE(f.panel().geometry(), QRect(0, 154, 857, 225));
    // Ten torque labels and twice ten test labels. The digits must follow the word directly, so a
    // name such as CoupleAnnonce0 is not counted.
    QCOMPARE(f.panel().findChildren<QLabel*>(QRegularExpression("^(Couple|Test)\\d+$")).size(), 30);
}

void ComparisonBasketTest::panelFollowsTheVoltage()
{
    Fixture f;
    f.add(2);
    f.compare(0);
    const QStringList set1 = {"Bravo", "2 000", "0,10", "13", "500", "1 600", "2,5", "0,25"};
    for (int row = 0; row < set1.size(); ++row)
        QCOMPARE(f.value(1, ComparPanel::Row(row)), set1[row]);
    // The click on another voltage redraws the comparison by itself; compare() is not called
    // again.
    f.page->ChoixVoltage->item(1)->click();
    // Twice the torque, speed and currents of set 1. Deflection and neutral do not change, as a
    // servo has one value of each.
    const QStringList set2 = {"Bravo", "4 000", "0,20", "14,3", "1 000", "3 200", "2,5", "0,25"};
    for (int row = 0; row < set2.size(); ++row)
        QCOMPARE(f.value(1, ComparPanel::Row(row)), set2[row]);
    QCOMPARE(f.value(1, ComparPanel::Prix), QStringLiteral(" 35,00 "));
    QCOMPARE(f.charts().chart(ChartKind::Vitesse).title(), QStringLiteral("Vitesse sous 5,8 v, en sec/60°"));
    QCOMPARE(f.charts().chart(ChartKind::Vitesse).bottomMax(), 4000.0);
}

// Under the twelve specified rows, each column's torque and speed measured against the maker's
// claims: reached by scrolling the panel, which at the top is as designed.
void ComparisonBasketTest::panelScrollsToTheClaims()
{
    Fixture f;
    // Alpha: 4 500 g·cm measured on set 1 (4,8 v), t(0) 0,10 s on set 2 (5,8 v, nearest 6 v).
    writeServo(f.folder.path(), 1, {{"Donnees_constructeur", "5 kg.cm sous 4,8 V. 0,15 s/60° @ 6,0V"}});
    // A text without figures, for the case where nothing can be read from the claims.
    writeServo(f.folder.path(), 2, {{"Donnees_constructeur", "Très rapide et costaud"}});
    f.add(1);
    f.add(2);
    f.compare();
    ComparPanel& panel = f.panel();
    const auto claim = [&](int k, ComparPanel::ClaimRow row) { return panel.claimLabel(k, row)->text(); };
    // Percentage of the claim reached: 4 500 measured against 5 000 claimed gives 90.
    QCOMPARE(claim(1, ComparPanel::CoupleAnnonce), QStringLiteral("90"));
    // A shorter time is better, so the ratio is turned round: 0,15 claimed over 0,10 measured
    // gives 150, faster than announced.
    QCOMPARE(claim(1, ComparPanel::VitesseAnnoncee), QStringLiteral("150"));
    QVERIFY(panel.claimLabel(1, ComparPanel::CoupleAnnonce)
                ->toolTip()
                .contains(QStringLiteral("Couple / annoncé : annoncé 5")));
    QCOMPARE(claim(2, ComparPanel::CoupleAnnonce), QStringLiteral("non lu"));
    QCOMPARE(claim(2, ComparPanel::VitesseAnnoncee), QStringLiteral("non lu"));
    // An empty column stays blank; "non lu" is kept for a servo whose claims could not be read.
    QVERIFY(claim(3, ComparPanel::CoupleAnnonce).isEmpty());
    QCOMPARE(panel.findChild<QLabel*>("VitesseAnnoncee0"), panel.claimLabel(1, ComparPanel::VitesseAnnoncee));

    const QRect shown(0, 0, panel.width(), panel.height());
    // Positions are mapped into the panel's own coordinates, so they change as the content scrolls
    // and can be compared with the visible rectangle.
    const auto place = [&](const QWidget* label) { return QRect(label->mapTo(&panel, QPoint()), label->size()); };
    QLabel* torqueClaim = panel.claimLabel(1, ComparPanel::CoupleAnnonce);
    QCOMPARE(place(panel.valueLabel(1, ComparPanel::Test2)).topLeft(), QPoint(107, 203));
    // Must run before the scroll bar is moved: it proves that the claims start out of sight below
    // the designed rows.
    QVERIFY(!shown.intersects(place(torqueClaim)));
    panel.scrollBar()->setValue(panel.scrollBar()->maximum());
    QVERIFY(shown.contains(place(torqueClaim)));
    QVERIFY(shown.contains(place(panel.claimLabel(1, ComparPanel::VitesseAnnoncee))));
    QVERIFY(shown.contains(place(panel.valueLabel(1, ComparPanel::Test2)))); // the last specified row stays in view
    // Saves a picture when the variable names a file; the checks are the same with or without it.
    if (const QString path = qEnvironmentVariable("KESTROVA_CLAIMS_SHOT"); !path.isEmpty())
        panel.grab().save(path);
    // Back at the top, the first figure row must be at its designed place again.
    panel.scrollBar()->setValue(0);
    QCOMPARE(place(panel.valueLabel(1, ComparPanel::Couple)).topLeft(), QPoint(107, 24));

    // A new drawing empties them with the rest.
    f.basket->Supprimertout1Click();
    f.compare();
    QVERIFY(claim(1, ComparPanel::CoupleAnnonce).isEmpty());
}

void ComparisonBasketTest::missingServoDrawsAnEmptySlot()
{
    Fixture f;
    // No record has this Id. The basket takes it all the same, and the gap appears when the
    // comparison is drawn.
    f.add(9999);
    f.add(2);
    f.compare();
    // The missing servo must not raise a message.
    QVERIFY(f.messages.entries.isEmpty());
    QVERIFY(f.charts().ChartLegend->isInLegend(0));
    QVERIFY(f.charts().ChartLegend->title(0).isEmpty());
    QCOMPARE(f.series(ChartKind::Vitesse, 0)->count(), 0);
    QCOMPARE(f.series(ChartKind::Vitesse, 1)->count(), 20);
    // The eight figures first in the column are blank, while the last four show a formatted zero,
    // still with their padding.
    const QStringList column = {"", "", "", "", "", "", "", "", " 0,0 ", " 0,00 ", " 0,0 ", " 0,0 "};
    for (int row = 0; row < ComparPanel::RowCount; ++row)
        QCOMPARE(f.value(1, ComparPanel::Row(row)), column[row]);
    QCOMPARE(f.value(2, ComparPanel::Servo), QStringLiteral("Bravo"));
}

void ComparisonBasketTest::voltagesAreShownAndDifferencesNoted()
{
    Fixture f;
    writeServo(f.folder.path(), 2, {{"V1", 6.0}}); // a high-voltage servo's set 1
    // Closed and reopened after the write, so that the comparison cannot work from rows loaded
    // before V1 changed.
    f.data.closeAll();
    f.data.openAll(f.folder.path(), DataModule::Mode::Consultation);
    f.add(1);
    f.add(2);
    f.compare();
    QCOMPARE(f.panel().voltageLabel(1)->text(), QStringLiteral("4,8 v"));
    QCOMPARE(f.panel().voltageLabel(2)->text(), QStringLiteral("6,0 v"));
    QCOMPARE(f.panel().voltageLabel(3)->text(), QString());
    // The first line of the tip; the claims follow it.
    QCOMPARE(f.panel().Compar[1]->toolTip().section(u'\n', 0, 0), QStringLiteral("Bravo : mesures sous 6,0 v"));
    QCOMPARE(f.charts().ChartLegend->title(0), QStringLiteral("Alpha-1 de course longue - 4,8 v"));
    QCOMPARE(f.charts().ChartLegend->title(1), QStringLiteral("Bravo - 6,0 v"));
    // The cast walks through the charts by number, so the note is checked on each one.
    for (int k = 0; k < kChartCount; ++k)
        QCOMPARE(f.charts().chart(ChartKind(k)).note(), QStringLiteral("Tensions différentes : 4,8 à 6,0 v"));
    const QString shot = qEnvironmentVariable("KESTROVA_VOLTAGE_SHOT");
    if (!shot.isEmpty())
        f.window.grab().save(shot);

    // Set 2 is at 5,8 v for Alpha and 6,0 v for Bravo: still different. Same voltages: no note.
    f.basket->SupprimerCourant1Click(1); // Bravo out
    // The removal has already redrawn the charts, and a single servo leaves no voltages to differ.
    QCOMPARE(f.charts().chart(ChartKind::Vitesse).note(), QString());
    f.add(3);
    // Index 2 is set 3, where Alpha and Charlie are both at 6,8 v.
    f.compare(2);
    QCOMPARE(f.charts().chart(ChartKind::Conso).note(), QString());
    QCOMPARE(f.panel().voltageLabel(2)->text(), QStringLiteral("6,8 v"));
    // Back to the close-up: no note.
    f.add(2);
    // Set 1 again: Alpha and Charlie at 4,8 v against Bravo at 6,0 v, so there is a note for the
    // close-up to clear.
    f.compare();
    QVERIFY(!f.charts().chart(ChartKind::Fleche).note().isEmpty());
    f.page->TypeGraphique->item(0)->click();
    QCOMPARE(f.charts().chart(ChartKind::Fleche).note(), QString());
}

void ComparisonBasketTest::servoWithALargeIdIsCompared()
{
    Fixture f;
    {
        Database db;
        db.open(f.folder.path() + QStringLiteral("/Tests Servos v31.mdb"), false);
        // 70002 does not fit in 16 bits, where it would become 4466. An Id cut short on the way
        // would find no Charlie.
        db.exec(QStringLiteral("UPDATE Donnees_Servos SET Id = 70002 WHERE Id = 3"));
    }
    Dataset& servos = f.data.ADOQueryFiltre();
    // The list was loaded before the Id changed, so it has to be read again before the search.
    servos.requery();
    int row = 0;
    // Records count from 1, which leaves 0 free to mean not found; the condition on row ends the
    // search at the first match.
    for (int rec = 1; rec <= servos.recordCount() && !row; ++rec)
        if (servos.rowAt(rec)[servos.fieldIndex("Id")].toLongLong() == 70002)
            row = rec;
    QVERIFY(row > 0);
    servos.moveTo(row);
    // Called directly, it adds the record that is current, so moveTo() must come first.
    f.basket->DBgrdDataKeyUp();
    f.add(2);
    QCOMPARE(f.basket->basket().ids(), (QList<ServoId>{70002, 2}));
    f.compare();
    QCOMPARE(f.charts().ChartLegend->title(0), QStringLiteral("Charlie - 4,8 v"));
    QCOMPARE(f.value(1, ComparPanel::Servo), QStringLiteral("Charlie"));
    QCOMPARE(f.charts().chart(ChartKind::Vitesse).bottomMax(), 10000.0);
}

void ComparisonBasketTest::demoComparisonRenders()
{
    Fixture f;
    for (int id = 4; id <= 8; ++id) {
        // Brings the servo's record into ADOQueryCompar(), from which the next line takes the
        // name; the order cannot be swapped.
        f.data.readCompar(id);
        f.basket->AddToPanier(id, f.data.ADOQueryCompar().text("Servo"));
    }
    f.compare(1);
    f.page->CoupleMax->setValue(8000);
    for (int k = 1; k <= 5; ++k) {
        QVERIFY(!f.value(k, ComparPanel::Couple).isEmpty());
        // More than one point means a drawn curve: a missing servo has none, and one weaker than
        // the step has a single point at 0.
        QVERIFY(f.series(ChartKind::Vitesse, k - 1)->count() > 1); // the demo's fitted curves
    }
    // grab() paints the window without showing it. The size checked next is the fixture's, at one
    // device pixel per unit.
    const QPixmap shot = f.window.grab();
    QCOMPARE(shot.size(), QSize(1200, 800));
    const QString path = qEnvironmentVariable("KESTROVA_COMPARE_SHOT");
    if (!path.isEmpty())
        shot.save(path);
}

// Creates the application object that widgets need and runs the slots. The moc file is included
// below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(ComparisonBasketTest)
#include "ComparisonBasketTest.moc"
