/*
 * Drives the real main window, and once the built program, against temporary working folders. The
 * usual path is a folder, a MainWindow on its path, show(), then FormShow(), which does the
 * start-up work and throws if the database can't be opened; the datasets and pages are then
 * reached through the window's accessors. Messages land in a RecordingMessages object, where a
 * test reads their texts and kinds or sets the answer to a question. A recorder must therefore
 * exist before the action whose messages it is to catch.
 */
#include "app/MainWindow.h"

#include "TestSupport.h"
#include "app/Application.h"
#include "app/LinkLabel.h"
#include "app/ServoListView.h"
#include "common/Errors.h"
#include "common/Messages.h"
#include "common/ProgramMode.h"
#include "compare/ComparPanel.h"
#include "compare/ComparisonBasket.h"
#include "data/Schema.h"
#include "fit/PolynomesMenu.h"
#include "sheet/RadioGroup.h"
#include "sheet/SheetPage.h"
#include "update/Navigator.h"
#include "update/UpdatePage.h"

#include <QFile>
#include <QLineEdit>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace kestrova;

// Qt Test runs the private slots as test cases in the order declared here, and takes the rows of a
// case from the slot of the same name ending in _data.
class MainWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void modeComesFromTheFirstArgumentOnly_data();
    void modeComesFromTheFirstArgumentOnly();
    void captionsAreNotSuffixedWithTheTitle();
    void listShowsTitlesAndFormattedCells();
    void escapeClosesFromAnyControl();
    void pageChangeShowsTheStatusOnPageZeroOnly();
    void handlerErrorIsShownAndWorkGoesOn();
    void missingDatabaseStopsStartUp();
    void emptyVersionTableIsReportedAndStartUpGoesOn();
    void aboutPageIsMadeWhenFirstChosenWithTheStartUpsTexts();
    void closingWithPendingEditsAsksFirst();
    void maintainerWorkShowsOnPageZero();
    void basketFilledFromTheListIsCompared();
    void screenshotOptionWritesAPictureAndNeverBlocks();
};

// Update mode needs the argument right after the program name to be exactly a capital M: "m", "MM"
// and "M " all give consultation mode, and so does an M in second place. Further arguments after a
// valid M change nothing.
void MainWindowTest::modeComesFromTheFirstArgumentOnly_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("update");
    QTest::newRow("none") << QStringList{"kestrova"} << false;
    QTest::newRow("M") << QStringList{"kestrova", "M"} << true;
    QTest::newRow("m") << QStringList{"kestrova", "m"} << false;
    QTest::newRow("MM") << QStringList{"kestrova", "MM"} << false;
    QTest::newRow("M blank") << QStringList{"kestrova", "M "} << false;
    QTest::newRow("M then more") << QStringList{"kestrova", "M", "x"} << true;
    QTest::newRow("M second") << QStringList{"kestrova", "x", "M"} << false;
}

void MainWindowTest::modeComesFromTheFirstArgumentOnly()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, update);
    test::WorkingFolder folder(true, 8);
    MainWindow window(arguments, folder.path());
    window.show();
    // Start-up is called by hand after show(), so an error it throws reaches the test directly
    // instead of passing through Qt's event delivery.
    window.FormShow();
    QCOMPARE(window.windowTitle(), update ? kUpdateCaption : kConsultationCaption);
    QCOMPARE(window.PageControl().isTabVisible(0), true);
    // Pages 1 and 2 and list column 18 belong to update mode; pages 0 and 3 show in both modes.
    QCOMPARE(window.PageControl().isTabVisible(1), update);
    QCOMPARE(window.PageControl().isTabVisible(2), update);
    QCOMPARE(window.PageControl().isTabVisible(3), true);
    QCOMPARE(window.JvDBgrdData().isColumnHidden(18), !update);
    QCOMPARE(window.size(), QSize(1200, 800));
    QCOMPARE(window.PageControl().currentIndex(), 0);
}

