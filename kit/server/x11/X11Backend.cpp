/*
 * Carries the program's windows, input, clipboards and drags over one Xlib connection. Open
 * connects and picks the pixel formats; Settle then makes the helpers that later calls
 * dereference, so both must come first. Callers name windows by id: fWindows owns them, and fIds
 * leads from an X window back to its id. Pump waits for events, HandleEvent offers each to the
 * input method, the drag and the clipboards before its window, and Emit passes the result to the
 * listener. fMenus, latest shown last, and fDragging decide who holds the grabs and gets the
 * input.
 */
#include "X11Backend.h"

#include "X11Clipboard.h"
#include "X11DragAndDrop.h"
#include "X11DragAndDropImage.h"
#include "X11ErrorTrap.h"
#include "X11Keyboard.h"
#include "X11Window.h"

#include "ScreenScale.h"

#include <AppDefs.h>
#include <OS.h>

#include <X11/Xatom.h>
#include <X11/Xresource.h>
#include <X11/extensions/XShm.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace server {

namespace {

    // Room in the connection's socket for a frame of 1024 x 1024 pixels.
    constexpr int kFrameBufferBytes = 4 << 20;

    // Decides which windows Activate, a click or a mapping may give the focus. A menu gets its
    // keys through the keyboard grab instead.
    bool TakesFocus(WindowKind kind)
    {
        return kind == WindowKind::Normal || kind == WindowKind::Modal;
    }

    // A visual frames can be shown in as they are: TrueColor, red, green and blue in the bytes
    // 2, 1 and 0 of a 32-bit pixel.
    bool IsFrameVisual(const Visual* visual)
    {
        return visual->c_class == TrueColor && visual->red_mask == 0xff0000 && visual->green_mask == 0x00ff00
            && visual->blue_mask == 0x0000ff;
    }

    // Depth counts the meaningful bits of a pixel, bits_per_pixel the room it takes in an image.
    // Depth 24 can be stored in 32 bits or packed into 24, and only the former matches frames of
    // four bytes per pixel.
    bool HasPixmapFormat32(Display* display, int depth)
    {
        int count = 0;
        XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
        bool found = false;
        for (int i = 0; i < count; i++)
            found = found || (formats[i].depth == depth && formats[i].bits_per_pixel == 32);
        if (formats != nullptr)
            XFree(formats);
        return found;
    }

    // X numbers the middle button 2 and the right one 3, so Button2Mask becomes the tertiary
    // button and Button3Mask the secondary one. Other bits in the state, such as modifiers, are
    // dropped.
    uint32 ButtonsOf(unsigned int state)
    {
        uint32 buttons = 0;
        if (state & Button1Mask)
            buttons |= B_PRIMARY_MOUSE_BUTTON;
        if (state & Button2Mask)
            buttons |= B_TERTIARY_MOUSE_BUTTON;
        if (state & Button3Mask)
            buttons |= B_SECONDARY_MOUSE_BUTTON;
        return buttons;
    }

    // The connection broke (the X server went away) or Xlib could not get memory for it: one line
    // that says so, instead of Xlib's two, and the status a shell reads for each (12 is ENOMEM).
    int ConnectionLost(Display* display)
    {
        // Saved first, since the calls below may change errno.
        const int error = errno;
        std::fprintf(stderr, "%s: lost the display %s: %s\n", program_invocation_short_name,
            DisplayString(display), std::strerror(error));
        // _exit skips the flushing of stdio, so buffered output is written here. It also skips
        // destructors and exit handlers, which could otherwise try to use the dead connection.
        std::fflush(nullptr);
        _exit(error == ENOMEM ? 12 : 1);
    }

    // The same mapping as ButtonsOf, for one button's number. 0 makes HandleButton drop the event,
    // as it does for buttons 8 and 9.
    uint32 ButtonOf(unsigned int button)
    {
        switch (button) {
        case Button1:
            return B_PRIMARY_MOUSE_BUTTON;
        case Button2:
            return B_TERTIARY_MOUSE_BUTTON;
        case Button3:
            return B_SECONDARY_MOUSE_BUTTON;
        default:
            return 0;
        }
    }

} // namespace

X11Backend::X11Backend(std::string displayName, bool allowShm)
    : fDisplayName(std::move(displayName))
    , fAllowShm(allowShm)
{
}

// The helpers and windows go while the display is still open, because they were made from it;
// XCloseDisplay comes last of the X calls.
X11Backend::~X11Backend()
{
    fDragAndDrop.reset();
    fWindows.clear();
    fPrimary.reset();
    fClipboard.reset();
    fKeyboard.reset();
    if (fConnection.display != nullptr) {
        if (fConnection.leader != 0)
            XDestroyWindow(fConnection.display, fConnection.leader);
        if (fConnection.argbColormap != 0)
            XFreeColormap(fConnection.display, fConnection.argbColormap);
        // The default colormap belongs to the screen; only one made by Open is freed.
        if (fConnection.colormap != DefaultColormap(fConnection.display, fConnection.screen))
            XFreeColormap(fConnection.display, fConnection.colormap);
        XCloseDisplay(fConnection.display);
    }
    for (int fd : fWakePipe) {
        if (fd >= 0)
            close(fd);
    }
}

