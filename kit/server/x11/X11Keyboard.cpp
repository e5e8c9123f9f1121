/*
 * Turns X key events into the kit's bytes, key codes and modifiers. Start opens the input method,
 * and CreateContext then makes a context for each window, which Translate uses to compose text.
 * Translate looks up the keysym, tries it as a special key, and otherwise takes the composed text
 * or the keysym's own character. Presses are remembered by keycode in fDown, which serves both to
 * count repeats and to make a release match its press.
 */
#include "X11Keyboard.h"

#include <AppDefs.h>

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <vector>

namespace {

// The kit's byte for a key without text, and for function keys the key code that tells
// which. False for keys that give text.
bool SpecialKey(KeySym keysym, uint8& byte, int32& functionKey)
{
    functionKey = 0;
    switch (keysym) {
    case XK_Left:
    case XK_KP_Left:
        byte = B_LEFT_ARROW;
        return true;
    case XK_Right:
    case XK_KP_Right:
        byte = B_RIGHT_ARROW;
        return true;
    case XK_Up:
    case XK_KP_Up:
        byte = B_UP_ARROW;
        return true;
    case XK_Down:
    case XK_KP_Down:
        byte = B_DOWN_ARROW;
        return true;
    case XK_Home:
    case XK_KP_Home:
        byte = B_HOME;
        return true;
    case XK_End:
    case XK_KP_End:
        byte = B_END;
        return true;
    case XK_Page_Up:
    case XK_KP_Page_Up:
        byte = B_PAGE_UP;
        return true;
    case XK_Page_Down:
    case XK_KP_Page_Down:
        byte = B_PAGE_DOWN;
        return true;
    case XK_Insert:
    case XK_KP_Insert:
        byte = B_INSERT;
        return true;
    case XK_Delete:
    case XK_KP_Delete:
        byte = B_DELETE;
        return true;
    case XK_BackSpace:
        byte = B_BACKSPACE;
        return true;
    case XK_Tab:
    case XK_KP_Tab:
    // Shift+Tab commonly arrives as this keysym; the Shift itself is reported in the modifiers.
    case XK_ISO_Left_Tab:
        byte = B_TAB;
        return true;
    case XK_Return:
    case XK_KP_Enter:
        byte = B_ENTER;
        return true;
    case XK_Escape:
        byte = B_ESCAPE;
        return true;
    case XK_Print:
        byte = B_FUNCTION_KEY;
        functionKey = B_PRINT_KEY;
        return true;
    case XK_Scroll_Lock:
        byte = B_FUNCTION_KEY;
        functionKey = B_SCROLL_KEY;
        return true;
    case XK_Pause:
        byte = B_FUNCTION_KEY;
        functionKey = B_PAUSE_KEY;
        return true;
    default:
        break;
    }
    if (keysym >= XK_F1 && keysym <= XK_F12) {
        byte = B_FUNCTION_KEY;
        // The F key codes are taken to run in sequence: XK_F5 - XK_F1 is 4, giving B_F1_KEY + 4.
        functionKey = B_F1_KEY + int32(keysym - XK_F1);
        return true;
    }
    return false;
}

void AppendUtf8(std::string& text, uint32 code)
{
    if (code < 0x80) {
        text += char(code);
    } else if (code < 0x800) {
        text += char(0xc0 | (code >> 6));
        text += char(0x80 | (code & 0x3f));
    } else if (code < 0x10000) {
        // U+20AC takes this branch: 20AC >> 12 is 2, giving E2, and the two lower groups of six
        // bits give 82 and AC.
        text += char(0xe0 | (code >> 12));
        text += char(0x80 | ((code >> 6) & 0x3f));
        text += char(0x80 | (code & 0x3f));
    } else {
        text += char(0xf0 | (code >> 18));
        text += char(0x80 | ((code >> 12) & 0x3f));
        text += char(0x80 | ((code >> 6) & 0x3f));
        text += char(0x80 | (code & 0x3f));
    }
}

} // namespace

X11Keyboard::X11Keyboard(Display* display)
    : fDisplay(display)
{
}

bool X11Keyboard::Start()
{
    // Only the first call can return true. A later one gives false even when the input method is
    // open, so the result means "just opened", not "available".
    if (fInputMethodTried)
        return false;
    fInputMethodTried = true;
    Bool supported = False;
    // With this, a held key sends repeated presses without releases between them. The repeat count
    // in Translate depends on it, because a release erases the key from fDown.
    XkbSetDetectableAutoRepeat(fDisplay, True, &supported);
    // Without a running input method the built-in one still composes text.
    XSetLocaleModifiers("");
    fInputMethod = XOpenIM(fDisplay, nullptr, nullptr, nullptr);
    if (fInputMethod == nullptr) {
        XSetLocaleModifiers("@im=none");
        fInputMethod = XOpenIM(fDisplay, nullptr, nullptr, nullptr);
    }
    return fInputMethod != nullptr;
}

X11Keyboard::~X11Keyboard()
{
    if (fInputMethod != nullptr)
        XCloseIM(fInputMethod);
}

