// Painter: fills and clipping, the three blit modes, and the scaled blit.
#include <BandPool.h>
#include <Painter.h>
#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <vector>

#include "TestCanvas.h"

using raster::BlitMode;
using raster::IntRect;
using raster::PackColor;
using raster::Painter;

namespace {

constexpr uint32_t kInk = 0xFF336699;

// The generator comes by reference, so calls within one test continue one sequence, and the fixed
// seeds make a failure repeat. All 32 bits are random, alpha included.
std::vector<uint32_t> RandomPixels(std::mt19937& random, size_t count)
{
    std::vector<uint32_t> pixels(count);
    for (uint32_t& p : pixels)
        p = static_cast<uint32_t>(random());
    return pixels;
}

TestCanvas RandomCanvas(std::mt19937& random, int32_t width, int32_t height)
{
    TestCanvas canvas(width, height);
    std::vector<uint32_t> pixels = RandomPixels(random, size_t(width) * height);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x)
            canvas.Set(x, y, pixels[size_t(y) * width + x]);
    }
    return canvas;
}

// `art` must equal TestCanvas::Art exactly: five lines of eight characters, each ended by a
// newline. Right and bottom belong to `rect`, so {2, 1, 4, 3} covers 3 x 3 pixels.
struct FillCase
{
    IntRect rect;
    IntRect clip;
    const char* art;
};

void PrintTo(const FillCase& c, std::ostream* out)
{
    *out << "fill " << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom;
}

class Fill : public testing::TestWithParam<FillCase>
{
};

TEST_P(Fill, CoversTheInclusiveRectangleWithinTheClip)
{
    TestCanvas canvas(8, 5);
    canvas.surface().clip = GetParam().clip;
    Painter(canvas.surface()).FillRect(GetParam().rect, kInk);
    EXPECT_EQ(canvas.Art(kInk), GetParam().art);
}

// Rectangle {2, 1, 4, 3} under clip {3, 0, 7, 2} leaves columns 3 to 4 and rows 1 to 2. {4, 2, 3,
// 2} has its right edge before its left one, so it is empty and paints nothing.
INSTANTIATE_TEST_SUITE_P(Cases, Fill,
    testing::Values(
        FillCase {{2, 1, 4, 3}, {0, 0, 7, 4}, "........\n..###...\n..###...\n..###...\n........\n"},
        FillCase {{2, 1, 4, 3}, {3, 0, 7, 2}, "........\n...##...\n...##...\n........\n........\n"},
        FillCase {{-5, -5, 100, 0}, {0, 0, 7, 4}, "########\n........\n........\n........\n........\n"},
        FillCase {{6, 3, 6, 3}, {0, 0, 7, 4}, "........\n........\n........\n......#.\n........\n"},
        FillCase {{4, 2, 3, 2}, {0, 0, 7, 4}, "........\n........\n........\n........\n........\n"},
        // A clip reaching past the surface is cut to it.
        FillCase {{0, 0, 7, 4}, {5, 3, 50, 50}, "........\n........\n........\n.....###\n.....###\n"}));

// Every source width and alignment, so the vector loop and its tail both run.
TEST(Blit, OverSkipsExactlyTheTransparentValue)
{
    // The alpha byte is 0x77, neither 0 nor 255, so a blit that judged by alpha instead of
    // comparing the whole value would fail.
    constexpr uint32_t kKey = 0x77FF00FF;
    std::mt19937 random(5);
    for (int32_t width = 1; width <= 13; ++width) {
        TestCanvas source = RandomCanvas(random, width, 3);
        for (int32_t y = 0; y < 3; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                if (random() % 2)
                    source.Set(x, y, kKey);
            }
        }
        source.Set(0, 0, kKey ^ 1); // near misses are drawn
        TestCanvas dest = RandomCanvas(random, 20, 6);
        const TestCanvas before = dest;
        // Even 13 columns from x = 3 end at x = 15 of 20, so nothing is clipped and a write past
        // the row's end lands on pixels that are checked.
        Painter(dest.surface())
            .Blit(source.surface(), source.surface().Bounds(), 3, 2, BlitMode::kOver, kKey);
        for (int32_t y = 0; y < 6; ++y) {
            for (int32_t x = 0; x < 20; ++x) {
                const bool inside = x >= 3 && x < 3 + width && y >= 2 && y < 5;
                // Pixels outside the blit count as keyed, so the one assertion also proves that
                // they keep their old value.
                const uint32_t s = inside ? source.At(x - 3, y - 2) : kKey;
                ASSERT_EQ(dest.At(x, y), s == kKey ? before.At(x, y) : s) << width << ": " << x << "," << y;
            }
        }
    }
}

