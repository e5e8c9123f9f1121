// BWindow: a window on the screen, its view tree, and the looper that runs it.
#pragma once

#include <InterfaceDefs.h>
#include <Looper.h>
#include <Point.h>
#include <Rect.h>
#include <SupportDefs.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class BButton;
class BMessage;
class BMessageRunner;
class BView;

namespace kit {
class ViewRoot;
class WindowSurface;
}

// A window is a looper. Its thread starts at the first Show(); messages posted
// before that (by the constructor, for instance) wait in its queue and are
// handled once the thread runs. When no thread can be had for it, Show() prints
// a one-line reason to standard error and ends the process with exit status 12
// (ENOMEM): a window that could never answer is not shown. The application knows its windows (be_app's
// CountWindows/WindowAt).
//
// The display: the constructor asks the display server for a window, built
// hidden. If no display can be opened, the constructor prints the server's
// one-line reason to standard error and ends the process with exit status 1.
//
// The frame is the content area in screen coordinates, both edges inside: a frame
// from 100 to 700 is 601 pixels wide. Bounds() is the same size at the origin.
//
// Updates: after each message it dispatches, the window's thread paints every
// invalid part of its views into the window's back buffer (see BView for the
// order) and hands the changed parts of the frame to the server, which keeps the
// last frame and repaints exposed areas from it on its own.
//
// Input: pointer messages go to the view under the pointer (or the view that
// captured the pointer with SetMouseEventMask), keys to the focus view. Before
// that, a key with the command modifier (Ctrl) is matched against the shortcuts;
// Tab and Shift+Tab move the focus among B_NAVIGABLE views in tree order; Enter
// presses the default button. Filters added with AddCommonFilter see every
// message first, so menu bars can take their shortcuts there.
class BWindow : public BLooper
{
public:
    BWindow(BRect frame, const char* title, window_type type, uint32 flags,
        uint32 workspace = B_CURRENT_WORKSPACE);
    BWindow(BRect frame, const char* title, window_look look, window_feel feel, uint32 flags,
        uint32 workspace = B_CURRENT_WORKSPACE);
    virtual ~BWindow(); // deletes every view still in the window

    // Closes the window and ends its thread. From the window's own thread the
    // call does not return (the window is deleted); from another thread the
    // caller must hold the window's lock, and the window is gone on return.
    virtual void Quit() override;
    // The close box asks this first (as a B_QUIT_REQUESTED message); true closes.
    virtual bool QuitRequested() override;

    virtual void Show();
    virtual void Hide();
    bool IsHidden() const; // Show and Hide nest: hidden while Hide calls outnumber Show calls
    void Minimize(bool minimize); // no effect: there is nothing to minimise to
    bool IsMinimized() const { return false; }
    void Activate(bool active = true);
    bool IsActive() const { return fActive; }

    // Hooks.
    virtual void DispatchMessage(BMessage* message, BHandler* target) override;
    virtual void MessageReceived(BMessage* message) override;
    virtual void WindowActivated(bool active);
    virtual void FrameMoved(BPoint newPosition);
    virtual void FrameResized(float newWidth, float newHeight);
    virtual void WorkspacesChanged(uint32 oldWorkspaces, uint32 newWorkspaces);

    // The views. The window owns the views added to it.
    void AddChild(BView* child, BView* before = nullptr);
    bool RemoveChild(BView* child);
    int32 CountChildren() const;
    BView* ChildAt(int32 index) const;
    BView* FindView(const char* name) const; // any view of the window, by name
    BView* FindView(BPoint point) const; // the top-most view at a point of the window
    BView* CurrentFocus() const { return fFocus; }
    BView* LastMouseMovedView() const { return fMouseView; }

    void UpdateIfNeeded(); // paints the invalid parts now
    bool NeedsUpdate() const;
    void Flush() const; // presents what was drawn
    void Sync() const; // presents, and returns once the display shows it
    void DisableUpdates();
    void EnableUpdates();

    void SetTitle(const char* title);
    const char* Title() const { return fTitle.c_str(); }
    BRect Bounds() const;
    BRect Frame() const { return fFrame; }
    void MoveBy(float dx, float dy);
    void MoveTo(BPoint where);
    void MoveTo(float x, float y) { MoveTo(BPoint(x, y)); }
    void ResizeBy(float dx, float dy);
    void ResizeTo(float width, float height); // width and height as BRect::Width()
    void SetSizeLimits(float minWidth, float maxWidth, float minHeight, float maxHeight);
    void GetSizeLimits(float* minWidth, float* maxWidth, float* minHeight, float* maxHeight) const;
    void CenterOnScreen();

    void SetWorkspaces(uint32 workspaces);
    uint32 Workspaces() const { return fWorkspaces; }

    window_type Type() const { return fType; }
    window_look Look() const { return fLook; }
    window_feel Feel() const { return fFeel; }
    uint32 Flags() const { return fFlags; }

