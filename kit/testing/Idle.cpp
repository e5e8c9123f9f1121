/*
 * Decides when the program under test has come to rest, by polling its loopers, the headless
 * screen and its windows against a deadline. Wait() combines the three and starts counting again
 * whenever one of them is busy.
 */
#include "Idle.h"

#include "HeadlessDisplay.h"
#include "WindowFinder.h"

#include <LooperWatch.h>
#include <Window.h>

#include <OS.h>

#include <algorithm>

namespace harness {

bool Idle::WaitFor(const std::function<bool()>& condition, bigtime_t timeout)
{
    // The condition is tested before the clock, so even a timeout of 0 gives it one look.
    bigtime_t deadline = system_time() + timeout;
    while (!condition()) {
        if (system_time() >= deadline)
            return false;
        snooze(1000);
    }
    return true;
}

// No window holds drawing that its thread has yet to paint or present. A window
// whose lock is held elsewhere (a drawing thread) counts as not settled.
bool Idle::_WindowsSettled()
{
    for (const HeadlessWindow& window : HeadlessDisplay::Screen().Windows()) {
        if (window.peer || !window.target.IsValid())
            continue;
        // A timeout of 0 keeps this look from blocking; a failed lock means either a busy window
        // or one that is gone.
        if (window.target.LockTargetWithTimeout(0) != B_OK) {
            if (!window.target.IsValid())
                continue; // it went away meanwhile
            return false;
        }
        BLooper* looper = nullptr;
        window.target.Target(&looper);
        BWindow* target = dynamic_cast<BWindow*>(looper);
        bool pending = target != nullptr && target->HasPendingUpdate();
        looper->Unlock();
        if (pending)
            return false;
    }
    return true;
}

bool Idle::Wait(bigtime_t timeout)
{
    bigtime_t deadline = system_time() + timeout;
    int calmLooks = 0;
    while (calmLooks < 2) {
        bigtime_t left = std::max<bigtime_t>(0, deadline - system_time());
        if (kit::WaitForLoopersIdle(left) != B_OK)
            return false;
        // The loopers are asked a second time because work may have reached them while the screen
        // and windows were being checked.
        bool calm
            = HeadlessDisplay::Screen().IsIdle() && _WindowsSettled() && kit::WaitForLoopersIdle(0) == B_OK;
        // The two calm looks must be consecutive: calm, busy, calm, calm takes four looks.
        calmLooks = calm ? calmLooks + 1 : 0;
        if (!calm) {
            if (system_time() >= deadline)
                return false;
            snooze(500);
        }
    }
    return true;
}

} // namespace harness
