// The X11 backend against a real X server (Xvfb, started by each test): frames on screen,
// hints seen by other clients, repaints from the server's copy, real input through xdotool,
// close requests, menus, the clipboard and the primary selection between two programs, and
// drops between windows.
#include "HeadlessFixture.h"

#include "x11/X11Backend.h"

#include <AppDefs.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include "SelectionPeer.h"
#include "XSession.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

// The place and size of the test window on the screen; its last pixel is (322, 226).
constexpr int32 kLeft = 123, kTop = 77, kWidth = 200, kHeight = 150;

// Makes the colour from the place, red from x and green from y, so that a shifted or wrongly
// strided frame shows up as wrong pixels. Width and height are under 256, so no two pixels of the
// frame are alike: (20, 20) is 0xff141440.
uint32 PatternPixel(int32 x, int32 y)
{
    return 0xff000000u | uint32(x & 0xff) << 16 | uint32(y & 0xff) << 8 | 0x40u;
}

// The pattern with one part changed to blue.
constexpr ServerRect kChangedPart {10, 10, 59, 39};

// The edges are inclusive, so the part is 50 by 30 pixels. Its blue byte is 0xff where the pattern
// has 0x40, so each pixel in it differs from the first frame.
uint32 ChangedPatternPixel(int32 x, int32 y)
{
    const bool changed = x >= kChangedPart.left && x <= kChangedPart.right && y >= kChangedPart.top
        && y <= kChangedPart.bottom;
    return changed ? 0xff0000ffu : PatternPixel(x, y);
}

using PixelFunction = uint32 (*)(int32 x, int32 y);

// Rows follow each other without padding, which makes the stride kWidth * 4 bytes, as Present()
// passes it on.
std::vector<uint32> Frame(PixelFunction pixel)
{
    std::vector<uint32> frame(size_t(kWidth) * kHeight);
    for (int32 y = 0; y < kHeight; y++) {
        for (int32 x = 0; x < kWidth; x++)
            frame[size_t(y) * kWidth + size_t(x)] = pixel(x, y);
    }
    return frame;
}

