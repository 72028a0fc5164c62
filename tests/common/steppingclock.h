#pragma once

#include "engine/sasgate.h"

// Clocks for the start/stop key's pacing.
// ManualClock: stands where the test puts it.
struct ManualClock
{
    qint64 now = 100000;
    SasGate::Clock clock()
    {
        return [this] { return now; };
    }
};

// Every reading an hour after the one before: for tests that drive the draw with the engine's
// own calls, one step after another, and test something other than the pacing.
inline SasGate::Clock hourlySteps()
{
    return [t = qint64(0)]() mutable { return t += 3600 * 1000; };
}
