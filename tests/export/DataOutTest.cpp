// Data leaving the main window, read back as a user's programs would: the clipboard after
// Ctrl+C in the list, the CSV files of the list, the comparison and the points, a chart as SVG
// and PNG, the printed sheet as PDF text, and the command line without a window.
#include "CsvReading.h"
#include "TestSupport.h"
#include "app/ActionBar.h"
#include "app/MainWindow.h"
#include "app/ServoListView.h"
#include "common/Errors.h"
#include "common/Messages.h"
#include "compare/ComparisonBasket.h"
#include "export/ChartPicture.h"
#include "export/CsvWriter.h"
#include "export/DataOutActions.h"
#include "export/FileChooser.h"
#include "filters/FilterBar.h"
#include "fit/PolynomesMenu.h"
#include "sheet/RadioGroup.h"
#include "sheet/SheetPage.h"
#include "sheet/SheetTexts.h"
#include "update/Navigator.h"
#include "update/UpdatePage.h"

#include <QChartView>
#include <QCheckBox>
#include <QClipboard>
#include <QLineSeries>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QXmlStreamReader>
#include <QtTest>

using namespace kestrova;

namespace {

// A file that cannot be opened reads as empty, the same as an empty file, so a test that needs the
// difference asks QFile::exists.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A started main window over a demo folder.
struct Window {
    // The order of the members matters: the locale, the demo folder and the message recorder are
    // in place before the window is built, and the window is destroyed before them.
    test::LocaleScope locale{test::french()};
    test::WorkingFolder folder;
    RecordingMessages messages;
    MainWindow window;

    // With update true the window gets the "M" argument, which is the update mode; servos is the
    // size asked of the demo folder.
    explicit Window(bool update = false, int servos = 12)
        : folder(true, servos), window(update ? QStringList{"kestrova", "M"} : QStringList{"kestrova"}, folder.path())
    {
        window.show();
        window.FormShow();
    }
    Dataset& servos() { return window.data().ADOQueryFiltre(); }
    // rec counts from 1 like recNo(), while the rows of the list view count from 0: record 2 is
    // view row 1.
    QString cell(int rec, const char* field) { return servos().rowAt(rec)[servos().fieldIndex(field)].toString(); }
    double number(int rec, const char* field) { return servos().rowAt(rec)[servos().fieldIndex(field)].toDouble(); }
    // Gives null when the window has no action of that name, so a test that depends on the name
    // checks it before use.
    QAction* action(const char* name) { return window.findChild<QAction*>(name); }

    // Servos of records recs into the basket, then the comparison mode at set n.
    void compare(const QList<int>& recs, int set)
    {
        // Return in the list acts on the current record, hence the move first. The basket keeps
        // the order of recs, which is the column order of the comparison export, and the last of
        // recs stays the current record.
        for (const int rec : recs) {
            servos().moveTo(rec);
            QTest::keyClick(&window.JvDBgrdData(), Qt::Key_Return);
        }
        // A disabled widget ignores mouse clicks, so the voltage choice is enabled before its item
        // is clicked.
        window.sheetPage().ChoixVoltage->setEnabled(true);
        QTest::mouseClick(window.sheetPage().TypeGraphique->item(1), Qt::LeftButton);
        // Sets count from 1 and radio items from 0: set 2 clicks item 1.
        QTest::mouseClick(window.sheetPage().ChoixVoltage->item(set - 1), Qt::LeftButton);
        QCoreApplication::processEvents(); // the charts are painted before the user right-clicks them
    }
};

// Stroke colour and coordinate count of every path-like element of an SVG, and its texts.
struct SvgContent {
    QList<QPair<QString, int>> strokes; // (stroke colour, numbers in the path data)
    QList<QPair<QString, double>> rightmost; // (stroke colour, largest x of a polyline)
    QStringList texts;
    bool valid = false;

