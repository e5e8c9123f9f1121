// Runs the built kitdemo under its own Xvfb and drives it with xdotool: the window
// has its size and title, shows its lines and bitmap, draws a dot where it is
// clicked and shows what is typed. Without a display it refuses in one line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include <unistd.h>

#include "XSession.h"

namespace {

namespace fs = std::filesystem;
using e2e::Rgb;
using e2e::XSession;

int CountDark(const std::vector<Rgb>& pixels)
{
    return int(std::count_if(
        pixels.begin(), pixels.end(), [](const Rgb& p) { return p.r < 100 && p.g < 100 && p.b < 100; }));
}

int Number(const std::string& text, const std::string& pattern)
{
    std::smatch m;
    return std::regex_search(text, m, std::regex(pattern)) ? std::stoi(m[1]) : -1;
}

TEST(KitDemoUnderXvfb, ShowsDrawsAndReacts)
{
    XSession x(1024, 768);
    ASSERT_TRUE(x.IsUp());
    x.Start({KITDEMO_PATH});
    ASSERT_TRUE(e2e::WaitUntil([&] { return !x.FindWindow("^Kit Demo$").empty(); }))
        << "the demo window did not appear";
    std::string window = x.FindWindow("^Kit Demo$");

    std::string info = x.X("xwininfo -id " + window);
    EXPECT_EQ(Number(info, "Width: (\\d+)"), 400);
    EXPECT_EQ(Number(info, "Height: (\\d+)"), 300);
    int left = Number(info, "Absolute upper-left X: +(-?\\d+)");
    int top = Number(info, "Absolute upper-left Y: +(-?\\d+)");
    EXPECT_NE(x.X("xprop -id " + window + " _NET_WM_NAME").find("\"Kit Demo\""), std::string::npos);

    // The first frame: the 1-pixel black line starts at (20, 30) and the bitmap's
    // top-left cell is yellow, the 10-pixel orange line runs around (120, 160).
    std::string before;
    ASSERT_TRUE(e2e::WaitUntil([&] {
        before = x.Screenshot("before.png");
        std::vector<Rgb> start = XSession::Pixels(before, left + 20, top + 30, 1, 1);
        return start.size() == 1 && start[0] == Rgb {0, 0, 0};
    })) << "the first frame never showed";
    EXPECT_EQ(XSession::Pixels(before, left + 256, top + 22, 1, 1), (std::vector<Rgb> {{255, 255, 0}}));
    EXPECT_EQ(XSession::Pixels(before, left + 120, top + 160, 1, 1), (std::vector<Rgb> {{255, 128, 0}}));
    EXPECT_EQ(CountDark(XSession::Pixels(before, left + 15, top + 250, 200, 30)), 0);

    x.X("xdotool mousemove --window " + window + " 300 200 click 1");
    x.X("xdotool type --delay 20 'Hello'");
    ASSERT_TRUE(e2e::WaitUntil([&] {
        std::string after = x.Screenshot("after.png");
        bool dotShown
            = XSession::Pixels(after, left + 300, top + 200, 1, 1) == std::vector<Rgb> {{0, 0, 255}};
        return dotShown && CountDark(XSession::Pixels(after, left + 15, top + 250, 200, 30)) > 40;
    })) << "the click or the typing did not show";
}

TEST(KitDemoWithoutDisplay, RefusesWithOneLine)
{
    fs::path dir = fs::temp_directory_path() / ("kitdemo-nodisplay-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::string errors = (dir / "stderr.txt").string();
    // A display number nobody serves: the first without a lock file or socket.
    int free = 1000 + int(getpid() % 800);
    while (fs::exists("/tmp/.X" + std::to_string(free) + "-lock")
        || fs::exists("/tmp/.X11-unix/X" + std::to_string(free)))
        free++;
    e2e::Child demo({KITDEMO_PATH}, {"DISPLAY=:" + std::to_string(free)}, "", errors);
    int status = -1;
    ASSERT_TRUE(e2e::WaitUntil([&] { return demo.Exited(&status); })) << "the demo did not give up";
    EXPECT_EQ(status, 1);
    std::ifstream in(errors);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    fs::remove_all(dir);
}

} // namespace
