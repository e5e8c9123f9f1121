/*
 * Keeps a record for each window of the program and stands between that record and the backend.
 * Requests go down: a method finds the id in fWindows, changes the stored parameters and passes
 * the change on, and a request for an unknown id does nothing. Events come up through HandleEvent,
 * which lets a blocking Modal window take presses and keys, then posts a message to the window's
 * target. Both ways share the last pointer place, the held buttons, the active window and one drag
 * session, so a drag begun by a request is moved and ended by later events.
 */
#include "WindowRegistry.h"

#include "EntryPaths.h"

#include <AppDefs.h>
#include <MessagePrivate.h>
#include <OS.h>

#include <cmath>

namespace server {

namespace {

    // Replacing fails when the message has no such field, and then it is added. Adding at once
    // would leave a second value behind one that is already there.
    void SetPoint(BMessage& message, const char* name, BPoint point)
    {
        if (message.ReplacePoint(name, point) != B_OK)
            message.AddPoint(name, point);
    }

} // namespace

WindowRegistry::WindowRegistry(Backend& backend, std::atomic<uint32>& nextId)
    : fBackend(backend)
    , fNextId(nextId)
{
}

// A second call for the same id keeps the first window. The record is made before the backend
// hears of it, so a report that comes during the call finds its window.
void WindowRegistry::Create(uint32 id, const WindowParams& params)
{
    if (fWindows.count(id) != 0)
        return;
    fWindows[id] = params;
    fBackend.CreateWindow(id, params);
}

void WindowRegistry::Destroy(uint32 id)
{
    if (fWindows.count(id) == 0)
        return;
    // The window can no longer be told that the drag leaves it.
    if (fDrag.active && fDrag.over == id)
        fDrag.over = 0;
    fClicks.Reset();
    Withdraw(id, true);
}

void WindowRegistry::Show(uint32 id)
{
    auto it = fWindows.find(id);
    if (it == fWindows.end())
        return;
    fShown.insert(id);
    const WindowKind kind = it->second.kind;
    if (kind == WindowKind::Modal) {
        // A Modal window shown again moves to the end and stays in the list once, as BlockingModal
        // reads the order from the back.
        std::erase(fShownModals, id);
        fShownModals.push_back(id);
    }
    // Showing one of these activates it; the screen confirms it later, and a window hidden
    // again before then still hands the focus back.
    if (kind == WindowKind::Normal || kind == WindowKind::Modal)
        fActive = id;
    fBackend.ShowWindow(id);
}

void WindowRegistry::Hide(uint32 id)
{
    if (fWindows.count(id) != 0)
        Withdraw(id, false);
}

void WindowRegistry::Withdraw(uint32 id, bool destroy)
{
    // Owner and focus are read before anything changes: the erase below drops the parent, and a
    // backend may report a new active window from inside HideWindow, which sets fActive.
    const uint32 owner = fWindows[id].parent;
    const bool hadFocus = fActive == id;
    fShown.erase(id);
    std::erase(fShownModals, id);
    if (destroy) {
        // The record goes first, so what the backend reports while it destroys the window finds no
        // entry and is dropped.
        fWindows.erase(id);
        fBackend.DestroyWindow(id);
    } else {
        fBackend.HideWindow(id);
    }
    // Without this the focus would go wherever the screen puts it (with no window manager,
    // nowhere), and the owner would not hear the keys meant for it.
    if (hadFocus && fShown.count(owner) != 0)
        Activate(owner);
}

// Looks at direct owners only. With Modal 3 owned by Modal 2 owned by window 1, window 1 is
// blocked by 2 and window 2 by 3.
uint32 WindowRegistry::BlockingModal(uint32 id) const
{
    for (auto it = fShownModals.rbegin(); it != fShownModals.rend(); ++it) {
        const WindowParams* modal = Find(*it);
        if (modal != nullptr && modal->parent == id)
            return *it;
    }
    return 0;
}

void WindowRegistry::Move(uint32 id, BPoint leftTop)
{
    auto it = fWindows.find(id);
    if (it == fWindows.end())
        return;
    BRect& frame = it->second.frame;
    // Record and backend get the same whole pixels. A move to 10.6 from a left edge of 3 shifts
    // the frame by 8, to 11, and its size stays.
    const BPoint rounded(std::round(leftTop.x), std::round(leftTop.y));
    frame.OffsetBy(rounded.x - frame.left, rounded.y - frame.top);
    fBackend.MoveWindow(id, int32(rounded.x), int32(rounded.y));
}

void WindowRegistry::Resize(uint32 id, int32 width, int32 height)
{
    auto it = fWindows.find(id);
    if (it == fWindows.end() || width <= 0 || height <= 0)
        return;
    BRect& frame = it->second.frame;
    // A BRect includes its right and bottom edges: 100 pixels from left 10 end at 109.
    frame.right = frame.left + float(width - 1);
    frame.bottom = frame.top + float(height - 1);
    fBackend.ResizeWindow(id, width, height);
}

void WindowRegistry::SetTitle(uint32 id, const std::string& title)
{
    auto it = fWindows.find(id);
    if (it == fWindows.end())
        return;
    it->second.title = title;
    fBackend.SetTitle(id, title);
}

void WindowRegistry::SetSizeLimits(
    uint32 id, float minWidth, float maxWidth, float minHeight, float maxHeight)
{
    auto it = fWindows.find(id);
    if (it == fWindows.end())
        return;
    WindowParams& params = it->second;
    params.minWidth = minWidth;
    params.maxWidth = maxWidth;
    params.minHeight = minHeight;
    params.maxHeight = maxHeight;
    fBackend.SetSizeLimits(id, params);
}

void WindowRegistry::Activate(uint32 id)
{
    if (fWindows.count(id) == 0)
        return;
    fActive = id;
    fBackend.Activate(id);
}

// Climbs from the new owner towards the top and refuses if it meets the window. If 1 owns 2 and 2
// owns 3, giving 1 the owner 3 climbs 3, 2, 1 and changes nothing. An owner without a record ends
// the climb and is accepted.
void WindowRegistry::SetOwner(uint32 id, uint32 owner)
{
    auto it = fWindows.find(id);
    if (it == fWindows.end())
        return;
    // A window never ends up owning itself, however far round.
    for (uint32 above = owner; above != 0;) {
        if (above == id)
            return;
        const WindowParams* params = Find(above);
        above = params != nullptr ? params->parent : 0;
    }
    it->second.parent = owner;
    fBackend.SetOwner(id, it->second);
}

void WindowRegistry::Present(uint32 id, const uint8* bits, int32 width, int32 height, int32 stride,
    const ServerRect* dirty, int32 dirtyCount)
{
    // A pixel takes four bytes, so 100 pixels need a stride of at least 400. The dirty rectangles
    // go on as given, and clipping them is left to the backend.
    if (fWindows.count(id) == 0 || bits == nullptr || width <= 0 || height <= 0 || stride < width * 4)
        return;
    fBackend.Present(id, bits, width, height, stride, dirty, dirtyCount);
}

const WindowParams* WindowRegistry::Find(uint32 id) const
{
    auto it = fWindows.find(id);
    return it == fWindows.end() ? nullptr : &it->second;
}

// #pragma mark - Drags

void WindowRegistry::StartDrag(DragParams params)
{
    // One drag at a time: a new request cancels the running one without a drop.
    if (fDrag.active)
        FinishDrag(fPointer, false);

    fDrag = Drag();
    fDrag.active = true;
    // The bits must fill the image exactly, 4096 bytes for 32 x 32; otherwise the drag runs
    // without an image.
    const bool hasImage = params.width > 0 && params.height > 0
        && params.bits.size() == size_t(params.width) * size_t(params.height) * 4;
    if (hasImage) {
        if (!params.blendAlpha) {
            // The fourth byte of a pixel is its alpha. An image not meant to blend is made opaque
            // here, since a backend may blend a DragImage window by that byte.
            for (size_t i = 3; i < params.bits.size(); i += 4)
                params.bits[i] = 255;
        }
        fDrag.image = fNextId++;
        WindowParams image;
        image.kind = WindowKind::DragImage;
        image.title = "drag image";
        // The offset is the pointer's place inside the image: pointer (200, 150) with offset (10,
        // 5) puts the left top at (190, 145).
        const BPoint leftTop(
            std::round(fPointer.x - params.offset.x), std::round(fPointer.y - params.offset.y));
        image.frame = BRect(
            leftTop.x, leftTop.y, leftTop.x + float(params.width - 1), leftTop.y + float(params.height - 1));
        // The image gets a record like other windows, so Move and Destroy work on it later. It
        // gets its picture now and is shown after BeginDrag.
        Create(fDrag.image, image);
        fBackend.Present(
            fDrag.image, params.bits.data(), params.width, params.height, params.width * 4, nullptr, 0);
    }
    fDrag.params = std::move(params);
    fBackend.BeginDrag(fDrag.params, fDrag.image);
    if (fDrag.image != 0)
        fBackend.ShowWindow(fDrag.image);

    // The buttons may have gone up before the request arrived: the drag then ends at once,
    // where the pointer is, as it would have had the request been quicker.
    if (fButtons == 0)
        FinishDrag(fPointer, true);
    else
        fDrag.over = fBackend.DragOver(fPointer);
}

void WindowRegistry::DragMoved(const BackendEvent& event)
{
    const BPoint screen = event.screenWhere;
    if (fDrag.image != 0) {
        const BPoint leftTop(
            std::round(screen.x - fDrag.params.offset.x), std::round(screen.y - fDrag.params.offset.y));
        Move(fDrag.image, leftTop);
    }
    // The backend is asked what lies under the pointer, because event.window can still be the
    // window where the button went down.
    const uint32 over = fBackend.DragOver(screen);
    if (over != fDrag.over && fDrag.over != 0) {
        // The window the drag leaves hears of it as a move outside its bounds.
        PostPointer(B_MOUSE_MOVED, event, fDrag.over, ToWindow(fDrag.over, screen));
    }
    fDrag.over = over;
    if (over != 0)
        PostPointer(B_MOUSE_MOVED, event, over, ToWindow(over, screen));
}

void WindowRegistry::FinishDrag(BPoint screen, bool dropped)
{
    // A target of 0 means a cancelled drag or a place outside our windows. Only the second is
    // offered to other programs, through the last argument of EndDrag.
    const uint32 target = dropped ? fBackend.DragOver(screen) : 0;
    fBackend.EndDrag(screen, dropped && target == 0);
    // The session is closed before the image window goes and the drop is sent, so Destroy and
    // IsDragging already see no drag.
    Drag drag = std::move(fDrag);
    fDrag = Drag();
    if (drag.image != 0)
        Destroy(drag.image);
    if (target == 0)
        return;

    BMessage drop(drag.params.message);
    kit::MessageAccess::SetDropInfo(&drop, screen, drag.params.offset);
    // The program made this message and may have put a "where" of its own in it.
    SetPoint(drop, "where", ToWindow(target, screen));
    auto it = fWindows.find(target);
    if (it != fWindows.end())
        it->second.target.SendMessage(&drop, drag.params.replyTo);
}

// #pragma mark - Events

BPoint WindowRegistry::ToWindow(uint32 id, BPoint screen) const
{
    const WindowParams* params = Find(id);
    if (params == nullptr)
        return screen;
    return BPoint(screen.x - params->frame.left, screen.y - params->frame.top);
}

void WindowRegistry::Post(uint32 id, BMessage& message) const
{
    const WindowParams* params = Find(id);
    if (params != nullptr)
        params->target.SendMessage(&message);
}

// The place comes apart from the event, so that DragMoved can send one event to two windows, each
// in its own coordinates. While a drag runs, moves carry its message too.
void WindowRegistry::PostPointer(uint32 what, const BackendEvent& event, uint32 id, BPoint where) const
{
    BMessage message(what);
    message.AddInt64("when", event.when);
    message.AddPoint("where", where);
    message.AddPoint("screen_where", event.screenWhere);
    message.AddInt32("buttons", int32(event.buttons));
    message.AddInt32("modifiers", int32(event.modifiers));
    if (what == B_MOUSE_DOWN)
        message.AddInt32("clicks", event.clicks);
    if (what == B_MOUSE_MOVED && fDrag.active)
        message.AddMessage("be:drag_message", &fDrag.params.message);
    Post(id, message);
}

void WindowRegistry::HandleEvent(const BackendEvent& event)
{
    using Type = BackendEvent::Type;
    // An event may arrive for a window that is already destroyed.
    auto it = fWindows.find(event.window);
    if (it == fWindows.end())
        return;
    WindowParams& params = it->second;

    // A window blocked by a Modal window hears neither presses nor keys: a press brings the
    // Modal window forward, keys go to it.
    if (const uint32 modal = BlockingModal(event.window)) {
        switch (event.type) {
        case Type::MouseDown:
        case Type::MouseUp:
            // Buttons and pointer are kept up to date though the program hears nothing of the
            // press, as StartDrag relies on both.
            fButtons = event.buttons;
            fPointer = event.screenWhere;
            if (event.type == Type::MouseDown)
                Activate(modal);
            return;
        case Type::Wheel:
            return;
        case Type::KeyDown:
        case Type::KeyUp: {
            BackendEvent redirected = event;
            redirected.window = modal;
            // The key passes through the same test again, so it climbs to a Modal window that
            // blocks this one. This relies on owners forming no loop, which SetOwner refuses to
            // make.
            HandleEvent(redirected);
            return;
        }
        // Moves, focus changes, close requests, dropped files and new sizes still go to the
        // blocked window.
        default:
            break;
        }
    }

    switch (event.type) {
    case Type::MouseDown: {
        fButtons = event.buttons;
        fPointer = event.screenWhere;
        BackendEvent counted = event;
        counted.clicks
            = fClicks.Press(event.window, event.buttons, event.screenWhere, event.when, event.clicks);
        PostPointer(B_MOUSE_DOWN, counted, event.window, event.where);
        break;
    }
    case Type::MouseUp:
        fButtons = event.buttons;
        fPointer = event.screenWhere;
        // The drag lasts until the last button is up. The drop is sent before the B_MOUSE_UP
        // below.
        if (fDrag.active && event.buttons == 0)
            FinishDrag(event.screenWhere, true);
        PostPointer(B_MOUSE_UP, event, event.window, event.where);
        break;
    case Type::MouseMoved:
        fButtons = event.buttons;
        fPointer = event.screenWhere;
        if (fDrag.active)
            DragMoved(event);
        else
            PostPointer(B_MOUSE_MOVED, event, event.window, event.where);
        break;
    // Leaving is told as a move. During a drag DragMoved does this itself, by comparing the window
    // under the pointer with the one before.
    case Type::MouseExited:
        if (!fDrag.active)
            PostPointer(B_MOUSE_MOVED, event, event.window, event.where);
        break;
    case Type::Wheel: {
        BMessage message(B_MOUSE_WHEEL_CHANGED);
        message.AddInt64("when", event.when);
        message.AddFloat("be:wheel_delta_x", event.wheelX);
        message.AddFloat("be:wheel_delta_y", event.wheelY);
        Post(event.window, message);
        break;
    }
    case Type::KeyDown:
    case Type::KeyUp: {
        // A drag swallows the keys; pressing Escape cancels it.
        if (fDrag.active) {
            if (event.type == Type::KeyDown && event.bytes.size() == 1 && event.bytes[0] == char(B_ESCAPE))
                FinishDrag(fPointer, false);
            break;
        }
        BMessage message(event.type == Type::KeyDown ? B_KEY_DOWN : B_KEY_UP);
        message.AddInt64("when", event.when);
        message.AddString("bytes", event.bytes);
        message.AddInt32("key", event.key);
        message.AddInt32("raw_char", event.rawChar);
        message.AddInt32("modifiers", int32(event.modifiers));
        if (event.type == Type::KeyDown && event.repeat > 0)
            message.AddInt32("be:key_repeat", event.repeat);
        Post(event.window, message);
        break;
    }
    case Type::Activated: {
        // A loss reported late does no harm to the record: if window 2 is active already, window 1
        // losing the focus leaves fActive at 2.
        if (event.active)
            fActive = event.window;
        else if (fActive == event.window)
            fActive = 0;
        BMessage message(B_WINDOW_ACTIVATED);
        message.AddInt64("when", event.when);
        message.AddBool("active", event.active);
        Post(event.window, message);
        break;
    }
    case Type::CloseRequested:
        if (params.closable) {
            BMessage message(B_QUIT_REQUESTED);
            Post(event.window, message);
        }
        break;
    case Type::Moved: {
        // The event's screenWhere is the new left top corner. The record follows it without a call
        // to the backend, which has moved the window already.
        params.frame.OffsetBy(
            event.screenWhere.x - params.frame.left, event.screenWhere.y - params.frame.top);
        BMessage message(B_WINDOW_MOVED);
        message.AddInt64("when", event.when);
        message.AddPoint("where", params.frame.LeftTop());
        Post(event.window, message);
        break;
    }
    case Type::FilesDropped: {
        BMessage drop(B_SIMPLE_DATA);
        for (const std::string& path : event.paths) {
            const entry_ref ref = RefForPath(path);
            // A path that gives no ref is left out, and if none is left nothing is posted.
            if (ref.IsSet())
                drop.AddRef("refs", &ref);
        }
        if (!drop.HasRef("refs"))
            break;
        kit::MessageAccess::SetDropInfo(&drop, event.screenWhere, B_ORIGIN);
        kit::MessageAccess::SetSourceRemote(&drop, true);
        drop.AddPoint("where", event.where);
        Post(event.window, drop);
        break;
    }
    case Type::Resized: {
        params.frame.right = params.frame.left + float(event.width - 1);
        params.frame.bottom = params.frame.top + float(event.height - 1);
        BMessage message(B_WINDOW_RESIZED);
        message.AddInt64("when", event.when);
        // The message counts as a BRect does, one less than the pixels: 640 pixels are sent as
        // 639.
        message.AddFloat("width", float(event.width - 1));
        message.AddFloat("height", float(event.height - 1));
        Post(event.window, message);
        break;
    }
    }
}

} // namespace server
