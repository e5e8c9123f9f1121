/*
 * Checks the curve arithmetic against values worked out by hand: the common divisor, the pen's
 * position at a ring angle, the angle where a curve ends, and the shift a third gear causes. The
 * two tables run as parameterised tests, whose generated names must be unique.
 */
#include <GearCurve.h>

#include <gtest/gtest.h>

#include <string>

namespace {

struct GcdCase
{
    int a, b, expected;
};

class GcdTest : public testing::TestWithParam<GcdCase>
{
};

TEST_P(GcdTest, MatchesTable)
{
    const GcdCase c = GetParam();
    EXPECT_EQ(gear::GCD(c.a, c.b), c.expected) << c.a << ", " << c.b;
}

// Covers both argument orders and zeros: a zero gives the other number, and two zeros give 0.
INSTANTIATE_TEST_SUITE_P(Table, GcdTest,
    testing::Values(GcdCase {12, 18, 6}, GcdCase {18, 12, 6}, GcdCase {7, 0, 7}, GcdCase {0, 7, 7},
        GcdCase {0, 0, 0}, GcdCase {250, 200, 50}, GcdCase {250, 249, 1}, GcdCase {9, 9, 9}),
    [](const testing::TestParamInfo<GcdCase>& info) {
        return std::to_string(info.param.a) + "_" + std::to_string(info.param.b);
    });

// At angle 0 the cosines are 1 and the sines 0, so x is 250 - 200 + 100 = 150, exact enough for
// EXPECT_EQ.
TEST(GearFunction, PlainCurveStartsOnTheHoleRadius)
{
    double x = -1.0;
    double y = -1.0;
    gear::function(&x, &y, 250, 200, 100, 0.0);
    EXPECT_EQ(x, 150.0);
    EXPECT_EQ(y, 0.0);
}

TEST(GearFunction, PenAngleIsRingOverGearTimesRingAngle)
{
    // At ring angle 0.8 the pen angle is 250 / 200 * 0.8 = 1.0.
    double x = 0.0;
    double y = 0.0;
    gear::function(&x, &y, 250, 200, 100, 0.8);
    // The factors are the cosines of 0.8 and 1.0, with their sines below; the minus in y shows the
    // pen turning against the gear's travel.
    EXPECT_NEAR(x, 50.0 * 0.6967067093471654 + 100.0 * 0.5403023058681398, 1e-12);
    EXPECT_NEAR(y, 50.0 * 0.7173560908995228 - 100.0 * 0.8414709848078965, 1e-12);
}

struct EndAngleCase
{
    gear::GearCurve curve;
    int expected;
};

class EndAngleTest : public testing::TestWithParam<EndAngleCase>
{
};

TEST_P(EndAngleTest, FollowsFixedAngleAndGcd)
{
    EXPECT_EQ(GetParam().curve.EndAngle(), GetParam().expected);
}

gear::GearCurve Plain(int ring, int gear, bool fixed)
{
    return gear::GearCurve::Of(ring, gear, gear > 0 ? gear / 2 : -1, fixed);
}

// A free curve ends after gear / GCD turns of 360: 250 and 200 share 50, so 4 turns make 1440. A
// fixed one ends at 500, and a gear of 0 gives 0.
INSTANTIATE_TEST_SUITE_P(Table, EndAngleTest,
    testing::Values(EndAngleCase {Plain(250, 200, true), 500}, EndAngleCase {Plain(250, 200, false), 1440},
        EndAngleCase {Plain(7, 6, false), 2160}, EndAngleCase {Plain(250, 249, false), 89640},
        EndAngleCase {Plain(2, 0, false), 0}, EndAngleCase {Plain(0, 0, false), 0}),
    [](const testing::TestParamInfo<EndAngleCase>& info) {
        const gear::GearCurve& c = info.param.curve;
        return std::to_string(c.main_R) + "_" + std::to_string(c.int_R)
            + (c.fixed_angle ? "_fixed" : "_free");
    });

TEST(GearCurveOffset, ThirdGearMovesTheCentreUnlessItFillsTheRing)
{
    gear::GearCurve c = Plain(250, 200, true);
    // Without third_gear the 225 is ignored; with it the centre moves by 250 - 225 = 25 and the
    // gear rolls in the 225 ring.
    c.sub_R = 225;
    EXPECT_EQ(c.Offset(), 0.0);
    EXPECT_EQ(c.RollingRing(), 250);
    c.third_gear = true;
    EXPECT_EQ(c.Offset(), 25.0);
    EXPECT_EQ(c.RollingRing(), 225);
    c.sub_R = 250;
    EXPECT_EQ(c.Offset(), 0.0);
    EXPECT_EQ(c.RollingRing(), 250);
}

} // namespace
