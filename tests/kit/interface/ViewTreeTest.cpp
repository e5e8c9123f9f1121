// The view tree: geometry conventions, ownership, resizing modes and which view
// lies on top at a point.
#include <Bitmap.h>
#include <CheckRecorder.h>
#include <InterfaceDefs.h>
#include <View.h>

#include <gtest/gtest.h>

namespace {

// A BRect names its first and last pixel, and both belong to it. The frame runs from 101 to 600,
// so the bounds end at 600 - 101 = 499 while the view covers 500 pixels. Vertically, 526 - 25 =
// 501 gives 502 rows.
TEST(ViewGeometry, BothEdgesAreInside)
{
    BView view(BRect(101, 25, 600, 526), "Drawing", B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW);
    EXPECT_EQ(view.Frame(), BRect(101, 25, 600, 526));
    EXPECT_EQ(view.Bounds(), BRect(0, 0, 499, 501));
    EXPECT_EQ(view.Bounds().IntegerWidth() + 1, 500);
    EXPECT_EQ(view.Bounds().IntegerHeight() + 1, 502);
    EXPECT_EQ(view.ResizingMode(), 0x1212u);
    EXPECT_EQ(view.Flags(), B_WILL_DRAW);
}

// The views come from the heap because a parent deletes the children it still holds. Only a view
// without a parent may be deleted directly.
TEST(ViewTree, ChildrenOrderNamesAndOwnership)
{
    BView* parent = new BView(BRect(0, 0, 99, 99), "parent", B_FOLLOW_NONE, 0);
    BView* a = new BView(BRect(0, 0, 9, 9), "a", B_FOLLOW_NONE, 0);
    BView* b = new BView(BRect(0, 0, 9, 9), "b", B_FOLLOW_NONE, 0);
    BView* c = new BView(BRect(0, 0, 9, 9), "c", B_FOLLOW_NONE, 0);
    BView* grandchild = new BView(BRect(0, 0, 1, 1), "deep", B_FOLLOW_NONE, 0);
    parent->AddChild(a);
    parent->AddChild(c);
    // Naming a sibling inserts in front of it, so the order turns from a, c into a, b, c. The
    // index and sibling checks below depend on this.
    parent->AddChild(b, c); // before c
    b->AddChild(grandchild);
    ASSERT_EQ(parent->CountChildren(), 3);
    EXPECT_EQ(parent->ChildAt(0), a);
    EXPECT_EQ(parent->ChildAt(1), b);
    EXPECT_EQ(parent->ChildAt(2), c);
    EXPECT_EQ(parent->ChildAt(3), nullptr);
    EXPECT_EQ(a->NextSibling(), b);
    EXPECT_EQ(c->PreviousSibling(), b);
    EXPECT_EQ(c->NextSibling(), nullptr);
    EXPECT_EQ(b->Parent(), parent);
    // The search by name starts with the view itself and goes down through all levels: "deep" is a
    // child of b, not of parent.
    EXPECT_EQ(parent->FindView("deep"), grandchild);
    EXPECT_EQ(parent->FindView("parent"), parent);
    EXPECT_EQ(parent->FindView("none"), nullptr);

    {
        // A child added twice is refused, and a checked build says why.
        kit::CheckRecorder checks;
        parent->AddChild(a);
        EXPECT_EQ(parent->CountChildren(), 3);
        if (kit::kChecksEnabled) {
            EXPECT_EQ(checks.Messages(),
                std::vector<std::string> {
                    "BView::AddChild: view \"a\" already has a parent; remove it from there first"});
        }
    }

    // Removal detaches b together with its subtree but deletes nothing. From here on the test owns
    // b, and "deep" can no longer be reached from parent.
    EXPECT_TRUE(b->RemoveSelf());
    EXPECT_EQ(b->Parent(), nullptr);
    EXPECT_EQ(parent->CountChildren(), 2);
    EXPECT_EQ(parent->FindView("deep"), nullptr);
    EXPECT_FALSE(parent->RemoveChild(b));
    delete b; // takes the grandchild with it
    delete parent; // takes a and c
}

// Each step to a parent adds the view's left top corner: (1, 2) in inner is (1 + 5, 2 + 6) = (6,
// 8) in outer. The way to the window adds outer's corner too, so (0, 0) becomes (5 + 10, 6 + 20) =
// (15, 26).
TEST(ViewGeometry, Conversions)
{
    BView* outer = new BView(BRect(10, 20, 209, 219), "outer", B_FOLLOW_NONE, 0);
    BView* inner = new BView(BRect(5, 6, 54, 55), "inner", B_FOLLOW_NONE, 0);
    outer->AddChild(inner);
    EXPECT_EQ(inner->ConvertToParent(BPoint(1, 2)), BPoint(6, 8));
    EXPECT_EQ(inner->ConvertFromParent(BPoint(6, 8)), BPoint(1, 2));
    EXPECT_EQ(inner->ConvertToWindow(BPoint(0, 0)), BPoint(15, 26));
    // Scrolling outer shifts what it holds by the opposite amount: (15 - 3, 26 - 4) = (12, 22).
    // The conversion from inner to outer stays as it was, because it depends on inner's frame and
    // not on outer's scroll position.
    outer->ScrollTo(BPoint(3, 4));
    EXPECT_EQ(inner->ConvertToWindow(BPoint(0, 0)), BPoint(12, 22));
    EXPECT_EQ(inner->ConvertFromWindow(BPoint(12, 22)), BPoint(0, 0));
    EXPECT_EQ(inner->ConvertToParent(BRect(0, 0, 1, 1)), BRect(5, 6, 6, 7));
    delete outer;
}

struct ResizeCase
{
    uint32 mode;
    BRect expected; // the child's frame after its parent grew by 20 x 10
};

class ResizingModes : public testing::TestWithParam<ResizeCase>
{
};

// The child starts 10 from the left and top and 70 from the right and bottom of a 100 x 100
// parent. An edge that follows the right side moves by 20, one that follows the bottom by 10, and
// a centred child by half of each.
TEST_P(ResizingModes, EdgesFollowTheirSide)
{
    BView* parent = new BView(BRect(0, 0, 99, 99), "parent", B_FOLLOW_NONE, 0);
    BView* child = new BView(BRect(10, 10, 29, 29), "child", GetParam().mode, 0);
    // The child has to be attached before the resize, since the parent's change of size is what
    // moves it.
    parent->AddChild(child);
    parent->ResizeBy(20, 10);
    EXPECT_EQ(parent->Frame(), BRect(0, 0, 119, 109));
    EXPECT_EQ(child->Frame(), GetParam().expected);
    delete parent;
}

// With right and bottom the whole frame moves, from 10, 10 to 30, 20. With left and right only the
// right edge does, from 29 to 49, so the child grows. Centred, it shifts by 10 and 5 to 20, 15.
INSTANTIATE_TEST_SUITE_P(Modes, ResizingModes,
    testing::Values(ResizeCase {B_FOLLOW_NONE, BRect(10, 10, 29, 29)},
        ResizeCase {B_FOLLOW_LEFT | B_FOLLOW_TOP, BRect(10, 10, 29, 29)},
        ResizeCase {B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM, BRect(30, 20, 49, 39)},
        ResizeCase {B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, BRect(10, 10, 49, 29)},
        ResizeCase {B_FOLLOW_LEFT | B_FOLLOW_TOP_BOTTOM, BRect(10, 10, 29, 39)},
        ResizeCase {B_FOLLOW_ALL, BRect(10, 10, 49, 39)},
        ResizeCase {B_FOLLOW_H_CENTER | B_FOLLOW_V_CENTER, BRect(20, 15, 39, 34)}));

// The constants are compared as plain numbers, so a changed bit fails here even if the kit still
// agrees with itself.
TEST(ViewConstants, ClassicEncodings)
{
    EXPECT_EQ(B_FOLLOW_LEFT | B_FOLLOW_TOP, 0x1212u);
    EXPECT_EQ(B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, 0x1214u);
    EXPECT_EQ(B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE_JUMP, 0x2C000000u);
    // This line and the next differ only in B_WILL_DRAW against B_PULSE_NEEDED, which shows as
    // 0xA1 against 0x91 in the top byte.
    EXPECT_EQ(B_FULL_UPDATE_ON_RESIZE | B_WILL_DRAW | B_SUBPIXEL_PRECISE, 0xA1000000u);
    EXPECT_EQ(B_FULL_UPDATE_ON_RESIZE | B_PULSE_NEEDED | B_SUBPIXEL_PRECISE, 0x91000000u);
    EXPECT_EQ(B_NOT_RESIZABLE | B_NOT_ZOOMABLE, 0x42u);
    rgb_color panel = ui_color(B_PANEL_BACKGROUND_COLOR);
    EXPECT_EQ(panel, make_color(216, 216, 216));
}

TEST(ViewConstants, TintsMoveTowardsWhiteAndBlack)
{
    // The odd alpha of 7 shows that tinting changes the three colours and carries alpha over.
    rgb_color grey = make_color(200, 100, 0, 7);
    EXPECT_EQ(tint_color(grey, B_NO_TINT), grey);
    EXPECT_EQ(tint_color(grey, B_LIGHTEN_MAX_TINT), make_color(255, 255, 255, 7));
    EXPECT_EQ(tint_color(grey, B_DARKEN_MAX_TINT), make_color(0, 0, 0, 7));
    rgb_color darker = tint_color(grey, B_DARKEN_1_TINT);
    // Only a range is checked, 151 to 199, so the test does not depend on how the tint is rounded.
    EXPECT_LT(darker.red, 200);
    EXPECT_GT(darker.red, 150);
}

// The layout of the program's main window in miniature: drawing controls added
// first, then a full-size panel without B_WILL_DRAW, last, holding a box.
class StackedViews : public testing::Test
{
protected:
    void SetUp() override
    {
        fHost.AddChild(
            fField = new BView(BRect(3, 235, 101, 255), "field", B_FOLLOW_NONE, B_WILL_DRAW | B_NAVIGABLE));
        fHost.AddChild(fCanvas = new BView(BRect(101, 25, 200, 120), "canvas", B_FOLLOW_NONE, B_WILL_DRAW));
        // The panel spans the whole host and so overlaps the field and the canvas. Its flags of 0
        // leave out B_WILL_DRAW, and the hit tests turn on that.
        fHost.AddChild(fPanel = new BView(fHost.Bounds(), nullptr, B_FOLLOW_NONE, 0));
        fPanel->AddChild(fBox = new BView(BRect(3, 30, 100, 235), "box", B_FOLLOW_NONE, B_WILL_DRAW));
        // Frames are relative to the parent: in the host the radio covers 3 + 3 = 6 to 98 across
        // and 30 + 10 = 40 to 52 down.
        fBox->AddChild(fRadio = new BView(BRect(3, 10, 95, 22), "radio", B_FOLLOW_NONE, B_WILL_DRAW));
    }

