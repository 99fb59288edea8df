// Applying a filter to a list of 10 000 servos: compiling the text and filtering the snapshot,
// then the whole application from the filter controls.
#include "demo/DemoGenerator.h"
#include "data/DataModule.h"
#include "filters/CriteriaFilter.h"
#include "filters/FilterBar.h"
#include "filters/FilterText.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include "BenchMain.h"

#include <benchmark/benchmark.h>

using namespace kestrova;

namespace {

const char* const kTexts[] = {
    "(Prix <=60)",
    "(Fabriquant='Kordal') AND (Servo LIKE 'kd*') AND (Prix <=60)",
    "(Poids >= 20) AND (Couple2 > 3000) AND (HV = 'oui') AND (Pignons = 'Métal') AND (Rlts >= 1)",
    "(Servo LIKE '*HV') OR (Commande = 'Numérique HS')",
};

// The demo database of 10 000 servos, opened once for every benchmark.
struct Servos {
    QTemporaryDir dir;
    DataModule data;
    Servos()
    {
        DemoOptions options;
        options.servos = 10000;
        options.photos = false;
        writeDemoFolder(dir.path(), options);
        QDir::setCurrent(dir.path());
        data.openAll(dir.path(), DataModule::Mode::Update);
    }
};

Servos& servos()
{
    static Servos instance;
    return instance;
}

void CompileAndFilter(benchmark::State& state)
{
    Dataset& list = *servos().data.ADOQueryFiltre;
    const QString text = QString::fromUtf8(kTexts[state.range(0)]);
    for (auto _ : state) {
        list.setFilter(*compileCriteria(text, criteriaFields(list)));
        benchmark::DoNotOptimize(list.recordCount());
    }
    state.counters["rows"] = list.recordCount();
    list.clearFilter();
}
BENCHMARK(CompileAndFilter)->DenseRange(0, std::size(kTexts) - 1)->Unit(benchmark::kMillisecond);

// The predicate alone over every row of the snapshot.
void Evaluate(benchmark::State& state)
{
    Dataset& list = *servos().data.ADOQueryFiltre;
    const Dataset::Predicate predicate =
        *compileCriteria(QString::fromUtf8(kTexts[state.range(0)]), criteriaFields(list));
    for (auto _ : state) {
        int kept = 0;
        const RowStore& rows = list.allRows();
        for (int i = 0; i < rows.size(); ++i)
            kept += predicate(rows[i]);
        benchmark::DoNotOptimize(kept);
    }
}
BENCHMARK(Evaluate)->DenseRange(0, std::size(kTexts) - 1)->Unit(benchmark::kMillisecond);

// Active_Filtre as the Enter key runs it: text from the controls, compile, filter, first row.
void ActiveFiltre(benchmark::State& state)
{
    Dataset& list = *servos().data.ADOQueryFiltre;
    QComboBox box;
    box.addItem(QString());
    box.addItem("Kordal");
    QTableWidget grid(1, kFilterCells);
    QLabel name;
    QTabWidget pages;
    FilterBar bar({&box, &grid, &name, &pages}, list, [] {});
    box.setCurrentIndex(1);
    grid.setItem(0, 1, new QTableWidgetItem("<=60"));
    for (auto _ : state)
        bar.Active_Filtre();
    state.counters["rows"] = list.recordCount();
    list.clearFilter();
}
BENCHMARK(ActiveFiltre)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return kestrova::bench::runBenchmarks(argc, argv, [] { servos(); });
}
