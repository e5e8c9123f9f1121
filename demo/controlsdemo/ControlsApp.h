// ControlsApp: the controls demo's application object; it shows the window at start.
#pragma once

#include <Application.h>

class ControlsWindow;

class ControlsApp : public BApplication
{
public:
    static constexpr const char* kSignature = "application/x-vnd.gyrelle-controlsdemo";

    // Shows an alert from the application's own thread and sends the answer to the window.
    static constexpr uint32 kMsgAppAlert = 'dapa';

    ControlsApp();
    ControlsWindow* Window() const { return fWindow; }

    virtual void MessageReceived(BMessage* message) override;

private:
    ControlsWindow* fWindow;
};
