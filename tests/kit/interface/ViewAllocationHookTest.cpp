// The test hook that makes a chosen `new (std::nothrow)` of a view fail. Each case
// runs in a fresh process (the ordinal counts from the process's start).
#include <View.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

namespace {

int FirstFailures(const char* ordinals)
{
    setenv("GYRELLE_TEST_FAIL_VIEW_ALLOC", ordinals, 1);
    int failed = 0;
    for (int i = 1; i <= 5; i++) {
        BView* view = new (std::nothrow) BView(BRect(0, 0, 9, 9), "v", B_FOLLOW_NONE, 0);
        if (view == nullptr)
            failed |= 1 << i;
        delete view;
    }
    BView* plain = new BView(BRect(0, 0, 9, 9), "plain", B_FOLLOW_NONE, 0); // never affected
    delete plain;
    return failed;
}

class ViewAllocationHook : public testing::Test
{
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(ViewAllocationHook, FailsTheNamedOrdinals)
{
    EXPECT_EXIT(exit(FirstFailures("1")), testing::ExitedWithCode(1 << 1), "");
    EXPECT_EXIT(exit(FirstFailures("2,4")), testing::ExitedWithCode((1 << 2) | (1 << 4)), "");
    EXPECT_EXIT(exit(FirstFailures("")), testing::ExitedWithCode(0), "");
}

} // namespace
