// X11Backend: the display server's screen on an X server, through plain Xlib. Frames go out
// by MIT-SHM where it works and XPutImage otherwise; keys come through the input method; the
// clipboard is the CLIPBOARD selection. Menus and drag images are override-redirect windows.
// Windows land where the program asks, with or without a window manager.
#pragma once

#include "Backend.h"
#include "X11Connection.h"

#include <map>
#include <memory>
#include <vector>

class X11Clipboard;
class X11Keyboard;
class X11Window;

namespace server {

class X11DragAndDrop;

class X11Backend : public Backend
{
public:
    // `displayName` as in $DISPLAY; `allowShm` false always uses XPutImage.
    explicit X11Backend(std::string displayName, bool allowShm = true);
    ~X11Backend() override;

    status_t Open(std::string& error) override;
    void Settle() override;
    BRect ScreenFrame() const override;
    int32 DesktopScale() const override;
    void SetListener(BackendListener& listener) override;
    void CreateWindow(uint32 id, const WindowParams& params) override;
    void DestroyWindow(uint32 id) override;
    void ShowWindow(uint32 id) override;
    void HideWindow(uint32 id) override;
    void MoveWindow(uint32 id, int32 left, int32 top) override;
    void ResizeWindow(uint32 id, int32 width, int32 height) override;
    void SetTitle(uint32 id, const std::string& title) override;
    void SetSizeLimits(uint32 id, const WindowParams& params) override;
    void Activate(uint32 id) override;
    void SetOwner(uint32 id, const WindowParams& params) override;
    void Present(uint32 id, const uint8* bits, int32 width, int32 height, int32 stride,
        const ServerRect* dirty, int32 dirtyCount) override;
    void Flush() override;
    void SetPrimaryText(const std::string& text) override;
    std::string PrimaryText() override;
    void SetClipboardText(const std::string& text) override;
    std::string ClipboardText() override;
    void SetDragExport(DragExport& files) override;
    void BeginDrag(const DragParams& params, uint32 imageWindow) override;
    uint32 DragOver(BPoint screen) override;
    void EndDrag(BPoint screen, bool offer) override;
    void Pump(bigtime_t timeout) override;
    void Wake() override;

    // Whether frames go through shared memory (after the first frame a window keeps a copy of,
    // which tries it).
    bool UsesShm() const { return fConnection.ShmInUse(); }

private:
    X11Window* Find(uint32 id) const;
    X11Window* FindByXWindow(Window window) const;
    bool Dispatch();
    void HandleEvent(XEvent& event);
    // Sets the keyboard up the first time it is called, and gives every window its input context.
    void StartKeyboard();
    void HandleConfigure(X11Window& window, const XConfigureEvent& event);
    void HandleFocus(X11Window& window, const XFocusChangeEvent& event);
    void HandleKey(X11Window& window, XKeyEvent& event);
    void HandleButton(X11Window& window, const XButtonEvent& event);
    void HandleMotion(X11Window& window, XMotionEvent event);
    void HandleClientMessage(X11Window& window, const XClientMessageEvent& event);
    void Emit(BackendEvent& event);
    void EmitPointer(BackendEvent::Type type, X11Window& window, int x, int y, int rootX, int rootY,
        uint32 buttons, unsigned int state);
    uint32 PointerTarget(X11Window& window, int rootX, int rootY) const;
    void GrabInput(Window window);
    void UpdateGrab();
    bool WindowManagerRunning();
    void Focus(X11Window& window);
    void Raise(X11Window& window);
    uint32 WindowAt(int x, int y);

    std::string fDisplayName;
    bool fAllowShm;
    X11Connection fConnection;
    int fWidth = 0, fHeight = 0;
    BackendListener* fListener = nullptr;
    std::unique_ptr<X11Keyboard> fKeyboard;
    std::unique_ptr<X11Clipboard> fClipboard;
    std::unique_ptr<X11Clipboard> fPrimary;
    std::unique_ptr<X11DragAndDrop> fDragAndDrop;
    Time fLastTime = CurrentTime; // of the latest input event, for the drag protocol
    std::map<uint32, std::unique_ptr<X11Window>> fWindows;
    std::map<Window, uint32> fIds;
    std::vector<uint32> fMenus; // shown Menu windows, in the order they were shown
    uint32 fActive = 0;
    bool fDragging = false;
    uint32 fDragSource = 0;
    uint32 fDragImage = 0;
    int fWakePipe[2] = {-1, -1};
};

} // namespace server
