// The pipe that computes a drawing's points on threads of their own hands out exactly the
// generator's segments, in order, however the batches are shared among its threads.
#include <GearCurve.h>
#include <SegmentGenerator.h>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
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

// With too little address space for a thread's stack the threads cannot be made, and the
// points are computed by the caller: all of them, rather than waiting for the threads' shares.
TEST(SegmentPipe, ComputesEveryPointWhenNoThreadCanBeMade)
{
    const gear::GearCurve curve = gear::GearCurve::Of(250, 200, 100, true, false);
    gear::SegmentGenerator generator(curve);
    std::vector<gear::Segment> scratch(SegmentPipe::kBatch);
    size_t expected = 0;
    while (size_t n = generator.NextBatch(scratch.data(), scratch.size()))
        expected += n;

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        alarm(20);
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        const rlim_t room = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (4 << 20);
        const rlimit limit {room, room};
        setrlimit(RLIMIT_AS, &limit);
        SegmentPipe pipe(curve, 3);
        const gear::Segment* batch = nullptr;
        size_t got = 0;
        while (size_t n = pipe.Next(&batch))
            got += n;
        _exit(got == expected ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

} // namespace
