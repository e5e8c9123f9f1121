/*
 * Shows the demo's window at start, and runs one alert on the application's thread, sending its
 * answer to that window.
 */
#include "ControlsApp.h"

#include "ControlsWindow.h"

#include <Alert.h>
#include <Message.h>
#include <Messenger.h>

ControlsApp::ControlsApp()
    : BApplication(kSignature)
{
    fWindow = new ControlsWindow();
    fWindow->Show();
}

void ControlsApp::MessageReceived(BMessage* message)
{
    if (message->what != kMsgAppAlert) {
        BApplication::MessageReceived(message);
        return;
    }
    BAlert* alert = new BAlert("Application", "This alert was started by the application's thread.", "OK");
    BMessage answer(ControlsWindow::kMsgAlertAnswer);
    // Go() waits until a button is pressed and returns its index.
    answer.AddInt32("which", alert->Go());
    BMessenger(fWindow).SendMessage(&answer);
}
