// BAlert: a small modal window with a message and up to three buttons.
#pragma once

#include <Window.h>

#include <memory>
#include <string>

class BButton;
class BInvoker;

namespace kit {
class AlertView;
}

enum alert_type {
    B_EMPTY_ALERT = 0,
    B_INFO_ALERT,
    B_IDEA_ALERT,
    B_WARNING_ALERT,
    B_STOP_ALERT,
};

enum button_width {
    B_WIDTH_AS_USUAL, // each button as wide as its label needs, at least 75 pixels
    B_WIDTH_FROM_WIDEST, // every button as wide as the widest one
    B_WIDTH_FROM_LABEL, // each button just as wide as its label needs
};

// The alert is a window of its own (a Modal window of the display server) with the text
// wrapped to its width beside the type's icon, and its buttons in a row at the bottom
// right, button0 leftmost (an alert given no button0 gets an "OK" button). The last button
// is the default one: Enter presses it. A key set
// with SetShortcut presses its button (B_ESCAPE for a cancel button); Tab moves among the
// buttons and the space bar presses the focused one. `title` may be nullptr (no title).
// The cancel button is the one with the shortcut B_ESCAPE, or else the last one (the only
// one of a one-button alert): Escape and the window manager's close button press it.
//
// Opened from a window's thread, the alert belongs to that window: it closes the window's
// open menus first (they would keep the pointer and the keys from the alert), stays above
// it, takes its input while shown (BWindow::SetOwner) and gives the focus back when it
// closes.
//
// Go() shows the alert, centred over the window of the calling thread (or over the screen
// when the caller is no window's thread), blocks the calling thread until a button is
// pressed, returns that button's index and deletes the alert. It may be called from any
// thread: a window's own thread (that window keeps its last picture on screen while its
// thread waits; the display server repaints it), a spawned thread, the main thread. The
// alert runs its own looper thread, so the caller holding its window's lock does not block
// it. The wait is a cancellation point: a thread killed in Go() unwinds and leaves the
// alert open. Go(invoker) shows the alert and returns at once; the press then sends a copy
// of the invoker's message with "which" (int32, the button index) to its target, and the
// alert deletes itself and the invoker.
class BAlert : public BWindow
{
public:
    BAlert(const char* title, const char* text, const char* button0, const char* button1 = nullptr,
        const char* button2 = nullptr, button_width width = B_WIDTH_AS_USUAL, alert_type type = B_INFO_ALERT);
    virtual ~BAlert();

    virtual void MessageReceived(BMessage* message) override;
    virtual void DispatchMessage(BMessage* message, BHandler* handler) override;
    virtual bool QuitRequested() override;

    void SetShortcut(int32 index, char key);
    char Shortcut(int32 index) const;

    int32 Go();
    status_t Go(BInvoker* invoker);

    BButton* ButtonAt(int32 index) const;
    int32 CountButtons() const { return fButtonCount; }
    // Kit extensions: the alert's text as given, and its type.
    const char* Text() const { return fText.c_str(); }
    alert_type Type() const { return fType; }

private:
    struct GoState;

    void _Layout(const char* labels[3], button_width width);
    void _Press(int32 index);
    int32 _CancelIndex() const;
    void _Open();
    void _Place(const BWindow* caller);

    std::string fText;
    alert_type fType;
    kit::AlertView* fView = nullptr;
    BButton* fButtons[3] = {nullptr, nullptr, nullptr};
    char fShortcuts[3] = {0, 0, 0};
    int32 fButtonCount = 0;
    std::shared_ptr<GoState> fGoState;
    BInvoker* fInvoker = nullptr;
    bool fPressed = false;
};
