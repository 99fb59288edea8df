// The filter controls over a demo database: named filters, the manufacturer box, the grid's
// Enter key, rejected texts and empty results.
#include "filters/FilterBar.h"

#include "TestSupport.h"
#include "common/Messages.h"
#include "common/SideText.h"
#include "data/DataModule.h"
#include "filters/FilterText.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtTest>

using namespace kestrova;

namespace {

// Drives the filter bar through real widgets and a demo database. This helper and filterLine()
// write the filter file, Screen builds the controls, the data and the bar, and each test then
// selects filters, types into cells or sends keys. The outcome is read back from the applied text,
// the record count, the refresh counter and the recorded messages. The file must be written before
// start(), which is what loads it.
void writeFilterFile(const QStringList& lines)
{
    // The relative name resolves against the current directory, the same folder Screen opens its
    // database from.
    QFile file("Filtres.txt");
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The line end after the last line adds no extra filter, so Nb_Filtres equals the number of
    // lines passed in.
    file.write(encodeWindows1252(lines.join("\r\n") + "\r\n"));
}

// A full line of the filter file: name, manufacturer and the cells by field.
QString filterLine(const QString& name, const QString& manufacturer = {}, const QHash<QString, QString>& cells = {})
{
    QStringList fields{name, manufacturer};
    // Cells are written in the order of filterCellFields(), and a field missing from the hash
    // becomes an empty piece. A misspelled field name is therefore dropped silently instead of
    // failing the test.
    for (int c = 0; c < kFilterFields - 2; ++c)
        fields << cells.value(filterCellFields()[c]);
    return fields.join(u';');
}

// The part of the main window the filters work with, over the database of the working folder.
struct Screen {
    // Declaration order matters: the controls need the window as parent, and the bar needs the
    // controls, the data and the counter. Destruction runs in reverse, so the bar goes first and
    // the window, which deletes its child controls, goes last.
    QWidget window;
    QTabWidget* PageControl = new QTabWidget(&window);
    QComboBox* DBComboBox1 = new QComboBox(&window);
    QTableWidget* JvDBgrdFilter = new QTableWidget(1, kFilterCells, &window);
    QLabel* StaticText1 = new QLabel(&window);
    DataModule data;
    int refreshes = 0;
    FilterBar bar;

    Screen()
        : bar({DBComboBox1, JvDBgrdFilter, StaticText1, PageControl}, data.ADOQueryFiltre(), [this] { ++refreshes; })
    {
        auto* layout = new QVBoxLayout(&window);
        // The casts give the braced list a single element type; without them the loop would not
        // compile.
        for (QWidget* control : {static_cast<QWidget*>(PageControl), static_cast<QWidget*>(DBComboBox1),
                 static_cast<QWidget*>(JvDBgrdFilter), static_cast<QWidget*>(StaticText1)})
            layout->addWidget(control);
        PageControl->addTab(new QWidget, "Fiches servos");
        PageControl->addTab(new QWidget, "A propos de...");
        data.openAll(QDir::currentPath(), DataModule::Mode::Consultation);
        // The blank entry takes index 0 and stands for no manufacturer, so record number n of the
        // makers ends up at combo index n.
        DBComboBox1->addItem(QString());
        Dataset& makers = data.ADOQueryFabriquant();
        // Record numbers start at 1, hence the inclusive upper bound.
        for (int rec = 1; rec <= makers.recordCount(); ++rec) {
            makers.moveTo(rec);
            DBComboBox1->addItem(makers.text("Fabriquant"));
        }
    }

    // Start-up: load the file, select filter 1, apply once more.
    void start()
    {
        // Loading has to come first, because selecting filter 1 reads the table that the load
        // fills.
        bar.Charge_Filtre();
        bar.Applique_Filtre(1);
        bar.Active_Filtre();
    }

