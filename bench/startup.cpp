// Start-up to the first painted window (1 000 servos, about 30 000 points) and resident memory
// with 10 000 servos (about 300 000 points).
#include "app/Application.h"
#include "app/MainWindow.h"
#include "common/Messages.h"
#include "demo/DemoGenerator.h"

#include <QFile>
#include <QTemporaryDir>
#include "BenchMain.h"

#include <benchmark/benchmark.h>

using namespace kestrova;

namespace {

QString demoFolder(int servos)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> folders;
    auto& dir = folders[servos];
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        DemoOptions options;
        options.servos = servos;
        options.photos = servos <= 1000;
        writeDemoFolder(dir->path(), options);
    }
    return dir->path();
}

double residentMegabytes()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

void BM_StartUpToFirstPaint(benchmark::State& state)
{
    const QString folder = demoFolder(int(state.range(0)));
    for (auto _ : state) {
        MainWindow window({"kestrova"}, folder);
        window.show();
        window.FormShow();
        window.repaint();
        benchmark::DoNotOptimize(window.data().ADOQueryFiltre->recordCount());
        state.PauseTiming();
        window.close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUpToFirstPaint)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ResidentMemory(benchmark::State& state)
{
    const QString folder = demoFolder(int(state.range(0)));
    for (auto _ : state) {
        MainWindow window({"kestrova", "M"}, folder);
        window.show();
        window.FormShow();
        window.repaint();
        state.counters["resident_MB"] = residentMegabytes();
        state.counters["servos"] = window.data().ADOQueryFiltre->recordCount();
        window.close();
    }
}
BENCHMARK(BM_ResidentMemory)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return kestrova::bench::runBenchmarks(argc, argv);
}
