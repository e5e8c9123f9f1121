// X11Window: one of the program's windows on the X server, with the server's copy of its last
// frame. The copy lives in an XImage (in shared memory when MIT-SHM works), so presenting and
// repainting an exposed area push pixels straight from it. A frame presented before the window
// is first shown is its background instead, until the next one.
#pragma once

#include "DisplayServer.h"
#include "X11Connection.h"

#include <X11/extensions/XShm.h>

#include <string>

class X11Window
{
public:
    // Creates the X window, hidden, with the hints of its kind. `owner` is the X window of
    // its parent (0 for none).
    X11Window(X11Connection& connection, uint32 id, const WindowParams& params, Window owner);
    ~X11Window();
    X11Window(const X11Window&) = delete;
    X11Window& operator=(const X11Window&) = delete;

    uint32 Id() const { return fId; }
    Window XWindow() const { return fWindow; }
    WindowKind Kind() const { return fKind; }
    bool IsMapped() const { return fMapped; }
    // A drag image shown with alpha (a compositing manager blends it).
    bool HasAlpha() const { return fArgb; }
    void SetMapped(bool mapped) { fMapped = mapped; }
    XIC InputContext() const { return fInputContext; }
    // Takes ownership of the window's input context, and listens to the events it needs.
    void SetInputContext(XIC context, long filterMask);

    // Where the server believes the content is, in screen coordinates.
    int32 Left() const { return fLeft; }
    int32 Top() const { return fTop; }
    int32 Width() const { return fWidth; }
    int32 Height() const { return fHeight; }
    // Records a position or size the X server reported; true when it differs from the
    // one known.
    bool NotePosition(int32 left, int32 top);
    bool NoteSize(int32 width, int32 height);
    // A window that can't be resized keeps the size it has, whatever a manager does.
    bool HasFixedSize() const { return !fResizable; }

    void Show();
    void Hide();
    void Move(int32 left, int32 top);
    void Resize(int32 width, int32 height);
    void SetTitle(const std::string& title);
    void SetSizeLimits(const WindowParams& params);
    // The X window of the owner (0 for none): a window with an owner is its dialog, kept
    // above it by the window manager and left out of the task bar. Set before mapping.
    void SetOwner(Window owner);
    Window Owner() const { return fOwner; }

    // Copies the frame's dirty areas into the stored copy and pushes them to the window.
    void Present(const uint8* bits, int32 width, int32 height, int32 stride, const ServerRect* dirty,
        int32 dirtyCount);
    // Repaints an area of the window from the stored copy (panel grey where it has none).
    void Repaint(int32 x, int32 y, int32 width, int32 height);
    // The X server has finished reading the shared memory of the last put.
    void ShmCompleted() { fShmPending = false; }

private:
    void SetHints(const WindowParams& params);
    void SetTypeHints();
    void SetSizeHints();
    void SetIcons(const std::vector<uint32>& icons);
    // Makes the frame the window's background, for the X server to paint as it maps it.
    void ShowAsBackground(const uint8* bits, int32 width, int32 height, int32 stride);
    bool AllocateImage(int32 width, int32 height);
    void FreeImage();
    void WaitForShm();
    void Put(int32 x, int32 y, int32 width, int32 height, bool notify);

    X11Connection& fConnection;
    Display* fDisplay;
    const uint32 fId;
    const WindowKind fKind;
    Window fWindow = 0;
    GC fGC = nullptr;
    XIC fInputContext = nullptr;
    long fEventMask = 0;
    bool fArgb = false;
    bool fMapped = false;
    bool fShown = false; // asked to be mapped at least once
    Window fOwner = 0;

    int32 fLeft, fTop, fWidth, fHeight;
    bool fResizable;
    float fMinWidth, fMaxWidth, fMinHeight, fMaxHeight;

    XImage* fImage = nullptr;
    // The size of the frame that is the window's background until it has a copy of its own.
    int32 fBackgroundWidth = 0, fBackgroundHeight = 0;
    XShmSegmentInfo fShmInfo {};
    bool fUsesShm = false;
    bool fShmPending = false;
};
