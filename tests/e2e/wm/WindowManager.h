// A window manager running in an XSession, as a person's desktop has one.
#pragma once

#include "XSession.h"

#include <string>

namespace e2e {

class WindowManager
{
public:
    // Whether the manager's program (openbox, icewm, fluxbox) is installed.
    static bool Installed(const std::string& name);

    // Starts `name` on the session's display and waits until it manages the screen and frames
    // new windows; an empty name starts none.
    WindowManager(XSession& session, const std::string& name);

    // True once the manager has taken the screen and frames new windows (always with none).
    bool IsUp() const { return fUp; }
    bool IsRunning() const { return !fName.empty(); }
    const std::string& Name() const { return fName; }

private:
    std::string fName;
    bool fUp = false;
};

} // namespace e2e
