// The servo display of page 0 driven through the servo list of a demo working folder: photo,
// sheet texts, charts, fixed scales, cursor readout and legend switches.
#include "sheet/SheetPage.h"

#include "TestPictures.h"
#include "TestSupport.h"
#include "common/Errors.h"
#include "common/Messages.h"
#include "data/DataModule.h"
#include "demo/DemoPictures.h"
#include "sheet/ChartFrame.h"
#include "sheet/CursorTool.h"
#include "sheet/RadioGroup.h"
#include "sheet/Readout.h"
#include "sheet/SheetTexts.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <cmath>
#include <optional>

using namespace kestrova;

namespace {

// A demo working folder, its data module in update mode and the page built on a plain widget.
struct Fixture {
    // The order of these members matters. They are destroyed from the last to the first: the page
    // goes before the window and the data it was given, and the files' folder goes last.
    test::WorkingFolder folder;
    RecordingMessages messages;
    DataModule data;
    QWidget window;
    // A child of the window that is also a member: declared after the window, it is destroyed
    // first and leaves its parent, which would otherwise try to delete it.
    QLabel status{&window};
    std::optional<SheetPage> page;

    // The data is opened before the page is built on it, and the change hook is set last because
    // it goes through the page, which is empty until emplace.
    Fixture()
    {
        data.openAll(folder.path(), DataModule::Mode::Update);
        window.resize(1200, 800);
        SheetHost host;
        host.isPageActive = [] { return true; };
        host.focusServoList = [] {};
        host.Nom_Filtre = [] { return QStringLiteral("Standards"); };
        host.StaticText1 = &status;
        page.emplace(&window, data, host);
        window.show();
        data.DataSourceFiltreDataChange = [this] { page->MEFAffichage(); };
    }
    Dataset& servos() { return data.ADOQueryFiltre(); }
    QString text(const char* name) { return window.findChild<QLabel*>(QString::fromLatin1(name))->text(); }
    // Moves the list as a side effect, and the hook then refreshes the page. Callers must choose
    // their servo again afterwards. Record numbers start at 1.
    QString photosOf(int recNo)
    {
        servos().moveTo(recNo);
        return servos().text(QStringLiteral("Photos"));
    }
    // Writes fields of the current servo; the field hook refreshes the page.
    void set(const QList<QPair<QString, QVariant>>& fields)
    {
        servos().edit();
        for (const auto& [name, value] : fields)
            servos().setValue(name, value);
        servos().post();
    }
    // Speed 0.1 + 1e-4 x and current 200 + 0.1 x on every set; deflection 0.5 + 0.001 x.
    void setCurves(const QString& name, QVariant c1, QVariant c2, QVariant c3)
    {
        // The letter before a field name gives the power of x, and it differs by curve: for
        // deflection c is the constant and b the slope, for speed d is the constant and c the
        // slope, for current b is the constant and a the slope.
        QList<QPair<QString, QVariant>> fields = {{"Servo", name}, {"Couple1", c1}, {"Couple2", c2}, {"Couple3", c3},
            {"V1", 4.8}, {"V2", 6.0}, {"V3", 7.4}, {"cFleche1", 0.5}, {"bFleche1", 0.001}, {"aFleche1", 0}};
        for (const QString n : {"1", "2", "3"})
            fields << qMakePair("dVitesse" + n, QVariant(0.1)) << qMakePair("cVitesse" + n, QVariant(1e-4))
                   << qMakePair("bVitesse" + n, QVariant(0)) << qMakePair("aVitesse" + n, QVariant(0))
                   << qMakePair("bCouple" + n, QVariant(200)) << qMakePair("aCouple" + n, QVariant(0.1));
        set(fields);
    }
    ChartSet& charts() { return page->charts(); }
    PerformanceChart& chart(ChartKind kind) { return charts().chart(kind); }
    // A graphics view receives its mouse events through its viewport, so the click is sent there.
    // The fixed point (200, 150) is used again to compute the torque expected under the click.
    void ctrlClick(ChartKind kind)
    {
        QTest::mouseClick(chart(kind).view()->viewport(), Qt::LeftButton, Qt::ControlModifier, QPoint(200, 150));
    }
};

} // namespace

