// The program started on a working folder whose database file is an Access file.
#include "Fixtures.h"
#include "app/MainWindow.h"
#include "common/Errors.h"
#include "common/Messages.h"
#include "convert/AccessStartup.h"
#include "convert/DatabaseFile.h"
#include "data/Schema.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace kestrova;

namespace {

// A start that ends with this text got past the conversion and opened its result. The tests
// therefore use it as the mark of a conversion that succeeded.
const QString kNotKestrova = QStringLiteral("Base de données incomplète : la table « Donnees_Servos » est absente.");

// The error that ends the start-up, as the program shows it.
QString startUpError(MainWindow& window)
{
    window.show();
    // FormShow is called directly so that the AppError it throws comes back as text. A start that
    // throws nothing gives "no error", which matches none of the expected messages.
    return test::thrownMessage([&] { window.FormShow(); });
}

QStringList filesIn(const QString& folder)
{
    // Hidden files count too, so a temporary file left under a dotted name makes a comparison
    // fail. Sorting by name gives the expected lists a fixed order.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

// Each test runs the real start-up on a folder of its own, then checks three things: the message
// that ended it, the names left in the working folder, and file hashes that show whether an
// original kept its bytes. Answers to questions come from a RecordingMessages set up before the
// start, so no one has to be at the screen.
class ConvertWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void updateModeAsksThenConvertsInPlace();
    void updateModeAnsweredNonEndsAsForAnUnusableDatabase();
    void updateModeRefusesWhenTheNameForTheOriginalIsTaken();
    void consultationModeConvertsIntoTheCacheOnly();
    void stalledConverterShowsTheDialogAndAnnulerStopsIt();

private:
    void needFixtures();
    // After a conversion in place this path holds the SQLite result, and the Access original is
    // found at kept().
    QString database() const { return QDir(m_folder->path()).filePath(kDatabaseFileName); }
    QString kept() const { return QDir(m_folder->path()).filePath(convert::kKeptAccessFileName); }

    // Replaced by init before every test, which deletes the previous test's folder with its
    // contents.
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<QTemporaryDir> m_cache;
    QString northwind;
};

void ConvertWindowTest::needFixtures()
{
    if (test::accessFixtureFolder().isEmpty()) {
        if (test::fixturesRequired())
            QFAIL(qPrintable(test::fixturesAbsentText()));
        QSKIP(qPrintable(test::fixturesAbsentText()));
    }
}

void ConvertWindowTest::init()
{
    convert::setConverterProgram(test::converterCommand());
    m_folder = std::make_unique<QTemporaryDir>();
    m_cache = std::make_unique<QTemporaryDir>();
    // Set before any window is built, so that converted copies land in the test's own cache folder
    // and not in the user's.
    qputenv("XDG_CACHE_HOME", m_cache->path().toUtf8());
    northwind = test::accessFixture("northwind-jet3.mdb");
    // The stalled converter test writes its own database file, so an absent fixture folder must
    // not make init fail.
    if (!test::accessFixtureFolder().isEmpty()) {
        QFile::copy(northwind, database());
        // QFile::copy also copies the permissions. A fixture stored read-only would otherwise give
        // a database that cannot be opened for writing.
        QFile::setPermissions(database(), QFile::ReadOwner | QFile::WriteOwner);
    }
}

void ConvertWindowTest::cleanup()
{
    convert::setConverterProgram(QString());
    qunsetenv("XDG_CACHE_HOME");
}

// Oui: the original kept beside under its new name, the result opened (here it holds the
// sample's tables, not kestrova's, so the program's schema check is what stops the start).
void ConvertWindowTest::updateModeAsksThenConvertsInPlace()
{
    needFixtures();
    RecordingMessages messages;
    messages.questionAnswer = MessageSink::Answer::Yes;
    // The "M" argument starts the update mode; the consultation test leaves it out.
    MainWindow window({"kestrova", "M"}, m_folder->path());
    QCOMPARE(startUpError(window), kNotKestrova);
    QCOMPARE(messages.texts(), QStringList({convert::conversionQuestion()}));
    QCOMPARE(filesIn(m_folder->path()), QStringList({convert::kKeptAccessFileName, kDatabaseFileName}));
    // Equal hashes show that the original was kept byte for byte under its new name.
    QCOMPARE(test::fileHash(kept()), test::fileHash(northwind));
    QCOMPARE(convert::examineFile(database()).format, convert::FileFormat::Sqlite);
    // The window's connection stays usable after the start has failed, so the converted rows can
    // be counted through it.
    QSqlQuery orders = window.data().ADOConnectionServos().exec("SELECT count(*) FROM Orders");
    QVERIFY(orders.next());
    QCOMPARE(orders.value(0).toInt(), 830);
    QVERIFY(!window.data().ADOConnectionServos().isReadOnly());
}

void ConvertWindowTest::updateModeAnsweredNonEndsAsForAnUnusableDatabase()
{
    needFixtures();
    RecordingMessages messages;
    messages.questionAnswer = MessageSink::Answer::No;
    MainWindow window({"kestrova", "M"}, m_folder->path());
    QCOMPARE(startUpError(window), convert::notConvertedMessage());
    QCOMPARE(filesIn(m_folder->path()), QStringList({kDatabaseFileName}));
    QCOMPARE(test::fileHash(database()), test::fileHash(northwind));
}

void ConvertWindowTest::updateModeRefusesWhenTheNameForTheOriginalIsTaken()
{
    needFixtures();
    // A different Access file takes the name, so that its hash tells it from the database. Had the
    // program overwritten it with the original, the last comparison would find the Northwind hash.
    QFile::copy(test::accessFixture("dates-jet4.mdb"), kept());
    RecordingMessages messages;
    // The answer is Yes, so the refusal can only come from the name being taken.
    messages.questionAnswer = MessageSink::Answer::Yes;
    MainWindow window({"kestrova", "M"}, m_folder->path());
    QCOMPARE(startUpError(window),
        QStringLiteral(
            "La base Access n'est pas convertie : le fichier « Tests Servos v31.access.mdb » existe déjà dans "
            "le dossier de travail. Déplacez-le ou renommez-le, puis relancez kestrova."));
    QCOMPARE(filesIn(m_folder->path()), QStringList({convert::kKeptAccessFileName, kDatabaseFileName}));
    QCOMPARE(test::fileHash(database()), test::fileHash(northwind));
    QCOMPARE(test::fileHash(kept()), test::fileHash(test::accessFixture("dates-jet4.mdb")));
}

// No question, the working folder untouched, the copy in the user's cache opened read-only and
// reused at the next start.
void ConvertWindowTest::consultationModeConvertsIntoTheCacheOnly()
{
    needFixtures();
    RecordingMessages messages;
    QString copy;
    QDateTime written;
    for (int start = 0; start < 2; ++start) {
        MainWindow window({"kestrova"}, m_folder->path());
        QCOMPARE(startUpError(window), kNotKestrova);
        copy = window.data().ADOConnectionServos().handle().databaseName();
        QVERIFY(copy.startsWith(m_cache->path()));
        QVERIFY(window.data().ADOConnectionServos().isReadOnly());
        // The first pass notes the time and so compares it with itself. The second pass is the
        // real check: a copy written again would carry a later time.
        if (start == 0)
            written = QFileInfo(copy).lastModified();
        QCOMPARE(QFileInfo(copy).lastModified(), written);
    }
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(filesIn(m_folder->path()), QStringList({kDatabaseFileName}));
    QCOMPARE(test::fileHash(database()), test::fileHash(northwind));
    QCOMPARE(filesIn(QFileInfo(copy).absolutePath()).size(), 2); // the copy and what it was made from
}

// A converter that prints one line and then makes no progress (a slow shared folder): the
// dialog shows all the same, and its Annuler stops the conversion, changing nothing.
void ConvertWindowTest::stalledConverterShowsTheDialogAndAnnulerStopsIt()
{
    QFile access(database());
    QFile::remove(database());
    QVERIFY(access.open(QIODevice::WriteOnly));
    // The length is given because the literal contains zero bytes and would otherwise end at the
    // first one: 4 + 15 + 1 = 20 bytes, then 2028 zeros to reach 2048.
    access.write(QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(2048 - 20, '\0'));
    access.close();
    const QByteArray original = test::fileHash(database());
    // Kept out of the working folder, whose file list is compared at the end.
    const QString stalled = QDir(m_cache->path()).filePath("stalled-convert");
    QFile script(stalled);
    QVERIFY(script.open(QIODevice::WriteOnly));
    // exec makes sleep take the place of the shell, so stopping the process the program started
    // stops the sleep as well.
    script.write("#!/bin/sh\nprintf 'Clients\\t1\\t100\\n'\nexec sleep 20\n");
    // Closed before it is run: this writes out the buffered text, and Linux refuses to execute a
    // file still open for writing.
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    convert::setConverterProgram(stalled);

    RecordingMessages messages;
    messages.questionAnswer = MessageSink::Answer::Yes;
    MainWindow window({"kestrova", "M"}, m_folder->path());
    bool seen = false;
    QTimer watch;
    connect(&watch, &QTimer::timeout, [&] {
        auto* dialog = window.findChild<QProgressDialog*>();
        if (!dialog || !dialog->isVisible() || seen)
            return;
        seen = true;
        auto* annuler = dialog->findChild<QPushButton*>();
        QVERIFY(annuler);
        QCOMPARE(annuler->text(), QStringLiteral("Annuler"));
        QTest::mouseClick(annuler, Qt::LeftButton);
    });
    // Started before the start-up, which returns only once the conversion has ended. The timer
    // fires from the event loop running meanwhile, and seen limits it to one click.
    watch.start(50);
    QCOMPARE(startUpError(window), QStringLiteral("Conversion de la base Access interrompue."));
    // Shows that the dialog really appeared, which the message alone would not prove.
    QVERIFY(seen);
    QCOMPARE(filesIn(m_folder->path()), QStringList({kDatabaseFileName}));
    QCOMPARE(test::fileHash(database()), original);
}

QTEST_MAIN(ConvertWindowTest)
#include "ConvertWindowTest.moc"
