// The program's alerts and panels as dialogs of its window, with no window manager and under
// openbox: they name their owner, an alert stays above the window it blocks after a click on
// that window, closes by Escape and by WM_DELETE_WINDOW, and the keyboard comes back to the
// main window when a dialog closes. The save panel keeps Escape for its open Format menu and
// asks once when Save is pressed twice over an existing name.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "ProgramBinary.h"
#include "WindowFacts.h"
#include "WindowManager.h"
#include "XSession.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const char* const kMain = "^Gyrelle v1.5$";
const char* const kSave = "^Save Image$";
const char* const kOpen = "^Open$";

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int Count(const std::string& text, const std::string& what)
{
    int count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        count++;
    return count;
}

bool Has(const std::vector<std::string>& atoms, const std::string& atom)
{
    return std::find(atoms.begin(), atoms.end(), atom) != atoms.end();
}

class DialogsUnderX : public testing::TestWithParam<std::string>
{
protected:
    void SetUp() override
    {
        if (!GetParam().empty() && !e2e::WindowManager::Installed(GetParam()))
            GTEST_SKIP() << GetParam() << " is not installed";
        ASSERT_TRUE(x.IsUp());
        manager = std::make_unique<e2e::WindowManager>(x, GetParam());
        ASSERT_TRUE(manager->IsUp()) << GetParam() << " did not take the screen";
        // A home of its own with one file that is no picture: the panels open there.
        home = x.Folder() + "/home";
        fs::create_directories(home);
        std::ofstream(home + "/notes.txt") << "no picture in here";
        trace = x.Folder() + "/trace.txt";
        program = x.Start({e2e::ProgramBinary()}, trace, {"HOME=" + home});
        ASSERT_TRUE(e2e::WaitUntil([&] { return !x.FindWindow(kMain).empty(); }, 60s))
            << x.ErrorsOf(e2e::ProgramBinary());
        main = x.FindWindow(kMain);
        ASSERT_TRUE(facts.IsOpen());
        // Under a manager the window is where it placed it, once it stays there.
        ASSERT_TRUE(e2e::WaitUntil([&] {
            int left = 0;
            int top = 0;
            ReadOrigin(main, &left, &top);
            std::this_thread::sleep_for(200ms);
            ReadOrigin(main, &mainLeft, &mainTop);
            return left == mainLeft && top == mainTop;
        }));
    }

    void TearDown() override
    {
        if (program == nullptr)
            return;
        int status = -1;
        if (!program->Exited(&status)) {
            Key("ctrl+q");
            EXPECT_TRUE(e2e::WaitUntil([&] { return program->Exited(&status); }))
                << "the program did not quit";
        }
        EXPECT_EQ(status, 0);
    }

    void ReadOrigin(const std::string& window, int* left, int* top)
    {
        const std::string info = x.X("xwininfo -id " + window);
        auto value = [&](const std::string& key) {
            const size_t at = info.find(key);
            return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + key.size());
        };
        *left = value("Absolute upper-left X:");
        *top = value("Absolute upper-left Y:");
    }

    void Key(const std::string& keys) { x.X("xdotool key --delay 60 " + keys); }

    // Clicks at a place given in the window's own coordinates; `clicks` takes xdotool's click
    // options and button.
    void ClickIn(const std::string& window, int atX, int atY, const std::string& clicks = "1")
    {
        int left = 0;
        int top = 0;
        ReadOrigin(window, &left, &top);
        x.X("xdotool mousemove " + std::to_string(left + atX) + " " + std::to_string(top + atY) + " click "
            + clicks);
    }

    void ClickMain(int windowX, int windowY)
    {
        x.X("xdotool mousemove " + std::to_string(mainLeft + windowX) + " "
            + std::to_string(mainTop + windowY) + " click 1");
    }

    unsigned long Id(const std::string& window) { return std::stoul(window); }

    bool Shown(const char* title) { return !x.FindWindow(title).empty(); }

    // Opens notes.txt as a background picture with the keyboard: the main window's thread then
    // waits in "Could not load the image.".
    unsigned long RaiseTheAlert()
    {
        Key("ctrl+o");
        EXPECT_TRUE(e2e::WaitUntil([&] { return Shown(kOpen); })) << ReadFile(trace);
        EXPECT_EQ(facts.TransientFor(Id(x.FindWindow(kOpen))), Id(main));
        std::this_thread::sleep_for(300ms);
        x.X("xdotool type --delay 60 not");
        Key("Return");
        EXPECT_TRUE(e2e::WaitUntil([&] { return facts.Alerts().size() == 1; })) << ReadFile(trace);
        const std::vector<unsigned long> alerts = facts.Alerts();
        return alerts.empty() ? 0 : alerts.front();
    }

    // The main window answers the keyboard: Ctrl+S shows the save panel, Escape hides it.
    void ExpectCtrlSAnswered()
    {
        Key("ctrl+s");
        ASSERT_TRUE(e2e::WaitUntil([&] { return Shown(kSave); }, 10s)) << "Ctrl+S went unanswered";
        Key("Escape");
        ASSERT_TRUE(e2e::WaitUntil([&] { return !Shown(kSave); }, 10s));
    }

    e2e::XSession x;
    e2e::WindowFacts facts {x};
    std::unique_ptr<e2e::WindowManager> manager;
    std::string home;
    std::string trace;
    e2e::Child* program = nullptr;
    std::string main;
    int mainLeft = 0;
    int mainTop = 0;
};