// Gives each test an X server of its own, a DisplayServer connected to it, and fDisplay, a plain
// Xlib connection that plays another client: it reads pixels, sends events and covers windows.
// What one client asks for shows to another only after the X server has handled it, so the helpers
// poll for an effect instead of checking once.
class X11BackendTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps gtest from running the test body, which uses fServer and
        // fDisplay without checks. TearDown still runs, hence its test of fDisplay for null.
        ASSERT_TRUE(fSession.IsUp()) << "Xvfb did not start";
        fServer = StartServer(true);
        ASSERT_EQ(fServer->InitCheck(), B_OK) << fServer->InitError();
        fDisplay = XOpenDisplay(fSession.Display().c_str());
        ASSERT_NE(fDisplay, nullptr);
    }

    void TearDown() override
    {
        // The servers go before the logs, as they post to them and Stop() ends a log for good.
        fServer.reset();
        fOtherServer.reset();
        if (fDisplay != nullptr)
            XCloseDisplay(fDisplay);
        for (MessageLog* log : fLogs)
            log->Stop();
    }

    std::unique_ptr<DisplayServer> StartServer(bool shm)
    {
        // `shm` picks how frames travel to the X server, through shared memory or by plain puts.
        // Each call opens another connection to the same display, so a second server can stand for
        // a second program.
        return std::make_unique<DisplayServer>(std::make_unique<server::X11Backend>(fSession.Display(), shm));
    }

    // Replaces the target in its own copy of `params` with a new log, which must exist before the
    // window does. The log is kept in fLogs for TearDown to stop. The window is shown at once,
    // before it has a frame.
    uint32 MakeWindow(DisplayServer& server, WindowParams params, MessageLog** log)
    {
        *log = MessageLog::Start(params.title.c_str());
        fLogs.push_back(*log);
        params.target = (*log)->Messenger();
        const uint32 id = server.CreateWindow(params);
        server.ShowWindow(id);
        return id;
    }

    // A shown window at kLeft, kTop with the test pattern presented; returns its X window.
    Window ShowPatternWindow(
        const std::string& title, bool resizable, MessageLog** log, uint32* idOut = nullptr)
    {
        WindowParams params;
        params.frame = BRect(kLeft, kTop, kLeft + kWidth - 1, kTop + kHeight - 1);
        params.title = title;
        params.resizable = resizable;
        // The window is shown first and gets its frame afterwards, the reverse of
        // ShowWithFirstFrame().
        const uint32 id = MakeWindow(*fServer, params, log);
        if (idOut != nullptr)
            *idOut = id;
        Present(id, Frame(PatternPixel));
        return FindWindow(title);
    }

    // A window at kLeft, kTop with the test pattern presented before it is shown, as a program
    // shows its first window; returns its id.
    uint32 ShowWithFirstFrame(const std::string& title, MessageLog** log)
    {
        *log = MessageLog::Start(title.c_str());
        fLogs.push_back(*log);
        WindowParams params;
        params.frame = BRect(kLeft, kTop, kLeft + kWidth - 1, kTop + kHeight - 1);
        params.title = title;
        params.target = (*log)->Messenger();
        // The order create, present, show is what matters here; MakeWindow() shows the window at
        // once and so can't be used.
        const uint32 id = fServer->CreateWindow(params);
        Present(id, Frame(PatternPixel));
        fServer->ShowWindow(id);
        return id;
    }

    // `frame` must hold kWidth by kHeight pixels. `dirty` points to a single rectangle; null, with
    // a count of 0, stands for the whole frame.
    void Present(uint32 id, const std::vector<uint32>& frame, const ServerRect* dirty = nullptr)
    {
        fServer->Present(id, reinterpret_cast<const uint8*>(frame.data()), kWidth, kHeight, kWidth * 4, dirty,
            dirty != nullptr ? 1 : 0);
        fServer->Sync();
    }

    // Polls, as the window may not be known to the X server yet. The session gives the id as text;
    // 0, which is no window's id in X, says that it never turned up.
    Window FindWindow(const std::string& title)
    {
        std::string found;
        e2e::WaitUntil([&] { return !(found = fSession.FindWindow(title)).empty(); });
        return found.empty() ? 0 : Window(std::stoul(found));
    }

    // Counts the pixels of the window that differ from `expected`.
    int CountWrongPixels(Window window, PixelFunction expected = PatternPixel)
    {
        XImage* image = XGetImage(fDisplay, window, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
        // No image counts as wholly wrong, so a caller that polls goes on waiting and doesn't take
        // it for a match.
        if (image == nullptr)
            return kWidth * kHeight;
        int wrong = 0;
        for (int32 y = 0; y < kHeight; y++) {
            for (int32 x = 0; x < kWidth; x++) {
                // Compares the three colour bytes alone: the top byte of an X pixel need not hold
                // the 0xff that the patterns have there.
                if ((XGetPixel(image, x, y) & 0xffffff) != (expected(x, y) & 0xffffff))
                    wrong++;
            }
        }
        XDestroyImage(image);
        return wrong;
    }

    // True as soon as no pixel is wrong, false when ten seconds pass without that.
    bool PatternShown(Window window, PixelFunction expected = PatternPixel)
    {
        return e2e::WaitUntil(
            [&] { return CountWrongPixels(window, expected) == 0; }, std::chrono::seconds(10));
    }

    // Another client's window covers part of ours and goes away again, and nobody presents;
    // false when the cover never showed.
    bool CoverAndUncover(Window window, PixelFunction shown)
    {
        // override_redirect keeps a window manager from framing or moving the cover. Its green has
        // a blue byte of 0, while the pattern has 0x40 and the changed part 0xff, so a covered
        // pixel can't pass for a right one.
        XSetWindowAttributes attributes {};
        attributes.override_redirect = True;
        attributes.background_pixel = 0x00ff00;
        // Starts at (50, 40) within the test window and reaches past its right and bottom edges,
        // so 150 by 110 of its pixels are hidden.
        const Window cover
            = XCreateWindow(fDisplay, DefaultRootWindow(fDisplay), kLeft + 50, kTop + 40, 300, 300, 0,
                CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
        XMapRaised(fDisplay, cover);
        XSync(fDisplay, False);
        // The cover must be seen before it goes: if it never hid a pixel, a right picture
        // afterwards would say nothing about repainting.
        const bool covered = e2e::WaitUntil([&] { return CountWrongPixels(window, shown) > 0; });
        XDestroyWindow(fDisplay, cover);
        XSync(fDisplay, False);
        // The caller checks with PatternShown() that the uncovered part has come back, with no
        // Present in between.
        return covered;
    }

    std::string Xdotool(const std::string& arguments) { return fSession.X("xdotool " + arguments); }

    // As a member the session outlives TearDown(), so the servers and fDisplay are closed while
    // its X server is still there.
    e2e::XSession fSession;
    std::unique_ptr<DisplayServer> fServer;
    // A second program on the same display; null unless a test starts it.
    std::unique_ptr<DisplayServer> fOtherServer;
    Display* fDisplay = nullptr;
    std::vector<MessageLog*> fLogs;
};

// Runs its tests once with shared memory and once with plain puts: the result must not depend on
// how the pixels travel.
class X11PresentTest : public X11BackendTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(X11PresentTest, FrameReachesTheScreenAndOtherClientsSeeTitlePositionAndFixedSize)
{
    // Takes the place of the shared memory server from SetUp(), which is destroyed once the new
    // one has been made.
    fServer = StartServer(GetParam());
    ASSERT_EQ(fServer->InitCheck(), B_OK);
    EXPECT_EQ(fServer->ScreenFrame(), BRect(0, 0, 1279, 799));
    // The check mark is not in Latin-1, so the title can come back from xprop intact only if it
    // was sent as UTF-8.
    const std::string title = "Gyrelle gear ✓ " + std::to_string(getpid());
    MessageLog* log = nullptr;
    const Window window = ShowPatternWindow(title, false, &log);
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(PatternShown(window));

    // xwininfo and xprop are clients of their own, so they tell what the X server holds and not
    // what the DisplayServer believes.
    const std::string info = fSession.X("xwininfo -id " + std::to_string(window));
    EXPECT_NE(info.find("Absolute upper-left X:  " + std::to_string(kLeft)), std::string::npos) << info;
    EXPECT_NE(info.find("Absolute upper-left Y:  " + std::to_string(kTop)), std::string::npos) << info;
    EXPECT_NE(info.find("Width: " + std::to_string(kWidth)), std::string::npos) << info;
    EXPECT_NE(info.find("Height: " + std::to_string(kHeight)), std::string::npos) << info;

    const std::string props = fSession.X("xprop -id " + std::to_string(window));
    EXPECT_NE(props.find("_NET_WM_NAME(UTF8_STRING) = \"" + title + "\""), std::string::npos) << props;
    // The window was made with `resizable` false. X has no flag for that: a minimum size equal to
    // the maximum tells a window manager that the size is fixed.
    EXPECT_NE(props.find("program specified minimum size: 200 by 150"), std::string::npos) << props;
    EXPECT_NE(props.find("program specified maximum size: 200 by 150"), std::string::npos) << props;
    // Listing this protocol is how a window says that it wants to be asked to close; a manager may
    // otherwise cut the program's connection.
    EXPECT_NE(props.find("WM_DELETE_WINDOW"), std::string::npos) << props;
    EXPECT_NE(props.find("_NET_WM_WINDOW_TYPE_NORMAL"), std::string::npos) << props;
}

// A frame presented before the window is first shown is there as the window maps; the next
// frame replaces it whole, though only a part of it changed; what another window uncovers
// shows the latest frame either way.
TEST_P(X11PresentTest, AFramePresentedBeforeShowingIsThereAsTheWindowMapsAndTheNextReplacesIt)
{
    fServer = StartServer(GetParam());
    ASSERT_EQ(fServer->InitCheck(), B_OK);
    const std::string title = "Gyrelle first frame " + std::to_string(getpid());
    MessageLog* log = nullptr;
    const uint32 id = ShowWithFirstFrame(title, &log);
    const Window window = FindWindow(title);
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(PatternShown(window));
    ASSERT_TRUE(CoverAndUncover(window, PatternPixel));
    EXPECT_TRUE(PatternShown(window));

    // This frame differs from the first one in kChangedPart alone and names just that part as
    // dirty, yet all of the window has to match afterwards.
    Present(id, Frame(ChangedPatternPixel), &kChangedPart);
    EXPECT_TRUE(PatternShown(window, ChangedPatternPixel));
    ASSERT_TRUE(CoverAndUncover(window, ChangedPatternPixel));
    EXPECT_TRUE(PatternShown(window, ChangedPatternPixel));
}

// The names tell the two runs apart in the test output, as Shm and PutImage.
INSTANTIATE_TEST_SUITE_P(SharedMemoryAndPlainPuts, X11PresentTest, ::testing::Values(true, false),
    [](const auto& info) { return info.param ? "Shm" : "PutImage"; });

TEST_F(X11BackendTest, ExposedAreasAreRepaintedFromTheServersCopy)
{
    MessageLog* log = nullptr;
    const Window window = ShowPatternWindow("Gyrelle expose test", true, &log);
    // The frame must be complete before the cover comes, because CoverAndUncover() takes any wrong
    // pixel as a sign of the cover.
    ASSERT_TRUE(PatternShown(window));
    ASSERT_TRUE(CoverAndUncover(window, PatternPixel));
    EXPECT_TRUE(PatternShown(window));
}

TEST_F(X11BackendTest, KeysTypedWithXdotoolArriveAsKeyDownsInTheKitsTerms)
{
    MessageLog* log = nullptr;
    ShowPatternWindow("Gyrelle key test", true, &log);
    // Without a window manager the server gives a shown window the focus itself.
    ASSERT_TRUE(log->WaitFor(B_WINDOW_ACTIVATED).has_value());

    struct Case
    {
        const char* keys;
        std::string bytes;
        uint32 modifiers;
        int32 rawChar;
    };
    // Control doubles as the kit's command key, so ctrl+q is expected with both bits set, and with
    // the left variant of each, since the left key is the one pressed.
    const uint32 command = B_COMMAND_KEY | B_CONTROL_KEY | B_LEFT_COMMAND_KEY | B_LEFT_CONTROL_KEY;
    // `bytes` is what the key types and `rawChar` the key without modifiers: shift+a gives A with
    // 'a'. With the command key held, shift no longer changes the letter, so ctrl+shift+z gives z.
    // The accented letter and the euro sign have no raw character, so 0 is expected.
    const Case cases[] = {
        {"a", "a", 0, 'a'},
        {"shift+a", "A", B_SHIFT_KEY | B_LEFT_SHIFT_KEY, 'a'},
        {"ctrl+q", "q", command, 'q'},
        {"ctrl+shift+z", "z", command | B_SHIFT_KEY | B_LEFT_SHIFT_KEY, 'z'},
        {"alt+x", "x", B_OPTION_KEY | B_LEFT_OPTION_KEY, 'x'},
        {"Return", "\n", 0, B_ENTER},
        {"KP_Enter", "\n", 0, B_ENTER},
        {"BackSpace", "\x08", 0, B_BACKSPACE},
        {"Delete", "\x7f", 0, B_DELETE},
        {"Tab", "\t", 0, B_TAB},
        {"Escape", "\x1b", 0, B_ESCAPE},
        {"Left", "\x1c", 0, B_LEFT_ARROW},
        {"Right", "\x1d", 0, B_RIGHT_ARROW},
        {"Up", "\x1e", 0, B_UP_ARROW},
        {"Down", "\x1f", 0, B_DOWN_ARROW},
        {"Home", "\x01", 0, B_HOME},
        {"End", "\x04", 0, B_END},
        {"Prior", "\x0b", 0, B_PAGE_UP},
        {"Next", "\x0c", 0, B_PAGE_DOWN},
        {"space", " ", 0, ' '},
        {"eacute", "é", 0, 0},
        {"EuroSign", "€", 0, 0},
    };
    // The log keeps its messages, so each case skips the keys of the cases before it. That works
    // only if a held modifier posts no B_KEY_DOWN of its own: one from the shift of shift+a would
    // shift the later cases by one.
    size_t index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        Xdotool(std::string("key ") + c.keys);
        std::optional<BMessage> down = log->WaitFor(B_KEY_DOWN, index);
        std::optional<BMessage> up = log->WaitFor(B_KEY_UP, index);
        index++;
        ASSERT_TRUE(down.has_value());
        ASSERT_TRUE(up.has_value());
        EXPECT_EQ(StringOf(*down, "bytes"), c.bytes);
        EXPECT_EQ(StringOf(*up, "bytes"), c.bytes);
        // Num Lock is masked out, as its state belongs to the keyboard and not to the case.
        EXPECT_EQ(uint32(Int32Of(*down, "modifiers")) & ~uint32(B_NUM_LOCK), c.modifiers);
        EXPECT_EQ(Int32Of(*down, "raw_char"), c.rawChar);
    }

    Xdotool("key F3");
    std::optional<BMessage> function = log->WaitFor(B_KEY_DOWN, index);
    ASSERT_TRUE(function.has_value());
    // Function keys share one byte, so it takes `key` to tell F3 from the others.
    EXPECT_EQ(StringOf(*function, "bytes"), std::string(1, char(B_FUNCTION_KEY)));
    EXPECT_EQ(Int32Of(*function, "key"), B_F3_KEY);
}

