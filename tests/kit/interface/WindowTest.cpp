// Windows on the headless screen, driven through the harness: routing of the
// pointer and keys, focus navigation, updates and presenting, shortcuts, the
// default button and closing.
#include <AppRunner.h>
#include <Person.h>

#include <Application.h>
#include <Bitmap.h>
#include <Button.h>
#include <CheckRecorder.h>
#include <Message.h>
#include <View.h>
#include <Window.h>

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

constexpr const char* kTitle = "Routing";
constexpr uint32 kShortcutCommand = 'shct';
constexpr uint32 kButtonCommand = 'bttn';
constexpr uint32 kQueuedAtConstruction = 'init';

// A view that fills itself with its colour and writes down what happens to it.
class RecordingView : public BView
{
public:
    RecordingView(BRect frame, const char* name, rgb_color color, uint32 flags = B_WILL_DRAW | B_NAVIGABLE)
        : BView(frame, name, B_FOLLOW_LEFT | B_FOLLOW_TOP, flags)
        , fColor(color)
    {
        SetViewColor(color);
    }

    void Draw(BRect update) override
    {
        draws++;
        lastUpdate = update;
        SetHighColor(fColor);
        FillRect(Bounds());
    }
    void MouseDown(BPoint where) override
    {
        events.push_back("down " + std::to_string(int(where.x)) + "," + std::to_string(int(where.y)));
        if (takesFocus)
            MakeFocus(true);
        if (captures)
            SetMouseEventMask(B_POINTER_EVENTS);
    }
    void MouseUp(BPoint where) override
    {
        events.push_back("up " + std::to_string(int(where.x)) + "," + std::to_string(int(where.y)));
    }
    void MouseMoved(BPoint, uint32 transit, const BMessage*) override
    {
        if (transit != B_INSIDE_VIEW) // only the changes, to keep the record short
            events.push_back("transit " + std::to_string(transit));
        else
            insideMoves++;
    }
    void KeyDown(const char* bytes, int32 numBytes) override
    {
        events.push_back("key " + std::string(bytes, numBytes));
    }
    void SetColor(rgb_color color)
    {
        fColor = color;
        Invalidate();
    }

    std::vector<std::string> events;
    int draws = 0;
    int insideMoves = 0;
    BRect lastUpdate;
    bool takesFocus = true;
    bool captures = false;

private:
    rgb_color fColor;
};

const rgb_color kRed = {255, 0, 0, 255};
const rgb_color kGreen = {0, 255, 0, 255};
const rgb_color kBlue = {0, 0, 255, 255};
const rgb_color kYellow = {255, 255, 0, 255};
const rgb_color kPanel = {216, 216, 216, 255};

// The main window's arrangement in small: fields first, then a canvas, then a
// full-size panel without B_WILL_DRAW added last, holding a box with a radio.
class RoutingWindow : public BWindow
{
public:
    RoutingWindow()
        : BWindow(BRect(200, 150, 499, 349), kTitle, B_TITLED_WINDOW, B_NOT_RESIZABLE | B_NOT_ZOOMABLE)
    {
        AddChild(new RecordingView(BRect(10, 10, 89, 29), "field1", kRed));
        AddChild(new RecordingView(BRect(10, 40, 89, 59), "field2", kGreen));
        AddChild(new RecordingView(BRect(150, 10, 289, 149), "canvas", kBlue, B_WILL_DRAW));
        BView* panel = new BView(Bounds(), nullptr, B_FOLLOW_LEFT | B_FOLLOW_TOP, 0);
        panel->SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
        AddChild(panel);
        BView* box = new RecordingView(BRect(10, 80, 109, 179), "box", kYellow, B_WILL_DRAW);
        panel->AddChild(box);
        box->AddChild(new RecordingView(BRect(5, 5, 54, 24), "radio", kGreen));
        AddChild(new BButton(BRect(10, 185, 89, 199), "button", "Go", new BMessage(kButtonCommand)));
        // Before the window's thread exists: handled once Show() starts it.
        PostMessage(kQueuedAtConstruction);
    }

    void MessageReceived(BMessage* message) override
    {
        received.push_back(message->what);
        BWindow::MessageReceived(message);
    }
    bool QuitRequested() override { return allowQuit; }

    std::vector<uint32> received;
    bool allowQuit = false;
};

class RoutingApp : public BApplication
{
public:
    RoutingApp()
        : BApplication("application/x-vnd.gyrelle-routing-test")
    {
        window = new RoutingWindow();
        window->Show();
    }
    RoutingWindow* window;
};

class WindowRouting : public testing::Test
{
protected:
    void SetUp() override
    {
        fRunner = std::make_unique<harness::AppRunner>([] { return new RoutingApp(); });
        ASSERT_TRUE(fRunner->IsRunning());
        ASSERT_TRUE(fPerson.WaitIdle());
        fWindow = fPerson.windows.WindowByTitle(kTitle);
        ASSERT_TRUE(fWindow.IsValid());
    }
    void TearDown() override
    {
        fPerson.windows.WithWindow(
            fWindow, [](BWindow* w) { static_cast<RoutingWindow*>(w)->allowQuit = true; });
        EXPECT_TRUE(fRunner->Stop());
    }

