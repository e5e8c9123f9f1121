// Input routing on the headless screen: pointer to the top-most window, implicit grabs,
// activation by clicks, keys to the active window, menus holding pointer and keyboard.
#include "HeadlessFixture.h"

#include <AppDefs.h>

namespace {

// Two overlapping windows with a log each. A test starts with B active and on top and with both
// logs empty, so the `skip` of WaitFor counts from the test's own input.
class HeadlessRoutingTest : public HeadlessFixture
{
protected:
    void SetUp() override
    {
        HeadlessFixture::SetUp();
        // B is shown last, so it lies over A where they overlap (200..299).
        fA = ShowWindow(BRect(100, 100, 299, 299), WindowKind::Normal, &fLogA, "A");
        fB = ShowWindow(BRect(200, 200, 399, 399), WindowKind::Normal, &fLogB, "B");
        // Settling has to come before clearing: a message from showing the windows that arrived
        // late would land in the cleared log and pass for a result of the test.
        Settle(fLogA);
        Settle(fLogB);
        fLogA->Clear();
        fLogB->Clear();
    }

    // Press and release at one point, so the pointer grab that the press starts is over when this
    // returns.
    void Click(BPoint where)
    {
        fScreen->MouseDown(where);
        fScreen->MouseUp(where);
    }

