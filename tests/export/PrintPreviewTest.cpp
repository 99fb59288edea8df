// The print preview on a laptop's screen (1366 x 768): the dialog and its frame stay inside the
// screen's available area.
#include "TestSupport.h"
#include "app/Application.h"
#include "app/MainWindow.h"
#include "common/Messages.h"
#include "common/WindowFrame.h"

#include <QFile>
#include <QPrintPreviewDialog>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

using namespace kestrova;

class PrintPreviewTest : public QObject {
    Q_OBJECT

private slots:
    void previewFitsTheAvailableArea()
    {
        QScreen* screen = QGuiApplication::primaryScreen();
        QCOMPARE(screen->availableGeometry(), QRect(0, 0, 1366, 768));
        test::LocaleScope locale(test::french());
        test::WorkingFolder folder(true, 4);
        RecordingMessages messages;
        MainWindow window(QStringList{"kestrova"}, folder.path());
        window.show();
        window.FormShow();
        window.findChild<QAction*>("ImprimerFiche")->trigger();
        auto* preview = window.findChild<QPrintPreviewDialog*>("ApercuFiche");
        QVERIFY(preview);
        QVERIFY(preview->isVisible());
        const QRect available = screen->availableGeometry();
        const QRect frame = preview->frameGeometry();
        QVERIFY2(available.contains(frame),
            qPrintable(
                QStringLiteral("%1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())));
        // The offscreen platform draws no frame: the room a window manager's frame takes is kept.
        QVERIFY(preview->height() + kFrameAllowance.height() <= available.height());
        QVERIFY(preview->width() + kFrameAllowance.width() <= available.width());
        QVERIFY(preview->height() >= 600); // still a page one can read
        preview->close();
    }
};

int main(int argc, char** argv)
{
    // The laptop's screen, configured before the platform starts.
    QTemporaryDir screens;
    QFile config(screens.filePath(QStringLiteral("screen.json")));
    if (!config.open(QIODevice::WriteOnly))
        return 1;
    config.write(R"({"screens":[{"name":"laptop","x":0,"y":0,"width":1366,"height":768,"logicalDpi":96,)"
                 R"("logicalBaseDpi":96,"dpr":1.0}]})");
    config.close();
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QFile::encodeName(config.fileName()));
    Application app(argc, argv);
    PrintPreviewTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "PrintPreviewTest.moc"
