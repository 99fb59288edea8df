// Page 0 as a user works it day to day: the quick search, sorting by a column, the visible
// basket, tooltips, and the window fitted to small and scaled screens.
#include "TestSupport.h"
#include "app/ActionBar.h"
#include "app/Application.h"
#include "app/MainWindow.h"
#include "app/ScreenFit.h"
#include "app/ServoListView.h"
#include "common/Messages.h"
#include "compare/ComparisonBasket.h"
#include "filters/FilterBar.h"
#include "filters/QuickSearchBox.h"
#include "sheet/ChartSet.h"
#include "sheet/RadioGroup.h"
#include "sheet/SeriesColours.h"
#include "sheet/SheetPage.h"

#include <QChartView>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QProcess>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace kestrova;

namespace {

QString shotPath(const QString& name)
{
    const QString folder = qEnvironmentVariable("KESTROVA_EVERYDAY_SHOTS");
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + name;
}

struct Window {
    test::LocaleScope locale{test::french()};
    test::WorkingFolder folder;
    RecordingMessages messages;
    MainWindow window;

    explicit Window(int servos = 40, const QStringList& arguments = {"kestrova"})
        : folder(true, servos), window(arguments, folder.path())
    {
        window.show();
        window.FormShow();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    Dataset& servos() { return window.data().ADOQueryFiltre(); }
    QStringList column(const QString& field)
    {
        QStringList texts;
        for (int rec = 1; rec <= servos().recordCount(); ++rec)
            texts.append(
                Dataset::displayText(servos().rowAt(rec).value(servos().fieldIndex(field)), servos().fieldDef(field)));
        return texts;
    }
    void applyCell(int cell, const QString& text)
    {
        window.JvDBgrdFilter().item(0, cell)->setText(text);
        QTest::keyClick(&window.JvDBgrdFilter(), Qt::Key_Return);
    }
    void save(const QString& name)
    {
        if (const QString path = shotPath(name); !path.isEmpty())
            window.grab().save(path);
    }
};

} // namespace

class EverydayUseTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void quickSearchNarrowsWithTheFilter();
    void escapeEmptiesTheSearchBeforeClosing();
    void headerClickSortsAndAFilterResets();
    void claimColumnsSortAndFilter();
    void powerViewInCloseUpAndComparison();
    void basketCounterAndListMarks();
    void tooltipsExplainPageZero();
    void windowFitsSmallAndScaledScreens_data();
    void windowFitsSmallAndScaledScreens();
};

void EverydayUseTest::quickSearchNarrowsWithTheFilter()
{
    Window w;
    QuickSearchBox* box = w.window.findChild<QuickSearchBox*>("RechercheRapide");
    QVERIFY(box && box->isVisible());
    QVERIFY(w.window.BarreActions().isAncestorOf(box));
    const int all = w.servos().recordCount();
    const int zephyrin = int(w.column("Fabriquant").count(QStringLiteral("Zéphyrin")));
    QVERIFY2(zephyrin > 0 && zephyrin < all, "the demo has a few Zéphyrin servos");

    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("ZEPHY"));
    QCOMPARE(w.servos().recordCount(), zephyrin); // accents and case ignored
    QVERIFY(box->hasFocus()); // typing goes on in the box
    QCOMPARE(box->text(), QStringLiteral("ZEPHY"));
    QCOMPARE(w.window.StaticText1().text(), QStringLiteral("Tous les servos: %1 servos trouvés.").arg(zephyrin));
    QCOMPARE(w.window.findChild<QLabel*>("NomServo")->text().section(u' ', -1), QStringLiteral("1/%1").arg(zephyrin));
    w.save("search.png");

    // A part of a name ("ZP-" is the demo's prefix for Zéphyrin) finds the same servos.
    box->setText(QStringLiteral("zp-"));
    QCOMPARE(w.servos().recordCount(), zephyrin);
    // Both must hold: the filter of the grid and the search.
    w.applyCell(1, QStringLiteral("<= 40"));
    const int cheapZephyrin = w.servos().recordCount();
    QVERIFY(cheapZephyrin <= zephyrin);
    for (const QString& price : w.column("Prix"))
        QVERIFY(QLocale().toDouble(price) <= 40);
    box->clear(); // back to the filtered list
    int cheap = 0;
    for (const QString& price : w.column("Prix"))
        cheap += QLocale().toDouble(price) <= 40 ? 1 : 0;
    QCOMPARE(cheap, w.servos().recordCount());
    QVERIFY(w.servos().recordCount() >= cheapZephyrin);
    QVERIFY(w.servos().recordCount() < all);

    // Nothing found: no message while typing, the count says 0.
    box->setText(QStringLiteral("introuvable"));
    QCOMPARE(w.servos().recordCount(), 0);
    QVERIFY(w.window.StaticText1().text().endsWith(QStringLiteral(": 0 servos trouvés.")));
    QVERIFY2(w.messages.entries.isEmpty(), qPrintable(w.messages.texts().join('\n')));
    box->clear();
    QCOMPARE(w.servos().recordCount(), cheap);
}

