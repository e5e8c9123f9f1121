/*
 * Turns key presses, shortcuts and text into key events injected into the headless screen.
 * Shortcut() and Type() both end in Press(), which sends a key down and its key up with the same
 * modifiers.
 */
#include "Keyboard.h"

#include "HeadlessDisplay.h"

#include <cctype>

namespace harness {

void Keyboard::Press(const std::string& bytes, uint32 modifiers, int32 key)
{
    HeadlessScreen& screen = HeadlessDisplay::Screen();
    screen.KeyDown(bytes, key, modifiers);
    screen.KeyUp(bytes, key, modifiers);
}

void Keyboard::Shortcut(char key, uint32 extraModifiers)
{
    // The server gives the unshifted key with Ctrl held, as on X11.
    std::string bytes(1, char(tolower(static_cast<unsigned char>(key))));
    Press(bytes, B_COMMAND_KEY | B_CONTROL_KEY | extraModifiers);
}

void Keyboard::Type(const std::string& text)
{
    size_t i = 0;
    while (i < text.size()) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length of the UTF-8 character: 0xC3 >> 5 is 6, so two bytes.
        // Bytes that fit no pattern are sent singly.
        size_t length = lead < 0x80 ? 1
            : (lead >> 5) == 0x6    ? 2
            : (lead >> 4) == 0xE    ? 3
            : (lead >> 3) == 0x1E   ? 4
                                    : 1;
        // Text that ends inside a character sends just the bytes that are left.
        if (i + length > text.size())
            length = text.size() - i;
        std::string character = text.substr(i, length);
        i += length;
        uint32 modifiers = 0;
        if (character == "\n")
            character = std::string(1, char(B_ENTER));
        else if (length == 1 && isupper(lead))
            modifiers = B_SHIFT_KEY;
        Press(character, modifiers);
    }
}

} // namespace harness
