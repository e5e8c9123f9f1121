// BScreen: the screen windows are shown on.
#pragma once

#include <GraphicsDefs.h>
#include <Rect.h>
#include <SupportDefs.h>

class BWindow;

// There is one screen. Its frame is in screen coordinates, both edges inside:
// a 1280 x 800 screen has the frame 0, 0, 1279, 799.
class BScreen
{
public:
    BScreen() = default;
    explicit BScreen(BWindow* window) { }

    bool IsValid() const;
    status_t InitCheck() const { return IsValid() ? B_OK : B_ERROR; }
    BRect Frame() const;
    color_space ColorSpace() const { return B_RGB32; }
};
