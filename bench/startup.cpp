// Start-up in consultation mode to the first painted window, beside its reference: the same
// rows of the servo list read with SQLite's C API; and the growth of resident memory over a
// start with a near-empty database, beside the size of the servo table on disk.
//
// Sizes: see BenchFolders.h.
#include "BenchFolders.h"
#include "BenchMain.h"
#include "SqliteReference.h"
#include "app/MainWindow.h"
#include "data/DataModule.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "demo/DemoGenerator.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <sqlite3.h>

using namespace kestrova;
using kestrova::bench::demoFolder;

namespace {

QByteArray databasePath(int servos)
{
    return QDir(demoFolder(servos)).filePath(kDatabaseFileName).toUtf8();
}

double residentMegabytes()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

// Bytes of the servo table on disk: its pages as dbstat counts them, or the whole file when
// SQLite is built without dbstat.
double tableMegabytes(int servos)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(databasePath(servos).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    double bytes = 0;
    if (sqlite3_prepare_v2(db, "SELECT sum(pgsize) FROM dbstat WHERE name = 'Donnees_Servos'", -1, &statement, nullptr)
            == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW)
        bytes = sqlite3_column_double(statement, 0);
    sqlite3_finalize(statement);
    statement = nullptr;
    if (bytes == 0
        && sqlite3_prepare_v2(
               db, "SELECT page_count * page_size FROM pragma_page_count, pragma_page_size", -1, &statement, nullptr)
            == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW)
        bytes = sqlite3_column_double(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return bytes / (1024.0 * 1024.0);
}

// Reference: open read-only, run the consultation list's query and read every cell by its type.
void SqliteCApiRead(benchmark::State& state)
{
    const QByteArray path = databasePath(int(state.range(0)));
    const QByteArray sql = DataModule::servoListSql(DataModule::Mode::Consultation, Engine()).toUtf8();
    int rows = 0;
    for (auto _ : state)
        rows = kestrova::bench::readEveryCell(path, sql);
    state.counters["rows"] = rows;
}

void StartUpToFirstPaint(benchmark::State& state)
{
    const QString folder = demoFolder(int(state.range(0)));
    int rows = 0;
    for (auto _ : state) {
        MainWindow window({"kestrova"}, folder);
        window.show();
        window.FormShow();
        window.repaint();
        rows = window.data().ADOQueryFiltre().recordCount();
        state.PauseTiming();
        window.close();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}

// Resident memory of a start with N servos, less that of a start with one servo in the same
// process, beside the servo table's size on disk. Run it on its own for a clean figure.
void ResidentMemory(benchmark::State& state)
{
    const int servos = int(state.range(0));
    const QString small = demoFolder(1);
    const QString large = demoFolder(servos);
    for (auto _ : state) {
        double base = 0;
        {
            MainWindow window({"kestrova"}, small);
            window.show();
            window.FormShow();
            window.repaint();
            base = residentMegabytes();
            window.close();
        }
        MainWindow window({"kestrova"}, large);
        window.show();
        window.FormShow();
        window.repaint();
        const double total = residentMegabytes();
        const double table = tableMegabytes(servos);
        state.counters["base_MB"] = base;
        state.counters["resident_MB"] = total;
        state.counters["growth_MB"] = total - base;
        state.counters["table_MB"] = table;
        state.counters["growth_per_table"] = (total - base) / table;
        state.counters["servos"] = window.data().ADOQueryFiltre().recordCount();
        window.close();
    }
}

// 1 000 000 servos only from a kept folder that already holds them.
void registerAll()
{
    const QList<int> servos = kestrova::bench::servoCounts();
    for (int n : servos) {
        benchmark::RegisterBenchmark("SqliteCApiRead", SqliteCApiRead)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.5);
        benchmark::RegisterBenchmark("StartUpToFirstPaint", StartUpToFirstPaint)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.5);
    }
    for (int n : servos)
        benchmark::RegisterBenchmark("ResidentMemory", ResidentMemory)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
}

} // namespace

int main(int argc, char** argv)
{
    registerAll();
    return kestrova::bench::runBenchmarks(argc, argv);
}
