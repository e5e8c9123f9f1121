#include "Slider.h"

#include "ControlLook.h"

#include <AppDefs.h>
#include <Message.h>
#include <Messenger.h>
#include <OS.h>
#include <Window.h>

#include <algorithm>
#include <cmath>

using kit::ControlLook;

namespace {

// Half the width of a thumb: the bar is inset by it so that the thumb's centre reaches
// both ends of the range.
const float kThumbHalfWidth = 5;
const float kTriangleHeight = 7;
const float kHashLength = 4;
const float kGap = 2;

} // namespace

BSlider::BSlider(BRect frame, const char* name, const char* label, BMessage* message, int32 minValue,
    int32 maxValue, thumb_style thumbType, uint32 resizingMode, uint32 flags)
    : BControl(frame, name, label, message, resizingMode, flags)
    , fMinValue(std::min(minValue, maxValue))
    , fMaxValue(std::max(minValue, maxValue))
    , fStyle(thumbType)
    , fBarColor(make_color(160, 160, 160))
    , fFillColor(ui_color(B_CONTROL_HIGHLIGHT_COLOR))
{
    SetValueNoUpdate(fMinValue);
    ApplyNaturalHeight();
}

BSlider::~BSlider()
{
    delete fModificationMessage;
}

float BSlider::_LabelHeight() const
{
    return Label() != nullptr ? ControlLook::LineHeight(this) + kGap : 0;
}

float BSlider::_HashLength() const
{
    return fHashMarkCount > 0 ? kHashLength : 0;
}

float BSlider::_BarTop() const
{
    const float above = (fHashMarks & B_HASH_MARKS_TOP) != 0 ? _HashLength() + 1 : 0;
    const float blockOverhang = fStyle == B_BLOCK_THUMB ? 3 : 0;
    return Bounds().top + _LabelHeight() + std::max(above, blockOverhang);
}

BRect BSlider::BarFrame() const
{
    const BRect bounds = Bounds();
    const float top = _BarTop();
    return BRect(bounds.left + kThumbHalfWidth, top, bounds.right - kThumbHalfWidth, top + fBarThickness - 1);
}

BRect BSlider::HashMarksFrame() const
{
    const BRect bar = BarFrame();
    BRect frame = bar;
    if ((fHashMarks & B_HASH_MARKS_TOP) != 0)
        frame.top = bar.top - 1 - _HashLength();
    if ((fHashMarks & B_HASH_MARKS_BOTTOM) != 0)
        frame.bottom = bar.bottom + 1 + _HashLength();
    return frame;
}

float BSlider::_ThumbX(int32 value) const
{
    const BRect bar = BarFrame();
    if (fMaxValue == fMinValue)
        return bar.left;
    const float position = float(int64(value) - fMinValue) / float(int64(fMaxValue) - fMinValue);
    return std::round(bar.left + position * bar.Width());
}

BRect BSlider::ThumbFrame() const
{
    const BRect bar = BarFrame();
    const float x = _ThumbX(Value());
    if (fStyle == B_TRIANGLE_THUMB)
        return BRect(
            x - kThumbHalfWidth, bar.bottom - 1, x + kThumbHalfWidth, bar.bottom - 1 + kTriangleHeight);
    return BRect(x - kThumbHalfWidth, bar.top - 3, x + kThumbHalfWidth, bar.bottom + 3);
}

int32 BSlider::ValueForPoint(BPoint point) const
{
    const BRect bar = BarFrame();
    if (bar.Width() <= 0)
        return fMinValue;
    const float position = std::clamp((point.x - bar.left) / bar.Width(), 0.0f, 1.0f);
    return int32(std::lround(fMinValue + double(position) * (double(fMaxValue) - fMinValue)));
}

void BSlider::GetPreferredSize(float* width, float* height)
{
    float below = (fHashMarks & B_HASH_MARKS_BOTTOM) != 0 ? _HashLength() + 1 : 0;
    below = std::max(below, fStyle == B_TRIANGLE_THUMB ? kTriangleHeight - 1 : 3.0f);
    const float limits = fHasLimitLabels ? kGap + ControlLook::LineHeight(this) : 0;
    const float bottom = _BarTop() - Bounds().top + fBarThickness + below + limits;
    if (width != nullptr) {
        float minimum = 2 * kThumbHalfWidth + 40;
        if (Label() != nullptr)
            minimum = std::max(minimum, std::ceil(StringWidth(Label())));
        if (fHasLimitLabels)
            minimum = std::max(minimum,
                std::ceil(StringWidth(fMinLabel.c_str())) + std::ceil(StringWidth(fMaxLabel.c_str())) + 8);
        *width = std::max(Frame().Width(), minimum - 1);
    }
    if (height != nullptr)
        *height = std::ceil(bottom) - 1;
}

