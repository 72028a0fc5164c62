#pragma once

#include <QApplication>

// Benchmarks paint and lay out widgets offscreen: one application for the whole run.
inline QApplication& benchApplication()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "belmor-bench";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}
