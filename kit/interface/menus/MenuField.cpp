/*
 * Draws a label with a box beside it and opens a menu from that box by mouse or key. The menu is
 * wrapped in an item owned by the field, and the label of that item is the text in the box, which
 * BMenu updates when a mark changes. A MenuTracker runs the open pop-up and gets the pointer
 * events from here. A field made without a menu has no item and no tracker, which is why they are
 * tested before use.
 */
#include "MenuField.h"

#include "ControlLook.h"
#include "Menu.h"
#include "MenuItem.h"
#include "MenuTracker.h"

#include <AppDefs.h>
#include <Message.h>
#include <Window.h>

#include <algorithm>
#include <cmath>

using kit::ControlLook;

BMenuField::BMenuField(
    BRect frame, const char* name, const char* label, BMenu* menu, uint32 resizingMode, uint32 flags)
    : BView(frame, name, resizingMode, flags)
    , fLabel(label != nullptr ? label : "")
    , fHasLabel(label != nullptr)
    , fMenu(menu)
    , fWantsNavigation((flags & B_NAVIGABLE) != 0)
{
    SetViewColor(B_TRANSPARENT_COLOR);
    // Rounded up to whole pixels: a label 41.3 wide puts the box at 42 + 6 = 48. Without a label
    // the box starts at the left edge.
    fDivider = fHasLabel ? std::ceil(StringWidth(fLabel.c_str())) + 6 : 0;
    if (fMenu != nullptr) {
        fMenu->fField = this;
        fMenuItem = std::make_unique<BMenuItem>(fMenu);
        // An item marked before the field existed had no superitem to pass its label to, so the
        // label is copied now.
        if (BMenuItem* marked = fMenu->FindMarked(); marked != nullptr && fMenu->IsLabelFromMarked())
            fMenuItem->SetLabel(marked->Label());
        fMenuTracker = std::make_unique<kit::MenuTracker>(fMenu, this);
    }
    float width = 0;
    float height = 0;
    GetPreferredSize(&width, &height);
    // Only the height is corrected, and only upwards; the width given by the caller stays.
    if (Frame().Height() < height)
        ResizeTo(Frame().Width(), height);
}

BMenuField::~BMenuField()
{
    // The tracker has to let go while the menu still exists. The item is then reset in the body,
    // not left to member destruction, because the menu's destructor can call _MenuDeleted on this
    // object.
    if (fMenuTracker != nullptr)
        fMenuTracker->Close();
    // The item deletes the menu; the menu then no longer points back here.
    fMenuItem.reset();
}

// Called from the menu's destructor. Afterwards fMenu is nullptr, so GetPreferredSize no longer
// reads its items.
void BMenuField::_MenuDeleted(BMenu* menu)
{
    if (menu != fMenu)
        return;
    if (fMenuTracker != nullptr)
        fMenuTracker->Close();
    fMenu = nullptr;
}

void BMenuField::AttachedToWindow()
{
    BView::AttachedToWindow();
    ControlLook::AdoptParentColor(this);
    if (fMenuTracker != nullptr)
        fMenuTracker->Attach(Window());
}

void BMenuField::DetachedFromWindow()
{
    if (fMenuTracker != nullptr)
        fMenuTracker->Detach();
    BView::DetachedFromWindow();
}

void BMenuField::GetPreferredSize(float* width, float* height)
{
    float widest = 0;
    if (fMenu != nullptr) {
        for (int32 i = 0; i < fMenu->CountItems(); i++)
            widest = std::max(widest, std::ceil(StringWidth(fMenu->ItemAt(i)->Label())));
    }
    // Never less than the present width. With the divider at 48 and a widest item of 60 it is 48 +
    // 60 + 30 - 1 = 137, unless the frame is already wider.
    if (width != nullptr)
        *width = std::max(Frame().Width(), fDivider + widest + 30 - 1);
    if (height != nullptr)
        *height = ControlLook::LineHeight(this) + 8 - 1;
}

BRect BMenuField::MenuFrame() const
{
    BRect frame = Bounds();
    // A divider beyond the right edge gives a box of width 0 instead of an inverted one, and Draw
    // then leaves the box out.
    frame.left = std::min(frame.right, frame.left + fDivider);
    return frame;
}

bool BMenuField::IsTracking() const
{
    return fMenuTracker != nullptr && fMenuTracker->IsTracking();
}