// Message boxes carry the application title; window captions stay exactly as set, which they
// would not if a display name were set (Qt appends it to every caption).
void MainWindowTest::captionsAreNotSuffixedWithTheTitle()
{
    QCOMPARE(QGuiApplication::applicationDisplayName(), kApplicationTitle);
    // Without an explicit display name Qt returns the application name, so a rename must show
    // through. A display name set anywhere would keep its old value here.
    QCoreApplication::setApplicationName("other");
    const QString followed = QGuiApplication::applicationDisplayName();
    // The name is put back before the comparison, because a failing QCOMPARE returns at once and
    // would leave "other" for the following cases.
    QCoreApplication::setApplicationName(kApplicationTitle);
    QCOMPARE(followed, QString("other"));
}

void MainWindowTest::listShowsTitlesAndFormattedCells()
{
    // Cell texts depend on the locale, so French is in force before the window is built and until
    // the function ends.
    test::LocaleScope french(test::french());
    test::WorkingFolder folder(true, 8);
    MainWindow window({"kestrova", "M"}, folder.path());
    window.show();
    window.FormShow();
    auto* list = window.findChild<ServoListView*>("JvDBgrdData");
    QVERIFY(list);
    QAbstractItemModel* model = list->model();
    QCOMPARE(model->columnCount(), 22);
    const QStringList titles = {"Fabricant", "Servo", "Prix", "Poids", "Larg.", "Haut.", "Epais.", "Cple sous 5v",
        "Cple sous 6v", "Cple sous 8v", "Test 1°", "Test 2°", "Plat", "Boitier métal", "Pignons", "Rlts", "Commande",
        "HV", "Commercialisé", "Voir", "Couple / annoncé %", "Vitesse / annoncée %"};
    // Titles are compared by position: a column added, removed or moved in the list breaks this
    // loop and the fixed column numbers used below.
    for (int c = 0; c < 22; ++c)
        QCOMPARE(model->headerData(c, Qt::Horizontal).toString(), titles[c]);
    QCOMPARE(list->columnWidth(0), 90);
    QCOMPARE(list->columnWidth(18), 72);
    Dataset& servos = window.data().ADOQueryFiltre();
    QCOMPARE(model->rowCount(), servos.recordCount());
    // Record numbers start at 1 and model rows at 0, so record 2 is row 1, and row 3 below is
    // record 4.
    servos.moveTo(2);
    QCOMPARE(list->currentIndex().row(), 1);
    QCOMPARE(model->index(1, 7).data().toString(), servos.text("Couple1"));
    QVERIFY(servos.text("Couple1").contains(' ')); // "# ##0" of a torque over 1 000
    // A flag column shows a check mark or nothing, not the words true and false.
    const QString voir = model->index(1, 19).data().toString();
    QCOMPARE(voir, servos.flag("Voir") ? QString("✓") : QString());
    // Moving in the grid moves the dataset.
    list->setCurrentIndex(model->index(3, 1));
    QCOMPARE(servos.recNo(), 4);
    // The filter grid has one column fewer, each as wide as the next list column.
    QCOMPARE(window.JvDBgrdFilter().columnCount(), 21);
    QCOMPARE(window.JvDBgrdFilter().columnWidth(0), 130);
    // The first entry of the manufacturer box is blank; the manufacturers follow from index 1.
    QCOMPARE(window.DBComboBox1().itemText(0), QString());
    QVERIFY(window.DBComboBox1().count() > 1);
}

void MainWindowTest::escapeClosesFromAnyControl()
{
    test::WorkingFolder folder(true, 5);
    // Each control gets its own window, since a successful Escape closes it. The key goes to the
    // control itself, so the test shows that it gets from there to the window.
    for (const QString name : {"JvDBgrdData", "JvDBgrdFilter", "DBComboBox1"}) {
        MainWindow window({"kestrova"}, folder.path());
        window.show();
        window.FormShow();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* control = window.findChild<QWidget*>(name);
        QVERIFY2(control, qPrintable(name));
        QTest::keyClick(control, Qt::Key_Escape);
        QVERIFY2(!window.isVisible(), qPrintable(name));
    }
    // An open cell editor too.
    MainWindow window({"kestrova"}, folder.path());
    window.show();
    window.FormShow();
    // Escape in a cell editor normally just ends the edit. Here it has to close the window as
    // well, so the editor must not keep the key for itself.
    window.JvDBgrdFilter().editItem(window.JvDBgrdFilter().item(0, 1));
    auto* editor = window.JvDBgrdFilter().findChild<QLineEdit*>();
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_Escape);
    QVERIFY(!window.isVisible());
}

