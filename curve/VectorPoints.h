// A curve's points four at a time, with the C library's vector sine and cosine, giving exactly
// the floats of its scalar sin and cos.
//
// The vector functions are several times faster but not correctly rounded: they may differ
// from the scalar ones by a few units in the last place. Every other step of a point is the
// same IEEE operation in the same order on both roads, so the two roads' doubles differ by at
// most kMargin (see VectorPoints.cpp for the bound). Rounding to float is monotonic, so when
// w - kMargin and w + kMargin round to the same float, every double within kMargin of w, the
// scalar road's included, rounds to that float too. A point for which this does not hold for
// both coordinates, or that is not finite, is left to the scalar road.
#pragma once

#include <immintrin.h>

#include <cmath>

#include "GearCurve.h"

namespace gear {

// Where the points of a curve lie: the gear's pen (function) around the ring's centre, or
// around the third gear's centre, which turns around the ring's centre at distance offset.
struct PointFormula
{
    static constexpr double kCentreX = 350.0;
    static constexpr double kCentreY = 250.0;
    // Points are stroked this far left of where the formula puts them.
    static constexpr double kStrokeShift = 100.0;

    int ring;
    int gear;
    int hole;
    double offset;
    bool thirdGear;

    // The point at ring angle deg with the third gear's centre at angle third, as doubles in
    // the layer's coordinates before the stroke shift.
    void Point(double deg, double third, double& x, double& y) const
    {
        function(&x, &y, ring, gear, hole, deg);
        double xMid = kCentreX;
        double yMid = kCentreY;
        if (thirdGear) {
            xMid = std::cos(third) * offset + kCentreX;
            yMid = std::sin(third) * offset + kCentreY;
        }
        x = x + xMid;
        y = y + yMid;
    }
};

// Four points' floats as the scalar road makes them: x - kStrokeShift and y.
struct PointQuad
{
    float x[4];
    float y[4];
    // A bit a lane, set where its floats are proven those of the scalar road; the others are
    // to be made there.
    unsigned settled;
};

} // namespace gear

namespace gear {

// Four lanes of cosine and sine: the C library's vector functions of four doubles, with AVX2
// (libmvec).
struct VectorTrig
{
    // Whether the processor runs them (AVX2) and the library that has them is there. It is
    // loaded by the first call, as the first curve is made, rather than by the loader before
    // main, which took a fifth of a millisecond of every start.
    static bool Available();
    __attribute__((target("avx2"))) static void CosSin(const double angle[4], double cos[4], double sin[4])
    {
        const __m256d in = _mm256_loadu_pd(angle);
        _mm256_storeu_pd(cos, sCos(in));
        _mm256_storeu_pd(sin, sSin(in));
    }

    using Function = __m256d (*)(__m256d);
    static Function sCos, sSin; // set by Available()
};

// The bound on the difference between the two roads' doubles, far above what the functions'
// errors and the roundings after them can reach.
constexpr double kMargin = 0x1p-28;

// Whether every double within kMargin of w rounds to the same float as w.
inline bool Settled(double w)
{
    return static_cast<float>(w - kMargin) == static_cast<float>(w + kMargin);
}

// Settled in four lanes: all bits set where both ends of the margin round alike and the value
// is finite (NaN compares unequal, and infinity is left out).
__attribute__((target("avx2"))) inline __m128 SettledLanes(__m256d w)
{
    const __m256d margin = _mm256_set1_pd(kMargin);
    const __m128 low = _mm256_cvtpd_ps(_mm256_sub_pd(w, margin));
    const __m128 high = _mm256_cvtpd_ps(_mm256_add_pd(w, margin));
    const __m128 size = _mm_andnot_ps(_mm_set1_ps(-0.0f), _mm256_cvtpd_ps(w));
    return _mm_and_ps(_mm_cmpeq_ps(low, high), _mm_cmplt_ps(size, _mm_set1_ps(HUGE_VALF)));
}

// The points at deg[k] and third[k] with the cosines and sines of `Trig`, which must lie
// within 2^-40 of the true values (the vector functions lie within a few units of 2^-53). The
// arithmetic is that of PointFormula::Point, operation for operation, in four lanes.
template<typename Trig>
__attribute__((target("avx2"))) inline void VectorPoints(
    const PointFormula& f, const double deg[4], const double third[4], PointQuad& out)
{
    // The angles are loaded one by one and the functions given copies stored whole: the caller
    // wrote them one by one, and a load of all four at once would wait for those stores.
    const __m256d degs = _mm256_set_pd(deg[3], deg[2], deg[1], deg[0]);
    const __m256d a2 = _mm256_div_pd(_mm256_mul_pd(_mm256_set1_pd(f.ring), degs), _mm256_set1_pd(f.gear));
    alignas(32) double degCopy[4], a2s[4], cosDeg[4], sinDeg[4], cosA2[4], sinA2[4], cosThird[4], sinThird[4];
    _mm256_store_pd(degCopy, degs);
    _mm256_store_pd(a2s, a2);
    Trig::CosSin(degCopy, cosDeg, sinDeg);
    Trig::CosSin(a2s, cosA2, sinA2);
    const __m256d arm = _mm256_set1_pd(f.ring - f.gear), hole = _mm256_set1_pd(f.hole);
    __m256d x = _mm256_add_pd(
        _mm256_mul_pd(arm, _mm256_load_pd(cosDeg)), _mm256_mul_pd(hole, _mm256_load_pd(cosA2)));
    __m256d y = _mm256_sub_pd(
        _mm256_mul_pd(arm, _mm256_load_pd(sinDeg)), _mm256_mul_pd(hole, _mm256_load_pd(sinA2)));
    __m256d xMid = _mm256_set1_pd(PointFormula::kCentreX), yMid = _mm256_set1_pd(PointFormula::kCentreY);
    if (f.thirdGear) {
        alignas(32) double thirdCopy[4];
        _mm256_store_pd(thirdCopy, _mm256_set_pd(third[3], third[2], third[1], third[0]));
        Trig::CosSin(thirdCopy, cosThird, sinThird);
        const __m256d offset = _mm256_set1_pd(f.offset);
        xMid = _mm256_add_pd(_mm256_mul_pd(_mm256_load_pd(cosThird), offset), xMid);
        yMid = _mm256_add_pd(_mm256_mul_pd(_mm256_load_pd(sinThird), offset), yMid);
    }
    x = _mm256_sub_pd(_mm256_add_pd(x, xMid), _mm256_set1_pd(PointFormula::kStrokeShift));
    y = _mm256_add_pd(y, yMid);
    _mm_storeu_ps(out.x, _mm256_cvtpd_ps(x));
    _mm_storeu_ps(out.y, _mm256_cvtpd_ps(y));
    out.settled = unsigned(_mm_movemask_ps(_mm_and_ps(SettledLanes(x), SettledLanes(y))));
}

} // namespace gear
