// The servo advisor on a list of 10 000 servos: reading the list (once per filter change) and
// choosing the servos for a torque (on every change of the calculator). Reference: the list must
// follow typing as a filter does, under 5 ms on 10 000 servos.
#include "BenchMain.h"
#include "data/DataModule.h"
#include "demo/DemoGenerator.h"
#include "torque/ServoAdvisor.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace kestrova;

namespace {

struct Servos {
    QTemporaryDir dir;
    DataModule data;
    QList<AdvisorServo> read;
    Servos()
    {
        DemoOptions options;
        options.servos = 10000;
        options.photos = false;
        writeDemoFolder(dir.path(), options);
        data.openAll(dir.path(), DataModule::Mode::Update);
        read = readAdvisorServos(*data.ADOQueryFiltre);
    }
};

Servos& servos()
{
    static Servos instance;
    return instance;
}

void ReadList(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(readAdvisorServos(*servos().data.ADOQueryFiltre));
}
BENCHMARK(ReadList)->Unit(benchmark::kMillisecond);

void ChooseServos(benchmark::State& state)
{
    int kept = 0;
    for (auto _ : state) {
        const AdvisorResult result = suitableServos(servos().read, 906, 1.5, 6.0);
        kept = int(result.servos.size());
        benchmark::DoNotOptimize(kept);
    }
    state.counters["kept"] = kept;
}
BENCHMARK(ChooseServos)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return kestrova::bench::runBenchmarks(argc, argv, [] { servos(); });
}
