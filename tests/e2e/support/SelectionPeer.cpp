/*
 * Plays a second X client that can both paste the primary selection and offer text for pasting.
 * Convert works on one connection in the caller's thread; Own claims the selection on another,
 * then hands that connection to a thread where Serve passes requests to Answer. After that
 * hand-over only the thread uses the second connection, until the destructor has joined it, so no
 * Xlib call needs a lock. Convert and Own need IsUp() to be true.
 */
#include "SelectionPeer.h"

#include <X11/Xatom.h>

#include <poll.h>

#include <chrono>
#include <initializer_list>

namespace e2e {

SelectionPeer::SelectionPeer(const std::string& display)
    : fDisplay(XOpenDisplay(display.c_str()))
    , fOwnerDisplay(XOpenDisplay(display.c_str()))
{
    if (fOwnerDisplay != nullptr)
        fWindow = XCreateSimpleWindow(fOwnerDisplay, DefaultRootWindow(fOwnerDisplay), 0, 0, 1, 1, 0, 0, 0);
}

SelectionPeer::~SelectionPeer()
{
    // The thread must end before its connection closes; its 20 ms poll limits how long it takes to
    // see the flag.
    fStop = true;
    if (fServer.joinable())
        fServer.join();
    for (Display* display : {fDisplay, fOwnerDisplay}) {
        if (display != nullptr)
            XCloseDisplay(display);
    }
}

SelectionPeer::Converted SelectionPeer::Convert(const char* target)
{
    Converted converted;
    // A new window for each call keeps a late answer to a timed-out request from being taken for
    // this one's.
    const Window requestor = XCreateSimpleWindow(fDisplay, DefaultRootWindow(fDisplay), 0, 0, 1, 1, 0, 0, 0);
    const Atom property = XInternAtom(fDisplay, "PEER_SELECTION", False);
    XConvertSelection(
        fDisplay, XA_PRIMARY, XInternAtom(fDisplay, target, False), property, requestor, CurrentTime);
    XFlush(fDisplay);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    XEvent event;
    bool answered = false;
    while (!answered && std::chrono::steady_clock::now() < deadline) {
        // Look in Xlib's queue before polling: an event already read from the socket would not
        // wake poll.
        answered = XCheckTypedWindowEvent(fDisplay, requestor, SelectionNotify, &event);
        if (!answered) {
            pollfd descriptor {ConnectionNumber(fDisplay), POLLIN, 0};
            poll(&descriptor, 1, 50);
        }
    }
    if (answered && event.xselection.property != None) {
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(fDisplay, requestor, property, 0, 1 << 20, True, AnyPropertyType, &converted.type,
            &format, &count, &after, &data);
        if (data != nullptr) {
            // Xlib returns 32-bit items as longs, so two atoms take 16 bytes where long has 8;
            // "250" in format 8 takes 3.
            converted.bytes.assign(reinterpret_cast<const char*>(data),
                count * (format == 32 ? sizeof(long) : size_t(format / 8)));
            XFree(data);
        }
    }
    XDestroyWindow(fDisplay, requestor);
    return converted;
}

std::string SelectionPeer::AtomName(Atom atom)
{
    char* name = XGetAtomName(fDisplay, atom);
    const std::string copy = name != nullptr ? name : "";
    if (name != nullptr)
        XFree(name);
    return copy;
}

bool SelectionPeer::Own(const std::string& text)
{
    // A running thread reads fText without a lock, so a second call is turned down before it
    // changes the text.
    if (fServer.joinable())
        return false;
    fText = text;
    XSetSelectionOwner(fOwnerDisplay, XA_PRIMARY, fWindow, CurrentTime);
    // Setting the owner brings no reply; asking for it back shows whether the claim held.
    if (XGetSelectionOwner(fOwnerDisplay, XA_PRIMARY) != fWindow)
        return false;
    fServer = std::thread([this] { Serve(); });
    return true;
}

void SelectionPeer::Serve()
{
    while (!fStop) {
        XEvent event;
        if (XCheckTypedWindowEvent(fOwnerDisplay, fWindow, SelectionRequest, &event)) {
            Answer(event.xselectionrequest);
            continue;
        }
        pollfd descriptor {ConnectionNumber(fOwnerDisplay), POLLIN, 0};
        poll(&descriptor, 1, 20);
    }
}

void SelectionPeer::Answer(const XSelectionRequestEvent& request)
{
    const Atom utf8 = XInternAtom(fOwnerDisplay, "UTF8_STRING", False);
    const Atom targets = XInternAtom(fOwnerDisplay, "TARGETS", False);
    XSelectionEvent reply {};
    reply.type = SelectionNotify;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    reply.property = request.property;
    if (request.target == targets) {
        const Atom offered[] = {targets, utf8};
        XChangeProperty(fOwnerDisplay, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
            reinterpret_cast<const unsigned char*>(offered), 2);
    } else if (request.target == utf8) {
        XChangeProperty(fOwnerDisplay, request.requestor, request.property, utf8, 8, PropModeReplace,
            reinterpret_cast<const unsigned char*>(fText.data()), int(fText.size()));
    } else {
        reply.property = None;
    }
    // Sent after the property is written, because the requestor reads it as soon as this event
    // arrives; a property of None tells it the target was refused.
    XSendEvent(fOwnerDisplay, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    XFlush(fOwnerDisplay);
}

} // namespace e2e
