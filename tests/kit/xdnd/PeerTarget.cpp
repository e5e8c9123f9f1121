/*
 * Plays the receiving half of a drag and records what it saw. Client messages fill the counters
 * and start conversions, SelectionNotify sorts the answers, and PropertyNotify gathers the pieces
 * of an incremental transfer. A drop runs from its message through XConvertSelection to EndDrop,
 * which reports to the window named by the latest enter message, so an enter has to precede
 * positions and drops. Answers are told apart by property, by target and by which results are
 * already filled in, which makes the order of the tests in SelectionReceived matter.
 */
#include "PeerTarget.h"

#include <X11/Xatom.h>

PeerTarget::PeerTarget(Display* display, const PeerAtoms& atoms, int x, int y, int width, int height)
    : fDisplay(display)
    , fAtoms(atoms)
    , fTargetsProperty(atoms.Get("PEER_TARGETS"))
    , fEarlyProperty(atoms.Get("PEER_EARLY"))
    , fEarlyListProperty(atoms.Get("PEER_EARLY_LIST"))
    , fDelete(atoms.Get("DELETE"))
{
    fWindow = XCreateSimpleWindow(
        display, DefaultRootWindow(display), x, y, unsigned(width), unsigned(height), 0, 0, 0xffffff);
    // Without this mask no PropertyNotify arrives and IncrPiece never runs; client messages and
    // SelectionNotify come without any mask.
    XSelectInput(display, fWindow, PropertyChangeMask);
    SetVersion(5);
    XMapWindow(display, fWindow);
    // The round trip makes sure the window exists on the server before another connection looks
    // for it.
    XSync(display, False);
}

PeerTarget::~PeerTarget()
{
    XDestroyWindow(fDisplay, fWindow);
    // The proxy goes over the connection that made it, so that connection must still be open here.
    if (fProxy != None)
        XDestroyWindow(fProxyDisplay, fProxy);
    XSync(fDisplay, False);
}

void PeerTarget::SetVersion(long version)
{
    // Xlib takes format 32 data as an array of longs, even where a long has 64 bits, so an int
    // would not do.
    const unsigned long value = (unsigned long)(version);
    Display* display = fProxy != None ? fProxyDisplay : fDisplay;
    XChangeProperty(display, fProxy != None ? fProxy : fWindow, fAtoms.aware, XA_ATOM, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(&value), 1);
    XSync(display, False);
}

void PeerTarget::UseProxy(Display* proxyConnection)
{
    fProxyDisplay = proxyConnection;
    fProxy = XCreateSimpleWindow(proxyConnection, DefaultRootWindow(proxyConnection), 0, 0, 1, 1, 0, 0, 0);
    const unsigned long proxy = fProxy;
    // The proxy names itself in the same property; by the protocol, a source uses this to tell a
    // live proxy from a stale window id.
    XChangeProperty(proxyConnection, fProxy, fAtoms.proxy, XA_WINDOW, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(&proxy), 1);
    // Requests on two connections have no order between them, so the proxy must be complete on the
    // server before the top-level window points to it.
    XSync(proxyConnection, False);
    XChangeProperty(fDisplay, fWindow, fAtoms.proxy, XA_WINDOW, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(&proxy), 1);
    XDeleteProperty(fDisplay, fWindow, fAtoms.aware);
    XSync(fDisplay, False);
    // With fProxy set, this now writes the version to the proxy instead of the top-level window.
    SetVersion(5);
}

void PeerTarget::Handle(XEvent& event)
{
    if (event.type == ClientMessage && event.xclient.window == fWindow)
        ClientMessageReceived(event.xclient);
    else if (event.type == SelectionNotify && event.xselection.requestor == fWindow)
        SelectionReceived(event.xselection);
    else if (event.type == PropertyNotify && event.xproperty.window == fWindow)
        IncrPiece(event.xproperty);
}

void PeerTarget::HandleProxyEvent(XEvent& event)
{
    // The message arrives on the proxy's connection but still names the top-level window, hence
    // the test against fWindow.
    if (event.type == ClientMessage && event.xclient.window == fWindow) {
        proxyMessages++;
        ClientMessageReceived(event.xclient);
    }
}

