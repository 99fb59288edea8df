// The "A propos de..." page: side texts, their absence messages, layout, links and versions.
#include "app/AboutPage.h"

#include "TestSupport.h"
#include "app/Launches.h"
#include "common/Messages.h"
#include "common/SideText.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QtTest>

using namespace kestrova;

// Each test builds its own AboutPage and checks what its widgets show, finding them by object name
// or, for the groups, by title. The side text tests write files into a temporary working folder,
// read them with readSideTexts and hand the result to showSideTexts, while a RecordingMessages
// created beforehand collects the messages. The other tests check the fixed layout, the version
// label filled on request, and the documentation link, whose opening is caught by a replacement
// URL opener.
class AboutPageTest : public QObject {
    Q_OBJECT

private:
    // The file closes when the helper returns, so its bytes are on disk before the page reads
    // them. A failed QVERIFY here marks the test as failed but leaves only this helper, not the
    // calling test.
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // The name must be that of an existing memo, since the result of findChild is used without a
    // null check.
    static QString memo(AboutPage& page, const char* name)
    {
        return page.findChild<QPlainTextEdit*>(QLatin1String(name))->toPlainText();
    }

private slots:
    void loadsBothTextsWithTheirAccents()
    {
        test::WorkingFolder folder(false);
        // The two files differ in encoding on purpose: this one is Windows-1252 with CRLF line
        // ends, the next UTF-8 with LF. The "œ" exists in Windows-1252 but not in Latin-1, so
        // decoding as Latin-1 would fail the comparison below.
        writeFile(folder.file(QStringLiteral("Kestrova.txt")),
            encodeWindows1252(QStringLiteral("Début des mesures : été 2004\r\nDeuxième banc, cœur refait\r\n")));
        writeFile(folder.file(QStringLiteral("Contributeurs.txt")), QStringLiteral("Merci à l'équipe\n").toUtf8());
        RecordingMessages recorded;
        AboutPage page;
        page.showSideTexts(readSideTexts(folder.path()));
        QVERIFY(recorded.entries.isEmpty());
        // CRLF pairs come out as single line feeds, and the line end closing the file adds no
        // empty last line.
        QCOMPARE(memo(page, "Memo1"), QStringLiteral("Début des mesures : été 2004\nDeuxième banc, cœur refait"));
        QCOMPARE(memo(page, "Memo2"), QStringLiteral("Merci à l'équipe"));
        QVERIFY(page.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->isReadOnly());

        // Reloading from a folder without the files leaves no text from them behind.
        QFile::remove(folder.file(QStringLiteral("Kestrova.txt")));
        page.showSideTexts(readSideTexts(folder.path()));
        QCOMPARE(memo(page, "Memo1"), QString());
        QCOMPARE(memo(page, "Memo2"), QStringLiteral("Merci à l'équipe"));
        // The first load recorded nothing, so this single entry comes from the reload, and the
        // file still present causes none.
        QCOMPARE(recorded.texts(), QStringList{QStringLiteral("Fichier Kestrova.txt absent")});
    }

    void longTextIsCutAtOneMegabyte()
    {
        test::WorkingFolder folder(false);
        // 1023 letters and a line feed make 1024 bytes, so 3 * 1024 lines give 3 MB, three times
        // what is read.
        const QByteArray line = QByteArray(1023, 'a') + "\n";
        writeFile(folder.file(QStringLiteral("Kestrova.txt")), line.repeated(3 * 1024));
        // Present so that the cut is the only thing reported.
        writeFile(folder.file(QStringLiteral("Contributeurs.txt")), "Merci\n");
        RecordingMessages recorded;
        AboutPage page;
        page.showSideTexts(readSideTexts(folder.path()));
        QCOMPARE(memo(page, "Memo1").size(), 1024 * 1024 - 1); // 1 024 whole lines, the last line end dropped
        QCOMPARE(recorded.texts(),
            QStringList{
                QStringLiteral("Le fichier Kestrova.txt dépasse la taille lue (1 Mo) : la suite est ignorée.")});
    }

