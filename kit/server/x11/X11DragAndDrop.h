// X11DragAndDrop: the X11 backend's side of drag and drop with other programs. It feeds the
// XDND engine (kit_xdnd), turns files dropped by other programs into FilesDropped events, and
// has the files of a copy-target drag written through DragExport: for a direct save where the
// target says (the target hears 'S' once the program has written it, 'E' at once when it
// refused or failed), and for the list in the drag's private folder.
#pragma once

#include "Backend.h"
#include "DragExport.h"

#include "XdndEngine.h"

#include <functional>
#include <optional>

namespace server {

class X11DragAndDrop : public XdndCallbacks
{
public:
    using Clock = std::chrono::steady_clock;

    // `dropWindow` gives the id of the program's window that takes drops for an X window (0
    // for none, which refuses them); `emit` hands an event to the server.
    X11DragAndDrop(
        Display* display, std::function<uint32(Window)> dropWindow, std::function<void(BackendEvent&)> emit);

    // Where copy-target drags have their files written; set before the first drag.
    void SetExport(DragExport& files) { fExport = &files; }
    void AddWindow(Window window) { fEngine.AddDropWindow(window); }
    void RemoveWindow(Window window) { fEngine.RemoveDropWindow(window); }

    // A drag of the program starts from `source`: offered to other programs as a direct save
    // and a list of a file written on request when its message offers B_COPY_TARGET in
    // "be:actions" (named after "be:clip_name"), as a list of files when it carries "refs",
    // and not at all otherwise.
    void BeginDrag(const DragParams& params, Window source, Window image, Time time);
    void Motion(int rootX, int rootY, Time time);
    // The drag ends: `offer` releases it over another program, otherwise it is cancelled.
    void EndDrag(bool offer, Time time);
    // Before the window goes, a drag it is the source of is cancelled.
    void WindowGoing(Window window);

    bool HandleEvent(const XEvent& event) { return fEngine.HandleEvent(event); }
    void CheckTimeouts() { fEngine.CheckTimeouts(); }
    std::optional<Clock::time_point> NextDeadline() const { return fEngine.NextDeadline(); }

    // XdndCallbacks
    bool DropAllowedAt(Window window, int x, int y) override;
    bool FilesDropped(Window window, int x, int y, const std::vector<std::string>& paths) override;
    void DirectSaveRequested(const std::string& folder, const std::string& name) override;
    void FileRequested() override;
    void FileDeleteRequested() override;
    void DragEnded(DragResult result) override;

private:
    Display* fDisplay;
    std::function<uint32(Window)> fDropWindow;
    std::function<void(BackendEvent&)> fEmit;
    XdndEngine fEngine;
    DragExport* fExport = nullptr;
    bool fDragging = false;
    Window fSource = 0;
};

} // namespace server
