/*
 * Plays a screen in memory, with no display behind it. Window calls change fStack, a list ordered
 * front to back that Raise keeps in order, and Present stores a copy of the window's frame that
 * Compose later paints. Input comes from the Inject calls, which work out the window concerned
 * from the stack, the open menus and the pressed button, and hand the event to the listener before
 * they return. Peers are windows of a pretended other program: they are drawn and can take a drop,
 * but get no input. The listener must be set before events can arrive, and the drag export before
 * a drag that offers a file.
 */
#include "HeadlessBackend.h"

#include "DragExport.h"
#include "FrameCopy.h"
#include "ScreenScale.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace server {

namespace {

    // The screen's colours: the desktop behind the windows, the panel grey a window shows where
    // it has no frame yet, and the paper of a peer's folder window. Opaque, as 0xAARRGGBB.
    constexpr uint32 kDesktopColor = 0xff336698;
    constexpr uint32 kPanelColor = 0xffd8d8d8;
    constexpr uint32 kPeerColor = 0xffffffff;

    // A higher number lies further in front. Raise keeps fStack in falling order of it, so a
    // normal window brought forward stays behind open menus.
    int32 Layer(const HeadlessBackend::Window& window)
    {
        switch (window.kind) {
        case WindowKind::DragImage:
            return 3;
        case WindowKind::Menu:
            return 2;
        case WindowKind::Floating:
            return 1;
        default:
            return 0;
        }
    }

    bool TakesFocus(WindowKind kind)
    {
        return kind == WindowKind::Normal || kind == WindowKind::Modal;
    }

    // Stores blue, green, red, alpha in that order whatever the machine's byte order: 0xff336698
    // becomes 98 66 33 ff.
    void StorePixel(uint8* p, uint32 argb)
    {
        p[0] = uint8(argb);
        p[1] = uint8(argb >> 8);
        p[2] = uint8(argb >> 16);
        p[3] = uint8(argb >> 24);
    }

} // namespace

HeadlessBackend::HeadlessBackend(int32 width, int32 height)
    : fWidth(width)
    , fHeight(height)
{
}

// Only checks the size, as there is nothing to connect to. At the limit of 16384 x 16384 a picture
// from Compose takes 1 GiB.
status_t HeadlessBackend::Open(std::string& error)
{
    if (fWidth <= 0 || fHeight <= 0 || fWidth > 16384 || fHeight > 16384) {
        error = "the headless screen cannot be " + std::to_string(fWidth) + " x " + std::to_string(fHeight);
        return B_ERROR;
    }
    return B_OK;
}

BRect HeadlessBackend::ScreenFrame() const
{
    // The edges of a BRect are included, so 800 x 600 gives (0, 0, 799, 599).
    return BRect(0, 0, float(fWidth - 1), float(fHeight - 1));
}

// The scale the environment asks for, as on a desktop without an X resource database.
int32 HeadlessBackend::DesktopScale() const
{
    return ScreenScaleFromEnvironment("");
}

void HeadlessBackend::SetListener(BackendListener& listener)
{
    // Kept as a pointer and not owned, so the listener has to outlive its use here.
    fListener = &listener;
}

// #pragma mark - Windows

HeadlessBackend::Window* HeadlessBackend::FindWindow(uint32 id)
{
    for (auto& window : fStack) {
        if (window->id == id)
            return window.get();
    }
    return nullptr;
}

const HeadlessBackend::Window* HeadlessBackend::Find(uint32 id) const
{
    return const_cast<HeadlessBackend*>(this)->FindWindow(id);
}