    std::vector<std::string> Events(const char* name)
    {
        std::vector<std::string> events;
        fPerson.windows.WithView(name, [&](BView* v) { events = static_cast<RecordingView*>(v)->events; });
        return events;
    }
    std::string Focus()
    {
        std::string name = "(none)";
        fPerson.windows.WithWindow(fWindow, [&](BWindow* w) {
            if (w->CurrentFocus() != nullptr && w->CurrentFocus()->Name() != nullptr)
                name = w->CurrentFocus()->Name();
        });
        return name;
    }
    BPoint OnScreen(BPoint inWindow)
    {
        BRect frame = fPerson.windows.WindowFrame(kTitle);
        return BPoint(frame.left + inWindow.x, frame.top + inWindow.y);
    }

    std::unique_ptr<harness::AppRunner> fRunner;
    harness::Person fPerson;
    BMessenger fWindow;
};

TEST_F(WindowRouting, ThePanelAddedLastStaysUnderTheOtherViews)
{
    // Painted: each view its colour, the panel grey where nothing else lies.
    EXPECT_EQ(fPerson.screen.PixelAt(OnScreen(BPoint(20, 20))), kRed);
    EXPECT_EQ(fPerson.screen.PixelAt(OnScreen(BPoint(20, 50))), kGreen);
    EXPECT_EQ(fPerson.screen.PixelAt(OnScreen(BPoint(200, 100))), kBlue);
    EXPECT_EQ(fPerson.screen.PixelAt(OnScreen(BPoint(100, 170))), kYellow); // the box
    EXPECT_EQ(fPerson.screen.PixelAt(OnScreen(BPoint(20, 90))), kGreen); // the radio in the box
    EXPECT_EQ(fPerson.screen.PixelAt(OnScreen(BPoint(120, 60))), kPanel);

    // Clicked: the view under the pointer gets it, in its own coordinates.
    ASSERT_TRUE(fPerson.ClickInWindow(kTitle, BPoint(30, 15)));
    ASSERT_TRUE(fPerson.ClickInWindow(kTitle, BPoint(25, 95)));
    EXPECT_EQ(
        Events("field1"), (std::vector<std::string> {"transit 0", "down 20,5", "up 20,5", "transit 2"}));
    EXPECT_EQ(Events("radio"), (std::vector<std::string> {"transit 0", "down 10,10", "up 10,10"}));
    EXPECT_TRUE(Events("box").empty());
    EXPECT_TRUE(Events("canvas").empty());
}

TEST_F(WindowRouting, KeysGoToTheFocusAndTabWalksTheTree)
{
    ASSERT_TRUE(fPerson.ClickView("field2"));
    EXPECT_EQ(Focus(), "field2");
    fPerson.Type("aé");
    EXPECT_EQ(Events("field2").back(), "key é");
    EXPECT_EQ(Events("field2")[Events("field2").size() - 2], "key a");
    EXPECT_TRUE(std::none_of(Events("field1").begin(), Events("field1").end(),
        [](const std::string& e) { return e.rfind("key", 0) == 0; }));

    // Tree order of B_NAVIGABLE views: field1, field2, the radio in the panel's box
    // (the panel was added before the button), then the button.
    std::vector<std::string> forward;
    for (int i = 0; i < 4; i++) {
        fPerson.Press(std::string(1, char(B_TAB)));
        forward.push_back(Focus());
    }
    EXPECT_EQ(forward, (std::vector<std::string> {"radio", "button", "field1", "field2"}));
    fPerson.Press(std::string(1, char(B_TAB)), B_SHIFT_KEY);
    EXPECT_EQ(Focus(), "field1");
}

TEST_F(WindowRouting, PointerCaptureFollowsTheDrag)
{
    fPerson.windows.WithView("field1", [](BView* v) { static_cast<RecordingView*>(v)->captures = true; });
    fPerson.mouse.Drag(OnScreen(BPoint(20, 20)), OnScreen(BPoint(200, 100)), 4);
    ASSERT_TRUE(fPerson.WaitIdle());
    std::vector<std::string> events = Events("field1");
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "up 190,90"); // released over the canvas, still told to field1
    EXPECT_NE(std::find(events.begin(), events.end(), "transit 2"), events.end());
    for (const std::string& e : Events("canvas"))
        EXPECT_NE(e.rfind("down", 0), 0u) << e;
    EXPECT_TRUE(std::none_of(Events("canvas").begin(), Events("canvas").end(),
        [](const std::string& e) { return e.rfind("up", 0) == 0; }));
}