    // Coordinates drawn in that colour (a curve may come as one path or segment by segment);
    // -1 when the colour is not used at all.
    int coordinates(const QString& colour) const
    {
        // The first match lifts the total from -1 to 0 before adding: paths of 4 and 6 numbers
        // give 4, then 10. A colour used only by elements without counted numbers gives 0, not -1.
        int total = -1;
        for (const auto& [stroke, numbers] : strokes)
            if (stroke.compare(colour, Qt::CaseInsensitive) == 0)
                total = std::max(total, 0) + numbers;
        return total;
    }
};

// Walks the elements once, with a stack holding the stroke in force at each open element, since a
// path may take its colour from an enclosing group. The stack must be popped once for each element
// closed.
SvgContent readSvg(const QByteArray& bytes)
{
    SvgContent content;
    QXmlStreamReader xml(bytes);
    QStringList strokeStack;
    // Counts the numbers of path data and of point lists alike: "10.5,20 30,40" gives 4.
    static const QRegularExpression number(QStringLiteral("-?\\d+(\\.\\d+)?"));
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QXmlStreamAttributes attributes = xml.attributes();
            // An element without its own stroke takes its parent's. At the root the index is -1,
            // for which value() returns an empty string.
            const QString stroke = attributes.hasAttribute("stroke") ? attributes.value("stroke").toString()
                                                                     : strokeStack.value(strokeStack.size() - 1);
            strokeStack.append(stroke);
            const QString name = xml.name().toString();
            if (name == "path" || name == "polyline" || name == "line") {
                // A "line" element has no "points" attribute, so it records its colour with zero
                // numbers and a rightmost x of 0.
                const QString data = attributes.value(name == "path" ? "d" : "points").toString();
                content.strokes.append({stroke, int(data.count(number))});
                double right = 0;
                // Takes the part before the comma of each blank-separated pair: "12,5 40,7" gives
                // 12 and 40, so 40 is kept. A path token such as "M10,20" does not convert and
                // counts as 0, which is why the figure is meant for polylines.
                for (const QString& point : data.split(u' ', Qt::SkipEmptyParts))
                    right = std::max(right, point.section(u',', 0, 0).toDouble());
                content.rightmost.append({stroke, right});
            } else if (name == "text") {
                // Blanks are collapsed here, so expected texts are written with single spaces.
                content.texts.append(xml.readElementText(QXmlStreamReader::IncludeChildElements).simplified());
                // readElementText() has already consumed the closing tag, so the branch for end
                // elements will not see it. Without this pop, the elements that follow would
                // inherit the text's stroke.
                strokeStack.removeLast();
            }
        } else if (xml.isEndElement()) {
            if (!strokeStack.isEmpty())
                strokeStack.removeLast();
        }
    }
    // The loop also ends on a parse error; this tells a malformed or truncated file from a
    // finished one.
    content.valid = !xml.hasError();
    return content;
}

// Runs the external pdftotext, with "-" sending the text to standard output. A missing program, a
// run over 30 seconds or a non-zero exit code gives an empty string, so a caller must check for
// that before it concludes that a text is absent.
QString pdfText(const QString& path)
{
    QProcess pdftotext;
    pdftotext.start("pdftotext", {"-layout", path, "-"});
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0)
        return QString();
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

} // namespace

// Qt Test runs the private slots in the order they are declared. They share no members: each
// builds its own window or folder, so one test's filter, basket or files do not reach the next.
class DataOutTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void copyPutsTheSelectedRowsOnTheClipboard();
    void listExportHoldsTheFilteredListInOrder();
    void actionsSitInTheActionRowWithTooltipsAndShortcuts();
    void comparisonExportHasAColumnPerBasketServo();
    void chartPictureOfTheRightClickedChart();
    void unwritableFolderIsToldInFrench();
    void printedSheetSavedAsPdf();
    void measurementPointsExportFromTheUpdateMenu();
    void sheetPrintedFromTheUpdatePageIsTheCurrentServos();
    void commandLineWritesTheListWithoutAWindow();
};