// The window must be in fStack already, since the search result is used without a test.
void HeadlessBackend::Raise(Window& window)
{
    auto it = std::find_if(fStack.begin(), fStack.end(), [&](const auto& w) { return w.get() == &window; });
    std::unique_ptr<Window> owned = std::move(*it);
    fStack.erase(it);
    // The first place whose layer is not above its own is the front of its layer. With layers 2,
    // 1, 0, 0 a window of layer 0 goes in third.
    auto place = std::find_if(
        fStack.begin(), fStack.end(), [&](const auto& w) { return Layer(*w) <= Layer(*owned); });
    const uint32 id = owned->id;
    fStack.insert(place, std::move(owned));
    // What a window owns stays above it, as a window manager keeps it.
    std::vector<Window*> children;
    // The children are gathered first because raising them reorders fStack while it would be
    // walked. The pointers stay good, as the stack moves only the unique_ptrs. The recursion needs
    // owners without loops.
    for (auto& w : fStack) {
        if (w->owner == id && w->visible)
            children.push_back(w.get());
    }
    for (Window* child : children)
        Raise(*child);
}

// Takes 0 for no active window. fActive changes before the events go out, so a listener that calls
// back sees the new state; the old window hears of its loss before the new one of its gain.
void HeadlessBackend::SetActive(uint32 id)
{
    if (id == fActive)
        return;
    const uint32 old = fActive;
    fActive = id;
    BackendEvent event;
    event.type = BackendEvent::Type::Activated;
    if (old != 0) {
        event.window = old;
        event.active = false;
        Emit(event);
    }
    if (id != 0) {
        event.window = id;
        event.active = true;
        Emit(event);
    }
}

void HeadlessBackend::CreateWindow(uint32 id, const WindowParams& params)
{
    auto window = std::make_unique<Window>();
    window->id = id;
    window->kind = params.kind;
    window->title = params.title;
    window->frame = params.frame;
    window->owner = params.parent;
    // The place at the back is only for Raise to find it; Raise then puts it at the front of its
    // layer.
    fStack.push_back(std::move(window));
    Raise(*fStack.back());
}

// A peer is visible from the start and is not made active.
void HeadlessBackend::AddPeer(uint32 id, const FolderPeer& peer)
{
    auto window = std::make_unique<Window>();
    window->id = id;
    window->title = peer.directory;
    window->frame = peer.frame;
    window->visible = true;
    window->peer = true;
    window->folder = peer;
    fStack.push_back(std::move(window));
    Raise(*fStack.back());
}

void HeadlessBackend::DestroyWindow(uint32 id)
{
    if (FindWindow(id) == nullptr)
        return;
    // Hiding first gives up the menu grab, the press, the hover and the focus while the window can
    // still be found.
    HideWindow(id);
    fStack.erase(std::find_if(fStack.begin(), fStack.end(), [&](const auto& w) { return w->id == id; }));
}

void HeadlessBackend::ShowWindow(uint32 id)
{
    Window* window = FindWindow(id);
    if (window == nullptr)
        return;
    window->visible = true;
    Raise(*window);
    if (window->kind == WindowKind::Menu) {
        // A menu shown again moves to the end and is listed once, since MenuGrab takes the last.
        fMenus.erase(std::remove(fMenus.begin(), fMenus.end(), id), fMenus.end());
        fMenus.push_back(id);
    }
    if (TakesFocus(window->kind))
        SetActive(id);
}

void HeadlessBackend::HideWindow(uint32 id)
{
    Window* window = FindWindow(id);
    if (window == nullptr || !window->visible)
        return;
    // Cleared before the search below, which would otherwise choose this window again.
    window->visible = false;
    fMenus.erase(std::remove(fMenus.begin(), fMenus.end(), id), fMenus.end());
    if (fPressed == id)
        fPressed = 0;
    if (fHovered == id)
        fHovered = 0;
    if (fActive == id) {
        uint32 next = 0;
        // The focus goes to the frontmost visible window that can take it, or to none. Peers are
        // passed over.
        for (const auto& w : fStack) {
            if (w->visible && !w->peer && TakesFocus(w->kind)) {
                next = w->id;
                break;
            }
        }
        SetActive(next);
    }
}

void HeadlessBackend::MoveWindow(uint32 id, int32 left, int32 top)
{
    // No Moved event follows, and ResizeWindow sends no Resized: the program asked for the change
    // itself.
    if (Window* window = FindWindow(id))
        window->frame.OffsetBy(float(left) - window->frame.left, float(top) - window->frame.top);
}