void BSlider::_DrawHashMarks(BRect bar)
{
    if (fHashMarkCount <= 0 || fHashMarks == B_HASH_MARKS_NONE)
        return;
    SetHighColor(ControlLook::Shadow());
    const int32 count = std::max<int32>(fHashMarkCount, 2);
    for (int32 i = 0; i < count; i++) {
        const float x = std::round(bar.left + bar.Width() * i / (count - 1));
        if ((fHashMarks & B_HASH_MARKS_TOP) != 0)
            FillRect(BRect(x, bar.top - 1 - _HashLength(), x, bar.top - 2));
        if ((fHashMarks & B_HASH_MARKS_BOTTOM) != 0)
            FillRect(BRect(x, bar.bottom + 2, x, bar.bottom + 1 + _HashLength()));
    }
}

void BSlider::_DrawThumb()
{
    const BRect thumb = ThumbFrame();
    const bool enabled = IsEnabled();
    if (fStyle == B_TRIANGLE_THUMB) {
        const float x = _ThumbX(Value());
        const BPoint tip(x, thumb.top);
        const BPoint left(thumb.left, thumb.bottom);
        const BPoint right(thumb.right, thumb.bottom);
        ControlLook::FillTriangle(
            this, tip, left, right, enabled ? ControlLook::Frame() : ControlLook::FrameDisabled());
        ControlLook::FillTriangle(this, BPoint(x, thumb.top + 2), BPoint(thumb.left + 2, thumb.bottom - 1),
            BPoint(thumb.right - 2, thumb.bottom - 1),
            fDragging ? ControlLook::ButtonFacePressed() : ControlLook::ButtonFace());
    } else {
        ControlLook::DrawButtonFrame(this, thumb, fDragging, enabled);
        SetHighColor(enabled ? ControlLook::Frame() : ControlLook::FrameDisabled());
        const float x = _ThumbX(Value());
        FillRect(BRect(x, thumb.top + 3, x, thumb.bottom - 3));
    }
}

void BSlider::Draw(BRect updateRect)
{
    const BRect bounds = Bounds();
    const bool enabled = IsEnabled();
    const rgb_color textColor = LabelColor();
    if (const char* label = Label()) {
        SetHighColor(textColor);
        const std::string shown = ControlLook::Truncate(this, label, bounds.Width() + 1);
        DrawString(shown.c_str(), BPoint(bounds.left, bounds.top + ControlLook::Ascent(this)));
    }

    const BRect bar = BarFrame();
    _DrawHashMarks(bar);
    const rgb_color barColor = enabled ? fBarColor : tint_color(fBarColor, B_LIGHTEN_1_TINT);
    SetHighColor(barColor);
    FillRect(bar.InsetByCopy(1, 1));
    if (fUseFillColor) {
        const float x = _ThumbX(Value());
        SetHighColor(enabled ? fFillColor : tint_color(fFillColor, B_LIGHTEN_1_TINT));
        if (x - 1 >= bar.left + 1)
            FillRect(BRect(bar.left + 1, bar.top + 1, x - 1, bar.bottom - 1));
    }
    ControlLook::DrawBevel(this, bar, false);
    const bool focused = IsFocus() && enabled && Window() != nullptr && Window()->IsActive();
    if (focused)
        ControlLook::DrawFocusFrame(this, bar);

    if (fHasLimitLabels) {
        SetHighColor(textColor);
        const float baseline = bounds.bottom - ControlLook::Descent(this);
        DrawString(fMinLabel.c_str(), BPoint(bounds.left, baseline));
        const float width = StringWidth(fMaxLabel.c_str());
        DrawString(fMaxLabel.c_str(), BPoint(std::floor(bounds.right + 1 - width), baseline));
    }
    _DrawThumb();
}

void BSlider::SetValue(int32 value)
{
    BControl::SetValue(std::clamp(value, fMinValue, fMaxValue));
}

void BSlider::SetPosition(float position)
{
    if (std::isnan(position))
        return;
    position = std::clamp(position, 0.0f, 1.0f);
    SetValue(int32(std::lround(fMinValue + double(position) * (double(fMaxValue) - fMinValue))));
}

float BSlider::Position() const
{
    if (fMaxValue == fMinValue)
        return 0;
    return float((double(Value()) - fMinValue) / (double(fMaxValue) - fMinValue));
}

void BSlider::SetLimits(int32 minimum, int32 maximum)
{
    fMinValue = std::min(minimum, maximum);
    fMaxValue = std::max(minimum, maximum);
    SetValue(Value());
    Invalidate();
}

void BSlider::GetLimits(int32* minimum, int32* maximum) const
{
    if (minimum != nullptr)
        *minimum = fMinValue;
    if (maximum != nullptr)
        *maximum = fMaxValue;
}

void BSlider::SetModificationMessage(BMessage* message)
{
    if (message == fModificationMessage)
        return;
    delete fModificationMessage;
    fModificationMessage = message;
}

void BSlider::SetLimitLabels(const char* minLabel, const char* maxLabel)
{
    fHasLimitLabels = minLabel != nullptr || maxLabel != nullptr;
    fMinLabel = minLabel != nullptr ? minLabel : "";
    fMaxLabel = maxLabel != nullptr ? maxLabel : "";
    RefreshNaturalHeight();
    Invalidate();
}

const char* BSlider::MinLimitLabel() const
{
    return fHasLimitLabels ? fMinLabel.c_str() : nullptr;
}

