// The shared database across a network: a PostgreSQL server started by the benchmark, reached
// through a loopback proxy that delays each direction by half the round trip asked for (0, 20,
// 50 ms), against the same database in a SQLite file. Each start-up iteration starts the window
// once on the file and once on the server, interleaved, and reports both with their ratio; the
// list move, the comparison of ten and a save report the statements and request batches that the
// proxy saw per action. The database reaches the server by kestrova-convert, whose rate (rows per
// second, the whole process) is printed.
//
//   build/bench/server_startup --benchmark_filter='/10000/'
#include "BenchFolders.h"
#include "BenchMain.h"
#include "LatencyProxy.h"
#include "PostgresServer.h"
#include "app/MainWindow.h"
#include "app/ServoListView.h"
#include "compare/Basket.h"
#include "compare/ComparDrawing.h"
#include "data/DataModule.h"
#include "data/Schema.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QProcess>
#include <QSqlQuery>

#include <cstdio>

using namespace kestrova;

namespace {

struct Server {
    std::unique_ptr<test::PostgresServer> server;
    std::unique_ptr<test::LatencyProxy> proxy;
    std::map<int, QString> urls; // by number of servos
};

Server& shared()
{
    static Server s;
    return s;
}

int rowsOf(const QString& file)
{
    Database db;
    db.open(file, true);
    int rows = 0;
    for (const QString& table : presentTables(db)) {
        QSqlQuery count = db.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(Database::quote(table)));
        rows += count.next() ? count.value(0).toInt() : 0;
    }
    return rows;
}

// The server database of a demo folder, copied there the first time (the copy's rate printed);
// empty without a server.
QString serverUrl(int servos, benchmark::State& state)
{
    Server& s = shared();
    if (!s.server) {
        s.server = std::make_unique<test::PostgresServer>(true);
        if (s.server->isRunning())
            s.proxy = std::make_unique<test::LatencyProxy>(s.server->port(), 0);
    }
    if (!s.server->isRunning() || !s.proxy || !s.proxy->isRunning()) {
        state.SkipWithError("no server");
        return QString();
    }
    if (!s.urls.contains(servos)) {
        const QString file = QDir(bench::demoFolder(servos)).filePath(kDatabaseFileName);
        const QString name = QStringLiteral("club%1").arg(servos);
        QElapsedTimer clock;
        QProcess convert;
        if (s.server->createDatabase(name)) {
            clock.start();
            // KESTROVA_BENCH_CONVERT names another build's program, to compare with.
            const QString program = qEnvironmentVariable("KESTROVA_BENCH_CONVERT",
                QCoreApplication::applicationDirPath() + QStringLiteral("/../kestrova-convert"));
            convert.start(program, {file, s.server->url(name)});
            convert.waitForFinished(-1);
        }
        if (convert.exitStatus() != QProcess::NormalExit || convert.exitCode() != 0) {
            std::fprintf(stderr, "conversion: %s %s\n", qPrintable(s.server->error()),
                convert.readAllStandardError().constData());
            state.SkipWithError("conversion failed");
            return QString();
        }
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        // The server writes back what the copy left in its buffers now, not while start-ups are timed.
        s.server->runSql(name, QStringLiteral("CHECKPOINT"));
        const int rows = rowsOf(file);
        std::printf("kestrova-convert to the server, %d servos: %d rows in %.1f s, %.0f rows/s\n", servos, rows,
            seconds, rows / seconds);
        s.urls[servos] = s.server->tcpUrl(name, s.proxy->port());
    }
    return s.urls[servos];
}

// The proxy's delay for a round trip of rttMs, its counts reset.
void useRoundTrip(int rttMs)
{
    shared().proxy->setDelay(rttMs / 2);
    shared().proxy->resetCounts();
}

void reportCounts(benchmark::State& state, int actions)
{
    const test::LatencyProxy::Counts counts = shared().proxy->counts();
    state.counters["batches"] = double(counts.batches) / actions;
    state.counters["statements"] = double(counts.statements) / actions;
}

double startUp(const QStringList& arguments, const QString& folder)
{
    QElapsedTimer clock;
    clock.start();
    MainWindow window(arguments, folder);
    window.show();
    window.FormShow();
    window.repaint();
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    window.close();
    return ms;
}

// Start-up to the first painted window in consultation, the file's and the server's in turn.
void BM_StartUp(benchmark::State& state)
{
    const int servos = int(state.range(0));
    const QString url = serverUrl(servos, state);
    if (url.isEmpty())
        return;
    const QString folder = bench::demoFolder(servos);
    double file = 0;
    double server = 0;
    int turns = 0;
    for (auto _ : state) {
        file += startUp({"kestrova"}, folder);
        useRoundTrip(int(state.range(1)));
        server += startUp({"kestrova", "--base", url}, folder);
        reportCounts(state, 1);
        ++turns;
    }
    state.counters["sqlite_ms"] = file / turns;
    state.counters["server_ms"] = server / turns;
    state.counters["ratio"] = server / file;
}