void EverydayUseTest::escapeEmptiesTheSearchBeforeClosing()
{
    Window w(8);
    QuickSearchBox* box = &w.window.RechercheRapide();
    const int all = w.servos().recordCount();
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("at"));
    QVERIFY(w.servos().recordCount() < all);
    QTest::keyClick(box, Qt::Key_Escape); // holds text: emptied, the program goes on
    QVERIFY(w.window.isVisible());
    QCOMPARE(box->text(), QString());
    QCOMPARE(w.servos().recordCount(), all);
    QTest::keyClick(box, Qt::Key_Escape); // empty: closes, as everywhere else
    QVERIFY(!w.window.isVisible());
}

void EverydayUseTest::claimColumnsSortAndFilter()
{
    Window w(60);
    QAbstractItemModel* model = w.window.JvDBgrdData().model();
    QHeaderView* header = w.window.JvDBgrdData().horizontalHeader();
    const auto cells = [&](int column) {
        QStringList texts;
        for (int row = 0; row < model->rowCount(); ++row)
            texts.append(model->index(row, column).data().toString());
        return texts;
    };
    const auto clickTitle = [&](int column) {
        w.window.JvDBgrdData().scrollTo(model->index(0, column));
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, 8));
    };
    // The demo writes its claims in several ways, one of which gives no figure.
    const QStringList torque = cells(20);
    QVERIFY(torque.contains("non lu"));
    QVERIFY(torque.count("non lu") < torque.size() / 3);

    for (int column : {20, 21}) {
        clickTitle(column);
        QCOMPARE(header->sortIndicatorSection(), column);
        const QStringList sorted = cells(column);
        QList<int> values;
        for (const QString& text : sorted)
            if (text != "non lu")
                values.append(text.toInt());
        QVERIFY(std::is_sorted(values.begin(), values.end()));
        QCOMPARE(sorted.mid(values.size()), QStringList(sorted.size() - values.size(), "non lu")); // unread last
        QVERIFY(values.first() < values.last());
        clickTitle(column);
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
        QCOMPARE(cells(column).first(), QString::number(values.last()));
    }

    // The filter cells under them: "non lu" satisfies no comparison.
    const int all = w.servos().recordCount();
    w.applyCell(19, QStringLiteral("< 90"));
    const QStringList optimistic = cells(20);
    QVERIFY(!optimistic.isEmpty() && optimistic.size() < all);
    for (const QString& text : optimistic)
        QVERIFY2(text.toInt() < 90 && text != "non lu", qPrintable(text));
    w.applyCell(20, QStringLiteral(">= 80"));
    for (const QString& text : cells(21))
        QVERIFY2(text.toInt() >= 80 && text != "non lu", qPrintable(text));
    QVERIFY(w.messages.entries.isEmpty());
    w.window.JvDBgrdData().scrollTo(model->index(0, 21));
    auto* sheet = w.window.findChild<QTabWidget*>("PageControl1");
    sheet->setCurrentIndex(1); // page 2: the claims and the peaks
    QVERIFY(w.window.findChild<QLabel*>("CoupleAnnonce")->text().startsWith(QStringLiteral("Couple / annoncé : ")));
    QVERIFY(w.window.findChild<QLabel*>("PuissanceMax1")->text().contains(QStringLiteral(" W à ")));
    QTest::qWait(100);
    w.save("claims.png");
    sheet->setCurrentIndex(0);

    // A named filter does not hold these cells: choosing one empties them.
    w.window.filters().Applique_Filtre(1);
    QCOMPARE(w.window.JvDBgrdFilter().item(0, 19)->text(), QString());
    QCOMPARE(w.servos().recordCount(), all);
}

