/*
 * Draws a push button and turns a completed click, Enter or the space bar into an Invoke() call.
 * The mouse handlers only feed BControl's click tracking, whose pressed state Draw reads to sink
 * the face and shift the label. The default role is recorded twice, in fDefault and in the
 * window's default button pointer; MakeDefault, _ClaimDefault and the attach and detach hooks keep
 * the two in step.
 */
#include "Button.h"

#include "ControlLook.h"

#include <AppDefs.h>
#include <Window.h>

#include <algorithm>
#include <cmath>

using kit::ControlLook;

BButton::BButton(
    BRect frame, const char* name, const char* label, BMessage* message, uint32 resizingMode, uint32 flags)
    : BControl(frame, name, label, message, resizingMode, flags)
{
    // Called from this constructor, the virtual GetPreferredSize resolves to this class's version;
    // from BControl's constructor it would not.
    ApplyNaturalHeight();
}

BButton::~BButton() = default;

void BButton::AttachedToWindow()
{
    BControl::AttachedToWindow();
    if (fDefault)
        _ClaimDefault();
}

void BButton::_ClaimDefault()
{
    // The window keeps one default button; the one before gives up its heavier outline.
    BButton* previous = Window()->DefaultButton();
    if (previous != nullptr && previous != this)
        previous->MakeDefault(false);
    Window()->SetDefaultButton(this);
}

void BButton::DetachedFromWindow()
{
    // Clears the window's pointer before the button leaves. fDefault stays set, so attaching the
    // button again claims the role again.
    if (Window() != nullptr && Window()->DefaultButton() == this)
        Window()->SetDefaultButton(nullptr);
    BControl::DetachedFromWindow();
}

void BButton::GetPreferredSize(float* width, float* height)
{
    const char* label = Label();
    const float labelWidth = label != nullptr ? StringWidth(label) : 0;
    // Sizes are one less than the pixel count because rectangles are inclusive: a label 80.2 wide
    // gives 81 + 20 - 1 = 100, and a short one gives 74.
    if (width != nullptr)
        *width = std::max(75.0f, std::ceil(labelWidth) + 20) - 1;
    if (height != nullptr)
        *height = ControlLook::LineHeight(this) + 12 - 1;
}

void BButton::Draw(BRect updateRect)
{
    BRect face = Bounds();
    if (fDefault) {
        // The default button wears a second outline around its face.
        ControlLook::DrawFrame(this, face, IsEnabled() ? ControlLook::Frame() : ControlLook::FrameDisabled());
        face.InsetBy(1, 1);
    }
    ControlLook::DrawButtonFrame(this, face, IsPressed(), IsEnabled());

    if (const char* label = Label()) {
        SetHighColor(LabelColor());
        const float x = std::floor(face.left + (face.Width() + 1 - StringWidth(label)) / 2);
        const float offset = IsPressed() ? 1 : 0;
        DrawString(label, BPoint(x + offset, ControlLook::CenteredBaseline(this, face) + offset));
    }
    if (IsFocus() && Window() != nullptr && Window()->IsActive())
        ControlLook::DrawFocusFrame(this, face.InsetByCopy(3, 3));
}

void BButton::MouseDown(BPoint where)
{
    if (IsEnabled())
        BeginClickTracking();
}

void BButton::MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage)
{
    UpdateClickTracking(where);
}

void BButton::MouseUp(BPoint where)
{
    if (EndClickTracking(where))
        Invoke();
}

void BButton::KeyDown(const char* bytes, int32 numBytes)
{
    if (numBytes == 1 && (bytes[0] == B_ENTER || bytes[0] == B_SPACE)) {
        if (IsEnabled())
            Invoke();
        // A disabled button still consumes these keys.
        return;
    }
    BControl::KeyDown(bytes, numBytes);
}

void BButton::MakeDefault(bool isDefault)
{
    if (isDefault == fDefault)
        return;
    // Without a window only the flag changes, and AttachedToWindow claims the role later.
    fDefault = isDefault;
    if (BWindow* window = Window()) {
        if (isDefault)
            _ClaimDefault();
        else if (window->DefaultButton() == this)
            window->SetDefaultButton(nullptr);
    }
    Invalidate();
}
