#include "SegmentPipe.h"

#include <algorithm>

SegmentPipe::SegmentPipe(const gear::GearCurve& curve)
    : fGenerator(curve)
    , fScratch(kBatch)
{
    for (std::vector<gear::Segment>& buffer : fBuffers)
        buffer.resize(kBatch);
    fThread = spawn_thread(_Produce, "Drawer points", B_REAL_TIME_DISPLAY_PRIORITY, this);
    if (fThread > 0)
        resume_thread(fThread);
}

SegmentPipe::~SegmentPipe()
{
    {
        std::lock_guard<std::mutex> lock(fMutex);
        fStop = true;
    }
    fChanged.notify_all();
    if (fThread > 0) {
        status_t ignored;
        wait_for_thread(fThread, &ignored);
    }
}

int32 SegmentPipe::_Produce(void* data)
{
    static_cast<SegmentPipe*>(data)->_Run();
    return 0;
}

void SegmentPipe::_Run()
{
    for (int buffer = 0;; buffer = (buffer + 1) % kDepth) {
        {
            std::unique_lock<std::mutex> lock(fMutex);
            fChanged.wait(lock, [&] { return fStop || !fReady[buffer]; });
            if (fStop)
                return;
        }
        // The buffer is this thread's until it is marked ready. The points are computed into
        // the scratch buffer and then copied in one go: written one by one while they are
        // computed, every cache line the stroking thread read last time would have to be taken
        // back from that core in the middle of the arithmetic, which halves its speed.
        size_t count = fGenerator.NextBatch(fScratch.data(), kBatch);
        std::copy(fScratch.begin(), fScratch.begin() + std::ptrdiff_t(count), fBuffers[buffer].begin());
        {
            std::lock_guard<std::mutex> lock(fMutex);
            fCounts[buffer] = count;
            fReady[buffer] = true;
        }
        fChanged.notify_all();
        if (count == 0)
            return;
    }
}

size_t SegmentPipe::Next(const gear::Segment** batch)
{
    std::unique_lock<std::mutex> lock(fMutex);
    if (fHeld >= 0) {
        fReady[fHeld] = false;
        fChanged.notify_all();
    }
    if (fThread <= 0) {
        // Without a second thread the segments are computed here.
        fHeld = -1;
        lock.unlock();
        size_t count = fGenerator.NextBatch(fBuffers[0].data(), kBatch);
        *batch = fBuffers[0].data();
        return count;
    }
    const int buffer = fNextRead;
    fChanged.wait(lock, [&] { return fReady[buffer]; });
    fHeld = buffer;
    fNextRead = (fNextRead + 1) % kDepth;
    *batch = fBuffers[buffer].data();
    return fCounts[buffer];
}
