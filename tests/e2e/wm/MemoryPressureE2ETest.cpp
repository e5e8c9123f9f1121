// The program started with little address space (ulimit -v), as a person on a small machine or
// in a tight container meets it: it either works (draws and quits with Ctrl+Q) or ends at once
// with one line that says why and a failure status; it never shows a window that answers
// nothing, and never aborts.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "ProgramBinary.h"
#include "XSession.h"

namespace {

using namespace std::chrono_literals;

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class MemoryPressure : public testing::TestWithParam<int>
{
};

TEST_P(MemoryPressure, EitherWorksOrEndsWithOneLineAndAFailureStatus)
{
#ifdef GYRELLE_SANITIZED
    GTEST_SKIP() << "a sanitizer build cannot load within these limits";
#endif
    e2e::XSession x;
    ASSERT_TRUE(x.IsUp());
    const std::string trace = x.Folder() + "/trace.txt";
    const std::string errors = x.Folder() + "/errors.txt";
    const std::string limit = std::to_string(GetParam());
    e2e::Child program({"sh", "-c", "ulimit -v " + limit + " && exec \"$0\"", e2e::ProgramBinary()},
        {x.Environment()}, trace, errors);

    int status = -1;
    bool exited = false;
    ASSERT_TRUE(e2e::WaitUntil(
        [&] {
            exited = program.Exited(&status);
            return exited || !x.FindWindow("^Gyrelle v1.5$").empty();
        },
        60s))
        << ReadFile(errors);
    if (exited) {
        EXPECT_TRUE(status == 12 || status == 1) << "status " << status << ": " << ReadFile(errors);
        const std::string said = ReadFile(errors);
        EXPECT_FALSE(said.empty());
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        return;
    }

    // The window is up: it answers. "Draw!" sits at 20..80, 330 of the window, at 100, 100.
    std::this_thread::sleep_for(300ms);
    x.X("xdotool mousemove 150 440 click 1");
    EXPECT_TRUE(e2e::WaitUntil(
        [&] {
            const std::string text = ReadFile(trace);
            return text.find("'comp'") != std::string::npos || program.Exited(&status);
        },
        60s))
        << "the window did not answer \"Draw!\"";
    x.X("xdotool mousemove 400 300 key ctrl+q");
    ASSERT_TRUE(e2e::WaitUntil([&] { return program.Exited(&status); }, 30s))
        << "the window did not answer Ctrl+Q";
    EXPECT_TRUE(status == 0 || status == 12) << "status " << status << ": " << ReadFile(errors);
}

// From too little to start at all to enough to work, in kibibytes.
INSTANTIATE_TEST_SUITE_P(Limits, MemoryPressure, testing::Values(30000, 50000, 70000, 90000, 120000, 160000));

} // namespace
