// Start-up to the first painted window with 10 000 servos (about 300 000 points) on a local
// PostgreSQL server against the same database in a SQLite file, and the time of one servo save on
// each. Reference: the server start-up within 1.5x the file's (the ratio is printed at the end).
#include "BenchMain.h"
#include "PostgresServer.h"
#include "app/MainWindow.h"
#include "data/DataModule.h"
#include "data/Schema.h"
#include "demo/DemoGenerator.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace kestrova;

namespace {

constexpr int kServos = 10000;

struct Fixture {
    QTemporaryDir folder;
    std::unique_ptr<test::PostgresServer> server;
    QString url;
    int points = 0;
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

// The two places a database can be: the folder's file (empty) or the server.
QString baseOf(int engine)
{
    return engine == 0 ? QString() : fixture().url;
}

std::map<int, std::vector<double>> startUps; // milliseconds by engine

void BM_StartUp(benchmark::State& state)
{
    const int engine = int(state.range(0));
    if (engine == 1 && fixture().url.isEmpty()) {
        state.SkipWithError("no server");
        return;
    }
    state.SetLabel(engine == 0 ? "SQLite" : "PostgreSQL");
    QStringList arguments = {"kestrova"};
    if (engine == 1)
        arguments += {"--base", fixture().url};
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        MainWindow window(arguments, fixture().folder.path());
        window.show();
        window.FormShow();
        window.repaint();
        startUps[engine].push_back(double(clock.nsecsElapsed()) / 1e6);
        state.PauseTiming();
        state.counters["servos"] = window.data().ADOQueryFiltre->recordCount();
        window.close();
        state.ResumeTiming();
    }
    state.counters["points"] = fixture().points;
}
BENCHMARK(BM_StartUp)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// One servo changed and saved (the check of the row as read included), in update mode.
void BM_SaveServo(benchmark::State& state)
{
    const int engine = int(state.range(0));
    if (engine == 1 && fixture().url.isEmpty()) {
        state.SkipWithError("no server");
        return;
    }
    state.SetLabel(engine == 0 ? "SQLite" : "PostgreSQL");
    DataModule data;
    data.openAll(fixture().folder.path(), DataModule::Mode::Update, baseOf(engine));
    Dataset& servos = *data.ADOQueryFiltre;
    servos.moveTo(kServos / 2);
    int turn = 0;
    for (auto _ : state) {
        servos.edit();
        servos.setValue("Poids", 40.0 + (++turn % 7));
        servos.post();
    }
}
BENCHMARK(BM_SaveServo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(50);

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void prepare()
{
    Fixture& f = fixture();
    DemoOptions options;
    options.servos = kServos;
    options.photos = false;
    writeDemoFolder(f.folder.path(), options);
    {
        Database file;
        file.open(f.folder.filePath(kDatabaseFileName), true);
        QSqlQuery count = file.exec("SELECT COUNT(*) FROM \"Donnees_Mesures\"");
        f.points = count.next() ? count.value(0).toInt() : 0;
    }
    f.server = std::make_unique<test::PostgresServer>(true);
    if (f.server->isRunning())
        f.url = f.server->copyOf(f.folder.filePath(kDatabaseFileName), "club");
    if (f.url.isEmpty())
        std::fprintf(stderr, "Serveur PostgreSQL indisponible : %s\n", qPrintable(f.server->error()));
}

} // namespace

int main(int argc, char** argv)
{
    const int result = kestrova::bench::runBenchmarks(argc, argv, prepare);
    const double file = median(startUps[0]);
    const double server = median(startUps[1]);
    if (file > 0 && server > 0)
        std::printf(
            "Start-up, %d servos, %d points: SQLite %.0f ms, PostgreSQL %.0f ms, ratio %.2f (reference <= 1.5)\n",
            kServos, fixture().points, file, server, server / file);
    fixture().server.reset();
    return result;
}
