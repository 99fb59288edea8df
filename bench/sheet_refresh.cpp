// A move in the servo list as the user sees it: the main window shown (offscreen), one key
// press in the list, then the window's own handling up to its paint; the rows shown first carry
// 1600 x 1200 photos. Beside it, the photo decode alone and its floor: libjpeg-turbo's scaled
// decode of the same bytes through its C API. Then a key typed in the quick search of the shown
// window, with its paint, beside SQLite's LIKE '%text%' of the same text over the same rows.
#include "ActionMeter.h"
#include "BenchFolders.h"
#include "BenchMain.h"
#include "SqliteReference.h"
#include "app/MainWindow.h"
#include "app/ServoListView.h"
#include "data/DataModule.h"
#include "data/Database.h"
#include "demo/DemoPictures.h"
#include "filters/CriteriaFilter.h"
#include "filters/QuickSearchBox.h"
#include "sheet/PhotoArchive.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <jpeglib.h>
#include <map>
#include <memory>

using namespace kestrova;

namespace {

constexpr int kPhotoWidth = 250;
constexpr int kPhotoRows = 40; // rows with a photo, from the top of the list

// A camera-like picture: the demo drawing enlarged, with grain so that it does not compress
// to nothing.
QImage largePhoto(const QString& name)
{
    QImage image = drawServoPicture(name, false, 1).scaled(1600, 1200, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grain = int(random.bounded(24)) - 12;
            line[x] = qRgb(qBound(0, qRed(line[x]) + grain, 255), qBound(0, qGreen(line[x]) + grain, 255),
                qBound(0, qBlue(line[x]) + grain, 255));
        }
    }
    return image;
}

QByteArray largeJpeg()
{
    static const QByteArray bytes = [] {
        PhotoArchiveWriter writer;
        QTemporaryDir dir;
        writer.add(QStringLiteral("p.jpg"), largePhoto(QStringLiteral("BENCH-1600")));
        writer.write(dir.filePath(QStringLiteral("p.zip")));
        PhotoArchive archive;
        archive.open(dir.filePath(QStringLiteral("p.zip")));
        return archive.read(QStringLiteral("p.jpg"));
    }();
    return bytes;
}

// The floor: libjpeg's own reduced decode (the largest reduction that keeps the shown width,
// fast integer transform) into a 32-bit image.
QImage libjpegScaledDecode(const QByteArray& bytes)
{
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.constData()), (unsigned long)bytes.size());
    jpeg_read_header(&info, TRUE);
    int denominator = 8;
    while (denominator > 1 && int(info.image_width) / denominator < kPhotoWidth)
        denominator /= 2;
    info.scale_num = 1;
    info.scale_denom = unsigned(denominator);
    info.dct_method = JDCT_IFAST;
    info.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&info);
    QImage image(int(info.output_width), int(info.output_height), QImage::Format_RGB32);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return image;
}

void LibjpegScaledDecode(benchmark::State& state)
{
    const QByteArray bytes = largeJpeg();
    for (auto _ : state)
        benchmark::DoNotOptimize(libjpegScaledDecode(bytes));
    state.counters["entry_kB"] = double(bytes.size()) / 1024;
}
BENCHMARK(LibjpegScaledDecode)->Unit(benchmark::kMillisecond);

void PhotoDecode(benchmark::State& state)
{
    const QByteArray bytes = largeJpeg();
    for (auto _ : state)
        benchmark::DoNotOptimize(decodePhoto(bytes, kPhotoWidth, QStringLiteral("p.jpg")));
}
BENCHMARK(PhotoDecode)->Unit(benchmark::kMillisecond);

// A working folder over the demo database of n servos (linked, not copied) whose first rows in
// the list carry a large photo each.
struct ShownWindow {
    QTemporaryDir dir;
    std::unique_ptr<MainWindow> window;

    explicit ShownWindow(int servos)
    {
        const QDir demo(kestrova::bench::demoFolder(servos));
        for (const QFileInfo& file : demo.entryInfoList(QDir::Files))
            QFile::link(file.absoluteFilePath(), dir.filePath(file.fileName()));
        QStringList photos;
        {
            Database db;
            db.open(dir.filePath(kDatabaseFileName), true);
            QSqlQuery query = db.exec(DataModule::servoListSql(DataModule::Mode::Consultation, Engine()));
            while (photos.size() < kPhotoRows && query.next())
                photos.append(query.value(QStringLiteral("Photos")).toString());
        }
        PhotoArchiveWriter writer;
        for (const QString& name : photos)
            writer.addRaw(name + QStringLiteral(".jpg"), largeJpeg());
        writer.write(dir.filePath(QStringLiteral("Photos.zip")));
        window = std::make_unique<MainWindow>(QStringList{"kestrova"}, dir.path());
        window->show();
        window->FormShow();
        kestrova::bench::settle();
    }

