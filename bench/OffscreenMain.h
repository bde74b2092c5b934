#pragma once
// The start of a benchmark that lays out reports: an offscreen application, the data
// made once before the runs (so that no run's timing holds it), then the runs.
#include <functional>
#include <benchmark/benchmark.h>
#include <QApplication>
#include "platform/ui/ApplicationInteraction.h"

inline int RunOffscreen(int argc, char** argv, const std::function<void()>& prepare)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::installWidgetServices();   // the real dialogs and progress windows
    benchmark::Initialize(&argc, argv);
    prepare();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
