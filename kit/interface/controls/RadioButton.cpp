#include "RadioButton.h"

#include "ControlLook.h"

#include <AppDefs.h>
#include <Window.h>

using kit::ControlLook;

BRadioButton::BRadioButton(
    BRect frame, const char* name, const char* label, BMessage* message, uint32 resizingMode, uint32 flags)
    : BControl(frame, name, label, message, resizingMode, flags)
{
    ShowParentBehind();
    ApplyNaturalHeight();
}

BRadioButton::~BRadioButton() = default;

int32 BRadioButton::_CountSiblings() const
{
    if (Parent() != nullptr)
        return Parent()->CountChildren();
    return Window() != nullptr ? Window()->CountChildren() : 0;
}

BView* BRadioButton::_SiblingAt(int32 index) const
{
    if (Parent() != nullptr)
        return Parent()->ChildAt(index);
    return Window() != nullptr ? Window()->ChildAt(index) : nullptr;
}

void BRadioButton::SetValue(int32 value)
{
    if (value != B_CONTROL_OFF) {
        value = B_CONTROL_ON;
        const int32 count = _CountSiblings();
        for (int32 i = 0; i < count; i++) {
            BRadioButton* sibling = dynamic_cast<BRadioButton*>(_SiblingAt(i));
            if (sibling != nullptr && sibling != this && sibling->Value() != B_CONTROL_OFF)
                sibling->BControl::SetValue(B_CONTROL_OFF);
        }
    }
    BControl::SetValue(value);
}

void BRadioButton::GetPreferredSize(float* width, float* height)
{
    ControlLook::GetMarkControlSize(this, Label(), width, height);
}

void BRadioButton::Draw(BRect updateRect)
{
    const BRect mark = ControlLook::MarkRect(this);
    ControlLook::FillDisc(this, mark, IsEnabled() ? ControlLook::Field() : ControlLook::FieldDisabled());
    ControlLook::StrokeCircle(this, mark, IsEnabled() ? ControlLook::Frame() : ControlLook::FrameDisabled());
    if (IsPressed())
        ControlLook::StrokeCircle(this, mark.InsetByCopy(1, 1), ControlLook::Shadow());
    if (Value() != B_CONTROL_OFF)
        ControlLook::FillDisc(
            this, mark.InsetByCopy(3, 3), IsEnabled() ? ControlLook::Text() : ControlLook::TextDisabled());
    ControlLook::DrawMarkLabel(
        this, Label(), LabelColor(), IsFocus() && Window() != nullptr && Window()->IsActive());
}

void BRadioButton::_Select()
{
    SetValue(B_CONTROL_ON);
    Invoke();
}

void BRadioButton::MouseDown(BPoint where)
{
    if (IsEnabled())
        BeginClickTracking();
}

void BRadioButton::MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage)
{
    UpdateClickTracking(where);
}

void BRadioButton::MouseUp(BPoint where)
{
    if (EndClickTracking(where))
        _Select();
}

void BRadioButton::_FocusNeighbour(bool forward)
{
    const int32 count = _CountSiblings();
    int32 self = -1;
    for (int32 i = 0; i < count; i++) {
        if (_SiblingAt(i) == this)
            self = i;
    }
    if (self < 0)
        return;
    for (int32 step = 1; step < count; step++) {
        const int32 index = forward ? self + step : self - step;
        if (index < 0 || index >= count)
            return;
        BRadioButton* sibling = dynamic_cast<BRadioButton*>(_SiblingAt(index));
        if (sibling != nullptr && sibling->IsEnabled() && !sibling->IsHidden()) {
            sibling->MakeFocus(true);
            return;
        }
    }
}

void BRadioButton::KeyDown(const char* bytes, int32 numBytes)
{
    if (numBytes == 1) {
        switch (bytes[0]) {
        case B_SPACE:
        case B_ENTER:
            if (IsEnabled())
                _Select();
            return;
        case B_UP_ARROW:
        case B_LEFT_ARROW:
            _FocusNeighbour(false);
            return;
        case B_DOWN_ARROW:
        case B_RIGHT_ARROW:
            _FocusNeighbour(true);
            return;
        }
    }
    BControl::KeyDown(bytes, numBytes);
}
