/*
 * Copies each received message into a list guarded by a mutex, because the looper's own thread
 * appends while a test's thread reads.
 */
#include "MessageRecorder.h"

#include <Idle.h>

MessageRecorder* MessageRecorder::Start()
{
    MessageRecorder* recorder = new MessageRecorder();
    recorder->Run();
    return recorder;
}

void MessageRecorder::MessageReceived(BMessage* message)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fMessages.push_back(*message);
}

std::vector<BMessage> MessageRecorder::Messages() const
{
    std::lock_guard<std::mutex> lock(fMutex);
    return fMessages;
}

size_t MessageRecorder::Count() const
{
    std::lock_guard<std::mutex> lock(fMutex);
    return fMessages.size();
}

bool MessageRecorder::WaitForCount(size_t count) const
{
    // Count() takes the mutex only briefly, so messages can arrive between checks.
    return harness::Idle::WaitFor([&] { return Count() >= count; });
}
