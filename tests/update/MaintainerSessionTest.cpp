// A whole maintainer session on a copy of the demo database: a new servo, its three sets of
// points typed into the grids, "Générer Tout", a check in the verification window, the save,
// and the servo found again with its curves by a fresh reading of the database.
#include "EditFixture.h"
#include "app/Application.h"
#include "fit/PolynomesMenu.h"
#include "update/MeasuresImport.h"

#include <QChartView>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLabel>
#include <QLineSeries>
#include <QRegularExpression>
#include <QScatterSeries>

using namespace kestrova;
using test::EditFixture;

namespace {

struct SetPlan {
    int n;
    QString voltage;
    double speedAtZero; // s/60°
    double currentAtZero; // mA
};

// Points of a set: current on a line, speed on a gentle curve, deflection on a parabola.
QList<QStringList> pointsOf(const SetPlan& set)
{
    const QLocale locale;
    QList<QStringList> points;
    for (int i = 0; i < 9; ++i) {
        const double torque = 250.0 * i;
        const double speed = set.speedAtZero + 0.00002 * torque + 1e-9 * torque * torque;
        points.append({locale.toString(torque, 'f', 0), locale.toString(speed, 'f', 4),
            locale.toString(speed * 1.2, 'f', 4), locale.toString(set.currentAtZero + 0.8 * torque, 'f', 0),
            locale.toString(0.2 + 0.1 * (i % 3), 'f', 1), locale.toString(0.001 * torque, 'f', 2)});
    }
    return points;
}

// The voltage and the figures at the limit of each set, typed into the servo record.
void typeSetFigures(EditFixture& f, const QList<SetPlan>& sets)
{
    for (const SetPlan& set : sets) {
        const QString n = QString::number(set.n);
        f.typeField("DBEditV" + n, set.voltage);
        f.typeField("DBEditCouple" + n, "2 000");
        f.typeField("DBEditVitesse" + n, "0,2");
        f.typeField("DBEditConso" + n, "1 800");
    }
}

// Presses a navigator button the way the keyboard does: Tab focus, then the space bar.
void pressByKeyboard(Navigator* navigator, Navigator::Button button)
{
    QToolButton* key = navigator->button(button);
    key->setFocus(Qt::TabFocusReason);
    QTest::keyClick(key, Qt::Key_Space);
}

// Opens PolynomesMenu1 with the context-menu key in a control of a measurement group and
// chooses its item at the given place (1: "Générer Tout") with the arrow keys and Enter.
void chooseFromMenu(EditFixture& f, const QString& control, int place)
{
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(2, 2), QPoint(2, 2));
    QApplication::sendEvent(f.find(control), &menuKey);
    PolynomesMenu* menu = f.update->PolynomesMenu1;
    QTRY_VERIFY(menu->isVisible());
    for (int i = 0; i < place; ++i)
        QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    QVERIFY(!menu->isVisible());
}

} // namespace

class MaintainerSessionTest : public QObject {
    Q_OBJECT

private slots:
    void newServoFromPointsToCurves()
    {
        EditFixture f;
        session(f);
    }

