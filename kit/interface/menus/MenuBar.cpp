/*
 * Ties a row of menu titles to a window. While attached, the bar lends the window a shortcut
 * filter and passes pointer events to its MenuTracker, which handles the open menus. The bar
 * itself decides only which title opens first; once tracking runs, presses, moves and releases are
 * handed on. DetachedFromWindow undoes what AttachedToWindow set up.
 */
#include "MenuBar.h"

#include "MenuItem.h"
#include "MenuShortcutFilter.h"
#include "MenuTracker.h"
#include "SeparatorItem.h"

#include <Message.h>
#include <Window.h>

// B_FRAME_EVENTS is needed for FrameResized to be called, which lays the row out for the new
// height.
BMenuBar::BMenuBar(BRect frame, const char* name, uint32 resizingMode, menu_layout layout, bool resizeToFit)
    : BMenu(frame, name, resizingMode, B_WILL_DRAW | B_FRAME_EVENTS, layout)
    , fResizeToFit(resizeToFit)
    , fMenuTracker(std::make_unique<kit::MenuTracker>(this, nullptr))
{
}

BMenuBar::~BMenuBar()
{
    // Closed here because the base destructor, which deletes the items, runs after this one.
    fMenuTracker->Close();
}

void BMenuBar::AttachedToWindow()
{
    BView::AttachedToWindow();
    if (fResizeToFit) {
        float width = 0;
        float height = 0;
        // Only the height is used; the width is replaced in both cases below.
        GetPreferredSize(&width, &height);
        if (Parent() == nullptr)
            width = Window()->Bounds().Width() - Frame().left;
        else
            width = Frame().Width();
        ResizeTo(width, height);
    }
    LayoutItems();
    fMenuTracker->Attach(Window());
    fFilter = new kit::MenuShortcutFilter(this);
    Window()->AddCommonFilter(fFilter);
}

void BMenuBar::DetachedFromWindow()
{
    // The filter is deleted only if the window gave it back; otherwise it is left alone.
    if (fFilter != nullptr && Window() != nullptr && Window()->RemoveCommonFilter(fFilter))
        delete fFilter;
    fFilter = nullptr;
    fMenuTracker->Detach();
    BView::DetachedFromWindow();
}

bool BMenuBar::IsTracking() const
{
    return fMenuTracker->IsTracking();
}

void BMenuBar::SetBorder(menu_bar_border border)
{
    fBorder = border;
    Invalidate();
}

void BMenuBar::FrameResized(float width, float height)
{
    LayoutItems();
    Invalidate();
}

void BMenuBar::_ForwardPointer(uint32 what, BPoint where)
{
    BPoint screen = ConvertToScreen(where);
    // Prefers the screen position stored in the event being dispatched. Without a current message
    // the converted point is used.
    if (BMessage* current = Window() != nullptr ? Window()->CurrentMessage() : nullptr)
        current->FindPoint("screen_where", &screen);
    fMenuTracker->HandlePointer(what, screen);
}

void BMenuBar::MouseDown(BPoint where)
{
    if (fMenuTracker->IsTracking()) {
        _ForwardPointer(B_MOUSE_DOWN, where);
        return;
    }
    // A press on a separator or beside the titles gives nullptr and opens nothing.
    BMenuItem* title = ItemAtPoint(where);
    if (title == nullptr)
        return;
    // Until the button is released the pointer stays with this window; the bar hands
    // those events on to the tracker.
    SetMouseEventMask(B_POINTER_EVENTS, B_LOCK_WINDOW_FOCUS);
    fMenuTracker->OpenFromBar(title, false, true);
}

void BMenuBar::MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage)
{
    if (fMenuTracker->IsTracking())
        _ForwardPointer(B_MOUSE_MOVED, where);
}

void BMenuBar::MouseUp(BPoint where)
{
    if (fMenuTracker->IsTracking())
        _ForwardPointer(B_MOUSE_UP, where);
}

bool BMenuBar::_HandleShortcut(const char* bytes, uint32 modifiers)
{
    return fMenuTracker->HandleShortcut(bytes, modifiers);
}

void BMenuBar::_OpenByKeyboard()
{
    // Asking again while a menu is open closes it, so the same key works both ways.
    if (fMenuTracker->IsTracking()) {
        fMenuTracker->Close();
        return;
    }
    // Disabled titles are skipped too; if no title is left, nothing opens.
    for (int32 i = 0; i < CountItems(); i++) {
        BMenuItem* title = ItemAt(i);
        if (dynamic_cast<BSeparatorItem*>(title) == nullptr && title->IsEnabled()) {
            fMenuTracker->OpenFromBar(title, true, false);
            return;
        }
    }
}
