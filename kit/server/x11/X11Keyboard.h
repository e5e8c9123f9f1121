// X11Keyboard: turns X key events into the kit's keys: UTF-8 text through the input method
// (XIM, Xutf8LookupString), the key bytes of AppDefs.h for keys without text, modifiers, and
// auto-repeat counts.
#pragma once

#include <SupportDefs.h>

#include <X11/Xlib.h>

#include <map>
#include <string>

class X11Keyboard
{
public:
    struct Key
    {
        std::string bytes; // empty for keys that give nothing (modifier keys alone)
        int32 key = 0; // the X key code, or B_F1_KEY... for B_FUNCTION_KEY
        int32 rawChar = 0; // the byte of the key without modifiers
        uint32 modifiers = 0;
        int32 repeat = 0; // downs only: how often the key has repeated
    };

    explicit X11Keyboard(Display* display);
    ~X11Keyboard();
    X11Keyboard(const X11Keyboard&) = delete;
    X11Keyboard& operator=(const X11Keyboard&) = delete;

    // Asks the X server to report held keys as repeated presses alone, which is how the kit
    // counts repeats, and opens the input method, the first time it is called; true then when
    // the input method opened. Both take round trips and reading the locale's compose table
    // takes about ten milliseconds, so the backend waits with them until its first frame is on
    // the screen.
    bool Start();

    // The input context of a new window (null without an input method); the window owns it.
    XIC CreateContext(Window window);
    // The events a window must listen to besides its own for the input method.
    long FilterMask(XIC context) const;

    // Translates a KeyPress or KeyRelease; `context` may be null.
    Key Translate(XKeyEvent& event, XIC context);
    // Forgets the keys held (the focus went elsewhere, their releases will not come here).
    void ForgetHeldKeys() { fDown.clear(); }

    // The kit's modifiers of an X state mask.
    static uint32 Modifiers(unsigned int state);
    // The UTF-8 text of a keysym that stands for a character, "" for other keysyms.
    static std::string KeysymText(KeySym keysym);

private:
    Display* fDisplay;
    XIM fInputMethod = nullptr;
    bool fInputMethodTried = false;
    // Keys held down: their key code, the bytes they gave, how often they repeated.
    std::map<unsigned int, Key> fDown;
};
