// Runs the built controls demo under its own Xvfb and drives it with xdotool: a menu opened
// and chosen with the mouse, menu shortcuts, and an alert answered with the keyboard. The
// demo prints every command it receives, which is what the test reads.
#include <XSession.h>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

namespace {

class ControlsDemoUnderXvfb : public testing::Test
{
protected:
    void SetUp() override
    {
        fSession = std::make_unique<e2e::XSession>();
        ASSERT_TRUE(fSession->IsUp()) << "Xvfb did not start";
        fOutput = fSession->Folder() + "/output.txt";
        fSession->Start({CONTROLSDEMO_PATH}, fOutput);
        ASSERT_TRUE(e2e::WaitUntil([&] {
            fWindow = fSession->FindWindow("^Controls Demo$");
            return !fWindow.empty();
        })) << "the demo window did not appear";
        const std::string info = fSession->X("xwininfo -id " + fWindow);
        std::smatch m;
        ASSERT_TRUE(std::regex_search(info, m, std::regex("Absolute upper-left X: +(-?\\d+)")));
        fLeft = std::stoi(m[1]);
        ASSERT_TRUE(std::regex_search(info, m, std::regex("Absolute upper-left Y: +(-?\\d+)")));
        fTop = std::stoi(m[1]);
        // The first frame is up once the menu bar's light grey shows.
        ASSERT_TRUE(e2e::WaitUntil([&] { return PixelAt(fLeft + 300, fTop + 10) == kMenuGrey; }));
    }

    std::string Output() const
    {
        std::ifstream in(fOutput);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool WaitForOutput(const std::string& line)
    {
        return e2e::WaitUntil([&] { return Output().find(line + "\n") != std::string::npos; });
    }
    e2e::Rgb PixelAt(int x, int y)
    {
        const std::vector<e2e::Rgb> pixels
            = e2e::XSession::Pixels(fSession->Screenshot("shot.png"), x, y, 1, 1);
        return pixels.size() == 1 ? pixels[0] : e2e::Rgb {-1, -1, -1};
    }
    void Click(int x, int y)
    {
        fSession->X("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
    }
    void Key(const std::string& keys) { fSession->X("xdotool key " + keys); }

    static constexpr e2e::Rgb kMenuGrey {232, 232, 232};

    std::unique_ptr<e2e::XSession> fSession;
    std::string fOutput;
    std::string fWindow;
    int fLeft = 0;
    int fTop = 0;
};

TEST_F(ControlsDemoUnderXvfb, MenuOpenedAndChosenWithTheMouse)
{
    // "File" is the first title; its menu opens below the 21-pixel bar.
    const int menuX = fLeft + 40;
    const int firstItemY = fTop + 21 + 12;
    EXPECT_NE(PixelAt(menuX, firstItemY + 30), kMenuGrey);
    Click(fLeft + 14, fTop + 10);
    ASSERT_TRUE(e2e::WaitUntil([&] { return PixelAt(menuX, firstItemY + 30) == kMenuGrey; }))
        << "the File menu did not open";
    Click(menuX, firstItemY);
    EXPECT_TRUE(WaitForOutput("command dnew")) << Output();
    // Choosing closed the menu: the panel shows again where it was.
    EXPECT_TRUE(e2e::WaitUntil([&] { return PixelAt(menuX, firstItemY + 30) != kMenuGrey; }));
}

TEST_F(ControlsDemoUnderXvfb, ShortcutsInvokeTheirItems)
{
    Key("ctrl+s");
    EXPECT_TRUE(WaitForOutput("command dsav")) << Output();
    Key("ctrl+shift+s");
    EXPECT_TRUE(WaitForOutput("command dsva")) << Output();
    // The disabled Print item's shortcut sends nothing; the next one still works.
    Key("ctrl+p");
    Key("ctrl+n");
    EXPECT_TRUE(WaitForOutput("command dnew")) << Output();
    EXPECT_EQ(Output().find("command dprt"), std::string::npos);
}

TEST_F(ControlsDemoUnderXvfb, MenuOpenedAndChosenWithTheKeyboardAlone)
{
    // F10 opens the first menu with its first item selected; Down goes to the second.
    Key("F10");
    ASSERT_TRUE(e2e::WaitUntil([&] { return PixelAt(fLeft + 40, fTop + 21 + 42) == kMenuGrey; }))
        << "F10 did not open the File menu";
    Key("Down");
    Key("Return");
    EXPECT_TRUE(WaitForOutput("command dopn")) << Output();
}

TEST_F(ControlsDemoUnderXvfb, AlertAnsweredWithTheKeyboard)
{
    Key("ctrl+i");
    ASSERT_TRUE(WaitForOutput("command dabo")) << Output();
    std::string alert;
    ASSERT_TRUE(e2e::WaitUntil([&] {
        alert = fSession->FindWindow("^About$");
        return !alert.empty();
    })) << "the alert did not appear";
    // Enter presses the default button, OK (index 1).
    Key("Return");
    EXPECT_TRUE(WaitForOutput("answer 1")) << Output();
    EXPECT_TRUE(e2e::WaitUntil([&] { return fSession->FindWindow("^About$").empty(); }));

    // Escape presses the cancel button. Without a window manager nobody gives the keyboard
    // back to the window when the alert goes, so a click on it does, as a person would.
    Click(fLeft + 300, fTop + 124);
    Key("ctrl+i");
    ASSERT_TRUE(e2e::WaitUntil([&] { return !fSession->FindWindow("^About$").empty(); }));
    Key("Escape");
    EXPECT_TRUE(WaitForOutput("answer 0")) << Output();
}

} // namespace
