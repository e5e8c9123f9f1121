/*
 * Turns pointer actions into input events on the shared headless screen. The position, buttons and
 * modifiers kept here go along with the events, so a press or release lands wherever the last move
 * ended. Click, DoubleClick and Drag are sequences of those three basic steps.
 */
#include "Mouse.h"

#include "HeadlessDisplay.h"

#include <cmath>

namespace harness {

void Mouse::MoveTo(BPoint screen)
{
    fPosition = BPoint(std::round(screen.x), std::round(screen.y));
    HeadlessDisplay::Screen().MouseMove(fPosition, fModifiers);
}

void Mouse::Down(uint32 buttons, int32 clicks)
{
    fButtons |= buttons;
    HeadlessDisplay::Screen().MouseDown(fPosition, fButtons, clicks, fModifiers);
}

void Mouse::Up(uint32 buttons)
{
    fButtons &= ~buttons;
    // Names only the buttons let go, whereas Down sends the whole set now held.
    HeadlessDisplay::Screen().MouseUp(fPosition, buttons, fModifiers);
}

void Mouse::Click(BPoint screen, uint32 buttons)
{
    MoveTo(screen);
    Down(buttons, 1);
    Up(buttons);
}

void Mouse::DoubleClick(BPoint screen)
{
    MoveTo(screen);
    Down(B_PRIMARY_MOUSE_BUTTON, 1);
    Up(B_PRIMARY_MOUSE_BUTTON);
    Down(B_PRIMARY_MOUSE_BUTTON, 2);
    Up(B_PRIMARY_MOUSE_BUTTON);
}

void Mouse::Drag(BPoint from, BPoint to, int32 steps, uint32 buttons)
{
    MoveTo(from);
    Down(buttons, 1);
    // Keeps the division below from having a zero divisor; the last step has t = 1 and so ends on
    // `to`.
    steps = steps < 1 ? 1 : steps;
    for (int32 i = 1; i <= steps; i++) {
        // From x 0 to 10 in 4 steps the points are 2.5, 5, 7.5 and 10, which MoveTo() rounds to 3,
        // 5, 8 and 10.
        float t = float(i) / float(steps);
        MoveTo(BPoint(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t));
    }
    Up(buttons);
}

} // namespace harness