void HeadlessBackend::ResizeWindow(uint32 id, int32 width, int32 height)
{
    if (Window* window = FindWindow(id)) {
        // The stored image keeps its old size until the next Present; Compose fills the part it
        // does not cover with the panel grey.
        window->frame.right = window->frame.left + float(width - 1);
        window->frame.bottom = window->frame.top + float(height - 1);
    }
}

void HeadlessBackend::SetTitle(uint32 id, const std::string& title)
{
    if (Window* window = FindWindow(id))
        window->title = title;
}

void HeadlessBackend::SetSizeLimits(uint32 id, const WindowParams& params)
{
    // Nobody resizes a headless window but the program itself, so limits change nothing.
}

// A hidden window or a peer is left alone. A menu or floating window is raised but does not become
// active.
void HeadlessBackend::Activate(uint32 id)
{
    Window* window = FindWindow(id);
    if (window == nullptr || !window->visible || window->peer)
        return;
    Raise(*window);
    if (TakesFocus(window->kind))
        SetActive(id);
}

void HeadlessBackend::SetOwner(uint32 id, const WindowParams& params)
{
    // The stack is not reordered here; the new owner counts from the next Raise.
    if (Window* window = FindWindow(id))
        window->owner = params.parent;
}

void HeadlessBackend::Present(uint32 id, const uint8* bits, int32 width, int32 height, int32 stride,
    const ServerRect* dirty, int32 dirtyCount)
{
    Window* window = FindWindow(id);
    if (window == nullptr)
        return;
    HeadlessImage& image = window->image;
    // A frame of a new size starts from a cleared image, and the list of changed parts is dropped:
    // copying just those would leave the rest empty.
    if (image.width != width || image.height != height) {
        image.width = width;
        image.height = height;
        image.bits.assign(size_t(width) * size_t(height) * 4, 0);
        dirty = nullptr;
    }
    CopyRects(image.bits.data(), width * 4, bits, stride, ClipDirtyRects(dirty, dirtyCount, width, height));
}

// Nothing waits to be sent, as Present has stored the frame already.
void HeadlessBackend::Flush() { }

void HeadlessBackend::SetClipboardText(const std::string& text)
{
    // The text stays in this object, apart from the primary text, and does not touch a desktop's
    // clipboard.
    fClipboard = text;
}

std::string HeadlessBackend::ClipboardText()
{
    return fClipboard;
}

void HeadlessBackend::SetPrimaryText(const std::string& text)
{
    fPrimary = text;
}

std::string HeadlessBackend::PrimaryText()
{
    return fPrimary;
}

// #pragma mark - Drags

void HeadlessBackend::SetDragExport(DragExport& files)
{
    fExport = &files;
}

void HeadlessBackend::BeginDrag(const DragParams& params, uint32 imageWindow)
{
    fDrag = params;
    // The record of the drag is kept after the end, with active false, so it can still be read
    // until the next drag replaces it.
    fLastDrag = HeadlessDrag();
    fLastDrag.started = true;
    fLastDrag.active = true;
    fLastDrag.message = params.message;
    fLastDrag.image.width = params.width;
    fLastDrag.image.height = params.height;
    fLastDrag.image.bits = params.bits;
    fLastDrag.offset = params.offset;
    fLastDrag.blendAlpha = params.blendAlpha;
    fLastDrag.sourceWindow = params.sourceWindow;
    // True only with an export set. AnswerDrop and DragOver test this flag before fExport is used.
    fCopyTargetDrag = fExport != nullptr && DragExport::IsCopyTargetDrag(params.message);
    if (fCopyTargetDrag) {
        std::string clipName;
        params.message.FindString("be:clip_name", &clipName);
        fExport->BeginDrag(params.replyTo, clipName);
    }
}