void MainWindowTest::pageChangeShowsTheStatusOnPageZeroOnly()
{
    test::WorkingFolder folder(true, 5);
    MainWindow window({"kestrova", "M"}, folder.path());
    window.show();
    window.FormShow();
    QVERIFY(window.StaticText1().isVisible());
    window.DBComboBox1().setCurrentIndex(1);
    // Counted after a manufacturer has been picked, so the check below notices if coming back to
    // page 0 runs the filter again with the blanked box.
    const int listed = window.data().ADOQueryFiltre().recordCount();
    for (int page : {1, 2, 3}) {
        window.PageControl().setCurrentIndex(page);
        QVERIFY2(!window.StaticText1().isVisible(), qPrintable(QString::number(page)));
        // Index -1 means that nothing is selected, which differs from picking the blank entry at
        // index 0.
        window.PageControl().setCurrentIndex(0);
        QVERIFY(window.StaticText1().isVisible());
        // The manufacturer box is left blank without touching the filter.
        QCOMPARE(window.DBComboBox1().currentIndex(), -1);
        QCOMPARE(window.data().ADOQueryFiltre().recordCount(), listed);
    }
}

// An error escaping any handler is shown by the generic error dialog; the next event runs as usual.
void MainWindowTest::handlerErrorIsShownAndWorkGoesOn()
{
    RecordingMessages recorder;
    QPushButton button;
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] {
        // Only the first click throws; the second one proves that the connection and the event
        // handling survived the error.
        if (++clicks == 1)
            throw DatabaseError(QStringLiteral("Erreur de la base de données : disque plein."));
    });
    button.show();
    // The handler runs inside this call, so the error has to be caught during event delivery for
    // the test to reach its next line.
    QTest::mouseClick(&button, Qt::LeftButton);
    // The second error comes from a timer, with no input event behind it. It fires while qWait
    // below runs the event loop, hence after the first message in the recorded order.
    QTimer::singleShot(0, [] { throw MathError(QStringLiteral("Matrice singulière.")); });
    QTest::qWait(20);
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(clicks, 2);
    QCOMPARE(recorder.texts(), QStringList({"Erreur de la base de données : disque plein.", "Matrice singulière."}));
    QCOMPARE(recorder.entries[0].kind, MessageSink::Kind::Error);
    QCOMPARE(recorder.entries[1].kind, MessageSink::Kind::Error);
}

void MainWindowTest::missingDatabaseStopsStartUp()
{
    // A folder made with false holds no database file.
    test::WorkingFolder folder(false);
    MainWindow window({"kestrova"}, folder.path());
    window.show();
    try {
        window.FormShow();
        // QFAIL records the failure and returns; it throws nothing, so the catch below can't hide
        // it. An exception of another type is not caught here and fails the case too.
        QFAIL("no error");
    } catch (const DatabaseError& error) {
        QVERIFY(error.message().contains(kDatabaseFileName));
    }
}

void MainWindowTest::emptyVersionTableIsReportedAndStartUpGoesOn()
{
    // The database is valid and opens; just its Version table is emptied, so this error is
    // reported instead of stopping start-up as a missing file does.
    test::WorkingFolder folder(true, 4);
    {
        // The inner block destroys this connection before the window opens the same file.
        Database db;
        db.open(folder.file(kDatabaseFileName), false);
        db.exec("DELETE FROM Version");
    }
    RecordingMessages recorder;
    MainWindow window({"kestrova"}, folder.path());
    window.show();
    window.FormShow();
    QCOMPARE(recorder.entries.size(), 1);
    QCOMPARE(recorder.entries[0].kind, MessageSink::Kind::Error);
    QVERIFY(recorder.entries[0].text.contains("Version"));
    QVERIFY(window.MAJversion().text().isEmpty());
    // The steps after the version line ran: filter 1 applied and the list on its first row.
    QVERIFY(window.StaticText1().text().contains(QString::fromUtf8("servos trouvés")));
    // Record numbers start at 1, so this is the first row.
    QCOMPARE(window.data().ADOQueryFiltre().recNo(), 1);
}