    // The last argument lets the bitmap take child views, so the tree can be tested without a
    // window.
    BBitmap fHost {BRect(0, 0, 200, 300), B_RGB32, true};
    BView* fField;
    BView* fCanvas;
    BView* fPanel;
    BView* fBox;
    BView* fRadio;
};

// A drawing view wins over a sibling without B_WILL_DRAW, even one added later. Between two
// siblings without the flag, the later one wins.
TEST_F(StackedViews, ThePanelAddedLastLiesUnderItsSiblings)
{
    EXPECT_EQ(fHost.FindView(BPoint(50, 240)), fField);
    EXPECT_EQ(fHost.FindView(BPoint(150, 60)), fCanvas);
    EXPECT_EQ(fHost.FindView(BPoint(10, 45)), fRadio); // the box's child, inside the panel
    EXPECT_EQ(fHost.FindView(BPoint(50, 200)), fBox);
    EXPECT_EQ(fHost.FindView(BPoint(50, 280)), fPanel); // nothing else there
    // A hidden view is passed over, so the same point now falls through to the panel.
    fField->Hide();
    EXPECT_EQ(fHost.FindView(BPoint(50, 240)), fPanel);
    fCanvas->SetFlags(0); // now a background too; the panel, painted after it, covers it
    EXPECT_EQ(fHost.FindView(BPoint(150, 60)), fPanel);
}

} // namespace