void EverydayUseTest::powerViewInCloseUpAndComparison()
{
    Window w(14);
    SheetPage& page = w.window.sheetPage();
    ChartSet& charts = page.charts();
    QCheckBox* power = w.window.findChild<QCheckBox*>("PuissanceRendement");
    QVERIFY(power && power->isVisible());
    QVERIFY(page.OptionsGraphiques->geometry().contains(power->geometry().translated(page.OptionsGraphiques->pos())));
    // Its whole text on a row of its own, clear of the other options (the hidden "Cpl max" row too).
    QVERIFY(power->sizeHint().width() <= power->width());
    QCOMPARE(power->accessibleName(), QStringLiteral("Puissance et rendement"));
    QVERIFY(power->toolTip().startsWith(QStringLiteral("Puissance et rendement")));
    for (const QWidget* other : std::initializer_list<const QWidget*>{page.EchellesFixes, page.CoupleLabel,
             page.CoupleMax, page.TypeGraphique, page.ChoixVoltage, page.PhotosGroup}) {
        QVERIFY(!power->geometry().intersects(other->geometry()));
        QVERIFY(QRect(QPoint(), page.OptionsGraphiques->size()).contains(other->geometry()));
    }
    const QString currentTitle = charts.ChartConso->title();

    QTest::mouseClick(power, Qt::LeftButton);
    QVERIFY(power->isChecked());
    QCOMPARE(charts.ChartConso->title(), QStringLiteral("Puissance mécanique en W"));
    QCOMPARE(charts.ChartFleche->title(), QStringLiteral("Rendement en %"));
    QVERIFY(charts.ChartConso->series(0)->count() > 5);
    for (const QPointF& point : charts.ChartFleche->series(0)->points())
        QVERIFY(point.y() >= 0 && point.y() <= 100);
    // The cursor on the power chart reads watts into the legend, "—" where a set has no curve.
    charts.ChartVitesseMouseUp(*charts.ChartConso, Qt::LeftButton, Qt::ControlModifier);
    charts.ChartTool1Change(*charts.ChartConso, 1000);
    QVERIFY2(charts.ChartLegend->title(0).endsWith(QStringLiteral(" W")), qPrintable(charts.ChartLegend->title(0)));
    charts.ChartTool1Change(*charts.ChartFleche, 1000);
    QVERIFY2(charts.ChartLegend->title(0).endsWith(QStringLiteral(" %")), qPrintable(charts.ChartLegend->title(0)));
    w.save("power-closeup.png");

    // Comparison: one series per basket servo.
    for (int rec = 1; rec <= 4; ++rec) {
        w.servos().moveTo(rec);
        QTest::keyClick(&w.window.JvDBgrdData(), Qt::Key_Return);
    }
    page.TypeGraphique->setItemIndex(1);
    page.ClickParam();
    QCOMPARE(charts.ChartConso->title(), QStringLiteral("Puissance mécanique en W"));
    for (int i = 0; i < 4; ++i)
        QVERIFY(charts.ChartConso->series(i)->count() > 0);
    QCOMPARE(charts.ChartConso->series(4)->count(), 0);
    w.save("power-compar.png");

    // Unticked, the current and deflection charts come back.
    QTest::mouseClick(power, Qt::LeftButton);
    page.TypeGraphique->setItemIndex(0);
    page.ClickParam();
    QCOMPARE(charts.ChartConso->title(), currentTitle);
    QVERIFY(w.messages.entries.isEmpty());
}

