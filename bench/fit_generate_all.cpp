// "Générer Tout" on a servo with three sets of 15 points (fits, neutral, positioning, tests).
#include "fit/FitCommands.h"

#include <benchmark/benchmark.h>
#include <cmath>

namespace {

kestrova::FitInput servoWithFifteenPointSets()
{
    kestrova::FitInput input;
    for (std::size_t n = 0; n < 3; ++n) {
        const double maxTorque = 20000.0 + 10000.0 * double(n);
        for (int i = 0; i < 15; ++i) {
            // Fifteen points make fourteen steps, so c runs from 0 to maxTorque inclusive.
            const double c = maxTorque * i / 14.0;
            kestrova::MeasurementPoint p;
            p.Couple = c;
            p.Vitesse = 0.1 + 2e-6 * c + 1e-10 * c * c + 3e-15 * c * c * c;
            p.Temps = p.Vitesse * 1.2;
            // The sine ripple keeps the points off a straight line, yet is the same in every run.
            p.Conso = 200.0 + 0.08 * c + 5.0 * std::sin(i);
            p.Neutre = 0.5 + 0.1 * std::cos(i);
            p.Fleche = 0.3 + 1e-4 * c + 2e-9 * c * c;
            // Test1 is false at points 0, 3, 6, 9 and 12, Test2 at 0, 5 and 10.
            p.Test1 = i % 3 != 0;
            p.Test2 = i % 5 != 0;
            input.sets[n].push_back(p);
        }
        // In the first set 18000 of 20000, between points 12 and 13: two points lie beyond it.
        input.limitTorque[n] = maxTorque * 0.9;
    }
    return input;
}

void GenerateAll(benchmark::State& state)
{
    // Built before the loop, so its cost stays out of the timing.
    const kestrova::FitInput input = servoWithFifteenPointSets();
    for (auto _ : state)
        benchmark::DoNotOptimize(kestrova::generateAllFields(input));
}
BENCHMARK(GenerateAll);

} // namespace

BENCHMARK_MAIN();
