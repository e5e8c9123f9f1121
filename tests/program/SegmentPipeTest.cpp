// The pipe that computes a drawing's points on threads of their own hands out exactly the
// generator's segments, in order, however the batches are shared among its threads.
#include <GearCurve.h>
#include <SegmentGenerator.h>

#include <gtest/gtest.h>

#include <vector>

#include "SegmentPipe.h"

namespace {

struct PipeCase
{
    gear::GearCurve curve;
    int threads;
};

class SegmentPipeTest : public testing::TestWithParam<PipeCase>
{
};

TEST_P(SegmentPipeTest, HandsOutTheGeneratorsSegmentsInOrder)
{
    gear::SegmentGenerator generator(GetParam().curve);
    std::vector<gear::Segment> expected(SegmentPipe::kBatch);
    std::vector<gear::Segment> all;
    while (size_t n = generator.NextBatch(expected.data(), expected.size()))
        all.insert(all.end(), expected.begin(), expected.begin() + std::ptrdiff_t(n));

    SegmentPipe pipe(GetParam().curve, GetParam().threads);
    const gear::Segment* batch = nullptr;
    size_t at = 0;
    while (size_t n = pipe.Next(&batch)) {
        ASSERT_LE(at + n, all.size());
        for (size_t i = 0; i < n; i++, at++) {
            ASSERT_EQ(batch[i].point, all[at].point) << at;
            ASSERT_EQ(batch[i].x0, all[at].x0) << at;
            ASSERT_EQ(batch[i].y1, all[at].y1) << at;
        }
    }
    EXPECT_EQ(at, all.size());
    EXPECT_EQ(pipe.Next(&batch), 0u) << "a finished pipe stays finished";
}

// The defaults (50,001 points) with one thread and with three; third gear; 900,001 points in
// many batches, also with more threads than slots; no finite point at all; fewer points than a
// batch.
INSTANTIATE_TEST_SUITE_P(Curves, SegmentPipeTest,
    testing::Values(PipeCase {gear::GearCurve::Of(250, 200, 100, true, false), 1},
        PipeCase {gear::GearCurve::Of(250, 200, 100, true, false), 3},
        PipeCase {gear::GearCurve::Of(250, 200, 100, true, true), 2},
        PipeCase {gear::GearCurve::Of(250, 240, 230, false, false), 3},
        PipeCase {gear::GearCurve::Of(250, 240, 230, false, false), 11},
        PipeCase {gear::GearCurve::Of(250, 0, 100, true, false), 3},
        PipeCase {gear::GearCurve::Of(5, 4, 1, true, false), 3}));

// A drawing stopped early ends its computing threads wherever they are.
TEST(SegmentPipe, StopsInTheMiddleOfACurve)
{
    for (int round = 0; round < 20; round++) {
        SegmentPipe pipe(gear::GearCurve::Of(250, 249, 248, false, false), 3);
        const gear::Segment* batch = nullptr;
        for (int i = 0; i < round; i++)
            ASSERT_GT(pipe.Next(&batch), 0u);
    }
}

} // namespace