XIC X11Keyboard::CreateContext(Window window)
{
    // Without an input method windows get a null context, which FilterMask and Translate both
    // accept.
    if (fInputMethod == nullptr)
        return nullptr;
    return XCreateIC(fInputMethod, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, window,
        XNFocusWindow, window, nullptr);
}

long X11Keyboard::FilterMask(XIC context) const
{
    // These are the events the input method needs to see, for the caller to add to the window's
    // event mask; 0 without a context.
    long mask = 0;
    if (context != nullptr)
        XGetICValues(context, XNFilterEvents, &mask, nullptr);
    return mask;
}

uint32 X11Keyboard::Modifiers(unsigned int state)
{
    uint32 modifiers = 0;
    // The X state does not tell left from right, so the left key is reported along with the
    // general bit.
    if (state & ShiftMask)
        modifiers |= B_SHIFT_KEY | B_LEFT_SHIFT_KEY;
    if (state & ControlMask)
        modifiers |= B_COMMAND_KEY | B_CONTROL_KEY | B_LEFT_COMMAND_KEY | B_LEFT_CONTROL_KEY;
    if (state & Mod1Mask)
        modifiers |= B_OPTION_KEY | B_LEFT_OPTION_KEY;
    if (state & LockMask)
        modifiers |= B_CAPS_LOCK;
    if (state & Mod2Mask)
        modifiers |= B_NUM_LOCK;
    return modifiers;
}

std::string X11Keyboard::KeysymText(KeySym keysym)
{
    std::string text;
    // Keysyms in the Latin-1 ranges equal their code points. Others carry the code point in the
    // low 24 bits under 0x01000000, so 0x010020AC gives U+20AC. Anything else gives no text.
    if ((keysym >= 0x20 && keysym <= 0x7e) || (keysym >= 0xa0 && keysym <= 0xff))
        AppendUtf8(text, uint32(keysym));
    else if ((keysym & 0xff000000) == 0x01000000 && (keysym & 0x00ffffff) <= 0x10ffff)
        AppendUtf8(text, uint32(keysym & 0x00ffffff));
    return text;
}

X11Keyboard::Key X11Keyboard::Translate(XKeyEvent& event, XIC context)
{
    Key result;
    result.modifiers = Modifiers(event.state);
    result.key = int32(event.keycode);

    KeySym keysym = NoSymbol;
    std::string text;
    // Xutf8LookupString is defined for presses only, so releases go through XLookupString.
    if (event.type == KeyPress && context != nullptr) {
        std::vector<char> buffer(64);
        Status status = 0;
        int length = Xutf8LookupString(context, &event, buffer.data(), int(buffer.size()), &keysym, &status);
        if (status == XBufferOverflow) {
            // On overflow the returned length is the size needed, and the same event can be looked
            // up again.
            buffer.resize(size_t(length));
            length = Xutf8LookupString(context, &event, buffer.data(), int(buffer.size()), &keysym, &status);
        }
        if (status == XLookupChars || status == XLookupBoth)
            text.assign(buffer.data(), size_t(length));
        // The keysym is set only for these two statuses; otherwise the unshifted one is used
        // below.
        if (status != XLookupKeySym && status != XLookupBoth)
            keysym = NoSymbol;
    } else {
        char buffer[32];
        // Only the keysym is wanted here. The characters in the buffer are dropped, and the text
        // comes from KeysymText.
        XLookupString(&event, buffer, sizeof(buffer), &keysym, nullptr);
    }
    const KeySym unshifted = XLookupKeysym(&event, 0);
    if (keysym == NoSymbol)
        keysym = unshifted;

    uint8 byte = 0;
    int32 functionKey = 0;
    if (SpecialKey(keysym, byte, functionKey)) {
        result.bytes.assign(1, char(byte));
        result.rawChar = byte;
        if (functionKey != 0)
            result.key = functionKey;
    } else {
        const std::string base = KeysymText(unshifted);
        // With Ctrl the key is a command: its unshifted character says which (Ctrl+Q is "q"),
        // where the lookup would give a control code.
        if (event.state & ControlMask)
            result.bytes = base.empty() ? KeysymText(keysym) : base;
        else
            result.bytes = text.empty() ? KeysymText(keysym) : text;
        const std::string& raw = base.empty() ? result.bytes : base;
        // rawChar holds a single byte, so a character that takes two or more in UTF-8, such as é,
        // gives 0.
        result.rawChar = raw.size() == 1 ? static_cast<unsigned char>(raw[0]) : 0;
    }

    if (event.type == KeyPress) {
        auto held = fDown.find(event.keycode);
        if (held != fDown.end())
            result.repeat = held->second.repeat + 1;
        // A key that gives no bytes, such as Shift alone, is not remembered, so it never counts as
        // repeating.
        if (!result.bytes.empty())
            fDown[event.keycode] = result;
    } else {
        auto held = fDown.find(event.keycode);
        // A release whose press was not kept stands as translated above.
        if (held != fDown.end()) {
            // A release gives what its press gave, whatever the modifiers are now.
            result.bytes = held->second.bytes;
            result.rawChar = held->second.rawChar;
            result.key = held->second.key;
            fDown.erase(held);
        }
    }
    return result;
}