// The keyboard is set up once the first frame is on the screen; a window shown with its first
// frame, as a program's first window is, composes through the input method from then on.
TEST_F(X11BackendTest, AWindowShownWithItsFirstFrameComposesKeys)
{
    MessageLog* log = nullptr;
    ShowWithFirstFrame("Gyrelle compose test", &log);
    ASSERT_TRUE(log->WaitFor(B_WINDOW_ACTIVATED).has_value());

    // The dead key types nothing alone and turns the e after it into é. The first B_KEY_DOWN must
    // already be the finished letter, so the dead key may not post one itself.
    Xdotool("key dead_acute e");
    std::optional<BMessage> down = log->WaitFor(B_KEY_DOWN);
    ASSERT_TRUE(down.has_value());
    EXPECT_EQ(StringOf(*down, "bytes"), "é");
}

TEST_F(X11BackendTest, ClicksFromXdotoolArriveWithWindowPointsButtonsAndClickCounts)
{
    MessageLog* log = nullptr;
    ShowPatternWindow("Gyrelle click test", true, &log);
    // xdotool takes screen points: with the window at (123, 77) the pointer goes to (143, 107),
    // which has to come back as (20, 30) in the window.
    Xdotool("mousemove " + std::to_string(kLeft + 20) + " " + std::to_string(kTop + 30) + " click 1");
    std::optional<BMessage> down = log->WaitFor(B_MOUSE_DOWN);
    ASSERT_TRUE(down.has_value());
    EXPECT_EQ(PointOf(*down, "where"), BPoint(20, 30));
    EXPECT_EQ(PointOf(*down, "screen_where"), BPoint(kLeft + 20, kTop + 30));
    EXPECT_EQ(Int32Of(*down, "buttons"), int32(B_PRIMARY_MOUSE_BUTTON));
    EXPECT_EQ(Int32Of(*down, "clicks"), 1);
    std::optional<BMessage> up = log->WaitFor(B_MOUSE_UP);
    ASSERT_TRUE(up.has_value());
    EXPECT_EQ(Int32Of(*up, "buttons"), 0);

    Xdotool("click 3");
    // Press 0 is the left click above.
    std::optional<BMessage> right = log->WaitFor(B_MOUSE_DOWN, 1);
    ASSERT_TRUE(right.has_value());
    EXPECT_EQ(Int32Of(*right, "buttons"), int32(B_SECONDARY_MOUSE_BUTTON));

    // Two presses 60 ms apart, at a new place away from the earlier clicks. They are presses 2 and
    // 3 of the log, counted from 0, so the second is found with a skip of 3.
    Xdotool("mousemove " + std::to_string(kLeft + 60) + " " + std::to_string(kTop + 60)
        + " click --repeat 2 --delay 60 1");
    std::optional<BMessage> second = log->WaitFor(B_MOUSE_DOWN, 3);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(Int32Of(*second, "clicks"), 2);

    // Buttons 4 to 7 are the wheel's notches up, down, left and right.
    const struct
    {
        int button;
        float x, y;
    } notches[] = {{5, 0, 1}, {4, 0, -1}, {6, -1, 0}, {7, 1, 0}};
    for (size_t i = 0; i < std::size(notches); i++) {
        Xdotool("click " + std::to_string(notches[i].button));
        // A notch reaches the server as a button's press and release. The skip of `i` is right
        // only if such a pair makes a single wheel message and the buttons before it made one
        // each.
        std::optional<BMessage> wheel = log->WaitFor(B_MOUSE_WHEEL_CHANGED, i);
        ASSERT_TRUE(wheel.has_value()) << notches[i].button;
        EXPECT_EQ(FloatOf(*wheel, "be:wheel_delta_x"), notches[i].x) << notches[i].button;
        EXPECT_EQ(FloatOf(*wheel, "be:wheel_delta_y"), notches[i].y) << notches[i].button;
    }
}

