#include "SegmentPipe.h"

#include <algorithm>
#include <thread>

struct SegmentPipe::Worker
{
    Worker(SegmentPipe* owner, const gear::GearCurve& curve, int index, gear::Segment* buffer)
        : pipe(owner)
        , generator(curve)
        , scratch(buffer)
        , first(uint64(index))
    {
    }

    SegmentPipe* pipe;
    gear::SegmentGenerator generator;
    // The computing thread's own buffer of kBatch segments, which the other threads never read.
    gear::Segment* scratch;
    uint64 first;
    thread_id thread = -1;
};

int SegmentPipe::ComputingThreads()
{
    const int cores = int(std::thread::hardware_concurrency());
    return std::clamp(cores / 4, 1, 3);
}

SegmentPipe::SegmentPipe(const gear::GearCurve& curve, int threads)
    : fLocal(curve)
{
    for (int i = 0; i < kDepth; i++) {
        fBuffers->slots[i].resize(kBatch);
        fSlots[i].segments = fBuffers->slots[i].data();
    }
    threads = std::max(threads, 1);
    if (fBuffers->scratch.size() < size_t(threads))
        fBuffers->scratch.resize(size_t(threads));
    for (int i = 0; i < threads; i++) {
        std::vector<gear::Segment>& scratch = fBuffers->scratch[size_t(i)];
        scratch.resize(kBatch);
        fWorkers.push_back(std::make_unique<Worker>(this, curve, i, scratch.data()));
        Worker& worker = *fWorkers.back();
        worker.thread = spawn_thread(_Produce, "Drawer points", B_REAL_TIME_DISPLAY_PRIORITY, &worker);
        if (worker.thread <= 0) {
            fWorkers.pop_back();
            break;
        }
    }
    // The batches are shared out by the number of threads, so they start once all exist. The
    // threads themselves are made when they are resumed, which fails when memory is short; if
    // one cannot be made, its share would never come, and the points are computed here instead.
    bool allRunning = true;
    for (const std::unique_ptr<Worker>& worker : fWorkers)
        allRunning = resume_thread(worker->thread) == B_OK && allRunning;
    if (!allRunning) {
        _StopWorkers();
        fWorkers.clear();
    }
}

SegmentPipe::~SegmentPipe()
{
    _StopWorkers();
}

void SegmentPipe::_StopWorkers()
{
    {
        std::lock_guard<std::mutex> lock(fMutex);
        fStop = true;
    }
    fChanged.notify_all();
    for (const std::unique_ptr<Worker>& worker : fWorkers) {
        status_t ignored;
        wait_for_thread(worker->thread, &ignored);
    }
}

int32 SegmentPipe::_Produce(void* data)
{
    Worker* worker = static_cast<Worker*>(data);
    worker->pipe->_Run(*worker);
    return 0;
}

void SegmentPipe::_Run(Worker& worker)
{
    const uint64 stride = fWorkers.size();
    worker.generator.Skip(worker.first * kBatch);
    for (uint64 batch = worker.first;; batch += stride) {
        Slot& slot = fSlots[batch % kDepth];
        {
            std::unique_lock<std::mutex> lock(fMutex);
            fChanged.wait(lock, [&] { return fStop || batch < fConsumed + kDepth; });
            if (fStop)
                return;
        }
        // The slot is this thread's until it is marked full. The points are computed into the
        // scratch buffer and then copied in one go: written one by one while they are
        // computed, every cache line the stroking thread read last time would have to be taken
        // back from that core in the middle of the arithmetic, which halves its speed.
        const size_t count = worker.generator.NextPoints(worker.scratch, kBatch);
        const bool last = worker.generator.Done();
        std::copy_n(worker.scratch, count, slot.segments);
        {
            std::lock_guard<std::mutex> lock(fMutex);
            slot.count = count;
            slot.last = last;
            slot.holds = batch + 1;
        }
        fChanged.notify_all();
        if (last)
            return;
        worker.generator.Skip((stride - 1) * kBatch);
    }
}

size_t SegmentPipe::Next(const gear::Segment** batch)
{
    if (fWorkers.empty()) {
        // Without a computing thread the points are computed here.
        *batch = fSlots[0].segments;
        return fLocal.NextBatch(fSlots[0].segments, kBatch);
    }
    std::unique_lock<std::mutex> lock(fMutex);
    for (;;) {
        if (fHeld) {
            fSlots[fConsumed % kDepth].holds = 0;
            fConsumed++;
            fHeld = false;
            lock.unlock();
            fChanged.notify_all();
            lock.lock();
        }
        if (fFinished)
            return 0;
        Slot& slot = fSlots[fConsumed % kDepth];
        const uint64 wanted = fConsumed + 1;
        fChanged.wait(lock, [&] { return slot.holds == wanted; });
        fHeld = true;
        fFinished = slot.last;
        // A batch of points that are all not finite has no segment; it is passed over.
        if (slot.count > 0 || slot.last) {
            *batch = slot.segments;
            return slot.count;
        }
    }
}
