// The pipe that computes a drawing's points on threads of their own hands out exactly the
// generator's segments, in order, however the batches are shared among its threads.
#include <GearCurve.h>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <vector>

#include "CurveSegments.h"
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

// Checks the pipe's next batch against `all` from `at` on; false once the pipe is done.
bool NextBatchMatches(SegmentPipe& pipe, const std::vector<gear::Segment>& all, size_t& at)
{
    const gear::Segment* batch = nullptr;
    const size_t n = pipe.Next(&batch);
    EXPECT_LE(at + n, all.size());
    for (size_t i = 0; i < n && at < all.size(); i++, at++) {
        EXPECT_EQ(batch[i].point, all[at].point) << at;
        EXPECT_EQ(batch[i].x0, all[at].x0) << at;
        EXPECT_EQ(batch[i].y1, all[at].y1) << at;
        if (testing::Test::HasFailure())
            return false;
    }
    return n > 0;
}

TEST_P(SegmentPipeTest, HandsOutTheGeneratorsSegmentsInOrder)
{
    const std::vector<gear::Segment> all = AllSegments(GetParam().curve);
    SegmentPipe pipe(GetParam().curve, GetParam().threads);
    size_t at = 0;
    while (NextBatchMatches(pipe, all, at)) { }
    EXPECT_EQ(at, all.size());
    const gear::Segment* batch = nullptr;
    EXPECT_EQ(pipe.Next(&batch), 0u) << "a finished pipe stays finished";
}

// Pipes keep their buffers for the pipes after them; two at once must still each have their own.
TEST(SegmentPipe, TwoPipesAtOnceHandOutEachTheirOwnCurve)
{
    const gear::GearCurve first = gear::GearCurve::Of(250, 240, 230, false, false);
    const gear::GearCurve second = gear::GearCurve::Of(250, 200, 100, false, false);
    const std::vector<gear::Segment> firstAll = AllSegments(first);
    const std::vector<gear::Segment> secondAll = AllSegments(second);
    SegmentPipe firstPipe(first, 2);
    SegmentPipe secondPipe(second, 2);
    size_t firstAt = 0;
    size_t secondAt = 0;
    bool firstMore = true;
    bool secondMore = true;
    while ((firstMore || secondMore) && !HasFailure()) {
        if (firstMore)
            firstMore = NextBatchMatches(firstPipe, firstAll, firstAt);
        if (secondMore)
            secondMore = NextBatchMatches(secondPipe, secondAll, secondAt);
    }
    EXPECT_EQ(firstAt, firstAll.size());
    EXPECT_EQ(secondAt, secondAll.size());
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
    const size_t expected = AllSegments(curve).size();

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
