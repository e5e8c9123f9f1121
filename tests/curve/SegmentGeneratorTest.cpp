/*
 * Checks gear::SegmentGenerator against fixed tables, against the scalar loop of ScalarSegments,
 * and one way of reading it against another. Curves come from the helper Curve, and AllByBatch
 * drains a generator into one vector where a test needs the whole sequence. A generator moves
 * forward as it is read, so a test that compares two ways of reading gives each way a generator of
 * its own. The parameterised tests take their curves from the table that follows each of them.
 * Coordinates are compared exactly, except for the stroked points, whose expected values are
 * rounded decimals.
 */
#include <GearCurve.h>
#include <SegmentGenerator.h>

#include <gtest/gtest.h>

#include "ScalarCurve.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The third gear's radius comes second here but last in GearCurve::Of, so the tables below must be
// read in this order: Curve(250, 225, 200, 100, true, false) becomes Of(250, 200, 100, true,
// false, 225).
gear::GearCurve Curve(int ring, int third, int gear, int hole, bool fixed, bool thirdGear)
{
    return gear::GearCurve::Of(ring, gear, hole, fixed, thirdGear, third);
}

// Reads until NextBatch returns 0. The capacity must be above 0, since a batch without room
// returns 0 as well and would end the loop before the first segment.
std::vector<gear::Segment> AllByBatch(gear::SegmentGenerator& generator, std::size_t capacity)
{
    std::vector<gear::Segment> all;
    std::vector<gear::Segment> batch(capacity);
    while (std::size_t n = generator.NextBatch(batch.data(), batch.size()))
        all.insert(all.end(), batch.begin(), batch.begin() + static_cast<std::ptrdiff_t>(n));
    return all;
}

struct CountCase
{
    std::string name;
    gear::GearCurve curve;
    // Points stepped over, whether finite or not; a point that is not finite counts here but
    // yields no segment.
    std::uint64_t points;
    std::uint64_t segments;
};

class PointCountTest : public testing::TestWithParam<CountCase>
{
};

TEST_P(PointCountTest, VisitsEveryPointOfTheAccumulatedAngle)
{
    const CountCase& c = GetParam();
    gear::SegmentGenerator generator(c.curve);
    const std::vector<gear::Segment> segments = AllByBatch(generator, 1000);
    EXPECT_TRUE(generator.Done());
    EXPECT_EQ(generator.PointsVisited(), c.points);
    EXPECT_EQ(segments.size(), c.segments);
    // Where these curves have segments, no point is left out, so a segment's point number equals
    // its index.
    for (std::size_t i = 0; i < segments.size(); ++i)
        ASSERT_EQ(segments[i].point, i) << "segment " << i;
}

// With steps of 0.01 degrees, an end angle of 360 gives 36,000 steps and the point at 0, so
// 36,001. Ring7Gear6 ends at 2160 but has 216,000 points, not 216,001: the angle is a running sum
// of 0.01, and its rounding errors carry the last step just past the end. A gear of radius 0 has
// no finite point, so its points are visited without a segment.
INSTANTIATE_TEST_SUITE_P(Table, PointCountTest,
    testing::Values(CountCase {"EndAngle360", Curve(250, 0, 125, 60, false, false), 36001, 36001},
        CountCase {"Defaults", Curve(250, 225, 200, 100, true, false), 50001, 50001},
        CountCase {"EndAngle1440", Curve(250, 225, 200, 100, false, false), 144001, 144001},
        CountCase {"Ring7Gear6", Curve(7, 0, 6, 3, false, false), 216000, 216000},
        CountCase {"ThirdGearFixed", Curve(250, 225, 200, 100, true, true), 50001, 50001},
        CountCase {"ThirdGearFillsRing", Curve(3, 3, 2, 1, false, true), 72001, 72001},
        CountCase {"NoGearOneTurn", Curve(2, 1, 0, -1, false, true), 1, 0},
        CountCase {"NoGearFixed", Curve(2, 1, 0, -1, true, true), 50001, 0}),
    [](const testing::TestParamInfo<CountCase>& info) { return info.param.name; });

struct PointCase
{
    std::string name;
    gear::GearCurve curve;
    std::uint64_t point;
    float x, y;
};

class StrokedPointTest : public testing::TestWithParam<PointCase>
{
};

// Walks with Next up to the wanted point; the assertion inside the loop stops the test if the
// curve ends before it.
TEST_P(StrokedPointTest, EndsTheSegmentOfThatPoint)
{
    const PointCase& c = GetParam();
    gear::SegmentGenerator generator(c.curve);
    gear::Segment segment {};
    do
        ASSERT_TRUE(generator.Next(segment));
    while (segment.point < c.point);
    EXPECT_EQ(segment.point, c.point);
    // The table has four decimals, and floats near 400 lie about 0.00003 apart, so the tolerance
    // covers the rounding of both.
    EXPECT_NEAR(segment.x1, c.x, 1e-4);
    EXPECT_NEAR(segment.y1, c.y, 1e-4);
}

