/*
 * Waits in one-millisecond sleeps, so that a raised stop cuts the pause short.
 */
#include "DrawingPace.h"

#include <thread>

void DrawingPace::AfterBatch(const std::atomic<bool>& stop)
{
    // Read once per call; at 0 the loop never sleeps.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(sPause.load());
    while (std::chrono::steady_clock::now() < end && !stop.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