// Qt Test runs the private slots as tests, in the order of their declaration. Each one builds its
// own Fixture, so no state passes from one to the next.
class SheetPageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void photoSizesFollowThePictures();
    void gearsChoiceWithoutGearsPicture();
    void missingOrUnreadableArchive();
    void damagedEntryStopsTheRefreshOnly();
    void sheetTextsInFrenchAndEnglish();
    void closeUpCurvesOnTheSharedGrid();
    void fixedScalesAndTheirControls();
    void cursorSwitchesAndReadouts();
    void legendSwitchesPersist();
    void comparisonModeHandsOver();
    void absurdFiguresDrawWhatIsFinite();
    void demoPageRenders();
};

void SheetPageTest::photoSizesFollowThePictures()
{
    Fixture f;
    const QSize sizes[] = {{250, 100}, {1000, 500}, {100, 100}, {400, 600}};
    const QSize shown[] = {{250, 100}, {250, 125}, {250, 250}, {167, 250}};
    PhotoArchiveWriter writer;
    // Servo k + 1 receives the picture of index k. The loop ends on servo 4, so the move to servo
    // 1 below is a real change of row.
    for (int k = 0; k < 4; ++k)
        writer.add(f.photosOf(k + 1) + ".jpg", filledPicture(sizes[k].width(), sizes[k].height()));
    writer.write(f.folder.file("Photos.zip"));
    f.page->openPhotoArchive(f.folder.path());
    // An archive that opens normally reports nothing; a missing or unreadable one would leave a
    // message here.
    QVERIFY(f.messages.entries.isEmpty());
    for (int k = 0; k < 4; ++k) {
        f.servos().moveTo(k + 1); // the row-change hook refreshes
        QVERIFY(!f.page->Image1->isHidden());
        QCOMPARE(f.page->Image1->pixmap().size(), shown[k]);
        QCOMPARE(f.page->Image1->size(), QSize(250, 205)); // the area cuts what exceeds it
    }
}

// Servo 1 has the plain picture alone, servo 2 has both. The choice made on servo 1 stays in force
// after the move to servo 2.
void SheetPageTest::gearsChoiceWithoutGearsPicture()
{
    Fixture f;
    PhotoArchiveWriter writer;
    writer.add(f.photosOf(1) + ".jpg", filledPicture(400, 300));
    writer.add(f.photosOf(2) + ".jpg", filledPicture(400, 300));
    writer.add(f.photosOf(2) + "g.jpg", filledPicture(300, 400));
    writer.write(f.folder.file("Photos.zip"));
    f.page->openPhotoArchive(f.folder.path());
    f.servos().moveTo(1);
    QVERIFY(!f.page->Image1->isHidden());
    f.page->PhotosGroup->item(1)->click();
    // The plain picture is not shown in place of the absent one: the image is hidden and Label19
    // carries the notice.
    QVERIFY(f.page->Image1->isHidden());
    QCOMPARE(f.text("Label19"), QStringLiteral("Pas d'image disponible!!!"));
    f.servos().moveTo(2);
    QVERIFY(!f.page->Image1->isHidden());
    // The height is worked out again from the rounded width, 188·400/300 = 250.67, which is how it
    // ends one above 250.
    QCOMPARE(f.page->Image1->pixmap().size(), QSize(188, 251)); // Round(187.5) = 188, Round(250.67) = 251
    f.page->PhotosGroup->item(0)->click();
    QCOMPARE(f.page->Image1->pixmap().size(), QSize(250, 188));
}

void SheetPageTest::missingOrUnreadableArchive()
{
    Fixture f;
    QFile::remove(f.folder.file("Photos.zip"));
    f.page->openPhotoArchive(f.folder.path());
    QCOMPARE(f.messages.texts(), QStringList{"Librairie Photos.zip absente"});
    // A missing library is told as information, not thrown, so the page can go on without photos.
    QCOMPARE(f.messages.entries[0].kind, MessageSink::Kind::Information);
    QVERIFY(!f.page->hasPhotoArchive());
    // The sheet texts must follow each move although there is no picture to load.
    for (int rec = 2; rec <= 4; ++rec) {
        f.servos().moveTo(rec);
        QVERIFY(f.page->Image1->isHidden());
        QVERIFY(f.text("NomServo").endsWith(QString::number(rec) + "/12")); // the rest goes on
    }

    QFile garbage(f.folder.file("Photos.zip"));
    QVERIFY(garbage.open(QIODevice::WriteOnly));
    // The text begins with PK like a real zip, so those two letters are not enough for the file to
    // be accepted.
    garbage.write("PK pas vraiment une archive");
    garbage.close();
    // Drops the notice of the missing file, so the comparison below sees the new one alone.
    f.messages.clear();
    f.page->openPhotoArchive(f.folder.path());
    QCOMPARE(f.messages.texts(), QStringList{"Librairie Photos.zip illisible"});
    QVERIFY(f.page->Image1->isHidden());
}

