/*
 * Thin entry points over IdleMonitor and LooperRegistry. LiveLoopers works from a snapshot, so a
 * looper may be gone by the time its messenger is used.
 */
#include "LooperWatch.h"

#include "IdleMonitor.h"
#include "LooperRegistry.h"
#include "MessengerPrivate.h"

namespace kit {

status_t WaitForLoopersIdle(bigtime_t timeout)
{
    return IdleMonitor::Get().WaitForIdle(timeout);
}

void AddBusy(int64 delta)
{
    IdleMonitor::Get().Add(delta);
}

std::vector<BMessenger> LiveLoopers()
{
    std::vector<BMessenger> loopers;
    for (auto [looper, handler] : LooperRegistry::Get().Loopers())
        loopers.push_back(MessengerAccess::Make(looper, handler));
    return loopers;
}

} // namespace kit
