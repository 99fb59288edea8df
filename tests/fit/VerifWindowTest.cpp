// The verification window through the measurement groups' menu, on a copy of the demo data.
#include "TestSupport.h"
#include "app/Application.h"
#include "data/DataModule.h"
#include "fit/PolynomesMenu.h"

#include <QChartView>
#include <QLegend>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>
#include <QtTest>

using namespace kestrova;

// Drives the window as a user does, by triggering menu actions, then compares the chart with the
// open tables.
class VerifWindowTest : public QObject {
    Q_OBJECT

private:
    // The item is the object name of an action, not its caption. It must exist in the menu, as the
    // result is used without a test.
    static void check(PolynomesMenu& menu, const char* item)
    {
        menu.findChild<QAction*>(QLatin1String(item))->trigger();
    }

private slots:
    // The steps build on each other: the first check creates the window and the later ones must
    // refill that same one.
    void oneWindowRefilledByEachCheck()
    {
        // Set before the window is used, as the titles checked below need the decimal comma.
        test::LocaleScope locale(test::french());
        test::WorkingFolder folder;
        // Declared after the folder, so it is destroyed first, while the folder object still
        // exists.
        DataModule data;
        data.openAll(folder.path(), DataModule::Mode::Update);
        QWidget owner;
        PolynomesMenu menu(data, &owner);
        // Opening the menu creates no window; the first check does.
        QVERIFY(!menu.verificationWindow());

        check(menu, "VrifeirconsoV21");
        VerifWindow* verif = menu.verificationWindow();
        QVERIFY(verif && verif->isVisible());
        QCOMPARE(verif->windowTitle(), QStringLiteral("Vérification des données saisies"));
        QCOMPARE(verif->size(), QSize(640, 560)); // the chart, and the quality of the curve under it
        QCOMPARE(verif->pos(), QPoint(10, 10));
        QVERIFY(!verif->isModal());
        QCOMPARE(verif->ChartVerif->objectName(), QStringLiteral("ChartVerif"));
        QCOMPARE(verif->ChartVerif->size(), QSize(631, 446));
        QCOMPARE(verif->Series2->name(), QStringLiteral("points mesurés"));
        QCOMPARE(verif->Series2->markerShape(), QScatterSeries::MarkerShapeRotatedRectangle);
        QCOMPARE(verif->Series2->color(), QColor(Qt::red));
        QCOMPARE(verif->Series1->name(), QStringLiteral("courbe extrapolée"));
        QCOMPARE(verif->Series1->color(), QColor(Qt::blue));
        QCOMPARE(verif->ChartVerif->chart()->series().front(), verif->Series2);
        QVERIFY(verif->ChartVerif->chart()->titleFont().bold());
        QCOMPARE(verif->Series2->count(), data.ADOTableV2().recordCount());
        // Filling the chart walks the table and leaves it on its last record.
        QCOMPARE(data.ADOTableV2().recNo(), data.ADOTableV2().recordCount());
        // The limits come from the servo's record, with the margins 250 and 100 added.
        QCOMPARE(verif->axisBottom->max(), data.ADOQueryFiltre().number("Couple2") + 250);
        QCOMPARE(verif->axisLeft->max(), data.ADOQueryFiltre().number("Conso2") + 100);
        QCOMPARE(verif->axisLeft->min(), 0.0);

        check(menu, "VrifiervitesseV31");
        // The same pointer shows that no second window was opened.
        QCOMPARE(menu.verificationWindow(), verif);
        QCOMPARE(verif->ChartVerif->chart()->title(),
            QStringLiteral("Courbes de vitesse sous %1 volts").arg(data.ADOTableV3().text("V1")));
        QVERIFY(verif->ChartVerif->chart()->title().contains(u','));
        QCOMPARE(verif->Series2->count(), data.ADOTableV3().recordCount());
        QCOMPARE(verif->Series1->count(), data.ADOTableV3().recordCount());
        // The comma expression moves to the first record before reading it, since the check left
        // the table elsewhere. The outer parentheses make it one macro argument.
        QCOMPARE(verif->Series2->at(0).y(), (data.ADOTableV3().moveTo(1), data.ADOTableV3().number("Vitesse")));
        QCOMPARE(verif->axisLeft->max(), data.ADOQueryFiltre().number("Vitesse3") + 0.1);

        // A set without rows: an empty chart under its title, the servo's voltage in it.
        data.ADOQueryFiltre().edit();
        data.ADOQueryFiltre().setValue("V1", 9.5);
        QVERIFY(data.ADOTableV1().isEmpty());
        check(menu, "VrifierconsoV11");
        QCOMPARE(verif->Series2->count(), 0);
        QCOMPARE(verif->Series1->count(), 0);
        // With no row to read from, the voltage in the title has to come from the servo's record.
        QCOMPARE(verif->ChartVerif->chart()->title(), QStringLiteral("Courbes de consommation sous 9,5 volts"));
        // Drops the changed voltage, so the edit is not left pending when the data module is
        // destroyed.
        data.ADOQueryFiltre().cancel();
    }
};

int main(int argc, char** argv)
{
    // The application object has to exist before any widget is created.
    kestrova::Application app(argc, argv);
    VerifWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "VerifWindowTest.moc"