// Gives 0 over a peer as over the bare desktop, which tells the caller that none of its windows is
// there. A peer of the List road asks for the file while the pointer is still over it, once for
// each call.
uint32 HeadlessBackend::DragOver(BPoint screen)
{
    Window* window = WindowAt(screen);
    if (window != nullptr && window->peer && window->folder.road == FolderPeer::Road::List && fCopyTargetDrag)
        AskForFile(*window, false);
    return window == nullptr || window->peer ? 0 : window->id;
}

void HeadlessBackend::EndDrag(BPoint screen, bool offer)
{
    fLastDrag.active = false;
    // Without an offer the drag was cancelled or one of the program's own windows took the drop.
    if (!offer)
        return;
    Window* window = WindowAt(screen);
    if (window != nullptr && window->peer) {
        // Counted even when the drag has no file to give, in which case AnswerDrop returns at
        // once.
        window->drops++;
        AnswerDrop(*window);
    }
}

void HeadlessBackend::AnswerDrop(Window& peer)
{
    if (!fCopyTargetDrag)
        return;
    if (peer.folder.road == FolderPeer::Road::List) {
        AskForFile(peer, true);
        return;
    }
    const std::string name = peer.folder.name.empty() ? fExport->FileName() : peer.folder.name;
    // A peer may ask for the save several times, or not at all with 0. Each answer adds a letter,
    // S for written and E for not, so two good saves add "SS".
    for (int32 i = 0; i < peer.folder.saveRequests; i++) {
        fExport->SaveInto(peer.folder.directory, name, [this, id = peer.id](bool written) {
            if (Window* window = FindWindow(id))
                window->answers += written ? 'S' : 'E';
        });
    }
}

void HeadlessBackend::AskForFile(Window& peer, bool dropped)
{
    // The answer finds the peer by its id, not by a kept pointer, because the window may be gone
    // when it comes.
    fExport->ProvideFile([this, id = peer.id, dropped](const std::optional<std::string>& path) {
        Window* window = FindWindow(id);
        if (window == nullptr)
            return;
        // F stands for a file received, N for none.
        window->answers += path ? 'F' : 'N';
        if (!path)
            return;
        window->files.push_back(*path);
        // Hovering just notes the path. A drop also copies the file into the peer's directory
        // under its own name, replacing one already there, and a peer that moves files asks for
        // the deletion after the copy.
        if (dropped) {
            std::error_code ignored;
            const std::filesystem::path file(*path);
            std::filesystem::copy_file(file,
                std::filesystem::path(window->folder.directory) / file.filename(),
                std::filesystem::copy_options::overwrite_existing, ignored);
            if (window->folder.movesFile)
                fExport->DeleteFile();
        }
    });
}

// #pragma mark - Input

HeadlessBackend::Window* HeadlessBackend::WindowAt(BPoint screen)
{
    // The stack runs front to back, so the first hit is the topmost window. The drag image is
    // passed over, or it would hide what lies under the pointer.
    for (auto& window : fStack) {
        if (window->visible && window->kind != WindowKind::DragImage && window->frame.Contains(screen))
            return window.get();
    }
    return nullptr;
}

uint32 HeadlessBackend::MenuGrab() const
{
    return fMenus.empty() ? 0 : fMenus.back();
}

// An open menu comes first: the menu under the pointer, else the one shown last, even when the
// pointer is over another window. Next comes the window where the button went down, while a button
// is held, and then the window under the pointer. A peer or the bare desktop gives 0.
uint32 HeadlessBackend::PointerTarget(BPoint screen)
{
    if (MenuGrab() != 0) {
        for (const auto& window : fStack) {
            if (window->visible && window->kind == WindowKind::Menu && window->frame.Contains(screen))
                return window->id;
        }
        return MenuGrab();
    }
    if (fButtons != 0 && fPressed != 0)
        return fPressed;
    Window* window = WindowAt(screen);
    return window == nullptr || window->peer ? 0 : window->id;
}

// An event for window 0 is dropped, so callers need not test whether they found a window.
void HeadlessBackend::Emit(BackendEvent event)
{
    if (fListener != nullptr && event.window != 0)
        fListener->HandleEvent(event);
}

