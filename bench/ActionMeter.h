// What one action of the user costs in the shown window, measured around it: real time (the
// median over the actions, what the user waits), CPU of the GUI thread and CPU of every thread of
// the process (the photo worker, Qt's own), reported as counters of the benchmark.
#pragma once

#include "BenchFolders.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace kestrova::bench {

class ActionMeter {
public:
    void start()
    {
        m_guiStart = threadCpuSeconds();
        m_allStart = processCpuSeconds();
        m_realStart = realSeconds();
    }
    void stop()
    {
        m_real.push_back(realSeconds() - m_realStart);
        m_all += processCpuSeconds() - m_allStart;
        m_gui += threadCpuSeconds() - m_guiStart;
    }
    // gui_cpu_ms and all_cpu_ms per action, real_median_ms.
    void report(benchmark::State& state) const
    {
        state.counters["gui_cpu_ms"] = benchmark::Counter(m_gui * 1000, benchmark::Counter::kAvgIterations);
        state.counters["all_cpu_ms"] = benchmark::Counter(m_all * 1000, benchmark::Counter::kAvgIterations);
        state.counters["real_median_ms"] = median(m_real) * 1000;
    }

private:
    double m_guiStart = 0, m_allStart = 0, m_realStart = 0;
    double m_gui = 0, m_all = 0;
    std::vector<double> m_real;
};

} // namespace kestrova::bench
