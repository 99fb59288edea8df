// The update page driven through its named controls: navigator states, point lists, typed
// values of the wrong kind, failed saves, the double click on the servo list.
#include "EditFixture.h"
#include "app/Application.h"
#include "fit/PolynomesMenu.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>

using namespace kestrova;
using test::EditFixture;

namespace {

// A missing label yields a "<missing name>" string instead of a null access, so the failed
// comparison names the control.
QString text(EditFixture& f, const char* name)
{
    auto* label = f.find<QLabel>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<missing %1>").arg(QLatin1String(name));
}

// Walks the button values upwards from 0, so the result is in enum order whatever the layout on
// screen. Lists compared with it must use that order.
QList<Navigator::Button> visibleButtons(Navigator* navigator)
{
    QList<Navigator::Button> shown;
    for (int b = 0; b < Navigator::kButtonCount; ++b) {
        if (navigator->isButtonVisible(Navigator::Button(b)))
            shown.append(Navigator::Button(b));
    }
    return shown;
}

// QCOMPARE compares lists position by position, so these entries must stay in ascending button
// value.
const QList<Navigator::Button> kBrowsing
    = {Navigator::First, Navigator::Prior, Navigator::Next, Navigator::Last, Navigator::Insert, Navigator::Edit};
const QList<Navigator::Button> kEditing = {Navigator::Post, Navigator::Cancel};

// True only when all six groups are enabled. The names must exist, since the result of find is
// dereferenced.
bool groupsEnabled(EditFixture& f)
{
    bool all = true;
    for (const char* name : {"GroupDescriptif", "GroupBox1", "GroupTests", "GroupV1", "GroupV2", "GroupV3"})
        all = all && f.find(QLatin1String(name))->isEnabled();
    return all;
}

// Not the negation of groupsEnabled: with some groups enabled and others not, both return false,
// so a half-switched page fails either check.
bool groupsDisabled(EditFixture& f)
{
    bool none = true;
    for (const char* name : {"GroupDescriptif", "GroupBox1", "GroupTests", "GroupV1", "GroupV2", "GroupV3"})
        none = none && !f.find(QLatin1String(name))->isEnabled();
    return none;
}

} // namespace

// QTest runs the private slots one by one and feeds those that have a matching _data slot once per
// row. Each test builds its own fixture or data module, so edits left pending in one do not reach
// the objects of the next.
class UpdatePageTest : public QObject {
    Q_OBJECT

private slots:
    // While another page is on screen, the edits do not follow each move; they show the
    // current servo when they appear.
    void hiddenEditsCatchUpWhenShown()
    {
        EditFixture f;
        QLineEdit* name = nullptr;
        // Looks the edit up by its "field" property rather than by object name. With several edits
        // bound to the same field, the last one found is kept.
        for (auto* edit : f.page.findChildren<QLineEdit*>()) {
            if (edit->property("field").toString() == QLatin1String("Servo"))
                name = edit;
        }
        QVERIFY(name);
        QWidget* group = name->parentWidget();
        // Hiding the parent makes the edit invisible without hiding the edit itself, as happens
        // when a page goes off screen.
        group->hide();
        f.servo().moveTo(3);
        const QString third = f.servo().text(QStringLiteral("Servo"));
        f.servo().moveTo(2);
        f.servo().moveTo(3);
        // Needs servo 3 to have another name than the servo the edit last showed; otherwise a
        // stale edit could not be told from a refreshed one.
        QVERIFY(name->text() != third);
        group->show();
        // No event loop runs between show() and this line, so the refresh has to happen during the
        // show itself.
        QCOMPARE(name->text(), third);
    }