const char* BSlider::MaxLimitLabel() const
{
    return fHasLimitLabels ? fMaxLabel.c_str() : nullptr;
}

void BSlider::SetKeyIncrementValue(int32 increment)
{
    fKeyIncrement = std::max<int32>(1, increment);
}

void BSlider::SetHashMarkCount(int32 count)
{
    fHashMarkCount = std::max<int32>(0, count);
    RefreshNaturalHeight();
    Invalidate();
}

void BSlider::SetHashMarks(hash_mark_location where)
{
    fHashMarks = where;
    RefreshNaturalHeight();
    Invalidate();
}

void BSlider::SetStyle(thumb_style style)
{
    fStyle = style;
    RefreshNaturalHeight();
    Invalidate();
}

void BSlider::SetBarColor(rgb_color color)
{
    fBarColor = color;
    Invalidate();
}

void BSlider::UseFillColor(bool useFill, const rgb_color* color)
{
    fUseFillColor = useFill;
    if (color != nullptr)
        fFillColor = *color;
    Invalidate();
}

bool BSlider::FillColor(rgb_color* color) const
{
    if (color != nullptr)
        *color = fFillColor;
    return fUseFillColor;
}

void BSlider::SetBarThickness(float thickness)
{
    fBarThickness = std::max(3.0f, std::round(thickness));
    RefreshNaturalHeight();
    Invalidate();
}

void BSlider::_SetValueFromUser(int32 value, bool invoke)
{
    value = std::clamp(value, fMinValue, fMaxValue);
    if (value == Value())
        return;
    SetValue(value);
    if (invoke) {
        Invoke();
    } else if (fModificationMessage != nullptr) {
        BMessage copy(*fModificationMessage);
        copy.AddInt64("when", system_time());
        copy.AddPointer("source", this);
        copy.AddInt32("be:value", Value());
        BMessenger target = Messenger();
        if (!target.IsValid() && Window() != nullptr)
            target = BMessenger(Window());
        target.SendMessage(&copy);
    }
}

void BSlider::MouseDown(BPoint where)
{
    if (!IsEnabled())
        return;
    if (!IsFocus())
        MakeFocus(true);
    const BRect thumb = ThumbFrame();
    BRect grabArea = HashMarksFrame() | thumb;
    grabArea.left = Bounds().left;
    grabArea.right = Bounds().right;
    if (!grabArea.Contains(where))
        return;
    fValueAtPress = Value();
    fDragging = true;
    if (thumb.Contains(where)) {
        fGrabOffset = _ThumbX(Value()) - where.x;
    } else {
        fGrabOffset = 0;
        _SetValueFromUser(ValueForPoint(where), false);
    }
    SetMouseEventMask(B_POINTER_EVENTS, B_LOCK_WINDOW_FOCUS);
    Invalidate();
}

void BSlider::MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage)
{
    if (!fDragging)
        return;
    _SetValueFromUser(ValueForPoint(BPoint(where.x + fGrabOffset, where.y)), false);
}

void BSlider::MouseUp(BPoint where)
{
    if (!fDragging)
        return;
    fDragging = false;
    Invalidate();
    if (Value() != fValueAtPress)
        Invoke();
}

void BSlider::MessageReceived(BMessage* message)
{
    if (message->what != B_MOUSE_WHEEL_CHANGED || !IsEnabled()) {
        BControl::MessageReceived(message);
        return;
    }
    float deltaX = 0;
    float deltaY = 0;
    message->FindFloat("be:wheel_delta_x", &deltaX);
    message->FindFloat("be:wheel_delta_y", &deltaY);
    // Rolling the wheel away from the user, or to the right, raises the value. Fractions of a
    // notch add up until they make a whole one.
    fWheelNotches += deltaX - deltaY;
    const float whole = std::trunc(fWheelNotches);
    fWheelNotches -= whole;
    if (whole == 0)
        return;
    const int64 value = int64(Value()) + int64(whole) * fKeyIncrement;
    _SetValueFromUser(int32(std::clamp<int64>(value, fMinValue, fMaxValue)), true);
}

void BSlider::KeyDown(const char* bytes, int32 numBytes)
{
    if (!IsEnabled() || numBytes != 1) {
        BControl::KeyDown(bytes, numBytes);
        return;
    }
    switch (bytes[0]) {
    case B_LEFT_ARROW:
    case B_DOWN_ARROW:
        _SetValueFromUser(int32(std::max<int64>(int64(Value()) - fKeyIncrement, fMinValue)), true);
        break;
    case B_RIGHT_ARROW:
    case B_UP_ARROW:
        _SetValueFromUser(int32(std::min<int64>(int64(Value()) + fKeyIncrement, fMaxValue)), true);
        break;
    case B_HOME:
        _SetValueFromUser(fMinValue, true);
        break;
    case B_END:
        _SetValueFromUser(fMaxValue, true);
        break;
    default:
        BControl::KeyDown(bytes, numBytes);
        break;
    }
}

void BSlider::FrameResized(float width, float height)
{
    Invalidate();
}
