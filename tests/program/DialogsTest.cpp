// Alerts and panels as dialogs of the main window: they close its menus, stay above it and
// take its input while they wait, close by Escape and by the window manager's close button,
// and the save panel's name follows the chosen format.
#include <MessageFilter.h>
#include <TextControl.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "HeadlessDisplay.h"
#include "MenuDriver.h"
#include "ProgramFixture.h"
#include "TranslatorSavePanel.h"

namespace {

namespace fs = std::filesystem;

const char* const kMainTitle = "Gyrelle v1.5";
const char* const kSaveTitle = "Save Image";
const char* const kSettingsTitle = "Translator Settings";
const char* const kNotAPicture = "Could not load the image.";

// Counts the SAVE_PANEL_DONE messages that reach the main window (read with it locked).
class SaveCounter : public BMessageFilter
{
public:
    explicit SaveCounter(int* count)
        : BMessageFilter(SAVE_PANEL_DONE)
        , fCount(count)
    {
    }

    filter_result Filter(BMessage*, BHandler**) override
    {
        (*fCount)++;
        return B_DISPATCH_MESSAGE;
    }

private:
    int* fCount;
};

class DialogsTest : public ProgramTest
{
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        char pattern[] = "/tmp/gyrelle-dialogs-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        notAPicture = folder + "/notes.txt";
        std::ofstream(notAPicture) << "no picture in here";
    }