    void startsBrowsingWithItsControls()
    {
        EditFixture f;
        QCOMPARE(visibleButtons(f.update->DBNavigator1), kBrowsing);
        const QStringList hints = {"Premier servo", "Servo précédent", "Servo suivant", "Dernier servo", "Insère servo",
            "Modifie servo", "Valide modification", "Annule modification"};
        const QList<Navigator::Button> order = {Navigator::First, Navigator::Prior, Navigator::Next, Navigator::Last,
            Navigator::Insert, Navigator::Edit, Navigator::Post, Navigator::Cancel};
        // Pairs order[i] with hints[i], so both lists must change together. Post and Cancel are
        // checked too, although they are hidden while browsing.
        for (int i = 0; i < order.size(); ++i)
            QCOMPARE(f.update->DBNavigator1->button(order[i])->toolTip(), hints[i]);
        QVERIFY(groupsDisabled(f));
        QCOMPARE(text(f, "Label1"), QStringLiteral("Servo 1 sur 12"));
        QVERIFY(f.update->Label1->font().bold());
        QCOMPARE(f.find<QGroupBox>("GroupV1")->title(), QStringLiteral("Mesures n° 1"));
        // The titles are compared exactly: group 1 has a space after the degree sign, group 3 has
        // none.
        QCOMPARE(f.find<QGroupBox>("GroupV3")->title(), QStringLiteral("Mesures n°3"));
        // Unlike the servo navigator, this one shows Post and Cancel even while nothing is being
        // edited.
        QCOMPARE(visibleButtons(f.update->DBNavigatorV2),
            (QList<Navigator::Button>{
                Navigator::Insert, Navigator::Delete, Navigator::Edit, Navigator::Post, Navigator::Cancel}));

        // The bound controls show the current servo and follow it.
        QCOMPARE(f.find<QLineEdit>("DBEditServo")->text(), f.servo().text("Servo"));
        QCOMPARE(f.find<QComboBox>("DBLookupFabriquant")->currentText(), f.servo().text("Fabriquant"));
        // One entry per record, so an added blank entry would fail here.
        QCOMPARE(f.find<QComboBox>("DBLookupRlts")->count(), f.data.ADOQueryRlts().recordCount());
        QCOMPARE(f.find<QLineEdit>("DBEditCouple2")->text(), f.servo().text("Couple2"));
        for (const char* generated : {"DBEditNeutre", "DBEditTest1", "DBEditTest2", "DBEditPosition1", "DBEditaCouple1",
                 "DBEditdVitesse3", "DBEditcFleche1"}) {
            // The control's name is passed as the failure message, because the loop would
            // otherwise not tell which edit failed.
            auto* edit = f.find<QLineEdit>(QLatin1String(generated));
            QVERIFY2(edit && !edit->isEnabled() && edit->isReadOnly(), generated);
        }
        QCOMPARE(f.find<QLineEdit>("DBEditaFleche1")->text(), f.servo().text("aFleche1"));
        // Set 1 has an edit for this coefficient but set 2 must not have one, so find has to
        // return null.
        QVERIFY(!f.find<QLineEdit>("DBEditaFleche2"));
        f.servo().moveTo(3);
        QCOMPARE(f.find<QLineEdit>("DBEditServo")->text(), f.servo().text("Servo"));
        QCOMPARE(f.find<QCheckBox>("DBCheckVoir")->isChecked(), f.servo().flag("Voir"));
        // edit(panel, column) counts both from 0. Column 0 holds Couple and column 1 holds
        // Vitesse.
        QCOMPARE(f.update->DBCtrlGridV1->edit(0, 0)->text(), f.list(1).text("Couple"));
        QCOMPARE(text(f, "Label118"), QStringLiteral("Servo 3 sur 12"));
    }

