/*
 * Runs the source side of an XDND drag as a state machine: Idle, Moving while the pointer travels,
 * Releasing when the button went up before the target's last status, and Dropped until the target
 * finishes. Begin takes XdndSelection and publishes the offer, Motion trades positions for
 * statuses with the window under the pointer, and Release or a late status sends the drop.
 * Selection requests are answered at once, or parked until the backend calls AnswerDirectSave or
 * AnswerFile. A drag is closed in End, while large transfers may outlive it under their own
 * deadlines.
 */
#include "XdndSource.h"

#include "UriList.h"
#include "WindowProperty.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace server {

namespace {

    // The newest version spoken; TargetOf lowers it to the target's own when that is older.
    constexpr int kVersion = 5;
    // A target that announces less than this is treated as no target at all.
    constexpr int kMinVersion = 3;
    constexpr int kMaxDepth = 64;
    constexpr size_t kMaxUrlBytes = 16384;
    constexpr size_t kMaxTransfers = 4;
    // Upper bound in bytes for data sent in one property, and so for each piece of a longer
    // transfer.
    constexpr size_t kIncrThreshold = 256 * 1024;

} // namespace

XdndSource::XdndSource(Display* display, const XdndAtoms& atoms, XdndCallbacks& callbacks,
    std::string hostname, const XdndTimeouts& timeouts, std::function<bool(Window)> isOwnWindow)
    : fDisplay(display)
    , fAtoms(atoms)
    , fCallbacks(callbacks)
    , fHostname(std::move(hostname))
    , fTimeouts(timeouts)
    , fIsOwnWindow(std::move(isOwnWindow))
{
    // One property change must fit in one request; what does not goes in pieces.
    long maxRequest = XExtendedMaxRequestSize(display);
    // The extended size is 0 when the server lacks big requests. Both sizes count 4-byte units:
    // 65535 units are 262140 bytes, and less the 1024 kept back for the rest of the request that
    // leaves 261116, just under kIncrThreshold.
    if (maxRequest == 0)
        maxRequest = XMaxRequestSize(display);
    fIncrLimit = std::min(kIncrThreshold, size_t(maxRequest) * 4 - 1024);
}

bool XdndSource::Begin(const XdndDragParams& params, Time time)
{
    if (fState != State::Idle || params.source == None)
        return false;
    std::string uriList;
    if (params.kind == XdndDragParams::Kind::DirectSave) {
        if (!IsPlainFileName(params.saveName))
            return false;
    } else {
        std::optional<std::string> list = FormatUriList(params.paths);
        if (!list || params.paths.empty())
            return false;
        uriList = std::move(*list);
    }
    // XSetSelectionOwner doesn't report whether it took effect, and the server ignores a time
    // older than the last change of owner, so the owner is read back. The offer was checked before
    // this point, so a malformed one changes nothing on the display.
    XSetSelectionOwner(fDisplay, fAtoms.selection, params.source, time);
    if (XGetSelectionOwner(fDisplay, fAtoms.selection) != params.source)
        return false;

    // OfferedTypes reads fParams, so the parameters must be stored before the type list is built.
    fParams = params;
    fUriList = std::move(uriList);
    const std::vector<Atom> offered = OfferedTypes();
    const std::vector<unsigned long> types(offered.begin(), offered.end());
    XChangeProperty(fDisplay, params.source, fAtoms.typeList, XA_ATOM, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(types.data()), int(types.size()));
    if (params.kind == XdndDragParams::Kind::DirectSave) {
        // With its terminating NUL: pcmanfm reads the name as a C string, past the property's end.
        XChangeProperty(fDisplay, params.source, fAtoms.directSave, fAtoms.textPlain, 8, PropModeReplace,
            reinterpret_cast<const unsigned char*>(params.saveName.c_str()), int(params.saveName.size() + 1));
    }
    // The state of the last drag is reset, but not fTransfers: a list still being handed over goes
    // on under its own deadline.
    fState = State::Moving;
    fTarget = {};
    fAccepted = false;
    fAwaitingStatus = false;
    fPendingPoint.reset();
    fFinishDeadline.reset();
    fSaveRequest.reset();
    fSaveAsked = false;
    fSaved = false;
    fFileState = FileState::NotAsked;
    fFileList.clear();
    fFileRequests.clear();
    XFlush(fDisplay);
    return true;
}