void SheetPageTest::damagedEntryStopsTheRefreshOnly()
{
    Fixture f;
    PhotoArchiveWriter writer;
    writer.add(f.photosOf(1) + ".jpg", filledPicture(400, 300));
    writer.addRaw(f.photosOf(2) + ".jpg", QByteArray("ceci n'est pas une photo"));
    writer.write(f.folder.file("Photos.zip"));
    // With the hook in place, moveTo would refresh the page itself and the error would leave
    // through the move, outside the try block below.
    f.data.DataSourceFiltreDataChange = nullptr; // the refreshes are called by hand here
    f.page->openPhotoArchive(f.folder.path());
    f.servos().moveTo(1);
    f.page->MEFAffichage();
    const QString first = f.text("NomServo");
    f.servos().moveTo(2);
    try {
        f.page->MEFAffichage();
        QFAIL("no error for a damaged picture");
    } catch (const FileError& error) {
        // photosOf moves the list to servo 2 again, which changes nothing at this point.
        QVERIFY(error.message().contains(f.photosOf(2) + ".jpg"));
    }
    f.servos().moveTo(2);
    // The picture is handled ahead of the sheet texts, so its error ends the refresh before
    // NomServo is rewritten. A change of that order would show up here.
    QCOMPARE(f.text("NomServo"), first); // the sheet keeps the previous servo
    f.servos().moveTo(1);
    f.page->MEFAffichage(); // the next refresh starts afresh
    QCOMPARE(f.page->Image1->pixmap().size(), QSize(250, 188));
}

