// The harness drives the demo program headlessly: its window, a click, typing and
// a screenshot, through the same threads and queues as a real run.
#include <AppRunner.h>
#include <Person.h>

#include "DemoApp.h"
#include "DemoView.h"
#include "DemoWindow.h"

#include <View.h>
#include <Window.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// Starts a new demo application for each test and acts on it as a user would. Input goes in
// through fPerson, and the results are read back either as screen pixels or from the view itself.
// SetUp waits until the program is idle, so its window is drawn before a test looks at it, and
// TearDown demands that the program stops properly.
class DemoDriven : public testing::Test
{
protected:
    void SetUp() override
    {
        fRunner = std::make_unique<harness::AppRunner>([] { return new DemoApp(); });
        // A fatal failure here skips the test body, which could do nothing useful without a
        // running program.
        ASSERT_TRUE(fRunner->IsRunning());
        ASSERT_TRUE(fPerson.WaitIdle());
    }
    void TearDown() override { EXPECT_TRUE(fRunner->Stop()); }

    std::unique_ptr<harness::AppRunner> fRunner;
    harness::Person fPerson;
};

TEST_F(DemoDriven, WindowHasItsTitleFrameAndPicture)
{
    BRect frame = fPerson.windows.WindowFrame(DemoWindow::kTitle);
    EXPECT_EQ(frame, DemoWindow::DefaultFrame());
    EXPECT_EQ(fPerson.windows.ViewFrameOnScreen("canvas"), DemoWindow::DefaultFrame());
    // The 1-pixel black line starts at (20, 30); the bitmap's first cell is yellow.
    EXPECT_EQ(fPerson.screen.PixelAt(BPoint(frame.left + 20, frame.top + 30)), make_color(0, 0, 0));
    // The offset of 6 and 2 pixels lands inside the first cell, away from its corner.
    EXPECT_EQ(fPerson.screen.PixelAt(
                  BPoint(frame.left + DemoView::kBitmapLeft + 6, frame.top + DemoView::kBitmapTop + 2)),
        make_color(255, 255, 0));
    EXPECT_EQ(fPerson.screen.PixelAt(BPoint(frame.left + 380, frame.top + 290)), DemoView::kBackground);
}

TEST_F(DemoDriven, ClickDrawsADotAndTypingShowsText)
{
    BRect frame = fPerson.windows.WindowFrame(DemoWindow::kTitle);
    ASSERT_TRUE(fPerson.ClickViewAt("canvas", BPoint(300, 200)));
    EXPECT_EQ(fPerson.screen.PixelAt(BPoint(frame.left + 300, frame.top + 200)), DemoView::kDotColor);
    // The inclusive edges 297 to 303 span 7 pixels, and 7 x 7 = 49, so the dot must fill the whole
    // square.
    EXPECT_EQ(
        fPerson.screen.CountPixels(
            BRect(frame.left + 297, frame.top + 197, frame.left + 303, frame.top + 203), DemoView::kDotColor),
        49);

    BRect textArea(frame.left + 15, frame.top + DemoView::kTextBaseline - 15, frame.left + 250,
        frame.top + DemoView::kTextBaseline + 5);
    auto dark = [](rgb_color c) { return c.red < 100 && c.green < 100 && c.blue < 100; };
    // The strip has to be empty first, so that dark pixels counted later can only come from the
    // typed text.
    EXPECT_EQ(fPerson.screen.CountPixels(textArea, dark), 0);
    fPerson.Type("Hello, wörld");
    std::string text;
    int32 dots = 0;
    // The values are copied out to locals inside the callback. The cast relies on "canvas" being a
    // DemoView.
    fPerson.windows.WithView("canvas", [&](BView* v) {
        text = static_cast<DemoView*>(v)->Text();
        dots = static_cast<DemoView*>(v)->CountDots();
    });
    EXPECT_EQ(text, "Hello, wörld");
    EXPECT_EQ(dots, 1);
    int32 typed = fPerson.screen.CountPixels(textArea, dark);
    EXPECT_GT(typed, 40);

    fPerson.Press(std::string(1, char(B_BACKSPACE)));
    fPerson.windows.WithView("canvas", [&](BView* v) { text = static_cast<DemoView*>(v)->Text(); });
    EXPECT_EQ(text, "Hello, wörl");
    int32 shorter = fPerson.screen.CountPixels(textArea, dark);
    EXPECT_LT(shorter, typed);
    // Together with the line above: the last letter went from the screen, the rest is still drawn.
    EXPECT_GT(shorter, 30);

    // The process id keeps test runs going on at the same time from sharing a file.
    std::filesystem::path shot
        = std::filesystem::temp_directory_path() / ("kitdemo-harness-" + std::to_string(getpid()) + ".png");
    ASSERT_TRUE(fPerson.screen.SaveScreenshot(shot.string()));
    std::ifstream in(shot, std::ios::binary);
    char signature[8] = {};
    in.read(signature, 8);
    // A PNG file starts with byte 0x89, followed by these three letters.
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    std::filesystem::remove(shot);
}

} // namespace
