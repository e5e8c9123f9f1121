/*
 * Finds the alerts on the headless screen, copies what they show into plain structs, and presses
 * their buttons with mouse clicks. OpenAlerts() takes a fresh look at the screen on each call, and
 * the waiting and pressing methods are built on it. The structs are snapshots: a window is locked
 * only while Describe() reads it, so an alert may change or close afterwards.
 */
#include "AlertDriver.h"

#include "HeadlessDisplay.h"
#include "Idle.h"

#include <Alert.h>
#include <Button.h>

#include <cmath>

namespace harness {

namespace {

    // In microseconds: 5 s for each window that has to be locked.
    constexpr bigtime_t kLockTimeout = 5000000;

    // Fills `info` and returns true only when the window could be locked and is a BAlert. A
    // successful lock is released through the looper on both outcomes, alert or not.
    bool Describe(const HeadlessWindow& window, AlertInfo* info)
    {
        if (window.target.LockTargetWithTimeout(kLockTimeout) != B_OK)
            return false;
        BLooper* looper = nullptr;
        window.target.Target(&looper);
        BAlert* alert = dynamic_cast<BAlert*>(looper);
        if (alert != nullptr) {
            info->windowId = window.id;
            info->title = alert->Title();
            info->text = alert->Text();
            info->frame = window.frame;
            info->messenger = window.target;
            for (int32 i = 0; i < alert->CountButtons(); i++) {
                BButton* button = alert->ButtonAt(i);
                AlertButtonInfo entry;
                entry.label = button->Label() != nullptr ? button->Label() : "";
                entry.frame = button->ConvertToScreen(button->Bounds());
                entry.isDefault = button->IsDefault();
                info->buttons.push_back(entry);
            }
        }
        looper->Unlock();
        return alert != nullptr;
    }

} // namespace

std::vector<AlertInfo> AlertDriver::OpenAlerts() const
{
    std::vector<AlertInfo> alerts;
    for (const HeadlessWindow& window : HeadlessDisplay::Screen().Windows()) {
        // The cheap tests come first, so that only visible modal windows of this program are
        // locked.
        if (!window.visible || window.peer || window.kind != WindowKind::Modal)
            continue;
        AlertInfo info;
        if (Describe(window, &info))
            alerts.push_back(info);
    }
    return alerts;
}

bool AlertDriver::WaitForAlert(AlertInfo* info, const std::string& text, bigtime_t timeout) const
{
    return Idle::WaitFor(
        [&] {
            // Each poll lists the alerts anew; `info` is written only when one matches, so a
            // timeout leaves it as it was.
            for (const AlertInfo& alert : OpenAlerts()) {
                if (text.empty() || alert.text.find(text) != std::string::npos) {
                    if (info != nullptr)
                        *info = alert;
                    return true;
                }
            }
            return false;
        },
        timeout);
}

bool AlertDriver::WaitForNoAlert(bigtime_t timeout) const
{
    return Idle::WaitFor([&] { return OpenAlerts().empty(); }, timeout);
}

bool AlertDriver::Press(const std::string& label, const std::string& text)
{
    for (const AlertInfo& alert : OpenAlerts()) {
        if (!text.empty() && alert.text.find(text) == std::string::npos)
            continue;
        for (const AlertButtonInfo& button : alert.buttons) {
            if (button.label != label)
                continue;
            // The click goes to the middle of the button, rounded down to a whole pixel: edges 10
            // and 85 give 47.5, hence 47.
            const BRect frame = button.frame;
            fMouse.Click(BPoint(
                std::floor((frame.left + frame.right) / 2), std::floor((frame.top + frame.bottom) / 2)));
            return Idle::Wait();
        }
        // Only the first matching alert is considered; a lower one that has the label is not
        // tried.
        return false;
    }
    return false;
}

} // namespace harness
