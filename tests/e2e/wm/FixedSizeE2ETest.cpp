// The main window can't be resized or zoomed: it keeps its size when a manager grants a resize
// (icewm and fluxbox do, whatever the size hints say), openbox offers no maximize for it, and
// its place is the program's choice, which a manager may change.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "ProgramBinary.h"
#include "WindowFacts.h"
#include "WindowManager.h"
#include "XSession.h"

namespace {

using namespace std::chrono_literals;

const char* const kMain = "^Gyrelle v1.5$";

// x is declared first, so it is destroyed last: the manager goes while the server it runs on is
// still up. The program pointer is only borrowed, since x owns the child.
class FixedSizeUnderX : public testing::TestWithParam<std::string>
{
protected:
    void SetUp() override
    {
        if (!GetParam().empty() && !e2e::WindowManager::Installed(GetParam()))
            GTEST_SKIP() << GetParam() << " is not installed";
        ASSERT_TRUE(x.IsUp());
        manager = std::make_unique<e2e::WindowManager>(x, GetParam());
        ASSERT_TRUE(manager->IsUp()) << GetParam() << " did not take the screen";
        program = x.Start({e2e::ProgramBinary()});
        ASSERT_TRUE(e2e::WaitUntil([&] { return !x.FindWindow(kMain).empty(); }, 60s))
            << x.ErrorsOf(e2e::ProgramBinary());
        window = x.FindWindow(kMain);
        // Managers map the window and then frame and place it.
        std::this_thread::sleep_for(1s);
    }

    void TearDown() override
    {
        // GoogleTest calls TearDown even when SetUp skipped or failed an assertion. The pointer is
        // still null if that happened before the program was started, and then there is nothing to
        // quit.
        if (program == nullptr)
            return;
        // xdotool's key goes to the window with the keyboard focus, so the main window is given it
        // first; --sync waits until it has it.
        x.X("xdotool windowfocus --sync " + window + " 2>/dev/null");
        x.X("xdotool key ctrl+q");
        int status = -1;
        // Exited fills status only in the call that collects the child, and WaitUntil stops at
        // that call. A program that doesn't quit leaves -1, so the next check fails too.
        EXPECT_TRUE(e2e::WaitUntil([&] { return program->Exited(&status); })) << "the program did not quit";
        EXPECT_EQ(status, 0);
    }

    std::string Size()
    {
        const std::string info = x.X("xwininfo -id " + window);
        // atoi skips the blanks after the key and stops at the line's end, so "Width: 601" gives
        // "601". A key that isn't found gives "?", which can't equal an expected size and shows up
        // plainly in the failure message.
        auto value = [&](const std::string& key) {
            const size_t at = info.find(key);
            return at == std::string::npos ? std::string("?")
                                           : std::to_string(std::atoi(info.c_str() + at + key.size()));
        };
        return value("Width:") + " x " + value("Height:");
    }

    e2e::XSession x;
    std::unique_ptr<e2e::WindowManager> manager;
    e2e::Child* program = nullptr;
    std::string window;
};

TEST_P(FixedSizeUnderX, KeepsItsSizeWhenAResizeIsGranted)
{
    // The starting size is checked first, so that the same size afterwards means the resize had no
    // lasting effect.
    ASSERT_EQ(Size(), "601 x 531");
    x.X("xdotool windowsize " + window + " 800 700");
    // A size that stays the same gives nothing to poll for. Reading at once could pass before the
    // resize had been carried out.
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(Size(), "601 x 531");
}

TEST_P(FixedSizeUnderX, ItsPlaceIsTheProgramsChoiceNotTheUsers)
{
    const std::string hints = x.X("xprop -id " + window + " WM_NORMAL_HINTS");
    EXPECT_NE(hints.find("program specified location"), std::string::npos) << hints;
    EXPECT_EQ(hints.find("user specified location"), std::string::npos) << hints;
    // Equal minimum and maximum sizes are how a window tells a manager that it can't be resized.
    EXPECT_NE(hints.find("program specified minimum size: 601 by 531"), std::string::npos) << hints;
    EXPECT_NE(hints.find("program specified maximum size: 601 by 531"), std::string::npos) << hints;
}

INSTANTIATE_TEST_SUITE_P(Managers, FixedSizeUnderX,
    testing::Values(std::string(), std::string("icewm"), std::string("fluxbox"), std::string("openbox")),
    [](const testing::TestParamInfo<std::string>& info) {
        // GoogleTest needs a non-empty name for each case, so the empty parameter, which stands
        // for no manager, gets one here.
        return info.param.empty() ? "NoManager" : info.param;
    });

TEST(FixedSizeUnderOpenbox, OffersNeitherMaximizeNorResize)
{
    if (!e2e::WindowManager::Installed("openbox"))
        GTEST_SKIP() << "openbox is not installed";
    e2e::XSession x;
    ASSERT_TRUE(x.IsUp());
    e2e::WindowManager manager(x, "openbox");
    ASSERT_TRUE(manager.IsUp());
    e2e::Child* program = x.Start({e2e::ProgramBinary()});
    ASSERT_TRUE(e2e::WaitUntil([&] { return !x.FindWindow(kMain).empty(); }, 60s))
        << x.ErrorsOf(e2e::ProgramBinary());
    const std::string window = x.FindWindow(kMain);
    // Declared after x, so its connection closes before the server is stopped.
    e2e::WindowFacts facts(x);
    std::vector<std::string> actions;
    // The manager sets the actions once it manages the window.
    ASSERT_TRUE(e2e::WaitUntil([&] {
        actions = facts.Atoms(std::stoul(window), "_NET_WM_ALLOWED_ACTIONS");
        // Atoms gives an empty list while the property is missing, so this polls until the manager
        // has written it.
        return !actions.empty();
    }));
    for (const char* refused :
        {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT", "_NET_WM_ACTION_RESIZE"})
        EXPECT_EQ(std::count(actions.begin(), actions.end(), refused), 0) << refused;
    // Finding an action that is offered shows that the list was really read, which gives the zero
    // counts above their meaning.
    EXPECT_EQ(std::count(actions.begin(), actions.end(), "_NET_WM_ACTION_CLOSE"), 1);
    x.X("xdotool key ctrl+q");
    int status = -1;
    EXPECT_TRUE(e2e::WaitUntil([&] { return program->Exited(&status); }));
    EXPECT_EQ(status, 0);
}

} // namespace
