#include "X11Window.h"

#include "FrameCopy.h"
#include "X11ErrorTrap.h"

#include <X11/Xatom.h>
#include <X11/extensions/shape.h>

#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Beyond this many dirty rectangles one put of their bounding box is cheaper.
constexpr size_t kMaxPutsPerFrame = 32;
// The panel grey shown where a window has no frame yet.
constexpr unsigned long kPanelPixel = 0xffd8d8d8;
// How long a put may take to be read by the X server before the window stops waiting.
constexpr auto kShmTimeout = std::chrono::seconds(1);

// The functions bits of _MOTIF_WM_HINTS, which is how a window asks the window manager to
// leave out buttons.
constexpr long kMotifHintsFunctions = 1;
constexpr long kMotifFunctionResize = 2;
constexpr long kMotifFunctionMove = 4;
constexpr long kMotifFunctionMinimize = 8;
constexpr long kMotifFunctionMaximize = 16;
constexpr long kMotifFunctionClose = 32;

bool IsAscii(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

int32 PixelLimit(float limit)
{
    if (!(limit < 32767))
        return 32767;
    return std::max(int32(1), int32(std::ceil(limit)));
}

} // namespace

X11Window::X11Window(X11Connection& connection, uint32 id, const WindowParams& params, Window owner)
    : fConnection(connection)
    , fDisplay(connection.display)
    , fId(id)
    , fKind(params.kind)
    , fOwner(owner)
    , fLeft(int32(std::lround(params.frame.left)))
    , fTop(int32(std::lround(params.frame.top)))
    , fWidth(std::max(int32(1), params.frame.IntegerWidth() + 1))
    , fHeight(std::max(int32(1), params.frame.IntegerHeight() + 1))
    , fResizable(params.resizable)
    , fMinWidth(params.minWidth)
    , fMaxWidth(params.maxWidth)
    , fMinHeight(params.minHeight)
    , fMaxHeight(params.maxHeight)
{
    const bool overrideRedirect = fKind == WindowKind::Menu || fKind == WindowKind::DragImage;
    // Alpha shows as a blend only through a compositing manager; without one the window
    // shows the plain picture.
    fArgb = fKind == WindowKind::DragImage && connection.argbVisual != nullptr && connection.compositing;

    XSetWindowAttributes attributes {};
    unsigned long mask = CWBackPixmap | CWBorderPixel | CWBitGravity | CWEventMask | CWColormap;
    attributes.background_pixmap = None;
    attributes.border_pixel = 0;
    attributes.bit_gravity = NorthWestGravity;
    attributes.colormap = fArgb ? connection.argbColormap : connection.colormap;
    attributes.event_mask = ExposureMask | StructureNotifyMask;
    if (fKind != WindowKind::DragImage) {
        attributes.event_mask |= KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask
            | PointerMotionMask | EnterWindowMask | LeaveWindowMask | FocusChangeMask;
    }
    fEventMask = attributes.event_mask;
    if (overrideRedirect) {
        mask |= CWOverrideRedirect | CWSaveUnder;
        attributes.override_redirect = True;
        attributes.save_under = True;
    }
    fWindow = XCreateWindow(fDisplay, connection.root, fLeft, fTop, unsigned(fWidth), unsigned(fHeight), 0,
        fArgb ? 32 : connection.depth, InputOutput, fArgb ? connection.argbVisual : connection.visual, mask,
        &attributes);
    fGC = XCreateGC(fDisplay, fWindow, 0, nullptr);
    SetHints(params);
    if (fKind == WindowKind::DragImage && connection.Shape()) {
        // An empty input shape lets the pointer fall through to the window under the image.
        XShapeCombineRectangles(fDisplay, fWindow, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
    }
}

X11Window::~X11Window()
{
    FreeImage();
    if (fInputContext != nullptr)
        XDestroyIC(fInputContext);
    XFreeGC(fDisplay, fGC);
    XDestroyWindow(fDisplay, fWindow);
}

void X11Window::SetInputContext(XIC context, long filterMask)
{
    fInputContext = context;
    if ((fEventMask | filterMask) != fEventMask) {
        fEventMask |= filterMask;
        XSelectInput(fDisplay, fWindow, fEventMask);
    }
}

// _NET_WM_ICON: width, height and the pixels of each icon in turn. Xlib passes 32-bit
// property items as longs, whatever the size of a long.
void X11Window::SetIcons(const std::vector<uint32>& icons)
{
    std::vector<unsigned long> property;
    property.reserve(icons.size() + icons.size() / 256 + 2);
    for (size_t at = 0; at < icons.size();) {
        const size_t size = icons[at++];
        if (size * size > icons.size() - at)
            break;
        property.push_back(size);
        property.push_back(size);
        property.insert(property.end(), icons.begin() + std::ptrdiff_t(at),
            icons.begin() + std::ptrdiff_t(at + size * size));
        at += size * size;
    }
    if (!property.empty()) {
        XChangeProperty(fDisplay, fWindow, fConnection.atoms.netWmIcon, XA_CARDINAL, 32, PropModeReplace,
            reinterpret_cast<const unsigned char*>(property.data()), int(property.size()));
    }
}

void X11Window::SetHints(const WindowParams& params)
{
    const X11Atoms& atoms = fConnection.atoms;

    const char* program = program_invocation_short_name;
    std::string className = program != nullptr && program[0] != '\0' ? program : "gyrelle";
    std::string instanceName = className;
    className[0] = char(std::toupper(static_cast<unsigned char>(className[0])));
    XClassHint classHint {instanceName.data(), className.data()};
    XSetClassHint(fDisplay, fWindow, &classHint);

    XWMHints wmHints {};
    wmHints.flags = InputHint | StateHint | WindowGroupHint;
    wmHints.input = True;
    wmHints.initial_state = NormalState;
    wmHints.window_group = fConnection.leader;
    XSetWMHints(fDisplay, fWindow, &wmHints);

    Atom protocols[] = {atoms.wmDeleteWindow, atoms.netWmPing};
    XSetWMProtocols(fDisplay, fWindow, protocols, 2);

    const long pid = long(getpid());
    XChangeProperty(fDisplay, fWindow, atoms.netWmPid, XA_CARDINAL, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(&pid), 1);
    XChangeProperty(fDisplay, fWindow, atoms.wmClientLeader, XA_WINDOW, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(&fConnection.leader), 1);
    char host[256] = {};
    if (gethostname(host, sizeof(host) - 1) == 0) {
        XChangeProperty(fDisplay, fWindow, XA_WM_CLIENT_MACHINE, XA_STRING, 8, PropModeReplace,
            reinterpret_cast<const unsigned char*>(host), int(std::strlen(host)));
    }

    // Menus and drag images are never managed, so only the other kinds show an icon.
    if (params.icons != nullptr && fKind != WindowKind::Menu && fKind != WindowKind::DragImage)
        SetIcons(*params.icons);

    SetTypeHints();

    long motif[5] = {kMotifHintsFunctions, kMotifFunctionMove | kMotifFunctionMinimize, 0, 0, 0};
    if (params.resizable)
        motif[1] |= kMotifFunctionResize;
    if (params.zoomable && params.resizable)
        motif[1] |= kMotifFunctionMaximize;
    if (params.closable)
        motif[1] |= kMotifFunctionClose;
    XChangeProperty(fDisplay, fWindow, atoms.motifWmHints, atoms.motifWmHints, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(motif), 5);

    SetTitle(params.title);
    SetSizeHints();
}

void X11Window::SetOwner(Window owner)
{
    fOwner = owner;
    SetTypeHints();
}

void X11Window::SetTypeHints()
{
    const X11Atoms& atoms = fConnection.atoms;
    Atom type = atoms.netWmTypeNormal;
    switch (fKind) {
    case WindowKind::Modal:
        type = atoms.netWmTypeDialog;
        break;
    case WindowKind::Floating:
        type = atoms.netWmTypeUtility;
        break;
    case WindowKind::Menu:
        type = atoms.netWmTypeDropdownMenu;
        break;
    case WindowKind::DragImage:
        type = atoms.netWmTypeDnd;
        break;
    case WindowKind::Normal:
        // A window that belongs to another is its dialog: a file panel, a settings window.
        if (fOwner != 0)
            type = atoms.netWmTypeDialog;
        break;
    }
    XChangeProperty(fDisplay, fWindow, atoms.netWmWindowType, XA_ATOM, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(&type), 1);
    if (fKind == WindowKind::Modal) {
        XChangeProperty(fDisplay, fWindow, atoms.netWmState, XA_ATOM, 32, PropModeReplace,
            reinterpret_cast<const unsigned char*>(&atoms.netWmStateModal), 1);
    }
    const bool managed = fKind != WindowKind::Menu && fKind != WindowKind::DragImage;
    if (fOwner != 0 && managed)
        XSetTransientForHint(fDisplay, fWindow, fOwner);
    else
        XDeleteProperty(fDisplay, fWindow, XA_WM_TRANSIENT_FOR);
}

void X11Window::SetSizeHints()
{
    XSizeHints hints {};
    // The position is the content's, wherever the window manager puts its frame (static
    // gravity). It is the program's own choice, not the user's, so a manager may place the
    // window elsewhere (beside another instance, say).
    hints.flags = PPosition | PSize | PWinGravity | PMinSize | PMaxSize;
    hints.x = fLeft;
    hints.y = fTop;
    hints.width = fWidth;
    hints.height = fHeight;
    hints.win_gravity = StaticGravity;
    if (fResizable) {
        hints.min_width = PixelLimit(fMinWidth);
        hints.max_width = std::max(PixelLimit(fMaxWidth), hints.min_width);
        hints.min_height = PixelLimit(fMinHeight);
        hints.max_height = std::max(PixelLimit(fMaxHeight), hints.min_height);
    } else {
        hints.min_width = hints.max_width = fWidth;
        hints.min_height = hints.max_height = fHeight;
    }
    XSetWMNormalHints(fDisplay, fWindow, &hints);
}

bool X11Window::NotePosition(int32 left, int32 top)
{
    if (left == fLeft && top == fTop)
        return false;
    fLeft = left;
    fTop = top;
    return true;
}

bool X11Window::NoteSize(int32 width, int32 height)
{
    if (width == fWidth && height == fHeight)
        return false;
    fWidth = width;
    fHeight = height;
    return true;
}

void X11Window::Show()
{
    fShown = true;
    XMapRaised(fDisplay, fWindow);
}

void X11Window::Hide()
{
    XWithdrawWindow(fDisplay, fWindow, fConnection.screen);
}

void X11Window::Move(int32 left, int32 top)
{
    fLeft = left;
    fTop = top;
    if (!fMapped)
        SetSizeHints();
    XMoveWindow(fDisplay, fWindow, left, top);
}

void X11Window::Resize(int32 width, int32 height)
{
    fWidth = width;
    fHeight = height;
    SetSizeHints();
    XResizeWindow(fDisplay, fWindow, unsigned(width), unsigned(height));
}

void X11Window::SetTitle(const std::string& title)
{
    const X11Atoms& atoms = fConnection.atoms;
    const auto* bytes = reinterpret_cast<const unsigned char*>(title.data());
    const int length = int(title.size());
    const Atom legacyType = IsAscii(title) ? XA_STRING : atoms.utf8String;
    XChangeProperty(fDisplay, fWindow, atoms.netWmName, atoms.utf8String, 8, PropModeReplace, bytes, length);
    XChangeProperty(
        fDisplay, fWindow, atoms.netWmIconName, atoms.utf8String, 8, PropModeReplace, bytes, length);
    XChangeProperty(fDisplay, fWindow, XA_WM_NAME, legacyType, 8, PropModeReplace, bytes, length);
    XChangeProperty(fDisplay, fWindow, XA_WM_ICON_NAME, legacyType, 8, PropModeReplace, bytes, length);
}

void X11Window::SetSizeLimits(const WindowParams& params)
{
    fResizable = params.resizable;
    fMinWidth = params.minWidth;
    fMaxWidth = params.maxWidth;
    fMinHeight = params.minHeight;
    fMaxHeight = params.maxHeight;
    SetSizeHints();
}

// #pragma mark - Frames

bool X11Window::AllocateImage(int32 width, int32 height)
{
    FreeImage();
    Visual* visual = fArgb ? fConnection.argbVisual : fConnection.visual;
    const int depth = fArgb ? 32 : fConnection.depth;

    if (fConnection.Shm()) {
        fImage = XShmCreateImage(fDisplay, visual, unsigned(depth), ZPixmap, nullptr, &fShmInfo,
            unsigned(width), unsigned(height));
        if (fImage != nullptr) {
            fShmInfo.shmid
                = shmget(IPC_PRIVATE, size_t(fImage->bytes_per_line) * size_t(height), IPC_CREAT | 0600);
            void* address
                = fShmInfo.shmid >= 0 ? shmat(fShmInfo.shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
            if (address != reinterpret_cast<void*>(-1)) {
                fShmInfo.shmaddr = fImage->data = static_cast<char*>(address);
                fShmInfo.readOnly = False;
                X11ErrorTrap trap(fDisplay);
                XShmAttach(fDisplay, &fShmInfo);
                const bool failed = trap.Failed();
                // Marked for removal now, the segment goes when both sides have detached.
                shmctl(fShmInfo.shmid, IPC_RMID, nullptr);
                if (!failed) {
                    fUsesShm = true;
                    return true;
                }
                shmdt(address);
            } else if (fShmInfo.shmid >= 0) {
                shmctl(fShmInfo.shmid, IPC_RMID, nullptr);
            }
            fImage->data = nullptr;
            XDestroyImage(fImage);
            fImage = nullptr;
        }
        // A remote display, or no segments left: every window uses plain puts from now on.
        fConnection.ShmFailed();
    }

    char* data = static_cast<char*>(std::calloc(size_t(width) * size_t(height), 4));
    if (data == nullptr)
        return false;
    fImage = XCreateImage(fDisplay, visual, unsigned(depth), ZPixmap, 0, data, unsigned(width),
        unsigned(height), 32, width * 4);
    if (fImage == nullptr) {
        std::free(data);
        return false;
    }
    // The frame is blue, green, red, alpha in memory; Xlib reorders it for a server that
    // wants the other byte order.
    fImage->byte_order = LSBFirst;
    return true;
}

void X11Window::FreeImage()
{
    if (fImage == nullptr)
        return;
    WaitForShm();
    if (fUsesShm) {
        XShmDetach(fDisplay, &fShmInfo);
        shmdt(fShmInfo.shmaddr);
        fImage->data = nullptr;
        fUsesShm = false;
    }
    XDestroyImage(fImage);
    fImage = nullptr;
}

void X11Window::WaitForShm()
{
    if (!fShmPending)
        return;
    // The X server reads the segment after the put request; writing the next frame into it
    // before the completion event would show a mix of two frames.
    const auto deadline = std::chrono::steady_clock::now() + kShmTimeout;
    XEvent event;
    while (fShmPending) {
        if (XCheckTypedWindowEvent(fDisplay, fWindow, fConnection.shmCompletion, &event))
            break;
        if (std::chrono::steady_clock::now() > deadline)
            break;
        pollfd descriptor {ConnectionNumber(fDisplay), POLLIN, 0};
        poll(&descriptor, 1, 10);
    }
    fShmPending = false;
}

void X11Window::Put(int32 x, int32 y, int32 width, int32 height, bool notify)
{
    if (fUsesShm) {
        XShmPutImage(fDisplay, fWindow, fGC, fImage, x, y, x, y, unsigned(width), unsigned(height),
            notify ? True : False);
        fShmPending = fShmPending || notify;
    } else {
        XPutImage(fDisplay, fWindow, fGC, fImage, x, y, x, y, unsigned(width), unsigned(height));
    }
}

void X11Window::ShowAsBackground(const uint8* bits, int32 width, int32 height, int32 stride)
{
    XImage* frame = XCreateImage(fDisplay, fConnection.visual, unsigned(fConnection.depth), ZPixmap, 0,
        const_cast<char*>(reinterpret_cast<const char*>(bits)), unsigned(width), unsigned(height), 32,
        stride);
    if (frame == nullptr)
        return;
    frame->byte_order = LSBFirst;
    const Pixmap pixmap
        = XCreatePixmap(fDisplay, fWindow, unsigned(width), unsigned(height), unsigned(fConnection.depth));
    XPutImage(fDisplay, pixmap, fGC, frame, 0, 0, 0, 0, unsigned(width), unsigned(height));
    frame->data = nullptr; // the caller's
    XDestroyImage(frame);
    // The window keeps the pixmap as long as it is its background.
    XSetWindowBackgroundPixmap(fDisplay, fWindow, pixmap);
    XFreePixmap(fDisplay, pixmap);
    fBackgroundWidth = width;
    fBackgroundHeight = height;
}

void X11Window::Present(
    const uint8* bits, int32 width, int32 height, int32 stride, const ServerRect* dirty, int32 dirtyCount)
{
    // The first frame of a window not yet shown becomes its background, which the X server
    // paints as it maps the window, as it does a plain window's background colour: the frame
    // is on the screen with the window, without waiting for its Expose, and without a copy of
    // its own to be made first.
    if (!fShown && fImage == nullptr && fBackgroundWidth == 0 && !fArgb) {
        ShowAsBackground(bits, width, height, stride);
        return;
    }
    if (fImage == nullptr || fImage->width != width || fImage->height != height) {
        if (!AllocateImage(width, height))
            return;
        dirty = nullptr;
        if (fBackgroundWidth != 0) {
            // From now on the window's own copy is what is shown.
            XSetWindowBackgroundPixmap(fDisplay, fWindow, None);
            fBackgroundWidth = fBackgroundHeight = 0;
        }
    }
    std::vector<ServerRect> rects = server::ClipDirtyRects(dirty, dirtyCount, width, height);
    if (rects.empty())
        return;
    WaitForShm();
    uint8* target = reinterpret_cast<uint8*>(fImage->data);
    server::CopyRects(target, fImage->bytes_per_line, bits, stride, rects);
    if (fArgb) {
        // A window with alpha takes premultiplied colours.
        for (const ServerRect& r : rects) {
            for (int32 y = r.top; y <= r.bottom; y++) {
                uint8* p = target + size_t(y) * size_t(fImage->bytes_per_line) + size_t(r.left) * 4;
                for (int32 x = r.left; x <= r.right; x++, p += 4) {
                    for (int c = 0; c < 3; c++)
                        p[c] = uint8((p[c] * p[3] + 127) / 255);
                }
            }
        }
    }
    if (!fMapped)
        return;
    if (rects.size() > kMaxPutsPerFrame) {
        ServerRect box = rects[0];
        for (const ServerRect& r : rects) {
            box.left = std::min(box.left, r.left);
            box.top = std::min(box.top, r.top);
            box.right = std::max(box.right, r.right);
            box.bottom = std::max(box.bottom, r.bottom);
        }
        rects.assign(1, box);
    }
    for (size_t i = 0; i < rects.size(); i++) {
        const ServerRect& r = rects[i];
        Put(r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1, i + 1 == rects.size());
    }
}

void X11Window::Repaint(int32 x, int32 y, int32 width, int32 height)
{
    // Where the first frame is the background, the X server has painted it already.
    const int32 imageWidth = fImage != nullptr ? fImage->width : fBackgroundWidth;
    const int32 imageHeight = fImage != nullptr ? fImage->height : fBackgroundHeight;
    const int32 right = x + width;
    const int32 bottom = y + height;

    const int32 copyRight = std::min(right, imageWidth);
    const int32 copyBottom = std::min(bottom, imageHeight);
    if (fImage != nullptr && copyRight > x && copyBottom > y)
        Put(x, y, copyRight - x, copyBottom - y, true);

    XSetForeground(fDisplay, fGC, kPanelPixel);
    if (right > imageWidth) {
        const int32 left = std::max(x, imageWidth);
        XFillRectangle(fDisplay, fWindow, fGC, left, y, unsigned(right - left), unsigned(height));
    }
    if (bottom > imageHeight) {
        const int32 top = std::max(y, imageHeight);
        const int32 fillRight = std::min(right, imageWidth);
        if (fillRight > x)
            XFillRectangle(fDisplay, fWindow, fGC, x, top, unsigned(fillRight - x), unsigned(bottom - top));
    }
}