void MainWindowTest::aboutPageIsMadeWhenFirstChosenWithTheStartUpsTexts()
{
    test::WorkingFolder folder(true, 4);
    // Removed before start-up, so that reading it fails; Kestrova.txt is removed later, once
    // start-up has read it.
    QVERIFY(QFile::remove(folder.file(QStringLiteral("Contributeurs.txt"))));
    RecordingMessages recorder;
    MainWindow window({"kestrova"}, folder.path());
    window.show();
    window.FormShow();
    // The missing text is told at start-up, before the page is made.
    QCOMPARE(recorder.texts(), QStringList{QStringLiteral("Fichier Contributeurs.txt absent")});
    // The page's widgets don't exist until its tab is chosen, so looking one up by name tells
    // whether the page has been made.
    QVERIFY(!window.findChild<QPlainTextEdit*>(QStringLiteral("Memo1")));
    // With the file gone, the text shown in Memo1 can come only from what start-up kept in memory.
    QVERIFY(QFile::remove(folder.file(QStringLiteral("Kestrova.txt")))); // read already
    window.PageControl().setCurrentIndex(3);
    auto* project = window.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
    QVERIFY(project);
    // QTRY_VERIFY keeps processing events until the condition holds or its time runs out, so the
    // page need not be visible at once.
    QTRY_VERIFY(project->isVisible());
    QVERIFY(!project->toPlainText().isEmpty());
    QVERIFY(window.findChild<QPlainTextEdit*>(QStringLiteral("Memo2"))->toPlainText().isEmpty());
    QVERIFY(window.findChild<QLabel*>(QStringLiteral("Wind"))->text().contains(QStringLiteral("   (Build ")));
    // isHidden is true only for a widget hidden itself, while isVisible would also be false
    // because of a hidden parent.
    QVERIFY(window.findChild<QLabel*>(QStringLiteral("LabelBase"))->isHidden());
    // Making the page doesn't report the missing text a second time.
    QCOMPARE(recorder.entries.size(), 1);
}

void MainWindowTest::closingWithPendingEditsAsksFirst()
{
    test::WorkingFolder folder(true, 5);
    // Reads the name through a separate DataModule, so it returns what is stored in the database
    // and not the edit still pending in the window.
    auto storedName = [&](const QVariant& id) {
        DataModule reader;
        reader.openAll(folder.path(), DataModule::Mode::Consultation);
        reader.readCompar(id.toInt());
        return reader.ADOQueryCompar().text("Servo");
    };
    RecordingMessages recorder;
    // Cancel keeps the window open and stores nothing, No closes and drops the edit, Yes closes
    // and stores it.
    const struct {
        MessageSink::Answer answer;
        bool staysOpen;
        bool saved;
    } cases[] = {
        {MessageSink::Answer::Cancel, true, false},
        {MessageSink::Answer::No, false, false},
        {MessageSink::Answer::Yes, false, true},
    };
    for (const auto& c : cases) {
        // The cases share one folder but not the window. The stored name is read again in each
        // round, so no case depends on what the previous one left.
        MainWindow window({"kestrova", "M"}, folder.path());
        window.show();
        window.FormShow();
        Dataset& servos = window.data().ADOQueryFiltre();
        const QVariant id = servos.value("Id");
        const QString before = storedName(id);
        // An edit without a post leaves the record pending, which is what makes closing ask.
        servos.edit();
        servos.setValue("Servo", before + "-modifié");
        recorder.clear();
        recorder.questionAnswer = c.answer;
        window.close();
        QCOMPARE(recorder.entries.size(), 1);
        QCOMPARE(recorder.entries[0].kind, MessageSink::Kind::Question);
        QCOMPARE(window.isVisible(), c.staysOpen);
        QCOMPARE(storedName(id), c.saved ? before + "-modifié" : before);
        // After Cancel the edit is still pending. Without dropping it first, this close would ask
        // again, get the same answer and leave the window open.
        if (c.staysOpen) {
            servos.cancel();
            window.close();
        }
    }
    // Consultation mode and update mode without pending edits close at once.
    MainWindow window({"kestrova"}, folder.path());
    window.show();
    window.FormShow();
    recorder.clear();
    window.close();
    QVERIFY(recorder.entries.isEmpty());
}