    void menuItemsInOrder()
    {
        EditFixture f;
        PolynomesMenu* menu = f.update->PolynomesMenu1;
        QCOMPARE(menu->objectName(), QStringLiteral("PolynomesMenu1"));
        QStringList shown;
        // Unless set separately, iconText is the action's text with its mnemonic markers removed,
        // so "&&" in a menu text reads as a single "&" here.
        for (QAction* action : menu->actions())
            shown.append(action->isSeparator() ? QStringLiteral("-") : action->iconText());
        const QStringList expected = {"Générer Tout", "-", "-", "-", "Vérifier conso V1", "Vérifier vitesse V1",
            "Vérifier conso V2", "Vérifier vitesse V2", "Vérifier conso V3", "Vérifier vitesse V3", "Vérifier flèche",
            "-", "Générer conso V1", "Générer conso V2", "Générer conso V3", "Générer vitesse V1", "Générer vitesse V2",
            "Générer vitesse V3", "Générer moy Test 1° & 2°", "Générer tps de positionnement V1",
            "Générer tps de positionnement V2", "Générer tps de positionnement V3", "Générer neutre", "Générer flèche",
            "-", "Coller des mesures", "Importer des mesures…", "Exporter les mesures (CSV)…"};
        QCOMPARE(shown, expected);
        QCOMPARE(menu->defaultAction(), menu->actions().front());
        QVERIFY(menu->defaultAction()->font().bold());
        // Qt menus merge consecutive separators by default, which would leave one line where three
        // are expected.
        QVERIFY(!menu->separatorsCollapsible()); // the three lines under "Générer Tout" show
        // With this policy a group emits customContextMenuRequested instead of handling the menu
        // event itself, which lets one shared menu serve all three groups.
        for (const char* group : {"GroupV1", "GroupV2", "GroupV3"})
            QCOMPARE(f.find(QLatin1String(group))->contextMenuPolicy(), Qt::CustomContextMenu);
    }

    void editWithAnEmptySet2()
    {
        // Empties set 2 of the servo that sorts first by Fabriquant and Servo. A point belongs to
        // a set through its voltage: the V1 column of Donnees_Mesures is matched here with the
        // servo's V2.
        EditFixture f([](Database& db) {
            db.exec("DELETE FROM Donnees_Mesures WHERE Id = (SELECT Id FROM Donnees_Servos ORDER BY Fabriquant, Servo "
                    "LIMIT 1) AND V1 = (SELECT V2 FROM Donnees_Servos ORDER BY Fabriquant, Servo LIMIT 1)");
        });
        // Confirms that the deletion hit the servo the page opens on; otherwise the rest would
        // test a filled set.
        QVERIFY(f.list(2).isEmpty());
        f.press(f.update->DBNavigator1, Navigator::Edit);
        QVERIFY(f.servo().isEditing());
        QVERIFY(groupsEnabled(f));
        QCOMPARE(visibleButtons(f.update->DBNavigator1), kEditing);
        // Entering edit mode moves each filled list to its last point. The count above 1 matters
        // because with a single point the first and the last record are the same.
        QVERIFY(f.list(1).recNo() == f.list(1).recordCount() && f.list(1).recordCount() > 1);
        QVERIFY(f.list(3).recNo() == f.list(3).recordCount() && f.list(3).recordCount() > 1);
        QCOMPARE(text(f, "EnregV2"), QStringLiteral("0 mesure(s)"));
        QCOMPARE(text(f, "EnregV1"), QStringLiteral("%1 mesure(s)").arg(f.list(1).recordCount()));
        // An empty set stays open for entry as long as its voltage is known, so the first point
        // can be added.
        QVERIFY(f.update->DBCtrlGridV2->isEnabled());
    }