std::vector<Atom> XdndSource::OfferedTypes() const
{
    // Direct save first, for the targets that take either: they then ask us for the folder.
    if (fParams.kind == XdndDragParams::Kind::DirectSave)
        return {fAtoms.directSave, fAtoms.uriList};
    return {fAtoms.uriList};
}

void XdndSource::Motion(int rootX, int rootY, Time time)
{
    if (fState != State::Moving)
        return;
    const Target target = FindTarget(rootX, rootY);
    // No new enter is sent within the same window. On a change the old target must hear the leave
    // before fTarget is overwritten, since SendToTarget addresses whatever fTarget holds.
    if (target.window != fTarget.window) {
        LeaveTarget();
        fTarget = target;
        if (fTarget.window != None) {
            // At most three types, so they all travel in the message.
            long types[3] = {};
            const std::vector<Atom> offered = OfferedTypes();
            std::copy(offered.begin(), offered.end(), types);
            // The version sits in the top byte, so 5 gives 0x05000000. Bit 0 stays clear, which
            // tells the target that it needn't fetch a longer list from XdndTypeList.
            SendToTarget(fAtoms.enter, long(fTarget.version) << 24, types[0], types[1], types[2]);
        }
    }
    if (fTarget.window != None) {
        const PendingPoint point {rootX, rootY, time};
        // The target answers one position at a time; a busy one gets the latest point only.
        if (fAwaitingStatus)
            fPendingPoint = point;
        else
            SendPosition(point);
    }
    XFlush(fDisplay);
}

// The drop depends on the status for the last position sent. While that is outstanding the state
// becomes Releasing, and HandleClientMessage or CheckTimeouts settles the drag later; fReleaseTime
// keeps the time that the drop must then carry.
void XdndSource::Release(Time time)
{
    if (fState != State::Moving)
        return;
    fReleaseTime = time;
    if (fTarget.window == None) {
        End(DragResult::Refused);
    } else if (fAwaitingStatus) {
        fState = State::Releasing;
    } else if (fAccepted) {
        SendDrop(time);
    } else {
        LeaveTarget();
        End(DragResult::Refused);
    }
    XFlush(fDisplay);
}

void XdndSource::Cancel()
{
    if (fState == State::Idle)
        return;
    // After the drop the target owns the conversation; it is only told to leave before.
    if (fState != State::Dropped)
        LeaveTarget();
    End(DragResult::Cancelled);
}

bool XdndSource::HandleClientMessage(const XClientMessageEvent& event)
{
    if (event.format != 32 || (event.message_type != fAtoms.status && event.message_type != fAtoms.finished))
        return false;
    const Window from = Window(event.data.l[0]);
    // A status or finish that doesn't belong to this conversation, such as a late answer from a
    // window the pointer has left, is consumed but changes nothing. A target with a proxy may sign
    // with either window.
    if (fState == State::Idle || event.window != fParams.source || fTarget.window == None
        || (from != fTarget.window && from != fTarget.messages)) {
        return true;
    }
    if (event.message_type == fAtoms.status) {
        if (fState == State::Dropped)
            return true;
        fAwaitingStatus = false;
        fAccepted = (event.data.l[1] & 1) != 0;
        // The pending point goes out first even after the release, so the drop is decided by the
        // status for the last pointer position and not by an older one.
        if (fPendingPoint) {
            const PendingPoint point = *fPendingPoint;
            fPendingPoint.reset();
            SendPosition(point);
        } else if (fState == State::Releasing) {
            if (fAccepted) {
                SendDrop(fReleaseTime);
            } else {
                LeaveTarget();
                End(DragResult::Refused);
            }
        }
    } else if (fState == State::Dropped) {
        // Some file managers report failure after a direct save that we answered with 'S';
        // our own answer is what tells whether the file is there.
        const bool listTaken
            = fParams.kind == XdndDragParams::Kind::UriList || fFileState == FileState::Ready;
        // Bit 0 reports success only from version 5 on, so an older target that could get the list
        // counts as delivered. A version 5 target that finishes with 0 gives Failed, unless fSaved
        // is set.
        const bool delivered = fSaved || (listTaken && (fTarget.version < 5 || (event.data.l[1] & 1) != 0));
        End(delivered ? DragResult::Delivered : DragResult::Failed);
    }
    XFlush(fDisplay);
    return true;
}