// A servo created on the update page, with points and generated fits, is found on page 0 with its
// sheet and its curves once the user comes back to the list (filter 1 lists every servo).
void MainWindowTest::maintainerWorkShowsOnPageZero()
{
    test::LocaleScope french(test::french());
    test::WorkingFolder folder(true, 10);
    RecordingMessages recorder;
    MainWindow window({"kestrova", "M"}, folder.path());
    window.show();
    window.FormShow();
    // Taken before the insert, so the list must hold exactly one more servo after the return to
    // page 0.
    const int before = window.data().ADOQueryFiltre().recordCount();
    window.PageControl().setCurrentIndex(1);
    UpdatePage& update = window.updatePage();
    // Clicks the navigator's real buttons, so their handlers run as they do for a user.
    auto press
        = [&](Navigator::Button button) { QTest::mouseClick(update.DBNavigator1->button(button), Qt::LeftButton); };

    press(Navigator::Insert);
    Dataset& servos = window.data().ADOQueryFiltre();
    // setText takes texts as typed, here with a French decimal comma and a blank between
    // thousands; setValue further down takes plain numbers.
    servos.setText("Servo", "Banc Z-9");
    servos.setText("Fabriquant", QString::fromUtf8("Aérotek"));
    servos.setText("V1", "6,0");
    servos.setText("Couple1", "3 000");
    press(Navigator::Post);
    // The servo is stored first and then reopened, so the points are added to an existing record.
    press(Navigator::Edit);
    Dataset& points = window.data().ADOTableV1();
    // Eight points from torque 0 to 2800 in steps of 400, below the 3 000 entered above. Each
    // quantity is a straight line over the torque: for i = 5 the torque is 2000, Vitesse 0.14,
    // Temps 0.17, Conso 350 and Fleche 1.
    for (int i = 0; i < 8; ++i) {
        points.append();
        points.setValue("Couple", 400.0 * i);
        points.setValue("Vitesse", 0.12 + 0.00001 * 400 * i);
        points.setValue("Temps", 0.15 + 0.00001 * 400 * i);
        points.setValue("Conso", 150 + 0.1 * 400 * i);
        points.setValue("Fleche", 0.0005 * 400 * i);
        points.setValue("Test 1", true);
        points.post();
    }
    // Triggers the menu's action directly, since an open popup menu would wait for the user.
    update.PolynomesMenu1->findChild<QAction*>("GnrerTout1")->trigger();
    press(Navigator::Post);
    // On failure the output lists the recorded messages, one per line.
    QVERIFY2(recorder.entries.isEmpty(), qPrintable(recorder.texts().join('\n')));

    window.PageControl().setCurrentIndex(0);
    QCOMPARE(servos.recordCount(), before + 1);
    // The new servo is also the current record after the return, which the sheet and curve checks
    // below rely on.
    QCOMPARE(servos.text("Servo"), QString("Banc Z-9"));
    SheetPage& sheet = window.sheetPage();
    QVERIFY(sheet.sheet().label("NomServo")->text().contains("Banc Z-9"));
    QCOMPARE(sheet.sheet().label("Couple5")->text(), QString("3 000"));
    // More than one point means that a curve was drawn; series 1 stays empty because a single
    // servo is shown.
    QVERIFY(sheet.charts().ChartConso->series(0)->count() > 1);
    QVERIFY(sheet.charts().ChartVitesse->series(0)->count() > 1);
    QCOMPARE(sheet.charts().ChartConso->series(1)->count(), 0);
    // The list, moved away and back, shows the stored servo again.
    servos.first();
    // This comes back to the new servo only as long as it is the last record of the list.
    servos.last();
    QVERIFY(sheet.sheet().label("NomServo")->text().contains("Banc Z-9"));
}

