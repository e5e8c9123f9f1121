// HeadlessScreen: the control panel of the in-memory screen, used by the test harness. It
// injects input as a person would give it, lists the windows, reads back presented frames,
// composes screenshots, and plays other programs' windows (folder peers) for drag and drop.
//
// Every call may be made from any thread. Input is queued behind the requests made before it
// and handled on the server thread, like input from a real display; queries wait for the
// server thread and answer the state after every earlier request and input.
//
// Routing, the same as on X11: the pointer goes to the top-most visible window under it; while
// a button is held, to the window that got the press; while a Menu window is shown, to the
// Menu window under it, else to the last shown Menu. A press in a Normal, Modal or Floating
// window raises it, and activates it unless it is Floating. Keys go to the last shown Menu,
// else to the active window. Showing a Normal or Modal window raises and activates it; hiding
// the active window activates the top-most visible Normal or Modal window left.
// Stacking: DragImage windows above Menu windows, above Floating windows, above the rest; a
// window raised takes the windows it owns along above it, as a window manager does.
#pragma once

#include <AppDefs.h>
#include <DisplayServer.h>

#include <atomic>
#include <string>
#include <vector>

namespace server {
class HeadlessBackend;
class RequestQueue;
class WindowRegistry;
}

// 4 bytes a pixel, blue green red alpha, width * 4 bytes a row.
struct HeadlessImage
{
    int32 width = 0;
    int32 height = 0;
    std::vector<uint8> bits;

    bool IsValid() const { return width > 0 && height > 0; }
    // The pixel as 0xAARRGGBB; 0 outside the image.
    uint32 Pixel(int32 x, int32 y) const;
};

struct HeadlessWindow
{
    uint32 id = 0;
    std::string title;
    BRect frame; // content area, screen coordinates
    WindowKind kind = WindowKind::Normal;
    bool visible = false;
    bool active = false;
    bool peer = false; // another program's window (a folder peer)
    uint32 owner = 0; // the window it belongs to (DisplayServer::SetOwner), 0 for none
    BMessenger target; // invalid for peers
};

// A folder window of another program, as a file manager shows one. It takes copy-target drags
// (B_COPY_TARGET in "be:actions") by one of the two roads of X11 file managers, and the
// program's answers take the same road as on X11 (see DragExport.h).
struct FolderPeer
{
    enum class Road {
        DirectSave, // on the drop, asks the program to write the file into `directory` (as
                    // Nemo does)
        List, // asks for the drag's file at every position over it and on the drop, and
              // copies the file the drop is given into `directory` (as Thunar, Nautilus
              // and Dolphin do)
    };
    BRect frame;
    std::string directory; // absolute path of its folder
    std::string name; // direct save: the name it asks for; "" takes the proposed one
    Road road = Road::DirectSave;
    int32 saveRequests = 1; // direct save: how often it asks in one drop (a hostile
                            // target asks again)
    bool movesFile = false; // list: after copying the file, asks the program to delete
                            // it (DELETE), as a target does that moved it
};

struct HeadlessDrag
{
    bool started = false; // a drag session has been started
    bool active = false; // ... and is still in progress
    BMessage message;
    HeadlessImage image; // the drag image as given (alpha included)
    BPoint offset;
    bool blendAlpha = false;
    uint32 sourceWindow = 0;
};

class HeadlessScreen
{
public:
    // ---- Input, at screen points; "when" is the moment of the call.
    void MouseMove(BPoint screen, uint32 modifiers = 0);
    // `clicks` > 0 imposes the click count (a scripted double click is two presses with
    // clicks 1 and 2); 0 lets the server count by time and distance.
    void MouseDown(
        BPoint screen, uint32 buttons = B_PRIMARY_MOUSE_BUTTON, int32 clicks = 0, uint32 modifiers = 0);
    void MouseUp(BPoint screen, uint32 buttons = B_PRIMARY_MOUSE_BUTTON, uint32 modifiers = 0);
    // Wheel notches at the pointer; positive y scrolls down.
    void Wheel(float deltaX, float deltaY, uint32 modifiers = 0);
    // `bytes` is UTF-8 text or a key byte of AppDefs.h; `rawChar` < 0 takes the first byte
    // of `bytes`, a letter in lower case.
    void KeyDown(const std::string& bytes, int32 key = 0, uint32 modifiers = 0, int32 rawChar = -1);
    void KeyUp(const std::string& bytes, int32 key = 0, uint32 modifiers = 0, int32 rawChar = -1);
    // The user asks the window manager to close the window (its close button).
    void RequestClose(uint32 id);

    // ---- What the screen shows
    BRect Frame() const;
    // Every window, shown or hidden, peers included, top-most first.
    std::vector<HeadlessWindow> Windows() const;
    // The active window's id, 0 for none.
    uint32 ActiveWindow() const;
    // The window's last presented frame; an invalid image when none was presented.
    HeadlessImage ReadFrame(uint32 id) const;
    // The visible windows composed over the desktop colour in stacking order; a window shows
    // its last frame (panel grey where it has none), a DragImage is blended by its alpha when
    // its drag asked for it, a peer is white.
    HeadlessImage Screenshot() const;
    // B_OK, or B_ERROR when the file cannot be written.
    status_t WriteScreenshot(const std::string& path) const;
    static status_t WritePng(const HeadlessImage& image, const std::string& path);
    // True when the server has no request or input left to handle.
    bool IsIdle() const;

    // ---- Other programs
    // Adds a folder peer window on top of the others; returns its id.
    uint32 AddFolderPeer(const FolderPeer& peer);
    void RemoveFolderPeer(uint32 id);
    // Another program drops files (absolute paths) at a screen point, as a file manager does:
    // the window of ours under it gets B_SIMPLE_DATA with one "refs" item per file, marked
    // dropped and coming from elsewhere, "where" in its coordinates.
    void DropFiles(BPoint screen, const std::vector<std::string>& paths);
    // How many drags were dropped on the peer.
    int32 FolderPeerDrops(uint32 id) const;
    // What the program answered the peer so far, one letter a request in order: 'S' (saved)
    // or 'E' (refused or failed) for a direct save, 'F' (a file) or 'N' (none) for a list.
    std::string FolderPeerAnswers(uint32 id) const;
    // The paths of the files the peer was given in lists, in order.
    std::vector<std::string> FolderPeerFiles(uint32 id) const;
    // The last drag session started.
    HeadlessDrag LastDrag() const;

    // Made by the display server that runs on `backend`, from its request queue, its windows
    // and the counter of its window ids.
    HeadlessScreen(server::RequestQueue& queue, const server::WindowRegistry& windows,
        std::atomic<uint32>& nextId, server::HeadlessBackend& backend);

private:
    void PushKey(bool down, const std::string& bytes, int32 key, uint32 modifiers, int32 rawChar);

    server::RequestQueue& fQueue;
    const server::WindowRegistry& fWindows;
    std::atomic<uint32>& fNextId;
    server::HeadlessBackend& fBackend;
};