void SheetPageTest::sheetTextsInFrenchAndEnglish()
{
    Fixture f;
    f.servos().moveTo(3);
    // The name holds an ampersand and a percent sign, which label mnemonics and arg() patterns
    // treat specially; both must reach the sheet unchanged. The null third voltage and torque test
    // the reading of empty fields.
    f.set({{"Fabriquant", "Hitec"}, {"Servo", "HS-5&%"}, {"Poids", 45.5}, {"Hauteur", 40}, {"Largeur", 20.25},
        {"Epaisseur", 38}, {"Pignons", "Métal"}, {"Rlts", 2}, {"Commande", "Digitale"}, {"HV", true},
        {"BoitierMetal", true}, {"Plat", true}, {"Prix", 45}, {"V1", 4.8}, {"V2", 6}, {"V3", QVariant()},
        {"Couple1", 4500}, {"Vitesse1", 0.156}, {"Couple3", QVariant()}, {"Test2", 87.5},
        {"Donnees_constructeur", "Données"}});
    struct Expected {
        QLocale locale;
        const char* geometrie;
        const char* prix;
        const char* volts;
        const char* vitesse;
    };
    // 20.25 is written 20,3: a half goes up here, unlike the photo sizes and sampling steps, which
    // round halves to even.
    const Expected cases[] = {
        {test::french(), "45,5 gr,  40,0 x 20,3 x 38,0 mm,  pignons Métal,  2 roulements.", "Prix indicatif: 45,00 €.",
            " 4,8 ", "0,16"},
        {test::english(), "45.5 gr,  40.0 x 20.3 x 38.0 mm,  pignons Métal,  2 roulements.", "Prix indicatif: 45.00 €.",
            " 4.8 ", "0.16"},
    };
    // The second page is made and written when it is chosen, then written at each refresh while
    // it is shown.
    QVERIFY(!f.window.findChild<QLabel*>("NomServo1"));
    QVERIFY(!f.page->sheet().DBMemo1);
    f.page->sheet().PageControl1->setCurrentIndex(1);
    QVERIFY(f.window.findChild<QLabel*>("NomServo1")->isVisible());
    for (const Expected& c : cases) {
        test::LocaleScope locale(c.locale);
        // Texts are formatted when they are written, so a change of locale shows only after a
        // refresh.
        f.page->MEFAffichage();
        QCOMPARE(f.text("NomServo"), QStringLiteral("Hitec  -  HS-5&%      3/12"));
        QCOMPARE(f.text("NomServo1"), f.text("NomServo"));
        QCOMPARE(f.text("Geometrie"), QString::fromUtf8(c.geometrie));
        QCOMPARE(f.text("Geometrie1"),
            QStringLiteral("Digitale,  High-Voltage,  boîtier métallique,  montage à plat possible."));
        QCOMPARE(f.text("Prix"), QString::fromUtf8(c.prix));
        QCOMPARE(f.text("Label5v"), QString::fromLatin1(c.volts));
        // A null voltage reads as 0 and is still written, with one decimal and the locale's
        // separator.
        QCOMPARE(f.text("Label8v"), QString(QStringLiteral(" 0") + c.locale.decimalPoint() + QStringLiteral("0 ")));
        QCOMPARE(f.text("Couple5"), QStringLiteral("4 500"));
        QCOMPARE(f.text("vitesse5"), QString::fromLatin1(c.vitesse));
        QCOMPARE(f.text("Label91"), QString());
        QCOMPARE(f.text("MoyTest2"), QString(QStringLiteral("87") + c.locale.decimalPoint() + QStringLiteral("5")));
        QCOMPARE(f.status.text(), QStringLiteral("Standards: 12 servos trouvés."));
    }
    QCOMPARE(f.page->sheet().DBMemo1->toPlainText(), QStringLiteral("Données"));
    // A memo of a megabyte: the read-only box shows its beginning and says that more follows.
    const QString longMemo = QStringLiteral("Couple mesuré ").repeated(80000);
    f.set({{"Commentaires_testeur", longMemo}});
    const QString shown = f.page->sheet().DBMemo2->toPlainText();
    QVERIFY(shown.startsWith(longMemo.left(kMemoPreviewLength)));
    // The margin of 100 characters leaves room for the closing notice and no more of the memo.
    QVERIFY(shown.size() < kMemoPreviewLength + 100);
    QVERIFY(shown.endsWith(QStringLiteral("(suite du texte non affichée ici)")));
    f.set({{"HV", false}, {"BoitierMetal", false}, {"Plat", false}, {"Prix", QVariant()}});
    QCOMPARE(f.text("Geometrie1"), QStringLiteral("Digitale."));
    // A null price leaves the amount empty instead of writing 0, hence the two spaces before the
    // sign.
    QCOMPARE(f.text("Prix"), QStringLiteral("Prix indicatif:  €."));
    QCOMPARE(f.page->sheet().PageControl1->tabText(1), QStringLiteral("page 2"));
    // Chosen again after a move made on the first page: the servo current now.
    f.page->sheet().PageControl1->setCurrentIndex(0);
    f.servos().moveTo(5);
    // The move refreshed the first page only: the hidden page keeps servo 3 until it is chosen
    // again.
    QVERIFY(f.text("NomServo1").endsWith(QStringLiteral("3/12")));
    f.page->sheet().PageControl1->setCurrentIndex(1);
    QVERIFY(f.text("NomServo1").endsWith(QStringLiteral("5/12")));
    QCOMPARE(f.text("NomServo1"), f.text("NomServo"));
}