    uint32 fA = 0, fB = 0;
    MessageLog* fLogA = nullptr;
    MessageLog* fLogB = nullptr;
};

TEST_F(HeadlessRoutingTest, PressGoesToTheTopMostWindowUnderThePointer)
{
    struct Case
    {
        BPoint screen;
        char window; // 'A', 'B'
        BPoint where; // in that window's coordinates
    };
    // `where` is the screen point less the window's left top corner: (250, 250) - (200, 200) =
    // (50, 50) in B, (150, 120) - (100, 100) = (50, 20) in A.
    const Case cases[] = {
        {BPoint(250, 250), 'B', BPoint(50, 50)}, // the overlap: B is on top
        {BPoint(150, 120), 'A', BPoint(50, 20)}, // only A
        {BPoint(399, 399), 'B', BPoint(199, 199)}, // B's last pixel
        {BPoint(100, 100), 'A', BPoint(0, 0)}, // A's first pixel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "," << c.screen.y);
        // Drops what the last case left, so that WaitFor without a skip finds this case's press.
        fLogA->Clear();
        fLogB->Clear();
        // Clicking A raises it; B goes back on top for the next case.
        fServer->Activate(fB);
        Click(c.screen);
        MessageLog* hit = c.window == 'A' ? fLogA : fLogB;
        MessageLog* other = c.window == 'A' ? fLogB : fLogA;
        std::optional<BMessage> down = hit->WaitFor(B_MOUSE_DOWN);
        ASSERT_TRUE(down.has_value());
        EXPECT_EQ(PointOf(*down, "where"), c.where);
        EXPECT_EQ(PointOf(*down, "screen_where"), c.screen);
        EXPECT_EQ(Int32Of(*down, "buttons"), int32(B_PRIMARY_MOUSE_BUTTON));
        ASSERT_TRUE(hit->WaitFor(B_MOUSE_UP).has_value());
        // Without this, an empty result could just mean that a wrongly routed press had not been
        // dispatched yet.
        Settle(other);
        EXPECT_TRUE(other->Messages(B_MOUSE_DOWN).empty());
    }
}

TEST_F(HeadlessRoutingTest, NothingIsPostedForPressesOnTheDesktop)
{
    // A ends at 299 and B at 399, so (700, 700) is over neither.
    Click(BPoint(700, 700));
    Settle(fLogA);
    Settle(fLogB);
    EXPECT_TRUE(fLogA->Messages(B_MOUSE_DOWN).empty());
    EXPECT_TRUE(fLogB->Messages(B_MOUSE_DOWN).empty());
}

TEST_F(HeadlessRoutingTest, ClickActivatesAndRaisesTheWindowAndKeysFollow)
{
    EXPECT_EQ(fScreen->ActiveWindow(), fB);
    fScreen->KeyDown("x");
    std::optional<BMessage> keyToB = fLogB->WaitFor(B_KEY_DOWN);
    ASSERT_TRUE(keyToB.has_value());
    EXPECT_EQ(StringOf(*keyToB, "bytes"), "x");

    // (150, 150) lies on A alone. Both windows hear of the change: A with `active` true, B with
    // `active` false.
    Click(BPoint(150, 150));
    std::optional<BMessage> activated = fLogA->WaitFor(B_WINDOW_ACTIVATED);
    ASSERT_TRUE(activated.has_value());
    EXPECT_TRUE(BoolOf(*activated, "active"));
    std::optional<BMessage> deactivated = fLogB->WaitFor(B_WINDOW_ACTIVATED);
    ASSERT_TRUE(deactivated.has_value());
    EXPECT_FALSE(BoolOf(*deactivated, "active"));
    EXPECT_EQ(fScreen->ActiveWindow(), fA);
    // Windows() lists the top-most window first.
    EXPECT_EQ(fScreen->Windows().front().id, fA);

    // A is on top now: the overlap belongs to it.
    Click(BPoint(250, 250));
    // Reading takes nothing out of the log: press 0 is the click that raised A, so the one in the
    // overlap is found with a skip of 1.
    ASSERT_TRUE(fLogA->WaitFor(B_MOUSE_DOWN, 1).has_value());

    fScreen->KeyDown("Q", 24, B_SHIFT_KEY);
    std::optional<BMessage> keyToA = fLogA->WaitFor(B_KEY_DOWN);
    ASSERT_TRUE(keyToA.has_value());
    EXPECT_EQ(StringOf(*keyToA, "bytes"), "Q");
    EXPECT_EQ(Int32Of(*keyToA, "key"), 24);
    // `raw_char` is the key's character without modifiers, hence 'q' while `bytes` holds Q.
    EXPECT_EQ(Int32Of(*keyToA, "raw_char"), 'q');
    EXPECT_EQ(Int32Of(*keyToA, "modifiers"), int32(B_SHIFT_KEY));
    Settle(fLogB);
    // The one key in B's log is the x typed while B was active.
    EXPECT_EQ(fLogB->Messages(B_KEY_DOWN).size(), 1u);
}

TEST_F(HeadlessRoutingTest, WindowThatGotThePressKeepsThePointerUntilRelease)
{
    fScreen->MouseDown(BPoint(150, 150));
    // (350, 350) is over B, but A got the press and keeps the pointer. The point stays relative to
    // A: 350 - 100 = 250, past A's last pixel at 199.
    fScreen->MouseMove(BPoint(350, 350));
    fScreen->MouseUp(BPoint(380, 390));
    std::optional<BMessage> moved = fLogA->WaitFor(B_MOUSE_MOVED);
    ASSERT_TRUE(moved.has_value());
    EXPECT_EQ(PointOf(*moved, "where"), BPoint(250, 250));
    EXPECT_EQ(Int32Of(*moved, "buttons"), int32(B_PRIMARY_MOUSE_BUTTON));
    std::optional<BMessage> up = fLogA->WaitFor(B_MOUSE_UP);
    ASSERT_TRUE(up.has_value());
    EXPECT_EQ(PointOf(*up, "where"), BPoint(280, 290));
    // `buttons` tells what is still held after the event, so releasing the one pressed button
    // gives 0.
    EXPECT_EQ(Int32Of(*up, "buttons"), 0);
    Settle(fLogB);
    EXPECT_TRUE(fLogB->Messages(B_MOUSE_MOVED).empty());
    EXPECT_TRUE(fLogB->Messages(B_MOUSE_UP).empty());
}

TEST_F(HeadlessRoutingTest, LeavingAWindowPostsAMoveOutsideItsBounds)
{
    fScreen->MouseMove(BPoint(120, 120));
    // A starts at x = 100, so this move ends outside it with no button held. A still gets it, with
    // x = 90 - 100 = -10, from which it can tell that the pointer has left.
    fScreen->MouseMove(BPoint(90, 120));
    std::optional<BMessage> inside = fLogA->WaitFor(B_MOUSE_MOVED);
    std::optional<BMessage> outside = fLogA->WaitFor(B_MOUSE_MOVED, 1);
    ASSERT_TRUE(inside.has_value());
    ASSERT_TRUE(outside.has_value());
    EXPECT_EQ(PointOf(*inside, "where"), BPoint(20, 20));
    EXPECT_EQ(PointOf(*outside, "where"), BPoint(-10, 20));
}

TEST_F(HeadlessRoutingTest, ShownMenuHoldsPointerAndKeysAndHidingGivesThemBack)
{
    MessageLog* menuLog = nullptr;
    const uint32 menu = ShowWindow(BRect(500, 100, 599, 199), WindowKind::Menu, &menuLog, "menu");
    // A menu takes no activation from the window it belongs to.
    EXPECT_EQ(fScreen->ActiveWindow(), fB);

    Click(BPoint(250, 250)); // over B, outside the menu
    std::optional<BMessage> down = menuLog->WaitFor(B_MOUSE_DOWN);
    ASSERT_TRUE(down.has_value());
    // Relative to the menu's corner (500, 100), even for a press outside it: 250 - 500 = -250 and
    // 250 - 100 = 150.
    EXPECT_EQ(PointOf(*down, "where"), BPoint(-250, 150));
    fScreen->KeyDown(std::string(1, char(B_DOWN_ARROW)));
    std::optional<BMessage> key = menuLog->WaitFor(B_KEY_DOWN);
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(StringOf(*key, "bytes"), std::string(1, char(B_DOWN_ARROW)));
    Settle(fLogB);
    EXPECT_TRUE(fLogB->Messages(B_MOUSE_DOWN).empty());
    EXPECT_TRUE(fLogB->Messages(B_KEY_DOWN).empty());

    // A second menu (a submenu): the pointer goes to whichever menu it is over.
    MessageLog* subLog = nullptr;
    ShowWindow(BRect(600, 150, 699, 249), WindowKind::Menu, &subLog, "submenu");
    // Inside the first menu, which ends at 599, and left of the submenu, which starts at 600.
    Click(BPoint(550, 120));
    ASSERT_TRUE(menuLog->WaitFor(B_MOUSE_DOWN, 1).has_value());
    // Over neither menu: such a press goes to the submenu, the one shown last.
    Click(BPoint(10, 10));
    ASSERT_TRUE(subLog->WaitFor(B_MOUSE_DOWN).has_value());

    // One menu is destroyed and the other hidden, so both ways to end a menu are covered. With the
    // two gone, pointer and keys are B's again.
    fServer->DestroyWindow(menu);
    fServer->HideWindow(fScreen->Windows().front().id); // the submenu, top-most
    Click(BPoint(250, 250));
    ASSERT_TRUE(fLogB->WaitFor(B_MOUSE_DOWN).has_value());
    fScreen->KeyDown("k");
    ASSERT_TRUE(fLogB->WaitFor(B_KEY_DOWN).has_value());
}

TEST_F(HeadlessRoutingTest, HidingTheActiveWindowActivatesTheNextOne)
{
    fServer->HideWindow(fB);
    std::optional<BMessage> activated = fLogA->WaitFor(B_WINDOW_ACTIVATED);
    ASSERT_TRUE(activated.has_value());
    EXPECT_TRUE(BoolOf(*activated, "active"));
    EXPECT_EQ(fScreen->ActiveWindow(), fA);
    // Hidden windows take no input: the overlap is A's now.
    Click(BPoint(250, 250));
    ASSERT_TRUE(fLogA->WaitFor(B_MOUSE_DOWN).has_value());
}

TEST_F(HeadlessRoutingTest, ServerCountsClicksAndScriptsMayImposeThem)
{
    // The first press names no count and gets 1 from the server. The next two name 2 and 1, which
    // must arrive as given, whatever the server would have counted.
    fScreen->MouseDown(BPoint(300, 300));
    fScreen->MouseUp(BPoint(300, 300));
    fScreen->MouseDown(BPoint(301, 300), B_PRIMARY_MOUSE_BUTTON, 2);
    fScreen->MouseUp(BPoint(301, 300));
    fScreen->MouseDown(BPoint(301, 300), B_PRIMARY_MOUSE_BUTTON, 1);
    fScreen->MouseUp(BPoint(301, 300));
    for (int32 i = 0; i < 3; i++)
        ASSERT_TRUE(fLogB->WaitFor(B_MOUSE_DOWN, size_t(i)).has_value());
    const std::vector<BMessage> downs = fLogB->Messages(B_MOUSE_DOWN);
    EXPECT_EQ(Int32Of(downs[0], "clicks"), 1);
    EXPECT_EQ(Int32Of(downs[1], "clicks"), 2);
    EXPECT_EQ(Int32Of(downs[2], "clicks"), 1);
}

TEST_F(HeadlessRoutingTest, WheelGoesToTheWindowUnderThePointer)
{
    // B is the active window, but the wheel goes by the pointer's place, which this move sets to
    // A.
    fScreen->MouseMove(BPoint(150, 150));
    fScreen->Wheel(0, 3);
    std::optional<BMessage> wheel = fLogA->WaitFor(B_MOUSE_WHEEL_CHANGED);
    ASSERT_TRUE(wheel.has_value());
    EXPECT_EQ(FloatOf(*wheel, "be:wheel_delta_y"), 3.0f);
}

TEST_F(HeadlessRoutingTest, MovesAndTitlesAreSeenInTheWindowList)
{
    fServer->MoveWindow(fA, BPoint(600, 500));
    fServer->ResizeWindow(fA, 50, 40);
    fServer->SetTitle(fA, "A, moved");
    HeadlessWindow found;
    for (const HeadlessWindow& window : fScreen->Windows()) {
        if (window.id == fA)
            found = window;
    }
    EXPECT_EQ(found.title, "A, moved");
    // The size is in pixels and the edges are inclusive: 50 by 40 at (600, 500) ends at (649,
    // 539).
    EXPECT_EQ(found.frame, BRect(600, 500, 649, 539));
    EXPECT_TRUE(found.visible);
    EXPECT_EQ(found.target, fLogA->Messenger());
    // Hits must go by the new place too: (610, 510) - (600, 500) = (10, 10).
    Click(BPoint(610, 510));
    std::optional<BMessage> down = fLogA->WaitFor(B_MOUSE_DOWN);
    ASSERT_TRUE(down.has_value());
    EXPECT_EQ(PointOf(*down, "where"), BPoint(10, 10));
}

} // namespace
