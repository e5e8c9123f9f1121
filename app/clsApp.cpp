#include "clsApp.h"

#include <Messenger.h>
#include <OS.h>

#include "clsMainWindow.h"

int AppReturnValue = B_ERROR;

clsApp::clsApp()
    : BApplication("application/x-vnd.tolvan-Gyrelle")
    , iMainWindow(nullptr)
{
    iMainWindow = new (std::nothrow) clsMainWindow();
    if (iMainWindow != nullptr) {
        fMainWindowMessenger = BMessenger(iMainWindow);
        iMainWindow->Show();
    } else {
        AppReturnValue = B_NO_MEMORY;
        PostMessage(B_QUIT_REQUESTED);
    }
}

clsApp::~clsApp()
{
    // Usually the window has already quit and deleted itself; the messenger then refuses the
    // lock without touching freed memory.
    if (iMainWindow != nullptr && fMainWindowMessenger.LockTargetWithTimeout(30000000) == B_OK)
        iMainWindow->Quit();
}

void clsApp::Pulse() { }

void clsApp::ReadyToRun() { }