// On failure `error` holds the text for the user. Whatever was already acquired stays in the
// members, where the destructor finds it.
status_t X11Backend::Open(std::string& error)
{
    // Both handlers are process-wide in Xlib and are set before connecting, so they cover the
    // connection from its first request.
    X11ErrorTrap::InstallHandler();
    XSetIOErrorHandler(ConnectionLost);
    if (fDisplayName.empty()) {
        error = "cannot open display: DISPLAY is not set";
        return B_ERROR;
    }
    Display* display = XOpenDisplay(fDisplayName.c_str());
    if (display == nullptr) {
        error = "cannot open display " + fDisplayName;
        return B_ERROR;
    }
    fConnection.display = display;
    // A frame put without shared memory is larger than a socket's usual buffer, and written in
    // turns with the X server's reads, each turn waiting for the other process to be scheduled;
    // with room for a whole frame it is written at once. The system may grant less.
    int bufferBytes = kFrameBufferBytes;
    setsockopt(ConnectionNumber(display), SOL_SOCKET, SO_SNDBUF, &bufferBytes, sizeof(bufferBytes));
    fConnection.screen = DefaultScreen(display);
    fConnection.root = RootWindow(display, fConnection.screen);
    fWidth = DisplayWidth(display, fConnection.screen);
    fHeight = DisplayHeight(display, fConnection.screen);

    Visual* visual = DefaultVisual(display, fConnection.screen);
    const int depth = DefaultDepth(display, fConnection.screen);
    // With a suitable default visual the windows can share the screen's own colormap. Otherwise a
    // 24-bit TrueColor visual is looked up, and it needs a colormap of its own, since X rejects a
    // window whose colormap belongs to another visual.
    if (depth == 24 && IsFrameVisual(visual)) {
        fConnection.visual = visual;
        fConnection.depth = depth;
        fConnection.colormap = DefaultColormap(display, fConnection.screen);
    } else {
        XVisualInfo info;
        if (!XMatchVisualInfo(display, fConnection.screen, 24, TrueColor, &info)
            || !IsFrameVisual(info.visual)) {
            error = "display " + fDisplayName + " has no 24-bit TrueColor visual";
            return B_ERROR;
        }
        fConnection.visual = info.visual;
        fConnection.depth = 24;
        fConnection.colormap = XCreateColormap(display, fConnection.root, info.visual, AllocNone);
    }
    if (!HasPixmapFormat32(display, fConnection.depth)) {
        error = "display " + fDisplayName + " does not keep 24-bit pixels in 32 bits";
        return B_ERROR;
    }
    // A 32-bit visual is optional: without one the argb fields are left as they were and Open
    // still succeeds.
    XVisualInfo argb;
    if (XMatchVisualInfo(display, fConnection.screen, 32, TrueColor, &argb) && IsFrameVisual(argb.visual)) {
        fConnection.argbVisual = argb.visual;
        fConnection.argbColormap = XCreateColormap(display, fConnection.root, argb.visual, AllocNone);
    }

    fConnection.shmAllowed = fAllowShm;
    // Non-blocking at both ends: Pump reads until the pipe is empty, and Wake must not stall when
    // it is full.
    if (pipe2(fWakePipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        error = "cannot make the display server's wake-up pipe";
        return B_ERROR;
    }
    return B_OK;
}

// Needs a successful Open. Windows can be created only afterwards, as CreateWindow uses the
// keyboard and the drag helper made here.
void X11Backend::Settle()
{
    Display* display = fConnection.display;
    // Must precede the rest, because the leader's property and the clipboard's selection are taken
    // from the atoms.
    fConnection.atoms.Intern(display, fConnection.screen);

    // An unmapped 1 x 1 window that stands for the whole program. Its WM_CLIENT_LEADER property
    // names the window itself, as the session conventions ask of a leader.
    fConnection.leader = XCreateSimpleWindow(display, fConnection.root, -10, -10, 1, 1, 0, 0, 0);
    XChangeProperty(display, fConnection.leader, fConnection.atoms.wmClientLeader, XA_WINDOW, 32,
        PropModeReplace, reinterpret_cast<const unsigned char*>(&fConnection.leader), 1);

    fKeyboard = std::make_unique<X11Keyboard>(display);
    fClipboard = std::make_unique<X11Clipboard>(fConnection, fConnection.atoms.clipboard);
    fPrimary = std::make_unique<X11Clipboard>(fConnection, XA_PRIMARY);
    // The first callback turns an X window into the id of a drop target. It gives 0 for windows
    // that are not ours and for menus and drag images, so 0 cannot serve as the id of a window
    // that takes drops.
    fDragAndDrop = std::make_unique<X11DragAndDrop>(
        display,
        [this](Window window) -> uint32 {
            const X11Window* ours = FindByXWindow(window);
            const bool takesDrops = ours != nullptr && ours->Kind() != WindowKind::Menu
                && ours->Kind() != WindowKind::DragImage;
            return takesDrops ? ours->Id() : 0;
        },
        [this](BackendEvent& event) { Emit(event); });
    XFlush(display);
}

BRect X11Backend::ScreenFrame() const
{
    // A BRect includes its right and bottom edges, hence the - 1: a screen of 1920 x 1080 gives
    // (0, 0, 1919, 1079).
    return BRect(0, 0, float(fWidth - 1), float(fHeight - 1));
}

// The Xft.dpi resource, as GTK and Qt read it from the resource database on the root window.
int32 X11Backend::DesktopScale() const
{
    // Stays empty when the root window has no resources, they cannot be parsed or Xft.dpi is
    // absent; ScreenScaleFromEnvironment is called in each case.
    std::string dpi;
    if (const char* resources = XResourceManagerString(fConnection.display)) {
        XrmInitialize();
        if (XrmDatabase database = XrmGetStringDatabase(resources)) {
            char* type = nullptr;
            XrmValue value;
            // The value points into the database, so it is copied before the database is
            // destroyed. Its size counts the terminating null, which strnlen leaves out.
            if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr != nullptr)
                dpi.assign(value.addr, strnlen(value.addr, value.size));
            XrmDestroyDatabase(database);
        }
    }
    return ScreenScaleFromEnvironment(dpi);
}

