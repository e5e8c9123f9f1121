// The line rule of Painter: exact pixel sets, the rule against a direct
// evaluation on random segments, and batched strokes against single ones.
#include <LineRasterizer.h>
#include <Painter.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "TestCanvas.h"

using raster::Painter;
using raster::PointF;
using raster::Segment;

namespace {

constexpr uint32_t kInk = 0xFF102030;

struct LineCase
{
    const char* name;
    float pen;
    PointF from;
    PointF to;
    std::vector<std::string> art; // the expected pixels; its size is the canvas
};

void PrintTo(const LineCase& c, std::ostream* out)
{
    *out << c.name;
}

class LineRule : public testing::TestWithParam<LineCase>
{
};

TEST_P(LineRule, CoversExactlyThePixelsOfTheRule)
{
    const LineCase& c = GetParam();
    TestCanvas canvas(static_cast<int32_t>(c.art[0].size()), static_cast<int32_t>(c.art.size()));
    Painter(canvas.surface()).StrokeLine(c.from, c.to, c.pen, kInk);
    std::string expected;
    for (const std::string& row : c.art)
        expected += row + "\n";
    EXPECT_EQ(canvas.Art(kInk), expected);
}

// Drawing the segment backwards must give the same pixels.
TEST_P(LineRule, DoesNotDependOnDirection)
{
    const LineCase& c = GetParam();
    const int32_t w = static_cast<int32_t>(c.art[0].size()), h = static_cast<int32_t>(c.art.size());
    TestCanvas forward(w, h), backward(w, h);
    Painter(forward.surface()).StrokeLine(c.from, c.to, c.pen, kInk);
    Painter(backward.surface()).StrokeLine(c.to, c.from, c.pen, kInk);
    EXPECT_EQ(forward.pixels(), backward.pixels());
}

const LineCase kCases[] = {
    // Thin pen: endpoints round to the nearest pixel, halves up.
    {"thin_dot", 1, {3, 2}, {3, 2}, {"......", "......", "...#..", "......"}},
    {"thin_dot_half_rounds_up", 1, {2.5f, 1.5f}, {2.5f, 1.5f}, {"......", "......", "...#..", "......"}},
    {"thin_dot_below_half", 0.5f, {2.49f, 1.49f}, {2.49f, 1.49f}, {"......", "..#...", "......", "......"}},
    {"thin_horizontal", 1, {1, 1}, {6, 1}, {"........", ".######.", "........"}},
    {"thin_vertical", 1, {1, 1}, {1, 3}, {"...", ".#.", ".#.", ".#.", "..."}},
    {"thin_diagonal", 1, {1, 1}, {5, 5},
        {".......", ".#.....", "..#....", "...#...", "....#..", ".....#.", "......."}},
    {"thin_shallow_tie_rounds_down_the_page", 1, {0, 0}, {4, 1}, {"##...", "..###"}},
    {"thin_sub_pixel", 1, {0.4f, 0.6f}, {3.6f, 0.4f}, {"...##", "###.."}},
    {"thin_steep", 1, {1, 0}, {2, 4}, {".#..", ".#..", "..#.", "..#.", "..#."}},
    // Pen 2: radius 1, centres exactly at distance 1 included.
    {"pen2_dot", 2, {3, 3}, {3, 3},
        {".......", ".......", "...#...", "..###..", "...#...", ".......", "......."}},
    {"pen2_horizontal", 2, {2, 3}, {6, 3},
        {".........", ".........", "..#####..", ".#######.", "..#####..", "........."}},
    {"pen2_dot_between_centres", 2, {2.5f, 2.5f}, {2.5f, 2.5f},
        {"......", "......", "..##..", "..##..", "......", "......"}},
    {"pen2_three_four_five", 2, {1, 1}, {4, 5},
        {".#.....", "###....", ".###...", "..##...", "..###..", "...###.", "....#..", "......."}},
    // Pen 3: radius 1.5.
    {"pen3_dot", 3, {3, 3}, {3, 3},
        {".......", ".......", "..###..", "..###..", "..###..", ".......", "......."}},
    {"pen3_diagonal", 3, {2, 2}, {5, 5},
        {"........", ".###....", ".####...", ".#####..", "..#####.", "...####.", "....###.", "........"}},
    {"pen3_sub_pixel", 3, {1.5f, 1.25f}, {4.25f, 2.5f},
        {".##....", ".####..", ".#####.", "..####.", "......."}},
    // Pen 10: radius 5.
    {"pen10_dot", 10, {6, 6}, {6, 6},
        {".............", "......#......", "...#######...", "..#########..", "..#########..", "..#########..",
            ".###########.", "..#########..", "..#########..", "..#########..", "...#######...",
            "......#......", "............."}},
    {"pen10_vertical", 10, {6, 6}, {6, 8},
        {".............", "......#......", "...#######...", "..#########..", "..#########..", "..#########..",
            ".###########.", ".###########.", ".###########.", "..#########..", "..#########..",
            "..#########..", "...#######...", "......#......", "............."}},
    {"pen10_diagonal", 10, {6, 6}, {8, 8},
        {"...............", "......#........", "...#######.....", "..#########....", "..##########...",
            "..###########..", ".############..", "..###########..", "..############.", "..###########..",
            "...##########..", "....#########..", ".....#######...", "........#......", "..............."}},
    {"pen10_sub_pixel", 10, {6.5f, 6.25f}, {7.75f, 6.5f},
        {"...............", "...............", "....######.....", "...#########...", "...##########..",
            "..###########..", "..###########..", "..###########..", "..###########..", "...##########..",
            "....########...", ".....#####.....", "..............."}},
};

INSTANTIATE_TEST_SUITE_P(Cases, LineRule, testing::ValuesIn(kCases),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

// The rule evaluated directly, pixel by pixel, independently of the painter.
// Returns the signed distance margin: <= 0 means covered.
double ThickMargin(double i, double j, const Segment& s, double pen)
{
    const double x0 = s.from.x, y0 = s.from.y, dx = s.to.x - x0, dy = s.to.y - y0;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((i - x0) * dx + (j - y0) * dy) / length2 : 0;
    t = std::fmin(1, std::fmax(0, t));
    return std::hypot(i - (x0 + t * dx), j - (y0 + t * dy)) - pen / 2;
}

bool ThinCovers(int64_t i, int64_t j, const Segment& s)
{
    int64_t xa = std::floor(double(s.from.x) + 0.5), ya = std::floor(double(s.from.y) + 0.5);
    int64_t xb = std::floor(double(s.to.x) + 0.5), yb = std::floor(double(s.to.y) + 0.5);
    if (std::llabs(xb - xa) < std::llabs(yb - ya)) { // one pixel per row: swap the axes
        std::swap(xa, ya);
        std::swap(xb, yb);
        std::swap(i, j);
    }
    if (xb < xa) {
        std::swap(xa, xb);
        std::swap(ya, yb);
    }
    if (i < xa || i > xb)
        return false;
    const double slope = xb == xa ? 0 : double(yb - ya) / double(xb - xa);
    return j == int64_t(std::floor(double(ya) + double(i - xa) * slope + 0.5));
}

std::vector<Segment> RandomSegments(std::mt19937& random, size_t count, float low, float high, float longest)
{
    std::uniform_real_distribution<float> coordinate(low, high);
    std::uniform_real_distribution<float> step(-longest, longest);
    std::vector<Segment> segments;
    PointF at {coordinate(random), coordinate(random)};
    for (size_t i = 0; i < count; ++i) {
        PointF next {at.x + step(random), at.y + step(random)};
        if (i % 7 == 0)
            next = at; // some zero-length segments
        if (i % 11 == 0)
            next = PointF {coordinate(random), coordinate(random)}; // some long ones
        segments.push_back(Segment {at, next});
        at = next;
    }
    return segments;
}

// A gear curve's way: a point going round a circle while it wobbles on a
// small one, in steps of a few thousandths of a pixel, so that hundreds of
// segments in a row lie within a fraction of a pixel of each other.
std::vector<Segment> CrawlingSegments(std::mt19937& random, size_t count, PointF centre, float radius)
{
    std::uniform_real_distribution<double> step(0, 4.0e-5);
    std::vector<Segment> segments;
    double angle = 0;
    auto at = [&] {
        return PointF {float(centre.x + radius * std::cos(angle) + std::cos(97 * angle)),
            float(centre.y + radius * std::sin(angle) - std::sin(97 * angle))};
    };
    for (PointF from = at(); segments.size() < count;) {
        angle += step(random);
        const PointF to = at();
        segments.push_back(Segment {from, to});
        from = to;
    }
    return segments;
}

constexpr float kPens[] = {0.5f, 1, 1.5f, 2, 2.5f, 3, 4.5f, 10, 17};

TEST(LineRuleRandom, MatchesTheRuleEvaluatedPerPixelWithinTheClip)
{
    std::mt19937 random(20240601);
    for (float pen : kPens) {
        SCOPED_TRACE(testing::Message() << "pen " << pen);
        for (const Segment& s : RandomSegments(random, 60, -12, 60, 9)) {
            TestCanvas canvas(48, 40);
            canvas.surface().clip = raster::IntRect {3, 4, 41, 33};
            Painter(canvas.surface()).StrokeLine(s.from, s.to, pen, kInk);
            for (int32_t y = 0; y < 40; ++y) {
                for (int32_t x = 0; x < 48; ++x) {
                    const bool drawn = canvas.At(x, y) == kInk;
                    if (!canvas.surface().clip.Contains(x, y)) {
                        ASSERT_FALSE(drawn) << "outside the clip at " << x << "," << y;
                        continue;
                    }
                    if (pen <= 1) {
                        ASSERT_EQ(drawn, ThinCovers(x, y, s))
                            << x << "," << y << " segment " << s.from.x << "," << s.from.y << " " << s.to.x
                            << "," << s.to.y;
                    } else {
                        const double margin = ThickMargin(x, y, s, pen);
                        if (std::fabs(margin) > 1e-9) {
                            ASSERT_EQ(drawn, margin < 0) << x << "," << y << " segment " << s.from.x << ","
                                                         << s.from.y << " " << s.to.x << "," << s.to.y;
                        }
                    }
                }
            }
        }
    }
}

// Coordinates on a quarter-pixel grid put many centres exactly on the edge
// of the pen; the rule, evaluated in integers (everything times 4), decides
// them, and the painter must agree with no tolerance at all.
TEST(LineRuleRandom, QuarterPixelSegmentsFollowTheRuleExactly)
{
    std::mt19937 random(4);
    std::uniform_int_distribution<int> quarter(-8, 4 * 30), step(-24, 24);
    for (float pen : {1.5f, 2.0f, 3.0f, 5.0f, 10.0f}) {
        SCOPED_TRACE(testing::Message() << "pen " << pen);
        const int64_t radius4 = static_cast<int64_t>(pen * 2); // 4 * pen / 2
        for (int n = 0; n < 150; ++n) {
            const int64_t ax = quarter(random), ay = quarter(random);
            const int64_t bx = n % 5 == 0 ? ax : ax + step(random), by = n % 5 == 0 ? ay : ay + step(random);
            TestCanvas canvas(34, 34);
            Painter(canvas.surface()).StrokeLine({ax / 4.0f, ay / 4.0f}, {bx / 4.0f, by / 4.0f}, pen, kInk);
            const int64_t dx = bx - ax, dy = by - ay, length2 = dx * dx + dy * dy;
            for (int32_t y = 0; y < 34; ++y) {
                for (int32_t x = 0; x < 34; ++x) {
                    const int64_t px = 4 * x - ax, py = 4 * y - ay;
                    const int64_t along = px * dx + py * dy;
                    bool covered;
                    if (along <= 0) {
                        covered = px * px + py * py <= radius4 * radius4;
                    } else if (along >= length2) {
                        const int64_t qx = 4 * x - bx, qy = 4 * y - by;
                        covered = qx * qx + qy * qy <= radius4 * radius4;
                    } else {
                        const int64_t across = px * dy - py * dx;
                        covered = across * across <= radius4 * radius4 * length2;
                    }
                    ASSERT_EQ(canvas.At(x, y) == kInk, covered)
                        << x << "," << y << " segment " << ax << "," << ay << " " << bx << "," << by << " /4";
                }
            }
        }
    }
}

// Batches, with one colour or a colour per segment, alone or shared out
// among the bands of pools of several sizes, give exactly the pixels of
// stroking the segments one by one in order, where later segments cover
// earlier ones. The segment sets spread over the canvas, or lie so sparsely
// that every segment's edge shows, crowd a few rows (so that the rows are
// shared out very unevenly), wander far outside the clip or creep in steps of
// a twentieth of a pixel, crawl in thousandths of one along a wobbling
// circle that runs off the clip, as a curve's do, or are many enough for thin
// lines to be shared out too.
TEST(LineRuleRandom, BatchAndBandsEqualStrokingOneByOne)
{
    struct SegmentSet
    {
        const char* name;
        float low, high, longest;
        bool crawling;
        size_t count = 3000;
    };
    const SegmentSet kSets[] = {{"spread", -20, 220, 3, false}, {"sparse", -20, 220, 3, false, 500},
        {"crowded", 60, 64, 2, false}, {"far", -400, 600, 40, false}, {"creeping", 40, 120, 0.05f, false},
        {"crawling", 0, 0, 0, true}, {"long", -20, 220, 3, false, Painter::kThinBandedFrom}};
    raster::BandPool pools[] = {raster::BandPool(1), raster::BandPool(2), raster::BandPool(3),
        raster::BandPool(raster::BandPool::kMaxBands)};
    std::mt19937 random(77);
    std::uniform_int_distribution<uint32_t> anyColour;
    const raster::IntRect clip {7, 5, 190, 141};
    for (const SegmentSet& set : kSets) {
        for (float pen : kPens) {
            SCOPED_TRACE(testing::Message() << set.name << ", pen " << pen);
            const std::vector<Segment> segments = set.crawling
                ? CrawlingSegments(random, set.count, {150, 20}, 40)
                : RandomSegments(random, set.count, set.low, set.high, set.longest);
            std::vector<uint32_t> colours(segments.size());
            for (uint32_t& colour : colours)
                colour = anyColour(random);
            // The reference takes the road of one row at a time, which passes over nothing.
            TestCanvas single(200, 150), multi(200, 150);
            single.surface().clip = multi.surface().clip = clip;
            raster::LimitVectorLanes(0);
            for (size_t i = 0; i < segments.size(); ++i) {
                Painter(single.surface()).StrokeLine(segments[i].from, segments[i].to, pen, kInk);
                Painter(multi.surface()).StrokeLine(segments[i].from, segments[i].to, pen, colours[i]);
            }
            raster::LimitVectorLanes(8);
            for (raster::BandPool* pool :
                {static_cast<raster::BandPool*>(nullptr), &pools[0], &pools[1], &pools[2], &pools[3]}) {
                SCOPED_TRACE(testing::Message() << (pool ? pool->Bands() : 0) << " bands");
                TestCanvas batch(200, 150), coloured(200, 150);
                batch.surface().clip = coloured.surface().clip = clip;
                // The caller's own work in the meantime runs once a call, whatever the road.
                int meanwhile = 0;
                const std::function<void()> count = [&] { ++meanwhile; };
                Painter(batch.surface())
                    .StrokeLines(segments.data(), segments.size(), pen, kInk, pool, count);
                Painter(coloured.surface())
                    .StrokeLines(segments.data(), colours.data(), segments.size(), pen, pool, count);
                ASSERT_EQ(single.pixels(), batch.pixels());
                ASSERT_EQ(multi.pixels(), coloured.pixels());
                ASSERT_EQ(meanwhile, 2);
            }
        }
    }
}

// A coloured batch shared out by two threads, in which the first run's last segment is the
// only one over its pixels, and the second run begins with one from the same place whose end
// is not finite: that one puts no pixel, so the first run's segment keeps its own.
TEST(LineRuleRandom, ASegmentWithAnEndNotFiniteCoversNothingForThoseBefore)
{
    std::vector<Segment> segments(2000, Segment {{150, 120}, {151, 120}});
    std::vector<uint32_t> colours(segments.size(), kInk);
    segments[999] = Segment {{50, 50}, {52, 50}};
    colours[999] = raster::PackColor(200, 30, 40, 255);
    segments[1001] = Segment {{51, 50}, {NAN, 50}};
    segments[1003] = Segment {{51, 50}, {INFINITY, 50}};
    TestCanvas expected(200, 150), coloured(200, 150);
    for (size_t i = 0; i < segments.size(); ++i)
        Painter(expected.surface()).StrokeLine(segments[i].from, segments[i].to, 10, colours[i]);
    raster::BandPool pool(2);
    Painter(coloured.surface()).StrokeLines(segments.data(), colours.data(), segments.size(), 10, &pool);
    EXPECT_EQ(expected.At(51, 50), colours[999]);
    EXPECT_EQ(coloured.pixels(), expected.pixels());
}

// The vector roads of eight and four lanes and the road of one row at a time
// give the same pixels, whichever the processor would take.
TEST(LineRuleRandom, EveryVectorRoadGivesThePixelsOfTheOthers)
{
    std::mt19937 random(31);
    const std::vector<std::vector<Segment>> sets = {RandomSegments(random, 2000, -20, 220, 3),
        RandomSegments(random, 2000, -300, 500, 60), CrawlingSegments(random, 2000, {100, 70}, 50)};
    for (float pen : kPens) {
        for (const std::vector<Segment>& segments : sets) {
            SCOPED_TRACE(testing::Message() << "pen " << pen);
            std::vector<TestCanvas> canvases;
            for (int lanes : {8, 4, 0}) {
                raster::LimitVectorLanes(lanes);
                canvases.emplace_back(200, 150);
                Painter(canvases.back().surface()).StrokeLines(segments.data(), segments.size(), pen, kInk);
            }
            raster::LimitVectorLanes(8);
            ASSERT_EQ(canvases[0].pixels(), canvases[1].pixels());
            ASSERT_EQ(canvases[0].pixels(), canvases[2].pixels());
        }
    }
}

// A batch over pixels that mostly have its colour already, painted first by the same segments
// with a pen a hundredth of a pixel thinner: only a thin ring of each segment is left to draw,
// so a segment passed over that should have added a pixel shows. Alone and shared out, the
// pixels are those of the road of one row at a time, which passes over nothing.
TEST(LineRuleRandom, PassingOverPixelsOfTheColourKeepsTheRule)
{
    std::mt19937 random(808);
    const std::vector<std::vector<Segment>> sets = {RandomSegments(random, 3000, -20, 220, 3),
        RandomSegments(random, 3000, 20, 180, 6), CrawlingSegments(random, 3000, {100, 70}, 50)};
    raster::BandPool pool(3);
    for (float pen : {1.5f, 2.5f, 4.5f, 10.0f, 12.0f}) {
        for (const std::vector<Segment>& segments : sets) {
            SCOPED_TRACE(testing::Message() << "pen " << pen);
            std::vector<TestCanvas> canvases;
            for (raster::BandPool* bands : {static_cast<raster::BandPool*>(nullptr), &pool, &pool}) {
                canvases.emplace_back(200, 150);
                const Painter painter(canvases.back().surface());
                raster::LimitVectorLanes(0);
                painter.StrokeLines(segments.data(), segments.size(), pen - 0.01f, kInk);
                raster::LimitVectorLanes(canvases.size() == 3 ? 0 : 8);
                painter.StrokeLines(segments.data(), segments.size(), pen, kInk, bands);
                raster::LimitVectorLanes(8);
            }
            ASSERT_EQ(canvases[0].pixels(), canvases[2].pixels());
            ASSERT_EQ(canvases[1].pixels(), canvases[2].pixels());
        }
    }
}

// Threads stroking at once through one pool: one of them has the pool, the
// others stroke alone, and every picture comes out whole.
TEST(LineRuleRandom, StrokesFromSeveralThreadsThroughOnePool)
{
    std::mt19937 random(5);
    const std::vector<Segment> segments = RandomSegments(random, 2000, -5, 100, 4);
    TestCanvas expected(96, 96);
    Painter(expected.surface()).StrokeLines(segments.data(), segments.size(), 3, kInk);
    raster::BandPool pool(3);
    std::vector<TestCanvas> canvases(4, TestCanvas(96, 96));
    std::vector<std::thread> threads;
    for (TestCanvas& canvas : canvases) {
        threads.emplace_back([&] {
            for (int round = 0; round < 20; ++round) {
                Painter(canvas.surface()).StrokeLines(segments.data(), segments.size(), 3, kInk, &pool);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (const TestCanvas& canvas : canvases)
        EXPECT_EQ(canvas.pixels(), expected.pixels());
}

TEST(LineRuleRandom, AbsurdCoordinatesStayInsideTheClipAndFinish)
{
    TestCanvas canvas(32, 32);
    canvas.surface().clip = raster::IntRect {4, 4, 27, 27};
    const float inf = INFINITY, nan = NAN;
    const Segment segments[] = {
        {{-3e38f, 16}, {3e38f, 16}}, // across the whole clip
        {{16, -1e30f}, {16, 1e30f}},
        {{-1e9f, -1e9f}, {1e9f, 1e9f}},
        {{0, 0}, {inf, 5}},
        {{nan, 3}, {5, 5}},
    };
    for (float pen : {1.0f, 3.0f, 1e30f}) {
        std::fill(canvas.surface().bits, canvas.surface().bits + 32 * 32 * 4, 0);
        Painter(canvas.surface()).StrokeLines(segments, std::size(segments), pen, kInk);
        for (int32_t y = 0; y < 32; ++y) {
            for (int32_t x = 0; x < 32; ++x) {
                if (!canvas.surface().clip.Contains(x, y)) {
                    ASSERT_NE(canvas.At(x, y), kInk);
                }
            }
        }
        // The horizontal and vertical lines through the middle are drawn.
        EXPECT_EQ(canvas.At(4, 16), kInk);
        EXPECT_EQ(canvas.At(27, 16), kInk);
        EXPECT_EQ(canvas.At(16, 4), kInk);
        EXPECT_EQ(canvas.At(16, 27), kInk);
    }
    TestCanvas untouched(8, 8);
    Painter(untouched.surface()).StrokeLine({1, 1}, {6, 6}, NAN, kInk);
    EXPECT_EQ(untouched.Art(kInk).find('#'), std::string::npos);
}

} // namespace
