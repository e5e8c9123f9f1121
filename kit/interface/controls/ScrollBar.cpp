#include "ScrollBar.h"

#include "ControlLook.h"

#include <algorithm>
#include <cmath>

using kit::ControlLook;

namespace {
const float kMinKnobLength = 12;
// Holding an arrow or the trough steps again after a pause, then steadily, as desktops do.
const bigtime_t kRepeatDelay = 300000;
const bigtime_t kRepeatInterval = 50000;
const uint32 kRepeatStep = 'sbRp';
}

BScrollBar::BScrollBar(
    BRect frame, const char* name, BView* target, float min, float max, orientation direction)
    : BView(frame, name,
        direction == B_VERTICAL ? B_FOLLOW_TOP_BOTTOM | B_FOLLOW_RIGHT
                                : B_FOLLOW_LEFT_RIGHT | B_FOLLOW_BOTTOM,
        B_WILL_DRAW | B_FRAME_EVENTS)
    , fTarget(target)
    , fOrientation(direction)
    , fMin(std::min(min, max))
    , fMax(std::max(min, max))
{
    fValue = fMin;
    SetViewColor(B_TRANSPARENT_COLOR);
}

BScrollBar::~BScrollBar()
{
    delete fRepeater;
}

void BScrollBar::AttachedToWindow()
{
    BView::AttachedToWindow();
    ControlLook::AdoptParentColor(this);
}

void BScrollBar::GetPreferredSize(float* width, float* height)
{
    if (width != nullptr)
        *width = fOrientation == B_VERTICAL ? B_V_SCROLL_BAR_WIDTH : Frame().Width();
    if (height != nullptr)
        *height = fOrientation == B_VERTICAL ? Frame().Height() : B_H_SCROLL_BAR_HEIGHT;
}

BRect BScrollBar::ArrowFrame(bool decrement) const
{
    const BRect bounds = Bounds();
    if (fOrientation == B_VERTICAL) {
        const float size = bounds.Width();
        return decrement ? BRect(bounds.left, bounds.top, bounds.right, bounds.top + size)
                         : BRect(bounds.left, bounds.bottom - size, bounds.right, bounds.bottom);
    }
    const float size = bounds.Height();
    return decrement ? BRect(bounds.left, bounds.top, bounds.left + size, bounds.bottom)
                     : BRect(bounds.right - size, bounds.top, bounds.right, bounds.bottom);
}

BRect BScrollBar::TroughFrame() const
{
    BRect trough = Bounds();
    if (fOrientation == B_VERTICAL) {
        trough.top = ArrowFrame(true).bottom + 1;
        trough.bottom = ArrowFrame(false).top - 1;
    } else {
        trough.left = ArrowFrame(true).right + 1;
        trough.right = ArrowFrame(false).left - 1;
    }
    return trough;
}

float BScrollBar::_KnobLength() const
{
    const BRect trough = TroughFrame();
    const float length = fOrientation == B_VERTICAL ? trough.Height() + 1 : trough.Width() + 1;
    const float proportion = fProportion > 0 ? fProportion : 0.1f;
    return std::min(length, std::max(kMinKnobLength, std::round(length * proportion)));
}

BRect BScrollBar::KnobFrame() const
{
    const BRect trough = TroughFrame();
    const float troughLength = fOrientation == B_VERTICAL ? trough.Height() + 1 : trough.Width() + 1;
    const float knob = _KnobLength();
    const float travel = std::max(0.0f, troughLength - knob);
    const float fraction = fMax > fMin ? (fValue - fMin) / (fMax - fMin) : 0;
    const float start = std::round(travel * fraction);
    if (fOrientation == B_VERTICAL)
        return BRect(trough.left, trough.top + start, trough.right, trough.top + start + knob - 1);
    return BRect(trough.left + start, trough.top, trough.left + start + knob - 1, trough.bottom);
}

void BScrollBar::Draw(BRect updateRect)
{
    const bool enabled = fMax > fMin;
    const BRect trough = TroughFrame();
    SetHighColor(tint_color(ControlLook::Panel(), B_DARKEN_1_TINT));
    FillRect(trough);
    ControlLook::DrawBevel(this, trough, false);

    const rgb_color arrowColor = enabled ? ControlLook::Text() : ControlLook::TextDisabled();
    for (int i = 0; i < 2; i++) {
        const bool decrement = i == 0;
        const BRect arrow = ArrowFrame(decrement);
        const bool pressed = fPressed == (decrement ? Part::Decrement : Part::Increment);
        ControlLook::DrawButtonFrame(this, arrow, pressed, enabled);
        const int direction = fOrientation == B_VERTICAL ? (decrement ? 3 : 1) : (decrement ? 2 : 0);
        ControlLook::DrawArrow(this, arrow, direction, arrowColor);
    }
    if (enabled)
        ControlLook::DrawButtonFrame(this, KnobFrame(), fPressed == Part::Knob, true);
}

float BScrollBar::_Along(BPoint point) const
{
    return fOrientation == B_VERTICAL ? point.y : point.x;
}