void X11Backend::SetListener(BackendListener& listener)
{
    fListener = &listener;
}

X11Window* X11Backend::Find(uint32 id) const
{
    auto it = fWindows.find(id);
    return it == fWindows.end() ? nullptr : it->second.get();
}

// Goes through fIds and then fWindows. Null means the window is not one of ours, for example a
// manager's frame.
X11Window* X11Backend::FindByXWindow(Window window) const
{
    auto it = fIds.find(window);
    return it == fIds.end() ? nullptr : Find(it->second);
}

// #pragma mark - Windows

void X11Backend::CreateWindow(uint32 id, const WindowParams& params)
{
    // An id already in use keeps its window; the new parameters are ignored.
    if (Find(id) != nullptr)
        return;
    // Looked up afresh for each drag image, since a compositing manager may start or stop while
    // the program runs. It has to be set before the X11Window is constructed from fConnection.
    if (params.kind == WindowKind::DragImage)
        fConnection.compositing
            = XGetSelectionOwner(fConnection.display, fConnection.atoms.compositorSelection) != None;
    // An unknown parent id gives 0, a window without an owner.
    const X11Window* parent = Find(params.parent);
    auto window
        = std::make_unique<X11Window>(fConnection, id, params, parent != nullptr ? parent->XWindow() : 0);
    // A drag image takes no typing and gets no input context. For windows made before the keyboard
    // has started, StartKeyboard repeats this step.
    if (params.kind != WindowKind::DragImage) {
        XIC context = fKeyboard->CreateContext(window->XWindow());
        window->SetInputContext(context, fKeyboard->FilterMask(context));
    }
    if (params.kind != WindowKind::Menu && params.kind != WindowKind::DragImage)
        fDragAndDrop->AddWindow(window->XWindow());
    // Both maps must change together: an X window missing from fIds would get no events, and
    // DestroyWindow removes both entries.
    fIds[window->XWindow()] = id;
    fWindows[id] = std::move(window);
}

// Every trace of the id has to go, above all from fMenus, whose ids EmitPointer looks up and
// dereferences without a check.
void X11Backend::DestroyWindow(uint32 id)
{
    X11Window* window = Find(id);
    if (window == nullptr)
        return;
    const bool wasMenu = std::find(fMenus.begin(), fMenus.end(), id) != fMenus.end();
    fMenus.erase(std::remove(fMenus.begin(), fMenus.end(), id), fMenus.end());
    if (fActive == id)
        fActive = 0;
    // The drag helper and fIds need the X window's id, so they come before the erase from
    // fWindows, which deletes the object `window` points to.
    fDragAndDrop->WindowGoing(window->XWindow());
    fIds.erase(window->XWindow());
    fWindows.erase(id);
    // Runs after the removal, so that the grab passes to the menu shown before this one, or is
    // released if none is left.
    if (wasMenu)
        UpdateGrab();
}

void X11Backend::ShowWindow(uint32 id)
{
    X11Window* window = Find(id);
    if (window == nullptr)
        return;
    window->Show();
    if (window->Kind() == WindowKind::Menu) {
        // Showing a menu again moves it to the end instead of listing it twice: with menus 5 and 6
        // open, showing 5 gives 6, 5.
        fMenus.erase(std::remove(fMenus.begin(), fMenus.end(), id), fMenus.end());
        fMenus.push_back(id);
        // A menu that is not mapped yet cannot take the grab. UpdateGrab then leaves things as
        // they are and MapNotify calls it again.
        UpdateGrab();
    }
}

