// AlertDriver: the harness's view of the alerts on screen, and its hand on their buttons.
#pragma once

#include "Mouse.h"

#include <Messenger.h>
#include <Rect.h>

#include <string>
#include <vector>

namespace harness {

struct AlertButtonInfo
{
    std::string label;
    BRect frame; // screen coordinates
    bool isDefault = false;
};

struct AlertInfo
{
    uint32 windowId = 0;
    std::string title;
    std::string text;
    std::vector<AlertButtonInfo> buttons;
    BRect frame; // the alert's content, screen coordinates
    BMessenger messenger;
};

// Alerts are the shown Modal windows of the program that are BAlerts, top-most first.
class AlertDriver
{
public:
    static constexpr bigtime_t kDefaultTimeout = 20000000;

    std::vector<AlertInfo> OpenAlerts() const;
    // Waits until an alert is shown (one whose text contains `text`, when it is not empty)
    // and describes it; false on timeout.
    bool WaitForAlert(
        AlertInfo* info = nullptr, const std::string& text = "", bigtime_t timeout = kDefaultTimeout) const;
    // Waits until no alert is shown.
    bool WaitForNoAlert(bigtime_t timeout = kDefaultTimeout) const;
    // Clicks the button labelled `label` of the top-most alert (of the one whose text
    // contains `text`, when it is not empty), then waits until the program is idle.
    // False when there is no such alert or button.
    bool Press(const std::string& label, const std::string& text = "");

private:
    Mouse fMouse;
};

} // namespace harness