TEST_P(DialogsUnderX, AlertStaysAboveItsWindowAndClosesByEscapeAndByTheCloseButton)
{
    const unsigned long alert = RaiseTheAlert();
    ASSERT_NE(alert, 0u);
    EXPECT_EQ(facts.TransientFor(alert), Id(main));
    EXPECT_TRUE(Has(facts.Atoms(alert, "_NET_WM_WINDOW_TYPE"), "_NET_WM_WINDOW_TYPE_DIALOG"));
    EXPECT_TRUE(Has(facts.Atoms(alert, "_NET_WM_STATE"), "_NET_WM_STATE_MODAL"));

    // "Clear", away from the alert: the alert stays above and keeps the keyboard.
    ClickMain(50, 385);
    std::this_thread::sleep_for(500ms);
    EXPECT_GT(facts.StackingPlace(alert), facts.StackingPlace(Id(main)));
    Key("Escape");
    EXPECT_TRUE(e2e::WaitUntil([&] { return facts.Alerts().empty(); })) << "Escape left the alert open";
    ExpectCtrlSAnswered();

    const unsigned long second = RaiseTheAlert();
    ASSERT_NE(second, 0u);
    facts.SendDeleteWindow(second);
    EXPECT_TRUE(e2e::WaitUntil([&] { return facts.Alerts().empty(); }))
        << "WM_DELETE_WINDOW left the alert open";
    ExpectCtrlSAnswered();
}

TEST_P(DialogsUnderX, CtrlSAnswersRightAfterTheSavePanelIsCancelled)
{
    Key("ctrl+s");
    ASSERT_TRUE(e2e::WaitUntil([&] { return Shown(kSave); }));
    const unsigned long panel = Id(x.FindWindow(kSave));
    EXPECT_EQ(facts.TransientFor(panel), Id(main));
    EXPECT_TRUE(Has(facts.Atoms(panel, "_NET_WM_WINDOW_TYPE"), "_NET_WM_WINDOW_TYPE_DIALOG"));
    Key("Escape");
    ASSERT_TRUE(e2e::WaitUntil([&] { return !Shown(kSave); }));
    ExpectCtrlSAnswered();
}

TEST_P(DialogsUnderX, SettingsWindowBelongsToThePanelAndGivesItTheKeyboardBack)
{
    Key("ctrl+s");
    ASSERT_TRUE(e2e::WaitUntil([&] { return Shown(kSave); }));
    const std::string panel = x.FindWindow(kSave);
    // "Settings..." sits at 338, 342 of the panel.
    ClickIn(panel, 338, 342);
    ASSERT_TRUE(e2e::WaitUntil([&] { return Shown("^Translator Settings$"); }));
    const unsigned long settings = Id(x.FindWindow("^Translator Settings$"));
    EXPECT_EQ(facts.TransientFor(settings), Id(panel));
    EXPECT_TRUE(Has(facts.Atoms(settings, "_NET_WM_WINDOW_TYPE"), "_NET_WM_WINDOW_TYPE_DIALOG"));

    facts.SendDeleteWindow(settings);
    ASSERT_TRUE(e2e::WaitUntil([&] { return !Shown("^Translator Settings$"); }));
    // The panel has the keyboard again: Escape cancels it, and then the main window has it.
    std::this_thread::sleep_for(300ms);
    Key("Escape");
    ASSERT_TRUE(e2e::WaitUntil([&] { return !Shown(kSave); }, 10s)) << "Escape did not reach the panel";
    ExpectCtrlSAnswered();
}

TEST_P(DialogsUnderX, EscapeWithTheFormatMenuOpenClosesOnlyTheMenu)
{
    Key("ctrl+s");
    ASSERT_TRUE(e2e::WaitUntil([&] { return Shown(kSave); }));
    // The "Format:" pop-up sits at 155, 333 of the panel.
    ClickIn(x.FindWindow(kSave), 155, 333);
    ASSERT_TRUE(e2e::WaitUntil([&] { return !x.FindWindow("^FormatPopUpMenu$").empty(); }, 10s));
    Key("Escape");
    EXPECT_TRUE(e2e::WaitUntil([&] { return x.FindWindow("^FormatPopUpMenu$").empty(); }, 10s));
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(Shown(kSave)) << "Escape closed the panel with its menu";
    Key("Escape");
    EXPECT_TRUE(e2e::WaitUntil([&] { return !Shown(kSave); }));
}

TEST_P(DialogsUnderX, TwoQuickSavesOverAnExistingNameAskOnceAndSaveOnce)
{
    std::ofstream(home + "/taken.png") << "an older picture";
    Key("ctrl+s");
    ASSERT_TRUE(e2e::WaitUntil([&] { return Shown(kSave); }));
    std::this_thread::sleep_for(300ms);
    x.X("xdotool type --delay 60 taken.png");
    // "Save" sits at 512, 342 of the panel.
    ClickIn(x.FindWindow(kSave), 512, 342, "--repeat 2 --delay 80 1");
    ASSERT_TRUE(e2e::WaitUntil([&] { return facts.Alerts().size() == 1; }));
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(facts.Alerts().size(), 1u);
    // Enter answers the question with its default button, "Replace".
    Key("Return");
    ASSERT_TRUE(e2e::WaitUntil([&] { return Count(ReadFile(trace), "'sfpl'") > 0; })) << ReadFile(trace);
    EXPECT_TRUE(e2e::WaitUntil([&] { return facts.Alerts().empty(); }));
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(Count(ReadFile(trace), "'sfpl'"), 1);
    EXPECT_NE(ReadFile(home + "/taken.png"), "an older picture");
}

INSTANTIATE_TEST_SUITE_P(Managers, DialogsUnderX, testing::Values(std::string(), std::string("openbox")),
    [](const testing::TestParamInfo<std::string>& info) {
        return info.param.empty() ? "NoManager" : info.param;
    });

} // namespace