// Points count from 0, so Plain101st is point 100. The x values include the shift to the canvas:
// at angle 0 the plain curve lies 150 right of its centre, and 350 + 150 - 100 = 400.
INSTANTIATE_TEST_SUITE_P(Table, StrokedPointTest,
    testing::Values(PointCase {"PlainFirst", Curve(250, 225, 200, 100, true, false), 0, 400.0f, 250.0f},
        PointCase {"PlainSecond", Curve(250, 225, 200, 100, true, false), 1, 399.9897f, 249.2500f},
        PointCase {"Plain101st", Curve(250, 225, 200, 100, true, false), 100, 308.5474f, 197.1751f},
        PointCase {"ThirdFirst", Curve(250, 225, 200, 100, true, true), 0, 400.0f, 250.0f},
        PointCase {"ThirdSecond", Curve(250, 225, 200, 100, true, true), 1, 399.8675f, 246.6292f},
        PointCase {"ThirdThird", Curve(250, 225, 200, 100, true, true), 2, 399.4714f, 243.2834f}),
    [](const testing::TestParamInfo<PointCase>& info) { return info.param.name; });

// Point 0 has no predecessor and serves as its own start, hence the zero length. Exact equality is
// right for the joint, because both ends are the same position rounded to float.
TEST(SegmentGenerator, FirstSegmentHasZeroLengthAndSegmentsJoin)
{
    gear::SegmentGenerator generator(Curve(250, 225, 200, 100, true, false));
    gear::Segment first {};
    gear::Segment second {};
    ASSERT_TRUE(generator.Next(first));
    ASSERT_TRUE(generator.Next(second));
    EXPECT_EQ(first.x0, 400.0f);
    EXPECT_EQ(first.y0, 250.0f);
    EXPECT_EQ(first.x0, first.x1);
    EXPECT_EQ(first.y0, first.y1);
    EXPECT_EQ(second.x0, first.x1);
    EXPECT_EQ(second.y0, first.y1);
}

// The whole sequence of a third-gear curve against the steps written out one by
// one, so that any change to the accumulation or the rounding shows.
TEST(SegmentGenerator, MatchesTheStepByStepLoopBitForBit)
{
    // The third gear brings in a second running angle, so both accumulations are checked. The
    // 50,001 segments fill 64 batches of 777 and leave 273 for a partial last one.
    const gear::GearCurve curve = Curve(250, 225, 200, 100, true, true);
    gear::SegmentGenerator generator(curve);
    const std::vector<gear::Segment> segments = AllByBatch(generator, 777);
    const std::vector<gear::Segment> expected = testcurve::ScalarSegments(curve);
    // Equal sizes are asserted first, which keeps expected[i] within bounds in the loop.
    ASSERT_EQ(segments.size(), expected.size());
    for (std::size_t i = 0; i < segments.size(); ++i) {
        ASSERT_EQ(segments[i].x0, expected[i].x0) << i;
        ASSERT_EQ(segments[i].y0, expected[i].y0) << i;
        ASSERT_EQ(segments[i].x1, expected[i].x1) << i;
        ASSERT_EQ(segments[i].y1, expected[i].y1) << i;
    }
}

struct SplitCase
{
    gear::GearCurve curve;
    std::size_t capacity;
};

class NextVersusBatchTest : public testing::TestWithParam<SplitCase>
{
};

TEST_P(NextVersusBatchTest, YieldTheSameSequence)
{
    gear::SegmentGenerator one(GetParam().curve);
    gear::SegmentGenerator many(GetParam().curve);
    const std::vector<gear::Segment> batched = AllByBatch(many, GetParam().capacity);
    std::size_t i = 0;
    gear::Segment segment {};
    while (one.Next(segment)) {
        // Stops before batched[i] is read past its end, should Next yield more than the batches
        // did; the comparison after the loop catches the opposite case.
        ASSERT_LT(i, batched.size());
        ASSERT_EQ(segment.point, batched[i].point);
        ASSERT_EQ(segment.x0, batched[i].x0);
        ASSERT_EQ(segment.y0, batched[i].y0);
        ASSERT_EQ(segment.x1, batched[i].x1);
        ASSERT_EQ(segment.y1, batched[i].y1);
        ++i;
    }
    EXPECT_EQ(i, batched.size());
    EXPECT_EQ(one.PointsVisited(), many.PointsVisited());
}