void PeerTarget::ClientMessageReceived(const XClientMessageEvent& event)
{
    if (event.message_type == fAtoms.enter) {
        enters++;
        source = Window(event.data.l[0]);
        // The version sits in the top byte: 0x05000001 >> 24 gives 5, and the low bit does not
        // disturb it.
        enterVersion = int((unsigned long)(event.data.l[1]) >> 24);
        enterTypes.clear();
        for (int i = 2; i <= 4; i++) {
            if (event.data.l[i] != 0)
                enterTypes.push_back(Atom(event.data.l[i]));
        }
        // Each early request has its own property, so the answers cannot overwrite one another or
        // the drop's data.
        if (requestTargetsOnEnter)
            XConvertSelection(
                fDisplay, fAtoms.selection, fAtoms.targets, fTargetsProperty, fWindow, CurrentTime);
        if (requestSaveOnEnter)
            XConvertSelection(
                fDisplay, fAtoms.selection, fAtoms.directSave, fEarlyProperty, fWindow, CurrentTime);
        if (requestListOnEnter)
            XConvertSelection(
                fDisplay, fAtoms.selection, fAtoms.uriList, fEarlyListProperty, fWindow, CurrentTime);
    } else if (event.message_type == fAtoms.position) {
        positions++;
        const unsigned long packed = (unsigned long)(event.data.l[2]);
        // x is in the upper 16 bits and y in the lower: 300,200 arrives as 19661000, and shifting
        // and masking give back 300 and 200.
        points.emplace_back(int(packed >> 16), int(packed & 0xffff));
        actions.push_back(Atom(event.data.l[4]));
        if (statusMode == StatusMode::Accept || statusMode == StatusMode::Refuse)
            SendStatus(statusMode == StatusMode::Accept);
        else if (statusMode == StatusMode::Hold)
            fHeld = true;
    } else if (event.message_type == fAtoms.leave) {
        leaves++;
    } else if (event.message_type == fAtoms.drop) {
        drops++;
        if (!requestOnDrop)
            return;
        // The conversion carries the drop's own timestamp, which lets the selection owner match
        // the request to this drag.
        const Time time = Time(event.data.l[2]);
        fDropAsked = true;
        if (!saveUrl.empty()) {
            // The URL must be on the source's window before the conversion is requested, since the
            // source reads it when answering; one connection keeps that order.
            XChangeProperty(fDisplay, source, fAtoms.directSave, fAtoms.textPlain, 8, PropModeReplace,
                reinterpret_cast<const unsigned char*>(saveUrl.data()), int(saveUrl.size()));
            XConvertSelection(fDisplay, fAtoms.selection, fAtoms.directSave, fAtoms.data, fWindow, time);
        } else {
            XConvertSelection(fDisplay, fAtoms.selection, fAtoms.uriList, fAtoms.data, fWindow, time);
        }
    }
    XFlush(fDisplay);
}

void PeerTarget::SendHeldStatus()
{
    if (fHeld) {
        fHeld = false;
        SendStatus(true);
        XFlush(fDisplay);
    }
}

void PeerTarget::SendStatus(bool accept)
{
    // The zeroed fields leave an empty rectangle, so the source is given no area in which it may
    // stop sending positions.
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = source;
    event.xclient.message_type = fAtoms.status;
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(fWindow);
    event.xclient.data.l[1] = accept ? 1 : 0;
    event.xclient.data.l[4] = accept ? long(fAtoms.actionCopy) : 0;
    XSendEvent(fDisplay, source, False, NoEventMask, &event);
}

std::string PeerTarget::ReadAll(Atom property, Atom* type)
{
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    *type = None;
    // The length counts 32-bit units, so up to 64 MiB is read at once. Passing True deletes the
    // property once it has been read to its end, which an INCR sender waits for before writing the
    // next piece.
    XGetWindowProperty(
        fDisplay, fWindow, property, 0, 1 << 24, True, AnyPropertyType, type, &format, &count, &after, &data);
    std::string bytes;
    if (data != nullptr) {
        // Data of another format gives an empty string, but `type` is still set; that is how the
        // caller recognises INCR.
        if (format == 8)
            bytes.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
    }
    return bytes;
}