    // The same session on a database of a PostgreSQL server.
    void newServoFromPointsToCurvesOnAServer()
    {
        test::PostgresServer server;
        KESTROVA_QREQUIRE_SERVER(server);
        EditFixture f({}, &server);
        QVERIFY(!f.url.isEmpty());
        session(f);
    }

private:
    void session(EditFixture& f)
    {
        const QList<SetPlan> sets = {{1, "4,8", 0.14, 180}, {2, "6,0", 0.12, 210}, {3, "7,4", 0.10, 240}};

        f.saveShot(&f.page, "update-page-browsing.png");
        f.press(f.update->DBNavigator1, Navigator::Insert);
        f.typeField("DBEditServo", "Session S-12");
        auto* maker = f.find<QComboBox>("DBLookupFabriquant");
        maker->setCurrentIndex(1);
        Q_EMIT maker->activated(1);
        f.typeField("DBEditPoids", "41,5");
        f.typeField("DBEditFleche", "2,5");
        typeSetFigures(f, sets);
        f.press(f.update->DBNavigator1, Navigator::Post);
        QVERIFY2(f.messages.entries.isEmpty(), qPrintable(f.messages.texts().join('\n')));
        const QVariant id = f.servo().value("Id");
        QVERIFY(!id.isNull());

        f.press(f.update->DBNavigator1, Navigator::Edit);
        for (const SetPlan& set : sets) {
            auto* navigator = f.find<Navigator>(QStringLiteral("DBNavigatorV%1").arg(set.n));
            auto* grid = f.find<PointGrid>(QStringLiteral("DBCtrlGridV%1").arg(set.n));
            for (const QStringList& point : pointsOf(set)) {
                f.press(navigator, Navigator::Insert);
                f.typePoint(grid, point);
            }
            QTest::mouseClick(grid->check(grid->currentPanel(), 0), Qt::LeftButton);
            f.press(navigator, Navigator::Post);
            QCOMPARE(f.list(set.n).recordCount(), 9);
        }
        QVERIFY2(f.messages.entries.isEmpty(), qPrintable(f.messages.texts().join('\n')));

        PolynomesMenu* menu = f.update->PolynomesMenu1;
        menu->findChild<QAction*>("GnrerTout1")->trigger();
        QVERIFY2(f.messages.entries.isEmpty(), qPrintable(f.messages.texts().join('\n')));
        QCOMPARE(qRound(f.servo().number("aCouple2") * 1000), 800);
        QCOMPARE(qRound(f.servo().number("bCouple2")), 210);
        QCOMPARE(qRound(f.servo().number("dVitesse3") * 1000), 100);
        QCOMPARE(qRound(f.servo().number("Position1")), 20);
        QCOMPARE(f.find<QLineEdit>("DBEditbCouple1")->text(), f.servo().text("bCouple1"));
        QVERIFY(!f.find<QLineEdit>("DBEditbCouple1")->text().isEmpty());
        f.saveShot(&f.page, "update-page.png");

        menu->findChild<QAction*>("VrifierconsoV11")->trigger();
        auto* verif = menu->verificationWindow();
        QVERIFY(verif && verif->isVisible());
        QCOMPARE(verif->ChartVerif->chart()->title(), QStringLiteral("Courbes de consommation sous 4,8 volts"));
        QCOMPARE(verif->Series2->count(), 9);
        QCOMPARE(verif->Series1->count(), 9);
        QCOMPARE(qRound(verif->Series1->at(8).y()), 180 + 1600);
        f.saveShot(verif, "verification.png");

        f.press(f.update->DBNavigator1, Navigator::Post);
        QVERIFY2(f.messages.entries.isEmpty(), qPrintable(f.messages.texts().join('\n')));
        QVERIFY(!f.servo().isEditing());

        // A fresh reading of the database finds the servo, its curves and its points.
        DataModule fresh;
        fresh.openAll(f.folder.path(), DataModule::Mode::Update, f.url);
        Dataset& list = fresh.ADOQueryFiltre();
        int found = 0;
        for (int rec = 1; rec <= list.recordCount(); ++rec) {
            list.moveTo(rec);
            if (list.value("Id") == id)
                found = rec;
        }
        QVERIFY(found > 0);
        list.moveTo(found);
        QCOMPARE(list.text("Servo"), QStringLiteral("Session S-12"));
        QCOMPARE(list.number("Poids"), 41.5);
        QCOMPARE(qRound(list.number("aCouple1") * 1000), 800);
        QVERIFY(list.number("aFleche1") != 0 || list.number("bFleche1") != 0);
        QVERIFY(!list.value("Test1").isNull());
        for (int n = 1; n <= 3; ++n)
            QCOMPARE(fresh.measurementList(n).recordCount(), 9);
    }

    void keyboardSessionWithPastedSets();
};

