// A file manager (Thunar, pcmanfm, ...) showing one folder in an end-to-end test's X server, or
// another program that takes drops in one window (GIMP). It runs in a D-Bus session of its own,
// with a home and XDG folders inside the test's folder, so that no configuration of the user is
// read or written and no other instance is reused.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "XSession.h"

namespace e2e {

struct ScreenRect
{
    int left = 0, top = 0, width = 0, height = 0;
};

class FileManager
{
public:
    // `titleSuffix` is what the program adds to the folder's name in its window title.
    FileManager(
        XSession& x, const std::string& binary, const std::string& titleSuffix, const std::string& folder);
    // Runs `command` (its first word the program) and looks for the window whose title
    // matches `titleRegex`.
    FileManager(XSession& x, const std::vector<std::string>& command, const std::string& titleRegex);

    static bool Installed(const std::string& binary);

    // Waits until its window shows and puts it at `frame` (no window manager needs asking);
    // false when that does not happen in time.
    bool Place(const ScreenRect& frame);

    // Runs `change` (which makes an entry appear in the folder) and waits until the folder view
    // shows the new item and has stopped changing; `x`, `y` get a point on the item's icon.
    // The pointer is moved off the window first, so that no hover effect counts as the item;
    // the status bar at the bottom of the window is left out of the comparison.
    bool NewItem(const std::function<void()>& change, int* x, int* y);

private:
    std::string Crop(const std::string& shot) const;

    XSession& fX;
    std::string fTitle;
    std::string fWindow;
    ScreenRect fFrame;
    int fShots = 0;
};

} // namespace e2e
