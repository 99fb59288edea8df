// Demo working folders for the benchmarks, by number of servos (no photos). They are generated
// into temporary folders, or kept in KESTROVA_BENCH_DEMO/<servos> when that variable names a
// folder, so that large ones are generated once; a folder found there is used as it is.
#pragma once

#include "data/Schema.h"
#include "demo/DemoGenerator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <ctime>
#include <map>
#include <memory>
#include <vector>

namespace kestrova::bench {

inline QString keptFolder(int servos)
{
    const QString kept = qEnvironmentVariable("KESTROVA_BENCH_DEMO");
    return kept.isEmpty() ? QString() : QDir(kept).filePath(QString::number(servos));
}

inline QString demoFolder(int servos)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> temporary;
    QString path = keptFolder(servos);
    if (path.isEmpty()) {
        auto& dir = temporary[servos];
        if (!dir)
            dir = std::make_unique<QTemporaryDir>();
        path = dir->path();
    }
    if (!QFile::exists(QDir(path).filePath(kDatabaseFileName))) {
        DemoOptions options;
        options.servos = servos;
        options.photos = false;
        writeDemoFolder(path, options);
    }
    return path;
}

// The sizes measured: 1 000 to 100 000 servos, and 1 000 000 when a kept folder holds them.
inline QList<int> servoCounts()
{
    QList<int> counts = {1000, 10000, 100000};
    const QString million = keptFolder(1000000);
    if (!million.isEmpty() && QFile::exists(QDir(million).filePath(kDatabaseFileName)))
        counts.append(1000000);
    return counts;
}

// Lets the window handle what a change left to do (layout, chart items, paint) as the event
// loop would before the next key press.
inline void settle()
{
    for (int round = 0; round < 3; ++round)
        QCoreApplication::processEvents();
}

// CPU seconds of the calling thread: the GUI thread's own work, apart from the worker and from
// the other programs sharing the machine.
inline double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// CPU seconds of every thread of the process (the GUI thread, the photo worker, Qt's own).
inline double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Real (wall-clock) seconds, for what the user waits.
inline double realSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace kestrova::bench
