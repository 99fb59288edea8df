// The main window on a database of a real PostgreSQL server (--base URL or KESTROVA_BASE): the
// same list, sheet, filters and basket as on the file in consultation, a save in update mode, and
// clear errors that never show the password.
#include "PostgresServer.h"
#include "TestSupport.h"
#include "app/Application.h"
#include "app/MainWindow.h"
#include "common/Errors.h"
#include "common/Messages.h"
#include "common/ProgramMode.h"
#include "compare/ComparisonBasket.h"
#include "data/Schema.h"
#include "filters/FilterBar.h"
#include "sheet/RadioGroup.h"
#include "sheet/SheetPage.h"
#include "update/Navigator.h"
#include "update/UpdatePage.h"

#include <QLabel>
#include <QLineSeries>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

using namespace kestrova;

// The tests share one PostgresServer object, and those that need data copy a new working folder's
// database file to it under a name of their own, so a save in one is not seen by another. Each
// then drives a MainWindow started on that address and compares it with a window on the file
// itself, with a row read back through a second connection, or with texts written out here. A
// RecordingMessages made before the windows collects what they tell the user, so an unexpected
// message shows up as an entry.
class ServerWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { m_server = std::make_unique<test::PostgresServer>(); }
    void cleanupTestCase() { m_server.reset(); }

    void consultationShowsWhatTheFileShows()
    {
        KESTROVA_QREQUIRE_SERVER(*m_server);
        test::LocaleScope french(test::french());
        test::WorkingFolder folder(true, 12);
        const QString url = m_server->copyOf(folder.file(kDatabaseFileName), "fenetre_consultation");
        QVERIFY2(!url.isEmpty(), qPrintable(m_server->error()));
        RecordingMessages recorder;
        // Without --base this window opens the file of the same folder and supplies the expected
        // values, so the demo's contents are not written out here. Both windows report to the same
        // recorder.
        MainWindow onFile({"kestrova"}, folder.path());
        onFile.FormShow();
        MainWindow window({"kestrova", "--base", url}, folder.path());
        window.show();
        window.FormShow();
        QCOMPARE(window.windowTitle(), kConsultationCaption);
        QVERIFY(!window.PageControl().isTabVisible(1));
        QVERIFY(window.data().ADOConnectionServos().isReadOnly());

        Dataset& servos = window.data().ADOQueryFiltre();
        Dataset& fileServos = onFile.data().ADOQueryFiltre();
        QCOMPARE(servos.recordCount(), fileServos.recordCount());
        // Both lists are put on the same rank before either sheet is filled. The comparison
        // therefore also needs both queries to give the same order: otherwise rank 3 would be two
        // different servos.
        servos.moveTo(3);
        fileServos.moveTo(3);
        window.MEFAffichage();
        onFile.MEFAffichage();
        QCOMPARE(
            window.sheetPage().sheet().label("NomServo")->text(), onFile.sheetPage().sheet().label("NomServo")->text());
        QCOMPARE(window.sheetPage().charts().ChartVitesse->series(0)->count(),
            onFile.sheetPage().charts().ChartVitesse->series(0)->count());

        // Every filter of the filter file keeps the same servos.
        for (int k = 1; k <= 4; ++k) {
            // The filter is applied to both windows before the counts are compared, and the two
            // references taken above stay valid from one filter to the next.
            window.filters().Applique_Filtre(k);
            onFile.filters().Applique_Filtre(k);
            QCOMPARE(servos.recordCount(), fileServos.recordCount());
        }
        // The loop ends on filter 4; the first one is put back before records are picked for the
        // basket.
        window.filters().Applique_Filtre(1);
        auto* list = window.findChild<QWidget*>("JvDBgrdData");
        QVERIFY(list);
        // Return in the list adds the current record, so three different ranks make three entries
        // in the basket.
        for (int rec = 1; rec <= 3; ++rec) {
            servos.moveTo(rec);
            QTest::keyClick(list, Qt::Key_Return);
        }
        QCOMPARE(window.Panier().basket().Nb_Panier, 3);
        QTest::mouseClick(window.sheetPage().TypeGraphique->item(1), Qt::LeftButton);
        // More than one point in each of the first three series, one for each servo of the basket:
        // a series that exists but is empty would not do.
        for (int i = 0; i < 3; ++i)
            QVERIFY(window.sheetPage().charts().ChartVitesse->series(i)->count() > 1);
        // The picture is taken only when the variable names a file, and whether it could be saved
        // does not affect the test.
        const QString shot = qEnvironmentVariable("KESTROVA_WINDOW_SHOT");
        if (!shot.isEmpty())
            window.grab().save(shot);
        QVERIFY2(recorder.entries.isEmpty(), qPrintable(recorder.texts().join('\n')));
    }

    void updateModeWritesToTheServer()
    {
        KESTROVA_QREQUIRE_SERVER(*m_server);
        test::LocaleScope french(test::french());
        test::WorkingFolder folder(true, 10);
        const QString url = m_server->copyOf(folder.file(kDatabaseFileName), "fenetre_maj");
        QVERIFY2(!url.isEmpty(), qPrintable(m_server->error()));
        RecordingMessages recorder;
        // The address comes through the environment here, not through --base. It is removed right
        // after the start-up, with no check in between: a failing check would return and leave it
        // set for the tests that follow.
        qputenv("KESTROVA_BASE", url.toUtf8());
        MainWindow window({"kestrova", "M"}, folder.path());
        window.show();
        window.FormShow();
        qunsetenv("KESTROVA_BASE");
        QCOMPARE(window.data().ADOConnectionServos().displayName(), url);
        QVERIFY(!window.data().ADOConnectionServos().isReadOnly());
        QVERIFY(window.PageControl().isTabVisible(1));
        // The update page edits the servo; the save lands on the server. (The whole maintainer
        // session on a server is the update page's own test.)
        window.PageControl().setCurrentIndex(1);
        UpdatePage& update = window.updatePage();
        auto press
            = [&](Navigator::Button button) { QTest::mouseClick(update.DBNavigator1->button(button), Qt::LeftButton); };
        Dataset& servos = window.data().ADOQueryFiltre();
        servos.moveTo(2);
        // The key is noted before the edit, so the row can be found again on the server whatever
        // its rank in the list.
        const QVariant id = servos.value("Id");
        press(Navigator::Edit);
        servos.setText("Commentaires_testeur", "Relu sur le serveur");
        press(Navigator::Post);
        QVERIFY2(recorder.entries.isEmpty(), qPrintable(recorder.texts().join('\n')));
        QVERIFY(!servos.isEditing());

        // A second data module with its own connection reads the row, so the text comes from the
        // server and not from what the window still holds.
        DataModule reader;
        reader.openAll(folder.path(), DataModule::Mode::Consultation, url);
        // PostgreSQL turns unquoted names to lower case, so these mixed-case names need their
        // quotes.
        QSqlQuery query = reader.ADOConnectionServos().exec(
            "SELECT \"Commentaires_testeur\" FROM \"Donnees_Servos\" WHERE \"Id\" = ?", {id});
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), QString("Relu sur le serveur"));
    }

    // The club's server named as from another machine (reached here on the loopback address, the
    // test's server having no TLS): told once at the connection, mentioned on the About page; the
    // status text over the tabs stays what it is on the loopback address, which tells nothing.
    void clearTextToAnotherMachineIsToldOnceAndMentionedOnTheAboutPage()
    {
        KESTROVA_QREQUIRE_SERVER(*m_server);
        test::LocaleScope french(test::french());
        test::WorkingFolder folder(true, 4);
        // Only the copy matters here. The address it returns is checked but not kept, since the
        // next one is written by hand to name another host.
        QVERIFY2(!m_server->copyOf(folder.file(kDatabaseFileName), "fenetre_distante").isEmpty(),
            qPrintable(m_server->error()));
        const QString remote
            = QStringLiteral("postgresql://postgres@club.example.org:%1/fenetre_distante?hostaddr=127.0.0.1")
                  .arg(m_server->port());
        RecordingMessages recorder;
        MainWindow window({"kestrova", "--base", remote}, folder.path());
        window.show();
        window.FormShow();
        QCOMPARE(recorder.entries.size(), 1);
        QCOMPARE(recorder.entries[0].kind, MessageSink::Kind::Information);
        QCOMPARE(recorder.entries[0].text,
            QStringLiteral("La connexion au serveur « %1 » n'est pas chiffrée : les données et le mot de passe "
                           "circulent en clair sur le réseau. Pour chiffrer la connexion et vérifier le serveur, "
                           "ajoutez le paramètre sslmode=verify-full à l'adresse.")
                .arg(remote));
        auto* line = window.aboutPage().findChild<QLabel*>("LabelBase");
        QVERIFY(line);
        QCOMPARE(line->text(), QStringLiteral("Base de données : %1 (connexion non chiffrée)").arg(remote));
        // isHidden() reads the label's own state; isVisible() would also be false merely because
        // the About page is not the one shown.
        QVERIFY(!line->isHidden());
        window.FormShow(); // the start-up again, on the same server: nothing more to tell
        QCOMPARE(recorder.entries.size(), 1);

        const QString local = m_server->tcpUrl("fenetre_distante", m_server->port());
        MainWindow onLoopback({"kestrova", "--base", local}, folder.path());
        onLoopback.show();
        onLoopback.FormShow();
        // Still the one entry of the first window: the loopback address added none.
        QCOMPARE(recorder.entries.size(), 1);
        QCOMPARE(onLoopback.aboutPage().findChild<QLabel*>("LabelBase")->text(),
            QStringLiteral("Base de données : %1").arg(local));
        QCOMPARE(window.StaticText1().text(), onLoopback.StaticText1().text());

        MainWindow onFile({"kestrova"}, folder.path());
        onFile.show();
        onFile.FormShow();
        QVERIFY(onFile.aboutPage().findChild<QLabel*>("LabelBase")->isHidden());
    }

    void badAddressesStopStartUpWithAFrenchTextWithoutThePassword()
    {
        KESTROVA_QREQUIRE_SERVER(*m_server);
        test::WorkingFolder folder(true, 4);
        // These parameters lead to the running server through its socket, so the first address
        // fails only on its database, which no test creates. The second fails on port 0.
        const QString socket = QStringLiteral("?host=%1&port=%2").arg(m_server->socketFolder()).arg(m_server->port());
        const QStringList urls
            = {"postgresql://postgres:Tr3sSecret@/nulle_part" + socket, "postgresql://postgres:Tr3sSecret@/x?port=0"};
        // --base comes last with no address after it. The constructor accepts that; it is
        // FormShow() that throws.
        MainWindow withoutAddress({"kestrova", "M", "--base"}, folder.path());
        QVERIFY_THROWS_EXCEPTION(AppError, withoutAddress.FormShow());
        for (const QString& url : urls) {
            MainWindow window({"kestrova", "--base", url}, folder.path());
            try {
                window.FormShow();
                // Reached only if FormShow() did not throw; it ends the test there.
                QFAIL("no error");
            } catch (const AppError& error) {
                // Either opening is accepted, as an address may be refused when it is read or when
                // the connection is tried.
                QVERIFY2(
                    error.message().startsWith("Connexion impossible") || error.message().startsWith("Adresse de base"),
                    qPrintable(error.message()));
                // Both addresses carry this password, so it is looked for in the error's text and
                // in the title for each of them.
                QVERIFY(!error.message().contains("Tr3sSecret"));
                QVERIFY(!window.windowTitle().contains("Tr3sSecret"));
            }
        }
    }

private:
    std::unique_ptr<test::PostgresServer> m_server;
};

int main(int argc, char** argv)
{
    // Made before the test object and so destroyed after it: widgets need a living application.
    kestrova::Application app(argc, argv);
    ServerWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ServerWindowTest.moc"
