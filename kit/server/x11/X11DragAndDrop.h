// X11DragAndDrop: the X11 backend's side of drag and drop with other programs. It feeds the
// XDND engine (kit_xdnd), turns files dropped by other programs into FilesDropped events, and
// carries a direct save out: the drag's reply messenger gets B_COPY_TARGET with the folder and
// the name the target chose, and the target hears 'S' once the file appears there (written
// through a temporary file renamed into place, so it appears whole), 'E' when it does not
// appear in time.
#ifndef GYRELLE_SERVER_X11_DRAG_AND_DROP_H
#define GYRELLE_SERVER_X11_DRAG_AND_DROP_H

#include "Backend.h"

#include "XdndEngine.h"

#include <sys/types.h>

#include <functional>
#include <optional>

namespace server {

class X11DragAndDrop : public XdndCallbacks {
public:
    using Clock = std::chrono::steady_clock;
    // How long the program has to write a file asked for by a direct save; a little less
    // than the engine waits, so that the target always hears an answer from us.
    static constexpr std::chrono::milliseconds kSaveTimeout{9500};
    static constexpr std::chrono::milliseconds kSavePoll{50};

    // `dropWindow` gives the id of the program's window that takes drops for an X window (0
    // for none, which refuses them); `emit` hands an event to the server.
    X11DragAndDrop(Display* display, std::function<uint32(Window)> dropWindow,
                   std::function<void(BackendEvent&)> emit);

    void AddWindow(Window window) { fEngine.AddDropWindow(window); }
    void RemoveWindow(Window window) { fEngine.RemoveDropWindow(window); }

    // A drag of the program starts from `source`: offered to other programs as a direct save
    // when its message offers B_COPY_TARGET in "be:actions" (the name from "be:clip_name"),
    // as a list of files when it carries "refs", and not at all otherwise.
    void BeginDrag(const DragParams& params, Window source, Window image, Time time);
    void Motion(int rootX, int rootY, Time time);
    // The drag ends: `offer` releases it over another program, otherwise it is cancelled.
    void EndDrag(bool offer, Time time);
    // Before the window goes, a drag it is the source of is cancelled.
    void WindowGoing(Window window);

    bool HandleEvent(const XEvent& event) { return fEngine.HandleEvent(event); }
    void CheckTimeouts();
    std::optional<Clock::time_point> NextDeadline() const;

    // XdndCallbacks
    bool DropAllowedAt(Window window, int x, int y) override;
    bool FilesDropped(Window window, int x, int y, const std::vector<std::string>& paths) override;
    void DirectSaveRequested(const std::string& folder, const std::string& name) override;
    void DragEnded(DragResult result) override;

private:
    struct SaveWatch {
        std::string path;
        bool existed = false;  // the path named a file before the request...
        dev_t device = 0;      // ... this one
        ino_t inode = 0;
        Clock::time_point deadline;
    };

    Display* fDisplay;
    std::function<uint32(Window)> fDropWindow;
    std::function<void(BackendEvent&)> fEmit;
    XdndEngine fEngine;
    bool fDragging = false;
    Window fSource = 0;
    BMessenger fReplyTo;
    std::optional<SaveWatch> fSave;
};

}  // namespace server

#endif