// Each request gets a SelectionNotify, now or later, and property None in it means refusal. Data
// must be in the property before that event goes out, because the requestor reads it when the
// event arrives. A direct save, and a list whose file isn't written yet, are the ones answered
// later.
void XdndSource::HandleSelectionRequest(const XSelectionRequestEvent& event)
{
    // Obsolete requestors leave the property out and mean the target's name.
    const Atom property = event.property != None ? event.property : event.target;
    if (fState == State::Idle || event.owner != fParams.source) {
        Notify(event.requestor, event.target, None, event.time);
    } else if (event.target == fAtoms.targets) {
        std::vector<unsigned long> targets {fAtoms.targets};
        for (Atom type : OfferedTypes())
            targets.push_back(type);
        XChangeProperty(fDisplay, event.requestor, property, XA_ATOM, 32, PropModeReplace,
            reinterpret_cast<const unsigned char*>(targets.data()), int(targets.size()));
        Notify(event.requestor, event.target, property, event.time);
    } else if (fParams.kind == XdndDragParams::Kind::UriList && event.target == fAtoms.uriList) {
        ServeData(event, property, fUriList);
    } else if (fParams.kind == XdndDragParams::Kind::DirectSave && event.target == fAtoms.directSave) {
        ServeDirectSave(event, property);
    } else if (fParams.kind == XdndDragParams::Kind::DirectSave && event.target == fAtoms.uriList) {
        ServeFileList(event, property);
    } else if (fParams.kind == XdndDragParams::Kind::DirectSave && event.target == fAtoms.deleteTarget) {
        fCallbacks.FileDeleteRequested();
        XChangeProperty(fDisplay, event.requestor, property, fAtoms.null, 8, PropModeReplace, nullptr, 0);
        Notify(event.requestor, event.target, property, event.time);
    } else {
        Notify(event.requestor, event.target, None, event.time);
    }
    XFlush(fDisplay);
}

void XdndSource::ServeDirectSave(const XSelectionRequestEvent& event, Atom property)
{
    // The target names the place only after the drop, and one drop saves one file: a target
    // that asks again (with the same place or another) is refused.
    if (fState != State::Dropped || fSaveAsked) {
        Notify(event.requestor, event.target, None, event.time);
        return;
    }
    fSaveAsked = true;
    // By now the target has replaced the name that Begin stored with the URL it wants written, so
    // the property is read back from our own source window. A failed read leaves the default kind,
    // Invalid, and ends in 'E' below.
    const std::optional<std::string> url
        = ReadBytesProperty(fDisplay, fParams.source, fAtoms.directSave, kMaxUrlBytes, false, fAtoms.incr);
    const DirectSaveUrl place = url ? ParseDirectSaveUrl(*url, fHostname) : DirectSaveUrl();
    std::error_code error;
    if (place.kind != DirectSaveUrl::Kind::Local || !std::filesystem::is_directory(place.folder, error)) {
        ReplyByte(event.requestor, property, event.target, event.time,
            place.kind == DirectSaveUrl::Kind::NotLocal ? 'F' : 'E');
        fFinishDeadline = Clock::now() + fTimeouts.finish;
        return;
    }
    // The request is stored before the callback because the backend may call AnswerDirectSave from
    // inside it. The finish clock stops meanwhile: the deadline in the request applies until the
    // answer starts the clock again.
    fSaveRequest
        = PendingRequest {event.requestor, property, event.target, event.time, Clock::now() + fTimeouts.save};
    fFinishDeadline.reset();
    fCallbacks.DirectSaveRequested(place.folder, place.name);
}

