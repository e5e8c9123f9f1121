// Painter: the software painter (fills, aliased lines, blits) over a Surface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "BandPool.h"
#include "IntRect.h"
#include "Surface.h"

namespace raster {

struct PointF
{
    float x = 0;
    float y = 0;
};

struct Segment
{
    PointF from;
    PointF to;
};

// How a blit combines a source pixel s with the destination pixel d.
enum class BlitMode {
    kCopy, // d = s.
    kOver, // d = s, except where s == the transparent value, which leaves d as it was.
    kBlend, // Mixed by the source alpha A = alpha(s) (0..255), in integers:
            //   each colour channel c = (c(s) * A + c(d) * (255 - A) + 127) / 255,
            //   alpha = (255 * A + alpha(d) * (255 - A) + 127) / 255 (source over),
            //   so an opaque destination stays opaque.
};

// A Painter draws into one Surface and honours its clip. It holds no state of
// its own beyond the surface, so it is cheap to make one per operation, and
// painters on different surfaces can be used from different threads at once.
// Fills and strokes never allocate; ScaleBlit allocates its filter tables
// once per call, and a Blit of a surface onto itself one copy of the source.
//
// Lines. Coordinates are those of pixel centres: pixel (i, j) is centred on
// the point (i, j), so a line from (0, 0) to (5, 0) runs through the centres
// of pixels 0..5 of row 0. Every pixel a line covers takes the colour exactly
// (no blending, no antialiasing). Which pixels a line covers:
//
//  * Pen size w > 1: the pixels whose centres lie within w/2 of the segment,
//    distance <= w/2 included: a capsule with round ends. A zero-length
//    segment covers the disc of radius w/2 around its point. (Floating-point
//    rounding can decide a centre lying within about 1e-9 pixel of the
//    boundary either way; centres exactly on it, as happens with whole,
//    half or quarter pixel coordinates, are decided exactly.)
//
//  * Pen size w <= 1: the thin line. Both endpoints are first rounded to the
//    nearest pixel, halves upward: X = floor(x + 0.5), Y = floor(y + 0.5).
//    Then, with DX = X1 - X0 and DY = Y1 - Y0:
//      if |DX| >= |DY|, one pixel per column: for every column X from the
//        endpoint with the smaller X (call it (Xa, Ya)) to the other one,
//        row = floor(Ya + (X - Xa) * DY / DX + 1/2), computed exactly;
//      otherwise one pixel per row, the same with the axes exchanged.
//    Both end pixels are included, the result does not depend on the order
//    of the endpoints, and a zero-length segment covers the one pixel it
//    rounds to. Coordinates beyond +-2^28 are first cut down to the clip
//    (with a margin) so that absurd input costs nothing; the pixels inside
//    the clip may then differ from the exact rule by the rounding of the cut.
//
//  Segments with an infinite or NaN coordinate, or a NaN pen size, draw nothing.
class Painter
{
public:
    explicit Painter(const Surface& target)
        : fTarget(target)
    {
    }

    const Surface& Target() const { return fTarget; }

    // Sets every pixel of rect (inclusive) within the clip to color; with a
    // pool, a large rectangle is shared out among its threads in bands of rows.
    void FillRect(const IntRect& rect, uint32_t color, BandPool* bands = nullptr) const;

    // Strokes one segment with the rule above.
    void StrokeLine(PointF from, PointF to, float penSize, uint32_t color) const;

