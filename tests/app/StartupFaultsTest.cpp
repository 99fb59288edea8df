// Start-up in a damaged or read-only working folder: a damaged photo, an error after the
// database is open, a journal left by an interrupted save, a database update mode cannot write.
// The program itself runs for the folder cases, as an ordinary user when the tests run as root
// (root writes anywhere).
#include "TestSupport.h"
#include "app/Application.h"
#include "app/MainWindow.h"
#include "common/Errors.h"
#include "common/Messages.h"
#include "data/Schema.h"
#include "demo/DemoPictures.h"
#include "sheet/SheetPage.h"
#include "torque/ToolsPage.h"
#include "torque/TorqueCalculator.h"

#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QSqlQuery>
#include <QtTest>

#include <unistd.h>

using namespace kestrova;

namespace {

// Every servo's picture replaced by the same damaged entry.
void writeDamagedPhotos(const QString& folder, const QByteArray& entry)
{
    Database db;
    db.open(QDir(folder).filePath(kDatabaseFileName), true);
    QSqlQuery photos = db.exec(QStringLiteral("SELECT Photos FROM Donnees_Servos"));
    PhotoArchiveWriter writer;
    while (photos.next())
        writer.addRaw(photos.value(0).toString() + QStringLiteral(".jpg"), entry);
    writer.write(QDir(folder).filePath(QStringLiteral("Photos.zip")));
}

struct Run {
    int exitCode = -1;
    QString errors;
};

// Runs the program in folder with arguments plus a screenshot into a folder of its own. The
// working folder is made read-only: its permissions say so, and a test run as root runs the
// program as the user nobody, for whom they hold.
Run runInReadOnlyFolder(const QString& folder, const QStringList& arguments)
{
    QTemporaryDir output;
    QFile::setPermissions(output.path(), QFileDevice::Permissions(0x7777));
    QFile::setPermissions(folder,
        QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::ExeGroup
            | QFileDevice::ReadOther | QFileDevice::ExeOther);
    QFile::setPermissions(QDir(folder).filePath(kDatabaseFileName),
        QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    QProcess program;
    program.setWorkingDirectory(folder);
    if (::geteuid() == 0) {
        program.setChildProcessModifier([] {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(127);
        });
    }
    program.start(
        QStringLiteral(KESTROVA_EXE), arguments + QStringList{"--screenshot", output.filePath("capture.png")});
    Run run;
    if (program.waitForFinished(120000) && program.exitStatus() == QProcess::NormalExit)
        run.exitCode = program.exitCode();
    run.errors = QString::fromUtf8(program.readAllStandardError());
    // Writable again, so that the folder can be removed.
    QFile::setPermissions(folder, QFileDevice::Permissions(0x7700));
    return run;
}

} // namespace

class StartupFaultsTest : public QObject {
    Q_OBJECT

private slots:
    void damagedPhotoIsReportedAndStartUpGoesOn_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("message");
        QImage picture(300, 200, QImage::Format_RGB32);
        picture.fill(Qt::darkBlue);
        const QByteArray good = encodeJpeg(picture);
        for (const QString& mode : {QString(), QStringLiteral("M")}) {
            const QStringList arguments = mode.isEmpty() ? QStringList{"kestrova"} : QStringList{"kestrova", mode};
            const QByteArray name = mode.isEmpty() ? "consultation, " : "update, ";
            QTest::newRow(name + "truncated") << arguments << good.left(good.size() / 2) << "est tronquée";
            QTest::newRow(name + "empty entry") << arguments << QByteArray() << "n'est pas une image JPEG";
            QTest::newRow(name + "not a picture")
                << arguments << QByteArray("pas une photo") << "n'est pas une image JPEG";
        }
    }

    void damagedPhotoIsReportedAndStartUpGoesOn()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, entry);
        QFETCH(QString, message);
        test::WorkingFolder folder(true, 5);
        writeDamagedPhotos(folder.path(), entry);
        RecordingMessages messages;
        MainWindow window(arguments, folder.path());
        window.show();
        window.FormShow();
        QCOMPARE(messages.texts().size(), 1);
        QVERIFY2(messages.texts()[0].contains(message), qPrintable(messages.texts()[0]));
        QCOMPARE(messages.entries[0].kind, MessageSink::Kind::Error);
        // The last step of the start-up was made.
        QCOMPARE(window.toolsPage().findChild<QLabel*>("Comments")->text(), calculatorComment());
        QVERIFY(!window.sheetPage().Image1->isVisible());
    }

    // The window goes while still shown, its start-up broken after the database opened: its
    // list and sheet go before the datasets they show.
    void windowDestroyedAfterAFailedStartUp()
    {
        test::WorkingFolder folder(true, 5);
        RecordingMessages messages;
        auto window = std::make_unique<MainWindow>(QStringList{"kestrova"}, folder.path());
        window->show();
        window->data().DataSourceFiltreDataChange = [] { throw DatabaseError(QStringLiteral("Erreur simulée")); };
        QVERIFY_THROWS_EXCEPTION(DatabaseError, window->FormShow());
        QVERIFY(window->data().ADOConnectionServos().isOpen());
        QTest::qWait(10);
        window.reset();
    }

    void damagedPhotoDoesNotStopTheProgram()
    {
        test::WorkingFolder folder(true, 5);
        writeDamagedPhotos(folder.path(), QByteArray("pas une photo"));
        QTemporaryDir output;
        QProcess program;
        program.setWorkingDirectory(folder.path());
        program.start(QStringLiteral(KESTROVA_EXE), {"--screenshot", output.filePath("capture.png")});
        QVERIFY(program.waitForFinished(120000));
        const QString errors = QString::fromUtf8(program.readAllStandardError());
        QCOMPARE(program.exitCode(), 0);
        QVERIFY2(errors.contains(QStringLiteral("n'est pas une image JPEG")), qPrintable(errors));
        QVERIFY(QFile::exists(output.filePath("capture.png")));
    }

    void interruptedSaveInAReadOnlyFolderNamesCauseAndRemedy()
    {
        test::WorkingFolder original(true, 5);
        test::WorkingFolder folder(false);
        test::copyInTheMiddleOfASave(original.path(), folder.path());
        const Run run = runInReadOnlyFolder(folder.path(), {});
        QVERIFY2(run.exitCode > 0 && run.exitCode != 127, qPrintable(run.errors));
        QVERIFY2(run.errors.contains(
                     QStringLiteral("Une session de mise à jour a été interrompue pendant un enregistrement")),
            qPrintable(run.errors));
        QVERIFY(run.errors.contains(QStringLiteral("Donnez le droit d'écriture sur le dossier et sur la base")));
        QVERIFY(QFile::exists(folder.file(kDatabaseFileName + "-journal")));
    }

    void updateModeOnAReadOnlyDatabaseSaysSoOnceAtStart()
    {
        test::WorkingFolder folder(true, 5);
        const Run run = runInReadOnlyFolder(folder.path(), {"M"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.errors.count(QStringLiteral("ne peut pas être écrite (fichier ou dossier en lecture seule)")), 1);
    }
};

int main(int argc, char** argv)
{
    Application app(argc, argv);
    StartupFaultsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "StartupFaultsTest.moc"
