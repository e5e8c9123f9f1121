/*
 * Draws a check box and flips its value on a click or key press. Both input paths end in _Toggle,
 * the mouse one by way of BControl's click tracking, so a toggle by the user also sends the
 * message. ControlLook supplies the mark's place and the label's layout to both Draw and
 * GetPreferredSize.
 */
#include "CheckBox.h"

#include "ControlLook.h"

#include <AppDefs.h>
#include <Window.h>

using kit::ControlLook;

BCheckBox::BCheckBox(
    BRect frame, const char* name, const char* label, BMessage* message, uint32 resizingMode, uint32 flags)
    : BControl(frame, name, label, message, resizingMode, flags)
{
    ShowParentBehind();
    ApplyNaturalHeight();
}

BCheckBox::~BCheckBox() = default;

void BCheckBox::GetPreferredSize(float* width, float* height)
{
    ControlLook::GetMarkControlSize(this, Label(), width, height);
}

void BCheckBox::Draw(BRect updateRect)
{
    const BRect mark = ControlLook::MarkRect(this);
    ControlLook::DrawFieldFrame(this, mark, IsEnabled());
    if (IsPressed())
        ControlLook::DrawBevel(this, mark.InsetByCopy(1, 1), false);
    // Any value but B_CONTROL_OFF shows the tick. For a mark with left 1, top 4, right 13 and
    // bottom 16, it runs from (4, 10) down to (6, 13) and up to (10, 7).
    if (Value() != B_CONTROL_OFF) {
        const float savedPen = PenSize();
        SetHighColor(IsEnabled() ? ControlLook::Text() : ControlLook::TextDisabled());
        SetPenSize(2);
        StrokeLine(BPoint(mark.left + 3, mark.top + 6), BPoint(mark.left + 5, mark.bottom - 3));
        StrokeLine(BPoint(mark.left + 5, mark.bottom - 3), BPoint(mark.right - 3, mark.top + 3));
        SetPenSize(savedPen);
    }
    ControlLook::DrawMarkLabel(
        this, Label(), LabelColor(), IsFocus() && Window() != nullptr && Window()->IsActive());
}

void BCheckBox::_Toggle()
{
    // The value changes first, because Invoke puts the current value into the message.
    SetValue(Value() == B_CONTROL_OFF ? B_CONTROL_ON : B_CONTROL_OFF);
    Invoke();
}

void BCheckBox::MouseDown(BPoint where)
{
    if (IsEnabled())
        BeginClickTracking();
}

void BCheckBox::MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage)
{
    UpdateClickTracking(where);
}

void BCheckBox::MouseUp(BPoint where)
{
    if (EndClickTracking(where))
        _Toggle();
}

void BCheckBox::KeyDown(const char* bytes, int32 numBytes)
{
    if (numBytes == 1 && (bytes[0] == B_SPACE || bytes[0] == B_ENTER)) {
        if (IsEnabled())
            _Toggle();
        return;
    }
    BControl::KeyDown(bytes, numBytes);
}
