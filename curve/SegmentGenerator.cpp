#include "SegmentGenerator.h"

#include <immintrin.h>

#include <cmath>

#include "RepeatedSum.h"

namespace gear {

namespace {

    constexpr double kAngleStep = 0.01;
    constexpr double kThirdGearStep = 0.1;

    // The segments from (x, y) to the quad's first point and on through its other three,
    // numbered from `first`.
    __attribute__((target("avx2"))) inline void JoinFour(
        Segment* out, float x, float y, const PointQuad& quad, std::uint64_t first)
    {
        __m128 x1 = _mm_loadu_ps(quad.x), y1 = _mm_loadu_ps(quad.y);
        // Each segment starts where the one before it ended: the lanes moved up by one.
        __m128 x0
            = _mm_castsi128_ps(_mm_alignr_epi8(_mm_castps_si128(x1), _mm_castps_si128(_mm_set1_ps(x)), 12));
        __m128 y0
            = _mm_castsi128_ps(_mm_alignr_epi8(_mm_castps_si128(y1), _mm_castps_si128(_mm_set1_ps(y)), 12));
        _MM_TRANSPOSE4_PS(x0, y0, x1, y1);
        const __m128 ends[4] = {x0, y0, x1, y1};
        for (int k = 0; k < 4; k++) {
            _mm_storeu_ps(&out[k].x0, ends[k]);
            out[k].point = first + std::uint64_t(k);
        }
    }

} // namespace

SegmentGenerator::SegmentGenerator(const GearCurve& curve)
    : fFormula {curve.RollingRing(), curve.int_R, curve.hole_P, curve.Offset(), curve.Offset() != 0.0}
    , fEndAngleInt(curve.EndAngle())
    , fEndAngle(static_cast<double>(fEndAngleInt))
    , fVector(VectorTrig::Available())
{
}

bool SegmentGenerator::Next(Segment& out)
{
    return NextBatch(&out, 1) == 1;
}

std::size_t SegmentGenerator::NextBatch(Segment* out, std::size_t capacity)
{
    return fFormula.thirdGear ? Walk<true>(out, capacity, UINT64_MAX)
                              : Walk<false>(out, capacity, UINT64_MAX);
}

std::size_t SegmentGenerator::NextPoints(Segment* out, std::size_t points)
{
    return fFormula.thirdGear ? Walk<true>(out, points, points) : Walk<false>(out, points, points);
}

void SegmentGenerator::Skip(std::uint64_t points)
{
    if (points > 1) {
        // The angles are summed in long stretches at once: one by one, the threads that each
        // make every third batch spent a tenth of their time summing the others' angles.
        const std::uint64_t skipped = AddRepeatedly(fDeg, kAngleStep, points - 1, fEndAngle);
        if (fFormula.thirdGear)
            AddRepeatedly(fThirdDeg, -kThirdGearStep, skipped, HUGE_VAL);
        fPoints += skipped;
        points -= skipped;
    }
    if (points == 1) {
        Segment last;
        NextPoints(&last, 1);
    }
}

// The loop state lives in locals while it runs, so that the compiler need not reload it after
// every call of the trigonometric functions. Where four more points fit, they are made at once
// on the vector road, and any of them it cannot settle on the scalar road. A point that is
// not finite comes only from a rolling gear of radius 0, and then every point is, so the test
// per point is perfectly predicted.
template<bool kThirdGear, bool kVector>
[[gnu::always_inline]] inline std::size_t SegmentGenerator::WalkOn(
    Segment* out, std::size_t capacity, std::uint64_t limit)
{
    double deg = fDeg;
    double thirdDeg = fThirdDeg;
    float prevX = fPrevX;
    float prevY = fPrevY;
    bool prevFinite = fPrevFinite;
    std::uint64_t points = fPoints;
    const PointFormula formula = fFormula;
    const double endAngle = fEndAngle;
    std::size_t count = 0;
    const std::uint64_t lastPoint = limit > UINT64_MAX - points ? UINT64_MAX : points + limit;

    // The point at deg, with its floats x and y, joins the previous one.
    auto join = [&](double at, float x, float y, bool finite) {
        if (at == 0.0) {
            prevX = x;
            prevY = y;
        }
        if (finite && prevFinite) [[likely]]
            out[count++] = Segment {prevX, prevY, x, y, points};
        prevX = x;
        prevY = y;
        prevFinite = finite;
        ++points;
    };
    auto scalar = [&](double at, double third) {
        double x;
        double y;
        formula.Point(at, third, x, y);
        join(at, static_cast<float>(x - PointFormula::kStrokeShift), static_cast<float>(y),
            std::isfinite(x) && std::isfinite(y));
    };

    while (count < capacity && points < lastPoint && deg <= endAngle) {
        if constexpr (kVector) {
            if (capacity - count >= 4 && lastPoint - points >= 4) {
                double degs[4] = {deg};
                double thirds[4] = {thirdDeg};
                for (int k = 1; k < 4; k++) {
                    degs[k] = degs[k - 1] + kAngleStep;
                    thirds[k] = kThirdGear ? thirds[k - 1] - kThirdGearStep : 0.0;
                }
                if (degs[3] <= endAngle) {
                    PointQuad quad;
                    VectorPoints<VectorTrig>(formula, degs, thirds, quad);
                    // Four settled points after a finite one, none of them the first, make four
                    // segments at once; joined one by one, they took as long as their sines.
                    if (quad.settled == 0xF && prevFinite && degs[0] != 0.0) [[likely]] {
                        JoinFour(out + count, prevX, prevY, quad, points);
                        prevX = quad.x[3];
                        prevY = quad.y[3];
                        count += 4;
                        points += 4;
                    } else {
                        for (int k = 0; k < 4; k++) {
                            if ((quad.settled >> k & 1) != 0)
                                join(degs[k], quad.x[k], quad.y[k], true);
                            else
                                scalar(degs[k], thirds[k]);
                        }
                    }
                    deg = degs[3] + kAngleStep;
                    if constexpr (kThirdGear)
                        thirdDeg = thirds[3] - kThirdGearStep;
                    continue;
                }
            }
        }
        scalar(deg, thirdDeg);
        if constexpr (kThirdGear)
            thirdDeg = thirdDeg - kThirdGearStep;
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

template<bool kThirdGear>
std::size_t SegmentGenerator::WalkScalar(Segment* out, std::size_t capacity, std::uint64_t limit)
{
    return WalkOn<kThirdGear, false>(out, capacity, limit);
}

// Flattened, so that the four points' arithmetic and their joining are inlined into the loop.
template<bool kThirdGear>
__attribute__((target("avx2"), flatten)) std::size_t SegmentGenerator::WalkVector(
    Segment* out, std::size_t capacity, std::uint64_t limit)
{
    return WalkOn<kThirdGear, true>(out, capacity, limit);
}

template<bool kThirdGear>
std::size_t SegmentGenerator::Walk(Segment* out, std::size_t capacity, std::uint64_t limit)
{
    return fVector ? WalkVector<kThirdGear>(out, capacity, limit)
                   : WalkScalar<kThirdGear>(out, capacity, limit);
}

} // namespace gear
