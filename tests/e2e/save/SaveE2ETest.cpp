// Saving as a person does under X: the default curve drawn, Ctrl+S, a name typed into the save
// panel and Enter; the file lands in the folder the panel showed, the user's home folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "ProgramBinary.h"
#include "XSession.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(SaveUnderX, CtrlSTypedNameAndEnterWriteThePngIntoTheHomeFolder)
{
    e2e::XSession x;
    ASSERT_TRUE(x.IsUp());
    // A home of its own: the panel opens there, and nothing of the real one is touched.
    const std::string home = x.Folder() + "/home";
    fs::create_directories(home);
    const std::string trace = x.Folder() + "/trace.txt";
    e2e::Child* program = x.Start({e2e::ProgramBinary()}, trace, {"HOME=" + home});
    ASSERT_TRUE(e2e::WaitUntil([&] { return !x.FindWindow("^Gyrelle v1.5$").empty(); }, 60s))
        << "stderr: " << x.ErrorsOf(e2e::ProgramBinary());

    // "Draw!" is at 20..80, 330 of the window, whose content sits at 100, 100.
    x.X("xdotool mousemove 150 440 click 1");
    ASSERT_TRUE(e2e::WaitUntil([&] { return ReadFile(trace).find("'comp'") != std::string::npos; }, 60s))
        << ReadFile(trace);

    x.X("xdotool mousemove 400 300 key ctrl+s");
    ASSERT_TRUE(e2e::WaitUntil([&] { return !x.FindWindow("^Save Image$").empty(); }, 30s))
        << ReadFile(trace);
    // The name field has the keyboard focus when the panel shows.
    x.X("xdotool type --delay 50 drawn.png");
    x.X("xdotool key Return");

    const std::string saved = home + "/drawn.png";
    ASSERT_TRUE(e2e::WaitUntil([&] { return ReadFile(trace).find("'sfpl'") != std::string::npos; }, 30s))
        << ReadFile(trace);
    // The file takes its name only once it is whole.
    ASSERT_TRUE(e2e::WaitUntil([&] { return fs::is_regular_file(saved); }, 30s));
    EXPECT_TRUE(e2e::WaitUntil([&] { return x.FindWindow("^Save Image$").empty(); }));
    std::string sent = ReadFile(trace);
    sent = sent.substr(sent.find("'sfpl'"));
    EXPECT_NE(sent.find("drawn.png"), std::string::npos) << sent;
    EXPECT_NE(sent.find("entry_ref(\"" + x.Folder() + "\", \"home\")"), std::string::npos) << sent;

    EXPECT_EQ(e2e::Run("identify -format '%m %w %h' '" + saved + "' 2>&1"), "PNG 501 502");
    std::vector<e2e::Rgb> start = e2e::XSession::Pixels(saved, 400, 250, 1, 1);
    ASSERT_EQ(start.size(), 1u);
    EXPECT_EQ(start[0], (e2e::Rgb {255, 0, 0}));
    std::vector<e2e::Rgb> middle = e2e::XSession::Pixels(saved, 250, 250, 1, 1);
    ASSERT_EQ(middle.size(), 1u);
    EXPECT_EQ(middle[0], (e2e::Rgb {216, 216, 216}));

    x.X("xdotool mousemove 400 300 key ctrl+q");
    int status = -1;
    ASSERT_TRUE(e2e::WaitUntil([&] { return program->Exited(&status); }));
    EXPECT_EQ(status, 0);
}

} // namespace