// Clearing fSaveRequest before the reply makes a second answer return false. CheckTimeouts also
// comes here, with false, when the backend is too slow, and a late answer then finds nothing
// waiting.
bool XdndSource::AnswerDirectSave(bool written)
{
    if (!fSaveRequest)
        return false;
    const PendingRequest request = *fSaveRequest;
    fSaveRequest.reset();
    fSaved = written;
    ReplyByte(request.requestor, request.property, request.target, request.time, written ? 'S' : 'E');
    fFinishDeadline = Clock::now() + fTimeouts.finish;
    XFlush(fDisplay);
    return true;
}

// The file goes from NotAsked through Writing to Ready or Failed and never back within a drag, so
// the backend is asked once. Requests that arrive during Writing join the queue.
void XdndSource::ServeFileList(const XSelectionRequestEvent& event, Atom property)
{
    if (fFileState == FileState::Ready) {
        ServeData(event, property, fFileList);
        return;
    }
    if (fFileState == FileState::Failed) {
        Notify(event.requestor, event.target, None, event.time);
        return;
    }
    fFileRequests.push_back(
        PendingRequest {event.requestor, property, event.target, event.time, Clock::now() + fTimeouts.save});
    if (fFileState == FileState::NotAsked) {
        // The queue and the state are both set before the callback, since AnswerFile may run
        // inside it and returns false unless the state is Writing.
        fFileState = FileState::Writing;
        fCallbacks.FileRequested();
    }
}

bool XdndSource::AnswerFile(const std::optional<std::string>& path)
{
    if (fFileState != FileState::Writing)
        return false;
    const std::optional<std::string> list = path ? FormatUriList({*path}) : std::nullopt;
    // A path that has no file URL, for instance a relative one, counts as a failure just as
    // nullopt does.
    fFileState = list ? FileState::Ready : FileState::Failed;
    if (list)
        fFileList = *list;
    const std::vector<PendingRequest> waiting = std::move(fFileRequests);
    fFileRequests.clear();
    for (const PendingRequest& request : waiting) {
        // ServeData reads only the requestor, target and time of an event, so a bare one stands in
        // for the original request.
        XSelectionRequestEvent event = {};
        event.requestor = request.requestor;
        event.target = request.target;
        event.time = request.time;
        if (list)
            ServeData(event, request.property, fFileList);
        else
            Notify(request.requestor, request.target, None, request.time);
    }
    XFlush(fDisplay);
    return true;
}

// Marking the file Failed makes a late AnswerFile return false, and later requests in this drag
// are refused at once.
void XdndSource::RefuseFileRequests()
{
    for (const PendingRequest& request : fFileRequests)
        Notify(request.requestor, request.target, None, request.time);
    fFileRequests.clear();
    if (fFileState == FileState::Writing)
        fFileState = FileState::Failed;
}

void XdndSource::ReplyByte(Window requestor, Atom property, Atom target, Time time, char byte)
{
    XChangeProperty(fDisplay, requestor, property, XA_STRING, 8, PropModeReplace,
        reinterpret_cast<const unsigned char*>(&byte), 1);
    Notify(requestor, target, property, time);
}