    void insertShowsMinusOneAndKeepsPointsClosedUntilSaved()
    {
        EditFixture f;
        f.press(f.update->DBNavigator1, Navigator::Insert);
        QCOMPARE(f.servo().state(), Dataset::State::Insert);
        // The unsaved servo has no position, hence -1, and it is not counted, so the total stays
        // at 12.
        QCOMPARE(text(f, "Label118"), QStringLiteral("Servo -1 sur 12"));
        for (const char* name : {"EnregV1", "EnregV2", "EnregV3"})
            QCOMPARE(text(f, name), QStringLiteral("0 mesure(s)"));
        QVERIFY(groupsEnabled(f));
        // Defaults of a new servo, checked before anything is typed.
        QCOMPARE(f.find<QCheckBox>("DBCheckCommercialise")->isChecked(), true);
        QCOMPARE(f.find<QCheckBox>("DBCheckVoir")->isChecked(), false);
        // The new servo has no Id yet: its points could not be keyed.
        for (int n = 1; n <= 3; ++n) {
            QVERIFY(!f.find(QStringLiteral("DBCtrlGridV%1").arg(n))->isEnabled());
            QVERIFY(!f.find(QStringLiteral("DBNavigatorV%1").arg(n))->isEnabled());
            QCOMPARE(text(f, QStringLiteral("HintV%1").arg(n).toLatin1()),
                QStringLiteral("Validez d'abord le servo pour saisir ses mesures."));
            // Seen over the closed grid, whole, inside the window.
            auto* hint = f.find<QLabel>(QStringLiteral("HintV%1").arg(n));
            QVERIFY(hint->isVisible());
            // The label's position is relative to its own parent, so it is mapped to page
            // coordinates before being compared with the window rectangle.
            const QRect onPage(hint->mapTo(&f.page, QPoint(0, 0)), hint->size());
            QVERIFY2(QRect(0, 0, 1200, 770).contains(onPage), "within the window");
            // Wraps the text at the label's width and compares the height it needs with the height
            // it has. A longer hint that takes one more line than fits would be cut off, and fails
            // here.
            QVERIFY(
                hint->fontMetrics().boundingRect(onPage, Qt::TextWordWrap, hint->text()).height() <= hint->height());
        }
        // Saves a picture of the page when the variable holds a path. No check depends on it.
        if (const QString shot = qEnvironmentVariable("KESTROVA_HINT_SHOT"); !shot.isEmpty())
            f.page.grab().save(shot);

        f.typeField("DBEditServo", "Nouveau S1");
        // Only V1 is given a voltage. The second half of the test relies on V2 still being empty.
        f.typeField("DBEditV1", "4,8");
        f.press(f.update->DBNavigator1, Navigator::Post);
        QVERIFY(f.messages.entries.isEmpty());
        // The saved servo stays current and now counts, so both numbers go to 13.
        QCOMPARE(text(f, "Label118"), QStringLiteral("Servo 13 sur 13"));
        QVERIFY(groupsDisabled(f));
        QCOMPARE(visibleButtons(f.update->DBNavigator1), kBrowsing);

        f.press(f.update->DBNavigator1, Navigator::Edit);
        QVERIFY(f.update->DBCtrlGridV1->isEnabled());
        // No voltage for sets 2 and 3 yet: their points would belong to no set.
        QVERIFY(!f.update->DBCtrlGridV2->isEnabled());
        QCOMPARE(text(f, "HintV2"), QStringLiteral("Saisissez la tension v pour saisir les mesures."));
        // Typing the voltage is enough to open the grid; the servo does not have to be posted
        // first.
        f.typeField("DBEditV2", "6");
        QVERIFY(f.update->DBCtrlGridV2->isEnabled());
        QCOMPARE(text(f, "HintV2"), QString());
        QVERIFY(!f.find<QLabel>("HintV2")->isVisible()); // the open grid is not covered
    }

    void cancelAfterEditDropsTheChangesAndDisablesAgain()
    {
        EditFixture f;
        const QString name = f.servo().text("Servo");
        f.press(f.update->DBNavigator1, Navigator::Edit);
        f.typeField("DBEditServo", "Renommé");
        // Shows that the typed name had reached the dataset. Without this, the checks after Cancel
        // would also pass if the typing had never been stored.
        QCOMPARE(f.servo().text("Servo"), QStringLiteral("Renommé"));
        f.press(f.update->DBNavigator1, Navigator::Cancel);
        QCOMPARE(f.servo().state(), Dataset::State::Browse);
        QCOMPARE(f.servo().text("Servo"), name);
        QCOMPARE(f.find<QLineEdit>("DBEditServo")->text(), name);
        QVERIFY(groupsDisabled(f));
        QVERIFY(!f.find("GroupTests")->isEnabled());
        QCOMPARE(visibleButtons(f.update->DBNavigator1), kBrowsing);
    }

