// "Publier le site…" in the main window: in update mode only, the site written where the user
// chose, the outcome told; the progress dialog's cancel button leaves nothing.
#include "TestSupport.h"
#include "app/MainWindow.h"
#include "common/Errors.h"
#include "common/Messages.h"
#include "export/FileChooser.h"

#include <QAction>
#include <QDir>
#include <QProgressDialog>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace kestrova;

namespace {

// Runs the main window on a temporary working folder, triggers its publishing action and checks
// both the recorded messages and the files on disk. The locale, folder and message recorder are
// declared before the window because they must exist when it is built and outlive it. The
// publication takes place inside trigger(), so whatever must happen while the progress dialog is
// open is queued on a timer beforehand.
struct Window {
    test::LocaleScope locale{test::french()};
    test::WorkingFolder folder{true, 6};
    RecordingMessages messages;
    MainWindow window;
    // The argument "M" opens the program in update mode; without it the window is for
    // consultation.
    explicit Window(bool update)
        : window(update ? QStringList{"kestrova", "M"} : QStringList{"kestrova"}, folder.path())
    {
        window.show();
        window.FormShow();
    }
    // Looked up by object name, so the result is null when the window did not create the action.
    QAction* action() { return window.findChild<QAction*>(QStringLiteral("PublierSite")); }
};

} // namespace

class PublishActionTest : public QObject {
    Q_OBJECT
private slots:
    void onlyInUpdateMode()
    {
        {
            // The inner block closes the consultation window before the update one opens.
            Window consultation(false);
            QVERIFY(!consultation.action());
        }
        Window update(true);
        QVERIFY(update.action());
        QCOMPARE(update.action()->text(), QStringLiteral("Publier le site…"));
        auto* button = update.window.findChild<QToolButton*>(QStringLiteral("BoutonPublierSite"));
        // isVisible() is true only if the parents are shown too, hence the show() in the
        // constructor.
        QVERIFY(button && button->isVisible());
    }

    void publishesWhereChosenAndReplacesAfterConfirmation()
    {
        Window w(true);
        ChosenFile chosen(w.folder.file(QStringLiteral("site")));
        bool dialogSeen = false;
        // Queued before trigger(), which returns only once the publication is over; the timer
        // fires when events are processed during it, and finding the dialog then proves that it
        // was displayed.
        QTimer::singleShot(0, &w.window,
            [&] { dialogSeen = w.window.findChild<QProgressDialog*>(QStringLiteral("PublicationSite")) != nullptr; });
        w.action()->trigger();
        QVERIFY(dialogSeen);
        QVERIFY(QFile::exists(w.folder.file(QStringLiteral("site/index.html"))));
        QCOMPARE(w.messages.entries.size(), 1);
        QCOMPARE(w.messages.entries[0].kind, MessageSink::Kind::Information);
        QVERIFY(w.messages.entries[0].text.startsWith(QStringLiteral("Site publié dans « ")));

        w.messages.clear();
        // The folder now exists, so the second run asks first. With the answer no, a single entry
        // means that no report of success followed.
        w.messages.confirmAnswer = false;
        w.action()->trigger();
        QCOMPARE(w.messages.entries.size(), 1); // the question only: nothing replaced
        QCOMPARE(w.messages.entries[0].kind, MessageSink::Kind::Confirmation);
        QVERIFY(w.messages.entries[0].text.contains(QStringLiteral("existe déjà")));
    }

    void cancelLeavesNothing()
    {
        Window w(true);
        ChosenFile chosen(w.folder.file(QStringLiteral("site")));
        // Cancels from within the run, as a click would.
        QTimer::singleShot(0, &w.window, [&] {
            if (auto* dialog = w.window.findChild<QProgressDialog*>(QStringLiteral("PublicationSite")))
                dialog->cancel();
        });
        // The stop leaves trigger() as an exception, so the caller has to catch it.
        QVERIFY_THROWS_EXCEPTION(AppError, w.action()->trigger());
        QVERIFY(!QFile::exists(w.folder.file(QStringLiteral("site"))));
        // The unfinished site has a name starting with a dot, listed only with the Hidden flag.
        const QStringList hidden
            = QDir(w.folder.path()).entryList({QStringLiteral(".site*")}, QDir::AllEntries | QDir::Hidden);
        QCOMPARE(hidden, QStringList{});
    }
};

QTEST_MAIN(PublishActionTest)
#include "PublishActionTest.moc"