    void TearDown() override
    {
        ProgramTest::TearDown();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    static HeadlessScreen& Screen() { return harness::HeadlessDisplay::Screen(); }

    // Drops the file that is no picture on the canvas; the window's thread then waits in the
    // alert that says so.
    void DropNoPicture()
    {
        const BRect canvas = person.windows.ViewFrameOnScreen("Drawing", kMainTitle);
        ASSERT_TRUE(canvas.IsValid());
        Screen().DropFiles(canvas.LeftTop() + BPoint(250, 250), {notAPicture});
        ASSERT_TRUE(alerts.WaitForAlert(&alert, kNotAPicture));
    }

    HeadlessWindow Shown(const std::string& title)
    {
        for (const HeadlessWindow& w : Screen().Windows()) {
            if (w.visible && w.title == title)
                return w;
        }
        return HeadlessWindow();
    }

    // Where the window is in the stacking order, 0 the top-most; -1 when it is not shown.
    int StackPlace(uint32 id)
    {
        int place = 0;
        for (const HeadlessWindow& w : Screen().Windows()) {
            if (!w.visible)
                continue;
            if (w.id == id)
                return place;
            place++;
        }
        return -1;
    }

    // The window answers a shortcut again: Ctrl+S shows the save panel.
    void ExpectShortcutsAnswered()
    {
        ASSERT_TRUE(person.WaitIdle());
        person.Shortcut('s');
        ASSERT_TRUE(person.WaitIdle());
        EXPECT_TRUE(window->savepanel->IsShowing());
    }

    void ShowSavePanel()
    {
        ASSERT_TRUE(menus.Invoke("File/Save As...", kMainTitle));
        ASSERT_TRUE(person.WaitIdle());
        ASSERT_TRUE(window->savepanel->IsShowing());
    }

    void SetName(const std::string& name)
    {
        ASSERT_TRUE(person.windows.WithView(
            "text view", [&](BView* view) { static_cast<BTextControl*>(view)->SetText(name.c_str()); },
            kSaveTitle));
    }

    std::string Name()
    {
        std::string name;
        EXPECT_TRUE(person.windows.WithView(
            "text view", [&](BView* view) { name = static_cast<BTextControl*>(view)->Text(); }, kSaveTitle));
        return name;
    }

    std::string folder;
    std::string notAPicture;
    harness::AlertInfo alert;
    harness::MenuDriver menus;
    harness::AlertDriver alerts;
};

TEST_F(DialogsTest, AlertThatOpensWhileAMenuIsOpenClosesTheMenuAndIsAnswered)
{
    ASSERT_TRUE(menus.Open("Layers", kMainTitle));
    ASSERT_TRUE(menus.AnyMenuOpen());
    DropNoPicture();
    EXPECT_FALSE(menus.AnyMenuOpen());
    ASSERT_TRUE(alerts.Press("OK", kNotAPicture));
    EXPECT_TRUE(alerts.WaitForNoAlert());
    ExpectShortcutsAnswered();
}

TEST_F(DialogsTest, AlertBelongsToItsWindowAndStaysAboveItAfterAClickOnTheWindow)
{
    // Found while the window is free: it stays locked while it waits in the alert.
    const BRect draw = person.windows.ViewFrameOnScreen("draw", kMainTitle);
    DropNoPicture();
    const HeadlessWindow main = Shown(kMainTitle);
    const HeadlessWindow shown = Shown("");
    ASSERT_EQ(shown.id, alert.windowId);
    EXPECT_EQ(shown.owner, main.id);

    // A click on "Draw!" of the waiting window: the alert comes forward, nothing is drawn.
    person.mouse.Click(BPoint(int(draw.left + draw.Width() / 2), int(draw.top + draw.Height() / 2)));
    ASSERT_TRUE(alerts.WaitForAlert(nullptr, kNotAPicture));
    EXPECT_TRUE(harness::Idle::WaitFor([&] { return Screen().ActiveWindow() == alert.windowId; }));
    EXPECT_LT(StackPlace(alert.windowId), StackPlace(main.id));

    // Keys meant for the window reach the alert: Return answers it.
    person.keys.Press("\n");
    EXPECT_TRUE(alerts.WaitForNoAlert());
    ASSERT_TRUE(person.WaitIdle());
    EXPECT_EQ(Screen().ActiveWindow(), main.id);
    EXPECT_FALSE(Drawing());
    EXPECT_EQ(Locked([&] { return overall_number; }), 1) << "the click drew a curve";
}

struct CloseCase
{
    const char* name;
    bool byCloseButton; // else by Escape
};

void PrintTo(const CloseCase& c, std::ostream* out)
{
    *out << c.name;
}

class AlertCloseTest : public DialogsTest, public testing::WithParamInterface<CloseCase>
{
};

TEST_P(AlertCloseTest, OneButtonAlertClosesAsIfItsButtonWasPressed)
{
    DropNoPicture();
    if (GetParam().byCloseButton)
        Screen().RequestClose(alert.windowId);
    else
        person.keys.Press(std::string(1, char(B_ESCAPE)));
    EXPECT_TRUE(alerts.WaitForNoAlert());
    ExpectShortcutsAnswered();
}

INSTANTIATE_TEST_SUITE_P(Dialogs, AlertCloseTest,
    testing::Values(CloseCase {"Escape", false}, CloseCase {"CloseButton", true}),
    [](const testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

TEST_F(DialogsTest, PanelsAndTheSettingsWindowBelongToTheWindowThatOpenedThem)
{
    const uint32 main = Shown(kMainTitle).id;
    ASSERT_TRUE(menus.Invoke("File/Open as background...", kMainTitle));
    ASSERT_TRUE(person.WaitIdle());
    EXPECT_EQ(Shown("Open").owner, main);
    person.keys.Press(std::string(1, char(B_ESCAPE)));
    ASSERT_TRUE(person.WaitIdle());

    ShowSavePanel();
    const HeadlessWindow panel = Shown(kSaveTitle);
    EXPECT_EQ(panel.owner, main);
    ASSERT_TRUE(menus.ChooseFromField("FormatMenuField", "PNG image", kSaveTitle));
    ASSERT_TRUE(person.ClickView("Settings", kSaveTitle));
    EXPECT_EQ(Shown(kSettingsTitle).owner, panel.id);
}

TEST_F(DialogsTest, EscapeWithTheFormatMenuOpenClosesTheMenuOnly)
{
    ShowSavePanel();
    ASSERT_TRUE(person.ClickView("FormatMenuField", kSaveTitle));
    ASSERT_TRUE(menus.AnyMenuOpen());
    person.Press(std::string(1, char(B_ESCAPE)));
    EXPECT_FALSE(menus.AnyMenuOpen());
    EXPECT_TRUE(window->savepanel->IsShowing());
    person.Press(std::string(1, char(B_ESCAPE)));
    EXPECT_FALSE(window->savepanel->IsShowing());
}

class QuickSavesTest : public DialogsTest, public testing::WithParamInterface<bool>
{
};

// Both presses reach the panel before the question is on screen.
TEST_P(QuickSavesTest, TwoQuickSavesOverAnExistingNameAskOnceAndSaveOnce)
{
    const bool byKeyboard = GetParam();
    int saves = 0;
    Locked([&] { window->AddCommonFilter(new SaveCounter(&saves)); });
    std::ofstream(folder + "/taken.png") << "an older picture";
    ShowSavePanel();
    window->savepanel->SetPanelDirectory(folder.c_str());
    SetName("taken.png");
    ASSERT_TRUE(person.WaitIdle());

    const BRect save = person.windows.ViewFrameOnScreen("default button", kSaveTitle);
    ASSERT_TRUE(save.IsValid());
    const BPoint middle(int(save.left + save.Width() / 2), int(save.top + save.Height() / 2));
    for (int i = 0; i < 2; i++) {
        if (byKeyboard)
            person.keys.Press("\n");
        else
            person.mouse.Click(middle);
    }
    ASSERT_TRUE(person.WaitIdle());
    // Keys go to the window in front, so a second Enter that comes after the question is up
    // answers it with its default button, Replace, as typing ahead does in any dialog; the
    // clicks, which a blocked panel never takes, show that the question is asked once.
    const std::vector<harness::AlertInfo> open = alerts.OpenAlerts();
    if (byKeyboard && open.empty()) {
        EXPECT_EQ(Locked([&] { return saves; }), 1);
        return;
    }
    ASSERT_EQ(open.size(), 1u);
    ASSERT_TRUE(alerts.Press("Replace", "already exists"));
    EXPECT_TRUE(alerts.WaitForNoAlert());
    ASSERT_TRUE(person.WaitIdle());
    EXPECT_EQ(Locked([&] { return saves; }), 1);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, QuickSavesTest, testing::Values(false, true),
    [](const testing::TestParamInfo<bool>& info) { return std::string(info.param ? "Enter" : "Clicks"); });

TEST_F(DialogsTest, ChoosingAFormatGivesTheNameThatFormatsExtension)
{
    struct Case
    {
        const char* typed;
        const char* format;
        const char* expected;
    };
    const Case cases[] = {
        {"x.png", "JPEG image", "x.jpg"},
        {"x.jpg", "PNG image", "x.png"},
        {"Spiral.PNG", "TGA image", "Spiral.tga"},
        {"x", "JPEG image", "x"},
        {"notes.draft", "PNG image", "notes.draft"},
    };
    ShowSavePanel();
    for (const Case& c : cases) {
        SetName(c.typed);
        ASSERT_TRUE(menus.ChooseFromField("FormatMenuField", c.format, kSaveTitle)) << c.format;
        EXPECT_EQ(Name(), c.expected) << c.typed << " as " << c.format;
    }
}

} // namespace
