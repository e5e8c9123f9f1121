#include <RepeatedSum.h>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

namespace {

// The additions one at a time, as the curve's walk makes them.
std::uint64_t OneByOne(double& x, double step, std::uint64_t count, double limit)
{
    std::uint64_t done = 0;
    for (; done < count && x <= limit; ++done)
        x = x + step;
    return done;
}

void ExpectSameAsOneByOne(double x, double step, std::uint64_t count, double limit)
{
    double expected = x, got = x;
    const std::uint64_t expectedDone = OneByOne(expected, step, count, limit);
    const std::uint64_t done = gear::AddRepeatedly(got, step, count, limit);
    EXPECT_EQ(done, expectedDone) << x << " + " << step << " x " << count << " up to " << limit;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(expected))
        << x << " + " << step << " x " << count << " up to " << limit << ": " << got << " for " << expected;
}

struct SumCase
{
    double x, step;
    std::uint64_t count;
    double limit;
};

class RepeatedSumTest : public testing::TestWithParam<SumCase>
{
};

TEST_P(RepeatedSumTest, EqualsTheAdditionsOneByOne)
{
    const SumCase& c = GetParam();
    ExpectSameAsOneByOne(c.x, c.step, c.count, c.limit);
}

// The longest curve's angles from 0 past its end, through every power of two on the way; the
// third gear's angles; a step halfway between two doubles of x's stretch, which rounds to even,
// up from an odd x and down from then on; limits met early, late and never; values that are not finite.
INSTANTIATE_TEST_SUITE_P(Table, RepeatedSumTest,
    testing::Values(SumCase {0.0, 0.01, 9000000, 360.0 * 249}, SumCase {0.0, -0.1, 9000000, HUGE_VAL},
        SumCase {0.0, 0.01, 1000000, 123.456}, SumCase {5000.0, 0.01, 100, 5000.5},
        SumCase {0.015625, 0.01, 10, HUGE_VAL}, SumCase {-3.0, 0.01, 1000, HUGE_VAL},
        SumCase {1.0, 0.01, 0, HUGE_VAL}, SumCase {NAN, 0.01, 10, HUGE_VAL},
        SumCase {HUGE_VAL, 0.01, 10, HUGE_VAL}, SumCase {1.0, 0.01, 10, NAN},
        SumCase {1e300, 1e290, 1000, HUGE_VAL},
        SumCase {1.0 + std::ldexp(1.0, -52), 1.0 / 1024 + std::ldexp(1.0, -53), 500, HUGE_VAL}));

TEST(RepeatedSum, RandomStartsStepsAndLimitsEqualTheAdditionsOneByOne)
{
    std::mt19937_64 random(17);
    std::uniform_real_distribution<double> exponent(-20, 20), unit(-1, 1);
    std::uniform_int_distribution<std::uint64_t> count(0, 200000);
    for (int i = 0; i < 300; ++i) {
        const double x = unit(random) * std::exp2(exponent(random));
        const double step = unit(random) * std::exp2(exponent(random) - 10);
        const double limit = i % 3 == 0 ? HUGE_VAL : x + unit(random) * std::exp2(exponent(random));
        ExpectSameAsOneByOne(x, step, count(random), limit);
    }
}

} // namespace
