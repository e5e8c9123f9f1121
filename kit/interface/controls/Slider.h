// BSlider: a horizontal bar with a thumb that picks a value in a range.
#pragma once

#include <Control.h>

#include <string>

enum hash_mark_location {
    B_HASH_MARKS_NONE = 0,
    B_HASH_MARKS_TOP = 1,
    B_HASH_MARKS_LEFT = 1,
    B_HASH_MARKS_BOTTOM = 2,
    B_HASH_MARKS_RIGHT = 2,
    B_HASH_MARKS_BOTH = 3,
};

enum thumb_style {
    B_BLOCK_THUMB, // a raised block over the bar
    B_TRIANGLE_THUMB, // a triangle under the bar, pointing up at the value
};

// From top to bottom the slider shows its label, the hash marks above the bar, the bar
// (filled with the fill colour from its left end to the thumb when UseFillColor is on),
// the hash marks below it, and the two limit labels under the ends. A triangle thumb sits
// under the bar, a block thumb over it.
//
// The mouse: pressing on the thumb drags it; pressing elsewhere on the bar moves the thumb
// there and drags it from then on. Each change while dragging sends the modification
// message; releasing sends the message (Invoke) when the value changed. A press anywhere on
// the slider gives it the keyboard focus. The keyboard: Left and Down lower the value by the
// key increment, Right and Up raise it, Home and End go to the limits; each key that changes
// the value invokes the slider. The mouse wheel moves the value by the key increment a notch,
// up or right raising it, and invokes the slider as the keys do.
class BSlider : public BControl
{
public:
    BSlider(BRect frame, const char* name, const char* label, BMessage* message, int32 minValue,
        int32 maxValue, thumb_style thumbType = B_BLOCK_THUMB,
        uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
        uint32 flags = B_NAVIGABLE | B_WILL_DRAW | B_FRAME_EVENTS);
    virtual ~BSlider();

    virtual void Draw(BRect updateRect) override;
    virtual void MouseDown(BPoint where) override;
    virtual void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage) override;
    virtual void MouseUp(BPoint where) override;
    virtual void KeyDown(const char* bytes, int32 numBytes) override;
    virtual void MessageReceived(BMessage* message) override;
    virtual void GetPreferredSize(float* width, float* height) override;
    virtual void FrameResized(float width, float height) override;

    // Values outside the limits are brought to the nearest limit.
    virtual void SetValue(int32 value) override;
    // 0.0 is the minimum, 1.0 the maximum; the value is rounded to the nearest integer.
    virtual void SetPosition(float position);
    float Position() const;
    virtual void SetLimits(int32 minimum, int32 maximum);
    void GetLimits(int32* minimum, int32* maximum) const;

    // Takes ownership of `message` (nullptr removes it) and deletes the previous one.
    virtual void SetModificationMessage(BMessage* message);
    BMessage* ModificationMessage() const { return fModificationMessage; }

    virtual void SetLimitLabels(const char* minLabel, const char* maxLabel);
    const char* MinLimitLabel() const;
    const char* MaxLimitLabel() const;

    virtual void SetKeyIncrementValue(int32 increment);
    int32 KeyIncrementValue() const { return fKeyIncrement; }

    virtual void SetHashMarkCount(int32 count);
    int32 HashMarkCount() const { return fHashMarkCount; }
    virtual void SetHashMarks(hash_mark_location where);
    hash_mark_location HashMarks() const { return fHashMarks; }

    virtual void SetStyle(thumb_style style);
    thumb_style Style() const { return fStyle; }

    virtual void SetBarColor(rgb_color color);
    rgb_color BarColor() const { return fBarColor; }
    // Turns the fill of the bar's left part on or off; `color`, when given, becomes the
    // fill colour.
    virtual void UseFillColor(bool useFill, const rgb_color* color = nullptr);
    // True when the fill is on; *color gets the fill colour either way.
    bool FillColor(rgb_color* color) const;

    virtual void SetBarThickness(float thickness);
    float BarThickness() const { return fBarThickness; }

    // The geometry, in the slider's coordinates.
    BRect BarFrame() const;
    BRect HashMarksFrame() const;
    BRect ThumbFrame() const;
    // The value the thumb would take with its centre at `point`.
    int32 ValueForPoint(BPoint point) const;

private:
    float _LabelHeight() const;
    float _ThumbX(int32 value) const;
    float _BarTop() const;
    float _HashLength() const;
    void _DrawHashMarks(BRect bar);
    void _DrawThumb();
    void _SetValueFromUser(int32 value, bool invoke);

    int32 fMinValue;
    int32 fMaxValue;
    thumb_style fStyle;
    std::string fMinLabel;
    std::string fMaxLabel;
    bool fHasLimitLabels = false;
    int32 fKeyIncrement = 1;
    int32 fHashMarkCount = 0;
    hash_mark_location fHashMarks = B_HASH_MARKS_NONE;
    rgb_color fBarColor;
    rgb_color fFillColor;
    bool fUseFillColor = false;
    float fBarThickness = 6;
    BMessage* fModificationMessage = nullptr;
    bool fDragging = false;
    float fGrabOffset = 0; // from the pointer to the thumb's centre while dragging
    int32 fValueAtPress = 0;
    float fWheelNotches = 0; // the part of a notch the wheel has turned and not yet used
};
