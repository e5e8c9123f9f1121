// What the drag-and-drop engine tells the display backend. Every call is made on the thread
// that feeds the engine its events, from inside one of the engine's own calls.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

namespace server {

// How a drag that the program started ended for the other program.
enum class DragResult {
    Delivered, // direct save: the file was written and the target told so ('S');
               // a list: the target had it and finished with success
    Refused, // released where no target accepted the drag
    Failed, // the target finished with failure, or a direct save was answered 'E' or 'F'
    TimedOut, // the target stopped answering (no status, no finish, no request in time)
    Cancelled, // CancelDrag
};

class XdndCallbacks
{
public:
    virtual ~XdndCallbacks() = default;

    // Drop target. Whether a drop is welcome at (x, y), in `window`'s coordinates. Asked for
    // every position of a drag that offers files; answer quickly, from what the backend knows.
    virtual bool DropAllowedAt(Window window, int x, int y) = 0;
    // Files were dropped at (x, y) in `window`'s coordinates: absolute local paths, at least
    // one, in the sender's order (the sender's other URLs are already left out). Return true
    // when the drop is taken (the sender is told success).
    virtual bool FilesDropped(Window window, int x, int y, const std::vector<std::string>& paths) = 0;

    // Drag source, direct save. The target asks for the file `name` in `folder` (an existing
    // local folder; `name` a plain file name). Write it (or have it written) and call
    // XdndEngine::AnswerDirectSave exactly once, now or later; without an answer within the
    // save time-out the target is told the save failed.
    virtual void DirectSaveRequested(const std::string& folder, const std::string& name) = 0;
    // Drag source, the file a direct-save drag also offers in a list: a target asks for it,
    // the first time in this drag (perhaps during the motion). Have it written and call
    // XdndEngine::AnswerFile once, now or later; requests that come meanwhile wait for it.
    virtual void FileRequested() = 0;
    // A target that moved the file away (DELETE) asks for it to be removed.
    virtual void FileDeleteRequested() = 0;
    // A drag begun with XdndEngine::BeginDrag is over: called exactly once for each.
    virtual void DragEnded(DragResult result) = 0;
};

} // namespace server
