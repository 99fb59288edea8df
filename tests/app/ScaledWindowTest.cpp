// The main window shown scaled down in its host: the keyboard, shortcuts, the title and closing
// reach it as when it is shown on its own; popups open scaled inside, dialogs stay apart.
#include "app/ScaledWindow.h"

#include "TestSupport.h"
#include "app/Application.h"
#include "app/MainWindow.h"
#include "app/ServoListView.h"
#include "common/Messages.h"
#include "export/FileChooser.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QGraphicsProxyWidget>
#include <QWindow>
#include <QtTest>

using namespace kestrova;

namespace {

// A window that refuses to close while asked to.
class Reluctant : public QWidget {
public:
    bool refuse = true;

protected:
    void closeEvent(QCloseEvent* event) override { event->setAccepted(!refuse); }
};

} // namespace

class ScaledWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void keysShortcutsAndTitleReachTheHostedWindow();
    void closingGoesThroughTheHostedWindow();
    void popupsOpenScaledInsideAndDialogsApart();
};

void ScaledWindowTest::keysShortcutsAndTitleReachTheHostedWindow()
{
    test::LocaleScope locale{test::french()};
    test::WorkingFolder folder(true, 6);
    RecordingMessages messages;
    MainWindow window({"kestrova"}, folder.path());
    ScaledWindow host(&window, 0.8);
    window.show();
    host.show();
    window.FormShow();
    host.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&host));
    // The whole window at the scale, no more.
    QCOMPARE(host.size(), QSize(960, 640));
    // The start-up changed the title: the host's follows.
    QCOMPARE(host.windowTitle(), window.windowTitle());
    QVERIFY(host.windowTitle() != QStringLiteral("Caractéristiques et performances des servos - v31"));

    Dataset& servos = window.data().ADOQueryFiltre();
    QVERIFY(window.JvDBgrdData().hasFocus());
    QCOMPARE(servos.recNo(), 1);
    QTest::keyClick(&host, Qt::Key_Down);
    QCOMPARE(servos.recNo(), 2);

    ChosenFile chosen(folder.file("raccourci.csv"));
    QTest::keyClick(&host, Qt::Key_E, Qt::ControlModifier);
    QVERIFY(QFile::exists(folder.file("raccourci.csv")));

    // Escape closes the window, and the host with it.
    QTest::keyClick(&host, Qt::Key_Escape);
    QVERIFY(!window.isVisible());
    QVERIFY(!host.isVisible());
}

void ScaledWindowTest::closingGoesThroughTheHostedWindow()
{
    Reluctant window;
    window.resize(300, 200);
    ScaledWindow host(&window, 0.5);
    window.show();
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QCOMPARE(host.size(), QSize(150, 100));

    QVERIFY(!host.close()); // the window refuses: both stay
    QVERIFY(host.isVisible());
    QVERIFY(window.isVisible());
    window.refuse = false;
    QVERIFY(host.close());
    QVERIFY(!window.isVisible());

    // The window closing itself takes the host away.
    host.show();
    window.show();
    QVERIFY(host.isVisible());
    window.close();
    QVERIFY(!host.isVisible());
}

void ScaledWindowTest::popupsOpenScaledInsideAndDialogsApart()
{
    QWidget window;
    window.resize(400, 300);
    auto* combo = new QComboBox(&window);
    combo->addItems({"Aérotek", "Brisa", "Kordal"});
    auto* earlier = new QDialog(&window); // made before the window is hosted
    ScaledWindow host(&window, 0.5);
    auto* later = new QDialog(combo);
    window.show();
    host.show();
    QVERIFY(QTest::qWaitForWindowActive(&host));

    combo->showPopup();
    QWidget* list = combo->view()->window();
    QVERIFY(list->isVisible());
    QGraphicsProxyWidget* listProxy = list->graphicsProxyWidget();
    QVERIFY(listProxy);
    QCOMPARE(listProxy->sceneBoundingRect().width(), list->width() * 0.5);
    combo->hidePopup();

    // Dialogs are windows of their own, over the host and modal to it when modal to the window.
    later->setWindowModality(Qt::WindowModal);
    for (QDialog* dialog : {earlier, later}) {
        dialog->show();
        QVERIFY(!dialog->graphicsProxyWidget());
        QVERIFY(dialog->windowHandle());
        QCOMPARE(dialog->windowHandle()->transientParent(), host.windowHandle());
    }
    QCOMPARE(QApplication::activeModalWidget(), later);
    later->hide();
    earlier->hide();
}

int main(int argc, char** argv)
{
    Application app(argc, argv);
    ScaledWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ScaledWindowTest.moc"
