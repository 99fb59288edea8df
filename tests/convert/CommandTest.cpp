// kestrova-convert as a user runs it: its messages, its exit status, and the files it leaves.
#include "Fixtures.h"
#include "convert/CommandLine.h"
#include "data/Database.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace kestrova;
using namespace kestrova::convert;

namespace {

// The exit code is -1 when a signal ended the process, so a crash cannot pass for the 0, 1 or 2
// that the tests expect.
struct CommandRun {
    int exitCode = -1;
    QString output;
    QString errors;
};

// Runs the converter and waits up to 60 seconds for it. inChild, when given, runs in the child
// process between fork and exec, so a variable or limit it sets reaches the converter and leaves
// the test program as it was.
CommandRun runCommand(const QStringList& arguments, const std::function<void()>& inChild = {})
{
    QProcess process;
    if (inChild)
        process.setChildProcessModifier(inChild);
    process.start(test::converterCommand(), arguments);
    process.waitForFinished(60000);
    // The two streams stay apart because some tests demand an empty output next to a filled error
    // stream. Both are read as UTF-8, since the messages hold accents and French quotes.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

// Hidden files are listed too, so a temporary file whose name starts with a dot cannot go
// unnoticed. The names come sorted, which lets tests compare the whole list with a literal one.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// The whole fixture is read into memory, so that damaged variants can be written elsewhere and the
// fixture itself stays as it is.
QByteArray fixtureBytes(const QString& name)
{
    QFile file(test::accessFixture(name));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// ASSERT_TRUE needs a function that returns void, and its failure leaves this helper alone: the
// calling test is marked failed but runs on. The file closes on return, so the bytes are on disk
// before a converter starts.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Bytes that look like nothing in particular, the same on every run.
QByteArray noise(qsizetype size)
{
    // The fixed seed keeps the damage identical, and with it the errors libmdb reports, which some
    // expected messages quote.
    QRandomGenerator generator(15);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

// The array comes by value, so the caller's bytes are not changed. As many bytes are replaced as
// are put in, so everything behind them keeps its offset.
QByteArray overwritten(QByteArray bytes, qsizetype at, const QByteArray& with)
{
    bytes.replace(at, with.size(), with);
    return bytes;
}

} // namespace

// Each bad input: a French message, a non-zero status, and nothing written.
TEST(ConvertCommand, badInputIsRefusedAndNothingIsWritten)
{
    KESTROVA_NEED_ACCESS_FIXTURES();
    QTemporaryDir sources;
    QTemporaryDir target;
    const QByteArray northwind = fixtureBytes("northwind-jet3.mdb");
    const QDir in(sources.path());
    writeFile(in.filePath("notes.txt"), "Servos de Jean\n");
    writeFile(in.filePath("vide.mdb"), QByteArray());
    // 1500000 bytes are 732 pages of 2048 bytes plus 864, so this cut falls inside a page. The
    // next file ends exactly on a page boundary, at 1499136 bytes, where a test for a whole number
    // of pages would find nothing wrong.
    writeFile(in.filePath("coupe.mdb"), northwind.left(1500000));
    writeFile(in.filePath("coupe-page.mdb"), northwind.left(732 * 2048));
    // One page remains: the header is whole, yet the file must still be reported as cut short, not
    // as something other than Access.
    writeFile(in.filePath("entete.mdb"), northwind.left(2048));
    // A single byte of the header changes and the length stays right, so the file is still
    // recognised as Access and the complaint is about its header.
    writeFile(in.filePath("version.mdb"), overwritten(northwind, 0x14, QByteArray(1, char(0x7F))));
    // Page 2 starts at byte 4096. With noise there, the failure comes while reading the catalogue,
    // before any table is reached.
    writeFile(in.filePath("catalogue.mdb"), overwritten(northwind, 2 * 2048, noise(2048)));
    writeFile(
        in.filePath("definition.mdb"), overwritten(northwind, 449 * 2048, noise(2048))); // where Orders is described
    // Eleven pages, 460 to 470, become noise while the catalogue and the definitions stay whole,
    // so the damage shows when rows are read. By then the conversion is well under way, and it
    // must still leave nothing behind.
    writeFile(in.filePath("donnees.mdb"), overwritten(northwind, 460 * 2048, noise(11 * 2048)));
    const QString dest = QDir(target.path()).filePath("base.sqlite");
    struct Case {
        QString source;
        QString message;
    };
    // Some messages stop in the middle of a sentence because libmdb's own words follow; the loop
    // compares only the beginning. The file absente.mdb is not written above, which makes it the
    // missing one.
    const QList<Case> cases = {
        {in.filePath("absente.mdb"), QStringLiteral("Fichier introuvable : « %1 ».").arg(in.filePath("absente.mdb"))},
        {in.filePath("notes.txt"),
            QStringLiteral("« %1 » n'est ni une base Access ni une base SQLite.").arg(in.filePath("notes.txt"))},
        {in.filePath("vide.mdb"),
            QStringLiteral("« %1 » n'est ni une base Access ni une base SQLite.").arg(in.filePath("vide.mdb"))},
        {sources.path(), QStringLiteral("« %1 » n'est pas un fichier.").arg(sources.path())},
        {in.filePath("coupe.mdb"),
            QStringLiteral(
                "« coupe.mdb » est une base Access tronquée : le fichier s'arrête avant la fin de ses pages.")},
        {in.filePath("coupe-page.mdb"),
            QStringLiteral(
                "« coupe-page.mdb » est une base Access tronquée : le fichier s'arrête avant la fin de ses pages.")},
        {in.filePath("entete.mdb"),
            QStringLiteral(
                "« entete.mdb » est une base Access tronquée : le fichier s'arrête avant la fin de ses pages.")},
        {in.filePath("version.mdb"),
            QStringLiteral("« version.mdb » est une base Access endommagée : son en-tête est illisible.")},
        {in.filePath("catalogue.mdb"),
            QStringLiteral(
                "« catalogue.mdb » est une base Access endommagée : libmdb ne peut pas lire son catalogue (")},
        {in.filePath("definition.mdb"),
            QStringLiteral(
                "« definition.mdb » est une base Access endommagée : libmdb ne peut pas lire "
                "la table « Orders » (mdb_read_table: Page 449 [size=2048] is not a valid table definition page")},
        {in.filePath("donnees.mdb"),
            QStringLiteral("« donnees.mdb » est une base Access endommagée : libmdb ne peut pas lire "
                           "la table « Order Details » (warning: page 460 from map doesn't match")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source.toStdString());
        // The source folder is listed before and after the run, to catch a file left beside the
        // source as well as one in the target.
        const QStringList before = filesIn(sources.path());
        const CommandRun run = runCommand({c.source, dest});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.errors.startsWith("kestrova-convert : " + c.message)) << run.errors.toStdString();
        EXPECT_EQ(run.output.toStdString(), "");
        EXPECT_EQ(filesIn(target.path()), QStringList());
        EXPECT_EQ(filesIn(sources.path()), before);
    }
}

TEST(ConvertCommand, badDestinationIsRefusedAndNothingIsWritten)
{
    KESTROVA_NEED_ACCESS_FIXTURES();
    QTemporaryDir target;
    const QString source = test::accessFixture("dates-jet4.mdb");
    const QString existing = QDir(target.path()).filePath("existe.sqlite");
    writeFile(existing, "déjà là");
    const QString itself = QDir(target.path()).filePath("meme.mdb");
    // A copy is used because this case names the same file as source and destination and allows
    // replacing; the fixture must not be at stake.
    QFile::copy(source, itself);
    const QString missingFolder = QDir(target.path()).filePath("absent/base.sqlite");
    // Not even root may create a file there.
    const QString unwritable = QStringLiteral("/proc/base.sqlite");
    struct Case {
        QStringList arguments;
        QString message;
    };
    // Only the last case passes --remplacer, so its refusal comes from the two paths being one
    // file, not from the destination existing already. The /proc message ends where the system's
    // reason would follow.
    const QList<Case> cases = {
        {{source, existing}, QStringLiteral("« existe.sqlite » existe déjà : ajoutez --remplacer pour le remplacer.")},
        {{source, missingFolder},
            QStringLiteral("Le dossier « %1 » n'existe pas.").arg(QFileInfo(missingFolder).absolutePath())},
        {{source, unwritable}, QStringLiteral("Impossible d'écrire dans le dossier « /proc » : ")},
        {{"--remplacer", itself, itself},
            QStringLiteral("La destination « %1 » est le fichier source lui-même.").arg(itself)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CommandRun run = runCommand(c.arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.errors.startsWith("kestrova-convert : " + c.message)) << run.errors.toStdString();
        EXPECT_EQ(filesIn(target.path()), QStringList({"existe.sqlite", "meme.mdb"}));
    }
    // The list of names would look the same if the file had been overwritten, so its content is
    // read back too.
    QFile kept(existing);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("déjà là"));
}

// A machine without libpq (here, a file in its place that is no library): a server destination
// fails with its connection message, which says why.
TEST(ConvertCommand, serverWithoutLibpqIsRefused)
{
    QTemporaryDir folder;
    const QString source = QDir(folder.path()).filePath("source.sqlite");
    {
        // The inner scope ends the Database before the converter opens its file. The source is a
        // valid one, so the failure can come only from the destination.
        Database database;
        database.create(source);
        database.exec("CREATE TABLE Mesures (Id INTEGER)");
    }
    // The dynamic loader searches LD_LIBRARY_PATH before the system folders, so it meets this
    // false libpq.so.5 first, even on a machine where the real library is installed.
    const QString libraries = QDir(folder.path()).filePath("bibliotheques");
    QDir().mkpath(libraries);
    writeFile(QDir(libraries).filePath("libpq.so.5"), "pas une bibliothèque");
    // The path is turned into bytes here and captured by value, which leaves the child nothing but
    // setenv to do between fork and exec.
    const QByteArray path = libraries.toLocal8Bit();
    // The host is a socket folder that should not exist. Even if a real libpq were loaded, no
    // server would answer, and the message would differ from the one expected.
    const QString server = QStringLiteral("postgresql://kestrova@/essais?host=/nulle-part");
    const CommandRun run = runCommand({source, server}, [path] { setenv("LD_LIBRARY_PATH", path.constData(), 1); });
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(
        run.errors.contains(QStringLiteral("kestrova-convert : Connexion impossible à la base de données « %1 » : "
                                           "La bibliothèque PostgreSQL (libpq) est introuvable : ")
                                .arg(server)))
        << run.errors.toStdString();
}

TEST(ConvertCommand, usageErrorsExitWithTwo)
{
    // No argument, one argument, and an unknown option in front of two acceptable names. Status 2
    // sets these mistakes apart from a conversion that was tried and refused, which gives 1.
    for (const QStringList& arguments :
        {QStringList{}, QStringList{"seul.mdb"}, QStringList{"--vite", "a.mdb", "b.sqlite"}}) {
        const CommandRun run = runCommand(arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.errors.contains(kUsage)) << run.errors.toStdString();
    }
}

// Piped output: no progress bar, no summary; the schema warning still goes to the error stream.
TEST(ConvertCommand, quietWhenTheOutputIsNotATerminal)
{
    KESTROVA_NEED_ACCESS_FIXTURES();
    QTemporaryDir target;
    const QString dest = QDir(target.path()).filePath("dates.sqlite");
    // The old destination is no database, so the run succeeds only if the file is replaced rather
    // than opened and added to.
    writeFile(dest, "ancienne version");
    const CommandRun run = runCommand({"--remplacer", test::accessFixture("dates-jet4.mdb"), dest});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, QString());
    // The comparison is exact, so the warning must be the whole of the error stream. The status
    // stays 0 because a missing kestrova table does not make the copy fail.
    EXPECT_EQ(run.errors,
        QStringLiteral("Attention : Base de données incomplète : la table « Donnees_Servos » est absente. "
                       "La copie est faite, mais kestrova ne pourra pas l'ouvrir comme sa base.\n"));
    Database result;
    result.open(dest, true);
    QSqlQuery count = result.exec("SELECT count(*) FROM DateTest");
    ASSERT_TRUE(count.next());
    EXPECT_EQ(count.value(0).toInt(), 6);
    EXPECT_EQ(filesIn(target.path()), QStringList({"dates.sqlite"}));
}

TEST(ConvertCommand, followLinesGiveEachTablesProgress)
{
    KESTROVA_NEED_ACCESS_FIXTURES();
    QTemporaryDir target;
    const CommandRun run
        = runCommand({"--suivi", test::accessFixture("types-jet4.mdb"), QDir(target.path()).filePath("t.sqlite")});
    EXPECT_EQ(run.exitCode, 0);
    // Each line holds the table name, the rows done and the total, parted by tabs. A table gets
    // one line at its start and one at its end: Table1 goes from 0 of 2 to 2 of 2, and an empty
    // table gives the same line twice.
    EXPECT_EQ(run.output,
        "Table1\t0\t2\nTable1\t2\t2\nTable2\t0\t0\nTable2\t0\t0\nTable3\t0\t0\nTable3\t0\t0\n"
        "Table4\t0\t0\nTable4\t0\t0\n");
}

TEST(ConvertCommand, terminalTexts)
{
    // 415 of 830 rows is one half, so 10 of the 20 cells are filled.
    EXPECT_EQ(progressBar("Orders", 415, 830, 70).toStdString(),
        "Orders                   [##########----------]       415 / 830      ");
    // The name has 31 characters and is cut to 23 plus an ellipsis, which fills the 24 columns
    // before the bar. The total of 0 also makes sure that an empty table causes no division by
    // zero.
    EXPECT_EQ(progressBar(QStringLiteral("Une table au nom très très long"), 0, 0, 70).left(26).toStdString(),
        "Une table au nom très t… [");
    ConversionReport report;
    report.sourceFormat = "Access 97 (Jet 3)";
    report.tables = 9;
    report.rows = 4122;
    report.milliseconds = 412;
    EXPECT_EQ(summaryText(report).toStdString(),
        std::string("9 tables, 4\u202f122 lignes copiées en 0,4 s (Access 97 (Jet 3) vers SQLite)."));
}

// Killed in the middle, or stopped by a full disk: no destination, never a half one.
TEST(ConvertCommand, anInterruptedConversionLeavesNoHalfFile)
{
    QTemporaryDir sources;
    QTemporaryDir target;
    // The source must be large enough for the conversion to be still running when the signals
    // below arrive.
    const QString source = test::largeSqliteSource(sources.path());
    const QString dest = QDir(target.path()).filePath("base.sqlite");

    QProcess process;
    // runCommand would wait for the end, so the process is started by hand here.
    process.start(test::converterCommand(), {source, dest});
    ASSERT_TRUE(process.waitForStarted());
    QElapsedTimer clock;
    clock.start();
    // The first file in the target folder shows that writing has begun. If none appears within 20
    // seconds the loop gives up, and the next assertion fails on an empty list.
    while (filesIn(target.path()).isEmpty() && clock.elapsed() < 20000)
        QThread::msleep(2);
    ASSERT_EQ(filesIn(target.path()).size(), 1);
    ::kill(pid_t(process.processId()), SIGKILL);
    process.waitForFinished();
    // SIGKILL cannot be caught, so the converter has no chance to tidy up and a temporary file may
    // remain. The final name must not exist, which requires the work to go on under another name
    // until it is complete.
    EXPECT_FALSE(QFileInfo::exists(dest));
    // Leftovers are removed because the later checks expect an empty folder, and the second
    // waiting loop would end at once if it found a file.
    for (const QString& name : filesIn(target.path()))
        QFile::remove(QDir(target.path()).filePath(name));

    // A file size limit makes the disk "full" after 64 KiB.
    const CommandRun full = runCommand({source, dest}, [] {
        // Writing past the limit raises SIGXFSZ, which kills a process by default. An ignored
        // signal stays ignored across exec, so the converter sees a failed write instead and can
        // report it.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    EXPECT_EQ(full.exitCode, 1);
    EXPECT_TRUE(full.errors.startsWith(QStringLiteral("kestrova-convert : Écriture de « base.sqlite » impossible : ")))
        << full.errors.toStdString();
    EXPECT_EQ(filesIn(target.path()), QStringList());

    // Stopped by the user (Ctrl-C, or the program's Annuler): the temporary file goes too.
    process.start(test::converterCommand(), {source, dest});
    ASSERT_TRUE(process.waitForStarted());
    clock.restart();
    while (filesIn(target.path()).isEmpty() && clock.elapsed() < 20000)
        QThread::msleep(2);
    // On Unix this sends SIGTERM, which a program can catch, unlike SIGKILL; so here the temporary
    // file must be gone as well. A conversion that ended before the signal would leave base.sqlite
    // and fail the check below.
    process.terminate();
    process.waitForFinished();
    EXPECT_EQ(filesIn(target.path()), QStringList());
}