void SheetPageTest::closeUpCurvesOnTheSharedGrid()
{
    Fixture f;
    f.servos().moveTo(1);
    f.setCurves("S-123", 4500, 5200, 0);
    PerformanceChart& speed = f.chart(ChartKind::Vitesse);
    // The step is 5200 / 20 = 260. The points of the first set run from 0 to 17·260 = 4420, under
    // its 4500.
    QCOMPARE(speed.series(0)->count(), 18);
    QCOMPARE(speed.series(0)->at(17).x(), 4420.0);
    QCOMPARE(speed.series(1)->count(), 20);
    QCOMPARE(speed.series(1)->at(19).x(), 4940.0);
    QCOMPARE(speed.series(2)->count(), 0);
    // At x = 260 the current is 200 + 0.1·260 = 226.
    QCOMPARE(f.chart(ChartKind::Conso).series(1)->at(1), QPointF(260, 226));
    // The three charts share the largest torque as their range, even the deflection chart, whose
    // curve stops with the first set.
    for (ChartKind kind : {ChartKind::Vitesse, ChartKind::Conso, ChartKind::Fleche})
        QCOMPARE(f.chart(kind).bottomMax(), 5200.0);
    QCOMPARE(f.chart(ChartKind::Fleche).series(0)->count(), 18);
    QCOMPARE(f.chart(ChartKind::Fleche).series(1)->count(), 0);
    LegendPanel& legend = *f.charts().ChartLegend;
    QCOMPARE(legend.title(0), QStringLiteral("S-123 - 5 v"));
    QCOMPARE(legend.title(1), QStringLiteral("S-123 - 6 v"));
    QVERIFY(legend.isInLegend(1));
    QVERIFY(!legend.isInLegend(2));
    // The legend's boxes take the focus in their order, between the last chart and the options.
    const auto nextTaking = [](QWidget* widget) {
        do
            widget = widget->nextInFocusChain();
        while (widget->focusPolicy() == Qt::NoFocus);
        return widget;
    };
    QCOMPARE(nextTaking(f.chart(ChartKind::Fleche).view()->viewport()), legend.checkBox(0));
    QCOMPARE(nextTaking(legend.checkBox(0)), legend.checkBox(1));
    QCOMPARE(nextTaking(legend.checkBox(1)), legend.checkBox(2));
    // The last box is reached through the series count, so the test follows a change of that
    // count.
    QCOMPARE(nextTaking(legend.checkBox(kSeriesCount - 1)), f.page->EchellesFixes);
    QCOMPARE(speed.series(0)->pen().color(), QColor(Qt::red));
    QCOMPARE(speed.series(2)->pen().color(), QColor(Qt::blue));
    QCOMPARE(speed.series(0)->pen().width(), 2);
    QCOMPARE(speed.title(), QStringLiteral("Vitesse en sec/60°"));
    QCOMPARE(f.chart(ChartKind::Fleche).title(), QStringLiteral("Fléchissement sous charge en °"));
    // The frame's labels follow the axes, and the plot area leaves them room on the left.
    const ChartFrame& frame = *speed.frame();
    QCOMPARE(frame.bottomLabels().last().text, QStringLiteral("5 000"));
    QCOMPARE(frame.bottomTitle(), QStringLiteral("couple  ( gr.cm )"));
    QVERIFY(!frame.leftLabels().isEmpty());
    // The width is measured with the font the frame uses for its labels; another font could give a
    // margin that does not match the drawing.
    const QFontMetricsF labelMetrics(speed.frame()->labelFont());
    for (const AxisLabel& label : frame.leftLabels())
        QVERIFY(speed.chart()->plotArea().left() > labelMetrics.horizontalAdvance(label.text));

    // Only the second torque changes, yet the shared step follows it: 5210 / 20 = 260.5 rounds to
    // 260 and 5230 / 20 = 261.5 to 262.
    for (const auto& [top, step] : {std::pair{5210, 260.0}, std::pair{5230, 262.0}}) {
        f.set({{"Couple2", top}});
        QCOMPARE(speed.series(1)->at(1).x(), step);
    }
    // 10 / 20 rounds to a step of 0, so both sets get their 21 points at x = 0. The null third
    // torque counts as no set.
    f.setCurves("Petit", 10, 4, QVariant());
    QCOMPARE(speed.series(0)->count(), 21);
    QCOMPARE(speed.series(0)->at(20).x(), 0.0);
    QCOMPARE(speed.series(1)->count(), 21);
    f.setCurves("Vide", QVariant(), QVariant(), QVariant());
    // The measured speeds also set the left axis. They are cleared too, so that it can fall to 0.
    f.set({{"Vitesse1", QVariant()}, {"Vitesse2", QVariant()}, {"Vitesse3", QVariant()}});
    QCOMPARE(speed.series(0)->count(), 0);
    QCOMPARE(speed.bottomMax(), 0.0);
    QCOMPARE(speed.leftMax(), 0.0);
    QVERIFY(!legend.isInLegend(0));
}