void EverydayUseTest::headerClickSortsAndAFilterResets()
{
    Window w;
    QHeaderView* header = w.window.JvDBgrdData().horizontalHeader();
    const QStringList queryOrder = w.column("Servo");
    const auto clickTitle = [&](int column) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, 8));
    };
    const auto torques = [&] {
        QList<double> values;
        for (const QString& text : w.column("Couple1"))
            values.append(text.isEmpty()
                    ? -1
                    : QLocale().toDouble(QString(text).remove(u' ').remove(QChar(0x202F)).remove(QChar(0xA0))));
        return values;
    };
    w.servos().moveTo(7);
    const QString current = w.servos().text("Servo");

    clickTitle(7); // "Cple sous 5v": numbers as numbers (9 800 after 10 200 in a text order)
    QCOMPARE(header->sortIndicatorSection(), 7);
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    QList<double> values = torques();
    for (int i = 1; i < values.size(); ++i)
        QVERIFY2(values[i - 1] <= values[i] || values[i] < 0, qPrintable(QString::number(i)));
    // The same servo stays current; its record number follows the shown order.
    QCOMPARE(w.servos().text("Servo"), current);
    const int shownAt = int(w.column("Servo").indexOf(current)) + 1;
    QCOMPARE(w.servos().recNo(), shownAt);
    QVERIFY(w.window.findChild<QLabel*>("NomServo")
                ->text()
                .endsWith(QStringLiteral("%1/%2").arg(shownAt).arg(queryOrder.size())));
    QCOMPARE(w.window.JvDBgrdData().currentIndex().row(), shownAt - 1);
    w.save("sorted.png");

    clickTitle(7); // reversed
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    values = torques();
    for (int i = 1; i < values.size(); ++i)
        QVERIFY(values[i - 1] >= values[i] || values[i] < 0);

    clickTitle(1); // a text column, alphabetically
    QStringList names = w.column("Servo");
    for (int i = 1; i < names.size(); ++i)
        QVERIFY(QString::localeAwareCompare(names[i - 1], names[i]) <= 0
            || names[i - 1].contains(QRegularExpression("\\d")));

    // Applying a filter returns to the query's order and clears the arrow.
    w.applyCell(2, QStringLiteral(">= 0"));
    QCOMPARE(header->sortIndicatorSection(), -1);
    QStringList filtered = w.column("Servo");
    QStringList expected;
    for (const QString& name : queryOrder)
        if (filtered.contains(name))
            expected.append(name);
    QCOMPARE(filtered, expected);
    QCOMPARE(w.servos().recNo(), 1);
}

void EverydayUseTest::basketCounterAndListMarks()
{
    Window w(14);
    QLabel* counter = w.window.findChild<QLabel*>("CompteurPanier");
    QVERIFY(counter && counter->isVisible());
    QCOMPARE(counter->text(), QStringLiteral("Panier : 0/10"));
    ServoListView* list = &w.window.JvDBgrdData();
    // The band at the left of the manufacturer cell, and the row's own background at its right end.
    const auto pixel = [&](int row, bool band) {
        const QRect cell = list->visualRect(list->model()->index(row, 0));
        return list->viewport()->grab().toImage().pixelColor(band ? cell.left() + 5 : cell.right() - 3, cell.top() + 3);
    };
    const auto bandColour = [&](int row) { return pixel(row, true); };
    const auto plainRow = [&](int row) { return pixel(row, true) == pixel(row, false); };

    for (int rec = 1; rec <= 3; ++rec) {
        w.servos().moveTo(rec);
        QTest::keyClick(list, Qt::Key_Return);
    }
    QCOMPARE(counter->text(), QStringLiteral("Panier : 3/10"));
    list->scrollToTop();
    for (int row = 0; row < 3; ++row)
        QCOMPARE(bandColour(row), seriesColour(row));
    QVERIFY(plainRow(3));
    w.save("basket.png");

    w.window.Panier().SupprimerCourant1Click(0); // slot 1 out: the others move up with their colours
    QCOMPARE(counter->text(), QStringLiteral("Panier : 2/10"));
    QVERIFY(plainRow(0));
    QCOMPARE(bandColour(1), seriesColour(0));
    QCOMPARE(bandColour(2), seriesColour(1));

    for (int rec = 4; rec <= 11; ++rec) {
        w.servos().moveTo(rec);
        QTest::keyClick(list, Qt::Key_Return);
    }
    QCOMPARE(counter->text(), QStringLiteral("Panier : 10/10 (plein : prochain ajout au n° 1)"));
    w.servos().moveTo(12);
    QTest::keyClick(list, Qt::Key_Return); // a full basket: slot 1 is overwritten
    QCOMPARE(counter->text(), QStringLiteral("Panier : 10/10 (plein : prochain ajout au n° 2)"));
    list->scrollTo(list->model()->index(11, 0));
    QCOMPARE(bandColour(11), seriesColour(0));
    list->scrollToTop();
    QVERIFY(plainRow(1)); // the servo it replaced is no longer marked
    w.save("basket-full.png");

    w.window.Panier().Supprimertout1Click();
    QCOMPARE(counter->text(), QStringLiteral("Panier : 0/10"));
    w.window.PageControl().setCurrentIndex(3);
    QVERIFY(!counter->isVisible());
    w.window.PageControl().setCurrentIndex(0);
    QVERIFY(counter->isVisible());
}