// The capacities run from one segment a batch to 4096, where 50,001 segments make 12 full batches
// and one of 849.
INSTANTIATE_TEST_SUITE_P(Table, NextVersusBatchTest,
    testing::Values(SplitCase {Curve(250, 225, 200, 100, true, false), 1},
        SplitCase {Curve(250, 225, 200, 100, true, false), 4096},
        SplitCase {Curve(250, 225, 200, 100, true, true), 333},
        SplitCase {Curve(7, 0, 6, 3, false, false), 64}),
    [](const testing::TestParamInfo<SplitCase>& info) {
        // The test's name is built from the numbers, such as 250_200_plain_by4096; two rows that
        // differ in none of the named values would clash.
        const gear::GearCurve& c = info.param.curve;
        return std::to_string(c.main_R) + "_" + std::to_string(c.int_R) + (c.third_gear ? "_third" : "_plain")
            + "_by" + std::to_string(info.param.capacity);
    });

struct ShareCase
{
    gear::GearCurve curve;
    std::uint64_t range;
    int generators;
};

class SharedOutTest : public testing::TestWithParam<ShareCase>
{
};

// Generators that each take every n-th range of points and skip the others' hand out, range by
// range, exactly the segments of one generator.
TEST_P(SharedOutTest, RangesOfSeveralGeneratorsMakeTheWholeCurve)
{
    const ShareCase& c = GetParam();
    gear::SegmentGenerator whole(c.curve);
    const std::vector<gear::Segment> expected = AllByBatch(whole, 4096);

    // The shares are copies of a fresh generator; share i then skips to point i * range, the start
    // of its first range.
    std::vector<gear::SegmentGenerator> shares(std::size_t(c.generators), gear::SegmentGenerator(c.curve));
    for (int i = 0; i < c.generators; ++i)
        shares[std::size_t(i)].Skip(std::uint64_t(i) * c.range);
    std::vector<gear::Segment> joined;
    // One range yields at most one segment for each of its points, so this size is enough.
    std::vector<gear::Segment> batch(c.range);
    // The shares take turns, and the first one found done at its turn ends the loop, since later
    // ranges lie further on still. With 50,001 points, 3 shares and ranges of 4096, turn 13 falls
    // to share 1, which has skipped to point 53,248, past the end.
    for (std::size_t turn = 0; !shares[turn % shares.size()].Done(); ++turn) {
        gear::SegmentGenerator& share = shares[turn % shares.size()];
        // Counts points rather than segments, so n may be below the range, or 0 for a gear of
        // radius 0, while the share still moves on by a whole range.
        const std::size_t n = share.NextPoints(batch.data(), c.range);
        joined.insert(joined.end(), batch.begin(), batch.begin() + std::ptrdiff_t(n));
        share.Skip(std::uint64_t(c.generators - 1) * c.range);
    }
    ASSERT_EQ(joined.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(joined[i].point, expected[i].point) << i;
        // The start of a range's first segment is the position of a point the share has skipped,
        // so this fails if Skip does not keep the previous point right.
        ASSERT_EQ(joined[i].x0, expected[i].x0) << i;
        ASSERT_EQ(joined[i].y0, expected[i].y0) << i;
        ASSERT_EQ(joined[i].x1, expected[i].x1) << i;
        ASSERT_EQ(joined[i].y1, expected[i].y1) << i;
    }
}

// A range of 1 among 4 generators changes hands at each point; the gear of radius 0 must end with
// both sequences empty.
INSTANTIATE_TEST_SUITE_P(Table, SharedOutTest,
    testing::Values(ShareCase {Curve(250, 225, 200, 100, true, false), 4096, 3},
        ShareCase {Curve(250, 225, 200, 100, true, true), 1000, 2},
        ShareCase {Curve(250, 225, 200, 100, true, false), 1, 4},
        ShareCase {Curve(7, 0, 6, 3, false, false), 7, 3},
        ShareCase {Curve(250, 225, 0, 100, true, false), 512, 3}),
    [](const testing::TestParamInfo<ShareCase>& info) {
        const gear::GearCurve& c = info.param.curve;
        return std::to_string(c.main_R) + "_" + std::to_string(c.int_R) + (c.third_gear ? "_third" : "_plain")
            + "_by" + std::to_string(info.param.range) + "_" + std::to_string(info.param.generators) + "ways";
    });

// A return of 0 does not by itself mean the end of the curve; Done tells an empty buffer from a
// finished generator.
TEST(SegmentGenerator, EmptyBatchVisitsNothing)
{
    gear::SegmentGenerator generator(Curve(250, 225, 200, 100, true, false));
    EXPECT_EQ(generator.NextBatch(nullptr, 0), 0u);
    EXPECT_EQ(generator.PointsVisited(), 0u);
    EXPECT_FALSE(generator.Done());
}

TEST(SegmentGenerator, ReportsTheEndAngle)
{
    // Six turns on a ring of 7 cover 42, which is 7 times round a gear of 6, so the curve closes
    // at 6 * 360 = 2160. With the fixed angle it stops at 500.
    EXPECT_EQ(gear::SegmentGenerator(Curve(7, 0, 6, 3, false, false)).EndAngle(), 2160);
    EXPECT_EQ(gear::SegmentGenerator(Curve(250, 225, 200, 100, true, true)).EndAngle(), 500);
}

} // namespace