void HeadlessBackend::InjectPointer(
    BackendEvent::Type type, BPoint screen, uint32 buttons, int32 clicks, uint32 modifiers, bigtime_t when)
{
    using Type = BackendEvent::Type;
    fPointer = screen;

    BackendEvent event;
    event.type = type;
    event.when = when;
    event.screenWhere = screen;
    event.modifiers = modifiers;
    // Fills in the place relative to the window, which can be negative or beyond its size when the
    // pointer is elsewhere. An id of 0 finds no window and sends nothing.
    auto emitTo = [&](uint32 id, Type eventType) {
        const Window* window = Find(id);
        if (window == nullptr)
            return;
        BackendEvent copy = event;
        copy.type = eventType;
        copy.window = id;
        copy.where = BPoint(screen.x - window->frame.left, screen.y - window->frame.top);
        Emit(copy);
    };

    // Worked out before the buttons change, so that a release still goes to the window that was
    // pressed.
    const uint32 target = PointerTarget(screen);
    Window* under = WindowAt(screen);
    const uint32 underId = under == nullptr || under->peer ? 0 : under->id;

    switch (type) {
    case Type::MouseDown: {
        // Only the first button chooses the window; a second one pressed during a drag goes to the
        // same.
        if (fButtons == 0)
            fPressed = target;
        fButtons |= buttons;
        event.buttons = fButtons;
        event.clicks = clicks;
        Window* window = FindWindow(target);
        // Raising and focus come before the press is sent, so the window hears that it is active
        // before it hears the click. With a menu open the stack and focus stay as they are.
        if (window != nullptr && MenuGrab() == 0 && window->kind != WindowKind::Menu) {
            Raise(*window);
            if (TakesFocus(window->kind))
                SetActive(target);
        }
        emitTo(target, type);
        break;
    }
    case Type::MouseUp:
        fButtons &= ~buttons;
        event.buttons = fButtons;
        emitTo(target, type);
        if (fButtons == 0) {
            // The pointer's owner hears that it is elsewhere once it lets go.
            if (fPressed != 0 && fPressed != underId && MenuGrab() == 0)
                emitTo(fPressed, Type::MouseExited);
            fPressed = 0;
            fHovered = underId;
        }
        break;
    default:
        event.buttons = fButtons;
        // Press in window 1 and move over 2: fHovered becomes 2, but 1 is still the target and
        // gets the moves, so no exit is sent yet. The release then sends 1 its MouseUp and its
        // MouseExited.
        if (underId != fHovered) {
            if (fHovered != 0 && fHovered != target && MenuGrab() == 0)
                emitTo(fHovered, Type::MouseExited);
            fHovered = underId;
        }
        emitTo(target, Type::MouseMoved);
        break;
    }
}

void HeadlessBackend::InjectWheel(float deltaX, float deltaY, uint32 modifiers, bigtime_t when)
{
    BackendEvent event;
    event.type = BackendEvent::Type::Wheel;
    // The wheel turns where the last injected pointer event was.
    event.window = PointerTarget(fPointer);
    event.when = when;
    event.screenWhere = fPointer;
    event.buttons = fButtons;
    event.modifiers = modifiers;
    event.wheelX = deltaX;
    event.wheelY = deltaY;
    Emit(event);
}

void HeadlessBackend::InjectKey(
    bool down, const std::string& bytes, int32 key, int32 rawChar, uint32 modifiers, bigtime_t when)
{
    BackendEvent event;
    event.type = down ? BackendEvent::Type::KeyDown : BackendEvent::Type::KeyUp;
    // An open menu takes the keys from the active window. With neither, the window is 0 and Emit
    // drops the key.
    event.window = MenuGrab() != 0 ? MenuGrab() : fActive;
    event.when = when;
    event.bytes = bytes;
    event.key = key;
    event.rawChar = rawChar;
    event.modifiers = modifiers;
    Emit(event);
}

