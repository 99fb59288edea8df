// Applying a filter to the consultation list of 10 000 and 100 000 servos, beside the reference:
// SQLite's own query for the same condition over the same rows (C API, every matching key read).
// Then the whole application from the filter controls; the quick search and the column sort, each
// beside SQLite's query of the same text (LIKE '%t%') or the same order.
#include "BenchFolders.h"
#include "BenchMain.h"
#include "SqliteReference.h"
#include "data/DataModule.h"
#include "data/Schema.h"
#include "demo/DemoGenerator.h"
#include "filters/CriteriaFilter.h"
#include "filters/FilterBar.h"
#include "filters/FilterText.h"
#include "filters/QuickSearch.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>

#include <benchmark/benchmark.h>
#include <map>
#include <memory>

using namespace kestrova;
using kestrova::bench::kFilterCount;
using kestrova::bench::kFilters;

namespace {

// The consultation lists opened so far, by size; emptied before the application object goes.
std::map<int, std::unique_ptr<DataModule>>& openLists()
{
    static std::map<int, std::unique_ptr<DataModule>> modules;
    return modules;
}

// The consultation list of a demo database, opened once per size.
DataModule& list(int servos)
{
    auto& data = openLists()[servos];
    if (!data) {
        data = std::make_unique<DataModule>();
        data->openAll(kestrova::bench::demoFolder(servos), DataModule::Mode::Consultation);
    }
    return *data;
}

// The predicate alone over every row of the snapshot.
void Evaluate(benchmark::State& state)
{
    Dataset& servos = list(int(state.range(1))).ADOQueryFiltre();
    const Dataset::Predicate predicate
        = *compileCriteria(QString::fromUtf8(kFilters[state.range(0)].text), criteriaFields(servos));
    const RowStore& rows = servos.allRows();
    int kept = 0;
    for (auto _ : state) {
        kept = 0;
        for (int i = 0; i < rows.size(); ++i)
            kept += predicate(rows[i]);
        benchmark::DoNotOptimize(kept);
    }
    state.counters["rows"] = kept;
}

// Compiling the text and narrowing the list (what the program does on Enter, without the refresh).
void CompileAndFilter(benchmark::State& state)
{
    Dataset& servos = list(int(state.range(1))).ADOQueryFiltre();
    const QString text = QString::fromUtf8(kFilters[state.range(0)].text);
    for (auto _ : state) {
        servos.setFilter(*compileCriteria(text, criteriaFields(servos)));
        benchmark::DoNotOptimize(servos.recordCount());
    }
    state.counters["rows"] = servos.recordCount();
    servos.clearFilter();
}

// Reference: SQLite runs the condition over the same list and hands back every matching key.
void SqliteQuery(benchmark::State& state)
{
    kestrova::bench::runSqlite(state, int(state.range(1)), kestrova::bench::filterSql(kFilters[state.range(0)]));
}

void filtersBySize(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"filter", "servos"})->Unit(benchmark::kMillisecond);
    for (int servos : kestrova::bench::servoCounts())
        if (servos >= 10000)
            for (int f = 0; f < kFilterCount; ++f)
                b->Args({f, servos});
}
BENCHMARK(SqliteQuery)->Apply(filtersBySize);
BENCHMARK(Evaluate)->Apply(filtersBySize);
BENCHMARK(CompileAndFilter)->Apply(filtersBySize);

// Active_Filtre as the Enter key runs it: text from the controls, compile, filter, first row.
void ActiveFiltre(benchmark::State& state)
{
    Dataset& servos = list(10000).ADOQueryFiltre();
    QComboBox box;
    box.addItem(QString());
    box.addItem("Kordal");
    QTableWidget grid(1, kFilterCells);
    QLabel name;
    QTabWidget pages;
    FilterBar bar({&box, &grid, &name, &pages}, servos, [] {});
    box.setCurrentIndex(1);
    grid.setItem(0, 1, new QTableWidgetItem("<=60"));
    for (auto _ : state)
        bar.Active_Filtre();
    state.counters["rows"] = servos.recordCount();
    servos.clearFilter();
}
BENCHMARK(ActiveFiltre)->Unit(benchmark::kMillisecond);

// The quick search at each key: a part of a name or manufacturer, accents ignored, on top of
// no filter (the whole list), and sorting the list on a number and on a text column; beside each,
// SQLite's query of the same text or order over the same rows.
const char* const kTyped[] = {"z", "zephy", "kd-10"};
constexpr int kTypedCount = int(std::size(kTyped));

void searchesBySize(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"text", "servos"})->Unit(benchmark::kMillisecond);
    for (int servos : kestrova::bench::servoCounts())
        if (servos >= 10000)
            for (int t = 0; t < kTypedCount; ++t)
                b->Args({t, servos});
}

void QuickSearch(benchmark::State& state)
{
    Dataset& shown = list(int(state.range(1))).ADOQueryFiltre();
    const QString text = QString::fromUtf8(kTyped[state.range(0)]);
    for (auto _ : state) {
        shown.setFilter(quickSearchPredicate(text, shown), true);
        benchmark::DoNotOptimize(shown.recordCount());
    }
    state.counters["rows"] = shown.recordCount();
    shown.clearFilter();
}

void SqliteLike(benchmark::State& state)
{
    kestrova::bench::runSqlite(state, int(state.range(1)), kestrova::bench::likeSql(kTyped[state.range(0)]));
}
BENCHMARK(SqliteLike)->Apply(searchesBySize);
BENCHMARK(QuickSearch)->Apply(searchesBySize);

const char* const kSortColumns[] = {"Couple1", "Servo"};

void sortsBySize(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"column", "servos"})->Unit(benchmark::kMillisecond);
    for (int servos : kestrova::bench::servoCounts())
        if (servos >= 10000)
            for (int column = 0; column < 2; ++column)
                b->Args({column, servos});
}

void SortOnAColumn(benchmark::State& state)
{
    Dataset& shown = list(int(state.range(1))).ADOQueryFiltre();
    const int field = shown.fieldIndex(QString::fromUtf8(kSortColumns[state.range(0)]));
    for (auto _ : state) {
        shown.setOrder(field, Qt::AscendingOrder);
        state.PauseTiming();
        shown.setOrder(-1);
        state.ResumeTiming();
    }
}

void SqliteOrderBy(benchmark::State& state)
{
    const QByteArray column = kSortColumns[state.range(0)];
    kestrova::bench::runSqlite(state, int(state.range(1)),
        "SELECT Id FROM Donnees_Servos WHERE Voir = true ORDER BY " + column
            + (column == "Servo" ? " COLLATE NOCASE" : ""));
}
BENCHMARK(SqliteOrderBy)->Apply(sortsBySize);
BENCHMARK(SortOnAColumn)->Apply(sortsBySize);

} // namespace

int main(int argc, char** argv)
{
    return kestrova::bench::runBenchmarks(argc, argv, {}, [] { openLists().clear(); });
}
