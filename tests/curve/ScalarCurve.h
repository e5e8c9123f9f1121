// A curve's segments made step by step with the scalar sin and cos, as the point loop is
// written out, for the generator's output to be checked against bit for bit.
#pragma once

#include <GearCurve.h>
#include <SegmentGenerator.h>

#include <cmath>
#include <vector>

namespace testcurve {

// Segments whose points are all finite, in order (a rolling gear of radius 0 has none).
inline std::vector<gear::Segment> ScalarSegments(const gear::GearCurve& curve)
{
    const double offset = curve.Offset();
    const int ring = curve.RollingRing();
    const double end = curve.EndAngle();
    std::vector<gear::Segment> segments;
    double deg = 0.0;
    double thirdDeg = 0.0;
    double xPr = 0.0;
    double yPr = 0.0;
    bool finitePr = true;
    for (std::uint64_t point = 0; deg <= end; ++point) {
        double x;
        double y;
        gear::function(&x, &y, ring, curve.int_R, curve.hole_P, deg);
        double xMid = 350.0;
        double yMid = 250.0;
        if (offset != 0.0) {
            xMid = std::cos(thirdDeg) * offset + 350.0;
            yMid = std::sin(thirdDeg) * offset + 250.0;
            thirdDeg -= 0.1;
        }
        x += xMid;
        y += yMid;
        if (deg == 0.0) {
            xPr = x;
            yPr = y;
        }
        const bool finite = std::isfinite(x) && std::isfinite(y);
        if (finite && finitePr) {
            segments.push_back(gear::Segment {static_cast<float>(xPr - 100.0), static_cast<float>(yPr),
                static_cast<float>(x - 100.0), static_cast<float>(y), point});
        }
        xPr = x;
        yPr = y;
        finitePr = finite;
        deg += 0.01;
    }
    return segments;
}

} // namespace testcurve