void HeadlessBackend::InjectFileDrop(BPoint screen, const std::vector<std::string>& paths, bigtime_t when)
{
    // Goes by what lies under the point, without regard to a menu grab or a held button. Menus and
    // peers take no files.
    Window* window = WindowAt(screen);
    if (window == nullptr || window->peer || window->kind == WindowKind::Menu)
        return;
    BackendEvent event;
    event.type = BackendEvent::Type::FilesDropped;
    event.window = window->id;
    event.when = when;
    event.screenWhere = screen;
    event.where = BPoint(screen.x - window->frame.left, screen.y - window->frame.top);
    event.paths = paths;
    Emit(event);
}

// Only asks: the window stays until the program destroys it.
void HeadlessBackend::InjectClose(uint32 id, bigtime_t when)
{
    const Window* window = Find(id);
    if (window == nullptr || !window->visible || window->peer)
        return;
    BackendEvent event;
    event.type = BackendEvent::Type::CloseRequested;
    event.window = id;
    event.when = when;
    Emit(event);
}

// #pragma mark - Pictures

HeadlessImage HeadlessBackend::Compose() const
{
    HeadlessImage screen;
    screen.width = fWidth;
    screen.height = fHeight;
    screen.bits.resize(size_t(fWidth) * size_t(fHeight) * 4);
    for (size_t i = 0; i < screen.bits.size(); i += 4)
        StorePixel(&screen.bits[i], kDesktopColor);

    // Painted from the back, so windows in front cover those behind.
    for (auto it = fStack.rbegin(); it != fStack.rend(); ++it) {
        const Window& window = **it;
        if (!window.visible)
            continue;
        const int32 left = int32(window.frame.left);
        const int32 top = int32(window.frame.top);
        // Cuts the window to the screen, last pixels included: left -10 and 100 pixels wide gives
        // x from 0 to 89.
        const int32 x0 = std::max(left, int32(0));
        const int32 y0 = std::max(top, int32(0));
        const int32 x1 = std::min(left + window.frame.IntegerWidth(), fWidth - 1);
        const int32 y1 = std::min(top + window.frame.IntegerHeight(), fHeight - 1);
        for (int32 y = y0; y <= y1; y++) {
            for (int32 x = x0; x <= x1; x++) {
                uint8* target = &screen.bits[(size_t(y) * fWidth + x) * 4];
                const int32 wx = x - left;
                const int32 wy = y - top;
                if (window.peer || wx >= window.image.width || wy >= window.image.height) {
                    StorePixel(target, window.peer ? kPeerColor : kPanelColor);
                    continue;
                }
                const uint8* source = &window.image.bits[(size_t(wy) * window.image.width + wx) * 4];
                // Only the drag image is blended; the alpha of other windows is ignored.
                const uint32 alpha = window.kind == WindowKind::DragImage ? source[3] : 255;
                // Adding 127 rounds to the nearest value: 201 at alpha 128 over 100 gives 38555 /
                // 255, which is 151. At alpha 255 the source comes out unchanged.
                for (int c = 0; c < 3; c++)
                    target[c] = uint8((source[c] * alpha + target[c] * (255 - alpha) + 127) / 255);
                target[3] = 255;
            }
        }
    }
    return screen;
}

// #pragma mark - Waiting

void HeadlessBackend::Pump(bigtime_t timeout)
{
    // Just waits, since the Inject calls deliver their events themselves. Testing fWoken means
    // that a Wake sent before the wait is not lost and a stray wakeup does not end it.
    std::unique_lock<std::mutex> lock(fWakeLock);
    if (timeout == B_INFINITE_TIMEOUT)
        fWakeCondition.wait(lock, [this] { return fWoken; });
    else
        fWakeCondition.wait_for(lock, std::chrono::microseconds(timeout), [this] { return fWoken; });
    // Several calls of Wake before this point end one wait, not several.
    fWoken = false;
}

void HeadlessBackend::Wake()
{
    std::lock_guard<std::mutex> lock(fWakeLock);
    // Set under the lock, so that it cannot fall between the test in Pump and the start of its
    // wait.
    fWoken = true;
    fWakeCondition.notify_one();
}

} // namespace server