    int count() const { return data.ADOQueryFiltre().recordCount(); }
    QTableWidgetItem* cell(const QString& field) const
    {
        // An unknown field gives column -1, for which item() returns null, so callers must pass a
        // name from filterCellFields().
        return JvDBgrdFilter->item(0, int(filterCellFields().indexOf(field)));
    }
    // Changes the cell text without opening an editor or applying anything; the test must call
    // Active_Filtre() or press Enter afterwards. A missing item is created first, and the grid
    // takes ownership of it.
    void type(const QString& field, const QString& text)
    {
        const int column = int(filterCellFields().indexOf(field));
        if (!JvDBgrdFilter->item(0, column))
            JvDBgrdFilter->setItem(0, column, new QTableWidgetItem);
        JvDBgrdFilter->item(0, column)->setText(text);
    }
    // The menu holds a fixed set of entries and hides the unused ones, so visibility has to be
    // checked, not the number of actions.
    QStringList visibleEntries() const
    {
        QStringList names;
        for (QAction* entry : bar.MenuFiltre()->actions())
            if (entry->isVisible())
                names << entry->text();
        return names;
    }
};

} // namespace

class FilterBarTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The working folder must exist before the demo file is read from it. The text is kept in
    // memory because tests overwrite or delete the file.
    void initTestCase()
    {
        m_folder = std::make_unique<test::WorkingFolder>();
        m_demoFilters = *readSideFile("Filtres.txt");
    }
    // Qt Test runs this before each test function, so a test starts from the demo filters whatever
    // the one before it wrote.
    void init() { writeFilterFile(splitLines(m_demoFilters)); }
    void cleanupTestCase() { m_folder.reset(); }

    void startUpSelectsFilterOne()
    {
        RecordingMessages messages;
        Screen screen;
        const int all = screen.count();
        screen.start();
        const FilterTable& table = screen.bar.table();
        QVERIFY(table.Nb_Filtres >= 2);
        QCOMPARE(screen.bar.nomFiltre(), table.field(1, 1));
        QCOMPARE(screen.count(), all);
        // The window is not shown here, so isVisible() would be false. isVisibleTo() tells whether
        // the label would appear once its window does.
        QVERIFY(screen.StaticText1->isVisibleTo(&screen.window));
        // Selecting filter 1 and applying it again each refresh the list, even though the text is
        // the same.
        QVERIFY(screen.refreshes >= 2);
        QVERIFY(messages.entries.isEmpty());

        // Only the loaded filters have a visible entry, named after them, in file order.
        QStringList names;
        for (int k = 1; k <= table.Nb_Filtres; ++k)
            names << table.field(k, 1);
        QCOMPARE(screen.visibleEntries(), names);
        const QList<QAction*> entries = screen.bar.MenuFiltre()->actions();
        // All 20 entries exist however many filters are loaded. The number sits inside the object
        // name: entry 1 is "Filtre11" and entry 20 is "Filtre201".
        QCOMPARE(entries.size(), 20);
        QCOMPARE(entries[0]->objectName(), QString("Filtre11"));
        QCOMPARE(entries[19]->objectName(), QString("Filtre201"));
    }

    void everyDemoFilterFindsServos()
    {
        RecordingMessages messages;
        test::WorkingFolder folder(true, 60);
        Screen screen;
        screen.start();
        for (int k = 1; k <= screen.bar.table().Nb_Filtres; ++k) {
            // Filters count from 1 and actions from 0. Triggering the action takes the same path
            // as a click in the menu.
            screen.bar.MenuFiltre()->actions()[k - 1]->trigger();
            QCOMPARE(screen.bar.nomFiltre(), screen.bar.table().field(k, 1));
            // filterText() is the text in force and Texte_Filtre() the one built from the
            // controls. A refused text would leave them different.
            QVERIFY2(screen.bar.filterText() == screen.bar.Texte_Filtre(), qPrintable(screen.bar.Texte_Filtre()));
            QVERIFY2(screen.count() > 0, qPrintable(screen.bar.filterText()));
        }
        QVERIFY(messages.entries.isEmpty());
    }

    void manufacturerMatchesExactly()
    {
        RecordingMessages messages;
        Screen screen;
        const QString maker = screen.DBComboBox1->itemText(2);
        // The file is rewritten after the screen is built, because the manufacturer name comes
        // from its combo box; start() has not read the file yet.
        writeFilterFile(
            {filterLine("Exact", maker), filterLine("Casse", maker.toUpper()), filterLine("Blanc", maker + " ")});
        screen.start();
        QCOMPARE(screen.DBComboBox1->currentIndex(), 2);
        QCOMPARE(screen.bar.filterText(), "(Fabriquant='" + maker + "')");
        const int ofMaker = screen.count();
        // A different case or a trailing blank finds no entry, so the box falls back to the blank
        // one and the list is no longer limited to that maker.
        for (int k : {2, 3}) {
            screen.bar.Applique_Filtre(k);
            QCOMPARE(screen.DBComboBox1->currentIndex(), 0);
            QVERIFY(screen.count() > ofMaker);
        }
    }

    void reselectingRestoresStoredCells()
    {
        RecordingMessages messages;
        Screen screen;
        writeFilterFile({filterLine("Un", {}, {{"Poids", "<=15"}}),
            filterLine("Deux", {}, {{"Servo", "abc"}, {"Commercialise", "oui"}})});
        screen.start();
        screen.type("Voir", "vrai");
        screen.bar.Applique_Filtre(2);
        screen.type("Servo", "autre");
        screen.type("Poids", "<10");
        // Selecting the filter already in force must still rewrite its cells. Its empty ones are
        // written too, which clears the "<10" typed into Poids.
        screen.bar.Applique_Filtre(2);
        QCOMPARE(screen.cell("Servo")->text(), QString("abc"));
        QCOMPARE(screen.cell("Poids")->text(), QString());
        QCOMPARE(screen.cell("Commercialise")->text(), QString("oui"));
        QCOMPARE(screen.cell("Voir")->text(), QString("vrai")); // no filter sets it
    }

    void rejectedTextKeepsThePreviousList()
    {
        RecordingMessages messages;
        Screen screen;
        writeFilterFile({filterLine("Légers", {}, {{"Poids", "<=30"}}), "A;B"});
        screen.start();
        const QString applied = screen.bar.filterText();
        QCOMPARE(applied, QString("(Poids <=30)"));
        const int light = screen.count();
        const int refreshes = screen.refreshes;

        // "A;B": blank cells give a text the list rejects; controls and name change, the list not.
        screen.bar.Applique_Filtre(2);
        QCOMPARE(screen.bar.nomFiltre(), QString("A"));
        // A line with too few separators puts its last piece in the last field, so "B" lands in
        // Commercialise and the fields between hold a single blank.
        QCOMPARE(screen.cell("Commercialise")->text(), QString("B"));
        QCOMPARE(screen.bar.filterText(), applied);
        QCOMPARE(screen.count(), light);

        // Typed texts that are rejected, or hostile, leave the list as it was.
        for (const QString& typed : {QString("<="), QString("'); DROP TABLE Donnees_Servos; --"), QString(5000, u'('),
                 QString("x\x01\x7f;'")}) {
            // Selecting filter 1 again clears the previous typed text and accounts for one refresh
            // per round.
            screen.bar.Applique_Filtre(1);
            screen.type("Prix", typed);
            screen.bar.Active_Filtre();
            QCOMPARE(screen.bar.filterText(), applied);
            QCOMPARE(screen.count(), light);
            QCOMPARE(screen.cell("Prix")->text(), typed);
        }
        // Four rounds add four refreshes, so neither the refused filter 2 nor any of the four
        // refused typed texts refreshed the list.
        QCOMPARE(screen.refreshes, refreshes + 4); // the four re-selections only
        QVERIFY(messages.entries.isEmpty());
    }

    void emptyResultTellsOnceAndWideningBringsRowsBack()
    {
        RecordingMessages messages;
        Screen screen;
        screen.start();
        const int all = screen.count();
        const int refreshes = screen.refreshes;
        screen.type("Prix", "<0");
        screen.bar.Active_Filtre();
        QCOMPARE(screen.count(), 0);
        QCOMPARE(messages.texts(), QStringList{"Résultat de recherche vide, merci de modifier le filtre."});
        QCOMPARE(messages.entries[0].kind, MessageSink::Kind::Plain);
        // An empty result is announced but does not call the refresh callback.
        QCOMPARE(screen.refreshes, refreshes);

        // A rejected text now falls back to the empty filter, which tells again.
        screen.type("Prix", "<=");
        screen.bar.Active_Filtre();
        QCOMPARE(messages.entries.size(), 2);

        screen.type("Prix", "");
        screen.bar.Active_Filtre();
        QCOMPARE(screen.count(), all);
        // Once rows are back, the dataset stands on the first record, and this recovery accounts
        // for the single extra refresh.
        QCOMPARE(screen.data.ADOQueryFiltre().recNo(), 1);
        QCOMPARE(screen.refreshes, refreshes + 1);
        QCOMPARE(messages.entries.size(), 2);
    }

    void missingFileShowsTheFullList()
    {
        RecordingMessages messages;
        // init() has just written the file, so it has to be removed before start() tries to load
        // it.
        QFile::remove("Filtres.txt");
        Screen screen;
        const int all = screen.count();
        screen.start();
        // Exactly one message is expected, although start() goes on to select and apply a filter
        // from the empty table.
        QCOMPARE(messages.texts(), QStringList{"Fichier Filtres.txt absent"});
        QCOMPARE(messages.entries[0].kind, MessageSink::Kind::Information);
        QCOMPARE(screen.bar.table().Nb_Filtres, 0);
        QVERIFY(screen.visibleEntries().isEmpty());
        QCOMPARE(screen.bar.nomFiltre(), QString());
        QCOMPARE(screen.count(), all);
    }

    void onlyTheUsersManufacturerChoiceApplies()
    {
        RecordingMessages messages;
        Screen screen;
        screen.start();
        // setCurrentIndex() emits currentIndexChanged but not activated, which QComboBox keeps for
        // user actions. The applied text must stay empty.
        screen.DBComboBox1->setCurrentIndex(1); // the program's own change
        QCOMPARE(screen.bar.filterText(), QString());

        // Key events need a shown window and a focused combo box. Down then moves from entry 1 to
        // entry 2 and applies it at once, without a call to Active_Filtre().
        screen.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen.window));
        screen.DBComboBox1->setFocus();
        QTest::keyClick(screen.DBComboBox1, Qt::Key_Down);
        QCOMPARE(screen.DBComboBox1->currentIndex(), 2);
        QCOMPARE(screen.bar.filterText(), "(Fabriquant='" + screen.DBComboBox1->itemText(2) + "')");
    }

    void enterAppliesAlsoWhileEditing()
    {
        RecordingMessages messages;
        Screen screen;
        screen.start();
        screen.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen.window));
        QTableWidget* grid = screen.JvDBgrdFilter;

        screen.type("Prix", ">=20");
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(screen.bar.filterText(), QString("(Prix >=20)"));

        const int poids = int(filterCellFields().indexOf("Poids"));
        grid->setCurrentCell(0, poids);
        grid->editItem(grid->item(0, poids));
        // Opening the editor moves the focus to a line edit inside the grid, and that widget
        // receives the key, not the grid.
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        // The text exists only in the editor at this point. Enter must store it in the cell before
        // the filter is built, or the Poids clause would be missing.
        editor->setText("<30");
        QTest::keyClick(editor, Qt::Key_Enter);
        QCOMPARE(screen.bar.filterText(), QString("(Prix >=20) AND (Poids <30)"));
        QCOMPARE(screen.cell("Poids")->text(), QString("<30"));
    }

    void menuPopsUpOverGridAndName()
    {
        Screen screen;
        screen.start();
        screen.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen.window));
        for (QWidget* owner :
            {static_cast<QWidget*>(screen.JvDBgrdFilter), static_cast<QWidget*>(screen.StaticText1)}) {
            // Emitting the signal directly stands in for a right click and checks that both
            // widgets are connected to the menu.
            Q_EMIT owner->customContextMenuRequested(QPoint(2, 2));
            // Reaching this line with the menu open requires a non-blocking popup; a modal exec()
            // would not return until the menu closed.
            QVERIFY(screen.bar.MenuFiltre()->isVisible());
            // Hidden again so that the check for the second widget cannot pass on the menu opened
            // by the first.
            screen.bar.MenuFiltre()->hide();
        }
    }

private:
    std::unique_ptr<test::WorkingFolder> m_folder;
    QString m_demoFilters;
};

// Provides main() with the application object that widgets need, then runs the private slots of
// the class as tests.
QTEST_MAIN(FilterBarTest)
#include "FilterBarTest.moc"
