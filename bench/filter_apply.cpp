// Applying a filter to the consultation list of 10 000 and 100 000 servos, beside the reference:
// SQLite's own query for the same condition over the same rows (C API, every matching key read).
// Then the whole application from the filter controls; the quick search and the column sort, each
// beside SQLite's query of the same text (LIKE '%t%') or the same order. Last, the two columns
// computed from the maker's claims, sorted and filtered as the list does, beside SQLite sorting and
// filtering a table that holds the same values.
#include "BenchFolders.h"
#include "BenchMain.h"
#include "SqliteReference.h"
#include "data/DataModule.h"
#include "data/Schema.h"
#include "data/ServoListColumns.h"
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
#include <QTemporaryDir>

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

// The claim columns: "Couple / annoncé %" (0) and "Vitesse / annoncée %" (1). A list's columns
// keep the percentages they computed while its rows stay: "cold" measures the first sort after the
// list was read (every claim text parsed), "warm" a later one.
void claimsBySize(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"column", "warm", "servos"})->Unit(benchmark::kMillisecond);
    for (int servos : kestrova::bench::servoCounts())
        if (servos >= 10000)
            for (int column = 0; column < 2; ++column)
                for (int warm = 0; warm < 2; ++warm)
                    b->Args({column, warm, servos});
}

GridColumn claimColumn(const QList<GridColumn>& columns, int which)
{
    return columns[kClaimColumns + which];
}

void SortOnAClaimColumn(benchmark::State& state)
{
    Dataset& shown = list(int(state.range(2))).ADOQueryFiltre();
    QList<GridColumn> columns = servoListColumns();
    const auto sort = [&] {
        const GridColumn column = claimColumn(columns, int(state.range(0)));
        shown.setOrderByKey(
            column.field, [&shown, compute = column.computed](const RowView& row) { return compute(shown, row); });
    };
    if (state.range(1))
        sort();
    for (auto _ : state) {
        state.PauseTiming();
        shown.setOrder(-1);
        if (!state.range(1))
            columns = servoListColumns();
        state.ResumeTiming();
        sort();
    }
    shown.setOrder(-1);
}

// The cell under the claim column holds "< 90" (the optimistic makers); Enter applies it.
void FilterOnAClaimColumn(benchmark::State& state)
{
    Dataset& servos = list(int(state.range(2))).ADOQueryFiltre();
    QComboBox box;
    box.addItem(QString());
    QTableWidget grid(1, kFilterCells + 2);
    QLabel name;
    QTabWidget pages;
    FilterBar bar({&box, &grid, &name, &pages}, servos, [] {});
    QList<GridColumn> columns = servoListColumns();
    grid.setItem(0, kFilterCells + int(state.range(0)), new QTableWidgetItem("< 90"));
    bar.setComputedColumns(columns.mid(kClaimColumns));
    if (state.range(1))
        bar.Active_Filtre();
    for (auto _ : state) {
        state.PauseTiming();
        if (!state.range(1))
            columns = servoListColumns();
        bar.setComputedColumns(columns.mid(kClaimColumns));
        state.ResumeTiming();
        bar.Active_Filtre();
    }
    state.counters["rows"] = servos.recordCount();
    servos.clearFilter();
}

// The same percentages in a table of their own, for SQLite to sort and filter.
QByteArray claimTable(int servos)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> folders;
    auto& folder = folders[servos];
    if (folder)
        return folder->filePath("annonces.sqlite").toUtf8();
    folder = std::make_unique<QTemporaryDir>();
    const QByteArray file = folder->filePath("annonces.sqlite").toUtf8();
    Dataset& shown = list(servos).ADOQueryFiltre();
    const QList<GridColumn> columns = servoListColumns();
    sqlite3* db = nullptr;
    sqlite3_open(file.constData(), &db);
    sqlite3_exec(db, "CREATE TABLE Annonces (Id INTEGER PRIMARY KEY, Couple INTEGER, Vitesse INTEGER); BEGIN", nullptr,
        nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO Annonces VALUES (?, ?, ?)", -1, &insert, nullptr);
    const int id = shown.fieldIndex("Id");
    for (int i = 0; i < shown.allRows().size(); ++i) {
        const RowView row = shown.allRows()[i];
        sqlite3_bind_int64(insert, 1, row.value(id).toLongLong());
        for (int which = 0; which < 2; ++which) {
            const QVariant value = claimColumn(columns, which).computed(shown, row);
            if (value.isNull())
                sqlite3_bind_null(insert, 2 + which);
            else
                sqlite3_bind_int64(insert, 2 + which, value.toLongLong());
        }
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return file;
}

const char* const kClaimSqlColumns[] = {"Couple", "Vitesse"};

void SqliteOrderByClaim(benchmark::State& state)
{
    const QByteArray column = kClaimSqlColumns[state.range(0)];
    kestrova::bench::runSqliteFile(
        state, claimTable(int(state.range(2))), "SELECT Id FROM Annonces ORDER BY " + column + " NULLS LAST");
}

void SqliteWhereClaim(benchmark::State& state)
{
    const QByteArray column = kClaimSqlColumns[state.range(0)];
    kestrova::bench::runSqliteFile(
        state, claimTable(int(state.range(2))), "SELECT Id FROM Annonces WHERE " + column + " < 90");
}

BENCHMARK(SqliteOrderByClaim)->Apply(claimsBySize);
BENCHMARK(SortOnAClaimColumn)->Apply(claimsBySize);
BENCHMARK(SqliteWhereClaim)->Apply(claimsBySize);
BENCHMARK(FilterOnAClaimColumn)->Apply(claimsBySize);

} // namespace

int main(int argc, char** argv)
{
    return kestrova::bench::runBenchmarks(argc, argv, {}, [] { openLists().clear(); });
}
