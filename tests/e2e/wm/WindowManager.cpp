#include "WindowManager.h"

#include <chrono>

#include <X11/Xlib.h>

namespace e2e {

using namespace std::chrono_literals;

namespace {

    // Whether the manager frames a new window. A manager names its check window on the root before
    // it serves new windows: openbox, while it starts, may read a map request and then wait for more
    // without handling it, so that a program started at once is never shown. Mapping the probe again
    // at every poll sends the manager a new request until it frames the window.
    bool FramesNewWindows(const XSession& session)
    {
        Display* display = XOpenDisplay(session.Display().c_str());
        if (display == nullptr)
            return false;
        const Window root = DefaultRootWindow(display);
        const Window probe = XCreateSimpleWindow(display, root, 0, 0, 10, 10, 0, 0, 0);
        const bool framed = WaitUntil(
            [&] {
                XMapWindow(display, probe);
                Window rootOfTree = 0, parent = 0;
                Window* children = nullptr;
                unsigned int count = 0;
                XQueryTree(display, probe, &rootOfTree, &parent, &children, &count);
                if (children != nullptr)
                    XFree(children);
                return parent != root;
            },
            30s);
        XDestroyWindow(display, probe);
        XCloseDisplay(display);
        return framed;
    }

} // namespace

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
    fUp = fUp && FramesNewWindows(session);
}

} // namespace e2e