void SheetPageTest::fixedScalesAndTheirControls()
{
    Fixture f;
    f.servos().moveTo(1);
    f.setCurves("S123", 4500, 0, 0);
    QVERIFY(f.page->CoupleMax->isHidden());
    f.page->EchellesFixes->click();
    // isVisible also needs the window to be shown, which the fixture does; isHidden looks at the
    // widget's own state alone.
    QVERIFY(f.page->CoupleMax->isVisible());
    QVERIFY(f.page->CoupleLabel->isVisible());
    QCOMPARE(f.chart(ChartKind::Conso).bottomMax(), 4500.0);
    f.page->CoupleMax->setValue(3000);
    for (ChartKind kind : {ChartKind::Vitesse, ChartKind::Conso, ChartKind::Fleche})
        QCOMPARE(f.chart(kind).bottomMax(), 3000.0);
    // The fixed scale moves the axis and does not cut the curve: the step stays 4500 / 20 = 225
    // and the last point 19·225 = 4275, beyond the axis end of 3000.
    QCOMPARE(f.chart(ChartKind::Vitesse).series(0)->points().last().x(), 4275.0); // grid of the automatic range
    f.page->EchellesFixes->click();
    QVERIFY(f.page->CoupleMax->isHidden());
    // Releasing the fixed scale brings the automatic range back without another move or refresh
    // from the test.
    QCOMPARE(f.chart(ChartKind::Vitesse).bottomMax(), 4500.0);
}

void SheetPageTest::cursorSwitchesAndReadouts()
{
    test::LocaleScope french(test::french());
    Fixture f;
    f.servos().moveTo(1);
    f.setCurves("S-123", 4500, 5200, 0);
    CursorTool* tool1 = f.window.findChild<CursorTool*>("ChartTool1");
    CursorTool* tool2 = f.window.findChild<CursorTool*>("ChartTool2");
    QVERIFY(tool1 && tool2);
    QVERIFY(!tool1->isActive());
    QTest::mouseClick(f.chart(ChartKind::Vitesse).view()->viewport(), Qt::LeftButton, {}, QPoint(200, 150));
    QVERIFY(!tool1->isActive()); // without Ctrl nothing happens
    // Ctrl and click switches the cursor of the clicked chart on or off. At most one cursor is
    // active here: switching on the second chart's puts out the first's, and a second click puts
    // out its own.
    f.ctrlClick(ChartKind::Vitesse);
    QVERIFY(tool1->isActive());
    f.ctrlClick(ChartKind::Conso);
    QVERIFY(!tool1->isActive());
    QVERIFY(tool2->isActive());
    f.ctrlClick(ChartKind::Conso);
    QVERIFY(!tool2->isActive());

    LegendPanel& legend = *f.charts().ChartLegend;
    QVERIFY(legend.cursorTorque().isEmpty());
    f.ctrlClick(ChartKind::Vitesse); // the line appears under the click, readouts written at once
    PerformanceChart& speed = f.chart(ChartKind::Vitesse);
    // The pixel passes from viewport to scene, then to chart, then to axis values. Each call
    // expects the coordinates of the one before, so the order cannot change.
    const QPointF clicked = speed.chart()->mapToValue(
        speed.chart()->mapFromScene(speed.view()->mapToScene(QPoint(200, 150))), speed.series(0));
    // One gr.cm of tolerance absorbs the rounding of the conversions.
    QVERIFY(std::abs(tool1->position() - clicked.x()) < 1);
    QVERIFY(
        legend.title(0).startsWith(QStringLiteral("S-123 - ")) && legend.title(0).endsWith(QStringLiteral(" sec/60°")));
    QCOMPARE(legend.cursorTorque(), cursorTorqueText(tool1->position()));
    QVERIFY(legend.findChild<QLabel*>("CurseurCouple")->isVisibleTo(&legend));
    // The same path the other way, from torque to viewport pixel, so that the press falls on the
    // line and takes hold of it.
    const QPointF onLine = speed.chart()->mapToPosition(QPointF(tool1->position(), 0), speed.series(0));
    const QPoint press = speed.view()->mapFromScene(speed.chart()->mapToScene(onLine));
    QTest::mousePress(speed.view()->viewport(), Qt::LeftButton, {}, press);
    QTest::mouseMove(speed.view()->viewport(), press + QPoint(40, 0));
    QTest::mouseRelease(speed.view()->viewport(), Qt::LeftButton, {}, press + QPoint(40, 0));
    QVERIFY(tool1->position() > 2600);
    QVERIFY(legend.title(0).endsWith(QStringLiteral(" sec/60°")));
    // 0.1 + 1e-4·4500 = 0.550 for both sets: a position equal to the limit still reads the curve.
    // At 4600 the first set reads 0 and the second 0.560.
    tool1->moveTo(4500); // at set 1's limit, below set 2's
    QCOMPARE(legend.title(0), QStringLiteral("S-123 - 0,550 sec/60°"));
    QCOMPARE(legend.title(1), QStringLiteral("S-123 - 0,550 sec/60°"));
    // The third set has no name in its title, yet a readout is still added to it, at 0 because its
    // limit is 0.
    QCOMPARE(legend.title(2), QStringLiteral(" - 0,000 sec/60°"));
    QCOMPARE(legend.cursorTorque(), QStringLiteral("à 4 500 gr.cm"));
    tool1->moveTo(4600); // beyond set 1
    QCOMPARE(legend.title(0), QStringLiteral("S-123 - 0,000 sec/60°"));
    QCOMPARE(legend.title(1), QStringLiteral("S-123 - 0,560 sec/60°"));
    // moveTo writes the readouts even though this chart's cursor was switched off above: 200 +
    // 0.1·1000 = 300 mA.
    f.window.findChild<CursorTool*>("ChartTool2")->moveTo(1000);
    QCOMPARE(legend.title(0), QStringLiteral("S-123 - 300 mA"));
    f.window.findChild<CursorTool*>("ChartTool3")->moveTo(1000);
    // 0.5 + 0.001·1000 = 1.50. Deflection has one curve, so the second title reads 0.
    QCOMPARE(legend.title(0), QStringLiteral("S-123 - 1,50 deg"));
    QCOMPARE(legend.title(1), QStringLiteral("S-123 - 0,00 deg"));

    legend.checkBox(1)->click(); // switched off: skipped, keeps its text
    tool1->moveTo(100);
    // 0.1 + 1e-4·100 = 0.110, while the title of the series switched off still holds its
    // deflection readout.
    QCOMPARE(legend.title(0), QStringLiteral("S-123 - 0,110 sec/60°"));
    QCOMPARE(legend.title(1), QStringLiteral("S-123 - 0,00 deg"));
    f.page->MEFAffichage(); // a refresh writes the titles afresh
    QCOMPARE(legend.title(0), QStringLiteral("S-123 - 5 v"));
}

