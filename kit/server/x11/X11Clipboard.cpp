/*
 * Holds or reads the text of one X selection through a hidden window of its own. SetText keeps the
 * text and claims the selection, and HandleEvent then answers other programs' requests from it
 * until a SelectionClear drops it. Text goes the other way: unless this object owns the selection,
 * it asks the owner to convert, first to UTF8_STRING and then to STRING, and blocks until an
 * answer or the time limit comes. Events of other types or windows stay queued during that wait.
 * Text is kept as UTF-8; Latin-1 appears only at the STRING target.
 */
#include "X11Clipboard.h"

#include <X11/Xatom.h>

#include <poll.h>

#include <algorithm>
#include <chrono>

namespace {

// Text as ISO 8859-1 for the STRING target; characters it lacks become '?'.
std::string Utf8ToLatin1(const std::string& text)
{
    std::string latin;
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        uint32 code = lead;
        size_t length = 1;
        if (lead >= 0xf0)
            length = 4;
        else if (lead >= 0xe0)
            length = 3;
        else if (lead >= 0xc0)
            length = 2;
        // The shift keeps just the payload bits of the lead byte, and each further byte adds six.
        // For C3 A9 the length is 2, C3 & 1F gives 3, and 3 << 6 | 29 gives E9, which fits
        // Latin-1. The bound on i + k stops a sequence cut off at the end from reading past the
        // text.
        if (length > 1) {
            code = lead & (0x3f >> (length - 1));
            for (size_t k = 1; k < length && i + k < text.size(); k++)
                code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3f);
        }
        latin += code < 0x100 ? char(code) : '?';
        i += length;
    }
    return latin;
}

std::string Latin1ToUtf8(const std::string& latin)
{
    std::string text;
    for (char c : latin) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            text += c;
        } else {
            // Latin-1 bytes are code points below 0x100, so two bytes are enough: E9 becomes C3
            // A9.
            text += char(0xc0 | (byte >> 6));
            text += char(0x80 | (byte & 0x3f));
        }
    }
    return text;
}

} // namespace

X11Clipboard::X11Clipboard(X11Connection& connection, Atom selection)
    : fConnection(connection)
    , fDisplay(connection.display)
    , fSelection(selection)
{
    fWindow = XCreateSimpleWindow(fDisplay, connection.root, -10, -10, 1, 1, 0, 0, 0);
    // ServerTime and ReadIncremental both wait for PropertyNotify on this window, which the X
    // server sends only when this mask is selected. Selection events come without one.
    XSelectInput(fDisplay, fWindow, PropertyChangeMask);
}

X11Clipboard::~X11Clipboard()
{
    XDestroyWindow(fDisplay, fWindow);
}

bool X11Clipboard::WaitForEvent(int type, XEvent& event)
{
    // The deadline is set per call, so a transfer in many parts may take far longer than
    // kTimeoutMs in all.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMs);
    for (;;) {
        if (XCheckTypedWindowEvent(fDisplay, fWindow, type, &event))
            return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd descriptor {ConnectionNumber(fDisplay), POLLIN, 0};
        // At least 1 ms is left here, and a sleep lasts at most 50 ms before the queue is looked
        // at again.
        poll(&descriptor, 1, int(std::min<long>(left.count(), 50)));
    }
}

