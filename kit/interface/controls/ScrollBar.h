// BScrollBar: scrolls a target view through a range.
#pragma once

#include <Message.h>
#include <MessageRunner.h>
#include <View.h>

const float B_V_SCROLL_BAR_WIDTH = 14.0f;
const float B_H_SCROLL_BAR_HEIGHT = 14.0f;

// The bar has an arrow button at each end and a knob in the trough between them; the knob's
// length shows the proportion of the whole that is visible. Clicking an arrow moves the
// value by the small step, clicking the trough beside the knob by the big step towards the
// pointer, and dragging the knob moves it with the pointer. Every change of the value calls
// ValueChanged, which scrolls the target: for a vertical bar to (target's left, value), for
// a horizontal one to (value, target's top).
class BScrollBar : public BView
{
public:
    BScrollBar(BRect frame, const char* name, BView* target, float min, float max, orientation direction);
    virtual ~BScrollBar();

    virtual void AttachedToWindow() override;
    virtual void Draw(BRect updateRect) override;
    virtual void MouseDown(BPoint where) override;
    virtual void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage) override;
    virtual void MouseUp(BPoint where) override;
    virtual void MessageReceived(BMessage* message) override;
    virtual void FrameResized(float width, float height) override;
    virtual void GetPreferredSize(float* width, float* height) override;

    // Called after every change of the value; the default scrolls the target.
    virtual void ValueChanged(float newValue);

    // The value is kept within the range.
    void SetValue(float value);
    float Value() const { return fValue; }
    void SetRange(float min, float max);
    void GetRange(float* min, float* max) const;
    // The visible part of the whole, 0 to 1 (1: everything is visible).
    void SetProportion(float proportion);
    float Proportion() const { return fProportion; }
    void SetSteps(float smallStep, float largeStep);
    void GetSteps(float* smallStep, float* largeStep) const;
    // The view scrolled; the bar does not own it.
    void SetTarget(BView* target);
    BView* Target() const { return fTarget; }
    orientation Orientation() const { return fOrientation; }

    // The parts, in the bar's coordinates: the two arrow buttons, the trough between them
    // and the knob in it.
    BRect ArrowFrame(bool decrement) const;
    BRect TroughFrame() const;
    BRect KnobFrame() const;

private:
    enum class Part { None, Decrement, Increment, PageDecrement, PageIncrement, Knob };

    float _Along(BPoint point) const; // the coordinate along the bar
    float _KnobLength() const;
    // One step of the pressed arrow or trough, if the pointer is still where it pressed; a page
    // step stops once the knob has reached the pointer.
    void _StepPressed();
    // Repeats _StepPressed while the button is held: once after `delay`, then every `interval`.
    void _Repeat(bigtime_t delay, int32 count);

    BView* fTarget;
    orientation fOrientation;
    float fMin;
    float fMax;
    float fValue = 0;
    float fProportion = 0;
    float fSmallStep = 1;
    float fLargeStep = 10;
    Part fPressed = Part::None;
    float fGrabOffset = 0; // from the knob's start to the pointer while dragging
    BPoint fPointer; // where the pointer is while a part is pressed
    BMessageRunner* fRepeater = nullptr;
    bool fRepeating = false; // past the first delay
};