    void pointEditTwiceLeavesOneNewRow()
    {
        EditFixture f;
        f.press(f.update->DBNavigator1, Navigator::Edit);
        // Read after Edit is pressed and before any point is added, so it is the base for every
        // count below.
        const int before = f.list(1).recordCount();
        const QVariant id = f.servo().value("Id");
        const double voltage = f.servo().number("V1");
        f.press(f.update->DBNavigatorV1, Navigator::Edit);
        // The second press comes while the new row is still pending and must keep that row instead
        // of starting another.
        f.press(f.update->DBNavigatorV1, Navigator::Edit);
        QCOMPARE(f.list(1).state(), Dataset::State::Insert);
        // A pending row is in neither the list's count nor the stored points until it is posted.
        QCOMPARE(f.list(1).recordCount(), before);
        QCOMPARE(f.storedPoints(id, voltage), before);
        // The new row is the last panel shown, keyed and empty.
        PointGrid* grid = f.update->DBCtrlGridV1;
        // Panel positions count from 0, so the row after the existing ones has index before: with
        // 5 points they take 0 to 4 and the new row is 5.
        QCOMPARE(grid->topIndex() + grid->currentPanel(), before);
        QVERIFY(grid->edit(grid->currentPanel(), 0)->text().isEmpty());
        QCOMPARE(f.list(1).value("Id"), id);

        // One text per column, from column 0. The space in "1 750" groups thousands and the commas
        // are decimal separators.
        f.typePoint(grid, {"1 750", "0,31", "0,35", "980", "0,4", "1,2"});
        // Posting the servo also saves the pending point; the point's own Post button is not used.
        f.press(f.update->DBNavigator1, Navigator::Post);
        QVERIFY(f.messages.entries.isEmpty());
        QCOMPARE(f.storedPoints(id, voltage), before + 1);
        QCOMPARE(f.list(1).recordCount(), before + 1);
        f.list(1).last();
        QCOMPARE(f.list(1).text("Couple"), QStringLiteral("1 750"));
        QCOMPARE(f.list(1).text("Vitesse"), QStringLiteral("0,31"));
    }

    void newVoltageInV2ReselectsList2()
    {
        EditFixture f;
        f.press(f.update->DBNavigator1, Navigator::Edit);
        // Kept as displayed text so that exactly the same value can be typed back later.
        const QString voltage = f.find<QLineEdit>("DBEditV2")->text();
        const int points = f.list(2).recordCount();
        QVERIFY(points > 0);
        // A voltage for which this servo has no points, so the reselected list comes back empty.
        f.typeField("DBEditV2", "7,3");
        QVERIFY(f.list(2).isEmpty());
        QCOMPARE(text(f, "EnregV2"), QStringLiteral("0 mesure(s)"));
        // The points return with the old voltage, which shows that the change only selected other
        // points and neither deleted nor rekeyed any.
        f.typeField("DBEditV2", voltage);
        QCOMPARE(f.list(2).recordCount(), points);
        QCOMPARE(f.update->DBCtrlGridV2->edit(0, 0)->text(), f.list(2).text("Couple"));
    }

    // A grid whose page is not shown catches up with the list when its page appears.
    void hiddenGridCatchesUpWhenShown()
    {
        EditFixture f;
        PointGrid* grid = f.update->DBCtrlGridV1;
        QWidget* holder = grid->parentWidget();
        f.servo().first();
        QCOMPARE(grid->edit(0, 1)->text(), f.list(1).text("Vitesse"));
        holder->hide();
        const QString before = grid->edit(0, 1)->text();
        QString after;
        // Looks for the first servo whose speed differs from the one displayed. One with the same
        // speed would make a stale grid look up to date.
        for (int rec = 2; rec <= f.servo().recordCount() && after.isEmpty(); ++rec) {
            f.servo().moveTo(rec);
            if (f.list(1).text("Vitesse") != before)
                after = f.list(1).text("Vitesse");
        }
        // Fails if no such servo exists, since the comparisons below would then prove nothing.
        QVERIFY(!after.isEmpty());
        QCOMPARE(grid->edit(0, 1)->text(), before); // not refreshed while hidden
        holder->show();
        QCOMPARE(grid->edit(0, 1)->text(), after);
        // Panels count from 0 and records from 1, so record 1 matches index 0.
        QCOMPARE(grid->topIndex() + grid->currentPanel(), f.list(1).recNo() - 1);
    }