void X11Backend::HideWindow(uint32 id)
{
    X11Window* window = Find(id);
    if (window == nullptr)
        return;
    window->Hide();
    // Marked at once, without waiting for UnmapNotify, so that activation and raising already pass
    // the window over.
    window->SetMapped(false);
    if (window->Kind() == WindowKind::Menu) {
        fMenus.erase(std::remove(fMenus.begin(), fMenus.end(), id), fMenus.end());
        UpdateGrab();
    }
}

void X11Backend::MoveWindow(uint32 id, int32 left, int32 top)
{
    if (X11Window* window = Find(id))
        window->Move(left, top);
}

void X11Backend::ResizeWindow(uint32 id, int32 width, int32 height)
{
    if (X11Window* window = Find(id))
        window->Resize(width, height);
}

void X11Backend::SetTitle(uint32 id, const std::string& title)
{
    if (X11Window* window = Find(id))
        window->SetTitle(title);
}

void X11Backend::SetSizeLimits(uint32 id, const WindowParams& params)
{
    if (X11Window* window = Find(id))
        window->SetSizeLimits(params);
}

// Asks the server each time, in two steps: the root window's _NET_SUPPORTING_WM_CHECK property
// names a window, and that window must still exist. Each call costs round trips.
bool X11Backend::WindowManagerRunning()
{
    Display* display = fConnection.display;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window check = 0;
    if (XGetWindowProperty(display, fConnection.root, fConnection.atoms.netSupportingWmCheck, 0, 1, False,
            XA_WINDOW, &type, &format, &count, &after, &data)
            == Success
        && data != nullptr) {
        // Xlib hands over items of format 32 as longs, even where a long has 64 bits, so the data
        // can be read as a Window.
        if (type == XA_WINDOW && format == 32 && count == 1)
            check = *reinterpret_cast<Window*>(data);
        XFree(data);
    }
    if (check == 0)
        return false;
    // A manager that ended leaves the property behind, naming a window that is gone.
    X11ErrorTrap trap(display);
    XWindowAttributes attributes;
    // Waits for the server's reply, so an error for a vanished window has reached the trap before
    // Failed is asked.
    XGetWindowAttributes(display, check, &attributes);
    return !trap.Failed();
}

// Used when no window manager runs. X refuses the focus to a window that is not viewable, so
// callers make sure it is mapped first.
void X11Backend::Focus(X11Window& window)
{
    Raise(window);
    XSetInputFocus(fConnection.display, window.XWindow(), RevertToPointerRoot, CurrentTime);
}

void X11Backend::Raise(X11Window& window)
{
    // Without a manager nobody keeps a window's dialogs above it but the program itself.
    XRaiseWindow(fConnection.display, window.XWindow());
    // Raising the owned windows after their owner puts them above it, and the recursion does the
    // same for theirs. If A owns B and B owns C, the order is A, B, C, which leaves C on top.
    for (auto& [id, owned] : fWindows) {
        if (owned->Owner() == window.XWindow() && owned->IsMapped())
            Raise(*owned);
    }
}

void X11Backend::SetOwner(uint32 id, const WindowParams& params)
{
    X11Window* window = Find(id);
    if (window == nullptr)
        return;
    const X11Window* owner = Find(params.parent);
    // An unknown parent id clears the owner.
    window->SetOwner(owner != nullptr ? owner->XWindow() : 0);
}