TEST_F(X11BackendTest, CloseRequestOfTheWindowManagerBecomesQuitRequestedForClosableWindows)
{
    for (bool closable : {true, false}) {
        SCOPED_TRACE(closable ? "closable" : "not closable");
        WindowParams params;
        params.frame = BRect(10, 10, 109, 109);
        // The first window still exists in the second round, and windows are found by title, so
        // the two titles must differ.
        params.title = std::string("Gyrelle close test ") + (closable ? "yes" : "no");
        params.closable = closable;
        MessageLog* log = nullptr;
        MakeWindow(*fServer, params, &log);
        fServer->Sync();
        std::string found;
        ASSERT_TRUE(e2e::WaitUntil([&] { return !(found = fSession.FindWindow(params.title)).empty(); }));

        // Plays the window manager: a WM_PROTOCOLS message that carries WM_DELETE_WINDOW as its
        // first item. Format 32 goes with `data.l`, whose items are of type long whatever the size
        // of that type.
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = Window(std::stoul(found));
        event.xclient.message_type = XInternAtom(fDisplay, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(XInternAtom(fDisplay, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        // With an empty event mask X delivers the event to the client that created the window,
        // here the server under test.
        XSendEvent(fDisplay, event.xclient.window, False, NoEventMask, &event);
        // Xlib buffers requests. The event has to be with the X server before xdotool, on a
        // connection of its own, asks for the move below, or the move would prove nothing about
        // it.
        XSync(fDisplay, False);
        if (closable) {
            EXPECT_TRUE(log->WaitFor(B_QUIT_REQUESTED).has_value());
        } else {
            // Anything the server posts after the request comes after it: a move proves the
            // close request was handled and dropped.
            Xdotool("windowmove " + found + " 40 50");
            ASSERT_TRUE(log->WaitFor(B_WINDOW_MOVED).has_value());
            EXPECT_TRUE(log->Messages(B_QUIT_REQUESTED).empty());
        }
    }
}

TEST_F(X11BackendTest, MovesAndResizesByOthersArePosted)
{
    MessageLog* log = nullptr;
    uint32 id = 0;
    const Window window = ShowPatternWindow("Gyrelle move test", true, &log, &id);
    // A move the program asks for itself is not echoed back to it.
    fServer->MoveWindow(id, BPoint(50, 60));
    fServer->Sync();
    // The own move must be finished before xdotool makes the next one. An echo of it would then be
    // the first B_WINDOW_MOVED in the log and fail the check for (300, 210).
    ASSERT_TRUE(e2e::WaitUntil([&] {
        return fSession.X("xwininfo -id " + std::to_string(window)).find("Absolute upper-left X:  50")
            != std::string::npos;
    }));
    Xdotool("windowmove " + std::to_string(window) + " 300 210");
    std::optional<BMessage> moved = log->WaitFor(B_WINDOW_MOVED);
    ASSERT_TRUE(moved.has_value());
    EXPECT_EQ(PointOf(*moved, "where"), BPoint(300, 210));
    Xdotool("windowsize " + std::to_string(window) + " 260 190");
    std::optional<BMessage> resized = log->WaitFor(B_WINDOW_RESIZED);
    ASSERT_TRUE(resized.has_value());
    // The kit's width is right edge less left edge, one under the number of pixels: 260 by 190
    // gives 259 and 189.
    EXPECT_EQ(FloatOf(*resized, "width"), 259.0f);
    EXPECT_EQ(FloatOf(*resized, "height"), 189.0f);
    // The pointer follows the new place.
    Xdotool("mousemove 305 215 click 1");
    std::optional<BMessage> down = log->WaitFor(B_MOUSE_DOWN);
    ASSERT_TRUE(down.has_value());
    // The pointer at (305, 215) less the window's new corner (300, 210).
    EXPECT_EQ(PointOf(*down, "where"), BPoint(5, 5));
}

TEST_F(X11BackendTest, ShownMenuGrabsPointerAndKeyboardUntilHidden)
{
    MessageLog* windowLog = nullptr;
    ShowPatternWindow("Gyrelle menu owner", true, &windowLog);
    // This is the one activation counted near the end of the test, so it has to be in before the
    // menu is shown.
    ASSERT_TRUE(windowLog->WaitFor(B_WINDOW_ACTIVATED).has_value());

    WindowParams params;
    params.frame = BRect(500, 400, 599, 499);
    params.title = "Gyrelle menu";
    params.kind = WindowKind::Menu;
    MessageLog* menuLog = nullptr;
    const uint32 menu = MakeWindow(*fServer, params, &menuLog);
    fServer->Sync();
    // The grab is taken once the menu is mapped; a click outside proves it is there.
    std::optional<BMessage> down;
    ASSERT_TRUE(e2e::WaitUntil([&] {
        Xdotool("mousemove " + std::to_string(kLeft + 10) + " " + std::to_string(kTop + 10) + " click 1");
        return !menuLog->Messages(B_MOUSE_DOWN).empty();
    }));
    down = menuLog->Messages(B_MOUSE_DOWN).front();
    // The click at (133, 87) is outside the menu but is told in the menu's coordinates: 133 - 500
    // = -367 and 87 - 400 = -313.
    EXPECT_EQ(PointOf(*down, "where"), BPoint(kLeft + 10 - 500, kTop + 10 - 400));
    Xdotool("key Down");
    std::optional<BMessage> key = menuLog->WaitFor(B_KEY_DOWN);
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(StringOf(*key, "bytes"), std::string(1, char(B_DOWN_ARROW)));
    EXPECT_TRUE(windowLog->Messages(B_MOUSE_DOWN).empty());
    EXPECT_TRUE(windowLog->Messages(B_KEY_DOWN).empty());
    // The owner stayed the active window while the menu held the keyboard.
    EXPECT_EQ(windowLog->Messages(B_WINDOW_ACTIVATED).size(), 1u);

    fServer->HideWindow(menu);
    fServer->Sync();
    // The pointer still stands over the owner at (133, 87), so with the grab gone the same click
    // has to reach the owner.
    Xdotool("click 1");
    EXPECT_TRUE(windowLog->WaitFor(B_MOUSE_DOWN).has_value());
}

TEST_F(X11BackendTest, ClipboardTextCrossesToAnotherProgram)
{
    fOtherServer = StartServer(true);
    ASSERT_EQ(fOtherServer->InitCheck(), B_OK);
    const std::string text = "Zahnrad ✓ gear\nline two";
    fServer->SetClipboardText(text);
    // X doesn't store a selection: its owner hands the text out on request. The other server
    // therefore has to ask fServer, across two connections in one process.
    EXPECT_EQ(fOtherServer->ClipboardText(), text);
    EXPECT_EQ(fServer->ClipboardText(), text);
    // The other program takes the clipboard over.
    fOtherServer->SetClipboardText("second");
    // fServer is no longer the owner, so it must ask the other server and not answer with the text
    // it set itself.
    EXPECT_EQ(fServer->ClipboardText(), "second");
}

TEST_F(X11BackendTest, PrimarySelectionCrossesToAnotherProgramApartFromTheClipboard)
{
    fOtherServer = StartServer(true);
    ASSERT_EQ(fOtherServer->InitCheck(), B_OK);
    fServer->SetClipboardText("copied");
    // The two selections get different texts, so a mix-up of the two would show in the next
    // checks.
    fServer->SetPrimaryText("selected ✓");
    EXPECT_EQ(fOtherServer->PrimaryText(), "selected ✓");
    EXPECT_EQ(fOtherServer->ClipboardText(), "copied");
    // The other program selects something: the primary selection is its, the clipboard stays.
    fOtherServer->SetPrimaryText("250");
    // X gives each selection an owner of its own: the primary one has passed to the other server,
    // while fServer still owns the clipboard and answers from its own text.
    EXPECT_EQ(fServer->PrimaryText(), "250");
    EXPECT_EQ(fServer->ClipboardText(), "copied");
}

TEST_F(X11BackendTest, PrimarySelectionAnswersTargetsUtf8AndLatin1)
{
    fServer->SetPrimaryText("Zahnräder ✓");
    // A bare X client asks for each conversion by name, which shows the offered targets and the
    // reply types that PrimaryText() keeps to itself.
    e2e::SelectionPeer peer(fSession.Display());
    ASSERT_TRUE(peer.IsUp());

    const e2e::SelectionPeer::Converted targets = peer.Convert("TARGETS");
    ASSERT_EQ(targets.type, XA_ATOM);
    std::vector<std::string> offered;
    // Xlib hands out 32-bit property items as an array of long, 8 bytes apiece on 64-bit Linux, so
    // the step is sizeof(long) and not 4. They are copied out with memcpy, as bytes in a string
    // need not be aligned for a long.
    for (size_t i = 0; i + sizeof(long) <= targets.bytes.size(); i += sizeof(long)) {
        long atom = 0;
        std::memcpy(&atom, targets.bytes.data() + i, sizeof(long));
        offered.push_back(peer.AtomName(Atom(atom)));
    }
    for (const char* wanted : {"TARGETS", "UTF8_STRING", "STRING"})
        EXPECT_NE(std::find(offered.begin(), offered.end(), wanted), offered.end()) << wanted;

    const e2e::SelectionPeer::Converted text = peer.Convert("UTF8_STRING");
    EXPECT_EQ(peer.AtomName(text.type), "UTF8_STRING");
    EXPECT_EQ(text.bytes, "Zahnräder ✓");
    // STRING is ISO 8859-1: the ä fits, the check mark does not.
    const e2e::SelectionPeer::Converted latin = peer.Convert("STRING");
    EXPECT_EQ(latin.type, XA_STRING);
    // The ä is the single byte E4 in Latin-1, and the check mark is replaced by a question mark.
    // The literal is split because \xe4 would otherwise take the letters d and e after it as more
    // hex digits.
    EXPECT_EQ(latin.bytes,
        "Zahnr\xe4"
        "der ?");
}

TEST_F(X11BackendTest, DragBetweenTwoWindowsDropsTheMessageOnTheOther)
{
    MessageLog* sourceLog = nullptr;
    uint32 source = 0;
    ShowPatternWindow("Gyrelle drag source", true, &sourceLog, &source);
    WindowParams params;
    params.frame = BRect(600, 100, 799, 299);
    params.title = "Gyrelle drop target";
    MessageLog* targetLog = nullptr;
    MakeWindow(*fServer, params, &targetLog);
    fServer->Sync();
    ASSERT_TRUE(e2e::WaitUntil([&] { return !fSession.FindWindow(params.title).empty(); }));

    Xdotool("mousemove " + std::to_string(kLeft + 10) + " " + std::to_string(kTop + 10) + " mousedown 1");
    // The drag starts only after the source has seen the press, as a program would begin one from
    // its mouse-down; the button stays held until the mouseup below.
    ASSERT_TRUE(sourceLog->WaitFor(B_MOUSE_DOWN).has_value());
    DragParams drag;
    drag.message = BMessage('drgt');
    drag.width = drag.height = 8;
    // All four bytes of each pixel are 0x80, so the colour is 0x808080 with an alpha of 0x80.
    // Blending isn't asked for in this test, so that grey is expected on the screen unchanged.
    drag.bits.assign(8 * 8 * 4, 0x80);
    // The point of the image that stays under the pointer: with the pointer at x = 650 the image's
    // left edge is at 650 - 4 = 646.
    drag.offset = BPoint(4, 4);
    drag.sourceWindow = source;
    fServer->StartDrag(std::move(drag));
    fServer->Sync();
    // Moves in five steps instead of one jump. x goes from 133 through 236, 339, 443 and 546 to
    // 650, so just the last step is over the target, which starts at 600.
    for (int step = 1; step <= 5; step++)
        Xdotool("mousemove " + std::to_string(kLeft + 10 + (650 - kLeft - 10) * step / 5) + " 150");
    // The image follows the pointer, its offset under it; without a compositing manager it
    // shows the plain picture.
    std::string image;
    ASSERT_TRUE(e2e::WaitUntil([&] {
        image = fSession.FindWindow("^drag image$");
        return !image.empty()
            && fSession.X("xwininfo -id " + image).find("Absolute upper-left X:  646") != std::string::npos;
    }));
    XImage* pixels = XGetImage(fDisplay, Window(std::stoul(image)), 0, 0, 8, 8, AllPlanes, ZPixmap);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(XGetPixel(pixels, 3, 3) & 0xffffff, 0x808080u);
    XDestroyImage(pixels);
    Xdotool("mouseup 1");
    std::optional<BMessage> drop = targetLog->WaitFor('drgt');
    ASSERT_TRUE(drop.has_value());
    EXPECT_TRUE(drop->WasDropped());
    // The drop point is relative to the target: (650, 150) - (600, 100) = (50, 50).
    EXPECT_EQ(PointOf(*drop, "where"), BPoint(50, 50));
    // The source got the press, so it also gets the release, though the pointer is over the other
    // window by then.
    EXPECT_TRUE(sourceLog->WaitFor(B_MOUSE_UP).has_value());
    EXPECT_TRUE(e2e::WaitUntil([&] { return fSession.FindWindow("^drag image$").empty(); }));
}

// Without a compositing manager no window is see-through: a drag image that asks to be blended
// shows its picture blended over what lay under it when the drag began, wherever it goes.
TEST_F(X11BackendTest, WithoutACompositorTheDragImageIsBlendedOverTheScreenUnderIt)
{
    MessageLog* sourceLog = nullptr;
    uint32 source = 0;
    ShowPatternWindow("Gyrelle drag source", true, &sourceLog, &source);
    // The image is blended with what is on the screen when the drag begins, so the pattern has to
    // be there first. Reading the root window at (143, 97) gives what is visible at that point,
    // the test window included.
    ASSERT_TRUE(e2e::WaitUntil([&] {
        XImage* shown = XGetImage(
            fDisplay, DefaultRootWindow(fDisplay), kLeft + 20, kTop + 20, 1, 1, AllPlanes, ZPixmap);
        const bool ready
            = shown != nullptr && (XGetPixel(shown, 0, 0) & 0xffffff) == (PatternPixel(20, 20) & 0xffffff);
        if (shown != nullptr)
            XDestroyImage(shown);
        return ready;
    }));
    Xdotool("mousemove " + std::to_string(kLeft + 20) + " " + std::to_string(kTop + 20) + " mousedown 1");
    ASSERT_TRUE(sourceLog->WaitFor(B_MOUSE_DOWN).has_value());
    DragParams drag;
    drag.message = BMessage('drgt');
    drag.width = drag.height = 8;
    // In memory the order is blue, green, red, alpha; read as a little-endian 32-bit value the
    // pixel is 0x7fff0000.
    for (int i = 0; i < 8 * 8; i++)
        drag.bits.insert(drag.bits.end(), {0, 0, 255, 127}); // red, half transparent
    drag.offset = BPoint(4, 4);
    drag.blendAlpha = true;
    drag.sourceWindow = source;
    fServer->StartDrag(std::move(drag));
    fServer->Sync();
    // Over the bare desktop, far from the source window, which ends at x = 322. The sums below
    // still expect the pattern from where the drag began.
    Xdotool("mousemove 700 400");
    std::string image;
    ASSERT_TRUE(e2e::WaitUntil([&] {
        image = fSession.FindWindow("^drag image$");
        return !image.empty()
            && fSession.X("xwininfo -id " + image).find("Absolute upper-left X:  696") != std::string::npos;
    }));
    XImage* pixels = XGetImage(fDisplay, Window(std::stoul(image)), 0, 0, 8, 8, AllPlanes, ZPixmap);
    ASSERT_NE(pixels, nullptr);
    int wrong = 0;
    for (int y = 0; y < 8; y++) {
        for (int x = 0; x < 8; x++) {
            // The pattern pixel under the image's pixel when the drag began, at 20 - 4 + x.
            const uint32 under = PatternPixel(16 + x, 16 + y);
            // Alpha 127 weighs the picture and 255 - 127 = 128 what lies below; adding 127 before
            // the division rounds to the nearest value. At x = 0 the pattern's red is 16: (255 *
            // 127 + 16 * 128 + 127) / 255 = 34560 / 255, which gives 135.
            auto blend = [](uint32 over, uint32 below) { return (over * 127 + below * 128 + 127) / 255; };
            const uint32 expected = blend(255, under >> 16 & 0xff) << 16 | blend(0, under >> 8 & 0xff) << 8
                | blend(0, under & 0xff);
            // Wrong pixels are counted, so a bad image makes one failure and not up to 64.
            wrong += (XGetPixel(pixels, x, y) & 0xffffff) != expected;
        }
    }
    XDestroyImage(pixels);
    EXPECT_EQ(wrong, 0);
    // No window of the server lies under the pointer here; the image has to go away without a
    // target too.
    Xdotool("mouseup 1");
    EXPECT_TRUE(e2e::WaitUntil([&] { return fSession.FindWindow("^drag image$").empty(); }));
}

// With a window manager (openbox) the window still lands where it asked, keeps its fixed size,
// becomes active when shown, and the manager's close button reaches it as a quit request.
class X11ManagedTest : public X11BackendTest
{
protected:
    void SetUp() override
    {
        // Started before the server's threads exist: a child forked from a process with
        // threads may hang before it executes.
        fSession.Start({"openbox"});
        X11BackendTest::SetUp();
    }
};

TEST_F(X11ManagedTest, WindowsLandWhereAskedAreActivatedAndCloseThroughTheManager)
{
    const Atom check = XInternAtom(fDisplay, "_NET_SUPPORTING_WM_CHECK", False);
    // A running window manager that follows EWMH sets this property on the root window, and it
    // holds one window id. Until then the call finds no property and leaves the count at 0.
    ASSERT_TRUE(e2e::WaitUntil([&] {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(fDisplay, DefaultRootWindow(fDisplay), check, 0, 1, False, XA_WINDOW, &type,
            &format, &count, &after, &data);
        if (data != nullptr)
            XFree(data);
        return count == 1;
    }));
    // The manager announces itself before it manages new windows, and drops the maps asked
    // for in between: map a probe until the manager frames it.
    const Window probe = XCreateSimpleWindow(fDisplay, DefaultRootWindow(fDisplay), 0, 0, 10, 10, 0, 0, 0);
    ASSERT_TRUE(e2e::WaitUntil([&] {
        XMapWindow(fDisplay, probe);
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        XQueryTree(fDisplay, probe, &root, &parent, &children, &count);
        if (children != nullptr)
            XFree(children);
        // A manager frames a window by making it the child of a frame window, so the probe is
        // managed once its parent is no longer the root.
        return parent != root;
    }));
    XDestroyWindow(fDisplay, probe);

    MessageLog* log = nullptr;
    const Window window = ShowPatternWindow("Gyrelle managed window", false, &log);
    ASSERT_NE(window, 0u);
    // `active` has to be looked at as well, since the same message also tells of losing the focus.
    ASSERT_TRUE(
        log->WaitFor([](const BMessage& m) { return m.what == B_WINDOW_ACTIVATED && BoolOf(m, "active"); })
            .has_value());
    EXPECT_TRUE(PatternShown(window));
    const std::string info = fSession.X("xwininfo -id " + std::to_string(window));
    // The absolute position is that of the window itself and not of the frame around it, so the
    // contents must start at kLeft, kTop in spite of the title bar.
    EXPECT_NE(info.find("Absolute upper-left X:  " + std::to_string(kLeft)), std::string::npos) << info;
    EXPECT_NE(info.find("Absolute upper-left Y:  " + std::to_string(kTop)), std::string::npos) << info;
    EXPECT_NE(info.find("Width: " + std::to_string(kWidth)), std::string::npos) << info;

    Xdotool("key x");
    std::optional<BMessage> key = log->WaitFor(B_KEY_DOWN);
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(StringOf(*key, "bytes"), "x");

    // The manager's close button sends WM_DELETE_WINDOW; _NET_CLOSE_WINDOW asks it to.
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(fDisplay, "_NET_CLOSE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = 2;
    // Requests to a window manager go to the root window with the two substructure masks, because
    // that is where the manager listens; `event.xclient.window` names the window that is meant.
    XSendEvent(fDisplay, DefaultRootWindow(fDisplay), False,
        SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(fDisplay, False);
    // Arrives only if the whole chain works: the manager takes the request from the root window,
    // sends WM_DELETE_WINDOW to ours, and the server turns that into a message for the log.
    EXPECT_TRUE(log->WaitFor(B_QUIT_REQUESTED).has_value());
}

} // namespace