void SheetPageTest::legendSwitchesPersist()
{
    Fixture f;
    f.servos().moveTo(1);
    f.setCurves("S123", 4500, 5200, 6000);
    LegendPanel& legend = *f.charts().ChartLegend;
    // One box governs the same series on the three charts.
    legend.checkBox(2)->click();
    for (ChartKind kind : {ChartKind::Vitesse, ChartKind::Conso, ChartKind::Fleche}) {
        QVERIFY(!f.chart(kind).isSeriesOn(2));
        QVERIFY(f.chart(kind).isSeriesOn(1));
    }
    f.servos().moveTo(2);
    // A move to another servo and a trip through comparison mode both redraw the charts; neither
    // may switch the series back on.
    f.page->TypeGraphique->item(1)->click();
    f.page->TypeGraphique->item(0)->click();
    QVERIFY(!legend.isOn(2));
    QVERIFY(!f.chart(ChartKind::Conso).isSeriesOn(2));
    QVERIFY(f.chart(ChartKind::Conso).series(2)->count() > 0); // a hidden series keeps its points
    legend.checkBox(2)->click();
    QVERIFY(f.chart(ChartKind::Fleche).isSeriesOn(2));
}

void SheetPageTest::comparisonModeHandsOver()
{
    Fixture f;
    f.servos().moveTo(1);
    f.setCurves("S123", 4500, 5200, 6000);
    QVERIFY(!f.page->ChoixVoltage->isEnabled());
    // Declared after the fixture, so the panel is destroyed before the window that is its parent
    // and is not deleted twice.
    QWidget panel(&f.window);
    f.page->ComparPanel = &panel;
    f.page->TypeGraphique->item(1)->click();
    QVERIFY(f.page->ChoixVoltage->isEnabled());
    // With no drawing function set, comparison mode clears the curves, the legend and the cursor
    // tables, so nothing of the single servo is left on display.
    QCOMPARE(f.chart(ChartKind::Vitesse).series(0)->count(), 0); // no comparison drawing yet: empty charts
    QVERIFY(!f.charts().ChartLegend->isInLegend(0));
    QCOMPARE(f.charts().tables.Limite_Couple[0], 0.0f);

    int drawings = 0;
    // The function stands in for the comparison drawing. It captures the counter and the panel by
    // reference, so both must outlive its calls.
    f.page->Affiche_ChartCompar = [&] {
        ++drawings;
        QCOMPARE(f.charts().tables.Coef_Vitesse[0][0], 0.0f); // handed over with the tables cleared
        panel.show();
        // A range that differs from the fixed one, so the check after the click can tell which of
        // the two was applied last.
        f.chart(ChartKind::Conso).setBottomMax(9000);
    };
    f.page->EchellesFixes->click();
    QCOMPARE(drawings, 1);
    QCOMPARE(f.chart(ChartKind::Conso).bottomMax(), 4500.0); // fixed scale applied after the drawing
    f.page->TypeGraphique->item(0)->click();
    // Going back to the single servo must not call the comparison drawing again.
    QCOMPARE(drawings, 1);
    QVERIFY(panel.isHidden());
    QVERIFY(!f.page->ChoixVoltage->isEnabled());
    // 6000 / 20 gives a step of 300, and 15·300 equals the first torque of 4500 and is left out:
    // 15 points, from 0 to 14·300.
    QCOMPARE(f.chart(ChartKind::Vitesse).series(0)->count(), 15); // 0 to 4200 on the grid S = 300
}