void PeerTarget::SelectionReceived(const XSelectionEvent& event)
{
    if (event.property == fTargetsProperty) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(
            fDisplay, fWindow, fTargetsProperty, 0, 64, True, XA_ATOM, &type, &format, &count, &after, &data);
        std::vector<Atom> atoms;
        if (data != nullptr) {
            // Format 32 items come back as longs, and `count` is the number of items, not of
            // bytes.
            const unsigned long* items = reinterpret_cast<const unsigned long*>(data);
            atoms.assign(items, items + count);
            XFree(data);
        }
        targetsReply = atoms;
        return;
    }
    if (event.target == fAtoms.directSave && event.property != fAtoms.data && !reply) {
        earlySaveRefused = event.property == None;
        return;
    }
    // A refusal carries None in place of the property, so fDropAsked decides whether a refused
    // list belongs to the early request or to the drop.
    if (event.target == fAtoms.uriList && event.property != fAtoms.data && !fDropAsked) {
        Atom type = None;
        earlyList = event.property == None ? std::string() : ReadAll(event.property, &type);
        return;
    }
    if (event.target == fDelete) {
        deleteAnswered = event.property != None;
        if (event.property != None) {
            Atom type = None;
            ReadAll(event.property, &type);
            char* name = type != None ? XGetAtomName(fDisplay, type) : nullptr;
            deleteReplyType = name != nullptr ? name : "";
            if (name != nullptr)
                XFree(name);
        }
        EndDrop(true);
        return;
    }
    // This comes before the general refusal test, so a refused second save leaves replyRefused
    // alone and success is still judged by the first answer.
    if (reply && !secondSaveUrl.empty()) {
        secondSaveRefused = event.property == None;
        EndDrop(true);
        return;
    }
    if (event.property == None) {
        replyRefused = true;
        EndDrop(false);
        return;
    }
    Atom type = None;
    std::string bytes = ReadAll(event.property, &type);
    if (type == fAtoms.incr) {
        // The pieces follow, each announced by a new value of the property.
        usedIncr = true;
        fReceivingIncr = true;
        fIncrData.clear();
        return;
    }
    reply = std::move(bytes);
    if (requestDelete) {
        XConvertSelection(fDisplay, fAtoms.selection, fDelete, fAtoms.data, fWindow, CurrentTime);
        XFlush(fDisplay);
        return;
    }
    if (!secondSaveUrl.empty()) {
        XChangeProperty(fDisplay, source, fAtoms.directSave, fAtoms.textPlain, 8, PropModeReplace,
            reinterpret_cast<const unsigned char*>(secondSaveUrl.data()), int(secondSaveUrl.size()));
        XConvertSelection(fDisplay, fAtoms.selection, fAtoms.directSave, fAtoms.data, fWindow, CurrentTime);
        XFlush(fDisplay);
        return;
    }
    EndDrop(true);
}

void PeerTarget::IncrPiece(const XPropertyEvent& event)
{
    // ReadAll's own deletions raise PropertyNotify too, and the state test keeps them out.
    if (!fReceivingIncr || event.atom != fAtoms.data || event.state != PropertyNewValue)
        return;
    Atom type = None;
    const std::string piece = ReadAll(fAtoms.data, &type);
    // An empty piece ends the transfer: "ab", "c", "" make the reply "abc".
    if (!piece.empty()) {
        fIncrData += piece;
        return;
    }
    fReceivingIncr = false;
    reply = std::move(fIncrData);
    EndDrop(true);
}

void PeerTarget::EndDrop(bool converted)
{
    if (!sendFinished)
        return;
    // A direct save succeeds only with the answer "S"; "F" or "E" reports failure although the
    // conversion itself worked. For a list, the conversion is enough.
    const bool success = reportSuccess && converted && (saveUrl.empty() || reply == std::string("S"));
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = source;
    event.xclient.message_type = fAtoms.finished;
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(fWindow);
    event.xclient.data.l[1] = success ? 1 : 0;
    event.xclient.data.l[2] = success ? long(fAtoms.actionCopy) : 0;
    XSendEvent(fDisplay, source, False, NoEventMask, &event);
    XFlush(fDisplay);
}
