#include "WindowManager.h"

#include <chrono>

namespace e2e {

using namespace std::chrono_literals;

bool WindowManager::Installed(const std::string& name)
{
    int status = -1;
    Run("command -v " + name + " > /dev/null", &status);
    return status == 0;
}

WindowManager::WindowManager(XSession& session, const std::string& name)
    : fName(name)
{
    if (name.empty()) {
        fUp = true;
        return;
    }
    session.Start({name});
    // A manager that has taken the screen names its check window on the root.
    fUp = WaitUntil(
        [&] { return session.X("xprop -root _NET_SUPPORTING_WM_CHECK").find("# 0x") != std::string::npos; },
        30s);
}

} // namespace e2e