// Takes the focus directly when nobody manages the windows, and otherwise only asks the manager,
// which may refuse. In both cases fActive changes later, when FocusIn arrives.
void X11Backend::Activate(uint32 id)
{
    X11Window* window = Find(id);
    if (window == nullptr || !window->IsMapped() || !TakesFocus(window->Kind()))
        return;
    if (!WindowManagerRunning()) {
        Focus(*window);
        return;
    }
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window->XWindow();
    event.xclient.message_type = fConnection.atoms.netActiveWindow;
    event.xclient.format = 32;
    event.xclient.data.l[0] = 1; // asked by an application
    event.xclient.data.l[1] = CurrentTime;
    const X11Window* active = Find(fActive);
    // The third value names the window that is active now, or 0 when none of ours is.
    event.xclient.data.l[2] = active != nullptr ? long(active->XWindow()) : 0;
    // Requests to a window manager go to the root window with these two masks, which is where the
    // manager listens.
    XSendEvent(fConnection.display, fConnection.root, False,
        SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

void X11Backend::Present(uint32 id, const uint8* bits, int32 width, int32 height, int32 stride,
    const ServerRect* dirty, int32 dirtyCount)
{
    if (X11Window* window = Find(id))
        window->Present(bits, width, height, stride, dirty, dirtyCount);
}

// Called on each Expose of our windows; the loop below runs only when Start returns true.
void X11Backend::StartKeyboard()
{
    // The first frame goes out first; the windows made so far then get their input contexts.
    XFlush(fConnection.display);
    if (!fKeyboard->Start())
        return;
    for (const auto& [windowId, window] : fWindows) {
        if (window->Kind() == WindowKind::DragImage)
            continue;
        XIC context = fKeyboard->CreateContext(window->XWindow());
        window->SetInputContext(context, fKeyboard->FilterMask(context));
        // This window got its FocusIn before it had a context, so the context is told about the
        // focus here.
        if (context != nullptr && windowId == fActive)
            XSetICFocus(context);
    }
}

void X11Backend::Flush()
{
    // Unlike XFlush this also waits until the server has processed the requests.
    XSync(fConnection.display, False);
}

void X11Backend::SetClipboardText(const std::string& text)
{
    fClipboard->SetText(text);
}

std::string X11Backend::ClipboardText()
{
    return fClipboard->Text();
}

void X11Backend::SetPrimaryText(const std::string& text)
{
    fPrimary->SetText(text);
}

std::string X11Backend::PrimaryText()
{
    return fPrimary->Text();
}

// #pragma mark - Grabs

void X11Backend::GrabInput(Window window)
{
    Display* display = fConnection.display;
    XGrabPointer(display, window, False,
        ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask,
        GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    XGrabKeyboard(display, window, False, GrabModeAsync, GrabModeAsync, CurrentTime);
}

// Brings the grabs in line with fMenus: the latest menu holds them, and with no menu they are
// released. Called whenever a menu is shown, mapped, hidden or destroyed.
void X11Backend::UpdateGrab()
{
    // A drag has its own grab on the source window, which a menu's change must not take away.
    // EndDrag calls this again.
    if (fDragging)
        return;
    if (fMenus.empty()) {
        XUngrabPointer(fConnection.display, CurrentTime);
        XUngrabKeyboard(fConnection.display, CurrentTime);
        return;
    }
    // Without owner events every pointer event comes to the grabbing menu, clicks outside
    // every window of ours included; PointerTarget hands them to the menu under the pointer.
    const X11Window* menu = Find(fMenus.back());
    if (menu != nullptr && menu->IsMapped())
        GrabInput(menu->XWindow());
}

// Picks the window a pointer event is meant for. With menus open, the one shown last is tried
// first, so a submenu wins where it overlaps its parent.
uint32 X11Backend::PointerTarget(X11Window& window, int rootX, int rootY) const
{
    if (fMenus.empty() || fDragging)
        return window.Id();
    for (auto it = fMenus.rbegin(); it != fMenus.rend(); ++it) {
        const X11Window* menu = Find(*it);
        // The right and bottom edges are exclusive: a menu at Left() 100 with Width() 50 covers
        // 100 to 149.
        if (menu != nullptr && menu->IsMapped() && rootX >= menu->Left() && rootY >= menu->Top()
            && rootX < menu->Left() + menu->Width() && rootY < menu->Top() + menu->Height()) {
            return menu->Id();
        }
    }
    // Outside all menus the latest one gets the event, so a click elsewhere reaches it.
    return fMenus.back();
}

// #pragma mark - Drags

void X11Backend::SetDragExport(DragExport& files)
{
    fDragAndDrop->SetExport(files);
}

// Sets the drag state, moves the grab to the source, prepares the image and then hands over to the
// drag helper. EndDrag undoes the state and the grab.
void X11Backend::BeginDrag(const DragParams& params, uint32 imageWindow)
{
    // Set before anything else, since from here on UpdateGrab, PointerTarget and HandleKey leave
    // the menus out.
    fDragging = true;
    fDragSource = params.sourceWindow;
    fDragImage = imageWindow;
    // The pointer and the keyboard stay with the source window until the drop, so that
    // Escape reaches the server and the release is seen wherever it happens.
    const X11Window* source = Find(fDragSource);
    if (source != nullptr && source->IsMapped())
        GrabInput(source->XWindow());
    X11Window* image = Find(imageWindow);
    // An image window without alpha cannot let the screen show through, so its pixels are mixed
    // with what lies beneath its position and presented as an ordinary frame. The null list with
    // count 0 names no dirty rectangles.
    if (image != nullptr && params.blendAlpha && !image->HasAlpha()) {
        const std::vector<uint8> blended = BlendOverScreen(fConnection.display, fConnection.root,
            image->Left(), image->Top(), params.width, params.height, params.bits);
        image->Present(blended.data(), params.width, params.height, params.width * 4, nullptr, 0);
    }
    // fLastTime is the time of the latest input event, which drag and selection requests need in
    // place of CurrentTime.
    fDragAndDrop->BeginDrag(params, source != nullptr ? source->XWindow() : 0,
        image != nullptr ? image->XWindow() : 0, fLastTime);
}

// Finds which of our windows lies under a point of the root window, or 0. A window of another
// program on top hides ours, as it does for the user.
uint32 X11Backend::WindowAt(int x, int y)
{
    Display* display = fConnection.display;
    Window rootReturn = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, fConnection.root, &rootReturn, &parent, &children, &count))
        return 0;
    const X11Window* image = Find(fDragImage);
    Window top = 0;
    // XQueryTree lists children from bottom to top, so counting down meets the topmost first. The
    // drag image follows the pointer and is skipped, or it would always be the answer.
    for (unsigned int i = count; i-- > 0;) {
        if (image != nullptr && children[i] == image->XWindow())
            continue;
        XWindowAttributes attributes;
        // Unmapped and input-only windows show nothing, so they do not cover what lies below.
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable
            || attributes.c_class == InputOnly) {
            continue;
        }
        // The position is the outer corner of the border, but the width leaves the border out. At
        // x 10 with width 100 and border 1, the window covers 10 to 111.
        const int extent = 2 * attributes.border_width;
        if (x >= attributes.x && y >= attributes.y && x < attributes.x + attributes.width + extent
            && y < attributes.y + attributes.height + extent) {
            top = children[i];
            break;
        }
    }
    if (children != nullptr)
        XFree(children);

    // The top-level window there may be a window manager's frame around one of ours.
    for (int depth = 0; top != 0 && depth < 8; depth++) {
        if (const X11Window* ours = FindByXWindow(top))
            return ours->Id();
        int childX = 0, childY = 0;
        Window child = 0;
        if (!XTranslateCoordinates(display, fConnection.root, top, x, y, &childX, &childY, &child))
            return 0;
        top = child;
    }
    return 0;
}

