// XdndEngine: drag and drop with other programs on one X display. It is the drop target of
// XDND version 5 for files (text/uri-list) on the windows it is given, and the source of drags
// that other programs receive, by direct save (XDS) or as a text/uri-list. It knows nothing of
// the display server: the X11 backend feeds it events and calls, and hears back through
// XdndCallbacks.
//
// Integration contract for the backend:
//  - One engine per Display, made after XOpenDisplay, destroyed before XCloseDisplay. Every
//    call, and every callback, happens on the thread that reads the display's events. The
//    destructor abandons a drag in progress without calling back.
//  - Install an X error handler that does not exit: the other program's windows may vanish at
//    any moment of a conversation (BadWindow, BadAtom, BadMatch are to be ignored).
//  - Events: offer every ClientMessage, SelectionRequest, SelectionNotify and PropertyNotify to
//    HandleEvent before handling it yourself; when it returns true the event was the engine's.
//    PropertyNotify events may come for windows of other programs (the engine watches them
//    while it hands over a large list). No other event is needed.
//  - Time: after each batch of events, and whenever the wait for events ends, call
//    CheckTimeouts(); never wait for events past NextDeadline().
//  - Drop target: AddDropWindow for each top-level client window once it exists,
//    RemoveDropWindow before destroying it. Drops arrive through DropAllowedAt and
//    FilesDropped.
//  - Drag source: the backend holds the pointer and keyboard grab of the drag itself (with the
//    drag image) and tells the engine what happens:
//      BeginDrag when the drag starts (the time of the event that started it, or CurrentTime);
//      DragMotion at every motion, wherever the pointer is (over the program's own drop
//        windows the engine offers nothing, and leaves the target it had);
//      on the button's release, DragRelease when the pointer is over no window of the program,
//        CancelDrag when it is (the server delivers that drop itself);
//      CancelDrag on Escape, and before destroying the drag's source window.
//    The grab can go at the release: the engine finishes the conversation alone and ends with
//    DragEnded, exactly once per successful BeginDrag (perhaps from inside one of these calls).
//    A direct save asks DirectSaveRequested(folder, name); the backend has the file written
//    and answers AnswerDirectSave(written), at once or later. A request for the list of a
//    direct-save drag asks FileRequested() once per drag; the backend has the file written
//    and answers AnswerFile(path), at once or later.
//
// Which road a drag takes: a direct-save drag offers XdndDirectSave0 and text/uri-list of a
// file written on the first request for it. Nemo takes direct save; Thunar, pcmanfm, Caja,
// Nautilus 43, Dolphin and GIMP take the list and copy (or open) the file themselves (see
// docs/drag-and-drop.md). A UriList drag offers files written beforehand.
#pragma once

#include "XdndAtoms.h"
#include "XdndCallbacks.h"
#include "XdndSource.h"
#include "XdndTarget.h"
#include "XdndTimeouts.h"

#include <chrono>
#include <optional>
#include <string>

namespace server {

class XdndEngine
{
public:
    using Clock = std::chrono::steady_clock;

    XdndEngine(Display* display, XdndCallbacks& callbacks, const XdndTimeouts& timeouts = XdndTimeouts());
    XdndEngine(const XdndEngine&) = delete;
    XdndEngine& operator=(const XdndEngine&) = delete;

    // Announces `window` (a top-level client window of ours) as a drop target, or stops it.
    void AddDropWindow(Window window);
    void RemoveDropWindow(Window window);

    // Starts a drag; false (and nothing happens, DragEnded included) when one is in progress,
    // the offer is malformed (a save name that is no plain file name, a path that is not
    // absolute, no path at all) or XdndSelection cannot be owned.
    bool BeginDrag(const XdndDragParams& params, Time time);
    void DragMotion(int rootX, int rootY, Time time);
    void DragRelease(Time time);
    void CancelDrag();
    // The answer to DirectSaveRequested: whether the file is written. False when no save is
    // waiting for one (it was answered already, or timed out).
    bool AnswerDirectSave(bool written);
    // The answer to FileRequested: the file's absolute path, or nullopt when it could not be
    // written. False when no request waits for one.
    bool AnswerFile(const std::optional<std::string>& path);
    bool IsDragging() const { return fSource.IsDragging(); }

    bool HandleEvent(const XEvent& event);
    void CheckTimeouts();
    std::optional<Clock::time_point> NextDeadline() const;

    // This machine's name, the host that file URLs may name besides "localhost".
    const std::string& Hostname() const { return fHostname; }

private:
    Display* fDisplay;
    XdndAtoms fAtoms;
    std::string fHostname;
    XdndTarget fTarget;
    XdndSource fSource;
};

} // namespace server
