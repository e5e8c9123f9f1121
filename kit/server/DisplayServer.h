// DisplayServer: the one thread that owns the screen (an X11 connection or the headless
// screen), the registry of the program's windows, input routing and drag sessions.
//
// Threads. Every public call may be made from any thread. A call only enqueues a request and
// wakes the server thread (a pipe its event loop waits on); calls that answer something or
// that must not return early (Present, Sync, the clipboard, the headless queries) wait for
// the server thread to have handled the request. The server thread never takes a looper's
// lock and never calls application code: it reaches windows only by posting messages to the
// BMessenger given at CreateWindow, never blocking on a full queue.
//
// What the server posts to a window's target (codes and fields in AppDefs.h):
//   B_MOUSE_DOWN, B_MOUSE_UP, B_MOUSE_MOVED  "when", "where" (content coordinates),
//       "screen_where", "buttons", "modifiers", "clicks" (down only). While a button is held
//       the window that got the press gets every pointer event until the last release, also
//       outside its frame. When the pointer leaves a window it gets one B_MOUSE_MOVED with a
//       "where" outside its bounds. During a drag, B_MOUSE_MOVED also carries the drag message
//       as "be:drag_message".
//   B_MOUSE_WHEEL_CHANGED  "when", "be:wheel_delta_x", "be:wheel_delta_y".
//   B_KEY_DOWN, B_KEY_UP  "when", "bytes", "key", "raw_char", "modifiers" (and
//       "be:key_repeat" on auto-repeated downs), to the active window, or to the shown Menu
//       window holding the grab.
//   B_WINDOW_ACTIVATED "active"; B_QUIT_REQUESTED (the user closed a closable window);
//   B_WINDOW_MOVED "where"; B_WINDOW_RESIZED "width", "height" (when the window manager or
//       the user changed the frame; a change asked for through this API is not echoed).
//   Drops of the program's drags: the drag message itself, marked dropped (WasDropped;
//       DropPoint in screen coordinates, with the image offset), with "where" in content
//       coordinates; its return address is the drag's reply messenger.
//   Files dropped by other programs: B_SIMPLE_DATA with "refs" (an entry_ref per file) and
//       "where", marked dropped and coming from another program (IsSourceRemote).
// Ctrl is the command modifier (B_COMMAND_KEY | B_CONTROL_KEY; "bytes" then holds the
// unshifted key, e.g. "q" for Ctrl+Q), Alt is B_OPTION_KEY.
#pragma once

#include <Message.h>
#include <Messenger.h>
#include <Point.h>
#include <Rect.h>
#include <SupportDefs.h>

#include <atomic>
#include <latch>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class HeadlessScreen;

namespace server {
class Backend;
class DragExport;
class HeadlessBackend;
class RequestQueue;
class WindowRegistry;
}

// A rectangle of whole pixels; both edges are inside, like BRect.
struct ServerRect
{
    int32 left, top, right, bottom;
};

enum class WindowKind {
    Normal, // a document window with a title bar
    Modal, // an alert: a normal window, transient for its parent when it has one
    Floating, // a panel that stays above its parent
    Menu, // override-redirect, on top of everything; while shown it grabs the pointer
          // and the keyboard, and a click outside it is delivered to it (in its own
          // coordinates, outside its bounds) so that it can close itself. While several
          // menus are shown the pointer goes to the Menu window under it, else to the
          // last shown one, which also gets the keys.
    DragImage, // override-redirect, input-transparent: the picture that follows a drag
};

struct WindowParams
{
    BRect frame; // content area in screen coordinates: origin = left/top,
                 // width = IntegerWidth() + 1, height = IntegerHeight() + 1
    std::string title; // UTF-8
    WindowKind kind = WindowKind::Normal;
    bool resizable = true;
    bool zoomable = true;
    bool closable = true;
    float minWidth = 0, maxWidth = 1e6f, minHeight = 0, maxHeight = 1e6f; // content pixels
    BMessenger target; // input, close requests and drops are posted here
    uint32 parent = 0; // server id of the owner window, 0 for none (see SetOwner)
    // The application's icons for the window manager: square icons, each as its size and then
    // size * size pixels row by row, 0xAARRGGBB; null for none. Menus and drag images show none.
    std::shared_ptr<const std::vector<uint32>> icons;
};

// A drag session, started while a mouse button is held (BView::DragMessage).
struct DragParams
{
    BMessage message; // what a drop delivers (a copy is posted to the drop window)
    std::vector<uint8> bits; // the drag image: blue, green, red, alpha; width * 4 bytes a
                             // row; empty for no image
    int32 width = 0;
    int32 height = 0;
    BPoint offset; // the point of the image that lies under the pointer
    bool blendAlpha = false; // blend the image by its alpha (B_OP_BLEND), else opaque
    uint32 sourceWindow = 0; // server id of the window the drag starts from
    BMessenger replyTo; // where a drop target's answer (B_COPY_TARGET, ...) is sent
};

class DisplayServer
{
public:
    // The program's server, started (thread and backend) on first use. The backend is the
    // headless screen after UseHeadless() or with GYRELLE_BACKEND=headless in the
    // environment, otherwise X11 on $DISPLAY. It lives until the process ends.
    static DisplayServer& Default();
    // Selects the headless backend for Default(); call before its first use.
    static void UseHeadless(int32 screenWidth = 1280, int32 screenHeight = 800);