    void rowKeysInTheGrids()
    {
        EditFixture f;
        f.press(f.update->DBNavigator1, Navigator::Edit);
        const QVariant id = f.servo().value("Id");
        const int first = f.list(1).recordCount();
        const int third = f.list(3).recordCount();
        PointGrid* grid1 = f.update->DBCtrlGridV1;
        QLineEdit* cell1 = grid1->edit(grid1->currentPanel(), 0);
        cell1->setFocus();
        // In grid 1, neither this key nor a plain Insert may change the number of points or leave
        // the list in insert state.
        QTest::keyClick(cell1, Qt::Key_Delete, Qt::ControlModifier);
        QTest::keyClick(cell1, Qt::Key_Insert);
        QCOMPARE(f.list(1).recordCount(), first);
        QCOMPARE(f.list(1).state(), Dataset::State::Browse);

        PointGrid* grid3 = f.update->DBCtrlGridV3;
        QLineEdit* cell3 = grid3->edit(grid3->currentPanel(), 2);
        cell3->setFocus();
        // In grid 3 the row goes at once, from the list and from the stored points, without
        // waiting for the servo to be posted.
        QTest::keyClick(cell3, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(f.list(3).recordCount(), third - 1);
        QCOMPARE(f.storedPoints(id, f.servo().number("V3")), third - 1);
        QVERIFY(f.messages.entries.isEmpty()); // no confirmation

        // Looked up again because deleting a row can change the current panel.
        QLineEdit* cell = grid3->edit(grid3->currentPanel(), 0);
        QTest::keyClick(cell, Qt::Key_Insert, Qt::ControlModifier);
        QCOMPARE(f.list(3).state(), Dataset::State::Insert);
        // The cell is fetched anew, since the inserted row may sit in another panel than the one
        // that received the key.
        QVERIFY(grid3->edit(grid3->currentPanel(), 0)->hasFocus());
    }

    // Without the mouse: Tab reaches the navigator buttons and Space presses them, a new point
    // takes the typing at once, and the context-menu key opens the groups' menu from an edit.
    void keyboardOnlyPointAndMenu()
    {
        EditFixture f;
        // QVERIFY returns from the function it is in, here the lambda. A failed check inside it
        // marks the test as failed, but the test body goes on.
        auto pressByKeyboard = [](Navigator* navigator, Navigator::Button button) {
            QToolButton* key = navigator->button(button);
            QVERIFY(key->focusPolicy() & Qt::TabFocus);
            key->setFocus(Qt::TabFocusReason);
            QVERIFY(key->hasFocus());
            QTest::keyClick(key, Qt::Key_Space);
        };
        pressByKeyboard(f.update->DBNavigator1, Navigator::Edit);
        QVERIFY(f.servo().isEditing());
        // Whatever the demo servo, the point typed below lies within the limit of set 1.
        f.servo().setValue("Couple1", 50000.0);

        const int before = f.list(1).recordCount();
        pressByKeyboard(f.update->DBNavigatorV1, Navigator::Insert);
        PointGrid* grid = f.update->DBCtrlGridV1;
        QLineEdit* torque = grid->edit(grid->currentPanel(), 0);
        // The focus must already be in the first cell of the new row, without a click.
        QVERIFY(torque->hasFocus());
        f.keys(torque, "2 222");
        // Leaving the cell hands its text to the list; the next line reads it from there while the
        // row is still pending.
        QTest::keyClick(torque, Qt::Key_Tab);
        QCOMPARE(f.list(1).text("Couple"), QStringLiteral("2 222"));

        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(2, 2), QPoint(2, 2));
        // Sent to an edit inside the group rather than to the group, because that is where a
        // keyboard user has the focus.
        QApplication::sendEvent(f.find("DBEditConso1"), &menuKey);
        PolynomesMenu* menu = f.update->PolynomesMenu1;
        // The menu may open only once events are processed, so this waits and retries instead of
        // checking once.
        QTRY_VERIFY(menu->isVisible());
        // "Générer Tout" chosen with the keys: the new point has no speed, so the command stops
        // at the positioning time of set 1, after its fits, and the error reaches the user.
        const double position = f.servo().number("Position1");
        // The two values tell how far the command got: aCouple1 comes from the fits and must
        // change, while Position1 belongs to the step that fails and must keep its value.
        const double slope = f.servo().number("aCouple1");
        // Down selects the first entry of the menu and Return triggers it.
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        QVERIFY(!menu->isVisible());
        QCOMPARE(f.messages.entries.size(), 1);
        QCOMPARE(f.messages.entries.front().kind, MessageSink::Kind::Error);
        QVERIFY(f.servo().number("aCouple1") != slope);
        QCOMPARE(f.servo().number("Position1"), position);
        // Drops the expected error so that the check after Post sees only new messages.
        f.messages.entries.clear();

        // The menu still works after the failure.
        QApplication::sendEvent(f.find("DBEditConso1"), &menuKey);
        QTRY_VERIFY(menu->isVisible());
        QTest::keyClick(menu, Qt::Key_Escape);
        QVERIFY(!menu->isVisible());

        pressByKeyboard(f.update->DBNavigator1, Navigator::Post);
        QVERIFY(f.messages.entries.isEmpty());
        // The point holds a torque but no speed, and it is still saved along with the servo.
        QCOMPARE(f.storedPoints(f.servo().value("Id"), f.servo().number("V1")), before + 1);
    }

