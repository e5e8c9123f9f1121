// BButton: a push button that sends its message when it is clicked or pressed from the
// keyboard.
#pragma once

#include <Control.h>

// Clicking and releasing inside the button invokes it; so do the space bar and Enter while
// it has the focus. MakeDefault(true) makes it the window's default button: it is drawn
// with a heavier outline, and Enter pressed anywhere in the window invokes it (the window
// routes Enter to it). A button made default before it is attached becomes the default
// when it is attached.
class BButton : public BControl
{
public:
    BButton(BRect frame, const char* name, const char* label, BMessage* message,
        uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP, uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
    virtual ~BButton();

    virtual void AttachedToWindow() override;
    virtual void DetachedFromWindow() override;
    virtual void Draw(BRect updateRect) override;
    virtual void MouseDown(BPoint where) override;
    virtual void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage) override;
    virtual void MouseUp(BPoint where) override;
    virtual void KeyDown(const char* bytes, int32 numBytes) override;
    virtual void GetPreferredSize(float* width, float* height) override;

    virtual void MakeDefault(bool isDefault);
    bool IsDefault() const { return fDefault; }

private:
    void _ClaimDefault();

    bool fDefault = false;
};