// The session a maintainer runs from a spreadsheet: the three sets pasted with Ctrl+V and
// confirmed with Enter, "Générer Tout" from the menu keys, the quality read above the groups,
// the check opened from the menu.
void MaintainerSessionTest::keyboardSessionWithPastedSets()
{
    EditFixture f;
    // The preview is shown and confirmed with Enter, as the maintainer does.
    setMeasuresDialogRunner([](QDialog& dialog) {
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Return);
        return dialog.result();
    });
    const QList<SetPlan> sets = {{1, "4,8", 0.14, 180}, {2, "6,0", 0.12, 210}, {3, "7,4", 0.10, 240}};
    pressByKeyboard(f.update->DBNavigator1, Navigator::Insert);
    f.typeField("DBEditServo", "Banc K-7");
    typeSetFigures(f, sets);
    pressByKeyboard(f.update->DBNavigator1, Navigator::Post);
    pressByKeyboard(f.update->DBNavigator1, Navigator::Edit);
    QVERIFY(f.servo().isEditing());

    for (const SetPlan& set : sets) {
        QStringList lines;
        for (const QStringList& point : pointsOf(set))
            lines.append(point.join(u'\t'));
        QGuiApplication::clipboard()->setText(lines.join(u'\n') + u'\n');
        auto* grid = f.find<PointGrid>(QStringLiteral("DBCtrlGridV%1").arg(set.n));
        QLineEdit* cell = grid->edit(0, 0);
        cell->setFocus(Qt::TabFocusReason);
        QTest::keyClick(cell, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(f.list(set.n).recordCount(), 9);
        QCOMPARE(f.find<QLabel>(QStringLiteral("EnregV%1").arg(set.n))->text(), QStringLiteral("9 mesure(s)"));
    }
    setMeasuresDialogRunner({});
    QVERIFY2(f.messages.entries.isEmpty(), qPrintable(f.messages.texts().join('\n')));

    chooseFromMenu(f, "DBEditConso2", 1); // "Générer Tout"
    QVERIFY2(f.messages.entries.isEmpty(), qPrintable(f.messages.texts().join('\n')));
    QCOMPARE(qRound(f.servo().number("aCouple2") * 1000), 800);

    // Every curve follows its points closely and nothing is flagged.
    static const QRegularExpression figure(QStringLiteral("R² (\\d,\\d{4})"));
    for (int n = 1; n <= 3; ++n) {
        const QString quality = f.find<QLineEdit>(QStringLiteral("QualiteV%1").arg(n))->text();
        QVERIFY2(quality.startsWith(QStringLiteral("Qualité : conso R² ")), qPrintable(quality));
        QVERIFY2(!quality.contains(QStringLiteral("⚠")), qPrintable(quality));
        int fits = 0;
        for (const QRegularExpressionMatch& match : figure.globalMatch(quality)) {
            ++fits;
            QVERIFY2(QLocale().toDouble(match.captured(1)) > 0.999, qPrintable(quality));
        }
        QCOMPARE(fits, n == 1 ? 3 : 2);
    }
    f.saveShot(&f.page, "session-quality.png");

    chooseFromMenu(f, "DBEditConso1", 3); // "Vérifier vitesse V1"
    VerifWindow* verif = f.update->PolynomesMenu1->verificationWindow();
    QVERIFY(verif && verif->isVisible());
    QCOMPARE(verif->ChartVerif->chart()->title(), QStringLiteral("Courbes de vitesse sous 4,8 volts"));
    QVERIFY2(verif->QualiteVerif->text().contains(QStringLiteral(" sur 9 points ; écart quadratique moyen ")),
        qPrintable(verif->QualiteVerif->text()));
    QCOMPARE(verif->SeriesEcarts->count(), 0);

    pressByKeyboard(f.update->DBNavigator1, Navigator::Post);
    QVERIFY2(f.messages.entries.isEmpty(), qPrintable(f.messages.texts().join('\n')));
    QCOMPARE(f.storedPoints(f.servo().value("Id"), 6.0), 9);
}

int main(int argc, char** argv)
{
    kestrova::Application app(argc, argv);
    MaintainerSessionTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "MaintainerSessionTest.moc"
