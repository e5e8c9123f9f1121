// What the drawing thread makes of the four number fields before it draws.
#include <gtest/gtest.h>

#include "GearClamp.h"

namespace {

struct ClampCase
{
    const char* main;
    const char* sub;
    const char* gear;
    const char* hole;
    bool third;
    GearValues expected;
};

class GearClampTest : public testing::TestWithParam<ClampCase>
{
};

TEST_P(GearClampTest, ClampsInOrder)
{
    const ClampCase& c = GetParam();
    GearValues v = ClampGears(c.main, c.sub, c.gear, c.hole, c.third, 225);
    EXPECT_EQ(v.main_R, c.expected.main_R);
    EXPECT_EQ(v.sub_R, c.expected.sub_R);
    EXPECT_EQ(v.int_R, c.expected.int_R);
    EXPECT_EQ(v.hole_P, c.expected.hole_P);
}

INSTANTIATE_TEST_SUITE_P(Fields, GearClampTest,
    testing::Values(
        // The ring: above 250 becomes 250, 1 or less (and text that is no number) becomes 2.
        ClampCase {"300", "", "200", "100", false, {250, 225, 200, 100}},
        ClampCase {"1", "", "1", "0", false, {2, 225, 1, 0}},
        ClampCase {"0", "", "1", "0", false, {2, 225, 1, 0}},
        ClampCase {"-5", "", "1", "0", false, {2, 225, 1, 0}},
        ClampCase {"abc", "", "1", "0", false, {2, 225, 1, 0}},
        // Without the third gear the rolling gear stays inside the ring, the hole inside the gear.
        ClampCase {"250", "", "250", "100", false, {250, 225, 249, 100}},
        ClampCase {"250", "", "200", "200", false, {250, 225, 200, 199}},
        ClampCase {"250", "", "200", "-3", false, {250, 225, 200, 0}},
        ClampCase {"250", "", "0", "5", false, {250, 225, 1, 0}},
        // With the third gear the third gear stays inside the ring and the gear inside it.
        ClampCase {"250", "300", "200", "100", true, {250, 249, 200, 100}},
        ClampCase {"250", "1", "2", "1", true, {250, 3, 2, 1}},
        ClampCase {"250", "225", "225", "100", true, {250, 225, 224, 100}},
        ClampCase {"3", "1", "1", "0", true, {3, 3, 1, 0}},
        // A ring of 2 leaves no room: the third gear becomes 1, the gear 0, the hole -1.
        ClampCase {"2", "5", "1", "0", true, {2, 1, 0, -1}}));

} // namespace