void DataOutTest::copyPutsTheSelectedRowsOnTheClipboard()
{
    Window w;
    ServoListView* list = &w.window.JvDBgrdData();
    list->setFocus();
    // Item views take mouse events on their viewport, and visualRect() is in its coordinates. View
    // row 1 is record 2.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 1)).center());
    QCOMPARE(w.servos().recNo(), 2);
    // Extends the selection from record 2 to records 2 to 5.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier);
    // Ctrl+click adds a row apart; the current row follows the last row touched, as always.
    list->scrollTo(list->model()->index(7, 1));
    // The rectangle is asked for after the scroll: the position of a row out of view would fall
    // outside the viewport and the click would miss it. Row 7 is record 8, which makes five rows
    // selected.
    QTest::mouseClick(
        list->viewport(), Qt::LeftButton, Qt::ControlModifier, list->visualRect(list->model()->index(7, 1)).center());
    QCOMPARE(w.servos().recNo(), 8);
    QCOMPARE(w.window.sheetPage().sheet().label("NomServo")->text().contains(w.cell(8, "Servo")), true);
    QCOMPARE(list->selectionModel()->selectedRows().size(), 5);

    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    const QString text = QGuiApplication::clipboard()->text();
    const QList<QStringList> lines = test::readSeparated(text, u'\t');
    // Five selected rows and the header line.
    QCOMPARE(lines.size(), 6);
    QCOMPARE(lines[0].mid(0, 4), (QStringList{"Fabricant", "Servo", "Prix", "Poids"}));
    QVERIFY(!lines[0].contains(QStringLiteral("Commercialisé"))); // hidden in consultation
    const QList<int> recs = {2, 3, 4, 5, 8};
    for (int i = 0; i < recs.size(); ++i) {
        QCOMPARE(lines[i + 1][1], w.cell(recs[i], "Servo"));
        QCOMPARE(test::readNumber(lines[i + 1][3], u','), w.number(recs[i], "Poids"));
        QCOMPARE(test::readNumber(lines[i + 1][7], u','), w.number(recs[i], "Couple1"));
    }
    // The French decimal comma is used, but not the semicolon of the French CSV dialect: the
    // fields are split by tabs.
    QVERIFY(text.contains(u',') && !text.contains(u';'));

    // A move from elsewhere (the navigator, a filter) selects the new row alone.
    w.servos().moveTo(10);
    // The five rows selected earlier must be gone, otherwise the next copy would still hold them.
    // Record 10 is view row 9, and its copy is two lines, the header and that row.
    QCOMPARE(list->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(list->currentIndex().row(), 9);
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(test::readSeparated(QGuiApplication::clipboard()->text(), u'\t').size(), 2);
    QVERIFY2(w.messages.entries.isEmpty(), qPrintable(w.messages.texts().join('\n')));
}

void DataOutTest::listExportHoldsTheFilteredListInOrder()
{
    for (const QLocale& locale : {test::french(), test::english()}) {
        Window w(false, 30);
        // Must come after the Window, whose own member sets French; the locale under test has to
        // be the last one set when the export runs.
        test::LocaleScope pinned(locale);
        const CsvDialect dialect = csvDialect(locale);
        w.window.filters().Applique_Filtre(2); // "Micro servos"
        const int count = w.servos().recordCount();
        // The filter must keep several servos and leave some out, otherwise the export could pass
        // while ignoring it.
        QVERIFY(count > 1 && count < 30);
        // The name is given without an extension and read back below as "micro.csv", so the export
        // has to add it.
        ChosenFile chosen(w.folder.file("micro"));
        w.action("ExportListeCSV")->trigger();
        QCOMPARE(chosen.suggestedNames, QStringList{"servos.csv"});
        bool bom = false;
        const QList<QStringList> records = test::readCsv(readFile(w.folder.file("micro.csv")), dialect.separator, &bom);
        QVERIFY(bom);
        QCOMPARE(records.size(), count + 1);
        QCOMPARE(records[0].size(), 24);
        QCOMPARE(records[0].last(), "Alimentation 3 (volts)");
        for (int rec = 1; rec <= count; ++rec) {
            QCOMPARE(records[rec][0], w.cell(rec, "Fabriquant"));
            QCOMPARE(records[rec][1], w.cell(rec, "Servo"));
            QCOMPARE(test::readNumber(records[rec][2], dialect.decimalPoint), w.number(rec, "Prix"));
            // A single-precision figure reads back as the same float.
            QVERIFY(float(test::readNumber(records[rec][10], dialect.decimalPoint)) == float(w.number(rec, "Test1")));
            QCOMPARE(test::readNumber(records[rec][21], dialect.decimalPoint), w.number(rec, "V1"));
        }
        // Giving up in the dialog writes nothing.
        chosen.path.clear();
        // The file of the first export has to go, or the check after the cancelled one would find
        // it.
        QFile::remove(w.folder.file("micro.csv"));
        w.action("ExportListeCSV")->trigger();
        QVERIFY(!QFile::exists(w.folder.file("micro.csv")));
    }
}

void DataOutTest::actionsSitInTheActionRowWithTooltipsAndShortcuts()
{
    Window w;
    ActionBar* bar = &w.window.BarreActions();
    for (const char* name : {"ExportListeCSV", "ExportComparatifCSV", "ImprimerFiche"}) {
        QAction* action = w.action(name);
        QVERIFY2(action, name);
        QVERIFY(!action->toolTip().isEmpty());
        // An action can exist in the window without being offered anywhere, so the test looks for
        // a visible button of the bar that carries it.
        bool shown = false;
        for (QToolButton* button : bar->findChildren<QToolButton*>())
            shown = shown || (button->defaultAction() == action && button->isVisible());
        QVERIFY2(shown, name);
    }
    QCOMPARE(w.action("ExportListeCSV")->shortcut(), QKeySequence("Ctrl+E"));
    QCOMPARE(w.action("ImprimerFiche")->shortcut(), QKeySequence("Ctrl+P"));

    // The shortcut works from the list.
    ChosenFile chosen(w.folder.file("raccourci.csv"));
    w.window.activateWindow();
    // A shortcut fires only in the active window, and activation may take a while to arrive from
    // the window system, so the key press waits for it.
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    QTest::keyClick(&w.window.JvDBgrdData(), Qt::Key_E, Qt::ControlModifier);
    QVERIFY(QFile::exists(w.folder.file("raccourci.csv")));
}

void DataOutTest::comparisonExportHasAColumnPerBasketServo()
{
    Window w;
    ChosenFile chosen(w.folder.file("comparatif.csv"));
    w.action("ExportComparatifCSV")->trigger();
    QCOMPARE(w.messages.entries.size(), 1); // an empty basket is told, no file asked
    QVERIFY(w.messages.entries[0].text.startsWith(QStringLiteral("Le panier est vide")));
    // No caption recorded means that the file dialog was not opened.
    QVERIFY(chosen.captions.isEmpty());
    // Cleared so that the check at the end of the test sees only messages from the second export.
    w.messages.clear();

    // The records are out of list order on purpose: the columns must follow the basket, not the
    // list. Set 2 selects the fields ending in 2 that are compared below.
    w.compare({3, 1, 5}, 2);
    w.action("ExportComparatifCSV")->trigger();
    const QList<QStringList> records = test::readCsv(readFile(w.folder.file("comparatif.csv")), u';');
    QCOMPARE(records.size(), 15);
    QCOMPARE(records[0],
        (QStringList{"Servo", QStringLiteral("Unité"), w.cell(3, "Servo"), w.cell(1, "Servo"), w.cell(5, "Servo")}));
    QCOMPARE(records[1].mid(0, 2), (QStringList{"Alimentation", "volts"}));
    QCOMPARE(records[2].mid(0, 2), (QStringList{"Couple max", "gr.cm"}));
    const QList<int> recs = {3, 1, 5};
    for (int k = 0; k < 3; ++k) {
        // Two columns, the name and the unit, precede the servos: for k = 1 the figure is in
        // column 3 and belongs to record 1.
        QCOMPARE(test::readNumber(records[1][2 + k], u','), w.number(recs[k], "V2"));
        QCOMPARE(test::readNumber(records[2][2 + k], u','), w.number(recs[k], "Couple2"));
        // This figure is held in single precision, so both sides are narrowed to float; their
        // doubles may differ in the last digits.
        QVERIFY(float(test::readNumber(records[12][2 + k], u',')) == float(w.number(recs[k], "Test2")));
    }
    QVERIFY2(w.messages.entries.isEmpty(), qPrintable(w.messages.texts().join('\n')));
}

void DataOutTest::chartPictureOfTheRightClickedChart()
{
    Window w;
    w.compare({1, 2, 3}, 1);
    ChartSet& charts = w.window.sheetPage().charts();
    // Check boxes count from 0, so this is the second servo of the basket, record 2.
    charts.ChartLegend->checkBox(1)->click(); // the second servo's curves are switched off
    QVERIFY(!charts.ChartVitesse->series(1)->isVisible());
    QMenu* menu = w.window.Panier().PanierMenu;
    QAction* save = w.action("EnregistrerGraphique");
    QVERIFY(save);
    QCOMPARE(menu->actions().last(), save);

    // Only a chart offers the item.
    for (QWidget* source :
        {static_cast<QWidget*>(w.window.sheetPage().OptionsGraphiques), static_cast<QWidget*>(charts.ChartLegend)}) {
        // Emitting the signal stands in for a right-click and runs the connected code at once, so
        // the item's visibility can be read on the next line.
        Q_EMIT source->customContextMenuRequested(QPoint(5, 5));
        QVERIFY(!save->isVisible());
        menu->hide();
    }
    QChartView* speed = charts.ChartVitesse->view();
    // Besides opening the menu, this request settles which chart the save action writes; it is
    // repeated on another view to save another chart.
    Q_EMIT speed->customContextMenuRequested(QPoint(20, 20));
    QVERIFY(save->isVisible());
    const QList<QAction*> items = menu->actions();
    QVERIFY(items[items.indexOf(save) - 1]->isSeparator());
    QVERIFY(items.indexOf(w.window.Panier().Supprimertout1) < items.indexOf(save));

    ChosenFile chosen(w.folder.file("vitesse.svg"));
    save->trigger();
    menu->hide();
    const QByteArray bytes = readFile(w.folder.file("vitesse.svg"));
    const SvgContent svg = readSvg(bytes);
    QVERIFY(svg.valid);
    const QString title = charts.ChartVitesse->title();
    QVERIFY(title.startsWith(QStringLiteral("Vitesse sous 4,8 v")));
    QVERIFY2(svg.texts.contains(title), qPrintable(svg.texts.join(" | ")));
    // Legend entries read "<servo> - <voltage> v" in a comparison.
    const auto inLegend = [&svg](const QString& servo) {
        // The separator is part of the prefix, so a servo named "S1" is not found through an entry
        // for "S10 - 4,8 v".
        return std::any_of(svg.texts.begin(), svg.texts.end(),
            [&servo](const QString& text) { return text.startsWith(servo + QStringLiteral(" - ")); });
    };
    QVERIFY(inLegend(w.cell(1, "Servo")));
    QVERIFY(inLegend(w.cell(3, "Servo")));
    QVERIFY(!inLegend(w.cell(2, "Servo"))); // unticked: left out of the legend
    QVERIFY(svg.texts.contains(QStringLiteral("couple ( gr.cm )"))); // blanks simplified
    // Each visible series is a curve with its points; the unticked one is nowhere.
    if (const QString keep = qEnvironmentVariable("KESTROVA_KEEP_PICTURES"); !keep.isEmpty())
        QFile::copy(w.folder.file("vitesse.svg"), keep + "/vitesse.svg");
    // Without enough points the coordinate checks that follow would prove little.
    QVERIFY(charts.ChartVitesse->series(0)->count() > 10);
    // A point takes two numbers, x and y, so a curve of 40 points needs at least 80 in its colour.
    // It is a minimum because the legend's line uses the same colour.
    QVERIFY(svg.coordinates("#ff0000") >= 2 * charts.ChartVitesse->series(0)->count());
    QVERIFY(svg.coordinates("#0000ff") >= 2 * charts.ChartVitesse->series(2)->count());
    // The second series was switched off: -1 says that no element at all uses its colour, where 0
    // would mean one drawn without coordinates.
    QCOMPARE(svg.coordinates("#ffff00"), -1);

    // The current chart as PNG, at twice the size shown; a name without extension is a PNG.
    Q_EMIT charts.ChartConso->view()->customContextMenuRequested(QPoint(20, 20));
    chosen.path = w.folder.file("conso");
    save->trigger();
    menu->hide();
    const QImage png(w.folder.file("conso.png"));
    // The size comes from the chart and its legend together. The width stays that of the chart's
    // view, and the legend adds to the height, hence "greater than" two lines below.
    QCOMPARE(png.size(), 2 * chartPictureSize(*charts.ChartConso, *charts.ChartLegend));
    QCOMPARE(png.width(), 2 * charts.ChartConso->view()->width());
    QVERIFY(png.height() > 2 * charts.ChartConso->view()->height());
    if (const QString keep = qEnvironmentVariable("KESTROVA_KEEP_PICTURES"); !keep.isEmpty())
        png.save(keep + "/conso.png");

    // "Ech. fixes" short of the curves: the SVG, which cannot clip, stops them at the axis end.
    QCOMPARE(charts.ChartVitesse->series(0)->points().last().x() > 1000, true);
    w.window.sheetPage().CoupleMax->setValue(1000);
    w.window.sheetPage().EchellesFixes->click();
    // Lets the charts take the new scale before their points and plot area are read.
    QCoreApplication::processEvents();
    // Kept to show at the end that cutting the curve for the picture leaves the points of the
    // displayed series as they were.
    const QList<QPointF> before = charts.ChartVitesse->series(0)->points();
    Q_EMIT speed->customContextMenuRequested(QPoint(20, 20));
    chosen.path = w.folder.file("fixe.svg");
    save->trigger();
    menu->hide();
    const SvgContent fixed = readSvg(readFile(w.folder.file("fixe.svg")));
    const double plotWidth = charts.ChartVitesse->chart()->plotArea().width();
    double right = 0;
    for (const auto& [stroke, x] : fixed.rightmost)
        if (stroke == "#ff0000" && x > 20) // the legend's short line sits at the left
            right = std::max(right, x);
    // One unit of tolerance on both sides: with a plot 400 wide, the curve must end between 399
    // and 401. It thus has to reach the end of the axis as well as stop there.
    QVERIFY2(right > plotWidth - 1 && right < plotWidth + 1, qPrintable(QString::number(right)));
    QCOMPARE(charts.ChartVitesse->series(0)->points(), before); // the chart itself is untouched
    if (const QString keep = qEnvironmentVariable("KESTROVA_KEEP_PICTURES"); !keep.isEmpty())
        QFile::copy(w.folder.file("fixe.svg"), keep + "/fixe.svg");
    QVERIFY2(w.messages.entries.isEmpty(), qPrintable(w.messages.texts().join('\n')));
}

void DataOutTest::unwritableFolderIsToldInFrench()
{
    Window w;
    // A plain file takes the place of the folder, so creating a file below it fails whatever the
    // user's rights.
    QFile blocker(w.folder.file("pas un dossier"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ChosenFile chosen(w.folder.file("pas un dossier/vitesse.svg"));
    // Chooses the chart to save; the menu itself is not needed, since the actions are triggered
    // directly.
    Q_EMIT w.window.sheetPage().charts().ChartVitesse->view()->customContextMenuRequested(QPoint(20, 20));
    w.window.Panier().PanierMenu->hide();
    // The error reaches the program's one error path (the generic dialog) with its French text.
    for (QAction* action : {w.action("EnregistrerGraphique"), w.action("ExportListeCSV")}) {
        // Starts empty for each action, so an action that throws nothing fails the check below.
        QString message;
        try {
            action->trigger();
        } catch (const FileError& error) {
            message = error.message();
        }
        QVERIFY2(
            message.contains(QStringLiteral("n'existe pas ou n'est pas accessible en écriture")), qPrintable(message));
    }
    // The folder is writable this time: the picture's extension alone must cause the refusal, and
    // no file may be left behind.
    chosen.path = w.folder.file("graphique.jpg");
    Q_EMIT w.window.sheetPage().charts().ChartVitesse->view()->customContextMenuRequested(QPoint(20, 20));
    w.window.Panier().PanierMenu->hide();
    QVERIFY_THROWS_EXCEPTION(FileError, w.action("EnregistrerGraphique")->trigger());
    QVERIFY(!QFile::exists(w.folder.file("graphique.jpg")));
}

void DataOutTest::printedSheetSavedAsPdf()
{
    Window w;
    w.servos().moveTo(4);
    w.compare({1, 2}, 1); // the sheet prints the servo's own charts even while comparing
    // Filling the basket moved the current record to 2, so the servo to print is selected again.
    w.servos().moveTo(4);
    w.action("ImprimerFiche")->trigger();
    auto* preview = w.window.findChild<QPrintPreviewDialog*>("ApercuFiche");
    QVERIFY(preview);
    QVERIFY(preview->isVisible());
    QAction* savePdf = preview->findChild<QAction*>("EnregistrerPDF");
    QVERIFY(savePdf);
    QCOMPARE(savePdf->text(), QStringLiteral("Enregistrer en PDF"));
    // Set up before the trigger, because it supplies the answer to the file dialog and records the
    // name proposed. The extension is left out here too.
    ChosenFile chosen(w.folder.file("fiche"));
    savePdf->trigger();
    QVERIFY(chosen.suggestedNames.value(0).startsWith(QStringLiteral("Fiche ") + w.cell(4, "Fabriquant")));
    if (const QString keep = qEnvironmentVariable("KESTROVA_KEEP_PICTURES"); !keep.isEmpty())
        preview->grab().save(keep + "/apercu.png");
    preview->close();
    // The closed preview may be destroyed only once the event loop runs, so the check is retried
    // until the window no longer has it.
    QTRY_VERIFY(!w.window.findChild<QPrintPreviewDialog*>("ApercuFiche"));

    const QString pdf = w.folder.file("fiche.pdf");
    QVERIFY(readFile(pdf).startsWith("%PDF"));
    const QString text = pdfText(pdf);
    QVERIFY2(!text.isEmpty(), "pdftotext gave nothing");
    // pdftotext keeps the page layout with runs of blanks and line breaks; collapsing them lets
    // captions of several words be found.
    const QString flat = text.simplified();
    QVERIFY2(flat.contains(w.cell(4, "Servo")), qPrintable(text));
    QVERIFY(flat.contains(w.cell(4, "Fabriquant")));
    QVERIFY(flat.contains(QStringLiteral("Fiche imprimée le ")));
    for (const char* label : {"Couple5", "vitesse5", "conso6", "Label91", "fleche56", "MoyTest1", "Label5v"}) {
        // The expected figures are read from the sheet on screen, so the test holds for whatever
        // values the demo data has. The check for an empty one is needed because contains() is
        // true for an empty string.
        const QString figure = w.window.sheetPage().sheet().label(label)->text().trimmed();
        QVERIFY2(!figure.isEmpty() && flat.contains(figure), label);
    }
    for (const char* caption : {"Couple max", "Vitesse en sec/60°", "Consommation en mA",
             "Fléchissement sous charge en °", "Prix indicatif", "couple ( gr.cm )"})
        QVERIFY2(flat.contains(QString::fromUtf8(caption)), caption);
    QVERIFY(flat.contains(w.cell(4, "Servo") + " - 5 v")); // the close-up legend, not the basket's
    if (const QString keep = qEnvironmentVariable("KESTROVA_KEEP_PICTURES"); !keep.isEmpty())
        QFile::copy(pdf, keep + "/fiche.pdf");
}

void DataOutTest::measurementPointsExportFromTheUpdateMenu()
{
    Window w(true, 4);
    w.window.PageControl().setCurrentIndex(1);
    UpdatePage* page = &w.window.updatePage();
    page->DBNavigator1->button(Navigator::Edit)->click();
    PolynomesMenu* menu = page->PolynomesMenu1;
    QAction* item = menu->findChild<QAction*>("ExportMesuresCSV");
    QVERIFY(item);
    const QList<QAction*> items = menu->actions();
    const qsizetype at = items.indexOf(item);
    // The last item of the point group, which stands behind one separator after "Générer flèche".
    QCOMPARE(items.last(), item);
    // Counted back from the export item: import, paste, the separator, then "Générer flèche". An
    // item inserted among them breaks these checks.
    QCOMPARE(items[at - 1]->text(), QStringLiteral("Importer des mesures…"));
    QCOMPARE(items[at - 2]->text(), QStringLiteral("Coller des mesures"));
    QVERIFY(items[at - 3]->isSeparator());
    QCOMPARE(items[at - 4]->text(), QStringLiteral("Générer flèche"));

    ChosenFile chosen(w.folder.file("mesures.csv"));
    item->trigger();
    const QList<QStringList> records = test::readCsv(readFile(w.folder.file("mesures.csv")), u';');
    int total = 0;
    for (int n = 1; n <= 3; ++n)
        total += w.window.data().measurementList(n).recordCount();
    // The demo servo must really have points, or the loops below would compare nothing.
    QVERIFY(total > 20);
    QCOMPARE(records.size(), total + 1);
    // Skips the header and then runs on through the three sets: with 8 points in set 1, set 2
    // starts on row 9.
    int row = 1;
    for (int n = 1; n <= 3; ++n) {
        Dataset& points = w.window.data().measurementList(n);
        for (int rec = 1; rec <= points.recordCount(); ++rec, ++row) {
            QCOMPARE(records[row][0], QString::number(n));
            // The voltage is repeated on each point's row; for set 2 it is field V2 of the current
            // servo.
            QCOMPARE(test::readNumber(records[row][1], u','),
                w.number(w.servos().recNo(), qPrintable(QStringLiteral("V%1").arg(n))));
            QCOMPARE(
                test::readNumber(records[row][2], u','), points.rowAt(rec)[points.fieldIndex("Couple")].toDouble());
            QCOMPARE(
                test::readNumber(records[row][3], u','), points.rowAt(rec)[points.fieldIndex("Vitesse")].toDouble());
        }
    }
    QVERIFY(chosen.suggestedNames.value(0).startsWith(QStringLiteral("Mesures ")));
}

void DataOutTest::sheetPrintedFromTheUpdatePageIsTheCurrentServos()
{
    Window w(true, 6);
    w.window.PageControl().setCurrentIndex(1);
    // Two steps from the first record lead to record 3. The page of the sheet is not shown in
    // between, so the print cannot rely on what that page last displayed.
    w.window.updatePage().DBNavigator1->button(Navigator::Next)->click();
    w.window.updatePage().DBNavigator1->button(Navigator::Next)->click();
    QCOMPARE(w.servos().recNo(), 3);
    w.action("ImprimerFiche")->trigger();
    auto* preview = w.window.findChild<QPrintPreviewDialog*>("ApercuFiche");
    QVERIFY(preview);
    ChosenFile chosen(w.folder.file("fiche.pdf"));
    preview->findChild<QAction*>("EnregistrerPDF")->trigger();
    preview->close();
    const QString text = pdfText(w.folder.file("fiche.pdf")).simplified();
    QVERIFY2(text.contains(w.cell(3, "Fabriquant") + " - " + w.cell(3, "Servo")), qPrintable(text));
    // The first servo was current when the window opened; its legend would mean that the charts
    // were printed from an old state.
    QVERIFY(!text.contains(w.cell(1, "Servo") + " - 5 v"));
    // The sheet's own texts too, though page 0 was not shown since the move.
    const QString geometry = geometrieText(w.servos()).simplified();
    w.servos().moveTo(1);
    // Shows that records 1 and 3 have different texts, without which finding the text in the PDF
    // would not tell which servo was printed.
    QVERIFY(geometrieText(w.servos()).simplified() != geometry);
    QVERIFY2(text.contains(geometry), qPrintable(geometry));
}

void DataOutTest::commandLineWritesTheListWithoutAWindow()
{
    test::WorkingFolder folder(true, 8);
    QProcess program;
    // The file names given to the program are relative, so they and the demo database are looked
    // up in this folder.
    program.setWorkingDirectory(folder.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("QT_QPA_PLATFORM"); // no display of any kind is needed
    environment.remove("DISPLAY");
    environment.insert("LC_ALL", "fr_FR.UTF-8");
    program.setProcessEnvironment(environment);
    program.start(KESTROVA_EXE, {"M", "--export-csv", "liste.csv", "--filtre", "1"});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), 0);
    const QByteArray bytes = readFile(folder.file("liste.csv"));
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    // Read from the file itself: the semicolon if the bytes hold one, the comma otherwise, so the
    // count of records does not depend on the locale the child process ends up with.
    const QChar separator = bytes.contains(';') ? u';' : u',';
    QCOMPARE(test::readCsv(bytes, separator).size(), 9); // header and every servo of update mode

    program.start(KESTROVA_EXE, {"--export-csv", "autre.csv", "--filtre", "9"});
    QVERIFY(program.waitForFinished(60000));
    // A filter that does not exist must fail as a command, with a non-zero exit code and a text on
    // standard error, and leave no file.
    QVERIFY(program.exitCode() != 0);
    QVERIFY(QString::fromUtf8(program.readAllStandardError()).contains(QStringLiteral("Le filtre 9 n'existe pas")));
    QVERIFY(!QFile::exists(folder.file("autre.csv")));

    // The server the window would open, though the folder holds a database file.
    environment.insert("KESTROVA_BASE", "postgresql:///club?host=" + folder.file("pas-de-serveur"));
    program.setProcessEnvironment(environment);
    program.start(KESTROVA_EXE, {"--export-csv", "serveur.csv"});
    QVERIFY(program.waitForFinished(60000));
    QVERIFY(program.exitCode() != 0);
    const QString error = QString::fromUtf8(program.readAllStandardError());
    QVERIFY2(error.contains(QStringLiteral("Connexion impossible à la base de données")), qPrintable(error));
    QVERIFY(!QFile::exists(folder.file("serveur.csv")));
}

// Supplies main() with a QApplication. The .moc include after it is needed because the Q_OBJECT
// class is defined in a .cpp file.
QTEST_MAIN(DataOutTest)
#include "DataOutTest.moc"