void BMenuField::Draw(BRect updateRect)
{
    const BRect bounds = Bounds();
    // Taken from the whole view and used for both texts, so the label and the box text stand on
    // one line.
    const float baseline = ControlLook::CenteredBaseline(this, bounds);
    const rgb_color textColor = fEnabled ? ControlLook::Text() : ControlLook::TextDisabled();
    if (fHasLabel) {
        SetHighColor(textColor);
        ControlLook::DrawFittingLabel(
            this, fLabel.c_str(), BPoint(bounds.left, baseline), std::max(0.0f, fDivider - 4));
    }
    const BRect box = MenuFrame();
    if (box.Width() < 4)
        return;
    ControlLook::DrawButtonFrame(this, box, IsTracking(), fEnabled);
    const BRect arrow(box.right - 14, box.top, box.right - 4, box.bottom);
    ControlLook::DrawArrow(this, arrow, 1, textColor);
    if (fMenuItem != nullptr) {
        // In a box 100 wide the text runs from 6 to 82 at most, which leaves 4 pixels before the
        // arrow at 86.
        const std::string shown = ControlLook::Truncate(this, fMenuItem->Label(), box.Width() - 24);
        SetHighColor(textColor);
        DrawString(shown.c_str(), BPoint(box.left + 6, baseline));
    }
    if (IsFocus() && fEnabled)
        ControlLook::DrawFocusFrame(this, box.InsetByCopy(3, 3));
}

// Uses the tracker without a test, so callers check first: IsTracking() is false when there is
// none.
void BMenuField::_ForwardPointer(uint32 what, BPoint where)
{
    BPoint screen = ConvertToScreen(where);
    if (BMessage* current = Window() != nullptr ? Window()->CurrentMessage() : nullptr)
        current->FindPoint("screen_where", &screen);
    fMenuTracker->HandlePointer(what, screen);
}

void BMenuField::MouseDown(BPoint where)
{
    if (fMenuTracker == nullptr)
        return;
    if (fMenuTracker->IsTracking()) {
        _ForwardPointer(B_MOUSE_DOWN, where);
        return;
    }
    // A press on the label does not open the menu, only one on the box.
    if (!fEnabled || !MenuFrame().Contains(where))
        return;
    // Keeps moves and the release coming to this view after the pointer has left it; the handlers
    // below pass them on to the tracker.
    SetMouseEventMask(B_POINTER_EVENTS, B_LOCK_WINDOW_FOCUS);
    fMenuTracker->OpenPopUp(false, true);
}

void BMenuField::MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage)
{
    if (IsTracking())
        _ForwardPointer(B_MOUSE_MOVED, where);
}

void BMenuField::MouseUp(BPoint where)
{
    if (IsTracking())
        _ForwardPointer(B_MOUSE_UP, where);
}

void BMenuField::KeyDown(const char* bytes, int32 numBytes)
{
    // The length test keeps the first byte of a longer sequence from being taken for one of these
    // keys. Other keys go to BView.
    if (fEnabled && fMenuTracker != nullptr && numBytes == 1
        && (bytes[0] == B_SPACE || bytes[0] == B_DOWN_ARROW || bytes[0] == B_ENTER)) {
        fMenuTracker->OpenPopUp(true, false);
        return;
    }
    BView::KeyDown(bytes, numBytes);
}

void BMenuField::MakeFocus(bool focus)
{
    // A disabled field refuses the focus but can still give it up.
    if (focus && !fEnabled)
        return;
    const bool was = IsFocus();
    BView::MakeFocus(focus);
    // Compares the state before and after, since the base class decides whether the focus really
    // changed.
    if (was != IsFocus())
        Invalidate();
}

void BMenuField::SetLabel(const char* label)
{
    // Tells a missing label from an empty one: after nullptr Label() returns nullptr, after "" it
    // returns "". The divider stays, so the box does not move.
    fHasLabel = label != nullptr;
    fLabel = fHasLabel ? label : "";
    Invalidate();
}

const char* BMenuField::Label() const
{
    return fHasLabel ? fLabel.c_str() : nullptr;
}

void BMenuField::SetEnabled(bool enabled)
{
    if (enabled == fEnabled)
        return;
    fEnabled = enabled;
    // Restores B_NAVIGABLE only for a field that was created with it.
    if (fWantsNavigation)
        SetFlags(enabled ? (Flags() | B_NAVIGABLE) : (Flags() & ~B_NAVIGABLE));
    if (!enabled) {
        // Goes straight to the base class, as the Invalidate() at the end already covers the lost
        // focus frame.
        if (IsFocus())
            BView::MakeFocus(false);
        if (fMenuTracker != nullptr)
            fMenuTracker->Close();
    }
    Invalidate();
}

void BMenuField::SetDivider(float xCoordinate)
{
    fDivider = xCoordinate;
    Invalidate();
}