struct BlendCase
{
    uint32_t source;
    uint32_t dest;
    uint32_t expected;
};

void PrintTo(const BlendCase& c, std::ostream* out)
{
    *out << std::hex << c.source << " over " << c.dest;
}

class Blend : public testing::TestWithParam<BlendCase>
{
};

TEST_P(Blend, MixesBySourceAlphaWithSourceOverAlpha)
{
    TestCanvas source(1, 1, GetParam().source), dest(1, 1, GetParam().dest);
    Painter(dest.surface()).Blit(source.surface(), source.surface().Bounds(), 0, 0, BlitMode::kBlend);
    EXPECT_EQ(dest.At(0, 0), GetParam().expected);
}

// Colours are not premultiplied, and the target's own alpha does not weigh its colour: in the last
// case red 10 is weighted by 191/255 alone, despite alpha 100. The result's alpha is the source
// alpha plus what it leaves of the target's, 128 + 255*127/255 = 255 in the first case.
INSTANTIATE_TEST_SUITE_P(Cases, Blend,
    testing::Values(
        // 200*128/255 = 100.39, 100*128/255 = 50.2, 255*127/255 = 127
        BlendCase {PackColor(200, 100, 0, 128), PackColor(0, 0, 255, 255), PackColor(100, 50, 127, 255)},
        BlendCase {PackColor(200, 100, 0, 0), PackColor(1, 2, 3, 4), PackColor(1, 2, 3, 4)},
        BlendCase {PackColor(200, 100, 7, 255), PackColor(1, 2, 3, 4), PackColor(200, 100, 7, 255)},
        // Onto a transparent pixel: 255*64/255 = 64, alpha 64 + 0.
        BlendCase {PackColor(255, 255, 255, 64), PackColor(0, 0, 0, 0), PackColor(64, 64, 64, 64)},
        // 10*191/255 + 250*64/255 = 7.49 + 62.75 = 70.24; alpha 64 + 100*191/255 = 138.9
        BlendCase {PackColor(250, 0, 0, 64), PackColor(10, 0, 0, 100), PackColor(70, 0, 0, 139)}));

TEST(Blit, BlendOfEveryWidthFollowsTheFormula)
{
    std::mt19937 random(11);
    // Adding 127 before dividing rounds to the nearest: 255*64 + 100*191 = 35420, and with 127
    // added the division by 255 gives 139 where it would otherwise give 138. The largest sum,
    // 255*255 + 127, is far inside uint32_t.
    auto mix = [](uint32_t s, uint32_t d, uint32_t a) { return (s * a + d * (255 - a) + 127) / 255; };
    for (int32_t width = 1; width <= 9; ++width) {
        TestCanvas source = RandomCanvas(random, width, 2), dest = RandomCanvas(random, width, 2);
        const TestCanvas before = dest;
        Painter(dest.surface()).Blit(source.surface(), source.surface().Bounds(), 0, 0, BlitMode::kBlend);
        for (int32_t y = 0; y < 2; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                const uint32_t s = source.At(x, y), d = before.At(x, y), a = s >> 24;
                // Alpha runs through the same mix with 255 as its source value, which makes it a +
                // d * (255 - a) / 255. Shifts bind tighter than & and |, so `s >> 16 & 255` is the
                // red byte.
                const uint32_t expected = mix(255, d >> 24, a) << 24
                    | mix(s >> 16 & 255, d >> 16 & 255, a) << 16 | mix(s >> 8 & 255, d >> 8 & 255, a) << 8
                    | mix(s & 255, d & 255, a);
                ASSERT_EQ(dest.At(x, y), expected) << x << "," << y;
            }
        }
    }
}

