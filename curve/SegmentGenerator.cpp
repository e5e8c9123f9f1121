#include "SegmentGenerator.h"

#include <cmath>

namespace gear {

namespace {

constexpr double kCentreX = 350.0;
constexpr double kCentreY = 250.0;
constexpr double kStrokeShift = 100.0;
constexpr double kAngleStep = 0.01;
constexpr double kThirdGearStep = 0.1;

}  // namespace

SegmentGenerator::SegmentGenerator(const GearCurve& curve)
    : fRing(curve.RollingRing()),
      fGear(curve.int_R),
      fHole(curve.hole_P),
      fEndAngleInt(curve.EndAngle()),
      fEndAngle(static_cast<double>(fEndAngleInt)),
      fOffset(curve.Offset())
{
}

bool SegmentGenerator::Next(Segment& out)
{
    return NextBatch(&out, 1) == 1;
}

std::size_t SegmentGenerator::NextBatch(Segment* out, std::size_t capacity)
{
    return fOffset != 0.0 ? Walk<true>(out, capacity, UINT64_MAX) : Walk<false>(out, capacity, UINT64_MAX);
}

std::size_t SegmentGenerator::NextPoints(Segment* out, std::size_t points)
{
    return fOffset != 0.0 ? Walk<true>(out, points, points) : Walk<false>(out, points, points);
}

void SegmentGenerator::Skip(std::uint64_t points)
{
    for (; points > 1 && fDeg <= fEndAngle; --points) {
        if (fOffset != 0.0)
            fThirdDeg = fThirdDeg - kThirdGearStep;
        ++fPoints;
        fDeg = fDeg + kAngleStep;
    }
    if (points == 1) {
        Segment last;
        NextPoints(&last, 1);
    }
}

// The loop state and the configuration live in locals while it runs, so that
// the compiler need not reload them after every libm call. A point that is not
// finite comes only from a rolling gear of radius 0, and then every point is, so
// the test per point is perfectly predicted.
template <bool kThirdGear>
std::size_t SegmentGenerator::Walk(Segment* out, std::size_t capacity, std::uint64_t limit)
{
    double deg = fDeg;
    double thirdDeg = fThirdDeg;
    double prevX = fPrevX;
    double prevY = fPrevY;
    bool prevFinite = fPrevFinite;
    std::uint64_t points = fPoints;
    const int ring = fRing;
    const int gear = fGear;
    const int hole = fHole;
    const double endAngle = fEndAngle;
    const double offset = fOffset;
    std::size_t count = 0;
    const std::uint64_t lastPoint = limit > UINT64_MAX - points ? UINT64_MAX : points + limit;

    while (count < capacity && points < lastPoint && deg <= endAngle) {
        double x;
        double y;
        function(&x, &y, ring, gear, hole, deg);
        double xMid = kCentreX;
        double yMid = kCentreY;
        if constexpr (kThirdGear) {
            xMid = std::cos(thirdDeg) * offset + kCentreX;
            yMid = std::sin(thirdDeg) * offset + kCentreY;
            thirdDeg = thirdDeg - kThirdGearStep;
        }
        x = x + xMid;
        y = y + yMid;
        if (deg == 0.0) {
            prevX = x;
            prevY = y;
        }
        const bool finite = std::isfinite(x) && std::isfinite(y);
        if (finite && prevFinite) [[likely]] {
            Segment& segment = out[count++];
            segment.x0 = static_cast<float>(prevX - kStrokeShift);
            segment.y0 = static_cast<float>(prevY);
            segment.x1 = static_cast<float>(x - kStrokeShift);
            segment.y1 = static_cast<float>(y);
            segment.point = points;
        }
        prevX = x;
        prevY = y;
        prevFinite = finite;
        ++points;
        deg = deg + kAngleStep;
    }

    fDeg = deg;
    fThirdDeg = thirdDeg;
    fPrevX = prevX;
    fPrevY = prevY;
    fPrevFinite = prevFinite;
    fPoints = points;
    return count;
}

}  // namespace gear