// A window on the server, shown, for the actions below.
struct ShownWindow {
    ShownWindow(const QString& folder, const QStringList& arguments) : window(arguments, folder)
    {
        window.show();
        window.FormShow();
        bench::settle();
    }
    MainWindow window;
};

// One Down key in the servo list, with the page's refresh and paint; between two keys the user
// looks at the page for a quarter of a second.
void BM_ListMove(benchmark::State& state)
{
    const int servos = int(state.range(0));
    const QString url = serverUrl(servos, state);
    if (url.isEmpty())
        return;
    useRoundTrip(int(state.range(1)));
    ShownWindow shown(bench::demoFolder(servos), {"kestrova", "--base", url});
    shared().proxy->resetCounts();
    int moves = 0;
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
        QCoreApplication::sendEvent(&shown.window.JvDBgrdData(), &press);
        QCoreApplication::sendEvent(&shown.window.JvDBgrdData(), &release);
        bench::settle();
        ++moves;
        state.PauseTiming();
        QElapsedTimer look;
        look.start();
        while (look.elapsed() < 250)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        state.ResumeTiming();
    }
    reportCounts(state, moves);
}

// The comparison of ten servos: their reads and the drawing computed.
void BM_CompareTen(benchmark::State& state)
{
    const int servos = int(state.range(0));
    const QString url = serverUrl(servos, state);
    if (url.isEmpty())
        return;
    useRoundTrip(int(state.range(1)));
    DataModule data;
    data.openAll(bench::demoFolder(servos), DataModule::Mode::Consultation, url);
    Basket basket;
    Dataset& list = data.ADOQueryFiltre();
    for (int rec = 1; rec <= kBasketSize; ++rec)
        basket.Ids_Panier[rec - 1] = list.rowAt(rec * 7).value(list.fieldIndex("Id")).toLongLong();
    basket.Nb_Panier = kBasketSize;
    DataModuleComparReader reader(data);
    shared().proxy->resetCounts();
    int comparisons = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(comparDrawing(basket, 1, reader));
        ++comparisons;
    }
    reportCounts(state, comparisons);
}

// The first pass over a field the list does not show (a sort on the first set's speed), which on
// a server in consultation reads every such field of every servo first; the file's beside it.
void BM_FirstPassOnAHiddenField(benchmark::State& state)
{
    const int servos = int(state.range(0));
    const QString url = serverUrl(servos, state);
    if (url.isEmpty())
        return;
    useRoundTrip(int(state.range(1)));
    double file = 0;
    double server = 0;
    int turns = 0;
    for (auto _ : state) {
        for (const QString& base : {QString(), url}) {
            state.PauseTiming();
            DataModule data;
            data.openAll(bench::demoFolder(servos), DataModule::Mode::Consultation, base);
            Dataset& list = data.ADOQueryFiltre();
            state.ResumeTiming();
            QElapsedTimer clock;
            clock.start();
            list.setOrder(list.fieldIndex("Vitesse1"));
            (base.isEmpty() ? file : server) += double(clock.nsecsElapsed()) / 1e6;
        }
        ++turns;
    }
    state.counters["sqlite_ms"] = file / turns;
    state.counters["server_ms"] = server / turns;
}

// One servo changed and saved (the check of the row as read included), in update mode.
void BM_SaveServo(benchmark::State& state)
{
    const int servos = int(state.range(0));
    const QString url = serverUrl(servos, state);
    if (url.isEmpty())
        return;
    useRoundTrip(int(state.range(1)));
    DataModule data;
    data.openAll(bench::demoFolder(servos), DataModule::Mode::Update, url);
    Dataset& list = data.ADOQueryFiltre();
    list.moveTo(list.recordCount() / 2);
    shared().proxy->resetCounts();
    int turn = 0;
    for (auto _ : state) {
        list.edit();
        list.setValue("Poids", 40.0 + (++turn % 7));
        list.post();
    }
    reportCounts(state, turn);
}

void roundTrips(benchmark::internal::Benchmark* b, int servos, int iterations)
{
    for (int rtt : {0, 20, 50})
        b->Args({servos, rtt});
    b->ArgNames({"servos", "rtt_ms"})->Unit(benchmark::kMillisecond)->Iterations(iterations);
}

BENCHMARK(BM_StartUp)->Apply([](auto* b) { roundTrips(b, 10000, 3); });
BENCHMARK(BM_ListMove)->Apply([](auto* b) { roundTrips(b, 10000, 20); });
BENCHMARK(BM_CompareTen)->Apply([](auto* b) { roundTrips(b, 10000, 10); });
BENCHMARK(BM_SaveServo)->Apply([](auto* b) { roundTrips(b, 10000, 10); });
BENCHMARK(BM_StartUp)->Apply([](auto* b) { roundTrips(b, 100000, 3); });
BENCHMARK(BM_FirstPassOnAHiddenField)->Apply([](auto* b) { roundTrips(b, 100000, 3); });

} // namespace

int main(int argc, char** argv)
{
    const int result = bench::runBenchmarks(argc, argv);
    shared().proxy.reset();
    shared().server.reset();
    return result;
}
