// How long the drawing thread waits after each batch of segments it strokes: not at all, unless
// a test that needs a drawing in progress for a while (to pause it, clear it or save during it)
// slows the longest curve down from a fraction of a second to seconds.
#pragma once

#include <atomic>
#include <chrono>

class DrawingPace
{
public:
    static void SetPauseAfterBatch(std::chrono::milliseconds pause) { sPause.store(pause.count()); }

    // Waits the pause, with the window's lock not held, or until `stop` is raised.
    static void AfterBatch(const std::atomic<bool>& stop);

private:
    static inline std::atomic<long long> sPause {0};
};