    // A server of its own on `backend` (tests and benchmarks); starts its thread. The
    // destructor stops the thread and closes the backend; windows still registered vanish.
    // On a headless backend the server offers its control API, Headless().
    //
    // The thread opens the backend (the connection to the X server) while the caller goes on,
    // so that a program builds its first window meanwhile; requests made before it is open
    // wait in the queue. InitCheck(), InitError(), ScreenFrame(), Scale() and Headless() wait
    // for the opening to end.
    explicit DisplayServer(std::unique_ptr<server::Backend> backend);
    explicit DisplayServer(std::unique_ptr<server::HeadlessBackend> backend);
    ~DisplayServer();
    DisplayServer(const DisplayServer&) = delete;
    DisplayServer& operator=(const DisplayServer&) = delete;

    // B_OK, or B_ERROR when no display could be opened (every other call then does nothing).
    status_t InitCheck() const;
    // A one-line reason for a failed InitCheck, e.g. "cannot open display :0"; "" when fine.
    const char* InitError() const;

    // Registers a hidden window and returns its id (> 0; ids are never reused).
    uint32 CreateWindow(const WindowParams& params);
    void DestroyWindow(uint32 id);
    // Show activates a Normal or Modal window (and a Menu window takes the grab).
    void ShowWindow(uint32 id);
    void HideWindow(uint32 id);
    void MoveWindow(uint32 id, BPoint screenLeftTop);
    void ResizeWindow(uint32 id, int32 width, int32 height);
    void SetTitle(uint32 id, const char* title);
    // In content pixels, like WindowParams' limits.
    void SetSizeLimits(uint32 id, float minWidth, float maxWidth, float minHeight, float maxHeight);
    void Activate(uint32 id);
    // The window belongs to `owner` (0: to none). The window manager keeps it above its
    // owner, with no task-bar entry of its own. While a Modal window is shown its owner is
    // blocked: a press or a wheel turn in the owner activates the Modal window instead, and
    // keys meant for the owner go to it. When an owned window that has the focus is hidden,
    // the focus goes back to its owner.
    void SetOwner(uint32 id, uint32 owner);

    // Copies the dirty areas of a finished frame (4 bytes a pixel, blue green red alpha,
    // `stride` bytes a row) into the server's copy of the window and shows them. `dirty` are
    // rectangles in the frame's coordinates (clipped to it); nullptr means the whole frame.
    // A frame whose size differs from the last one is copied whole. Returns once copied, so
    // the caller may reuse its buffer. Exposed areas are repainted from the server's copy
    // without asking the window.
    void Present(uint32 id, const uint8* bits, int32 width, int32 height, int32 stride,
        const ServerRect* dirty, int32 dirtyCount);
    // Returns once every request made so far has reached the display.
    void Sync();

    BRect ScreenFrame() const;
    // Device pixels a pixel of the kit, along each axis: the desktop's scale. Windows are
    // placed and sized, and input comes, in the kit's pixels; frames come at this scale.
    int32 Scale() const;

    // The clipboard: the X11 CLIPBOARD selection (text as UTF8_STRING), an in-process
    // one when headless. SetClipboardText returns once the clipboard is ours. ClipboardText
    // answers "" when there is no text or when the owner does not answer within a second.
    void SetClipboardText(const std::string& text);
    std::string ClipboardText();
    // The primary selection of X, the same way: PRIMARY, the text selected last, which a
    // middle click pastes (an in-process one when headless).
    void SetPrimaryText(const std::string& text);
    std::string PrimaryText();

    // Starts a drag session. The image follows the pointer until the buttons are released
    // (a drop) or Escape is pressed (cancelled). A drop on one of the program's windows
    // posts the message there (see above) and the source window gets its B_MOUSE_UP; a drop
    // elsewhere is offered to the program under the pointer (X11 drag and drop; on the
    // headless screen, its folder peers). A new drag cancels one in progress.
    void StartDrag(DragParams params);

    // The control API of the headless screen, nullptr for other backends.
    HeadlessScreen* Headless() const;

    // True when no request is queued or being handled (the harness's idle wait).
    bool IsIdle() const;

private:
    DisplayServer(std::unique_ptr<server::Backend> backend, server::HeadlessBackend* headless);
    // The server thread: opens the backend, ends the wait of fOpening, and then settles the
    // backend and sets up what serves it; false when the backend could not be opened.
    bool Open(std::unique_ptr<server::Backend> backend, server::HeadlessBackend* headless);
    void ServerLoop();
    // Waits until the server thread has opened the backend or failed to; a thread that failed
    // has ended, and is joined.
    void WaitOpened() const;
    // Wakes the server thread's event loop; before the backend is open there is none to wake,
    // and the requests queued meanwhile run as soon as it is.
    void Wake();

    std::unique_ptr<server::Backend> fBackend;
    std::unique_ptr<server::RequestQueue> fQueue; // shared by every thread
    std::unique_ptr<server::WindowRegistry> fWindows; // the server thread's alone
    std::unique_ptr<server::DragExport> fDragExport; // the server thread's alone
    std::unique_ptr<HeadlessScreen> fHeadless;
    std::string fInitError;
    BRect fScreenFrame;
    int32 fScale = 1;
    std::atomic<uint32> fNextId {1};
    std::atomic<bool> fWakes {false}; // once the backend is open
    std::latch fOpening {1};
    mutable std::thread fThread;
    mutable std::once_flag fJoinedAfterFailure;
};