// The drag helper hears of each move, whatever lies below; the result tells the caller which of
// our own windows is there.
uint32 X11Backend::DragOver(BPoint screen)
{
    fDragAndDrop->Motion(int(screen.x), int(screen.y), fLastTime);
    return WindowAt(int(screen.x), int(screen.y));
}

void X11Backend::EndDrag(BPoint screen, bool offer)
{
    fDragAndDrop->EndDrag(offer, fLastTime);
    // Has to be cleared before UpdateGrab, which returns at once during a drag. The drag's grab is
    // released first, and a menu that is still open then takes it back.
    fDragging = false;
    fDragSource = 0;
    fDragImage = 0;
    XUngrabPointer(fConnection.display, CurrentTime);
    XUngrabKeyboard(fConnection.display, CurrentTime);
    UpdateGrab();
}

// #pragma mark - Events

void X11Backend::Pump(bigtime_t timeout)
{
    // Events may already sit in Xlib's queue, where poll cannot see them on the socket. XPending
    // also sends the buffered requests, so nothing is held back during the wait.
    if (Dispatch()) {
        fDragAndDrop->CheckTimeouts();
        return;
    }
    // Rounded up, so that a short wait does not become 0 and spin: 1500 microseconds give 2 ms and
    // 1 gives 1 ms. -1 makes poll wait without limit.
    int milliseconds = timeout == B_INFINITE_TIMEOUT ? -1 : int((timeout + 999) / 1000);
    if (const auto deadline = fDragAndDrop->NextDeadline()) {
        const auto left
            = std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
        // A deadline already past gives 0, so poll returns at once and CheckTimeouts below deals
        // with it.
        const int until = int(std::max<long>(0, left.count()));
        milliseconds = milliseconds < 0 ? until : std::min(milliseconds, until);
    }
    pollfd descriptors[2] = {{ConnectionNumber(fConnection.display), POLLIN, 0}, {fWakePipe[0], POLLIN, 0}};
    poll(descriptors, 2, milliseconds);
    if (descriptors[1].revents & POLLIN) {
        char buffer[64];
        // Empties the pipe, so several calls of Wake lead to one wake-up.
        while (read(fWakePipe[0], buffer, sizeof(buffer)) > 0) { }
    }
    Dispatch();
    fDragAndDrop->CheckTimeouts();
}

void X11Backend::Wake()
{
    const char byte = 1;
    // A full pipe wakes the loop as well as one more byte would.
    [[maybe_unused]] ssize_t written = write(fWakePipe[1], &byte, 1);
}

// Handles events until none is left, those that arrive meanwhile included. The result tells Pump
// whether it still has to wait.
bool X11Backend::Dispatch()
{
    bool handled = false;
    while (XPending(fConnection.display) > 0) {
        XEvent event;
        XNextEvent(fConnection.display, &event);
        HandleEvent(event);
        handled = true;
    }
    return handled;
}

// The one way to the listener. An event without a time gets the current one, and without a
// listener it is dropped.
void X11Backend::Emit(BackendEvent& event)
{
    if (event.when == 0)
        event.when = system_time();
    if (fListener != nullptr)
        fListener->HandleEvent(event);
}

