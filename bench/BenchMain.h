// The entry point the benchmark programs share: widgets work offscreen, messages never block,
// a fixture can be built before any timing starts, and windows can go before the application.
#pragma once

#include "PaintProfile.h"
#include "app/Application.h"
#include "common/Messages.h"

#include <benchmark/benchmark.h>
#include <functional>
#include <memory>

namespace kestrova::bench {

inline int runBenchmarks(
    int argc, char** argv, const std::function<void()>& prepare = {}, const std::function<void()>& finish = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<Application> app;
    if (qEnvironmentVariableIsSet("KESTROVA_PAINT_PROFILE"))
        app = std::make_unique<ProfilingApplication>(argc, argv);
    else
        app = std::make_unique<Application>(argc, argv);
    StderrMessages quiet;
    setMessageSink(&quiet);
    benchmark::Initialize(&argc, argv);
    if (prepare)
        prepare();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (finish)
        finish();
    setMessageSink(nullptr);
    return 0;
}

} // namespace kestrova::bench
