// HeadlessDisplay: chooses and reaches the in-memory screen the harness works on.
#pragma once

#include <DisplayServer.h>
#include <HeadlessScreen.h>

namespace harness {

class HeadlessDisplay
{
public:
    static constexpr int32 kWidth = 1280;
    static constexpr int32 kHeight = 800;

    // Selects the headless backend of 1280 x 800 pixels for the process's display
    // server. Must come before the server's first use; later calls change nothing.
    static void Use();
    // The screen's control panel (selecting it first if needed).
    static HeadlessScreen& Screen();
};

} // namespace harness