void XdndSource::ServeData(const XSelectionRequestEvent& event, Atom property, const std::string& data)
{
    if (data.size() <= fIncrLimit) {
        XChangeProperty(fDisplay, event.requestor, property, event.target, 8, PropModeReplace,
            reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
        Notify(event.requestor, event.target, property, event.time);
        return;
    }
    // One transfer per window: FinishTransfer puts the old event mask back, which would cut off
    // the property events that a second transfer on the same window depends on.
    const bool busy = std::any_of(fTransfers.begin(), fTransfers.end(),
        [&](const Transfer& t) { return t.requestor == event.requestor; });
    XWindowAttributes attributes;
    if (busy || fTransfers.size() >= kMaxTransfers
        || !XGetWindowAttributes(fDisplay, event.requestor, &attributes)) {
        Notify(event.requestor, event.target, None, event.time);
        return;
    }
    // The requestor deletes each piece to ask for the next; we hear of it through its window.
    XSelectInput(fDisplay, event.requestor, attributes.your_event_mask | PropertyChangeMask);
    // The INCR property announces the total size, held in a long because Xlib takes 32-bit items
    // in that form.
    const long size = long(data.size());
    XChangeProperty(fDisplay, event.requestor, property, fAtoms.incr, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(&size), 1);
    Notify(event.requestor, event.target, property, event.time);
    fTransfers.push_back(Transfer {event.requestor, property, event.target, data, 0,
        attributes.your_event_mask, Clock::now() + fTimeouts.transfer});
}

// Deleting the INCR property asks for the first piece, and each later deletion for the next. With
// a limit of 262144, a list of 600000 bytes goes out as 262144, 262144, 75712 and 0 bytes.
bool XdndSource::HandlePropertyNotify(const XPropertyEvent& event)
{
    for (size_t i = 0; i < fTransfers.size(); i++) {
        Transfer& transfer = fTransfers[i];
        if (transfer.requestor != event.window || transfer.property != event.atom)
            continue;
        // Our own writes come back as new-value events, which are consumed without sending
        // anything.
        if (event.state != PropertyDelete)
            return true;
        const size_t count = std::min(fIncrLimit, transfer.data.size() - transfer.offset);
        XChangeProperty(fDisplay, transfer.requestor, transfer.property, transfer.type, 8, PropModeReplace,
            reinterpret_cast<const unsigned char*>(transfer.data.data() + transfer.offset), int(count));
        transfer.offset += count;
        // Set before the check below, because FinishTransfer erases the element and the reference
        // is dead after it.
        transfer.deadline = Clock::now() + fTimeouts.transfer;
        // The empty piece that ends the transfer has just been written.
        if (count == 0)
            FinishTransfer(i);
        XFlush(fDisplay);
        return true;
    }
    return false;
}

void XdndSource::FinishTransfer(size_t index)
{
    // The mask must be restored first, as the element that holds it is erased next.
    XSelectInput(fDisplay, fTransfers[index].requestor, fTransfers[index].previousMask);
    fTransfers.erase(fTransfers.begin() + long(index));
}

void XdndSource::Notify(Window requestor, Atom target, Atom property, Time time)
{
    XEvent event = {};
    event.xselection.type = SelectionNotify;
    event.xselection.display = fDisplay;
    event.xselection.requestor = requestor;
    event.xselection.selection = fAtoms.selection;
    event.xselection.target = target;
    event.xselection.property = property;
    event.xselection.time = time;
    XSendEvent(fDisplay, requestor, False, NoEventMask, &event);
}

void XdndSource::CheckTimeouts(Clock::time_point now)
{
    if ((fState == State::Moving || fState == State::Releasing) && fAwaitingStatus
        && now >= fStatusDeadline) {
        // A target that does not answer accepts nothing.
        fAwaitingStatus = false;
        fAccepted = false;
        // After the release, silence ends the drag. While still moving, a queued point gives the
        // target another chance to answer.
        if (fState == State::Releasing) {
            LeaveTarget();
            End(DragResult::TimedOut);
        } else if (fPendingPoint) {
            const PendingPoint point = *fPendingPoint;
            fPendingPoint.reset();
            SendPosition(point);
        }
    }
    // The failure answer sets a new finish deadline, so the target still gets time to close the
    // conversation.
    if (fState == State::Dropped && fSaveRequest && now >= fSaveRequest->deadline)
        AnswerDirectSave(false);
    // The front request is the oldest. When it expires the whole file is given up, and the
    // requests queued after it are refused too.
    if (!fFileRequests.empty() && now >= fFileRequests.front().deadline)
        RefuseFileRequests();
    // A file that was saved counts as delivered even if the target never sends its finish.
    if (fState == State::Dropped && fFinishDeadline && now >= *fFinishDeadline)
        End(fSaved ? DragResult::Delivered : DragResult::TimedOut);
    // Runs backwards because FinishTransfer erases at i and shifts the elements after it.
    for (size_t i = fTransfers.size(); i-- > 0;) {
        if (now >= fTransfers[i].deadline)
            FinishTransfer(i);
    }
    XFlush(fDisplay);
}

// These conditions mirror the ones in CheckTimeouts and must change with them. A deadline reported
// here but not handled there would wake the caller again and again, and one left out here would be
// acted on late.
std::optional<XdndSource::Clock::time_point> XdndSource::NextDeadline() const
{
    std::optional<Clock::time_point> next;
    auto consider = [&next](Clock::time_point t) {
        if (!next || t < *next)
            next = t;
    };
    if ((fState == State::Moving || fState == State::Releasing) && fAwaitingStatus)
        consider(fStatusDeadline);
    if (fState == State::Dropped && fSaveRequest)
        consider(fSaveRequest->deadline);
    if (!fFileRequests.empty())
        consider(fFileRequests.front().deadline);
    if (fState == State::Dropped && fFinishDeadline)
        consider(*fFinishDeadline);
    for (const Transfer& transfer : fTransfers)
        consider(transfer.deadline);
    return next;
}

// Walks down from the root, child by child, to the first aware window, because window managers
// often wrap client windows in frames that aren't aware. An aware window ends the walk even when
// it yields no target, being our own or too old; nothing beneath it is tried.
XdndSource::Target XdndSource::FindTarget(int rootX, int rootY) const
{
    const Window root = DefaultRootWindow(fDisplay);
    Window parent = root;
    for (int depth = 0; depth < kMaxDepth; depth++) {
        const Window child = ChildAt(parent, rootX, rootY);
        if (child == None)
            break;
        bool aware = false;
        const Target target = TargetOf(child, aware);
        if (aware)
            return fIsOwnWindow(child) ? Target() : target;
        parent = child;
    }
    // Over the bare desktop, whose root may be aware through a proxy.
    if (parent == root) {
        bool aware = false;
        return TargetOf(root, aware);
    }
    return {};
}

Window XdndSource::ChildAt(Window parent, int rootX, int rootY) const
{
    const Window root = DefaultRootWindow(fDisplay);
    int x = 0;
    int y = 0;
    Window child = None;
    // The returned x and y are relative to parent, as are the child positions they are compared
    // with below.
    if (!XTranslateCoordinates(fDisplay, root, parent, rootX, rootY, &x, &y, &child))
        return None;
    if (child == None || child != fParams.image)
        return child;
    // The drag image lies under the pointer: look for the window below it.
    Window rootReturn = None;
    Window parentReturn = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(fDisplay, parent, &rootReturn, &parentReturn, &children, &count))
        return None;
    Window found = None;
    // XQueryTree lists children from bottom to top, so counting down meets the uppermost one
    // first.
    for (unsigned int i = count; i-- > 0 && found == None;) {
        XWindowAttributes a;
        if (children[i] == fParams.image || !XGetWindowAttributes(fDisplay, children[i], &a)
            || a.map_state != IsViewable) {
            continue;
        }
        // A child's position is the outer corner of its border, so the border counts twice: x 10,
        // width 100 and border 1 cover 10 to 111.
        if (x >= a.x && x < a.x + a.width + 2 * a.border_width && y >= a.y
            && y < a.y + a.height + 2 * a.border_width) {
            found = children[i];
        }
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

// The aware flag lets FindTarget tell a window that speaks too old a version, for which the result
// is empty, from a plain window whose children are still worth searching.
XdndSource::Target XdndSource::TargetOf(Window window, bool& aware) const
{
    aware = false;
    Target target;
    target.window = window;
    target.messages = window;
    // A proxy counts only when its own XdndProxy names itself; otherwise the property is stale.
    const std::vector<unsigned long> proxy = ReadLongProperty(fDisplay, window, fAtoms.proxy, XA_WINDOW, 1);
    if (proxy.size() == 1 && proxy[0] != None) {
        const std::vector<unsigned long> self
            = ReadLongProperty(fDisplay, proxy[0], fAtoms.proxy, XA_WINDOW, 1);
        if (self.size() == 1 && self[0] == proxy[0])
            target.messages = Window(proxy[0]);
    }
    // With a valid proxy the version is read from the proxy, since that is the window that gets
    // the messages.
    const std::vector<unsigned long> version
        = ReadLongProperty(fDisplay, target.messages, fAtoms.aware, XA_ATOM, 1);
    if (version.empty())
        return {};
    aware = true;
    if (version[0] < unsigned(kMinVersion))
        return {};
    // The lower version wins: a target announcing 7 is spoken to as 5, and one announcing 4 as 4.
    target.version = int(std::min<unsigned long>(kVersion, version[0]));
    return target;
}

void XdndSource::SendToTarget(Atom type, long l1, long l2, long l3, long l4)
{
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.display = fDisplay;
    // The event names the real target window even when it is sent to a proxy, so the proxy can
    // tell which window is meant.
    event.xclient.window = fTarget.window;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(fParams.source);
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent(fDisplay, fTarget.messages, False, NoEventMask, &event);
}

void XdndSource::SendPosition(const PendingPoint& point)
{
    // The root position travels as x in the high and y in the low 16 bits: 300, 200 gives 19660800
    // + 200 = 19661000. Without the masks a negative y would overwrite the x half with ones.
    const long packed = (long(point.x & 0xffff) << 16) | long(point.y & 0xffff);
    SendToTarget(fAtoms.position, 0, packed, long(point.time), long(fAtoms.actionCopy));
    fAwaitingStatus = true;
    fStatusDeadline = Clock::now() + fTimeouts.status;
}

void XdndSource::SendDrop(Time time)
{
    SendToTarget(fAtoms.drop, 0, long(time), 0, 0);
    // From here on motions, a second release and late statuses are ignored, and only a finish, a
    // time-out or Cancel ends the drag.
    fState = State::Dropped;
    fFinishDeadline = Clock::now() + fTimeouts.finish;
}

// The message must go out before fTarget is cleared. Callers that still owe the target a leave
// call this before End, which forgets the target without telling it.
void XdndSource::LeaveTarget()
{
    if (fTarget.window != None)
        SendToTarget(fAtoms.leave, 0, 0, 0, 0);
    fTarget = {};
    fAccepted = false;
    fAwaitingStatus = false;
    fPendingPoint.reset();
}

void XdndSource::End(DragResult result)
{
    // A target still waiting for its save is refused here, so its request doesn't stay open, and
    // an answer from the backend after this returns false.
    if (fSaveRequest) {
        Notify(fSaveRequest->requestor, fSaveRequest->target, None, fSaveRequest->time);
        fSaveRequest.reset();
    }
    RefuseFileRequests();
    XDeleteProperty(fDisplay, fParams.source, fAtoms.typeList);
    if (fParams.kind == XdndDragParams::Kind::DirectSave)
        XDeleteProperty(fDisplay, fParams.source, fAtoms.directSave);
    // The selection is given up only while it is still ours; otherwise this would take it from a
    // program that has begun its own drag.
    if (XGetSelectionOwner(fDisplay, fAtoms.selection) == fParams.source)
        XSetSelectionOwner(fDisplay, fAtoms.selection, None, CurrentTime);
    // The state must be Idle before DragEnded is called, so that the backend can begin the next
    // drag from inside the callback. For the same reason the callback comes last, after the old
    // drag has been cleared away.
    fState = State::Idle;
    fTarget = {};
    fAccepted = false;
    fAwaitingStatus = false;
    fPendingPoint.reset();
    fFinishDeadline.reset();
    XFlush(fDisplay);
    fCallbacks.DragEnded(result);
}

} // namespace server
