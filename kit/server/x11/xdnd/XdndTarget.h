// XdndTarget: the drop-target half of XDND version 5. Windows registered here announce
// themselves as XdndAware; a drag that offers text/uri-list is accepted where the backend says
// so, and on the drop the list is fetched, checked and handed to the backend as local paths.
#pragma once

#include "XdndAtoms.h"
#include "XdndCallbacks.h"

#include <chrono>
#include <optional>
#include <string>
#include <unordered_set>

namespace server {

class XdndTarget
{
public:
    using Clock = std::chrono::steady_clock;

    XdndTarget(Display* display, const XdndAtoms& atoms, XdndCallbacks& callbacks, std::string hostname,
        std::chrono::milliseconds dropTimeout);

    void AddWindow(Window window);
    // Forgets the window (call before it is destroyed); a drop waiting for its data there is
    // answered as failed.
    void RemoveWindow(Window window);
    bool IsDropWindow(Window window) const { return fWindows.contains(window); }

    // XdndEnter, XdndPosition, XdndLeave and XdndDrop sent to a registered window; false for
    // any other message.
    bool HandleClientMessage(const XClientMessageEvent& event);
    // The answer to the conversion of a drop; false when it is not one.
    bool HandleSelectionNotify(const XSelectionEvent& event);

    void CheckTimeouts(Clock::time_point now);
    std::optional<Clock::time_point> NextDeadline() const;

private:
    // The drag that is passing over one of our windows.
    struct Hover
    {
        Window source = None;
        Window window = None;
        int version = 0;
        bool offersUriList = false;
        bool accepted = false;
        int rootX = 0, rootY = 0;
    };
    // A drop whose data has been asked for.
    struct PendingDrop
    {
        Window source = None;
        Window window = None;
        int version = 0;
        int rootX = 0, rootY = 0;
        Clock::time_point deadline;
    };

    void Enter(const XClientMessageEvent& event);
    void Position(const XClientMessageEvent& event);
    void Drop(const XClientMessageEvent& event);
    bool OffersUriList(const XClientMessageEvent& event) const;
    bool ToWindow(Window window, int rootX, int rootY, int& x, int& y) const;
    void SendStatus(const Hover& hover);
    void SendFinished(Window source, Window window, int version, bool success);

    Display* fDisplay;
    const XdndAtoms& fAtoms;
    XdndCallbacks& fCallbacks;
    std::string fHostname;
    std::chrono::milliseconds fDropTimeout;
    std::unordered_set<Window> fWindows;
    std::optional<Hover> fHover;
    std::optional<PendingDrop> fPending;
};

} // namespace server
