// Computes a curve's segments on threads of their own, ahead of the thread that strokes them, so
// that computing the points and stroking them overlap. The points are shared out in batches:
// with k computing threads, thread i computes batches i, i + k, i + 2k ... and skips the others'
// (the angles are only accumulated there), so the segments come out exactly as one generator
// makes them, in order.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include <OS.h>

#include "Reused.h"
#include "SegmentGenerator.h"

class SegmentPipe
{
public:
    // Points a batch: as many as the view strokes at a time, so that the threads that share out
    // each stroke meet once per batch, which is long against the time a thread takes to wake.
    static const size_t kBatch = 16384;
    // Batches computed ahead, so that an uneven batch on either side does not hold the other.
    static const int kDepth = 4;

    // With `threads` computing threads (at least one is tried).
    SegmentPipe(const gear::GearCurve& curve, int threads);

    // The computing threads that keep up with a stroke: a quarter of the cores, up to three,
    // and at least one.
    static int ComputingThreads();
    // Stops the computing threads, wherever they are, and waits for them.
    ~SegmentPipe();

    // The next batch of segments, valid until the next call; 0 once the curve is done.
    size_t Next(const gear::Segment** batch);

private:
    struct Worker;
    struct Slot
    {
        gear::Segment* segments = nullptr; // kBatch of them, in fBuffers
        size_t count = 0;
        bool last = false; // no batch follows this one
        uint64 holds = 0; // the number of the batch it holds, plus one; 0 while empty
    };

    // The batches' segments and each computing thread's own, kept from one pipe to the next.
    struct Buffers
    {
        std::vector<gear::Segment> slots[kDepth];
        std::vector<std::vector<gear::Segment>> scratch;
    };

    static int32 _Produce(void* data);
    void _Run(Worker& worker);
    void _StopWorkers();

    Reused<Buffers> fBuffers;
    // The generator of the stroking thread itself, when no computing thread could be made.
    gear::SegmentGenerator fLocal;
    std::vector<std::unique_ptr<Worker>> fWorkers;
    Slot fSlots[kDepth];
    uint64 fConsumed = 0; // batches handed out and given back
    bool fHeld = false; // the batch fConsumed is being read
    bool fFinished = false;
    bool fStop = false;
    std::mutex fMutex;
    std::condition_variable fChanged;
};
