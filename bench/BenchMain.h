// The entry point the benchmark programs share: widgets work offscreen, messages never block,
// a fixture can be built before any timing starts, and windows can go before the application.
#pragma once

#include "app/Application.h"
#include "common/Messages.h"

#include <benchmark/benchmark.h>
#include <functional>

namespace kestrova::bench {

inline int runBenchmarks(
    int argc, char** argv, const std::function<void()>& prepare = {}, const std::function<void()>& finish = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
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