    void deleteButtonAsksFirst()
    {
        EditFixture f;
        f.press(f.update->DBNavigator1, Navigator::Edit);
        const int count = f.list(2).recordCount();
        // Refuses first: the row must survive a "no" before the same button is tried with a "yes".
        f.messages.confirmAnswer = false;
        f.press(f.update->DBNavigatorV2, Navigator::Delete);
        // Exactly one question is asked, and nothing else is reported.
        QCOMPARE(f.messages.texts(), QStringList{"Delete record?"});
        QCOMPARE(f.list(2).recordCount(), count);
        f.messages.confirmAnswer = true;
        f.press(f.update->DBNavigatorV2, Navigator::Delete);
        QCOMPARE(f.list(2).recordCount(), count - 1);
    }

    // Each row gives a control, the text typed and the exact message expected. The control "grid"
    // is a marker for the first cell of grid 1, not an object name.
    void typedValuesOfTheWrongKindAreRefused_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("letters in a weight") << "DBEditPoids"
                                             << "douze"
                                             << "« douze » n'est pas un nombre valide pour le champ Poids.";
        // The form of the date is right but February has no 31st, so checking the pattern alone
        // would not refuse it.
        QTest::newRow("impossible date") << "DBEditDate"
                                         << "31/02/2021"
                                         << "« 31/02/2021 » n'est pas une date valide.";
        QTest::newRow("letters in a voltage") << "DBEditV3"
                                              << "8v4"
                                              << "« 8v4 » n'est pas un nombre valide pour le champ V3.";
        // Two decimal commas, so the text is made of valid characters but is no number.
        QTest::newRow("torque of a point") << "grid"
                                           << "1,2,3"
                                           << "« 1,2,3 » n'est pas un nombre valide pour le champ Couple.";
    }
    void typedValuesOfTheWrongKindAreRefused()
    {
        QFETCH(QString, control);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        EditFixture f;
        f.press(f.update->DBNavigator1, Navigator::Edit);
        PointGrid* grid = f.update->DBCtrlGridV1;
        QLineEdit* edit = control == "grid" ? grid->edit(grid->currentPanel(), 0) : f.find<QLineEdit>(control);
        // Taken before typing, because a refused value must give way to the text shown earlier.
        const QString shown = edit->text();
        const QString field = control == "grid" ? QStringLiteral("Couple") : edit->property("field").toString();
        // A point's cell writes to list 1, every other control in the table to the servo.
        Dataset& dataset = control == "grid" ? f.list(1) : f.servo();
        const QVariant stored = dataset.value(field);
        f.type(edit, typed);
        QCOMPARE(f.messages.texts(), QStringList{message});
        QCOMPARE(dataset.value(field), stored);
        QCOMPARE(edit->text(), shown);
        // The refusal only rejects the value: the servo stays in edit mode so the user can go on.
        QVERIFY(f.servo().isEditing());
    }

    void failedSaveKeepsTheEditingStateAndTheTypedValues()
    {
        // The trigger aborts every update of a servo, so Post fails inside the database with a
        // known text that can be looked for in the message.
        EditFixture f([](Database& db) {
            db.exec(
                "CREATE TRIGGER refuse BEFORE UPDATE ON Donnees_Servos BEGIN SELECT RAISE(ABORT, 'disque plein'); END");
        });
        f.press(f.update->DBNavigator1, Navigator::Edit);
        f.typeField("DBEditServo", "Nom gardé");
        f.typeField("DBEditPoids", "55,5");
        // Still being typed when Post is pressed.
        QLineEdit* price = f.find<QLineEdit>("DBEditPrix");
        // Typed by hand so that the focus stays in the field. Post then has to collect the 42
        // itself before it tries to save.
        price->setFocus();
        price->selectAll();
        f.keys(price, "42");
        f.press(f.update->DBNavigator1, Navigator::Post);
        QCOMPARE(f.messages.entries.size(), 1);
        QCOMPARE(f.messages.entries.front().kind, MessageSink::Kind::Error);
        QVERIFY(f.messages.entries.front().text.contains("disque plein"));
        QVERIFY(f.servo().isEditing());
        // Post and Cancel remain available, so the user can retry or give up.
        QCOMPARE(visibleButtons(f.update->DBNavigator1), kEditing);
        QVERIFY(groupsEnabled(f));
        QCOMPARE(f.servo().text("Servo"), QStringLiteral("Nom gardé"));
        // "55,5" was typed with a decimal comma and is stored as 55.5.
        QCOMPARE(f.servo().number("Poids"), 55.5);
        QCOMPARE(f.servo().number("Prix"), 42.0);
        QCOMPARE(f.find<QLineEdit>("DBEditServo")->text(), QStringLiteral("Nom gardé"));
    }

    void doubleClickOnTheServoList_data()
    {
        QTest::addColumn<bool>("updateMode");
        QTest::addColumn<int>("page");
        // The page number is the tab index expected after the double click: 1 for the update page,
        // 0 for the sheets.
        QTest::newRow("update") << true << 1;
        QTest::newRow("consultation") << false << 0;
    }
    void doubleClickOnTheServoList()
    {
        QFETCH(bool, updateMode);
        QFETCH(int, page);
        DataModule data;
        QTabWidget tabs;
        // addTab hands both pages to the tab widget, which deletes them.
        auto* sheets = new QWidget;
        auto* updatePage = new QWidget;
        tabs.addTab(sheets, "Fiches servos");
        tabs.addTab(updatePage, "Création / Mise à jour");
        QLabel caption("Filtre 1 : 12 servos trouvés.");
        // A widget that was never shown already counts as hidden, so without this call the last
        // check would pass whatever the double click does.
        caption.show();
        // Declared after data and tabs, so it is destroyed before the module and the page it was
        // given.
        UpdatePage update(updatePage, data);
        update.DBgrdDataDblClick(updateMode, &tabs, &caption);
        // The tabs start at index 0, so the consultation row checks that the page does not change.
        QCOMPARE(tabs.currentIndex(), page);
        QVERIFY(caption.isHidden());
    }
};

int main(int argc, char** argv)
{
    // Qt needs the application object before any widget is created, so it comes ahead of the
    // tests.
    kestrova::Application app(argc, argv);
    UpdatePageTest test;
    // The exit code is 0 only when every test passed.
    return QTest::qExec(&test, argc, argv);
}

#include "UpdatePageTest.moc"
