// The "Outils" page driven through its named controls, in French and English locales.
#include "torque/ToolsPage.h"

#include "TestSupport.h"
#include "torque/CalculatorSpinBox.h"
#include "torque/TorqueCalculator.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QtTest>

using namespace kestrova;

// Changes inputs on a page built for the test and compares the texts it then displays, so the path
// from control through calculation to formatted result is covered, not just the arithmetic. The
// outputs stay empty until an input changes. Each test builds its own page and shares no state
// with the others. Tests that compare formatted numbers open a locale scope before the page, and
// those about typing also show and activate the window, because they depend on real focus changes.
class ToolsPageTest : public QObject {
    Q_OBJECT

private:
    // Looks for a label first, then for a line edit. An unknown name yields a non-empty marker
    // text, so a renamed control also fails the checks that expect an empty output.
    static QString text(QWidget* page, const char* name)
    {
        if (auto* label = page->findChild<QLabel*>(QLatin1String(name)))
            return label->text();
        auto* box = page->findChild<QLineEdit*>(QLatin1String(name));
        return box ? box->text() : QStringLiteral("<missing %1>").arg(QLatin1String(name));
    }
    static QSpinBox* spin(QWidget* page, const char* name) { return page->findChild<QSpinBox*>(QLatin1String(name)); }
    // Sends real key presses to the inner edit, so the box can refuse characters, which setValue()
    // would bypass. With an empty text only the Backspace takes effect and the box stays empty.
    static void retype(QSpinBox* box, const QString& typed)
    {
        auto* edit = box->findChild<QLineEdit*>();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, typed);
    }

