// The feed between the computing threads and the stroking thread hands out the generator's
// segments as the view's points, in order, each in the pen's colour at its point: the fixed
// pen's colour throughout, or the random pen's, drifted once for every point.
#include <GearCurve.h>
#include <RandomPen.h>

#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <functional>
#include <optional>
#include <vector>

#include "CurveSegments.h"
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

// A random-pen feed run from the first colour of its clock second: each segment's colour, that
// second's seed and first colour, and the pen's colour after the feed.
struct RandomFeed
{
    std::vector<rgb_color> colours;
    unsigned seed = 0;
    gear::RandomPen::Channels first = {};
    rgb_color pen = {};
};

// Feeds `curve` with the random pen, calling `taken` with each batch, the pen and the colours so
// far before the batch's are added; a feed that straddles a clock second is run again, three
// times at most, and nothing is returned when every one did.
std::optional<RandomFeed> FeedRandomly(const gear::GearCurve& curve,
    const std::function<void(
        const StrokeFeed::Batch&, std::atomic<rgb_color>&, const std::vector<rgb_color>&)>& taken)
{
    const std::atomic<bool> random(true), stop(false);
    for (int attempt = 0; attempt < 3; attempt++) {
        const std::time_t second = std::time(nullptr);
        RandomFeed run;
        run.seed = gear::RandomPen::SeedOf(second);
        run.first = gear::RandomPen::FirstColour(run.seed);
        const rgb_color start = {run.first.red, run.first.green, run.first.blue, 255};
        std::atomic<rgb_color> pen(start);
        {
            RecipeRecorder recorder;
            StrokeFeed feed(curve, random, pen, start, stop, recorder);
            while (const StrokeFeed::Batch* batch = feed.Next()) {
                taken(*batch, pen, run.colours);
                run.colours.insert(run.colours.end(), batch->colours.begin(),
                    batch->colours.begin() + std::ptrdiff_t(batch->count));
            }
        }
        if (std::time(nullptr) != second)
            continue;
        run.pen = pen.load();
        return run;
    }
    return std::nullopt;
}

// Every segment of the random pen is in the first colour drifted once for each point up to its
// own, with the drift of the clock second's seed; the pen ends in the last segment's colour. A
// feed that straddles a clock second is run again.
TEST(StrokeFeed, TheRandomPenDriftsOncePerPoint)
{
    const gear::GearCurve curve = gear::GearCurve::Of(250, 200, 100, true);
    const std::vector<gear::Segment> all = AllSegments(curve);
    const std::optional<RandomFeed> run = FeedRandomly(
        curve, [](const StrokeFeed::Batch& batch, auto&, auto&) { EXPECT_FALSE(batch.uniform); });
    ASSERT_TRUE(run.has_value()) << "every feed straddled a clock second";
    const std::vector<rgb_color>& colours = run->colours;
    ASSERT_EQ(colours.size(), all.size());
    const gear::RandomPen::Drifter drift(run->seed);
    gear::RandomPen::Channels expected = run->first;
    uint64 point = 0;
    for (size_t i = 0; i < all.size(); i++) {
        for (; point <= all[i].point; point++)
            expected = drift(expected);
        ASSERT_TRUE(SameColour(colours[i], {expected.red, expected.green, expected.blue, 255})) << i;
    }
    EXPECT_TRUE(SameColour(run->pen, colours.back()));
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
    const std::optional<RandomFeed> run
        = FeedRandomly(curve, [&](const StrokeFeed::Batch&, std::atomic<rgb_color>& pen, auto& soFar) {
              if (soFar.empty())
                  pen.store(set);
          });
    ASSERT_TRUE(run.has_value()) << "every feed straddled a clock second";
    const std::vector<rgb_color>& colours = run->colours;
    ASSERT_EQ(colours.size(), all.size());
    const gear::RandomPen::Drifter drift(run->seed);
    auto drifted = [&](rgb_color from, uint64 steps) {
        gear::RandomPen::Channels c {from.red, from.green, from.blue};
        for (uint64 k = 0; k < steps; k++)
            c = drift(c);
        return rgb_color {c.red, c.green, c.blue, 255};
    };
    size_t taken = 0;
    for (size_t i = 1; i < all.size(); i++) {
        const uint64 steps = all[i].point - all[i - 1].point;
        if (SameColour(colours[i], drifted(colours[i - 1], steps)))
            continue;
        ASSERT_EQ(taken, 0u) << "the drift broke off twice, at " << taken << " and " << i;
        ASSERT_TRUE(SameColour(colours[i], drifted(set, steps))) << i;
        taken = i;
    }
    EXPECT_GT(taken, 0u) << "the colour set was never taken";
    EXPECT_TRUE(SameColour(run->pen, colours.back()));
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