TEST(Blit, CopyIsCutToSourceBoundsAndClip)
{
    std::mt19937 random(3);
    TestCanvas source = RandomCanvas(random, 6, 4);
    TestCanvas dest(10, 8, 0);
    dest.surface().clip = IntRect {1, 1, 8, 6};
    // The source rectangle reaches past the source on every side; (-2, -1) of
    // it would land on (0, 0), so source (0, 0) lands on (2, 1).
    Painter(dest.surface()).Blit(source.surface(), IntRect {-2, -1, 9, 9}, 0, 0, BlitMode::kCopy);
    for (int32_t y = 0; y < 8; ++y) {
        for (int32_t x = 0; x < 10; ++x) {
            // Turns a target position back into its source: (7, 4) reads (5, 3), the last source
            // pixel, while (8, 4) would read column 6, which does not exist, and must stay 0.
            const int32_t sx = x - 2, sy = y - 1;
            const bool copied = dest.surface().clip.Contains(x, y) && sx >= 0 && sx < 6 && sy >= 0 && sy < 4;
            ASSERT_EQ(dest.At(x, y), copied ? source.At(sx, sy) : 0u) << x << "," << y;
        }
    }
}

TEST(Blit, OntoItselfBehavesAsIfTheSourceWereCopiedFirst)
{
    std::mt19937 random(9);
    // Each offset is smaller than the 7 x 5 rectangle, so source and target overlap. With (3, 0)
    // column 5 is the target of column 2 and the source of column 8, so copying from left to right
    // would destroy it before it is read.
    for (const auto& [dx, dy] : {std::pair {1, 1}, std::pair {-2, -1}, std::pair {3, 0}, std::pair {0, -2}}) {
        TestCanvas canvas = RandomCanvas(random, 12, 9);
        const TestCanvas before = canvas;
        const IntRect rect {2, 2, 8, 6};
        for (BlitMode mode : {BlitMode::kCopy, BlitMode::kOver}) {
            // `expected` is drawn from `before`, a separate buffer without overlap, and so serves
            // as the reference for the blit within `actual`.
            TestCanvas expected = before, actual = before;
            Painter(expected.surface()).Blit(before.surface(), rect, rect.left + dx, rect.top + dy, mode, 0);
            Painter(actual.surface()).Blit(actual.surface(), rect, rect.left + dx, rect.top + dy, mode, 0);
            ASSERT_EQ(actual.pixels(), expected.pixels()) << dx << "," << dy;
        }
    }
}