private slots:
    void startsWithInputsSetAndOutputsEmpty()
    {
        ToolsPage page;
        struct Input {
            const char* name;
            int start, minimum, maximum, step;
        } inputs[] = {{"Charge", 45, 10, 200, 5}, {"CordeAile", 150, 10, 1000, 10},
            {"LongueurGouverne", 800, 10, 6000, 10}, {"ProfondeurGouverne", 20, 10, 55, 1},
            {"GuignolServo", 20, 5, 50, 1}, {"GuignolGouverne", 20, 5, 150, 1}, {"BraquageGouverne", 20, 5, 60, 1}};
        for (const Input& input : inputs) {
            QSpinBox* box = spin(&page, input.name);
            // QVERIFY2 returns from the test on failure, so a missing box is reported by name and
            // never dereferenced below.
            QVERIFY2(box, input.name);
            QCOMPARE(box->value(), input.start);
            QCOMPARE(box->minimum(), input.minimum);
            QCOMPARE(box->maximum(), input.maximum);
            QCOMPARE(box->singleStep(), input.step);
        }
        auto* model = page.findChild<QComboBox*>(QStringLiteral("TypeModele"));
        auto* use = page.findChild<QComboBox*>(QStringLiteral("Utilisation"));
        QCOMPARE(model->currentText(), QStringLiteral("Planeur loisir"));
        // No entry is selected although the text shown equals one. The list therefore starts on
        // the factor for no entry, 1.0.
        QCOMPARE(use->currentIndex(), -1);
        QCOMPARE(use->currentText(), QStringLiteral("Aileron     (moyen braquage)"));
        QCOMPARE(use->count(), 3);

        for (const char* name : {"Vit1", "Vit4", "CmGouverneTZ", "CmGouverneRKV", "Couple1TZ", "Couple4TZ",
                 "Couple1RKV", "Couple4RKV", "Couple1Braquage", "Couple4Braquage", "Comments"})
            QVERIFY2(text(&page, name).isEmpty(), name);

        page.setCommentText(calculatorComment());
        auto* comments = page.findChild<QLabel*>(QStringLiteral("Comments"));
        QVERIFY(comments->text().startsWith(QStringLiteral(" Cet outil est encore très rudimentaire")));
        QVERIFY(comments->wordWrap());
        QCOMPARE(comments->width(), 450);
    }

    void arrowsRecomputeInTheLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("coefficient");
        QTest::addColumn<QString>("largest");
        const QLocale french = test::french();
        // The separator comes from the locale because the French one is a special space that is
        // easily mistyped in a literal.
        QTest::newRow("fr") << french << "0,0123" << (QStringLiteral("1") + french.groupSeparator() + "661");
        QTest::newRow("en") << test::english() << "0.0123"
                            << "1,661";
    }
    void arrowsRecomputeInTheLocale()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, coefficient);
        QFETCH(QString, largest);
        test::LocaleScope scope(locale);
        ToolsPage page;
        QSpinBox* charge = spin(&page, "Charge");
        // One step up must fill the empty outputs. The step down then returns to 45, the start
        // value for which the expected texts are known.
        charge->stepUp();
        QCOMPARE(charge->value(), 50);
        QVERIFY(!text(&page, "Vit1").isEmpty());
        charge->stepDown();
        QCOMPARE(text(&page, "Vit1"), QStringLiteral("Vmin:  8 m/sec"));
        // The two middle speeds divide the span evenly: from 8.09 to 34.66 a third is 8.86, giving
        // 16.95 and 25.80, shown as 17 and 26.
        QCOMPARE(text(&page, "Vit2"), QStringLiteral("V1:   17 m/sec"));
        QCOMPARE(text(&page, "Vit3"), QStringLiteral("V2:   26 m/sec"));
        QCOMPARE(text(&page, "Vit4"), QStringLiteral("Vmax: 35 m/sec"));
        QCOMPARE(text(&page, "CmGouverneRKV"), coefficient);
        QCOMPARE(text(&page, "Couple4TZ"), QStringLiteral("905"));
        QCOMPARE(text(&page, "Couple3RKV"), QStringLiteral("921"));
        QCOMPARE(text(&page, "Couple4RKV"), largest);
        QCOMPARE(text(&page, "Couple1Braquage"), QStringLiteral("49"));
        QCOMPARE(text(&page, "Couple4Braquage"), QStringLiteral("906"));

        // The surface's deflection changes only its own row.
        spin(&page, "BraquageGouverne")->setValue(30);
        // This estimate grows with the sine of the deflection: 906 x sin 30 / sin 20 = 906 x 0.5 /
        // 0.342, about 1324.
        QCOMPARE(text(&page, "Couple4Braquage"), QStringLiteral("1") + locale.groupSeparator() + QStringLiteral("324"));
        QCOMPARE(text(&page, "Couple4TZ"), QStringLiteral("905"));
        QCOMPARE(text(&page, "Couple4RKV"), largest);
    }

    void listsSelectFactorsByTheirText()
    {
        test::LocaleScope scope(test::english());
        ToolsPage page;
        auto* model = page.findChild<QComboBox*>(QStringLiteral("TypeModele"));
        auto* use = page.findChild<QComboBox*>(QStringLiteral("Utilisation"));
        model->setCurrentIndex(0);
        use->setCurrentIndex(0);
        QCOMPARE(use->currentText(), QStringLiteral("Stabilisateur (petit braquage)"));
        QCOMPARE(text(&page, "Vit4"), QStringLiteral("Vmax: 19 m/sec"));
        QCOMPARE(text(&page, "CmGouverneTZ"), QStringLiteral("0.0033"));
        QCOMPARE(text(&page, "Couple4TZ"), QStringLiteral("134"));
        QCOMPARE(text(&page, "Couple4RKV"), QStringLiteral("249"));

        // A typed text that is no entry falls back to the factors for no entry selected.
        model->setEditText(QStringLiteral("Grande plume"));
        use->setEditText(QStringLiteral("Aileron"));
        // The real entry ends with a blank and has 0.045 at Vmax, which would show 40 m/sec. The
        // fallback 0.05 gives sqrt(72.07 / 0.05) = 38, so this value proves that the edited text
        // missed the entry.
        QCOMPARE(text(&page, "Vit4"), QStringLiteral("Vmax: 38 m/sec"));
        QCOMPARE(text(&page, "CmGouverneTZ"), QStringLiteral("0.0067"));
    }

    void typedTextsAreUsedUntilFocusLeaves()
    {
        test::LocaleScope scope(test::french());
        ToolsPage page;
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.activateWindow();
        // Without an active window, setFocus() would not deliver the focus changes that the range
        // correction below relies on.
        QVERIFY(QTest::qWaitForWindowActive(&page));

        QSpinBox* horn = spin(&page, "GuignolGouverne");
        horn->setFocus();
        retype(horn, QStringLiteral("0"));
        QCOMPARE(horn->text(), QStringLiteral("0"));
        // The typed 0 is below the minimum of 5 but is used as it stands. It is the divisor of the
        // horn ratio, so the torques become impossible while the speeds, which ignore the horns,
        // remain.
        QCOMPARE(text(&page, "Couple1TZ"), impossibleText());
        QCOMPARE(text(&page, "Couple4RKV"), impossibleText());
        QCOMPARE(text(&page, "Vit1"), QStringLiteral("Vmin:  8 m/sec"));

        // Letters are refused; leaving the box brings the value back into range.
        QTest::keyClicks(horn->findChild<QLineEdit*>(), QStringLiteral("x"));
        QCOMPARE(horn->text(), QStringLiteral("0"));
        spin(&page, "Charge")->setFocus();
        QCOMPARE(horn->text(), QStringLiteral("5"));
        QCOMPARE(text(&page, "Couple1TZ"), QStringLiteral("197")); // four times the 20 / 20 lever

        // An empty box counts as its smallest value while it stays empty.
        QSpinBox* depth = spin(&page, "ProfondeurGouverne");
        depth->setFocus();
        retype(depth, QString());
        // The coefficient follows the square of the depth: half of 20 % gives a quarter of 0.0067.
        QCOMPARE(text(&page, "CmGouverneTZ"), QStringLiteral("0,0017")); // 10 % depth
    }

    void boxesThatAreNotWholeNumbersAreMarked()
    {
        test::LocaleScope scope(test::french());
        ToolsPage page;
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.activateWindow();
        // The cast is unchecked: the page must create this box as a CalculatorSpinBox.
        auto* depth = static_cast<CalculatorSpinBox*>(spin(&page, "ProfondeurGouverne"));
        depth->setFocus();
        QVERIFY(!depth->isMarked());
        struct Case {
            QString typed;
            bool marked;
        };
        // The mark concerns the form of the text, not its range: 999 exceeds the maximum of 55 and
        // is still unmarked. Since retype() empties the box first, which marks it, each unmarked
        // case also shows that the mark is removed again.
        const Case cases[] = {{"", true}, {"2,5", true}, {"-", true}, {"25", false}, {"+30", false}, {"999", false}};
        for (const Case& c : cases) {
            retype(depth, c.typed);
            QCOMPARE(depth->isMarked(), c.marked);
            QCOMPARE(depth->toolTip().isEmpty(), !c.marked);
        }
        retype(depth, QStringLiteral("2,5"));
        QCOMPARE(depth->toolTip(),
            QStringLiteral("« 2,5 » n'est pas un nombre entier : le calcul prend la plus petite valeur, 10."));
        QCOMPARE(text(&page, "CmGouverneTZ"), QStringLiteral("0,0017")); // the smallest value still counts
        // Taken while the box is still marked, so the picture shows the mark. Without the variable
        // nothing is written.
        if (const QString shot = qEnvironmentVariable("KESTROVA_TOOLS_SHOT"); !shot.isEmpty())
            page.grab().save(shot);
        spin(&page, "Charge")->setFocus(); // leaving the box brings it back into range: unmarked
        QVERIFY(!depth->isMarked());
    }
};

QTEST_MAIN(ToolsPageTest)
#include "ToolsPageTest.moc"
