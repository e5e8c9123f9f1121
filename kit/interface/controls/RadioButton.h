// BRadioButton: one choice of a group; the group is the radio buttons that share a parent.
#pragma once

#include <Control.h>

// Turning a radio button on (SetValue(B_CONTROL_ON), a click, the space bar or Enter)
// turns off every other radio button with the same parent view (or, for top views, in
// the same window). A click released inside, the space bar and Enter also invoke it;
// pressing the space bar on it works before its window runs, so the message then waits
// in the window's queue. Up and Down (and Left and Right) move the focus to the previous
// or next enabled radio button of the group.
class BRadioButton : public BControl
{
public:
    BRadioButton(BRect frame, const char* name, const char* label, BMessage* message,
        uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP, uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
    virtual ~BRadioButton();

    virtual void SetValue(int32 value) override;
    virtual void Draw(BRect updateRect) override;
    virtual void MouseDown(BPoint where) override;
    virtual void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage) override;
    virtual void MouseUp(BPoint where) override;
    virtual void KeyDown(const char* bytes, int32 numBytes) override;
    virtual void GetPreferredSize(float* width, float* height) override;

private:
    void _Select();
    int32 _CountSiblings() const;
    BView* _SiblingAt(int32 index) const;
    void _FocusNeighbour(bool forward);
};