    // The key's handling, then what it left for the event loop (mostly the paint); returns
    // the GUI thread's CPU seconds of the second part.
    double press(Qt::Key key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&window->JvDBgrdData(), &press);
        QCoreApplication::sendEvent(&window->JvDBgrdData(), &release);
        const double start = kestrova::bench::threadCpuSeconds();
        kestrova::bench::settle();
        return kestrova::bench::threadCpuSeconds() - start;
    }
};

std::map<int, std::unique_ptr<ShownWindow>> windows;

ShownWindow& shownWindow(int servos)
{
    auto& window = windows[servos];
    if (!window)
        window = std::make_unique<ShownWindow>(servos);
    return *window;
}

// One row down (or up, on the way back) through the rows with photos, painted. Between two
// presses the program idles as long as a held arrow key repeats (25 per second).
void ListMove(benchmark::State& state)
{
    ShownWindow& shown = shownWindow(int(state.range(0)));
    Dataset& servos = shown.window->data().ADOQueryFiltre();
    int step = 0;
    double paintSeconds = 0;
    kestrova::bench::ActionMeter meter;
    for (auto _ : state) {
        const bool down = (step++ / (kPhotoRows - 1)) % 2 == 0;
        meter.start();
        paintSeconds += shown.press(down ? Qt::Key_Down : Qt::Key_Up);
        meter.stop();
        state.PauseTiming();
        QElapsedTimer repeat;
        repeat.start();
        while (repeat.elapsed() < 40)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        state.ResumeTiming();
    }
    state.counters["servos"] = servos.recordCount();
    meter.report(state);
    state.counters["paint_cpu_ms"] = benchmark::Counter(paintSeconds * 1000, benchmark::Counter::kAvgIterations);
}

// "z" typed in the quick search, then "e" after it ("ze"), then the "e" erased, and so on: each
// key narrows or widens the list, which the window shows and paints.
void QuickSearchKey(benchmark::State& state)
{
    ShownWindow& shown = shownWindow(int(state.range(0)));
    QuickSearchBox* box = &shown.window->RechercheRapide();
    box->setText(QStringLiteral("z"));
    kestrova::bench::settle();
    int key = 0;
    kestrova::bench::ActionMeter meter;
    for (auto _ : state) {
        meter.start();
        box->setText(key++ % 2 == 0 ? QStringLiteral("ze") : QStringLiteral("z"));
        kestrova::bench::settle();
        meter.stop();
    }
    state.counters["servos"] = shown.window->data().ADOQueryFiltre().recordCount();
    meter.report(state);
    box->clear();
    kestrova::bench::settle();
}

// One of the four filters of the filter row applied to the whole list, shown and painted (the
// list cleared again between two applications, outside the timing).
void FilterShownAndPainted(benchmark::State& state)
{
    ShownWindow& shown = shownWindow(int(state.range(1)));
    Dataset& servos = shown.window->data().ADOQueryFiltre();
    const QString text = QString::fromUtf8(kestrova::bench::kFilters[state.range(0)].text);
    kestrova::bench::ActionMeter meter;
    int kept = 0;
    for (auto _ : state) {
        meter.start();
        servos.setFilter(*compileCriteria(text, criteriaFields(servos)));
        servos.first();
        kestrova::bench::settle();
        meter.stop();
        state.PauseTiming();
        kept = servos.recordCount();
        servos.clearFilter();
        kestrova::bench::settle();
        state.ResumeTiming();
    }
    state.counters["rows"] = kept;
    meter.report(state);
}

void SqliteFilter(benchmark::State& state)
{
    kestrova::bench::runSqlite(
        state, int(state.range(1)), kestrova::bench::filterSql(kestrova::bench::kFilters[state.range(0)]));
}

void SqliteLikeKey(benchmark::State& state)
{
    kestrova::bench::runSqlite(state, int(state.range(0)), kestrova::bench::likeSql(state.range(1) ? "ze" : "z"));
}

void registerAll()
{
    for (int n : kestrova::bench::servoCounts()) {
        if (n < 10000)
            continue;
        benchmark::RegisterBenchmark("SqliteLikeKey", SqliteLikeKey)
            ->Args({n, 0})
            ->Args({n, 1})
            ->ArgNames({"servos", "ze"})
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("QuickSearchKeyShownAndPainted", QuickSearchKey)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(30)
            ->UseRealTime();
        for (int f = 0; f < kestrova::bench::kFilterCount; ++f) {
            benchmark::RegisterBenchmark("SqliteFilter", SqliteFilter)
                ->Args({f, n})
                ->ArgNames({"filter", "servos"})
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark("FilterShownAndPainted", FilterShownAndPainted)
                ->Args({f, n})
                ->ArgNames({"filter", "servos"})
                ->Unit(benchmark::kMillisecond)
                ->Iterations(10)
                ->UseRealTime();
        }
    }
    for (int n : kestrova::bench::servoCounts())
        benchmark::RegisterBenchmark("ListMoveShownAndPainted", ListMove)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(30)
            ->UseRealTime();
}

} // namespace

int main(int argc, char** argv)
{
    registerAll();
    return kestrova::bench::runBenchmarks(argc, argv, {}, [] { windows.clear(); });
}
