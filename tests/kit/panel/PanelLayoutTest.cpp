// The save panel's views are laid out so that a subclass can shift them to make room
// for a row of its own (a format menu) and a button left of "Cancel" (settings), as the
// program's translator save panel does, without anything overlapping, also after the
// window is resized to the size that subclass may choose.
#include <FilePanel.h>

#include <AppRunner.h>
#include <Application.h>
#include <Button.h>
#include <Font.h>
#include <MenuField.h>
#include <Person.h>
#include <PopUpMenu.h>
#include <View.h>
#include <Window.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const kNamedViews[]
    = {"PoseView", "cancel button", "default button", "HScrollBar", "VScrollBar", "CountVw", "text view"};

// Every pair of the background's children that overlaps, and every child that sticks out.
std::vector<std::string> Collisions(BView* background)
{
    std::vector<std::string> found;
    const BRect bounds = background->Bounds();
    for (int32 i = 0; i < background->CountChildren(); i++) {
        BView* a = background->ChildAt(i);
        if (!bounds.Contains(a->Frame()))
            found.push_back(std::string(a->Name()) + " outside the window");
        for (int32 j = i + 1; j < background->CountChildren(); j++) {
            BView* b = background->ChildAt(j);
            if (a->Frame().Intersects(b->Frame()))
                found.push_back(std::string(a->Name()) + " overlaps " + b->Name());
        }
    }
    return found;
}

class PanelLayoutTest : public testing::Test
{
protected:
    void SetUp() override
    {
        fRunner = std::make_unique<harness::AppRunner>(
            [] { return new BApplication("application/x-vnd.gyrelle-panel-layout-test"); });
        fPanel = std::make_unique<BFilePanel>(B_SAVE_PANEL);
    }
    void TearDown() override
    {
        fPanel.reset();
        fRunner->Stop();
    }

    std::unique_ptr<harness::AppRunner> fRunner;
    std::unique_ptr<BFilePanel> fPanel;
};

TEST_F(PanelLayoutTest, NamedViewsLeaveRoomForAFormatRowAndASettingsButton)
{
    BWindow* window = fPanel->Window();
    ASSERT_TRUE(window->Lock());
    BView* background = window->ChildAt(0);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->Frame(), window->Bounds());
    for (const char* name : kNamedViews)
        ASSERT_NE(background->FindView(name), nullptr) << name;
    EXPECT_EQ(Collisions(background), std::vector<std::string> {});

    background->FindView("PoseView")->ResizeBy(0, -10);
    background->FindView("VScrollBar")->ResizeBy(0, -10);
    for (const char* name : {"cancel button", "default button", "HScrollBar", "CountVw"})
        background->FindView(name)->MoveBy(0, -10);
    background->FindView("text view")->MoveBy(0, 10);
    EXPECT_EQ(Collisions(background), std::vector<std::string> {});

    // A field made 10 pixels high just below the scroll bar, over the name field's
    // columns (a menu field, which takes its natural height, taller than that), and a
    // button as large as "Settings..." needs, 10 pixels left of "Cancel".
    const BRect scrollBar = background->FindView("HScrollBar")->Frame();
    const BRect name = background->FindView("text view")->Frame();
    const BRect field(name.left, scrollBar.bottom + 5, name.right, scrollBar.bottom + 15);
    BMenuField* format = new BMenuField(
        field, "format field", "Format:", new BPopUpMenu("formats"), B_FOLLOW_LEFT | B_FOLLOW_BOTTOM);
    background->AddChild(format);
    EXPECT_GE(format->Frame().Height(), field.Height());
    EXPECT_EQ(format->Frame().top, field.top);
    EXPECT_EQ(Collisions(background), std::vector<std::string> {});

    const BRect cancel = background->FindView("cancel button")->Frame();
    const float width = std::max(75.0f, be_plain_font->StringWidth("Settings...") + 20);
    background->AddChild(
        new BButton(BRect(cancel.left - 10 - width, cancel.top, cancel.left - 10, cancel.bottom),
            "settings button", "Settings...", nullptr, B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM));
    EXPECT_EQ(Collisions(background), std::vector<std::string> {});

    // The narrowest and lowest sizes such a subclass sets.
    const float minWidth
        = name.right + 10 + (window->Bounds().right - background->FindView("settings button")->Frame().left);
    window->SetSizeLimits(minWidth, 10000, 250, 10000);
    for (const BPoint size : {BPoint(minWidth, 300), BPoint(minWidth, 250), BPoint(900, 700)}) {
        window->ResizeTo(size.x, size.y);
        EXPECT_EQ(background->Frame(), window->Bounds());
        EXPECT_EQ(Collisions(background), std::vector<std::string> {}) << size.x << " x " << size.y;
    }
    window->Unlock();
}

TEST_F(PanelLayoutTest, OpenPanelHasNoNameField)
{
    BFilePanel open(B_OPEN_PANEL);
    BWindow* window = open.Window();
    ASSERT_TRUE(window->Lock());
    BView* background = window->ChildAt(0);
    EXPECT_EQ(background->FindView("text view"), nullptr);
    EXPECT_NE(background->FindView("PoseView"), nullptr);
    EXPECT_EQ(Collisions(background), std::vector<std::string> {});
    window->Unlock();
}

} // namespace
