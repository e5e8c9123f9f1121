// The real binary's exit status when its window cannot be built.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace {

std::string Binary()
{
    return std::string(GYRELLE_BINARY_DIR) + "/gyrelle";
}

TEST(ExitStatus, OutOfMemoryForTheMainViewIsNotSuccess)
{
    // The window's first view is the full-size panel; failing it takes the out-of-memory road,
    // on which the window shows and the application quits at once.
    std::string command
        = "GYRELLE_BACKEND=headless GYRELLE_TEST_FAIL_VIEW_ALLOC=1 " + Binary() + " > /dev/null";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 12);
}

TEST(ExitStatus, NoDisplayIsAOneLineErrorAndStatusOne)
{
    std::string command = "env -u DISPLAY GYRELLE_BACKEND= " + Binary() + " 2>&1 > /dev/null | wc -l";
    std::string run = "test \"$(" + command + ")\" -eq 1";
    EXPECT_EQ(std::system(run.c_str()), 0);
    int status = std::system(("env -u DISPLAY " + Binary() + " > /dev/null 2>&1").c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

} // namespace
