// One refresh of page 0 for a servo with a 1600 x 1200 photo (the photo read and decoded at its
// shown size, the sheet written, the three charts drawn), its parts alone, and the refresh with
// the page painted.
#include "demo/DemoGenerator.h"
#include "demo/DemoPictures.h"
#include "data/DataModule.h"
#include "sheet/SheetPage.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QWidget>
#include "BenchMain.h"

#include <benchmark/benchmark.h>
#include <optional>

using namespace kestrova;

namespace {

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

struct Page {
    QTemporaryDir dir;
    DataModule data;
    QWidget window;
    std::optional<SheetPage> page;

    Page()
    {
        DemoOptions options;
        options.servos = 60;
        writeDemoFolder(dir.path(), options);
        QDir::setCurrent(dir.path());
        Database db;
        db.create(dir.filePath(QStringLiteral("Tests Servos v31.mdb")));
        for (const QString n : {"1", "2", "3"})
            db.exec(QStringLiteral("UPDATE Donnees_Servos SET dVitesse%1 = 0.1, cVitesse%1 = 2e-5, bVitesse%1 = 1e-9, "
                                   "aVitesse%1 = 1e-13, bCouple%1 = 150, aCouple%1 = 0.12, cFleche1 = 0.3, "
                                   "bFleche1 = 2e-4, aFleche1 = 1e-8").arg(n));
        db.close();
        data.openAll(dir.path(), DataModule::Mode::Consultation);
        PhotoArchiveWriter photos;
        const QImage picture = largePhoto(QStringLiteral("BENCH-1600"));
        for (int rec = 1; rec <= 2; ++rec) {
            data.ADOQueryFiltre->moveTo(rec);
            photos.add(data.ADOQueryFiltre->text(QStringLiteral("Photos")) + QStringLiteral(".jpg"), picture);
        }
        photos.write(dir.filePath(QStringLiteral("Photos.zip")));
        window.resize(1200, 800);
        SheetHost host;
        host.isPageActive = [] { return true; };
        host.focusServoList = [] {};
        host.Nom_Filtre = [] { return QStringLiteral("Tous les servos"); };
        page.emplace(&window, data, host);
        page->openPhotoArchive(dir.path());
        window.show();
    }

    // Alternates between two servos so that every refresh changes the whole display.
    void refresh(int iteration)
    {
        data.ADOQueryFiltre->moveTo(1 + iteration % 2);
        page->MEFAffichage();
    }
};

Page& page()
{
    static Page instance;
    return instance;
}

// The archive of the page and the entry of the first servo's photo.
struct Photo {
    PhotoArchive archive;
    QString entry;

    Photo()
    {
        Page& p = page();
        archive.open(p.dir.filePath(QStringLiteral("Photos.zip")));
        p.data.ADOQueryFiltre->moveTo(1);
        entry = photoEntryName(p.data.ADOQueryFiltre->text(QStringLiteral("Photos")), 0);
    }
};

void PhotoReadAndDecode(benchmark::State& state)
{
    Photo photo;
    const PhotoArchive& archive = photo.archive;
    const QString& entry = photo.entry;
    for (auto _ : state)
        benchmark::DoNotOptimize(decodePhoto(archive.read(entry), 250, entry));
    state.counters["entry_kB"] = double(archive.read(entry).size()) / 1024;
}

void PhotoReadOnly(benchmark::State& state)
{
    Photo photo;
    for (auto _ : state)
        benchmark::DoNotOptimize(photo.archive.read(photo.entry));
}
BENCHMARK(PhotoReadOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(PhotoReadAndDecode)->Unit(benchmark::kMillisecond);

void SheetTexts(benchmark::State& state)
{
    Page& p = page();
    int iteration = 0;
    for (auto _ : state) {
        p.data.ADOQueryFiltre->moveTo(1 + iteration++ % 2);
        p.page->Afficher_Servo();
    }
}
BENCHMARK(SheetTexts)->Unit(benchmark::kMillisecond);

void Charts(benchmark::State& state)
{
    Page& p = page();
    int iteration = 0;
    for (auto _ : state) {
        p.data.ADOQueryFiltre->moveTo(1 + iteration++ % 2);
        p.page->Charger_graphiques();
    }
}
BENCHMARK(Charts)->Unit(benchmark::kMillisecond);

void Refresh(benchmark::State& state)
{
    Page& p = page();
    int iteration = 0;
    for (auto _ : state)
        p.refresh(iteration++);
}
BENCHMARK(Refresh)->Unit(benchmark::kMillisecond);

void RefreshAndPaint(benchmark::State& state)
{
    Page& p = page();
    QImage target(p.window.size(), QImage::Format_ARGB32_Premultiplied);
    int iteration = 0;
    for (auto _ : state) {
        p.refresh(iteration++);
        QPainter painter(&target);
        p.window.render(&painter);
    }
}
BENCHMARK(RefreshAndPaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return kestrova::bench::runBenchmarks(argc, argv, [] { page(); });
}