// Large fills and blits shared out among the bands of pools of several sizes
// give the pixels of one thread: every mode, a clip, a surface onto itself,
// and a rectangle of fewer rows than threads.
TEST(Blit, SharedOutAmongBandsGivesThePixelsOfOneThread)
{
    constexpr uint32_t kKey = 0x77FF00FF;
    struct Area
    {
        int32_t width, height;
        IntRect clip;
    };
    const Area kAreas[]
        = {{420, 330, {0, 0, 419, 329}}, {420, 330, {7, 3, 400, 311}}, {70000, 3, {0, 0, 69999, 2}}};
    // The pools outlive the area loop and are used again for each mode, so the test also covers a
    // pool's later jobs, not just its first.
    raster::BandPool pools[]
        = {raster::BandPool(2), raster::BandPool(3), raster::BandPool(raster::BandPool::kMaxBands)};
    std::mt19937 random(21);
    for (const Area& area : kAreas) {
        TestCanvas source = RandomCanvas(random, area.width, area.height);
        for (int32_t y = 0; y < area.height; ++y) {
            for (int32_t x = 0; x < area.width; ++x) {
                if (random() % 3 == 0)
                    source.Set(x, y, kKey);
            }
        }
        const TestCanvas before = RandomCanvas(random, area.width, area.height);
        for (raster::BandPool& pool : pools) {
            for (BlitMode mode : {BlitMode::kCopy, BlitMode::kOver, BlitMode::kBlend}) {
                TestCanvas alone = before, shared = before;
                alone.surface().clip = shared.surface().clip = area.clip;
                Painter(alone.surface()).Blit(source.surface(), source.surface().Bounds(), 2, 1, mode, kKey);
                Painter(shared.surface())
                    .Blit(source.surface(), source.surface().Bounds(), 2, 1, mode, kKey, &pool);
                // Stopping at a mismatch matters: the next pair of blits goes on from these pixels
                // and compares fairly only if they are equal.
                ASSERT_EQ(shared.pixels(), alone.pixels()) << area.width << " x " << pool.Bands() << " bands";
                // Onto itself, moved down and left.
                Painter(alone.surface()).Blit(alone.surface(), alone.surface().Bounds(), -3, 1, mode, kKey);
                // Row y takes row y - 1. If one band drew rows 0 to 9 and another rows 10 to 19,
                // the second would need row 9 as it was before the first wrote it, so bands cannot
                // simply work in place.
                Painter(shared.surface())
                    .Blit(shared.surface(), shared.surface().Bounds(), -3, 1, mode, kKey, &pool);
                ASSERT_EQ(shared.pixels(), alone.pixels())
                    << area.width << " x " << pool.Bands() << " bands, onto itself";
            }
            TestCanvas alone = before, shared = before;
            alone.surface().clip = shared.surface().clip = area.clip;
            Painter(alone.surface()).FillRect(IntRect {-5, 1, area.width + 5, area.height - 1}, kInk);
            Painter(shared.surface()).FillRect(IntRect {-5, 1, area.width + 5, area.height - 1}, kInk, &pool);
            ASSERT_EQ(shared.pixels(), alone.pixels())
                << area.width << " x " << pool.Bands() << " bands, fill";
        }
    }
}

TEST(ScaleBlit, DownscaledCheckerGivesTheAverage)
{
    // Each channel is a plain mean: red (200 + 0) / 2, alpha (250 + 50) / 2. Alpha does not weigh
    // the colours; if it did, red would be 200*250/300 = 167.
    const uint32_t a = PackColor(200, 100, 40, 250), b = PackColor(0, 50, 20, 50);
    const uint32_t average = PackColor(100, 75, 30, 150);
    // The two target pixels each cover half the columns and all rows: 1 x 2, 2 x 4 or 4 x 8 source
    // pixels, with as many of `a` as of `b`. At size 2 only the height shrinks.
    for (int32_t size : {2, 4, 8}) {
        TestCanvas checker(size, size);
        for (int32_t y = 0; y < size; ++y) {
            for (int32_t x = 0; x < size; ++x)
                checker.Set(x, y, (x + y) % 2 ? a : b);
        }
        TestCanvas dest(3, 3, 0);
        Painter(dest.surface())
            .ScaleBlit(checker.surface(), checker.surface().Bounds(), IntRect {0, 0, 1, 0}, BlitMode::kCopy);
        EXPECT_EQ(dest.At(0, 0), average) << size;
        EXPECT_EQ(dest.At(1, 0), average) << size;
        EXPECT_EQ(dest.At(2, 0), 0u) << size; // outside the destination rectangle
        EXPECT_EQ(dest.At(0, 1), 0u) << size;
    }
}

