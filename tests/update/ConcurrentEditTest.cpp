// Two maintainers on one database, a SQLite file or a server: the page's save of a servo that the
// other station changed meanwhile is refused with its message, the typed values stay in the
// controls, and "Annule modification" shows the servo as the other station left it.
#include "EditFixture.h"
#include "app/Application.h"

using namespace kestrova;
using test::EditFixture;

class ConcurrentEditTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_server = std::make_unique<test::PostgresServer>(); }
    void cleanupTestCase() { m_server.reset(); }

    void saveOfAServoChangedElsewhereIsRefused_data()
    {
        QTest::addColumn<bool>("onServer");
        QTest::newRow("fichier SQLite") << false;
        QTest::newRow("serveur") << true;
    }

    void saveOfAServoChangedElsewhereIsRefused()
    {
        QFETCH(bool, onServer);
        if (onServer)
            KESTROVA_QREQUIRE_SERVER(*m_server);
        EditFixture f({}, onServer ? m_server.get() : nullptr);
        DataModule other;
        other.openAll(f.folder.path(), DataModule::Mode::Update, f.url);
        QCOMPARE(other.ADOQueryFiltre().value("Id"), f.servo().value("Id"));

        f.press(f.update->DBNavigator1, Navigator::Edit);
        f.typeField("DBEditServo", "Nom du second poste");
        other.ADOQueryFiltre().edit();
        other.ADOQueryFiltre().setText("Poids", "77,5");
        other.ADOQueryFiltre().post();

        f.press(f.update->DBNavigator1, Navigator::Post);
        QCOMPARE(f.messages.entries.size(), 1);
        QCOMPARE(f.messages.entries.front().kind, MessageSink::Kind::Error);
        QVERIFY2(
            f.messages.entries.front().text.startsWith("Un autre poste a modifié ce servo depuis que vous l'avez lu"),
            qPrintable(f.messages.entries.front().text));
        QVERIFY(f.servo().isEditing());
        QVERIFY(f.update->DBNavigator1->button(Navigator::Post)->isVisible());
        QCOMPARE(f.find<QLineEdit>("DBEditServo")->text(), QStringLiteral("Nom du second poste"));

        f.press(f.update->DBNavigator1, Navigator::Cancel);
        QVERIFY(!f.servo().isEditing());
        QCOMPARE(f.find<QLineEdit>("DBEditPoids")->text(), QStringLiteral("77,5"));
        QVERIFY(f.find<QLineEdit>("DBEditServo")->text() != QStringLiteral("Nom du second poste"));
    }

private:
    std::unique_ptr<test::PostgresServer> m_server;
};

int main(int argc, char** argv)
{
    kestrova::Application app(argc, argv);
    ConcurrentEditTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ConcurrentEditTest.moc"
