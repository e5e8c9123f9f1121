// BCheckBox: a labelled box that is on or off.
#pragma once

#include <Control.h>

// A click (released inside), the space bar or Enter while focused toggles the value
// between B_CONTROL_OFF and B_CONTROL_ON and invokes the box.
class BCheckBox : public BControl
{
public:
    BCheckBox(BRect frame, const char* name, const char* label, BMessage* message,
        uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP, uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
    virtual ~BCheckBox();

    virtual void Draw(BRect updateRect) override;
    virtual void MouseDown(BPoint where) override;
    virtual void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage) override;
    virtual void MouseUp(BPoint where) override;
    virtual void KeyDown(const char* bytes, int32 numBytes) override;
    virtual void GetPreferredSize(float* width, float* height) override;

private:
    void _Toggle();
};
