// Keyboard: key presses and typing into whatever window has the keyboard.
#pragma once

#include <AppDefs.h>

#include <string>

namespace harness {

// Keys go to the active window (or the shown menu), as on a real screen. Each call
// injects input and returns at once; wait with Idle::Wait() to see its effect.
class Keyboard
{
public:
    // One key down and up: `bytes` is the UTF-8 text of the key or a key byte
    // (B_ENTER, B_TAB, B_LEFT_ARROW, ...); `key` its raw code when it matters.
    void Press(const std::string& bytes, uint32 modifiers = 0, int32 key = 0);
    // A shortcut as a person types it: Ctrl (the command modifier) with `key`,
    // plus `extraModifiers` (B_SHIFT_KEY, B_OPTION_KEY).
    void Shortcut(char key, uint32 extraModifiers = 0);
    // Types UTF-8 text one character at a time; "\n" is Enter and "\t" Tab.
    void Type(const std::string& text);
};

} // namespace harness
