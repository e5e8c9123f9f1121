// What the X server knows of the program's windows, asked with a client of the test's own:
// their properties, their place in the stacking order, and messages a window manager sends.
#pragma once

#include <string>
#include <vector>

#include "XSession.h"

struct _XDisplay;

namespace e2e {

class WindowFacts
{
public:
    explicit WindowFacts(const XSession& session);
    ~WindowFacts();
    WindowFacts(const WindowFacts&) = delete;
    WindowFacts& operator=(const WindowFacts&) = delete;

    bool IsOpen() const { return fDisplay != nullptr; }

    // The window's place among the screen's top-level windows (its manager's frame when it
    // has one), 0 the bottom-most; -1 when it is not there.
    int StackingPlace(unsigned long window) const;
    // The window WM_TRANSIENT_FOR names, 0 for none.
    unsigned long TransientFor(unsigned long window) const;
    // The names of the atoms in an ATOM-list property (_NET_WM_WINDOW_TYPE, _NET_WM_STATE, ...).
    std::vector<std::string> Atoms(unsigned long window, const std::string& property) const;
    // Asks the window to close as a manager's close button does: WM_DELETE_WINDOW.
    void SendDeleteWindow(unsigned long window) const;

    // The visible windows of the program whose title is empty: its alerts.
    std::vector<unsigned long> Alerts() const;

private:
    const XSession& fSession;
    _XDisplay* fDisplay = nullptr;
};

} // namespace e2e