TEST_F(WindowRouting, InvalidateRepaintsAndForeignDrawingIsPresented)
{
    fPerson.windows.WithView("field1", [](BView* v) { static_cast<RecordingView*>(v)->SetColor(kBlue); });
    ASSERT_TRUE(fPerson.WaitIdle());
    EXPECT_EQ(fPerson.screen.PixelAt(OnScreen(BPoint(20, 20))), kBlue);

    // Drawing outside Draw() from this thread, with the window locked, as the
    // program's drawing thread does: shown once the window's thread presents it.
    fPerson.windows.WithView("canvas", [](BView* v) {
        v->SetHighColor(kRed);
        v->FillRect(BRect(0, 0, 9, 9));
    });
    ASSERT_TRUE(fPerson.WaitIdle());
    EXPECT_EQ(fPerson.screen.PixelAt(OnScreen(BPoint(155, 15))), kRed);
    EXPECT_EQ(fPerson.screen.PixelAt(OnScreen(BPoint(165, 25))), kBlue);

    // Drawing into a bitmap and laying it on the canvas the same way.
    BBitmap bitmap(BRect(0, 0, 3, 3), B_RGB32);
    uint32* pixels = static_cast<uint32*>(bitmap.Bits());
    for (int i = 0; i < 16; i++)
        pixels[i] = 0xFF00FF00u;
    fPerson.windows.WithView("canvas", [&](BView* v) { v->DrawBitmap(&bitmap, BPoint(20, 20)); });
    ASSERT_TRUE(fPerson.WaitIdle());
    EXPECT_EQ(fPerson.screen.PixelAt(OnScreen(BPoint(172, 32))), kGreen);
}

TEST_F(WindowRouting, ShortcutsAndTheDefaultButton)
{
    fPerson.windows.WithWindow(fWindow, [](BWindow* w) {
        w->AddShortcut('k', 0, new BMessage(kShortcutCommand));
        w->SetDefaultButton(static_cast<BButton*>(w->FindView("button")));
    });
    ASSERT_TRUE(fPerson.ClickView("field1"));
    fPerson.Shortcut('K');
    fPerson.Shortcut('k', B_SHIFT_KEY); // another combination: nothing
    fPerson.Press(std::string(1, char(B_ENTER)));
    std::vector<uint32> received;
    fPerson.windows.WithWindow(
        fWindow, [&](BWindow* w) { received = static_cast<RoutingWindow*>(w)->received; });
    EXPECT_EQ(std::count(received.begin(), received.end(), kShortcutCommand), 1);
    EXPECT_EQ(std::count(received.begin(), received.end(), kButtonCommand), 1);
    // The matched shortcut and Enter did not reach the focus view; the command key
    // combination without a shortcut did, as editing views need.
    std::vector<std::string> keys;
    for (const std::string& e : Events("field1")) {
        if (e.rfind("key", 0) == 0)
            keys.push_back(e);
    }
    EXPECT_EQ(keys, (std::vector<std::string> {"key k"}));
}

TEST_F(WindowRouting, MessagesQueuedBeforeShowAreHandled)
{
    std::vector<uint32> received;
    bool hidden = true;
    fPerson.windows.WithWindow(fWindow, [&](BWindow* w) {
        received = static_cast<RoutingWindow*>(w)->received;
        hidden = w->IsHidden();
    });
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.front(), kQueuedAtConstruction);
    EXPECT_FALSE(hidden);
}

TEST_F(WindowRouting, CloseRequestAsksQuitRequested)
{
    fWindow.SendMessage(B_QUIT_REQUESTED);
    ASSERT_TRUE(fPerson.WaitIdle());
    EXPECT_TRUE(fPerson.windows.WindowByTitle(kTitle).IsValid()); // refused: still there
    fPerson.windows.WithWindow(fWindow, [](BWindow* w) { static_cast<RoutingWindow*>(w)->allowQuit = true; });
    fWindow.SendMessage(B_QUIT_REQUESTED);
    ASSERT_TRUE(harness::Idle::WaitFor([&] { return !fPerson.windows.WindowByTitle(kTitle).IsValid(); }));
}

// A view added to a running window by a thread that has not locked it is refused, and a
// checked build says why.
TEST_F(WindowRouting, AddingAViewWithoutTheWindowsLockIsRefused)
{
    BWindow* window = nullptr;
    fPerson.windows.WithWindow(fWindow, [&](BWindow* w) { window = w; });
    ASSERT_NE(window, nullptr);
    BView view(BRect(0, 0, 9, 9), "late", B_FOLLOW_NONE, 0);
    kit::CheckRecorder checks;
    window->AddChild(&view);
    EXPECT_EQ(view.Window(), nullptr);
    if (kit::kChecksEnabled) {
        EXPECT_EQ(checks.Messages(),
            std::vector<std::string> {"BView::AddChild: view \"late\" is added to the window "
                                      "\"Routing\", which the calling thread has not locked"});
    }
}

} // namespace
