/*
 * Takes Ctrl keys that the menu bar accepts, and a plain F10, out of the window's key-down
 * messages, and lets other keys go on.
 */
#include "MenuShortcutFilter.h"

#include "MenuBar.h"

#include <AppDefs.h>
#include <Message.h>

namespace kit {

MenuShortcutFilter::MenuShortcutFilter(BMenuBar* bar)
    : BMessageFilter(B_KEY_DOWN)
    , fBar(bar)
{
}

filter_result MenuShortcutFilter::Filter(BMessage* message, BHandler** target)
{
    const char* bytes = nullptr;
    if (message->FindString("bytes", &bytes) != B_OK || bytes == nullptr)
        return B_DISPATCH_MESSAGE;
    int32 modifiers = 0;
    message->FindInt32("modifiers", &modifiers);
    // With Ctrl held the bar alone decides, and F10 is not looked at.
    if ((modifiers & B_COMMAND_KEY) != 0)
        return fBar->_HandleShortcut(bytes, uint32(modifiers)) ? B_SKIP_MESSAGE : B_DISPATCH_MESSAGE;
    int32 key = 0;
    message->FindInt32("key", &key);
    // Only these modifiers rule F10 out; a lock key that is on doesn't.
    const uint32 held = uint32(modifiers) & (B_SHIFT_KEY | B_CONTROL_KEY | B_OPTION_KEY);
    if (bytes[0] == B_FUNCTION_KEY && bytes[1] == '\0' && key == B_F10_KEY && held == 0) {
        fBar->_OpenByKeyboard();
        return B_SKIP_MESSAGE;
    }
    return B_DISPATCH_MESSAGE;
}

} // namespace kit