    void ConvertToScreen(BPoint* point) const;
    BPoint ConvertToScreen(BPoint point) const;
    void ConvertFromScreen(BPoint* point) const;
    BPoint ConvertFromScreen(BPoint point) const;
    void ConvertToScreen(BRect* rect) const;
    BRect ConvertToScreen(BRect rect) const;
    void ConvertFromScreen(BRect* rect) const;
    BRect ConvertFromScreen(BRect rect) const;

    // Shortcuts: `key` (a character, compared without case) with the command key
    // and `modifiers` (any of B_SHIFT_KEY, B_OPTION_KEY, B_CONTROL_KEY; the command
    // key is implied) posts a copy of `message` to `target` (the window when nullptr).
    // The window owns the message; adding the same key and modifiers again replaces it.
    void AddShortcut(uint32 key, uint32 modifiers, BMessage* message);
    void AddShortcut(uint32 key, uint32 modifiers, BMessage* message, BHandler* target);
    void RemoveShortcut(uint32 key, uint32 modifiers);
    bool HasShortcut(uint32 key, uint32 modifiers) const;

    // The default button: Enter (without Ctrl or Alt) goes to its KeyDown wherever
    // the keyboard focus is; BButton::MakeDefault sets it. The button is a BView;
    // the template turns the pointer into one where BButton is known. The routing
    // lives in BWindow::_HandleKeyDown.
    template<typename Button = BButton> void SetDefaultButton(Button* button)
    {
        _SetDefaultButton(button, button);
    }
    void SetDefaultButton(std::nullptr_t) { _SetDefaultButton(nullptr, nullptr); }
    BButton* DefaultButton() const { return fDefaultButton; }

    // Pulse for views with B_PULSE_NEEDED, every `rate` microseconds (0 stops it);
    // 500 ms by default. Pulses run only while such a view is in the shown window.
    void SetPulseRate(bigtime_t rate);
    bigtime_t PulseRate() const { return fPulseRate; }

    // Kit-internal. The display server's id of this window; whether something
    // waits to be painted or presented (ask with the window locked).
    uint32 ServerWindowId() const { return fServerId; }
    bool HasPendingUpdate() const;
    // Kit-internal. The window is a dialog of `owner` (nullptr: of none), as alerts, file
    // panels and settings windows are: see DisplayServer::SetOwner. Call it before Show().
    void SetOwner(const BWindow* owner);

private:
    struct Port;
    struct Shortcut;

    void _Init(BRect frame, const char* title, window_look look, window_feel feel, uint32 flags,
        uint32 workspace, window_type type);
    void _SetDefaultButton(BButton* button, BView* asView);
    void _RequestUpdate();
    void _PaintInvalid();
    void _Present();
    void _HandleMouse(BMessage* message);
    void _HandleKeyDown(BMessage* message);
    void _HandleKeyUp(BMessage* message);
    bool _HandleShortcut(BMessage* message, const char* bytes, uint32 modifiers);
    void _HandleActivated(bool active);
    void _HandleResized(BMessage* message);
    void _Resize(float width, float height);
    void _NavigateFocus(bool forward);
    void _CollectViews(BView* parent, std::vector<BView*>* views, bool navigable) const;
    bool _HasView(BView* view) const;
    void _ViewRemoved(BView* view);
    void _ViewHidden(BView* view);
    void _SendPulse(BView* view);
    void _UpdatePulse();

    std::string fTitle;
    BRect fFrame;
    window_type fType = B_TITLED_WINDOW;
    window_look fLook = B_TITLED_WINDOW_LOOK;
    window_feel fFeel = B_NORMAL_WINDOW_FEEL;
    uint32 fFlags = 0;
    uint32 fWorkspaces = B_CURRENT_WORKSPACE;
    float fMinWidth = 0, fMaxWidth = 32768, fMinHeight = 0, fMaxHeight = 32768;
    uint32 fServerId = 0;
    int32 fShowLevel = 1; // > 0: hidden
    bool fThreadStarted = false;
    bool fQuitting = false;
    int32 fDispatching = 0; // > 0 while the window's thread is in DispatchMessage
    bool fActive = false;
    int32 fUpdatesDisabled = 0;
    bool fUpdateRequested = false; // an internal update message is queued

    std::unique_ptr<kit::WindowSurface> fSurface; // the back buffer the views draw into
    std::unique_ptr<Port> fPort; // the window as its views reach it
    kit::ViewRoot* fTopView = nullptr; // the parent of the window's top views; frame = bounds
    BView* fFocus = nullptr;
    BView* fMouseView = nullptr; // the view the pointer was last over
    BView* fCaptureView = nullptr; // the view that captured the pointer
    BPoint fMouseWhere; // window coordinates, from the latest pointer message
    uint32 fMouseButtons = 0;
    BButton* fDefaultButton = nullptr;
    BView* fDefaultButtonView = nullptr;
    std::vector<std::unique_ptr<Shortcut>> fShortcuts;

    bigtime_t fPulseRate = 500000;
    BMessageRunner* fPulseRunner = nullptr;
};
