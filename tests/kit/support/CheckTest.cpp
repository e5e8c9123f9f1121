// KIT_CHECK: a broken rule is reported with the caller's fault in words; without a handler the
// report is printed and the process stops there.
#include <Check.h>
#include <CheckRecorder.h>

#include <gtest/gtest.h>

namespace {

bool Refuses(int value)
{
    return !KIT_CHECK(value > 0, "Refuses: %d is not positive", value);
}

TEST(Check, IsTheConditionAndReportsOnlyWhenItFails)
{
    kit::CheckRecorder checks;
    EXPECT_FALSE(Refuses(3));
    EXPECT_TRUE(Refuses(-2));
    if (kit::kChecksEnabled)
        EXPECT_EQ(checks.Messages(), std::vector<std::string> {"Refuses: -2 is not positive"});
    else
        EXPECT_TRUE(checks.Messages().empty());
}

TEST(CheckDeathTest, WithoutAHandlerPrintsTheFaultAndAborts)
{
    if (!kit::kChecksEnabled)
        GTEST_SKIP() << "a release build does not check";
    EXPECT_DEATH(Refuses(-7), "misuse of the kit: Refuses: -7 is not positive \\(.*CheckTest.cpp:[0-9]+\\)");
}

} // namespace
