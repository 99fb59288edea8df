// Start-up as the user waits for it: the whole kestrova process in consultation mode, from its
// start to the picture of its first painted window (`kestrova --screenshot FILE`), beside a bare
// Qt window process of the same kind doing the same (reference/BareWindow.cpp) and, for large
// lists, beside SQLite's C-API `SELECT *` of the servo table. Real time per start, with the CPU of
// all the child's threads (cpu_ms) beside it.
//
// Sizes: one servo, then those of BenchFolders.h. Goals: with one servo at most 1.3 x the bare
// window; at 100 000 at most 1.5 x (bare window + SELECT *).
#include "BenchFolders.h"
#include "BenchMain.h"
#include "SqliteReference.h"
#include "data/Schema.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

using namespace kestrova;

namespace {

struct ProcessTimes {
    double wallSeconds = 0;
    double cpuSeconds = 0; // user and system, every thread
    int status = -1;
};

ProcessTimes runProcess(const QByteArray& program, const QList<QByteArray>& arguments, const QString& folder)
{
    std::vector<char*> argv{const_cast<char*>(program.constData())};
    for (const QByteArray& argument : arguments)
        argv.push_back(const_cast<char*>(argument.constData()));
    argv.push_back(nullptr);
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder);
    ProcessTimes times;
    const auto start = std::chrono::steady_clock::now();
    // The child's messages (no photo archive in these folders) would drown the figures.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.constData(), &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned == 0) {
        rusage usage{};
        wait4(child, &times.status, 0, &usage);
        times.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
            + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    }
    times.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    QDir::setCurrent(previous);
    return times;
}

void reportProcess(
    benchmark::State& state, const QByteArray& program, const QString& folder, const QList<QByteArray>& options = {})
{
    QTemporaryDir pictures;
    const QByteArray picture = pictures.filePath(QStringLiteral("window.png")).toLocal8Bit();
    double cpu = 0;
    for (auto _ : state) {
        const ProcessTimes times = runProcess(program, options + QList<QByteArray>{"--screenshot", picture}, folder);
        if (times.status != 0) {
            state.SkipWithError("the process failed");
            break;
        }
        state.SetIterationTime(times.wallSeconds);
        cpu += times.cpuSeconds;
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpu * 1e3, benchmark::Counter::kAvgIterations);
}

void BareWindowProcess(benchmark::State& state)
{
    reportProcess(state, BARE_WINDOW_EXE, QDir::tempPath());
}
BENCHMARK(BareWindowProcess)->UseManualTime()->Unit(benchmark::kMillisecond);

void KestrovaProcess(benchmark::State& state)
{
    // Without the user's settings: every start the same, none written.
    reportProcess(state, KESTROVA_EXE, kestrova::bench::demoFolder(int(state.range(0))), {"--sans-reglages"});
}

// Another build's program (KESTROVA_BENCH_KESTROVA), interleaved with this one's.
void OtherBuildProcess(benchmark::State& state)
{
    reportProcess(state, qgetenv("KESTROVA_BENCH_KESTROVA"), kestrova::bench::demoFolder(int(state.range(0))),
        {"--sans-reglages"});
}

// Reference at scale: open the file read-only and read every cell of the servo table.
void SqliteSelectAll(benchmark::State& state)
{
    const QByteArray path = QDir(kestrova::bench::demoFolder(int(state.range(0)))).filePath(kDatabaseFileName).toUtf8();
    double cpu = 0;
    for (auto _ : state) {
        const double start = kestrova::bench::processCpuSeconds();
        kestrova::bench::readEveryCell(path, "SELECT * FROM Donnees_Servos");
        cpu += kestrova::bench::processCpuSeconds() - start;
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpu * 1e3, benchmark::Counter::kAvgIterations);
}

void startSizes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"servos"})->Unit(benchmark::kMillisecond);
    b->Arg(1);
    for (int servos : kestrova::bench::servoCounts())
        b->Arg(servos);
}
BENCHMARK(KestrovaProcess)->Apply(startSizes)->UseManualTime();
BENCHMARK(SqliteSelectAll)->Apply(startSizes);

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsEmpty("KESTROVA_BENCH_KESTROVA"))
        benchmark::RegisterBenchmark("OtherBuildProcess", OtherBuildProcess)->Apply(startSizes)->UseManualTime();
    return kestrova::bench::runBenchmarks(argc, argv);
}
