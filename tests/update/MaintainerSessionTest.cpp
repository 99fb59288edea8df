// A whole maintainer session on a copy of the demo database: a new servo, its three sets of
// points typed into the grids, "Générer Tout", a check in the verification window, the save,
// and the servo found again with its curves by a fresh reading of the database.
#include "EditFixture.h"

#include "app/Application.h"
#include "fit/PolynomesMenu.h"

#include <QChartView>
#include <QComboBox>
#include <QLineSeries>
#include <QScatterSeries>

using namespace kestrova;
using test::EditFixture;

namespace {

struct SetPlan {
    int n;
    QString voltage;
    double speedAtZero;  // s/60°
    double currentAtZero;  // mA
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

void saveShot(QWidget* widget, const QString& name)
{
    const QString dir = qEnvironmentVariable("KESTROVA_SHOT_DIR");
    if (!dir.isEmpty())
        widget->grab().save(dir + u'/' + name);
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

        saveShot(&f.page, "update-page-browsing.png");
        f.press(f.update->DBNavigator1, Navigator::Insert);
        f.typeField("DBEditServo", "Session S-12");
        auto* maker = f.find<QComboBox>("DBLookupFabriquant");
        maker->setCurrentIndex(1);
        Q_EMIT maker->activated(1);
        f.typeField("DBEditPoids", "41,5");
        f.typeField("DBEditFleche", "2,5");
        for (const SetPlan& set : sets) {
            const QString n = QString::number(set.n);
            f.typeField("DBEditV" + n, set.voltage);
            f.typeField("DBEditCouple" + n, "2 000");
            f.typeField("DBEditVitesse" + n, "0,2");
            f.typeField("DBEditConso" + n, "1 800");
        }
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
        saveShot(&f.page, "update-page.png");

        menu->findChild<QAction*>("VrifierconsoV11")->trigger();
        auto* verif = menu->verificationWindow();
        QVERIFY(verif && verif->isVisible());
        QCOMPARE(verif->ChartVerif->chart()->title(), QStringLiteral("Courbes de consommation sous 4,8 volts"));
        QCOMPARE(verif->Series2->count(), 9);
        QCOMPARE(verif->Series1->count(), 9);
        QCOMPARE(qRound(verif->Series1->at(8).y()), 180 + 1600);
        saveShot(verif, "verification.png");

        f.press(f.update->DBNavigator1, Navigator::Post);
        QVERIFY2(f.messages.entries.isEmpty(), qPrintable(f.messages.texts().join('\n')));
        QVERIFY(!f.servo().isEditing());

        // A fresh reading of the database finds the servo, its curves and its points.
        DataModule fresh;
        fresh.openAll(f.folder.path(), DataModule::Mode::Update, f.url);
        Dataset& list = *fresh.ADOQueryFiltre;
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
};

int main(int argc, char** argv)
{
    kestrova::Application app(argc, argv);
    MaintainerSessionTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "MaintainerSessionTest.moc"