void EverydayUseTest::tooltipsExplainPageZero()
{
    Window w(6);
    QVERIFY(w.window.JvDBgrdFilter().item(0, 2)->toolTip().contains(QStringLiteral("<= 30")));
    QCOMPARE(w.window.StaticText1().toolTip(), QStringLiteral("clic droit : filtres enregistrés"));
    ChartSet& charts = w.window.sheetPage().charts();
    for (int k = 0; k < kChartCount; ++k)
        QVERIFY(
            charts.chart(ChartKind(k)).view()->toolTip().startsWith(QStringLiteral("Ctrl+clic : curseur de lecture")));
    QVERIFY(!charts.ChartLegend->checkBox(0)->toolTip().isEmpty());
    for (const char* name :
        {"EchellesFixes", "CoupleMax", "TypeGraphique", "ChoixVoltage", "PhotosGroup", "DBComboBox1"})
        QVERIFY2(!w.window.findChild<QWidget*>(name)->toolTip().isEmpty(), name);
}

void EverydayUseTest::windowFitsSmallAndScaledScreens_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QSize>("available"); // in the screen's own pixels
    QTest::addColumn<double>("ratio"); // the screen's device pixels per pixel, with Qt's factor
    QTest::addColumn<double>("hostScale"); // the rest of the scale, done by the host
    QTest::addColumn<bool>("scrolls"); // the window is smaller than the design: its pages scroll
    // At 100 % Qt cannot scale below one device pixel per pixel: the host scales it all.
    QTest::newRow("laptop 1366 x 768")
        << R"({"name":"laptop","width":1366,"height":768,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1.0})"
        << QSize(1366, 768) << 1.0 << 0.91 << false;
    // 150 % display scaling: logically 1280 x 720, scaled down by Qt as far as 0.85 of 1.5.
    QTest::newRow("1920 x 1080 at 150 %")
        << R"({"name":"hidpi","width":1920,"height":1080,"logicalDpi":144,"logicalBaseDpi":96,"dpr":1.0})"
        << QSize(1920, 1080) << 1.5 * 0.85 << 1.0 << false;
    QTest::newRow("2049 x 1152, device pixel ratio 1.5")
        << R"({"name":"retina","width":1366,"height":768,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1.5})"
        << QSize(2049, 1152) << 1.5 * 0.91 << 1.0 << false;
    // 150 % on a 1366 x 768 laptop (logically 911 x 512): Qt down to one device pixel per
    // pixel, the host the rest.
    QTest::newRow("1366 x 768, device pixel ratio 1.5")
        << R"({"name":"small-retina","width":911,"height":512,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1.5})"
        << QSize(1366, 768) << 1.5 * 0.6667 << 0.9 << false;
    // Too small even at the smallest scale: the window takes the room, its pages scroll.
    QTest::newRow("tiny 600 x 400")
        << R"({"name":"tiny","width":600,"height":400,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1.0})"
        << QSize(600, 400) << 1.0 << kSmallestWindowScale << true;
    QTest::newRow("large screen")
        << R"({"name":"large","width":1920,"height":1200,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1.0})"
        << QSize(1920, 1200) << 1.0 << 1.0 << false;
}

