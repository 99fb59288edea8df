// Conversion of northwind-jet3.mdb (9 tables, 4 032 rows, OLE photos) into a new SQLite file,
// 50 times in one process, beside its reference: the same tables read in the same process with
// libmdb's C API, every column bound and every OLE value read whole, as a plain C program would
// (the least any conversion must do). The counter "ratio" is conversion time over that read (aim:
// 1.5 at most).
#include "BenchMain.h"
#include "convert/AccessSource.h"
#include "convert/Conversion.h"
#include "convert/SqliteDestination.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <mdbtools.h>
#include <vector>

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

double secondsPerRead = 0; // set by the reference, read by the conversion

double elapsed(const std::chrono::steady_clock::time_point& start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Every row of one table, each column bound to a buffer of libmdb's bind size; OLE values read
// whole. Returns the bytes read, so that nothing is left out.
std::size_t readTable(MdbHandle* mdb, const QString& name)
{
    QByteArray tableName = name.toUtf8();
    MdbTableDef* table = mdb_read_table_by_name(mdb, tableName.data(), MDB_TABLE);
    if (!table)
        return 0;
    mdb_read_columns(table);
    std::vector<std::vector<char>> buffers(table->num_cols, std::vector<char>(mdb->bind_size));
    std::vector<int> lengths(table->num_cols);
    for (unsigned i = 0; i < table->num_cols; ++i)
        mdb_bind_column(table, int(i) + 1, buffers[i].data(), &lengths[i]);
    mdb_rewind_table(table);
    std::size_t bytes = 0;
    while (mdb_fetch_row(table)) {
        for (unsigned i = 0; i < table->num_cols; ++i) {
            auto* column = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
            if (column->col_type == MDB_OLE) {
                std::size_t size = 0;
                void* data = mdb_ole_read_full(mdb, column, &size);
                std::free(data);
                bytes += size;
            } else {
                bytes += std::size_t(lengths[i]);
            }
        }
    }
    mdb_free_tabledef(table);
    return bytes;
}

void LibmdbReadReference(benchmark::State& state)
{
    const QByteArray path = northwind().toLocal8Bit();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        MdbHandle* mdb = mdb_open(path.constData(), MDB_NOFLAGS);
        if (!mdb) {
            state.SkipWithError("libmdb cannot open the fixture");
            return;
        }
        std::size_t bytes = 0;
        for (const QString& table : sample().tables)
            bytes += readTable(mdb, table);
        mdb_close(mdb);
        benchmark::DoNotOptimize(bytes);
        total += elapsed(start);
    }
    secondsPerRead = total / double(state.iterations());
    state.counters["rows/s"] = benchmark::Counter(double(sample().rows), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(LibmdbReadReference)->Iterations(kRuns)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    if (secondsPerRead > 0)
        state.counters["ratio"] = total / double(state.iterations()) / secondsPerRead;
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