TEST(ScaleBlit, OddRatiosKeepAUniformColourAndAverageFineDetail)
{
    // 100 columns of alternating stripes into 7: aliasing would give stripes.
    TestCanvas stripes(100, 30);
    for (int32_t y = 0; y < 30; ++y) {
        for (int32_t x = 0; x < 100; ++x)
            stripes.Set(x, y, x % 2 ? PackColor(200, 200, 200) : PackColor(0, 0, 0));
    }
    TestCanvas dest(7, 4);
    Painter(dest.surface())
        .ScaleBlit(stripes.surface(), stripes.surface().Bounds(), dest.surface().Bounds(), BlitMode::kCopy);
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 7; ++x) {
            const int32_t red = dest.At(x, y) >> 16 & 255;
            // A sampler that picked single columns would give 0 or 200; the margin of 15 leaves
            // room for the partly covered columns at the edges.
            EXPECT_NEAR(red, 100, 15) << x << "," << y; // each covers 14.3 stripes
            EXPECT_EQ(dest.At(x, y) >> 24, 255u);
        }
    }
    TestCanvas uniform(13, 11, PackColor(17, 99, 201, 255));
    // These targets are 5 x 7, 30 x 3 and 1 x 41 against a source of 13 x 11, so besides shrinking
    // both ways, one axis shrinks while the other stretches.
    for (const IntRect& to : {IntRect {0, 0, 4, 6}, IntRect {0, 0, 29, 2}, IntRect {0, 0, 0, 40}}) {
        TestCanvas out(30, 41, 0);
        Painter(out.surface()).ScaleBlit(uniform.surface(), uniform.surface().Bounds(), to, BlitMode::kCopy);
        for (int32_t y = to.top; y <= to.bottom; ++y) {
            for (int32_t x = to.left; x <= to.right; ++x)
                ASSERT_EQ(out.At(x, y), PackColor(17, 99, 201, 255));
        }
    }
}

TEST(ScaleBlit, StretchingShowsThePixelsAsBlocksAndOneToOneCopies)
{
    const uint32_t corners[4]
        = {PackColor(255, 0, 0), PackColor(0, 255, 0), PackColor(0, 0, 255), PackColor(9, 9, 9, 9)};
    TestCanvas small(2, 2);
    small.Set(0, 0, corners[0]);
    small.Set(1, 0, corners[1]);
    small.Set(0, 1, corners[2]);
    small.Set(1, 1, corners[3]);
    // 2 x 2 to 4 x 4: four blocks of 2 x 2, no colour in between.
    TestCanvas big(4, 4);
    Painter(big.surface())
        .ScaleBlit(small.surface(), small.surface().Bounds(), big.surface().Bounds(), BlitMode::kCopy);
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(big.At(x, y), corners[(y / 2) * 2 + x / 2]) << x << "," << y;
    }
    // An odd size: each target pixel is the source pixel under its centre.
    TestCanvas odd(9, 7);
    Painter(odd.surface())
        .ScaleBlit(small.surface(), small.surface().Bounds(), odd.surface().Bounds(), BlitMode::kCopy);
    for (int32_t y = 0; y < 7; ++y) {
        for (int32_t x = 0; x < 9; ++x) {
            // The centre of target column x lies at (x + 0.5) * 2 / 9, doubled here to stay in
            // integers. Column 3 gives 14 / 18 = 0 and column 4 gives 18 / 18 = 1: a centre
            // exactly on the edge between two source pixels belongs to the later one. Row 3 of 7
            // does the same.
            EXPECT_EQ(odd.At(x, y), corners[((2 * y + 1) * 2 / 14) * 2 + (2 * x + 1) * 2 / 18])
                << x << "," << y;
        }
    }

    // Random values, alpha included, at one to one: a filter that mixed in neighbours would change
    // some of them.
    std::mt19937 random(1);
    TestCanvas source = RandomCanvas(random, 17, 5);
    TestCanvas copy(17, 5);
    Painter(copy.surface())
        .ScaleBlit(source.surface(), source.surface().Bounds(), copy.surface().Bounds(), BlitMode::kCopy);
    EXPECT_EQ(copy.pixels(), source.pixels());
}

