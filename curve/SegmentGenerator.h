#pragma once

#include "GearCurve.h"
#include "VectorPoints.h"

#include <cstddef>
#include <cstdint>

namespace gear {

// One straight piece of a curve in layer coordinates (the stroke shift already
// applied), ending at point number `point` of the curve (0 for the first point).
struct Segment
{
    float x0, y0, x1, y1;
    std::uint64_t point;
};

// Walks the points of one gear curve in order and hands out the segments that
// join them: deg runs from 0.0 in steps of 0.01 accumulated by addition while it
// is at most the end angle, the third gear's centre turns by -0.1 per point, and
// the first segment has zero length. Segments touching a point whose coordinates
// are not finite (a rolling gear of radius 0) are skipped, so the `point` numbers
// of consecutive segments may jump; a consumer that does work per point (the
// random pen's drift) does it for every number up to the segment's own, and
// after the last segment for every number below PointsVisited().
//
// Nothing is allocated; one generator is used by one thread.
class SegmentGenerator
{
public:
    explicit SegmentGenerator(const GearCurve& curve);

    // The next segment; false once every point has been visited.
    bool Next(Segment& out);

    // Up to `capacity` next segments, in order, written to out. Returns how many;
    // 0 only when every point has been visited (or capacity is 0).
    std::size_t NextBatch(Segment* out, std::size_t capacity);

    // The segments of the next `points` points at most (fewer at the end of the curve, or where
    // points are not finite), written to out, which has room for `points`. Returns how many.
    std::size_t NextPoints(Segment* out, std::size_t points);

    // Passes over the next `points` points without making their segments, leaving the
    // generator exactly as walking them would: the angles are accumulated step by step and
    // only the last point is computed, since the next segment starts there. Several
    // generators of one curve can so share its points out in ranges, each skipping the
    // others' ranges, and hand out the same segments as one.
    void Skip(std::uint64_t points);

    // Points computed so far, skipped ones included.
    std::uint64_t PointsVisited() const { return fPoints; }
    bool Done() const { return !(fDeg <= fEndAngle); }
    int EndAngle() const { return fEndAngleInt; }

private:
    // The walk on the road the processor allows.
    template<bool kThirdGear> std::size_t Walk(Segment* out, std::size_t capacity, std::uint64_t limit);
    // The walk itself, compiled once for any processor and once with AVX2 for the vector road:
    // with the whole loop in AVX2, and not only the four points' arithmetic, the road measured
    // half as fast again.
    template<bool kThirdGear, bool kVector>
    std::size_t WalkOn(Segment* out, std::size_t capacity, std::uint64_t limit);
    template<bool kThirdGear> std::size_t WalkScalar(Segment* out, std::size_t capacity, std::uint64_t limit);
    template<bool kThirdGear> std::size_t WalkVector(Segment* out, std::size_t capacity, std::uint64_t limit);

    PointFormula fFormula;
    int fEndAngleInt;
    double fEndAngle;
    // Whether the points are made four at a time with the vector functions.
    bool fVector;
    double fDeg = 0.0;
    double fThirdDeg = 0.0;
    // The last point's floats, where the next segment starts.
    float fPrevX = 0.0f;
    float fPrevY = 0.0f;
    bool fPrevFinite = true;
    std::uint64_t fPoints = 0;
};

} // namespace gear
