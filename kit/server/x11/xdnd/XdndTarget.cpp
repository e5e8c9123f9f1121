/*
 * Runs the receiving side of a drag as a small state machine driven by X events. An enter message
 * creates the hover record, each position message refreshes its point and verdict and is answered
 * with a status, and a drop turns it into a pending drop that requests the data. The selection
 * notification then delivers the file list to the callbacks. A pending drop ends with one finished
 * message, whether through data, timeout or removal of its window. The caller must feed in both
 * event kinds and call CheckTimeouts, since nothing here waits.
 */
#include "XdndTarget.h"

#include "UriList.h"
#include "WindowProperty.h"

#include <X11/Xatom.h>

namespace server {

namespace {

    constexpr int kVersion = 5;
    constexpr int kMinVersion = 3;
    constexpr size_t kMaxTypes = 1024;
    constexpr size_t kMaxListBytes = 16 * 1024 * 1024;

} // namespace

// The atoms and callbacks are kept by reference, so both must outlive this object.
XdndTarget::XdndTarget(Display* display, const XdndAtoms& atoms, XdndCallbacks& callbacks,
    std::string hostname, std::chrono::milliseconds dropTimeout)
    : fDisplay(display)
    , fAtoms(atoms)
    , fCallbacks(callbacks)
    , fHostname(std::move(hostname))
    , fDropTimeout(dropTimeout)
{
}

void XdndTarget::AddWindow(Window window)
{
    // Xlib takes format 32 property data as an array of longs, even where a long has 64 bits, so
    // an int would not do here.
    const unsigned long version = kVersion;
    XChangeProperty(fDisplay, window, fAtoms.aware, XA_ATOM, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(&version), 1);
    fWindows.insert(window);
    XFlush(fDisplay);
}

void XdndTarget::RemoveWindow(Window window)
{
    if (fWindows.erase(window) == 0)
        return;
    XDeleteProperty(fDisplay, window, fAtoms.aware);
    if (fHover && fHover->window == window)
        fHover.reset();
    if (fPending && fPending->window == window) {
        SendFinished(fPending->source, window, fPending->version, false);
        fPending.reset();
    }
    XFlush(fDisplay);
}

bool XdndTarget::HandleClientMessage(const XClientMessageEvent& event)
{
    // The data.l fields read below are meaningful only in format 32 messages.
    if (event.format != 32 || !fWindows.contains(event.window))
        return false;
    const Window source = Window(event.data.l[0]);
    if (event.message_type == fAtoms.enter) {
        Enter(event);
    } else if (event.message_type == fAtoms.position) {
        if (fHover && fHover->source == source && fHover->window == event.window)
            Position(event);
    } else if (event.message_type == fAtoms.leave) {
        if (fHover && fHover->source == source)
            fHover.reset();
    } else if (event.message_type == fAtoms.drop) {
        Drop(event);
    } else {
        return false;
    }
    XFlush(fDisplay);
    return true;
}

void XdndTarget::Enter(const XClientMessageEvent& event)
{
    // The old hover goes even when the new source is then refused, so that source's later
    // positions find no hover and get no status.
    fHover.reset();
    // The version sits in the top byte and bit 0 says that more than three types are offered:
    // 0x05000001 means version 5 with a type list to read.
    const int version = int((unsigned long)(event.data.l[1]) >> 24);
    // A source newer than us is to be ignored; one older than version 3 lays its messages
    // out differently.
    if (version > kVersion || version < kMinVersion)
        return;
    Hover hover;
    hover.source = Window(event.data.l[0]);
    hover.window = event.window;
    hover.version = version;
    hover.offersUriList = OffersUriList(event);
    fHover = hover;
}

bool XdndTarget::OffersUriList(const XClientMessageEvent& event) const
{
    if (event.data.l[1] & 1) {
        const std::vector<unsigned long> types
            = ReadLongProperty(fDisplay, Window(event.data.l[0]), fAtoms.typeList, XA_ATOM, kMaxTypes);
        for (unsigned long type : types) {
            if (type == fAtoms.uriList)
                return true;
        }
        // A source that sets the bit but no list still has the first three in the message.
        if (!types.empty())
            return false;
    }
    for (int i = 2; i <= 4; i++) {
        if (Atom(event.data.l[i]) == fAtoms.uriList)
            return true;
    }
    return false;
}

void XdndTarget::Position(const XClientMessageEvent& event)
{
    // The root position is packed as x in the high 16 bits and y in the low 16: 0x01900064 gives x
    // 400 and y 100.
    const unsigned long packed = (unsigned long)(event.data.l[2]);
    fHover->rootX = int((packed >> 16) & 0xffff);
    fHover->rootY = int(packed & 0xffff);
    int x = 0;
    int y = 0;
    // The order matters: x and y are valid only once ToWindow has succeeded, and the callback is
    // not asked about drags without a file list.
    fHover->accepted = fHover->offersUriList && ToWindow(fHover->window, fHover->rootX, fHover->rootY, x, y)
        && fCallbacks.DropAllowedAt(fHover->window, x, y);
    SendStatus(*fHover);
}

void XdndTarget::Drop(const XClientMessageEvent& event)
{
    const Window source = Window(event.data.l[0]);
    if (!fHover || fHover->source != source || fHover->window != event.window) {
        // A drop we were never told about: the source still waits for an answer.
        if (source != None)
            SendFinished(source, event.window, kVersion, false);
        return;
    }
    const Hover hover = *fHover;
    fHover.reset();
    // The verdict is that of the last position, and false if none came. Only one drop can wait for
    // data at a time, so a second is refused at once.
    if (!hover.accepted || fPending) {
        SendFinished(source, hover.window, hover.version, false);
        return;
    }
    PendingDrop pending;
    pending.source = source;
    pending.window = hover.window;
    pending.version = hover.version;
    pending.rootX = hover.rootX;
    pending.rootY = hover.rootY;
    pending.deadline = Clock::now() + fDropTimeout;
    fPending = pending;
    // Returns without the data, which arrives later in HandleSelectionNotify. The drop's own
    // timestamp ties the request to the selection of this drag.
    XConvertSelection(
        fDisplay, fAtoms.selection, fAtoms.uriList, fAtoms.dropProperty, hover.window, Time(event.data.l[2]));
}

bool XdndTarget::HandleSelectionNotify(const XSelectionEvent& event)
{
    if (event.selection != fAtoms.selection || !fWindows.contains(event.requestor))
        return false;
    if (!fPending || fPending->window != event.requestor) {
        // Data that came too late: nobody wants it, but it should not stay on our window.
        if (event.property != None)
            XDeleteProperty(fDisplay, event.requestor, event.property);
        return true;
    }
    // Copied and cleared before the callback runs, so that a callback that removes the window does
    // not cause a second finished message.
    const PendingDrop pending = *fPending;
    fPending.reset();
    bool success = false;
    // A property of None means the source could not convert the data; success then stays false.
    if (event.property != None) {
        const std::optional<std::string> list
            = ReadBytesProperty(fDisplay, pending.window, event.property, kMaxListBytes, true, fAtoms.incr);
        const std::vector<std::string> paths
            = list ? ParseUriList(*list, fHostname) : std::vector<std::string>();
        int x = 0;
        int y = 0;
        // The root point is translated afresh, as the window may have moved since the last
        // position.
        if (!paths.empty() && ToWindow(pending.window, pending.rootX, pending.rootY, x, y))
            success = fCallbacks.FilesDropped(pending.window, x, y, paths);
    }
    SendFinished(pending.source, pending.window, pending.version, success);
    XFlush(fDisplay);
    return true;
}

void XdndTarget::CheckTimeouts(Clock::time_point now)
{
    // Once the drop is given up, data that still arrives is merely deleted by
    // HandleSelectionNotify.
    if (fPending && now >= fPending->deadline) {
        SendFinished(fPending->source, fPending->window, fPending->version, false);
        fPending.reset();
        XFlush(fDisplay);
    }
}

std::optional<XdndTarget::Clock::time_point> XdndTarget::NextDeadline() const
{
    if (fPending)
        return fPending->deadline;
    return std::nullopt;
}

bool XdndTarget::ToWindow(Window window, int rootX, int rootY, int& x, int& y) const
{
    Window child = None;
    // Fails when the window is on another screen than the default root.
    return XTranslateCoordinates(fDisplay, DefaultRootWindow(fDisplay), window, rootX, rootY, &x, &y, &child);
}

void XdndTarget::SendStatus(const Hover& hover)
{
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.display = fDisplay;
    event.xclient.window = hover.source;
    event.xclient.message_type = fAtoms.status;
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(hover.window);
    // Bit 1 asks for a position at every move: whether a drop is welcome depends on the point.
    event.xclient.data.l[1] = (hover.accepted ? 1 : 0) | 2;
    event.xclient.data.l[4] = hover.accepted ? long(fAtoms.actionCopy) : long(None);
    XSendEvent(fDisplay, hover.source, False, NoEventMask, &event);
}

void XdndTarget::SendFinished(Window source, Window window, int version, bool success)
{
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.display = fDisplay;
    event.xclient.window = source;
    event.xclient.message_type = fAtoms.finished;
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(window);
    // The result and action fields exist only from version 5 on; older sources get zeros there.
    // Flushing is left to the callers.
    if (version >= 5) {
        event.xclient.data.l[1] = success ? 1 : 0;
        event.xclient.data.l[2] = success ? long(fAtoms.actionCopy) : long(None);
    }
    XSendEvent(fDisplay, source, False, NoEventMask, &event);
}

} // namespace server
