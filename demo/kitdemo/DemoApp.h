// DemoApp: the demo's application object; it shows the window at start.
#pragma once

#include <Application.h>

class DemoWindow;

class DemoApp : public BApplication
{
public:
    static constexpr const char* kSignature = "application/x-vnd.gyrelle-kitdemo";

    DemoApp();
    DemoWindow* Window() const { return fWindow; }

private:
    DemoWindow* fWindow;
};
