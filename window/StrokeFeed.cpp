#include "StrokeFeed.h"

#include <algorithm>
#include <ctime>
#include <new>

#include "RandomPen.h"

StrokeFeed::StrokeFeed(const gear::GearCurve& curve, const std::atomic<bool>& randomPen,
    std::atomic<rgb_color>& pen, rgb_color colour, const std::atomic<bool>& stop, RecipeRecorder& recorder)
    : fPipe(curve, SegmentPipe::ComputingThreads())
    , fRandomPen(randomPen)
    , fPen(pen)
    , fStop(stop)
    , fRecorder(recorder)
    , fColour(colour)
    , fSecond(std::time(nullptr))
    , fDrift(gear::RandomPen::SeedOf(fSecond))
    , fPublished(pen.load())
{
    fRecorder.Second(0, fSecond);
    for (Batch& batch : fBuffers->batches) {
        batch.ends.resize(std::max(batch.ends.size(), 2 * kFirstBatchSegments));
        batch.colours.resize(std::max(batch.colours.size(), kFirstBatchSegments));
    }
    fThread = spawn_thread(_Feed, "Drawer feed", B_REAL_TIME_DISPLAY_PRIORITY, this);
    // The thread itself is made when it is resumed, which fails when memory is short; the
    // feed then works on the drawing thread.
    if (fThread > 0 && resume_thread(fThread) != B_OK)
        fThread = -1;
}

StrokeFeed::~StrokeFeed()
{
    {
        std::lock_guard<std::mutex> lock(fMutex);
        fQuit = true;
    }
    fChanged.notify_all();
    if (fThread > 0) {
        status_t ignored;
        wait_for_thread(fThread, &ignored);
    }
}

int32 StrokeFeed::_Feed(void* data)
{
    static_cast<StrokeFeed*>(data)->_Run();
    return 0;
}

void StrokeFeed::_Run()
{
    for (uint64 made = 0;; made++) {
        Batch& batch = fBuffers->batches[made % kDepth];
        {
            std::unique_lock<std::mutex> lock(fMutex);
            // The batch handed out last is still being stroked, so its slot is not reused.
            fChanged.wait(lock, [&] { return fQuit || made + 1 < fTaken + kDepth; });
            if (fQuit)
                return;
        }
        const bool more = _Fill(batch);
        {
            std::lock_guard<std::mutex> lock(fMutex);
            if (batch.count > 0)
                fMade = made + 1;
            fEnded = !more;
        }
        fChanged.notify_all();
        if (!more)
            return;
    }
}

bool StrokeFeed::_Fill(Batch& batch)
{
    batch.count = 0;
    batch.uniform = true;
    size_t most = kFirstBatchSegments;
    if (!fFirst) {
        // Short of memory for a long batch, the batch is as long as its memory allows.
        try {
            batch.ends.resize(2 * kBatchSegments);
            batch.colours.resize(kBatchSegments);
        } catch (const std::bad_alloc&) {
        }
        most = std::min(batch.ends.size() / 2, batch.colours.size());
    }
    fFirst = false;
    bool more = true;
    while (more && batch.count + SegmentPipe::kBatch <= most)
        more = _Add(batch);
    batch.last = fColour;
    fRecorder.BatchTold();
    return more;
}

bool StrokeFeed::_Add(Batch& batch)
{
    const gear::Segment* segments = nullptr;
    const size_t count = fStop.load() ? 0 : fPipe.Next(&segments);
    size_t pending = 0;
    BPoint* ends = batch.ends.data() + 2 * batch.count;
    rgb_color* colours = batch.colours.data() + batch.count;
    bool drifted = false;
    // The pen's state is kept in locals while the loop runs: as members, every point's drift
    // waited for the last point's colour to go through memory.
    rgb_color colour = fColour;
    rgb_color published = fPublished;
    uint64 nextPoint = fNextPoint;
    unsigned untilClock = fUntilClock;
    while (pending < count && !fStop.load()) {
        const size_t begin = pending, end = std::min(count, pending + kSegmentsPerLook);
        // The pen's colour is read before whether the pen is random: a fixed pen command turns
        // the random pen off before it sets its colour, so a pen still random here has been
        // read in a colour no fixed pen command has set.
        rgb_color from = fPen.load(std::memory_order_acquire);
        if (fRandomPen.load(std::memory_order_relaxed)) {
            // Every point moves the random pen's colour, the skipped ones included. The colour
            // is the pen's where a pen command has set it since the feed last published its
            // own, and else the one the feed has drifted to.
            if (from == published)
                from = colour;
            else
                published = from;
            fRecorder.Pen(segments[begin].point, true, from, colour);
            for (size_t k = begin; k < end; k++) {
                for (; nextPoint <= segments[k].point; nextPoint++) {
                    if (--untilClock == 0) [[unlikely]] {
                        untilClock = kPointsPerClockRead;
                        const std::time_t now = std::time(nullptr);
                        if (now != fSecond) {
                            fSecond = now;
                            fRecorder.Second(nextPoint, now);
                            fDrift = gear::RandomPen::Drifter(gear::RandomPen::SeedOf(now));
                        }
                    }
                    const gear::RandomPen::Channels next = fDrift({from.red, from.green, from.blue});
                    from.red = next.red;
                    from.green = next.green;
                    from.blue = next.blue;
                }
                colours[k] = from;
            }
            colour = from;
            batch.uniform = false;
            drifted = true;
        } else {
            fRecorder.Pen(segments[begin].point, false, colour, colour);
            std::fill(colours + begin, colours + end, colour);
            nextPoint = segments[end - 1].point + 1;
        }
        for (size_t k = begin; k < end; k++) {
            ends[2 * k] = BPoint(segments[k].x0, segments[k].y0);
            ends[2 * k + 1] = BPoint(segments[k].x1, segments[k].y1);
        }
        pending = end;
    }
    fColour = colour;
    fNextPoint = nextPoint;
    fUntilClock = untilClock;
    batch.count += pending;
    // The pen takes the colour drifted to once a batch, which a locked exchange at every point
    // made cost half the drift. It replaces only the colour last published: a pen command that
    // set the colour meanwhile keeps it, and the drift goes on from there at the next point.
    fPublished = published;
    if (drifted && fPen.compare_exchange_strong(published, colour, std::memory_order_relaxed))
        fPublished = colour;
    return count > 0 && pending == count;
}

const StrokeFeed::Batch* StrokeFeed::Next()
{
    if (fThread <= 0) {
        // Without a thread of its own the feed works here, a batch at a time.
        Batch& batch = fBuffers->batches[0];
        if (fEnded)
            return nullptr;
        fEnded = !_Fill(batch);
        return batch.count > 0 ? &batch : nullptr;
    }
    std::unique_lock<std::mutex> lock(fMutex);
    fChanged.wait(lock, [&] { return fTaken < fMade || fEnded; });
    if (fTaken == fMade)
        return nullptr;
    const Batch* batch = &fBuffers->batches[fTaken % kDepth];
    fTaken++;
    lock.unlock();
    fChanged.notify_all();
    return batch;
}
