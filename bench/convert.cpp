// Conversion of northwind-jet3.mdb (9 tables, 4 032 rows, OLE photos) into a new SQLite file,
// 50 times in one process, beside its reference: mdb-export of the same tables to /dev/null the
// same number of times. The counter "ratio" is conversion time over mdb-export time (aim: 1.5 at
// most).
#include "BenchMain.h"
#include "convert/AccessSource.h"
#include "convert/Conversion.h"
#include "convert/SqliteDestination.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <chrono>

using namespace kestrova;
using namespace kestrova::convert;

namespace {

constexpr int kRuns = 50;

// The public fixture, found as the tests find it: KESTROVA_FIXTURES, or beside the project.
QString northwind()
{
    QString folder = qEnvironmentVariable("KESTROVA_FIXTURES");
    if (folder.isEmpty())
        folder = QDir(QStringLiteral(KESTROVA_SOURCE_DIR)).filePath(QStringLiteral("../shared/fixtures/access"));
    return QDir(folder).filePath(QStringLiteral("northwind-jet3.mdb"));
}

struct Sample {
    QStringList tables;
    qint64 rows = 0;
};

const Sample& sample()
{
    static const Sample value = [] {
        Sample found;
        AccessSource source(northwind());
        for (const SourceTable& table : source.tables()) {
            found.tables.append(table.name);
            found.rows += table.rowCount;
        }
        return found;
    }();
    return value;
}

double secondsPerExport = 0; // set by the reference, read by the conversion

double elapsed(const std::chrono::steady_clock::time_point& start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void MdbExportReference(benchmark::State& state)
{
    const QString mdbExport = QStandardPaths::findExecutable(QStringLiteral("mdb-export"));
    if (mdbExport.isEmpty()) {
        state.SkipWithError("mdb-export (package mdbtools) is not installed");
        return;
    }
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (const QString& table : sample().tables) {
            QProcess dump;
            dump.setStandardOutputFile(QProcess::nullDevice());
            dump.start(mdbExport, {northwind(), table});
            dump.waitForFinished(-1);
        }
        total += elapsed(start);
    }
    secondsPerExport = total / double(state.iterations());
    state.counters["rows/s"] = benchmark::Counter(double(sample().rows), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(MdbExportReference)->Iterations(kRuns)->Unit(benchmark::kMillisecond)->UseRealTime();

void ConvertNorthwind(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString destination = QDir(folder.path()).filePath(QStringLiteral("northwind.sqlite"));
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        AccessSource source(northwind());
        SqliteDestination sqlite(destination, true);
        benchmark::DoNotOptimize(convertDatabase(source, sqlite).rows);
        total += elapsed(start);
    }
    state.counters["rows/s"] = benchmark::Counter(double(sample().rows), benchmark::Counter::kIsIterationInvariantRate);
    if (secondsPerExport > 0)
        state.counters["ratio"] = total / double(state.iterations()) / secondsPerExport;
}
BENCHMARK(ConvertNorthwind)->Iterations(kRuns)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv, [] {
        if (!QFileInfo::exists(northwind()))
            qFatal("%s is absent: set KESTROVA_FIXTURES to the Access fixture folder", qPrintable(northwind()));
        sample();
    });
}
