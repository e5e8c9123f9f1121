// WindowPort: what a window is to the views in it, beyond the pixels they draw into.
#pragma once

#include <Point.h>
#include <SupportDefs.h>

class BView;

namespace kit {

// The window's side of focus, the pointer and the tree, as its views reach it. Every call is
// made with the window locked.
class WindowPort
{
public:
    virtual BView* Focus() const = 0;
    virtual void SetFocus(BView* view) = 0;
    // Where the latest pointer message the window dispatched left the pointer (window
    // coordinates), and the buttons it held.
    virtual BPoint MouseWhere() const = 0;
    virtual uint32 MouseButtons() const = 0;
    // Every pointer message goes to `view` until the buttons are released.
    virtual void CapturePointer(BView* view) = 0;
    // `view` and its descendants leave the window, or are hidden: the window forgets them
    // as its focus, its pointer's views and its default button.
    virtual void ViewRemoved(BView* view) = 0;
    virtual void ViewHidden(BView* view) = 0;
    // A view that wants pulses came, went or changed its mind.
    virtual void PulseWantsChanged() = 0;

protected:
    ~WindowPort() = default;
};

} // namespace kit
