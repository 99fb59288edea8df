// The servo advisor on the lists of 10 000 and 100 000 servos (and 1 000 000 in a kept folder), in
// consultation and in update mode: reading the list (once per filter change) and choosing the
// servos for a torque (on every change of the calculator). Reference: the list must follow typing
// as a filter does, under 5 ms on 10 000 servos and under 50 ms on 100 000.
//
// Sizes: see BenchFolders.h.
#include "BenchFolders.h"
#include "BenchMain.h"
#include "data/DataModule.h"
#include "torque/ServoAdvisor.h"

#include <benchmark/benchmark.h>
#include <map>
#include <memory>

using namespace kestrova;

namespace {

struct Servos {
    DataModule data;
    AdvisorList read;
};

// The lists opened so far, by size and mode; emptied before the application object goes.
std::map<std::pair<int, int>, std::unique_ptr<Servos>>& openLists()
{
    static std::map<std::pair<int, int>, std::unique_ptr<Servos>> lists;
    return lists;
}

Servos& servos(const benchmark::State& state)
{
    auto& servos = openLists()[{int(state.range(0)), int(state.range(1))}];
    if (!servos) {
        servos = std::make_unique<Servos>();
        servos->data.openAll(kestrova::bench::demoFolder(int(state.range(0))), DataModule::Mode(state.range(1)));
        servos->read = readAdvisorServos(servos->data.ADOQueryFiltre());
    }
    return *servos;
}

void bySizeAndMode(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"servos", "update"})->Unit(benchmark::kMillisecond);
    for (int count : kestrova::bench::servoCounts())
        if (count >= 10000)
            for (DataModule::Mode mode : {DataModule::Mode::Consultation, DataModule::Mode::Update})
                b->Args({count, int(mode)});
}

void ReadList(benchmark::State& state)
{
    const Dataset& list = servos(state).data.ADOQueryFiltre();
    for (auto _ : state)
        benchmark::DoNotOptimize(readAdvisorServos(list));
    state.counters["rows"] = list.recordCount();
}
BENCHMARK(ReadList)->Apply(bySizeAndMode);

void ChooseServos(benchmark::State& state)
{
    const AdvisorList& read = servos(state).read;
    int kept = 0;
    for (auto _ : state) {
        const AdvisorResult result = suitableServos(read, 906, 1.5, 6.0);
        kept = int(result.servos.size());
        benchmark::DoNotOptimize(kept);
    }
    state.counters["kept"] = kept;
}
BENCHMARK(ChooseServos)->Apply(bySizeAndMode);

} // namespace

int main(int argc, char** argv)
{
    return kestrova::bench::runBenchmarks(argc, argv, {}, [] { openLists().clear(); });
}