Time X11Clipboard::ServerTime()
{
    // Appending nothing to a property still makes the X server report a PropertyNotify,
    // whose time stamp is the one ownership must carry.
    const Atom property = fConnection.atoms.gyrelleTimestamp;
    XChangeProperty(fDisplay, fWindow, property, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent event;
    // A PropertyNotify for another property is taken off the queue and dropped here. With no
    // answer in time, CurrentTime stands in for the time stamp.
    while (WaitForEvent(PropertyNotify, event)) {
        if (event.xproperty.atom == property)
            return event.xproperty.time;
    }
    return CurrentTime;
}

void X11Clipboard::SetText(const std::string& text)
{
    fText = text;
    XSetSelectionOwner(fDisplay, fSelection, fWindow, ServerTime());
    // XSetSelectionOwner reports no result, and the X server ignores a claim older than the
    // present one, so ownership is read back.
    fOwned = XGetSelectionOwner(fDisplay, fSelection) == fWindow;
}

bool X11Clipboard::HandleEvent(const XEvent& event)
{
    switch (event.type) {
    case SelectionRequest:
        // The backend holds two of these objects, each with its own window. Returning false for a
        // foreign window lets the other one have the event.
        if (event.xselectionrequest.owner != fWindow)
            return false;
        Answer(event.xselectionrequest);
        return true;
    case SelectionClear:
        if (event.xselectionclear.window != fWindow)
            return false;
        if (event.xselectionclear.selection == fSelection) {
            fOwned = false;
            fText.clear();
        }
        return true;
    case PropertyNotify:
        return event.xproperty.window == fWindow;
    default:
        return false;
    }
}

void X11Clipboard::Answer(const XSelectionRequestEvent& request)
{
    const X11Atoms& atoms = fConnection.atoms;
    XSelectionEvent reply {};
    reply.type = SelectionNotify;
    reply.display = fDisplay;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    // None tells the requestor that it was refused. It stays None unless one of the branches below
    // has written the data.
    reply.property = None;

    // Old clients name no property; the target's name is then used.
    const Atom property = request.property != None ? request.property : request.target;
    long maxBytes = XExtendedMaxRequestSize(fDisplay);
    if (maxBytes == 0)
        maxBytes = XMaxRequestSize(fDisplay);
    // The limits come in units of 4 bytes, and 1024 bytes are kept back for the request's own
    // header. A limit of 65535 units gives 65535 * 4 - 1024 = 261116 bytes of text.
    maxBytes = maxBytes * 4 - 1024;

    if (fOwned && request.selection == fSelection) {
        if (request.target == atoms.targets) {
            const Atom offered[] = {atoms.targets, atoms.utf8String, atoms.text, XA_STRING};
            // Xlib takes format 32 data as an array of longs, which is what Atom is, so the array
            // can be passed as it stands.
            XChangeProperty(fDisplay, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                reinterpret_cast<const unsigned char*>(offered), 4);
            reply.property = property;
        } else if (request.target == atoms.utf8String || request.target == atoms.text
            || request.target == XA_STRING) {
            const std::string data = request.target == XA_STRING ? Utf8ToLatin1(fText) : fText;
            const Atom type = request.target == XA_STRING ? XA_STRING : atoms.utf8String;
            // The answer must fit in one request. Longer text is refused, leaving reply.property
            // None.
            if (long(data.size()) <= maxBytes) {
                XChangeProperty(fDisplay, request.requestor, property, type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
                reply.property = property;
            }
        }
    }
    // Sent for refusals too, so the requestor need not wait for its own timeout. It comes after
    // the property is written, because the requestor reads the property on receiving it.
    XSendEvent(fDisplay, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
}

std::string X11Clipboard::Text()
{
    // The owner is asked for, not remembered: another program may have taken the clipboard
    // over a moment ago, before its SelectionClear has been read.
    const Window owner = XGetSelectionOwner(fDisplay, fSelection);
    // Converting from ourselves would only time out: the SelectionRequest would sit in the queue
    // while WaitForEvent looks for nothing but SelectionNotify.
    if (owner == fWindow && fOwned)
        return fText;
    if (owner == None)
        return std::string();
    std::string text;
    if (Convert(fConnection.atoms.utf8String, text))
        return text;
    if (Convert(XA_STRING, text))
        return Latin1ToUtf8(text);
    return std::string();
}

bool X11Clipboard::Convert(Atom target, std::string& text)
{
    const Atom property = fConnection.atoms.gyrelleClipboard;
    // Clears what an earlier transfer may have left, so that it cannot be read as this answer.
    XDeleteProperty(fDisplay, fWindow, property);
    XConvertSelection(fDisplay, fSelection, target, property, fWindow, CurrentTime);
    XEvent event;
    if (!WaitForEvent(SelectionNotify, event) || event.xselection.property == None)
        return false;

    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The length is in 32-bit units, hence the division by 4. True deletes the property once it
    // has been read to its end; a nonzero `after` means the text was longer than the limit.
    if (XGetWindowProperty(fDisplay, fWindow, property, 0, long(kMaxTextBytes / 4), True, AnyPropertyType,
            &type, &format, &count, &after, &data)
        != Success) {
        return false;
    }
    bool ok = false;
    if (type == fConnection.atoms.incr) {
        ok = ReadIncremental(text);
    } else if (format == 8 && after == 0 && data != nullptr) {
        text.assign(reinterpret_cast<const char*>(data), count);
        ok = true;
    }
    if (data != nullptr)
        XFree(data);
    return ok;
}

bool X11Clipboard::ReadIncremental(std::string& text)
{
    // Deleting the INCR property (done by the caller's read) asks for the first part; each
    // part is read and deleted in turn, and an empty part ends the transfer.
    const Atom property = fConnection.atoms.gyrelleClipboard;
    text.clear();
    XEvent event;
    while (WaitForEvent(PropertyNotify, event)) {
        if (event.xproperty.atom != property || event.xproperty.state != PropertyNewValue)
            continue;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(fDisplay, fWindow, property, 0, long(kMaxTextBytes / 4), True, AnyPropertyType,
                &type, &format, &count, &after, &data)
            != Success) {
            return false;
        }
        // The limit holds for the sum of the parts, not just for each one.
        const bool valid = format == 8 && after == 0 && text.size() + count <= kMaxTextBytes;
        if (valid && count > 0)
            text.append(reinterpret_cast<const char*>(data), count);
        if (data != nullptr)
            XFree(data);
        // On failure `text` may still hold earlier parts. Text does not return them: its next
        // Convert replaces them, or it gives "".
        if (!valid)
            return false;
        if (count == 0)
            return true;
    }
    return false;
}