    void reportsBothMissingFilesInOrder()
    {
        test::WorkingFolder folder(false);
        RecordingMessages recorded;
        AboutPage page;
        page.showSideTexts(readSideTexts(folder.path()));
        // The extra parentheses keep the macro from taking the comma inside the braces as an
        // argument separator.
        QCOMPARE(recorded.texts(),
            (QStringList{
                QStringLiteral("Fichier Kestrova.txt absent"), QStringLiteral("Fichier Contributeurs.txt absent")}));
        for (const auto& entry : recorded.entries)
            QVERIFY(entry.kind == MessageSink::Kind::Information);
    }

    void groupsStandAtTheirPlaces()
    {
        AboutPage page;
        struct Group {
            const char* caption;
            int top, height;
        } groups[] = {{"... du programme \"kestrova\"", 10, 81}, {"... des contributeurs", 95, 122},
            {"... des résultats des mesures", 220, 106}, {"... de la vie de ce projet", 328, 305},
            {"... de la documentation sur les mesures et ce programme", 639, 46}};
        const QList<QGroupBox*> boxes = page.findChildren<QGroupBox*>();
        // findChildren searches at every depth, so a group box nested in another would also be
        // counted.
        QCOMPARE(boxes.size(), 5);
        for (const Group& expected : groups) {
            auto found = std::find_if(boxes.begin(), boxes.end(),
                [&](QGroupBox* box) { return box->title() == QString::fromUtf8(expected.caption); });
            QVERIFY2(found != boxes.end(), expected.caption);
            QCOMPARE((*found)->geometry(), QRect(5, expected.top, 996, expected.height));
            QVERIFY((*found)->font().bold());
        }
        // The memo numbers run against the page order: Memo2 sits in the contributors group at 95,
        // Memo1 in the project life group at 328.
        QCOMPARE(page.findChild<QPlainTextEdit*>(QStringLiteral("Memo2"))->parentWidget()->geometry().top(), 95);
        QCOMPARE(page.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->parentWidget()->geometry().top(), 328);
        QCOMPARE(page.findChild<QLabel*>(QStringLiteral("Label74"))->text(), QStringLiteral("Kestrova v3.0"));
        QCOMPARE(page.findChild<QLabel*>(QStringLiteral("Label74"))->y(), 688);
    }

    void showsTheRunningSystemVersion()
    {
        AboutPage page;
        auto* wind = page.findChild<QLabel*>(QStringLiteral("Wind"));
        // The label stays empty until writeSystemVersion is called; building the page does not
        // fill it.
        QVERIFY(wind->text().isEmpty());
        page.writeSystemVersion();
        QVERIFY(wind->text().contains(QStringLiteral("   (Build ")));
        QVERIFY(wind->alignment() & Qt::AlignRight);
        // QRect::right() is left + width - 1, so this is the same last column as the groups': 5 +
        // 996 - 1 = 1000.
        QCOMPARE(wind->geometry().right(), 1000);
    }

    void documentationLinkOpensTheWorkingFolderDocument()
    {
        test::WorkingFolder folder(false);
        writeFile(folder.file(QStringLiteral("kestrova.doc")), "{\\rtf1 }");
        QList<QUrl> opened;
        setUrlOpener([&](const QUrl& url) {
            opened << url;
            return true;
        });
        AboutPage page;
        auto* link = page.findChild<QLabel*>(QStringLiteral("Label16"));
        QCOMPARE(link->text(), QStringLiteral("Documentation au format Word"));
        QVERIFY(link->font().underline());
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
        // The right click comes first, while the list is empty, so the single entry counted later
        // can only come from the left click.
        QTest::mouseClick(link, Qt::RightButton);
        QVERIFY(opened.isEmpty());
        QTest::mouseClick(link, Qt::LeftButton);
        // The lambda refers to the local list, so it is replaced before the list goes away, and
        // before the comparisons, which leave the test when they fail.
        setUrlOpener({});
        QCOMPARE(opened.size(), 1);
        // Comparing QFileInfo objects asks whether both name the same file, whatever the spelling
        // of the paths.
        QCOMPARE(QFileInfo(opened[0].toLocalFile()), QFileInfo(folder.file(QStringLiteral("kestrova.doc"))));
    }
};

QTEST_MAIN(AboutPageTest)
#include "AboutPageTest.moc"