void SheetPageTest::absurdFiguresDrawWhatIsFinite()
{
    Fixture f;
    f.servos().moveTo(1);
    // The first torque sets the shared step to 1e300 / 20 = 5e298, so x = 0 is the only grid point
    // below the third set's 4000.
    f.setCurves("Fou", 1e300, -50, 4000);
    f.set({{"aVitesse3", 1e300}, {"Vitesse1", -1}, {"Vitesse2", QVariant()}, {"Vitesse3", QVariant()},
        {"Conso2", 1e308}});
    QCOMPARE(f.chart(ChartKind::Conso).series(1)->count(), 0); // negative torque: nothing
    QCOMPARE(f.chart(ChartKind::Vitesse).series(2)->count(), 1); // only x = 0 stays finite
    QCOMPARE(f.chart(ChartKind::Vitesse).leftMax(), 0.0); // axes only grow from 0
    // 1e308 is still a finite double, so the axis takes it as it is.
    QCOMPARE(f.chart(ChartKind::Conso).leftMax(), 1e308);
    // Painting the window runs the tick and label code on these extreme ranges, which must end and
    // give a picture.
    QVERIFY(!f.window.grab().isNull());
}

void SheetPageTest::demoPageRenders()
{
    test::LocaleScope french(test::french());
    Fixture f;
    f.page->openPhotoArchive(f.folder.path());
    f.servos().moveTo(2);
    // Keeps the servo's own name and replaces only its torques and curves.
    f.setCurves(f.servos().text("Servo"), 4500, 5200, 6100);
    f.set({{"Vitesse1", 0.55}, {"Vitesse2", 0.62}, {"Vitesse3", 0.71}, {"Conso1", 650}, {"Conso2", 720},
        {"Conso3", 810}, {"Flèche", 6.2}, {"dVitesse2", 0.08}, {"dVitesse3", 0.06}, {"cVitesse3", 0.8e-4},
        {"bCouple2", 160}, {"bCouple3", 120}, {"aCouple3", 0.12}, {"aFleche1", 1.5e-7}});
    f.status.setGeometry(900, 2, 290, 18);
    // Calls the mouse handler directly to switch the cursor on, so the place of the line depends
    // on the moveTo below and not on a pixel.
    f.charts().ChartVitesseMouseUp(f.chart(ChartKind::Vitesse), Qt::LeftButton, Qt::ControlModifier);
    f.window.findChild<CursorTool*>("ChartTool1")->moveTo(2600);
    const QPixmap shot = f.window.grab();
    // A pixmap's size is in device pixels, so this equality holds at a device pixel ratio of 1.
    QCOMPARE(shot.size(), QSize(1200, 800));
    // Images are saved only when this variable gives a path. Without it the test ends after the
    // size check and writes no file.
    const QString path = qEnvironmentVariable("KESTROVA_SHEET_SHOT");
    if (!path.isEmpty()) {
        shot.save(path);
        // The second page is built when it is chosen, so it has to be selected before its part of
        // the window is grabbed.
        f.page->sheet().PageControl1->setCurrentIndex(1);
        f.window.grab(QRect(0, 150, 860, 240)).save(path + QStringLiteral("-page2.png"));
    }
}

// Supplies main with the application object the widgets need. The moc file must be included here
// because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(SheetPageTest)
#include "SheetPageTest.moc"
