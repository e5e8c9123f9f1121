// Idle: waiting until the program has nothing left to do, or until a condition holds.
#pragma once

#include <SupportDefs.h>

#include <functional>

namespace harness {

class Idle
{
public:
    static constexpr bigtime_t kDefaultTimeout = 20000000; // 20 s: generous under sanitizers

    // Waits until every looper's queue is empty and none is dispatching, the
    // display server has no request or input left, and no window has drawing that
    // waits to be painted or presented; the state must hold on two looks in a row
    // so that a message posted by the last dispatch is not missed. False on timeout.
    static bool Wait(bigtime_t timeout = kDefaultTimeout);

    // Polls `condition` (every millisecond or so) until it is true; false on timeout.
    static bool WaitFor(const std::function<bool()>& condition, bigtime_t timeout = kDefaultTimeout);

private:
    static bool _WindowsSettled();
};

} // namespace harness
