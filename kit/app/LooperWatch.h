// Kit-internal views of the running loopers, for the test harness and the display server.
#pragma once

#include <Messenger.h>
#include <OS.h>

#include <vector>

namespace kit {

// Waits until no running looper (one whose thread has started, or the application inside
// Run()) has a message queued or being dispatched, and no outside work counted with AddBusy
// is pending. A message posted by a handler while it runs is queued before that handler's
// dispatch counts as finished, so idleness is never seen in between. Loopers that never ran
// and message runners that have not fired yet do not count. B_OK, or B_TIMED_OUT after
// `timeout` microseconds.
status_t WaitForLoopersIdle(bigtime_t timeout);

// Counts work that will end in a post as busy (delta +1 when it starts, -1 when it has
// posted): the display server does so for input it has accepted but not yet delivered. A
// looper thread that blocks in a modal wait for another looper (an alert's Go()) counts
// itself out with -1 while it waits and back in with +1.
void AddBusy(int64 delta);

// Messengers to every live looper, in the order they were made.
std::vector<BMessenger> LiveLoopers();

} // namespace kit
