// Computes a curve's segments on a thread of its own, one batch ahead of the thread that
// strokes them, so that computing the points and stroking them overlap on two cores. The
// segments come out exactly as the generator makes them, in order.
#ifndef GYRELLE_SEGMENTPIPE_H
#define GYRELLE_SEGMENTPIPE_H

#include <condition_variable>
#include <mutex>
#include <vector>

#include <OS.h>

#include "SegmentGenerator.h"

class SegmentPipe {
public:
    static const size_t kBatch = 4096;
    // Batches computed ahead, so that an uneven batch on either side does not hold the other.
    static const int kDepth = 8;

    explicit SegmentPipe(const gear::GearCurve& curve);
    // Stops the computing thread, wherever it is, and waits for it.
    ~SegmentPipe();

    // The next batch of segments, valid until the next call; 0 once the curve is done.
    size_t Next(const gear::Segment** batch);

private:
    static int32 _Produce(void* data);
    void _Run();

    gear::SegmentGenerator fGenerator;
    // The computing thread's own buffer, which the other thread never reads.
    std::vector<gear::Segment> fScratch;
    std::vector<gear::Segment> fBuffers[kDepth];
    size_t fCounts[kDepth] = {};
    bool fReady[kDepth] = {};
    bool fStop = false;
    int fNextRead = 0;
    int fHeld = -1;
    std::mutex fMutex;
    std::condition_variable fChanged;
    thread_id fThread;
};

#endif
