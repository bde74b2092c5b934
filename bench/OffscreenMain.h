#pragma once
// The start of a benchmark that lays out reports: an offscreen application, the data
// made once before the runs (so that no run's timing holds it), then the runs; finish
// lets go of the data while the application and the program's registries still live.
#include <functional>
#include <benchmark/benchmark.h>
#include <QApplication>
#include "platform/ui/ApplicationInteraction.h"

inline int RunOffscreen(int argc, char** argv, const std::function<void()>& prepare,
                        const std::function<void()>& finish = {})
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::installWidgetServices();   // the real dialogs and progress windows
    benchmark::Initialize(&argc, argv);
    prepare();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (finish)
        finish();
    return 0;
}