// The order matters: each stage may consume the event, and only what is left is looked up by
// window and translated.
void X11Backend::HandleEvent(XEvent& event)
{
    // The input method takes the keys it is composing with; handling them here as well would type
    // them twice.
    if (XFilterEvent(&event, None))
        return;
    switch (event.type) {
    case KeyPress:
    case KeyRelease:
        fLastTime = event.xkey.time;
        break;
    case ButtonPress:
    case ButtonRelease:
        fLastTime = event.xbutton.time;
        break;
    case MotionNotify:
        fLastTime = event.xmotion.time;
        break;
    default:
        break;
    }
    if (fDragAndDrop->HandleEvent(event) || fClipboard->HandleEvent(event) || fPrimary->HandleEvent(event))
        return;
    // The type is assigned when the extension is loaded, so it cannot be a case label. A negative
    // value means no such event is expected.
    if (fConnection.shmCompletion >= 0 && event.type == fConnection.shmCompletion) {
        if (X11Window* window = FindByXWindow(reinterpret_cast<XShmCompletionEvent&>(event).drawable))
            window->ShmCompleted();
        return;
    }
    // Comes before the lookup, because a keyboard change concerns no particular window.
    if (event.type == MappingNotify) {
        XRefreshKeyboardMapping(&event.xmapping);
        return;
    }
    X11Window* window = FindByXWindow(event.xany.window);
    if (window == nullptr)
        return;

    switch (event.type) {
    case Expose:
        window->Repaint(event.xexpose.x, event.xexpose.y, event.xexpose.width, event.xexpose.height);
        // A window's first frame is on the screen once the window is exposed; it may have been
        // presented before the window was even mapped.
        StartKeyboard();
        break;
    case MapNotify:
        window->SetMapped(true);
        // A grab needs a viewable window, so a menu shown earlier can take it only now. The focus
        // has the same condition.
        if (window->Kind() == WindowKind::Menu)
            UpdateGrab();
        else if (TakesFocus(window->Kind()) && !WindowManagerRunning())
            Focus(*window);
        break;
    case UnmapNotify:
        window->SetMapped(false);
        break;
    case ConfigureNotify:
        HandleConfigure(*window, event.xconfigure);
        break;
    case FocusIn:
    case FocusOut:
        HandleFocus(*window, event.xfocus);
        break;
    case KeyPress:
    case KeyRelease:
        HandleKey(*window, event.xkey);
        break;
    case ButtonPress:
    case ButtonRelease:
        HandleButton(*window, event.xbutton);
        break;
    case MotionNotify:
        HandleMotion(*window, event.xmotion);
        break;
    case LeaveNotify:
        // Crossings caused by a grab or by entering a child window do not mean that the pointer
        // has left.
        if (event.xcrossing.mode == NotifyNormal && event.xcrossing.detail != NotifyInferior && !fDragging) {
            EmitPointer(BackendEvent::Type::MouseExited, *window, event.xcrossing.x, event.xcrossing.y,
                event.xcrossing.x_root, event.xcrossing.y_root, ButtonsOf(event.xcrossing.state),
                event.xcrossing.state);
        }
        break;
    case ClientMessage:
        HandleClientMessage(*window, event.xclient);
        break;
    default:
        break;
    }
}

void X11Backend::HandleConfigure(X11Window& window, const XConfigureEvent& event)
{
    int left = event.x;
    int top = event.y;
    if (!event.send_event) {
        // A real event under a reparenting manager is relative to its frame; a synthetic
        // one (sent by the manager) is already in root coordinates.
        Window child = 0;
        XTranslateCoordinates(
            fConnection.display, window.XWindow(), fConnection.root, 0, 0, &left, &top, &child);
    }
    // NotePosition's result decides whether the listener hears of a move.
    if (window.NotePosition(left, top)) {
        BackendEvent moved;
        moved.type = BackendEvent::Type::Moved;
        moved.window = window.Id();
        moved.screenWhere = BPoint(float(left), float(top));
        Emit(moved);
    }
    if (window.HasFixedSize() && (event.width != window.Width() || event.height != window.Height())) {
        // Some managers (icewm, fluxbox) let the user resize a window whose smallest and
        // largest sizes are the same; it takes its own size back.
        window.Resize(window.Width(), window.Height());
        return;
    }
    if (window.NoteSize(event.width, event.height)) {
        BackendEvent resized;
        resized.type = BackendEvent::Type::Resized;
        resized.window = window.Id();
        resized.width = event.width;
        resized.height = event.height;
        Emit(resized);
    }
}

// Keeps fActive and the input context in step with the focus, and reports only real changes of the
// active window.
void X11Backend::HandleFocus(X11Window& window, const XFocusChangeEvent& event)
{
    // A menu's keyboard grab moves the focus for a while without the window losing its
    // place as the active one.
    if (event.mode == NotifyGrab || event.mode == NotifyUngrab)
        return;
    // These details concern child windows or a focus that follows the pointer, not a focus given
    // to this window itself.
    if (event.detail == NotifyInferior || event.detail == NotifyPointer || event.detail == NotifyPointerRoot
        || event.detail == NotifyDetailNone) {
        return;
    }
    const bool in = event.type == FocusIn;
    if (window.InputContext() != nullptr) {
        if (in)
            XSetICFocus(window.InputContext());
        else
            XUnsetICFocus(window.InputContext());
    }
    // Nothing changes when the active window gains the focus again or an inactive one loses it. If
    // B's FocusIn comes before A's FocusOut, fActive is already B and A's event ends here.
    if (in == (fActive == window.Id()))
        return;
    fActive = in ? window.Id() : 0;
    // The releases of keys still down will go to another window, so they would otherwise count as
    // held.
    if (!in)
        fKeyboard->ForgetHeldKeys();
    BackendEvent activated;
    activated.type = BackendEvent::Type::Activated;
    activated.window = window.Id();
    activated.active = in;
    Emit(activated);
}

