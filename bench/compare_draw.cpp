// The comparative drawing of a full basket of ten demo servos: the ten reads and the computed
// drawing alone, then Affiche_ChartCompar with the charts, legend and panel of page 0.
#include "demo/DemoGenerator.h"
#include "compare/ComparDrawing.h"
#include "compare/ComparisonBasket.h"
#include "data/DataModule.h"
#include "sheet/RadioGroup.h"
#include "sheet/SheetPage.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QWidget>
#include "BenchMain.h"

#include <benchmark/benchmark.h>
#include <optional>

using namespace kestrova;

namespace {

// A demo folder of 1 000 servos with page 0 built and ten servos spread over the list in the basket.
struct Page {
    QTemporaryDir dir;
    DataModule data;
    QWidget window;
    std::optional<SheetPage> page;
    std::optional<ComparisonBasket> basket;

    Page()
    {
        DemoOptions options;
        options.servos = 1000;
        options.photos = false;
        writeDemoFolder(dir.path(), options);
        QDir::setCurrent(dir.path());
        data.openAll(dir.path(), DataModule::Mode::Consultation);
        window.resize(1200, 800);
        SheetHost host;
        host.isPageActive = [] { return true; };
        host.focusServoList = [] {};
        host.Nom_Filtre = [] { return QString(); };
        page.emplace(&window, data, host);
        basket.emplace(&window, data, *page, [] {});
        for (int id = 50; id <= 950; id += 100)
            basket->AddToPanier(id, QString::number(id));
        page->ChoixVoltage->setItemIndex(1);
    }
};

Page& page()
{
    static Page instance;
    return instance;
}

void ComputeDrawing(benchmark::State& state)
{
    Page& p = page();
    DataModuleComparReader reader(p.data);
    for (auto _ : state)
        benchmark::DoNotOptimize(comparDrawing(p.basket->basket(), 2, reader));
}
BENCHMARK(ComputeDrawing)->Unit(benchmark::kMillisecond);

// Alternating two voltages, so that every drawing changes the axes as a real redraw does.
void AfficheChartCompar(benchmark::State& state)
{
    Page& p = page();
    int set = 0;
    for (auto _ : state) {
        p.page->ChoixVoltage->setItemIndex(set);
        set = 1 - set;
        p.basket->Affiche_ChartCompar();
    }
}
BENCHMARK(AfficheChartCompar)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return kestrova::bench::runBenchmarks(argc, argv, [] { page(); });
}
