// Mouse: the pointer and its buttons on the headless screen, in screen coordinates.
#pragma once

#include <AppDefs.h>
#include <Point.h>

namespace harness {

// Each call injects input and returns at once; wait with Idle::Wait() to see its
// effect. Points are whole pixels of the screen.
class Mouse
{
public:
    void MoveTo(BPoint screen);
    void Down(uint32 buttons = B_PRIMARY_MOUSE_BUTTON, int32 clicks = 1);
    void Up(uint32 buttons = B_PRIMARY_MOUSE_BUTTON);
    // Moves there, presses and releases.
    void Click(BPoint screen, uint32 buttons = B_PRIMARY_MOUSE_BUTTON);
    // Two clicks at one place; the second press carries a click count of 2.
    void DoubleClick(BPoint screen);
    // Presses at `from`, moves in `steps` even steps to `to`, releases there.
    void Drag(BPoint from, BPoint to, int32 steps = 8, uint32 buttons = B_PRIMARY_MOUSE_BUTTON);

    BPoint Position() const { return fPosition; }
    // Modifier keys held during the pointer events that follow (B_SHIFT_KEY ...).
    void SetModifiers(uint32 modifiers) { fModifiers = modifiers; }

private:
    BPoint fPosition;
    uint32 fButtons = 0;
    uint32 fModifiers = 0;
};

} // namespace harness
