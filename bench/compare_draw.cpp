// The comparative drawing of a full basket of ten demo servos: the ten reads and the computed
// drawing alone, then the comparison as the user sees it: the main window shown (offscreen),
// Affiche_ChartCompar drawing the charts, legend and panel, and the window's paint.
#include "ActionMeter.h"
#include "BenchFolders.h"
#include "BenchMain.h"
#include "app/MainWindow.h"
#include "compare/ComparDrawing.h"
#include "compare/ComparisonBasket.h"
#include "data/DataModule.h"
#include "sheet/RadioGroup.h"
#include "sheet/SheetPage.h"

#include <QRadioButton>

#include <benchmark/benchmark.h>
#include <memory>

using namespace kestrova;

namespace {

// The main window on a demo folder of 1 000 servos, ten servos spread over the list in the
// basket, in comparison mode.
struct ShownWindow {
    std::unique_ptr<MainWindow> window;

    ShownWindow()
    {
        window = std::make_unique<MainWindow>(QStringList{"kestrova"}, kestrova::bench::demoFolder(1000));
        window->show();
        window->FormShow();
        for (int id = 50; id <= 950; id += 100) {
            window->data().readCompar(id);
            window->Panier().AddToPanier(id, window->data().ADOQueryCompar().text(QStringLiteral("Servo")));
        }
        window->sheetPage().ChoixVoltage->setItemIndex(1);
        window->sheetPage().TypeGraphique->item(1)->click();
        kestrova::bench::settle();
    }
};

std::unique_ptr<ShownWindow> shown;

ShownWindow& shownWindow()
{
    if (!shown)
        shown = std::make_unique<ShownWindow>();
    return *shown;
}

void ComputeDrawing(benchmark::State& state)
{
    MainWindow& window = *shownWindow().window;
    DataModuleComparReader reader(window.data());
    for (auto _ : state)
        benchmark::DoNotOptimize(comparDrawing(window.Panier().basket(), 2, reader));
}
BENCHMARK(ComputeDrawing)->Unit(benchmark::kMillisecond);

// Alternating two voltages, so that every drawing changes the axes as a real redraw does.
void ComparisonShownAndPainted(benchmark::State& state)
{
    MainWindow& window = *shownWindow().window;
    int set = 0;
    double paintSeconds = 0;
    kestrova::bench::ActionMeter meter;
    for (auto _ : state) {
        meter.start();
        window.sheetPage().ChoixVoltage->setItemIndex(set);
        set = 1 - set;
        window.Panier().Affiche_ChartCompar();
        const double drawn = kestrova::bench::threadCpuSeconds();
        kestrova::bench::settle();
        paintSeconds += kestrova::bench::threadCpuSeconds() - drawn;
        meter.stop();
    }
    meter.report(state);
    state.counters["paint_cpu_ms"] = benchmark::Counter(paintSeconds * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(ComparisonShownAndPainted)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

} // namespace

int main(int argc, char** argv)
{
    return kestrova::bench::runBenchmarks(
        argc, argv, [] { shownWindow(); }, [] { shown.reset(); });
}
