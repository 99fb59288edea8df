// A move in the servo list between two servos whose two memos hold 10 MB each, against short
// memos: the refresh of page 0 (sheet memos included) and of every control bound to the servo.
#include "BenchMain.h"
#include "app/MainWindow.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "demo/DemoGenerator.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <map>
#include <memory>

using namespace kestrova;

namespace {

// Lines of about 80 characters up to the given size.
QString memoOf(int megabytes, QChar letter)
{
    const QString line = QString(78, letter) + QStringLiteral("\r\n");
    return line.repeated(qMax<qsizetype>(1, qsizetype(megabytes) * 1024 * 1024 / line.size()));
}

// A demo folder whose servos all show, with memos of the given size.
QString demoFolder(int megabytes)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> folders;
    auto& dir = folders[megabytes];
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        DemoOptions options;
        options.servos = 20;
        options.photos = false;
        writeDemoFolder(dir->path(), options);
        Database db;
        db.open(dir->filePath(kDatabaseFileName), false);
        db.exec(
            QStringLiteral("UPDATE Donnees_Servos SET Voir = 1, Donnees_constructeur = ?, Commentaires_testeur = ?"),
            {memoOf(megabytes, u'a'), memoOf(megabytes, u'b')});
    }
    return dir->path();
}

// Arguments: update mode (0 or 1), size of each of the two memos in MB (0: one short line).
void BM_ListMoveWithLongMemos(benchmark::State& state)
{
    MainWindow window(
        state.range(0) ? QStringList{"kestrova", "M"} : QStringList{"kestrova"}, demoFolder(int(state.range(1))));
    window.show();
    window.FormShow();
    Dataset& servos = window.data().ADOQueryFiltre();
    int iteration = 0;
    for (auto _ : state)
        servos.moveTo(1 + iteration++ % 2);
    window.close();
}
BENCHMARK(BM_ListMoveWithLongMemos)
    ->ArgsProduct({{0, 1}, {0, 10}})
    ->ArgNames({"update", "MB"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    return kestrova::bench::runBenchmarks(argc, argv);
}
