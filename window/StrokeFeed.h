// Gets a curve's segments ready for the view on a thread of its own, between the threads that
// compute them and the thread that strokes them, so that this work overlaps the stroking too:
// each segment's ends as the view's points and its colour, the random pen's drift included.
#pragma once

#include <atomic>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <vector>

#include <GraphicsDefs.h>
#include <OS.h>
#include <Point.h>

#include "RandomPen.h"
#include "RecipeRecorder.h"
#include "Reused.h"
#include "SegmentPipe.h"

class StrokeFeed
{
public:
    struct Batch
    {
        std::vector<BPoint> ends; // two a segment
        std::vector<rgb_color> colours; // one a segment
        size_t count = 0;
        rgb_color last = {0, 0, 0, 255}; // the pen's colour after the last point
        bool uniform = true; // every segment is in `last`
    };

    // Starts feeding the segments of `curve`, the first in `colour`. While `randomPen` is on,
    // the pen drifts from `pen` at every point and `pen` follows it; a pen command may set
    // `pen` meanwhile, and the drift goes on from there. `stop` ends the feed within
    // kSegmentsPerLook segments once it is raised. The pen's steps are told to `recorder`.
    StrokeFeed(const gear::GearCurve& curve, const std::atomic<bool>& randomPen, std::atomic<rgb_color>& pen,
        rgb_color colour, const std::atomic<bool>& stop, RecipeRecorder& recorder);
    // Ends the feed, wherever it is, and waits for its thread.
    ~StrokeFeed();
    StrokeFeed(const StrokeFeed&) = delete;
    StrokeFeed& operator=(const StrokeFeed&) = delete;

    // The next batch, valid until the next call; null once the curve or the feed has ended.
    const Batch* Next();

    // The most segments a batch holds: many of the pipe's, since every batch costs the stroking
    // thread a wake-up of the painter's threads and a hand-over of the layer, and a thick
    // stroke shared out among threads costs each of them the same for a short batch as for a
    // long one. A batch takes 21 MB; its memory grows to it as the first long curve is fed.
    static constexpr size_t kBatchSegments = 64 * SegmentPipe::kBatch;
    // The first batch of a feed holds fewer, so that the stroke begins soon.
    static constexpr size_t kFirstBatchSegments = 4 * SegmentPipe::kBatch;

private:
    // The batch being stroked and the one being filled: with batches this long, a third one
    // ahead took more processor time.
    static const int kDepth = 2;

    // The batches' memory, kept from one feed to the next.
    struct Buffers
    {
        Batch batches[kDepth];
    };

    static int32 _Feed(void* data);
    void _Run();
    // Fills `batch` with the next segments; false once no batch follows.
    bool _Fill(Batch& batch);
    // Adds the pipe's next batch to `batch`; false once no batch follows.
    bool _Add(Batch& batch);

    SegmentPipe fPipe;
    const std::atomic<bool>& fRandomPen;
    std::atomic<rgb_color>& fPen;
    const std::atomic<bool>& fStop;
    RecipeRecorder& fRecorder;
    // The pen where the feed has got to: its colour, the next point it has not drifted over,
    // and the clock second whose drift it uses. The clock is read every kPointsPerClockRead
    // points, the first included, which a feed goes through in well under a microsecond:
    // read at every point, it took a sixth of the random pen's feed. The second's drift is
    // made again only when the second changes.
    static const unsigned kPointsPerClockRead = 64;
    // The pen and the stop are looked at once every so many segments, so that the segments
    // between are copied in a loop of their own.
    static constexpr size_t kSegmentsPerLook = 64;
    rgb_color fColour;
    uint64 fNextPoint = 0;
    unsigned fUntilClock = 1; // points until the clock is read
    std::time_t fSecond;
    gear::RandomPen::Drifter fDrift;
    // The pen's colour as the feed last read or set it.
    rgb_color fPublished;
    Reused<Buffers> fBuffers;
    bool fFirst = true; // no batch has been filled yet
    uint64 fMade = 0; // batches made ready
    uint64 fTaken = 0; // batches handed out
    bool fEnded = false; // no batch follows the ones made
    bool fQuit = false; // the destructor asks the thread to end
    std::mutex fMutex;
    std::condition_variable fChanged;
    thread_id fThread = -1;
};