    // Strokes `count` segments with one colour and pen size. The pixels are
    // exactly those of calling StrokeLine on each segment in turn; this is the
    // fast road for long polylines (the pen's constants are worked out once).
    //
    // With a pool of bands and at least kBandedFrom segments of a pen wider
    // than one pixel, or kThinBandedFrom of a thinner one in one colour, the threads of the pool share the
    // work: the segments are cut into as many runs (fewer for a stroke backwards, below, or of thin lines),
    // in order, as the pool has threads; each thread strokes one run
    // into a coverage of its own, a byte a pixel (and, with a colour per segment, a picture of its own), and
    // then the rows are shared out to lay the runs over the target, in order, so that every pixel takes the
    // colour of the last segment that covers it and the pixels are the same. With a colour per segment and a
    // segment for every kPixelsMappedPerSegment pixels of the area, each run is stroked backwards, passing
    // over the segments its later ones cover, with a pool of one band too. When the pool is busy with another
    // thread's stroke, or memory short for the runs, the calling thread strokes alone. The call returns when
    // every run is laid.
    //
    // `meanwhile`, when given, is run once on the calling thread while the
    // pool's threads stroke (or before the stroke, when it is not shared out),
    // so that the caller can get its next segments ready at the same time; it
    // must touch neither these segments nor the target.
    void StrokeLines(const Segment* segments, size_t count, float penSize, uint32_t color,
        BandPool* bands = nullptr, const std::function<void()>& meanwhile = {}) const;

    // The same with segment k in colors[k]: exactly the pixels of StrokeLine on
    // each segment in turn with its own colour.
    void StrokeLines(const Segment* segments, const uint32_t* colors, size_t count, float penSize,
        BandPool* bands = nullptr, const std::function<void()>& meanwhile = {}) const;

    // Both of them with the segments given as four floats each (from.x, from.y,
    // to.x, to.y), as a view holds them: segment k in colors[k], or every
    // segment in `color` when colors is null.
    void StrokeLines(const float* coordinates, const uint32_t* colors, uint32_t color, size_t count,
        float penSize, BandPool* bands = nullptr, const std::function<void()>& meanwhile = {}) const;

    // Below this many segments a pool is not worth waking.
    static constexpr size_t kBandedFrom = 256;
    // Thin lines, whose runs are each laid over every pixel of the area, from this many.
    static constexpr size_t kThinBandedFrom = 65536;
    // A batch in one colour with a segment for every so many pixels of the area maps the
    // pixels that have the colour first, and one with a colour per segment is stroked
    // backwards (see StrokeLines).
    static constexpr size_t kPixelsMappedPerSegment = 64;

    // Copies the pixels of `source` inside sourceRect (cut to the source's
    // bounds) so that sourceRect's top-left pixel lands on (x, y) of the target,
    // combining them by `mode`; `transparent` is the skipped value of kOver and
    // is ignored otherwise. The source may be the target itself, with
    // overlapping rectangles (scrolling). With a pool, a large blit is shared
    // out as FillRect's rectangle is.
    void Blit(const Surface& source, const IntRect& sourceRect, int32_t x, int32_t y, BlitMode mode,
        uint32_t transparent = 0, BandPool* bands = nullptr) const;

    // Below this many pixels a fill or blit is not worth sharing out: waking
    // the pool costs about what writing them does.
    static constexpr size_t kBandedPixelsFrom = 65536;

    // Stretches the pixels of `source` inside sourceRect (cut to the source's
    // bounds) over destRect of the target, each axis scaled on its own (no
    // proportions kept). The source must not be the target.
    //  * kCopy filters each axis: where it shrinks, a box filter (every target
    //    pixel is the area-weighted mean of the source pixels it covers, so
    //    nothing aliases); where it grows, the nearest source pixel (the one
    //    under the target pixel's centre), so that a small picture drawn large
    //    shows its pixels as blocks, as bitmaps are drawn scaled on the classic
    //    platform, instead of a blur. A 1:1 axis copies exactly. All four
    //    channels, alpha included, are filtered the same way (not premultiplied).
    //  * kOver samples the nearest source pixel (the one under the target
    //    pixel's centre) and skips those equal to `transparent`: filtering would
    //    smear the transparent value into its neighbours.
    //  * kBlend filters as kCopy does, then mixes each filtered pixel over the
    //    target by its own (filtered) alpha, as in Blit.
    void ScaleBlit(const Surface& source, const IntRect& sourceRect, const IntRect& destRect, BlitMode mode,
        uint32_t transparent = 0) const;

private:
    Surface fTarget;
};

} // namespace raster