namespace {

// The update page's picture as the program saves it, on the given offscreen screen (none: the
// platform's default screen, where the window keeps the design size).
QImage updatePagePicture(const test::WorkingFolder& folder, const QString& screen)
{
    QTemporaryDir plainFolder(
        QDir::tempPath() + QStringLiteral("/kestrova-screen-XXXXXX")); // an ASCII path for the platform
    QString platform = QStringLiteral("offscreen");
    if (!screen.isEmpty()) {
        QFile config(plainFolder.filePath("screen.json"));
        if (!config.open(QIODevice::WriteOnly))
            return {};
        config.write(QStringLiteral(R"({"screens":[%1]})").arg(screen).toUtf8());
        platform += QStringLiteral(":configfile=") + config.fileName();
    }
    const QString picture = plainFolder.filePath(QStringLiteral("capture.png"));
    QProcess program;
    program.setWorkingDirectory(folder.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", platform);
    environment.remove("QT_SCALE_FACTOR");
    program.setProcessEnvironment(environment);
    program.start(KESTROVA_EXE, {"M", "--screenshot", picture, "--page", "1"});
    if (!program.waitForFinished(60000) || program.exitCode() != 0) {
        qWarning() << program.readAllStandardError();
        return {};
    }
    return QImage(picture).convertToFormat(QImage::Format_Grayscale8);
}

// The mean difference of grey levels (0..255) of two pictures of the same size, over rows
// [top, bottom).
double meanDifference(const QImage& one, const QImage& other, int top, int bottom)
{
    double total = 0;
    for (int y = top; y < bottom; ++y) {
        const uchar* a = one.constScanLine(y);
        const uchar* b = other.constScanLine(y);
        for (int x = 0; x < one.width(); ++x)
            total += std::abs(int(a[x]) - int(b[x]));
    }
    return total / (double(one.width()) * (bottom - top));
}

} // namespace

void EverydayUseTest::windowFitsSmallAndScaledScreens()
{
    QFETCH(QString, screen);
    QFETCH(QSize, available);
    QFETCH(double, ratio);
    QFETCH(double, hostScale);
    QFETCH(bool, scrolls);
    test::WorkingFolder folder(true, 6);
    const QImage image = updatePagePicture(folder, screen);
    QVERIFY(!image.isNull());
    // The picture is what the user sees, in the screen's own pixels: it and its frame fit.
    QVERIFY(image.width() + kFrameAllowance.width() * ratio <= available.width() + 1);
    QVERIFY(image.height() + kFrameAllowance.height() * ratio <= available.height() + 1);
    const double scale = ratio * hostScale;
    if (scrolls) {
        QVERIFY(image.height() < 800 * scale);
        QVERIFY(image.height() + kFrameAllowance.height() * ratio >= available.height() - 2);
    } else {
        QVERIFY2(qAbs(image.width() - 1200 * scale) <= 1.5 && qAbs(image.height() - 800 * scale) <= 1.5,
            "the whole window, scaled uniformly");
        // And it shows the whole window: the design-size picture brought to the same size looks
        // the same, down to the point navigators at the bottom of the page (a window cut to the
        // screen, or drawn unscaled in a smaller frame, differs a lot there).
        const QImage design = updatePagePicture(folder, QString());
        QCOMPARE(design.size(), QSize(1200, 800));
        const QImage expected = design.scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const int height = image.height();
        QVERIFY(meanDifference(image, expected, 0, height) < 6);
        QVERIFY(meanDifference(image, expected, height * 9 / 10, height) < 6);
    }
    if (const QString path = shotPath(QStringLiteral("fit-%1.png").arg(QTest::currentDataTag()).replace(u' ', u'_'));
        !path.isEmpty())
        image.save(path);
}

int main(int argc, char** argv)
{
    Application app(argc, argv);
    EverydayUseTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "EverydayUseTest.moc"
