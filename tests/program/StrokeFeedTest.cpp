// The feed between the computing threads and the stroking thread hands out the generator's
// segments as the view's points, in order, each in the pen's colour at its point: the fixed
// pen's colour throughout, or the random pen's, drifted once for every point.
#include <GearCurve.h>
#include <RandomPen.h>

#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <functional>
#include <vector>

#include "CurveSegments.h"
#include "LayerRecipe.h"
#include "RecipeRecorder.h"
#include "StrokeFeed.h"

namespace {

const rgb_color kRed = {255, 0, 0, 255};

bool SameColour(rgb_color a, rgb_color b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

TEST(StrokeFeed, HandsOutTheGeneratorsSegmentsInTheFixedPensColour)
{
    const gear::GearCurve curve = gear::GearCurve::Of(250, 240, 230, false);
    const std::vector<gear::Segment> all = AllSegments(curve);
    const std::atomic<bool> random(false), stop(false);
    std::atomic<rgb_color> pen(kRed);
    RecipeRecorder recorder;
    StrokeFeed feed(curve, random, pen, kRed, stop, recorder);
    size_t at = 0;
    while (const StrokeFeed::Batch* batch = feed.Next()) {
        ASSERT_LE(at + batch->count, all.size());
        EXPECT_TRUE(batch->uniform);
        EXPECT_TRUE(SameColour(batch->last, kRed));
        for (size_t i = 0; i < batch->count; i++, at++) {
            ASSERT_EQ(batch->ends[2 * i], BPoint(all[at].x0, all[at].y0)) << at;
            ASSERT_EQ(batch->ends[2 * i + 1], BPoint(all[at].x1, all[at].y1)) << at;
        }
    }
    EXPECT_EQ(at, all.size());
    EXPECT_EQ(feed.Next(), nullptr) << "a finished feed stays finished";
    EXPECT_TRUE(SameColour(pen.load(), kRed));
}

// A random-pen feed: each segment's colour, the colour it started from, the pen's colour after
// the feed, and the clock seconds whose drift it took from which point on, as its recipe tells.
struct RandomFeed
{
    std::vector<rgb_color> colours;
    rgb_color start = {};
    rgb_color pen = {};
    std::vector<LayerRecipe::Second> seconds;
    std::vector<gear::RandomPen::Drifter> drifts; // one a second

    // `from` drifted once for each point after `after` up to `upTo`, with each point's second.
    rgb_color Drifted(rgb_color from, uint64 after, uint64 upTo) const
    {
        gear::RandomPen::Channels c {from.red, from.green, from.blue};
        for (uint64 point = after + 1; point <= upTo; point++) {
            size_t k = seconds.size() - 1;
            while (k > 0 && seconds[k].point > point)
                k--;
            c = drifts[k](c);
        }
        return rgb_color {c.red, c.green, c.blue, 255};
    }
};

// Feeds `curve` with the random pen from the first colour of the present second, calling
// `taken` with each batch, the pen and the colours so far before the batch's are added. The
// drift follows the clock, so a feed that a new second begins during is checked with both.
RandomFeed FeedRandomly(const gear::GearCurve& curve,
    const std::function<void(
        const StrokeFeed::Batch&, std::atomic<rgb_color>&, const std::vector<rgb_color>&)>& taken)
{
    const std::atomic<bool> random(true), stop(false);
    const gear::RandomPen::Channels first
        = gear::RandomPen::FirstColour(gear::RandomPen::SeedOf(std::time(nullptr)));
    RandomFeed run;
    run.start = {first.red, first.green, first.blue, 255};
    std::atomic<rgb_color> pen(run.start);
    RecipeRecorder recorder;
    recorder.Start(curve, 10, true, run.start);
    {
        StrokeFeed feed(curve, random, pen, run.start, stop, recorder);
        while (const StrokeFeed::Batch* batch = feed.Next()) {
            taken(*batch, pen, run.colours);
            run.colours.insert(run.colours.end(), batch->colours.begin(),
                batch->colours.begin() + std::ptrdiff_t(batch->count));
        }
    }
    run.pen = pen.load();
    run.seconds = recorder.Recipe(false).seconds;
    for (const LayerRecipe::Second& second : run.seconds)
        run.drifts.emplace_back(gear::RandomPen::SeedOf(second.second));
    return run;
}

// Every segment of the random pen is in the first colour drifted once for each point up to its
// own, with the drift of each point's clock second; the pen ends in the last segment's colour.
TEST(StrokeFeed, TheRandomPenDriftsOncePerPoint)
{
    const gear::GearCurve curve = gear::GearCurve::Of(250, 200, 100, true);
    const std::vector<gear::Segment> all = AllSegments(curve);
    const RandomFeed run = FeedRandomly(
        curve, [](const StrokeFeed::Batch& batch, auto&, auto&) { EXPECT_FALSE(batch.uniform); });
    ASSERT_FALSE(run.seconds.empty());
    EXPECT_EQ(run.seconds[0].point, 0u);
    ASSERT_EQ(run.colours.size(), all.size());
    rgb_color expected = run.Drifted(run.start, uint64(-1), all[0].point);
    for (size_t i = 0; i < all.size(); i++) {
        if (i > 0)
            expected = run.Drifted(expected, all[i - 1].point, all[i].point);
        ASSERT_TRUE(SameColour(run.colours[i], expected)) << i;
    }
    EXPECT_TRUE(SameColour(run.pen, run.colours.back()));
}

// A pen command that sets the colour while the random pen drifts: from some segment on the
// drift goes on from the colour set, the segments before it keep their own, and the pen ends
// in the last segment's colour.
TEST(StrokeFeed, TheRandomPenDriftsOnFromAColourSetMeanwhile)
{
    // Some five of the random pen's batches, more than the feed gets ready ahead.
    const gear::GearCurve curve = gear::GearCurve::Of(250, 77, 10, false);
    const std::vector<gear::Segment> all = AllSegments(curve);
    const rgb_color set = {1, 2, 3, 255};
    const RandomFeed run
        = FeedRandomly(curve, [&](const StrokeFeed::Batch&, std::atomic<rgb_color>& pen, auto& soFar) {
              if (soFar.empty())
                  pen.store(set);
          });
    const std::vector<rgb_color>& colours = run.colours;
    ASSERT_EQ(colours.size(), all.size());
    size_t taken = 0;
    for (size_t i = 1; i < all.size(); i++) {
        if (SameColour(colours[i], run.Drifted(colours[i - 1], all[i - 1].point, all[i].point)))
            continue;
        ASSERT_EQ(taken, 0u) << "the drift broke off twice, at " << taken << " and " << i;
        ASSERT_TRUE(SameColour(colours[i], run.Drifted(set, all[i - 1].point, all[i].point))) << i;
        taken = i;
    }
    EXPECT_GT(taken, 0u) << "the colour set was never taken";
    EXPECT_TRUE(SameColour(run.pen, colours.back()));
}

// A stop raised while the feed runs ends it within a batch, wherever its threads are.
TEST(StrokeFeed, EndsSoonAfterAStop)
{
    const std::atomic<bool> random(false);
    std::atomic<bool> stop(false);
    std::atomic<rgb_color> pen(kRed);
    RecipeRecorder recorder;
    StrokeFeed feed(gear::GearCurve::Of(250, 249, 248, false), random, pen, kRed, stop, recorder);
    ASSERT_NE(feed.Next(), nullptr);
    stop.store(true);
    int after = 0;
    while (feed.Next() != nullptr)
        after++;
    // Up to the batches got ready before the stop, and the one being filled.
    EXPECT_LE(after, 4);
}

} // namespace
