// The program's alerts all have one button and the same width and type, and block the calling
// thread until the button is pressed.
#pragma once

#include <Alert.h>

inline void RunInfoAlert(const char* text, const char* button = "Ok", const char* title = nullptr)
{
    (new BAlert(title, text, button, nullptr, nullptr, B_WIDTH_AS_USUAL, B_INFO_ALERT))->Go();
}
