// X11Clipboard: one X selection holding text, CLIPBOARD (Ctrl+C, Ctrl+V) or PRIMARY (the text
// selected last, pasted with the middle button). Owning it, it answers other programs'
// requests for TARGETS, UTF8_STRING, TEXT and STRING; reading it, it converts the owner's text
// with a time limit and a size limit, INCR transfers included.
#pragma once

#include "X11Connection.h"

#include <SupportDefs.h>

#include <string>

class X11Clipboard
{
public:
    // Time allowed for the owner to answer, and for each part of an INCR transfer.
    static constexpr int kTimeoutMs = 1000;
    // The longest text taken from another program.
    static constexpr size_t kMaxTextBytes = 64 * 1024 * 1024;

    // `selection` is the selection's atom: the CLIPBOARD atom, or XA_PRIMARY.
    X11Clipboard(X11Connection& connection, Atom selection);
    ~X11Clipboard();
    X11Clipboard(const X11Clipboard&) = delete;
    X11Clipboard& operator=(const X11Clipboard&) = delete;

    // The hidden window that owns the selection and receives its answers.
    Window XWindow() const { return fWindow; }

    void SetText(const std::string& text);
    // The selection's text: ours when we own it, else the owner's; "" for none, a refusal,
    // no answer in time, or text that is too long.
    std::string Text();
    // Handles SelectionRequest and SelectionClear; false for other events.
    bool HandleEvent(const XEvent& event);

private:
    Time ServerTime();
    void Answer(const XSelectionRequestEvent& request);
    bool WaitForEvent(int type, XEvent& event);
    bool Convert(Atom target, std::string& text);
    bool ReadIncremental(std::string& text);

    X11Connection& fConnection;
    Display* fDisplay;
    Atom fSelection;
    Window fWindow;
    std::string fText;
    bool fOwned = false;
};
