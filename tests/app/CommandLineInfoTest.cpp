// The answers of the two commands on a terminal: "--help" and "--version" print and exit 0
// without a window, even where no display could be opened.
#include "TestSupport.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Each test starts the built programs as separate processes through run(), which gathers exit
// status, standard output and standard error into an Answer. The tests then compare the output
// with the expected usage or version text, and mostly print the errors when a check on the status
// fails.
struct Answer {
    // Stays -1 unless the process ends normally, so a test expecting 0 also fails on a crash or a
    // timeout.
    int status = -1;
    QString output;
    QString errors;
};

// Runs a command in an empty folder, with no display of any kind.
Answer run(const QString& program, const QStringList& arguments)
{
    kestrova::test::WorkingFolder empty(false);
    QProcess process;
    process.setWorkingDirectory(empty.path());
    // Starts from the full environment, so the program keeps variables such as its library paths;
    // just the display settings are taken out.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("QT_QPA_PLATFORM");
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // False after 30 seconds, and also when the program could not start; the answer then has
    // status -1 and empty texts.
    if (!process.waitForFinished(30000))
        return {};
    Answer answer;
    // The exit code means nothing after a crash, so it is read for a normal exit only.
    answer.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    answer.output = QString::fromUtf8(process.readAllStandardOutput());
    answer.errors = QString::fromUtf8(process.readAllStandardError());
    return answer;
}

} // namespace

TEST(CommandLineInfo, HelpPrintsTheUsageInFrench)
{
    for (const char* option : {"--help", "-h"}) {
        // The option comes after "M", so help must win over the mode argument before it.
        const Answer answer = run(KESTROVA_EXE, {"M", option});
        EXPECT_EQ(answer.status, 0) << option << answer.errors.toStdString();
        EXPECT_TRUE(answer.output.startsWith("Usage : kestrova [M] [--base URL]\n")) << answer.output.toStdString();
        for (const char* line : {"mode mise à jour", "--export-csv FICHIER", "--screenshot FICHIER", "--version"})
            EXPECT_TRUE(answer.output.contains(QString::fromUtf8(line))) << line;
    }
    const Answer convert = run(KESTROVA_CONVERT_EXE, {"--help"});
    EXPECT_EQ(convert.status, 0);
    EXPECT_TRUE(convert.output.contains("kestrova-convert --help | --version")) << convert.output.toStdString();
}

TEST(CommandLineInfo, VersionIsTheProjectsOwn)
{
    const Answer program = run(KESTROVA_EXE, {"--version"});
    EXPECT_EQ(program.status, 0) << program.errors.toStdString();
    // The whole output is compared, so a further line on standard output would fail the test. Both
    // programs must give the same KESTROVA_VERSION.
    EXPECT_EQ(program.output, QStringLiteral("kestrova %1\n").arg(KESTROVA_VERSION));
    const Answer convert = run(KESTROVA_CONVERT_EXE, {"--version"});
    EXPECT_EQ(convert.status, 0) << convert.errors.toStdString();
    EXPECT_EQ(convert.output, QStringLiteral("kestrova-convert %1\n").arg(KESTROVA_VERSION));
}