void BScrollBar::MouseDown(BPoint where)
{
    if (fMax <= fMin)
        return;
    fPointer = where;
    if (ArrowFrame(true).Contains(where)) {
        fPressed = Part::Decrement;
    } else if (ArrowFrame(false).Contains(where)) {
        fPressed = Part::Increment;
    } else if (KnobFrame().Contains(where)) {
        fPressed = Part::Knob;
        fGrabOffset = _Along(where) - _Along(KnobFrame().LeftTop());
    } else if (TroughFrame().Contains(where)) {
        const bool before = _Along(where) < _Along(KnobFrame().LeftTop());
        fPressed = before ? Part::PageDecrement : Part::PageIncrement;
    } else {
        return;
    }
    if (fPressed != Part::Knob) {
        _StepPressed();
        _Repeat(kRepeatDelay, 1);
    }
    SetMouseEventMask(B_POINTER_EVENTS, B_LOCK_WINDOW_FOCUS);
    Invalidate();
}

void BScrollBar::_StepPressed()
{
    const BRect knob = KnobFrame();
    switch (fPressed) {
    case Part::Decrement:
    case Part::Increment:
        if (ArrowFrame(fPressed == Part::Decrement).Contains(fPointer))
            SetValue(fValue + (fPressed == Part::Decrement ? -fSmallStep : fSmallStep));
        break;
    case Part::PageDecrement:
        if (TroughFrame().Contains(fPointer) && _Along(fPointer) < _Along(knob.LeftTop()))
            SetValue(fValue - fLargeStep);
        break;
    case Part::PageIncrement:
        if (TroughFrame().Contains(fPointer) && _Along(fPointer) > _Along(knob.RightBottom()))
            SetValue(fValue + fLargeStep);
        break;
    default:
        break;
    }
}

void BScrollBar::_Repeat(bigtime_t delay, int32 count)
{
    delete fRepeater;
    fRepeater = nullptr;
    BMessage step(kRepeatStep);
    fRepeater = new BMessageRunner(BMessenger(this), &step, delay, count);
}

void BScrollBar::MessageReceived(BMessage* message)
{
    if (message->what != kRepeatStep) {
        BView::MessageReceived(message);
        return;
    }
    if (fPressed == Part::None || fPressed == Part::Knob)
        return;
    _StepPressed();
    if (!fRepeating) {
        fRepeating = true;
        _Repeat(kRepeatInterval, -1);
    }
}

void BScrollBar::MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage)
{
    fPointer = where;
    if (fPressed != Part::Knob)
        return;
    const BRect trough = TroughFrame();
    const float troughStart = _Along(trough.LeftTop());
    const float troughLength = fOrientation == B_VERTICAL ? trough.Height() + 1 : trough.Width() + 1;
    const float travel = troughLength - _KnobLength();
    if (travel <= 0)
        return;
    const float fraction = std::clamp((_Along(where) - fGrabOffset - troughStart) / travel, 0.0f, 1.0f);
    SetValue(fMin + fraction * (fMax - fMin));
}

void BScrollBar::MouseUp(BPoint where)
{
    if (fPressed == Part::None)
        return;
    fPressed = Part::None;
    delete fRepeater;
    fRepeater = nullptr;
    fRepeating = false;
    Invalidate();
}

void BScrollBar::FrameResized(float width, float height)
{
    Invalidate();
}

void BScrollBar::ValueChanged(float newValue)
{
    if (fTarget == nullptr)
        return;
    const BRect bounds = fTarget->Bounds();
    if (fOrientation == B_VERTICAL)
        fTarget->ScrollTo(bounds.left, newValue);
    else
        fTarget->ScrollTo(newValue, bounds.top);
}

void BScrollBar::SetValue(float value)
{
    if (std::isnan(value))
        return;
    value = std::round(std::clamp(value, fMin, fMax));
    if (value == fValue)
        return;
    fValue = value;
    Invalidate();
    ValueChanged(fValue);
}

void BScrollBar::SetRange(float min, float max)
{
    if (std::isnan(min) || std::isnan(max))
        return;
    fMin = std::min(min, max);
    fMax = std::max(min, max);
    Invalidate();
    SetValue(fValue);
}

void BScrollBar::GetRange(float* min, float* max) const
{
    if (min != nullptr)
        *min = fMin;
    if (max != nullptr)
        *max = fMax;
}

void BScrollBar::SetProportion(float proportion)
{
    if (std::isnan(proportion))
        return;
    fProportion = std::clamp(proportion, 0.0f, 1.0f);
    Invalidate();
}

void BScrollBar::SetSteps(float smallStep, float largeStep)
{
    if (!std::isnan(smallStep))
        fSmallStep = std::max(0.0f, smallStep);
    if (!std::isnan(largeStep))
        fLargeStep = std::max(0.0f, largeStep);
}

void BScrollBar::GetSteps(float* smallStep, float* largeStep) const
{
    if (smallStep != nullptr)
        *smallStep = fSmallStep;
    if (largeStep != nullptr)
        *largeStep = fLargeStep;
}

void BScrollBar::SetTarget(BView* target)
{
    fTarget = target;
}
