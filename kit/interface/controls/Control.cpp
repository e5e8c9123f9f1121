/*
 * Keeps the label, value, enabled and pressed state that controls share, and sends their message.
 * SetLabel, SetValue and SetEnabled return early when nothing changes and otherwise invalidate, so
 * drawing follows from the stored state. A click passes through BeginClickTracking,
 * UpdateClickTracking and EndClickTracking, and the derived class acts when the last returns true.
 */
#include "Control.h"

#include "ControlLook.h"

#include <Message.h>
#include <Messenger.h>
#include <OS.h>
#include <Window.h>

using kit::ControlLook;

BControl::BControl(
    BRect frame, const char* name, const char* label, BMessage* message, uint32 resizingMode, uint32 flags)
    : BView(frame, name, resizingMode, flags)
    , BInvoker(message, nullptr, nullptr)
    , fLabel(label != nullptr ? label : "")
    , fHasLabel(label != nullptr)
    , fWantsNavigation((flags & B_NAVIGABLE) != 0)
{
    // The transparent colour marks "not chosen yet"; AttachedToWindow replaces it.
    SetViewColor(B_TRANSPARENT_COLOR);
    SetLowColor(ControlLook::Panel());
}

BControl::~BControl() = default;

void BControl::AttachedToWindow()
{
    BView::AttachedToWindow();
    // The view colour stays transparent here; only the low colour follows the parent, or the panel
    // colour when the parent has none to give.
    if (fShowParentBehind && ViewColor() == B_TRANSPARENT_COLOR) {
        const BView* parent = Parent();
        SetLowColor(parent != nullptr && parent->ViewColor() != B_TRANSPARENT_COLOR ? parent->ViewColor()
                                                                                    : ControlLook::Panel());
    } else {
        ControlLook::AdoptParentColor(this);
    }
}

void BControl::MakeFocus(bool focus)
{
    if (focus && !fEnabled)
        return;
    const bool was = IsFocus();
    BView::MakeFocus(focus);
    if (was != IsFocus())
        Invalidate();
}

void BControl::WindowActivated(bool active)
{
    BView::WindowActivated(active);
    if (IsFocus())
        Invalidate();
}

void BControl::SetLabel(const char* label)
{
    const bool has = label != nullptr;
    // Copied before fLabel changes, so a pointer obtained from Label() can be passed in. A null
    // label and an empty one count as different.
    const std::string text = has ? label : "";
    if (has == fHasLabel && text == fLabel)
        return;
    fHasLabel = has;
    fLabel = text;
    RefreshNaturalHeight();
    Invalidate();
}

const char* BControl::Label() const
{
    return fHasLabel ? fLabel.c_str() : nullptr;
}

void BControl::SetValue(int32 value)
{
    if (value == fValue)
        return;
    fValue = value;
    Invalidate();
}

void BControl::SetEnabled(bool enabled)
{
    if (enabled == fEnabled)
        return;
    fEnabled = enabled;
    // The flag comes back only for controls constructed with B_NAVIGABLE.
    if (fWantsNavigation)
        SetFlags(enabled ? (Flags() | B_NAVIGABLE) : (Flags() & ~B_NAVIGABLE));
    if (!enabled && IsFocus())
        BView::MakeFocus(false);
    Invalidate();
}

status_t BControl::Invoke(BMessage* message)
{
    if (message == nullptr)
        message = Message();
    if (message == nullptr)
        return B_BAD_VALUE;
    // The fields go into a copy, so the stored message does not gather another set with each call.
    BMessage copy(*message);
    copy.AddInt64("when", system_time());
    copy.AddPointer("source", this);
    copy.AddInt32("be:value", fValue);
    // The window fallback serves this call only; the stored target stays as it was.
    BMessenger target = Messenger();
    if (!target.IsValid() && Window() != nullptr)
        target = BMessenger(Window());
    return target.SendMessage(&copy);
}

void BControl::BeginClickTracking()
{
    fTracking = true;
    fPressed = true;
    SetMouseEventMask(B_POINTER_EVENTS, B_LOCK_WINDOW_FOCUS);
    Invalidate();
}

void BControl::UpdateClickTracking(BPoint where)
{
    if (!fTracking)
        return;
    const bool inside = Bounds().Contains(where);
    if (inside != fPressed) {
        fPressed = inside;
        Invalidate();
    }
}

bool BControl::EndClickTracking(BPoint where)
{
    if (!fTracking)
        return false;
    // The tracking state is cleared whatever the result, so a control disabled during the press
    // still ends up released, and false is returned.
    fTracking = false;
    if (fPressed) {
        fPressed = false;
        Invalidate();
    }
    return fEnabled && Bounds().Contains(where);
}

void BControl::ApplyNaturalHeight()
{
    // A frame with top 10 and bottom 9 asks for the natural height; top 10 and bottom 10 is one
    // pixel row and is kept.
    if (Frame().bottom >= Frame().top)
        return;
    fNaturalHeight = true;
    RefreshNaturalHeight();
}

void BControl::RefreshNaturalHeight()
{
    if (!fNaturalHeight)
        return;
    float width = 0;
    float height = 0;
    GetPreferredSize(&width, &height);
    if (height != Frame().Height())
        ResizeTo(Frame().Width(), height);
}

uint32 BControl::CurrentModifiers() const
{
    BMessage* current = Window() != nullptr ? Window()->CurrentMessage() : nullptr;
    int32 modifiers = 0;
    if (current != nullptr && current->FindInt32("modifiers", &modifiers) == B_OK)
        return uint32(modifiers);
    return 0;
}

rgb_color BControl::LabelColor() const
{
    return fEnabled ? ControlLook::Text() : ControlLook::TextDisabled();
}
