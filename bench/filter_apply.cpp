// Applying a filter to the consultation list of 10 000 and 100 000 servos, beside the reference:
// SQLite's own query for the same condition over the same rows (C API, every matching key read).
// Then the whole application from the filter controls; the quick search and the column sort.
#include "BenchFolders.h"
#include "BenchMain.h"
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
#include <sqlite3.h>

using namespace kestrova;

namespace {

struct Filter {
    const char* text; // as typed in the program
    const char* sql; // the same condition for SQLite
};

const Filter kFilters[] = {
    {"(Prix <=60)", "Prix <= 60"},
    {"(Fabriquant='Kordal') AND (Servo LIKE 'kd*') AND (Prix <=60)",
        "Fabriquant = 'Kordal' COLLATE NOCASE AND Servo LIKE 'kd%' AND Prix <= 60"},
    {"(Poids >= 20) AND (Couple2 > 3000) AND (HV = 'oui') AND (Pignons = 'Métal') AND (Rlts >= 1)",
        "Poids >= 20 AND Couple2 > 3000 AND HV = 1 AND Pignons = 'Métal' COLLATE NOCASE AND Rlts >= 1"},
    {"(Servo LIKE '*HV') OR (Commande = 'Numérique HS')",
        "Servo LIKE '%HV' OR Commande = 'Numérique HS' COLLATE NOCASE"},
};
constexpr int kFilterCount = int(std::size(kFilters));

// The consultation list of a demo database, opened once per size.
DataModule& list(int servos)
{
    static std::map<int, std::unique_ptr<DataModule>> modules;
    auto& data = modules[servos];
    if (!data) {
        data = std::make_unique<DataModule>();
        data->openAll(kestrova::bench::demoFolder(servos), DataModule::Mode::Consultation);
    }
    return *data;
}

// The predicate alone over every row of the snapshot.
void Evaluate(benchmark::State& state)
{
    Dataset& servos = *list(int(state.range(1))).ADOQueryFiltre;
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
    Dataset& servos = *list(int(state.range(1))).ADOQueryFiltre;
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
    const QByteArray path = QDir(kestrova::bench::demoFolder(int(state.range(1)))).filePath(kDatabaseFileName).toUtf8();
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const QByteArray sql
        = QByteArray("SELECT Id FROM Donnees_Servos WHERE Voir = true AND (") + kFilters[state.range(0)].sql + ")";
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) != SQLITE_OK)
        state.SkipWithError(sqlite3_errmsg(db));
    int kept = 0;
    for (auto _ : state) {
        kept = 0;
        sqlite3_reset(statement);
        while (sqlite3_step(statement) == SQLITE_ROW)
            kept += sqlite3_column_int64(statement, 0) > 0;
        benchmark::DoNotOptimize(kept);
    }
    state.counters["rows"] = kept;
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

void filtersBySize(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"filter", "servos"})->Unit(benchmark::kMillisecond);
    for (int servos : {10000, 100000})
        for (int f = 0; f < kFilterCount; ++f)
            b->Args({f, servos});
}
BENCHMARK(SqliteQuery)->Apply(filtersBySize);
BENCHMARK(Evaluate)->Apply(filtersBySize);
BENCHMARK(CompileAndFilter)->Apply(filtersBySize);

// Active_Filtre as the Enter key runs it: text from the controls, compile, filter, first row.
void ActiveFiltre(benchmark::State& state)
{
    Dataset& servos = *list(10000).ADOQueryFiltre;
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
// no filter (the whole list), and sorting the list on a number and on a text column.
void QuickSearch(benchmark::State& state)
{
    Dataset& shown = *list(10000).ADOQueryFiltre;
    const char* const typed[] = {"z", "zephy", "kd-10"};
    const QString text = QString::fromUtf8(typed[state.range(0)]);
    for (auto _ : state) {
        shown.setFilter(quickSearchPredicate(text, shown), true);
        benchmark::DoNotOptimize(shown.recordCount());
    }
    state.counters["rows"] = shown.recordCount();
    shown.clearFilter();
}
BENCHMARK(QuickSearch)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void SortOnAColumn(benchmark::State& state)
{
    Dataset& shown = *list(10000).ADOQueryFiltre;
    const int field = shown.fieldIndex(state.range(0) == 0 ? QStringLiteral("Couple1") : QStringLiteral("Servo"));
    for (auto _ : state) {
        shown.setOrder(field, Qt::AscendingOrder);
        shown.setOrder(-1);
    }
}
BENCHMARK(SortOnAColumn)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return kestrova::bench::runBenchmarks(argc, argv);
}
