// Memos of several megabytes on the update page: the memo boxes hold the whole text, and a save
// after typing stores all of it, line ends included.
#include "EditFixture.h"

#include <QPlainTextEdit>
#include <QTextCursor>

using namespace kestrova;
using test::EditFixture;

class LongMemoTest : public QObject {
    Q_OBJECT

private slots:
    void typingAtTheEndOfATenMegabyteMemoSavesItWhole()
    {
        // Lines ending in CR LF, as memos converted from the original database have them.
        const QString line = QStringLiteral("Essai de tenue au neutre, à 6,0 v : écart mesuré après 100 cycles.\r\n");
        const QString memo = line.repeated(10 * 1024 * 1024 / line.size());
        const QString other = QStringLiteral("Données\r\nconstructeur");
        EditFixture f([&](Database& db) {
            db.exec(QStringLiteral("UPDATE Donnees_Servos SET Commentaires_testeur = ?, Donnees_constructeur = ?"),
                {memo, other});
        });
        auto* box = f.find<QPlainTextEdit>(QStringLiteral("DBMemoCommentaires_testeur"));
        QVERIFY(box);
        QCOMPARE(box->document()->blockCount(), memo.count(u'\n') + 1);
        EditFixture::press(f.update->DBNavigator1, Navigator::Edit);
        box->setFocus();
        box->moveCursor(QTextCursor::End);
        EditFixture::keys(box, QStringLiteral("Fin."));
        EditFixture::press(f.update->DBNavigator1, Navigator::Post);
        QCOMPARE(f.servo().state(), Dataset::State::Browse);
        QSqlQuery stored = f.data.ADOConnectionServos().exec(
            QStringLiteral("SELECT Commentaires_testeur, Donnees_constructeur FROM Donnees_Servos WHERE Id = ?"),
            {f.servo().value("Id")});
        QVERIFY(stored.next());
        const QString saved = stored.value(0).toString();
        QCOMPARE(saved.size(), memo.size() + 4);
        QVERIFY(saved == memo + QStringLiteral("Fin."));
        QCOMPARE(stored.value(1).toString(), other);
    }
};

QTEST_MAIN(LongMemoTest)
#include "LongMemoTest.moc"
