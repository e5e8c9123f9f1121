/*
 * Looks up windows in the display's list and runs callers' functions on them under the window's
 * lock. WithWindow() turns a messenger into a locked window, WithView() builds on it to search by
 * view name, and ViewFrameOnScreen() builds on that. The pointers given to an action hold only
 * while it runs, because the lock is released right after.
 */
#include "WindowFinder.h"

#include "HeadlessDisplay.h"

#include <View.h>
#include <Window.h>

namespace harness {

namespace {

    // In microseconds, so five seconds; the limit keeps a busy window thread from blocking the
    // caller forever.
    constexpr bigtime_t kLockTimeout = 5000000;

} // namespace

BMessenger WindowFinder::WindowByTitle(const std::string& title) const
{
    for (const HeadlessWindow& window : HeadlessDisplay::Screen().Windows()) {
        // The title must match exactly, so an empty one finds only an untitled window here,
        // whereas WithView() takes it to mean every shown window.
        if (window.visible && !window.peer && window.title == title)
            return window.target;
    }
    return BMessenger();
}

BRect WindowFinder::WindowFrame(const std::string& title) const
{
    for (const HeadlessWindow& window : HeadlessDisplay::Screen().Windows()) {
        if (window.visible && !window.peer && window.title == title)
            return window.frame;
    }
    return BRect();
}

bool WindowFinder::WithWindow(const BMessenger& window, const std::function<void(BWindow*)>& action) const
{
    if (window.LockTargetWithTimeout(kLockTimeout) != B_OK)
        return false;
    // The looper is asked for only once its lock is held, so it can't be deleted before the action
    // has run.
    BLooper* looper = nullptr;
    window.Target(&looper);
    BWindow* target = dynamic_cast<BWindow*>(looper);
    if (target != nullptr)
        action(target);
    // A looper that is not a window was locked as well and must be unlocked too, though its action
    // is skipped.
    looper->Unlock();
    return target != nullptr;
}

bool WindowFinder::WithView(const std::string& viewName, const std::function<void(BView*)>& action,
    const std::string& windowTitle) const
{
    // Top-most window first, as a person sees them.
    for (const HeadlessWindow& window : HeadlessDisplay::Screen().Windows()) {
        if (!window.visible || window.peer || (!windowTitle.empty() && window.title != windowTitle))
            continue;
        // Set inside the action, because a true result from WithWindow() says only that the window
        // was reached, not that it has the view. A window that can't be locked is passed over.
        bool found = false;
        WithWindow(window.target, [&](BWindow* w) {
            if (BView* view = w->FindView(viewName.c_str())) {
                found = true;
                action(view);
            }
        });
        if (found)
            return true;
    }
    return false;
}

BRect WindowFinder::ViewFrameOnScreen(const std::string& viewName, const std::string& windowTitle) const
{
    BRect frame;
    WithView(
        viewName,
        [&](BView* view) {
            // Leaves `frame` as constructed, which is invalid, just as when no view is found.
            if (view->IsHidden())
                return;
            // Cut to what the ancestors show: walk up, intersecting in each
            // parent's coordinates.
            BRect visible = view->Bounds();
            // Each turn cuts to one view's bounds and moves the rest into its parent's
            // coordinates. A view 0 to 99 wide, placed at 50 in a parent 0 to 119 wide, becomes 50
            // to 149 and is cut to 50 to 119 on the next turn. After the top view the rectangle is
            // in window coordinates.
            for (BView* v = view; v != nullptr; v = v->Parent()) {
                visible = v->ConvertToParent(visible & v->Bounds());
                if (!visible.IsValid())
                    return;
            }
            BWindow* window = view->Window();
            visible = visible & window->Bounds();
            if (visible.IsValid())
                frame = window->ConvertToScreen(visible);
        },
        windowTitle);
    return frame;
}

} // namespace harness
