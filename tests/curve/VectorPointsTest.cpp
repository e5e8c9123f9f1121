// The points made four at a time with the vector functions are bit for bit those of the scalar
// functions: over whole curves of a strong sample of configurations, and for functions whose
// errors reach the whole bound that the settling test is proven for.
#include <GearCurve.h>
#include <SegmentGenerator.h>
#include <VectorPoints.h>

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "ScalarCurve.h"

namespace {

// Equal as bits, so that -0.0 and 0.0 or two NaNs are told apart as the stroke would.
bool SameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void ExpectTheScalarSegments(const gear::GearCurve& curve)
{
    gear::SegmentGenerator generator(curve);
    std::vector<gear::Segment> batch(4096);
    const std::vector<gear::Segment> expected = testcurve::ScalarSegments(curve);
    size_t at = 0;
    while (size_t n = generator.NextBatch(batch.data(), batch.size())) {
        ASSERT_LE(at + n, expected.size());
        for (size_t i = 0; i < n; i++, at++) {
            const gear::Segment& s = batch[i];
            const gear::Segment& e = expected[at];
            ASSERT_TRUE(SameBits(s.x0, e.x0) && SameBits(s.y0, e.y0) && SameBits(s.x1, e.x1)
                && SameBits(s.y1, e.y1) && s.point == e.point)
                << "ring " << curve.main_R << ", gear " << curve.int_R << ", hole " << curve.hole_P
                << ", third " << curve.third_gear << " " << curve.sub_R << ": segment " << at;
        }
    }
    EXPECT_EQ(at, expected.size());
}

// Every point of the longest curve and of a long third-gear curve, then 400 configurations
// drawn at random with the fixed angle (50,001 points each) and 150 with the third gear,
// which cover rings, gears and holes from the smallest to the largest.
TEST(VectorPoints, WholeCurvesAreThoseOfTheScalarFunctions)
{
    ExpectTheScalarSegments(gear::GearCurve::Of(250, 249, 248, false));
    ExpectTheScalarSegments(gear::GearCurve::Of(250, 223, 222, false, true, 247));
    std::mt19937 random(1234);
    for (int n = 0; n < 550; n++) {
        const bool third = n >= 400;
        const int ring = std::uniform_int_distribution<int>(third ? 4 : 2, 250)(random);
        const int sub = third ? std::uniform_int_distribution<int>(3, ring - 1)(random) : 225;
        const int gear = std::uniform_int_distribution<int>(1, (third ? sub : ring) - 1)(random);
        const int hole = std::uniform_int_distribution<int>(0, gear - 1)(random);
        ExpectTheScalarSegments(gear::GearCurve::Of(ring, gear, hole, true, third, sub));
        if (HasFatalFailure())
            return;
    }
    // The smallest configurations, where the points crowd the ring's centre and their floats
    // are finest, and a gear of radius 0, which has no finite point.
    ExpectTheScalarSegments(gear::GearCurve::Of(2, 1, 0, true));
    ExpectTheScalarSegments(gear::GearCurve::Of(3, 1, 0, true, true, 2));
    ExpectTheScalarSegments(gear::GearCurve::Of(250, 0, 100, true));
}

// The vector functions' results moved by the whole 2^-40 that the proof allows them, up or
// down by lane and call.
struct WorstTrig
{
    static inline int calls = 0;
    static void CosSin(const double angle[4], double cos[4], double sin[4])
    {
        gear::VectorTrig::CosSin(angle, cos, sin);
        calls++;
        for (int k = 0; k < 4; k++) {
            const double error = ((k + calls) % 2 == 0 ? 1 : -1) * 0x1p-40;
            cos[k] += error;
            sin[k] -= error;
        }
    }
};

TEST(VectorPoints, SettledPointsHoldForFunctionsAtTheWholeErrorBound)
{
    if (!gear::VectorTrig::Available())
        GTEST_SKIP() << "the processor has no AVX2";
    const gear::GearCurve curves[] = {gear::GearCurve::Of(250, 249, 248, false),
        gear::GearCurve::Of(7, 3, 2, true), gear::GearCurve::Of(250, 120, 119, true, true, 249)};
    for (const gear::GearCurve& curve : curves) {
        const gear::PointFormula formula {
            curve.RollingRing(), curve.int_R, curve.hole_P, curve.Offset(), curve.Offset() != 0.0};
        size_t settled = 0, total = 0;
        double deg[4] = {0.0, 0.01, 0.02, 0.03};
        double third[4] = {0.0, -0.1, -0.2, -0.3};
        for (int quad = 0; quad < 250000 && deg[3] <= curve.EndAngle(); quad++) {
            gear::PointQuad points;
            gear::VectorPoints<WorstTrig>(formula, deg, third, points);
            for (int k = 0; k < 4; k++) {
                double x;
                double y;
                formula.Point(deg[k], third[k], x, y);
                total++;
                if ((points.settled >> k & 1) == 0)
                    continue;
                settled++;
                ASSERT_TRUE(
                    SameBits(points.x[k], static_cast<float>(x - 100.0)) && SameBits(points.y[k], float(y)))
                    << "at " << deg[k];
            }
            for (int k = 0; k < 4; k++) {
                deg[k] = deg[k] + 0.04;
                third[k] = third[k] - 0.4;
            }
        }
        // Nearly every point is settled, or the test would show little.
        EXPECT_GT(settled, total * 95 / 100);
    }
}

} // namespace
