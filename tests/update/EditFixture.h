// The update page on a plain widget over a copy of the demo database opened for update, with
// helpers that drive its controls the way a user does.
#pragma once

#include "PostgresServer.h"
#include "TestSupport.h"
#include "common/Messages.h"
#include "data/DataModule.h"
#include "update/Navigator.h"
#include "update/PointGrid.h"
#include "update/UpdatePage.h"

#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

namespace kestrova::test {

struct EditFixture {
    // With a server, the demo database is copied there and the page works on that copy.
    explicit EditFixture(const std::function<void(Database&)>& prepare = {}, PostgresServer* server = nullptr)
    {
        page.resize(1200, 770);
        update = new UpdatePage(&page, data);
        update->showBrowsingButtons();
        if (prepare) {
            Database db;
            db.create(folder.file(QStringLiteral("Tests Servos v31.mdb")));
            prepare(db);
        }
        if (server) {
            static int copies = 0;
            url = server->copyOf(
                folder.file(QStringLiteral("Tests Servos v31.mdb")), QStringLiteral("page%1").arg(++copies));
            if (url.isEmpty())
                QFAIL(qPrintable(server->error()));
        }
        data.openAll(folder.path(), DataModule::Mode::Update, url);
        update->writeLabel1();
        page.show();
        QApplication::setActiveWindow(&page);
        // What the showing posted (layouts above all) is handled before the first click, as
        // it is before a user's.
        QCoreApplication::processEvents();
    }

    Dataset& servo() { return data.ADOQueryFiltre(); }
    Dataset& list(int n) { return data.measurementList(n); }
    template <typename T = QWidget> T* find(const QString& name) { return page.findChild<T*>(name); }

    // Clicks a navigator button with the mouse: errors reach the generic error dialog.
    static void press(Navigator* navigator, Navigator::Button button)
    {
        QTest::mouseClick(navigator->button(button), Qt::LeftButton);
    }
    // Types characters one key at a time (accents included).
    static void keys(QWidget* widget, const QString& text)
    {
        for (const QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(widget, &press);
            QApplication::sendEvent(widget, &release);
        }
    }
    // Types a text over the content of an edit and confirms it with Enter.
    static void type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        keys(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    void typeField(const QString& name, const QString& text) { type(find<QLineEdit>(name), text); }
    // Types one point into the grid panel of the current point.
    static void typePoint(PointGrid* grid, const QStringList& values)
    {
        const int panel = grid->currentPanel();
        QVERIFY(panel >= 0);
        for (int c = 0; c < values.size(); ++c)
            type(grid->edit(panel, c), values[c]);
    }
    // Saves a picture of the widget when KESTROVA_SHOT_DIR names a folder (to look at by eye).
    static void saveShot(QWidget* widget, const QString& name)
    {
        const QString dir = qEnvironmentVariable("KESTROVA_SHOT_DIR");
        if (!dir.isEmpty())
            widget->grab().save(dir + u'/' + name);
    }
    int storedPoints(const QVariant& id, double voltage)
    {
        QSqlQuery q = data.ADOConnectionServos().exec(
            QStringLiteral("SELECT COUNT(*) FROM \"Donnees_Mesures\" WHERE \"Id\" = ? AND \"V1\" = ?"), {id, voltage});
        q.next();
        return q.value(0).toInt();
    }

    LocaleScope locale{french()};
    WorkingFolder folder;
    QString url; // the server database, empty for the folder's file
    RecordingMessages messages;
    DataModule data;
    QWidget page;
    UpdatePage* update = nullptr;
};

} // namespace kestrova::test