void X11Backend::HandleKey(X11Window& window, XKeyEvent& event)
{
    const X11Keyboard::Key key = fKeyboard->Translate(event, window.InputContext());
    if (key.bytes.empty())
        return;
    BackendEvent keyEvent;
    keyEvent.type = event.type == KeyPress ? BackendEvent::Type::KeyDown : BackendEvent::Type::KeyUp;
    // The condition covers both tests: with no menu open or during a drag, the key stays with its
    // window; otherwise it goes to the latest menu.
    keyEvent.window = fMenus.empty() || fDragging ? window.Id() : fMenus.back();
    keyEvent.bytes = key.bytes;
    keyEvent.key = key.key;
    keyEvent.rawChar = key.rawChar;
    keyEvent.modifiers = key.modifiers;
    keyEvent.repeat = key.repeat;
    Emit(keyEvent);
}

// Takes the position both relative to `window` and on the screen, as the event may be handed to
// another window.
void X11Backend::EmitPointer(BackendEvent::Type type, X11Window& window, int x, int y, int rootX, int rootY,
    uint32 buttons, unsigned int state)
{
    BackendEvent event;
    event.type = type;
    event.window = PointerTarget(window, rootX, rootY);
    event.screenWhere = BPoint(float(rootX), float(rootY));
    if (event.window == window.Id()) {
        event.where = BPoint(float(x), float(y));
    } else {
        const X11Window* target = Find(event.window);
        // The X coordinates belong to the window that reported the event, so for a menu they are
        // worked out anew: screen x 130 over a menu at Left() 100 becomes 30.
        event.where = BPoint(float(rootX - target->Left()), float(rootY - target->Top()));
    }
    event.buttons = buttons;
    event.modifiers = X11Keyboard::Modifiers(state);
    Emit(event);
}

void X11Backend::HandleButton(X11Window& window, const XButtonEvent& event)
{
    const bool press = event.type == ButtonPress;
    // X reports the wheel as buttons: 4 and 5 for up and down, 6 and 7 for left and right. Each
    // notch is a press and a release, so only the press counts.
    if (event.button >= 4 && event.button <= 7) {
        if (!press)
            return;
        BackendEvent wheel;
        wheel.type = BackendEvent::Type::Wheel;
        wheel.window = PointerTarget(window, event.x_root, event.y_root);
        wheel.screenWhere = BPoint(float(event.x_root), float(event.y_root));
        wheel.modifiers = X11Keyboard::Modifiers(event.state);
        wheel.wheelY = event.button == 4 ? -1.0f : (event.button == 5 ? 1.0f : 0.0f);
        wheel.wheelX = event.button == 6 ? -1.0f : (event.button == 7 ? 1.0f : 0.0f);
        Emit(wheel);
        return;
    }
    const uint32 button = ButtonOf(event.button);
    if (button == 0)
        return;
    // The state is the one just before the event. A press therefore lacks its own button, which is
    // added below, and a release still has it, which is removed: letting go of the only button
    // held gives 0.
    const uint32 held = ButtonsOf(event.state);
    if (press && fMenus.empty() && !fDragging && TakesFocus(window.Kind()) && fActive != window.Id()
        && !WindowManagerRunning()) {
        // Without a manager nobody else gives a clicked window the focus.
        Focus(window);
    }
    EmitPointer(press ? BackendEvent::Type::MouseDown : BackendEvent::Type::MouseUp, window, event.x, event.y,
        event.x_root, event.y_root, press ? held | button : held & ~button, event.state);
}

void X11Backend::HandleMotion(X11Window& window, XMotionEvent event)
{
    // Only the latest of a run of queued moves matters.
    XEvent next;
    // Taking the queued moves out here spares the listener a backlog when it is slower than the
    // pointer. `event` is a copy, so it can be overwritten.
    while (XCheckTypedWindowEvent(fConnection.display, window.XWindow(), MotionNotify, &next))
        event = next.xmotion;
    EmitPointer(BackendEvent::Type::MouseMoved, window, event.x, event.y, event.x_root, event.y_root,
        ButtonsOf(event.state), event.state);
}

void X11Backend::HandleClientMessage(X11Window& window, const XClientMessageEvent& event)
{
    if (event.message_type != fConnection.atoms.wmProtocols || event.format != 32)
        return;
    const Atom protocol = Atom(event.data.l[0]);
    // Closing is only a request: the window stays until DestroyWindow is called.
    if (protocol == fConnection.atoms.wmDeleteWindow) {
        BackendEvent close;
        close.type = BackendEvent::Type::CloseRequested;
        close.window = window.Id();
        Emit(close);
    } else if (protocol == fConnection.atoms.netWmPing) {
        XEvent pong {};
        // The manager knows the reply by its contents, so the message goes back unchanged except
        // for the window, which becomes the root. A program that stops pumping events stops
        // answering, which is how a manager detects a hang.
        pong.xclient = event;
        pong.xclient.window = fConnection.root;
        XSendEvent(fConnection.display, fConnection.root, False,
            SubstructureRedirectMask | SubstructureNotifyMask, &pong);
    }
}

} // namespace server
