// The program as a person meets it: started in an X server, "Draw!" clicked with the mouse,
// the curve looked at on the screen, and Ctrl+Q to quit; text selected and pasted between its
// number fields and another program by the X conventions.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "ProgramBinary.h"
#include "SelectionPeer.h"
#include "XSession.h"

namespace {

using namespace std::chrono_literals;

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ProgramUnderX, DrawsTheDefaultCurveAndQuitsWithCtrlQ)
{
    e2e::XSession x;
    ASSERT_TRUE(x.IsUp());
    const std::string trace = x.Folder() + "/trace.txt";
    e2e::Child* program = x.Start({e2e::ProgramBinary()}, trace);
    ASSERT_TRUE(e2e::WaitUntil([&] { return !x.FindWindow("^Gyrelle v1.5$").empty(); }, 60s))
        << "stderr: " << x.ErrorsOf(e2e::ProgramBinary()) << "\nwindows: " << x.X("xwininfo -root -tree");
    std::string window = x.FindWindow("^Gyrelle v1.5$");

    // Without a window manager the window's content sits where the program asked: at 100, 100.
    std::string geometry = x.X("xwininfo -id " + window);
    EXPECT_NE(geometry.find("Absolute upper-left X:  100"), std::string::npos) << geometry;
    EXPECT_NE(geometry.find("Width: 601"), std::string::npos) << geometry;
    EXPECT_NE(geometry.find("Height: 531"), std::string::npos) << geometry;

    // The "Draw!" button's left, top and right edges are 20, 330 and 80 in the window.
    x.X("xdotool mousemove 150 440 click 1");
    ASSERT_TRUE(e2e::WaitUntil([&] { return ReadFile(trace).find("'comp'") != std::string::npos; }, 60s))
        << ReadFile(trace);
    std::this_thread::sleep_for(300ms);

    std::string shot = x.Screenshot("drawn.png");
    // The canvas's origin is at 101, 25 of the window; the curve's first point at 400, 250 of it.
    std::vector<e2e::Rgb> start = e2e::XSession::Pixels(shot, 100 + 101 + 400, 100 + 25 + 250, 1, 1);
    ASSERT_EQ(start.size(), 1u);
    EXPECT_EQ(start[0], (e2e::Rgb {255, 0, 0}));
    std::vector<e2e::Rgb> middle = e2e::XSession::Pixels(shot, 100 + 101 + 250, 100 + 25 + 250, 1, 1);
    ASSERT_EQ(middle.size(), 1u);
    EXPECT_EQ(middle[0], (e2e::Rgb {216, 216, 216}));
    int red = 0;
    for (const e2e::Rgb& p : e2e::XSession::Pixels(shot, 201, 125, 500, 502))
        red += p == e2e::Rgb {255, 0, 0};
    EXPECT_GT(red, 2000);

    x.X("xdotool mousemove 400 300 key ctrl+q");
    int status = -1;
    ASSERT_TRUE(e2e::WaitUntil([&] { return program->Exited(&status); }));
    EXPECT_EQ(status, 0);
    std::string text = ReadFile(trace);
    for (const char* code : {"'red'", "'draw'", "'comp'", "'MFqu'"})
        EXPECT_NE(text.find(code), std::string::npos) << code << " in\n" << text;
}

TEST(ProgramUnderX, NumberFieldsShareThePrimarySelectionWithOtherPrograms)
{
    e2e::XSession x;
    ASSERT_TRUE(x.IsUp());
    x.Start({e2e::ProgramBinary()});
    ASSERT_TRUE(e2e::WaitUntil([&] { return !x.FindWindow("^Gyrelle v1.5$").empty(); }, 60s))
        << "stderr: " << x.ErrorsOf(e2e::ProgramBinary());
    e2e::SelectionPeer peer(x.Display());
    ASSERT_TRUE(peer.IsUp());
    auto primary = [&] { return peer.Convert("UTF8_STRING").bytes; };

    // The window's content is at 100, 100; "Main Radius" at 3, 235 in it, its text from 63 on.
    // A double click on "250" selects it, and the other program can paste it.
    x.X("xdotool mousemove 173 345 click --repeat 2 --delay 80 1");
    EXPECT_TRUE(e2e::WaitUntil([&] { return primary() == "250"; })) << primary();

    // The other program selects "7"; the middle button pastes it right of "200" in
    // "Int. Radius" (at 3, 275), and three clicks select the whole field to show it.
    ASSERT_TRUE(peer.Own("7"));
    x.X("xdotool mousemove 193 385 click 2");
    std::this_thread::sleep_for(300ms);
    x.X("xdotool click --repeat 3 --delay 80 1");
    EXPECT_TRUE(e2e::WaitUntil([&] { return primary() == "2007"; })) << primary();
}

TEST(ProgramUnderX, TheWheelOverThePenWidthSliderMovesIt)
{
    e2e::XSession x;
    ASSERT_TRUE(x.IsUp());
    x.Start({e2e::ProgramBinary()});
    ASSERT_TRUE(e2e::WaitUntil([&] { return !x.FindWindow("^Gyrelle v1.5$").empty(); }, 60s))
        << "stderr: " << x.ErrorsOf(e2e::ProgramBinary());
    // The slider's frame in the window is 6, 178 to 98 (its box at 3, 30 holds it at 3, 148);
    // the window's content is at 100, 100.
    auto slider = [&](const std::string& name) {
        return e2e::XSession::Pixels(x.Screenshot(name), 106, 278, 93, 44);
    };
    x.X("xdotool mousemove 150 300");
    std::this_thread::sleep_for(300ms);
    const std::vector<e2e::Rgb> atOne = slider("one.png");

    // Buttons 4 and 5 are the wheel's notches up and down.
    x.X("xdotool click --repeat 3 --delay 50 4");
    std::this_thread::sleep_for(300ms);
    EXPECT_NE(slider("four.png"), atOne);
    x.X("xdotool click --repeat 3 --delay 50 5");
    EXPECT_TRUE(e2e::WaitUntil([&] { return slider("back.png") == atOne; }, 5s));
}

} // namespace