// The step through the source must come from the whole of `to`, not from its visible part: with
// `to` starting at -5, column 6 is the twelfth of the target, although the clip starts there.
TEST(ScaleBlit, ClippingDoesNotChangeThePixelsDrawn)
{
    std::mt19937 random(4);
    TestCanvas source = RandomCanvas(random, 37, 23);
    for (BlitMode mode : {BlitMode::kCopy, BlitMode::kOver, BlitMode::kBlend}) {
        for (const IntRect& to : {IntRect {-5, -3, 30, 25}, IntRect {2, 1, 70, 60}}) {
            TestCanvas whole(40, 30), clipped(40, 30);
            clipped.surface().clip = IntRect {6, 4, 25, 19};
            const IntRect from {3, 2, 33, 20};
            // Pixel (5, 5) lies inside `from`, so kOver has at least one source pixel to skip.
            Painter(whole.surface()).ScaleBlit(source.surface(), from, to, mode, source.At(5, 5));
            Painter(clipped.surface()).ScaleBlit(source.surface(), from, to, mode, source.At(5, 5));
            for (int32_t y = 0; y < 30; ++y) {
                for (int32_t x = 0; x < 40; ++x) {
                    ASSERT_EQ(clipped.At(x, y), clipped.surface().clip.Contains(x, y) ? whole.At(x, y) : 0u)
                        << x << "," << y;
                }
            }
        }
    }
}

TEST(ScaleBlit, BlendMixesTheFilteredPixelsOverTheTarget)
{
    // A uniform half-transparent source stays uniform when filtered, so every
    // covered pixel is that colour blended over the background.
    TestCanvas source(3, 2, PackColor(200, 100, 0, 128));
    TestCanvas dest(7, 5, PackColor(0, 0, 255, 255));
    // The target is 5 x 3, which leaves a border of one pixel to show the background. Inside, red
    // is 200*128/255 = 100.39, blue 255*127/255 = 127, and alpha 128 + 127 = 255.
    Painter(dest.surface())
        .ScaleBlit(source.surface(), source.surface().Bounds(), IntRect {1, 1, 5, 3}, BlitMode::kBlend);
    for (int32_t y = 0; y < 5; ++y) {
        for (int32_t x = 0; x < 7; ++x) {
            const bool inside = x >= 1 && x <= 5 && y >= 1 && y <= 3;
            EXPECT_EQ(dest.At(x, y), inside ? PackColor(100, 50, 127, 255) : PackColor(0, 0, 255, 255))
                << x << "," << y;
        }
    }
}

TEST(ScaleBlit, OverTakesTheNearestPixelAndSkipsTheTransparentValue)
{
    // Mixing the key with a neighbour would give a value that no longer equals it and would be
    // drawn, so this mode has to take source pixels whole.
    constexpr uint32_t kKey = 0x00FFFFFF;
    TestCanvas source(2, 2);
    source.Set(0, 0, PackColor(1, 1, 1));
    source.Set(1, 0, kKey);
    source.Set(0, 1, kKey);
    source.Set(1, 1, PackColor(2, 2, 2));
    TestCanvas dest(4, 4, kInk);
    Painter(dest.surface())
        .ScaleBlit(
            source.surface(), source.surface().Bounds(), dest.surface().Bounds(), BlitMode::kOver, kKey);
    const uint32_t one = PackColor(1, 1, 1), two = PackColor(2, 2, 2);
    const uint32_t expected[4][4]
        = {{one, one, kInk, kInk}, {one, one, kInk, kInk}, {kInk, kInk, two, two}, {kInk, kInk, two, two}};
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(dest.At(x, y), expected[y][x]) << x << "," << y;
    }
}

} // namespace
