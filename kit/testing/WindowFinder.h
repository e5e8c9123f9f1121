// WindowFinder: finds the program's windows by title and its views by name.
#pragma once

#include <Messenger.h>
#include <Rect.h>

#include <functional>
#include <string>

class BView;
class BWindow;

namespace harness {

class WindowFinder
{
public:
    // The messenger of the shown window with this title (the top-most when several
    // have it); invalid when there is none.
    BMessenger WindowByTitle(const std::string& title) const;
    // The window's content frame in screen coordinates; invalid when there is none.
    BRect WindowFrame(const std::string& title) const;

    // Runs `action` with the window locked; false when the window is gone or its
    // lock could not be had within a few seconds.
    bool WithWindow(const BMessenger& window, const std::function<void(BWindow*)>& action) const;
    // Runs `action` on the view named `viewName` in the shown windows (the one
    // titled `windowTitle` when it is not empty), with its window locked; false
    // when no such view exists.
    bool WithView(const std::string& viewName, const std::function<void(BView*)>& action,
        const std::string& windowTitle = "") const;
    // The view's bounds in screen coordinates, cut to what its ancestors and its
    // window show; invalid when there is no such view.
    BRect ViewFrameOnScreen(const std::string& viewName, const std::string& windowTitle = "") const;
};

} // namespace harness
