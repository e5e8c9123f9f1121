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
    return fOffset != 0.0 ? Walk<true>(out, capacity) : Walk<false>(out, capacity);
}

// The loop state lives in locals while it runs so that the compiler keeps it in
// registers; every point writes its segment to the next free slot and only
// advances that slot when the segment is drawable, which keeps the loop free of
// unpredictable branches.
template <bool kThirdGear>
std::size_t SegmentGenerator::Walk(Segment* out, std::size_t capacity)
{
    double deg = fDeg;
    double thirdDeg = fThirdDeg;
    double prevX = fPrevX;
    double prevY = fPrevY;
    bool prevFinite = fPrevFinite;
    std::uint64_t points = fPoints;
    std::size_t count = 0;

    while (count < capacity && deg <= fEndAngle) {
        double x;
        double y;
        function(&x, &y, fRing, fGear, fHole, deg);
        double xMid = kCentreX;
        double yMid = kCentreY;
        if constexpr (kThirdGear) {
            xMid = std::cos(thirdDeg) * fOffset + kCentreX;
            yMid = std::sin(thirdDeg) * fOffset + kCentreY;
            thirdDeg = thirdDeg - kThirdGearStep;
        }
        x = x + xMid;
        y = y + yMid;
        if (deg == 0.0) {
            prevX = x;
            prevY = y;
        }
        const bool finite = std::isfinite(x) && std::isfinite(y);
        Segment& segment = out[count];
        segment.x0 = static_cast<float>(prevX - kStrokeShift);
        segment.y0 = static_cast<float>(prevY);
        segment.x1 = static_cast<float>(x - kStrokeShift);
        segment.y1 = static_cast<float>(y);
        segment.point = points;
        count += (finite && prevFinite) ? 1 : 0;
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
