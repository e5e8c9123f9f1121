// ControlsApp: the controls demo's application object; it shows the window at start.
#pragma once

#include <Application.h>

class ControlsWindow;

class ControlsApp : public BApplication {
public:
    static constexpr const char* kSignature = "application/x-vnd.gyrelle-controlsdemo";

    ControlsApp();
    ControlsWindow* Window() const { return fWindow; }

private:
    ControlsWindow* fWindow;
};