// Servos put in the basket with Enter and the right button on the list, then "Comparatif": a curve per servo
// and the comparison panel over the sheet.
void MainWindowTest::basketFilledFromTheListIsCompared()
{
    test::LocaleScope french(test::french());
    test::WorkingFolder folder(true, 12);
    RecordingMessages recorder;
    MainWindow window({"kestrova"}, folder.path());
    window.show();
    window.FormShow();
    Dataset& servos = window.data().ADOQueryFiltre();
    for (int rec = 1; rec <= 5; ++rec) {
        // Enter adds the current record, so the dataset is moved before each key press.
        servos.moveTo(rec);
        QTest::keyClick(&window.JvDBgrdData(), Qt::Key_Return);
    }
    QCOMPARE(window.Panier().basket().Nb_Panier, 5);
    // The right button adds the current servo, whatever row is under the mouse.
    servos.moveTo(6);
    const QRect otherRow = window.JvDBgrdData().visualRect(window.JvDBgrdData().model()->index(0, 1));
    // An item view gets its mouse events on its viewport, and visualRect gives viewport
    // coordinates. The click lands on row 0 while record 6 is current, and must neither move the
    // dataset nor add row 0.
    QTest::mouseClick(window.JvDBgrdData().viewport(), Qt::RightButton, {}, otherRow.center());
    QCOMPARE(servos.recNo(), 6);
    QCOMPARE(window.Panier().basket().Nb_Panier, 6);
    // Ids_Panier keeps the order of adding, so index 5 is the sixth servo. Both sides are
    // converted because QCOMPARE needs equal types.
    QCOMPARE(qlonglong(window.Panier().basket().Ids_Panier[5]), servos.value("Id").toLongLong());
    // Item 1 of TypeGraphique is the comparison and item 0, clicked at the end, leaves it.
    QTest::mouseClick(window.sheetPage().TypeGraphique->item(1), Qt::LeftButton);
    QVERIFY(window.Panier().panel()->isVisible());
    QVERIFY(window.sheetPage().ChoixVoltage->isEnabled());
    for (int i = 0; i < 6; ++i)
        QVERIFY(window.sheetPage().charts().ChartVitesse->series(i)->count() > 1);
    // Six servos fill series 0 to 5, so the seventh must be empty.
    QCOMPARE(window.sheetPage().charts().ChartVitesse->series(6)->count(), 0);
    // When the variable is set, the compared window is saved as a picture under that name;
    // otherwise nothing is written.
    const QString shot = qEnvironmentVariable("KESTROVA_WINDOW_SHOT");
    if (!shot.isEmpty())
        window.grab().save(shot);
    QTest::mouseClick(window.sheetPage().TypeGraphique->item(0), Qt::LeftButton);
    QVERIFY(!window.Panier().panel()->isVisible());
    QVERIFY2(recorder.entries.isEmpty(), qPrintable(recorder.texts().join('\n')));
}

void MainWindowTest::screenshotOptionWritesAPictureAndNeverBlocks()
{
    test::WorkingFolder folder(true, 6);
    const QString picture = folder.file("capture.png");
    QProcess program;
    // The program gets no folder argument; it finds its database through the working directory.
    program.setWorkingDirectory(folder.path());
    program.start(KESTROVA_EXE, {"M", "--screenshot", picture});
    // The time limit turns a program that waits for a user into a failure instead of a test that
    // never ends.
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), 0);
    QImage image(picture);
    // The same size as the window has on screen in the mode test.
    QCOMPARE(image.size(), QSize(1200, 800));

    // A missing database and a file that is not one: the error's text, no picture, a failure status.
    for (const bool garbage : {false, true}) {
        test::WorkingFolder broken(false);
        if (garbage) {
            QFile file(broken.file(kDatabaseFileName));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The file exists under the right name but its content is no database, so opening must
            // fail at a later point than for a missing file.
            file.write(QByteArray(4096, 'x'));
        }
        program.setWorkingDirectory(broken.path());
        program.start(KESTROVA_EXE, {"--screenshot", broken.file("capture.png")});
        QVERIFY(program.waitForFinished(60000));
        // Tells an exit with an error status from a crash, which could also give a code other than
        // zero.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QVERIFY(program.exitCode() != 0);
        const QString errors = QString::fromUtf8(program.readAllStandardError());
        QVERIFY2(errors.contains("[erreur]") && errors.contains(kDatabaseFileName), qPrintable(errors));
        QVERIFY(!QFile::exists(broken.file("capture.png")));
    }
}

int main(int argc, char** argv)
{
    // No widget can be made before the application object. The outer recorder lives for the whole
    // run, so cases without one of their own have their messages recorded too.
    Application app(argc, argv);
    RecordingMessages recorder;
    MainWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "MainWindowTest.moc"
