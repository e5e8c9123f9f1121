/*
 * Plays the source side of an XDND drag through a 1 x 1 window of its own. Offer comes first,
 * since it stores the types and the data and takes the selection; Enter, Position and then Drop or
 * Leave send client messages to the target. Handle has to be given the connection's events: it
 * records the target's answers and serves the data when the target asks for the selection.
 */
#include "PeerSource.h"

#include <X11/Xatom.h>

PeerSource::PeerSource(Display* display, const PeerAtoms& atoms)
    : fDisplay(display)
    , fAtoms(atoms)
{
    fWindow = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSync(display, False);
}

PeerSource::~PeerSource()
{
    XDestroyWindow(fDisplay, fWindow);
    XSync(fDisplay, False);
}

void PeerSource::Offer(const std::vector<std::string>& types, std::string data)
{
    fTypes.clear();
    for (const std::string& type : types)
        fTypes.push_back(fAtoms.Get(type.c_str()));
    fData = std::move(data);
    // For format 32 Xlib reads an array of C longs, whatever their size, so the atoms are handed
    // over as unsigned long.
    std::vector<unsigned long> list(fTypes.begin(), fTypes.end());
    XChangeProperty(fDisplay, fWindow, fAtoms.typeList, XA_ATOM, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(list.data()), int(list.size()));
    XSetSelectionOwner(fDisplay, fAtoms.selection, fWindow, CurrentTime);
    XSync(fDisplay, False);
}

void PeerSource::Send(Window target, Atom type, long l1, long l2, long l3, long l4)
{
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(fWindow);
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent(fDisplay, target, False, NoEventMask, &event);
    XFlush(fDisplay);
}

void PeerSource::Enter(Window target, int version)
{
    long types[3] = {0, 0, 0};
    for (size_t i = 0; i < fTypes.size() && i < 3; i++)
        types[i] = long(fTypes[i]);
    // The message has room for three types, with 0 in unused places. Bit 0 sends the target to the
    // type list for more, and the version is in the top byte: version 5 with four types gives
    // 0x05000001.
    Send(target, fAtoms.enter, (long(version) << 24) | (fTypes.size() > 3 ? 1 : 0), types[0], types[1],
        types[2]);
}

void PeerSource::Position(Window target, int rootX, int rootY)
{
    // x goes in the high 16 bits and y in the low ones: 100, 50 becomes 100 * 65536 + 50 =
    // 6553650.
    Send(target, fAtoms.position, 0, (long(rootX) << 16) | long(rootY), CurrentTime, long(fAtoms.actionCopy));
}

void PeerSource::Drop(Window target)
{
    Send(target, fAtoms.drop, 0, CurrentTime, 0, 0);
}

void PeerSource::Leave(Window target)
{
    Send(target, fAtoms.leave, 0, 0, 0, 0);
}

void PeerSource::Handle(XEvent& event)
{
    if (event.type == ClientMessage && event.xclient.window == fWindow) {
        // Bit 0 of the second value says whether the target accepts. The action is the fifth value
        // in a status message but the third in a finished one.
        const Answer answer {Window(event.xclient.data.l[0]), (event.xclient.data.l[1] & 1) != 0,
            Atom(event.xclient.data.l[event.xclient.message_type == fAtoms.status ? 4 : 2])};
        if (event.xclient.message_type == fAtoms.status)
            statuses.push_back(answer);
        else if (event.xclient.message_type == fAtoms.finished)
            finished = answer;
    } else if (event.type == SelectionRequest && event.xselectionrequest.owner == fWindow) {
        const XSelectionRequestEvent& request = event.xselectionrequest;
        requests++;
        // The request is counted even when no answer is sent, which leaves the target waiting.
        if (!answerRequests)
            return;
        XEvent reply = {};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.time = request.time;
        // None tells the requestor that the request is refused, and it stays so for any target but
        // the URI list.
        reply.xselection.property = None;
        if (request.target == fAtoms.uriList) {
            // The data has to be in the property before the notify event goes out, as that event
            // tells the requestor to read it.
            XChangeProperty(fDisplay, request.requestor, request.property, fAtoms.uriList, 8, PropModeReplace,
                reinterpret_cast<const unsigned char*>(fData.data()), int(fData.size()));
            reply.xselection.property = request.property;
        }
        XSendEvent(fDisplay, request.requestor, False, NoEventMask, &reply);
        XFlush(fDisplay);
    }
}
