// Person: the harness's front: acts on the running program as a user would.
#pragma once

#include "Idle.h"
#include "Keyboard.h"
#include "Mouse.h"
#include "ScreenReader.h"
#include "WindowFinder.h"

#include <string>

namespace harness {

// The parts are public so that tests reach each concern directly (person.mouse,
// person.keys, person.screen, person.windows); the helpers below combine them and
// wait until the program is idle before they return. Helpers that find a view
// return false when it is missing or not visible on screen.
class Person
{
public:
    Mouse mouse;
    Keyboard keys;
    ScreenReader screen;
    WindowFinder windows;

    // Clicks the middle of the named view (or `offset` from its top left, in the
    // view's pixels, when given).
    bool ClickView(const std::string& viewName, const std::string& windowTitle = "");
    bool ClickViewAt(const std::string& viewName, BPoint offset, const std::string& windowTitle = "");
    bool DoubleClickView(const std::string& viewName, const std::string& windowTitle = "");
    // Clicks the view, then types the text.
    bool TypeInto(const std::string& viewName, const std::string& text, const std::string& windowTitle = "");
    // Types into whatever view has the keyboard focus.
    void Type(const std::string& text);
    void Press(const std::string& bytes, uint32 modifiers = 0);
    void Shortcut(char key, uint32 extraModifiers = 0);
    // Clicks a point of a window's content (window coordinates).
    bool ClickInWindow(const std::string& windowTitle, BPoint where);
    bool WaitIdle(bigtime_t timeout = Idle::kDefaultTimeout) { return Idle::Wait(timeout); }

private:
    bool _ViewPoint(const std::string& viewName, const std::string& windowTitle, const BPoint* offset,
        BPoint* screenPoint);
};

} // namespace harness
