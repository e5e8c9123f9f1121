// LineRasterizer: the line rule of Painter, for one pen, colour and area.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "ColourMap.h"
#include "Coverage.h"
#include "IntRect.h"
#include "Painter.h"
#include "Surface.h"

namespace raster {

// Thick lines take the widest vector road the processor offers, up to
// `lanes` doubles at a time (8, 4, or 0 for none); tests lower it to check the
// narrower roads on processors that have the wider ones.
void LimitVectorLanes(int lanes);

// Whether a stroke of this pen in `area`, in one colour, passes over the segments whose pixels
// a ColourMap of the colour says are done: the caller then makes the map and hands it over.
bool PassesOverDone(float penSize, const IntRect& area);

// Painter's line engine (see Painter.h for the rule). It is made once per
// batch with the pen's constants worked out, then fed segments; it writes
// only inside `area`, which the caller has already cut to the surface's
// drawable rectangle. With a coverage, every pixel it covers is also marked
// there, and with `pixels` false only marked, the target left alone.
class LineRasterizer
{
public:
    // With a map of `color` over the area, made before the stroke (see PassesOverDone), the
    // segments of a batch in that colour whose pixels the map has are passed over.
    LineRasterizer(const Surface& target, const IntRect& area, float penSize, uint32_t color,
        Coverage* coverage = nullptr, bool pixels = true, const ColourMap* done = nullptr);

    // Strokes the segments, four floats each (see Painter::StrokeLines), in
    // order, segment k in colors[k], or all of them in the rasterizer's colour
    // when colors is null.
    void Stroke(const float* coordinates, const uint32_t* colors, size_t count);

    // A rough look at up to kLookLanes segments, a lane each, for a rasterizer with a map: the
    // bits of those that may put the pen on a pixel that the map lacks (see the definition).
    // With `where`, it also tells where those pixels may lie.
    static constexpr size_t kLookLanes = 16;
    static constexpr int32_t kLookWindow = 16;
    struct Where
    {
        // The lanes looked at in a window of kLookWindow by kLookWindow pixels; the others'
        // pixels may lie anywhere within the pen's reach.
        uint32_t windowed;
        // A windowed lane's window, by its top left pixel, and a bit for each of its rows,
        // from the top, where the pen may put a pixel the map lacks.
        int32_t left[kLookLanes], top[kLookLanes];
        uint32_t rows[kLookLanes];
    };
    uint32_t GlanceAt(const float* coordinates, size_t count, Where* where = nullptr) const;

private:
    // A thick segment being drawn.
    struct Capsule
    {
        double x0, y0, x1, y1;
        double dx, dy, length2;
    };

    void StrokeEach(const float* coordinates, const uint32_t* colors, size_t count);
    void StrokeWide(const float* coordinates, const uint32_t* colors, size_t count);
    void StrokeVector(const float* coordinates, const uint32_t* colors, size_t count);
    void StrokeThin(double x0, double y0, double x1, double y1);
    // Strokes the eight segments from `first` as StrokeEach does, the short thin ones inside
    // the area side by side.
    void StrokeThinEight(const float* coordinates, const uint32_t* colors, size_t first);
    void StrokeThick(double x0, double y0, double x1, double y1);
    // Work out and fill the spans of `rows` rows from firstRow.
    void SpansInVector(const Capsule& c, int64_t firstRow, size_t rows);
    void SpansInWideVector(const Capsule& c, int64_t firstRow, size_t rows);
    void SpansInDouble(const Capsule& c, int64_t firstRow, size_t rows);
    // The capsule's long sides, each running from row top to row bottom at x
    // there, moving by slope a row; none (top above bottom) when the segment is
    // a point or flat. The segment's ends are given in the caller's coordinates.
    struct Tangents
    {
        double top[2] = {HUGE_VAL, HUGE_VAL}, bottom[2] = {-HUGE_VAL, -HUGE_VAL};
        double x[2] = {0, 0};
        double slope = 0;
    };
    Tangents TangentsOf(const Capsule& c, double x0, double y0, double x1, double y1) const;
    void FillLanes(const Capsule& c, int64_t row, size_t lanes, const int32_t* left, const int32_t* right,
        int32_t offset, unsigned nearMask);
    // Whether the centre of pixel (i, j) lies within the pen's radius of the
    // segment; exact whenever the products involved are (few-bit coordinates).
    bool Covers(const Capsule& c, double i, double j) const;
    void FillRow(const Capsule& c, int32_t row, int32_t left, int32_t right, bool near);
    // Puts the pen on `count` pixels of `row` from `left` (at least one), or on one pixel.
    void Put(int32_t row, int32_t left, size_t count);
    void Put(int32_t x, int32_t y);

    Surface fTarget;
    Coverage* fCoverage;
    bool fPixels;
    IntRect fArea;
    uint32_t fColor;
    bool fThin;
    bool fDrawNothing;
    double fRadius;
    double fRadius2;
    bool fVectorRoad;
    bool fWideVectorRoad;
    // Only pixels are put, and every place in the target fits 32 bits (see StrokeThinEight).
    bool fScatters;
    // In one colour, a segment whose pixels all have the colour is passed over (see
    // GlanceAt); not while the pixels go to a picture of the stroke's own.
    const ColourMap* fDone;
};

} // namespace raster
