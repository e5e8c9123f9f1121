// Backend: what the display server asks of a screen (X11, headless), and what a screen tells
// the server back. Every call is made on the server thread, except Wake.
#pragma once

#include "DisplayServer.h"

#include <string>
#include <vector>

namespace server {

class DragExport;

// Something that happened on the screen, reported to the server during Pump.
struct BackendEvent
{
    enum class Type {
        MouseDown, // a button went down: `buttons` holds the buttons now held
        MouseUp, // a button went up: `buttons` holds the buttons still held
        MouseMoved, // the pointer moved over the window (or anywhere, while it holds it)
        MouseExited, // the pointer left the window; `where` is the last point seen
        Wheel, // `wheelX`, `wheelY` in notches; positive y scrolls down
        KeyDown,
        KeyUp,
        Activated, // the window gained (`active`) or lost the keyboard focus
        CloseRequested, // the user asked to close the window
        Moved, // the window manager or the user moved the window: `screenWhere`
        Resized, // ... or resized it: `width`, `height` in pixels
        FilesDropped, // another program dropped files (`paths`, absolute) at `where`
    };

    Type type = Type::MouseMoved;
    uint32 window = 0;
    bigtime_t when = 0; // system_time() when the backend saw the event
    BPoint where; // content coordinates of `window`
    BPoint screenWhere; // screen coordinates
    uint32 buttons = 0;
    uint32 modifiers = 0;
    int32 clicks = 0; // MouseDown: 0 lets the server count clicks
    float wheelX = 0, wheelY = 0;
    std::string bytes; // KeyDown/KeyUp: UTF-8 text, or a key byte of AppDefs.h
    int32 key = 0; // the raw key code
    int32 rawChar = 0; // the byte of the key without modifiers
    int32 repeat = 0; // KeyDown: how many times an auto-repeated key has repeated
    bool active = false;
    int32 width = 0, height = 0;
    std::vector<std::string> paths;
};

// The server's side of the conversation, called on the server thread: from Pump, and from
// the backend calls themselves for what they cause at once (activation on Show, say).
class BackendListener
{
public:
    virtual ~BackendListener() = default;
    virtual void HandleEvent(const BackendEvent& event) = 0;
};

class Backend
{
public:
    virtual ~Backend() = default;

    // Opens the screen. B_OK, or an error with a one-line reason in `error`. Called once, on
    // the server thread.
    virtual status_t Open(std::string& error) = 0;
    // Sets up what the screen's windows need beyond the connection, which takes round trips
    // to the screen that a program need not wait for. Called once on the server thread after
    // a successful Open, as the program goes on, before any request is served.
    virtual void Settle() { }
    // The whole screen, origin at 0, 0.
    virtual BRect ScreenFrame() const = 0;
    // The whole-number scale the desktop asks programs to draw at (ScreenScale.h); after Open.
    virtual int32 DesktopScale() const = 0;
    // Where events go from now on; set once, before the server thread starts.
    virtual void SetListener(BackendListener& listener) = 0;

    // Makes a hidden window with the server's id `id`.
    virtual void CreateWindow(uint32 id, const WindowParams& params) = 0;
    // Removes the window (hiding it first; a grab it held goes).
    virtual void DestroyWindow(uint32 id) = 0;
    // Maps the window; a Normal or Modal window is activated, a Menu takes the grab.
    virtual void ShowWindow(uint32 id) = 0;
    // Unmaps the window; a Menu gives the grab back to the menu shown before it, if any.
    virtual void HideWindow(uint32 id) = 0;
    // Moves the content's left-top to (left, top) in screen coordinates.
    virtual void MoveWindow(uint32 id, int32 left, int32 top) = 0;
    // Resizes the content area to width x height pixels.
    virtual void ResizeWindow(uint32 id, int32 width, int32 height) = 0;
    // Sets the UTF-8 title.
    virtual void SetTitle(uint32 id, const std::string& title) = 0;
    // Applies the size limits and the resizable flag of `params` (a non-resizable window
    // keeps its current size).
    virtual void SetSizeLimits(uint32 id, const WindowParams& params) = 0;
    // Gives the window the keyboard focus and raises it.
    virtual void Activate(uint32 id) = 0;
    // The window belongs to `params.parent` from now on (see DisplayServer::SetOwner).
    virtual void SetOwner(uint32 id, const WindowParams& params) = 0;
    // Copies the dirty areas of the frame into the backend's copy of the window and shows
    // them (see DisplayServer::Present for the arguments); exposed areas are repainted from
    // that copy by the backend itself.
    virtual void Present(uint32 id, const uint8* bits, int32 width, int32 height, int32 stride,
        const ServerRect* dirty, int32 dirtyCount)
        = 0;
    // Returns once everything asked so far has reached the screen.
    virtual void Flush() = 0;

    // Owns the clipboard with `text`.
    virtual void SetClipboardText(const std::string& text) = 0;
    // The clipboard's text, "" when there is none or the owner does not answer in time.
    virtual std::string ClipboardText() = 0;
    // The same for the primary selection, the text selected last.
    virtual void SetPrimaryText(const std::string& text) = 0;
    virtual std::string PrimaryText() = 0;

    // Where copy-target drags have their files written (see DragExport.h); set once, before
    // the server thread starts.
    virtual void SetDragExport(DragExport& files) = 0;
    // A drag session starts; `imageWindow` is the DragImage window showing its picture (0
    // for none). Until EndDrag every pointer and key event goes to the server as if the
    // source window held them, and other programs are told about the drag.
    virtual void BeginDrag(const DragParams& params, uint32 imageWindow) = 0;
    // The pointer is at `screen` during the drag: the id of the program's window (not a
    // DragImage) under it, 0 when the spot belongs to no window of ours.
    virtual uint32 DragOver(BPoint screen) = 0;
    // The drag ends at `screen` (input is no longer held for it). With `offer` (a drop where
    // no window of ours is) the drop goes to the other program under the point, whose answer
    // goes to the drag's reply messenger; without, the drag is cancelled for other programs.
    virtual void EndDrag(BPoint screen, bool offer) = 0;

    // Waits up to `timeout` microseconds (B_INFINITE_TIMEOUT: no limit) for events or Wake,
    // and reports the events that came to the listener.
    virtual void Pump(bigtime_t timeout) = 0;
    // Any thread: makes a Pump in progress, or the next one, return soon.
    virtual void Wake() = 0;
};

} // namespace server
