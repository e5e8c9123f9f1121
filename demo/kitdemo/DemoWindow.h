// DemoWindow: the demo's one window, fixed in size; closing it ends the program.
#pragma once

#include <Window.h>

class DemoView;

class DemoWindow : public BWindow
{
public:
    static constexpr const char* kTitle = "Kit Demo";
    // Content 400 x 300 pixels at 100, 100.
    static BRect DefaultFrame() { return BRect(100, 100, 499, 399); }

    DemoWindow();
    bool QuitRequested() override;

    DemoView* Canvas() const { return fCanvas; }

private:
    DemoView* fCanvas;
};
