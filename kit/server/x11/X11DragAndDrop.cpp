/*
 * Sits between the backend, the XDND engine and DragExport. For a drag of the program, BeginDrag
 * turns the message into an offer and the engine runs it; the engine's requests for files come
 * back through the callbacks and go on to DragExport, whose answers return to the engine. Drops
 * from other programs become one FilesDropped event. fDragging gates the outgoing calls and is
 * cleared in DragEnded.
 */
#include "X11DragAndDrop.h"

#include "EntryPaths.h"

#include <AppDefs.h>

namespace server {

X11DragAndDrop::X11DragAndDrop(
    Display* display, std::function<uint32(Window)> dropWindow, std::function<void(BackendEvent&)> emit)
    : fDisplay(display)
    , fDropWindow(std::move(dropWindow))
    , fEmit(std::move(emit))
    , fEngine(display, *this)
{
}

void X11DragAndDrop::BeginDrag(const DragParams& params, Window source, Window image, Time time)
{
    if (fDragging)
        fEngine.CancelDrag();
    XdndDragParams offer;
    offer.source = source;
    offer.image = image;
    if (DragExport::IsCopyTargetDrag(params.message)) {
        if (fExport == nullptr)
            return;
        std::string clipName;
        params.message.FindString("be:clip_name", &clipName);
        // The export is begun before FileName is asked, since the name offered belongs to this
        // drag.
        fExport->BeginDrag(params.replyTo, clipName);
        offer.kind = XdndDragParams::Kind::DirectSave;
        offer.saveName = fExport->FileName();
    } else {
        entry_ref ref;
        for (int32 i = 0; params.message.FindRef("refs", i, &ref) == B_OK; i++)
            offer.paths.push_back(PathForRef(ref));
        if (offer.paths.empty())
            return;
        offer.kind = XdndDragParams::Kind::UriList;
    }
    fSource = source;
    // A zero source, or an engine that declines, leaves no drag, and Motion and EndDrag then do
    // nothing.
    fDragging = source != 0 && fEngine.BeginDrag(offer, time);
}

void X11DragAndDrop::Motion(int rootX, int rootY, Time time)
{
    if (fDragging)
        fEngine.DragMotion(rootX, rootY, time);
}

void X11DragAndDrop::EndDrag(bool offer, Time time)
{
    if (!fDragging)
        return;
    // fDragging is not touched here: after a release the target may still ask for files, and the
    // drag lasts until DragEnded.
    if (offer)
        fEngine.DragRelease(time);
    else
        fEngine.CancelDrag();
}

void X11DragAndDrop::WindowGoing(Window window)
{
    RemoveWindow(window);
    if (fDragging && window == fSource)
        fEngine.CancelDrag();
}

bool X11DragAndDrop::DropAllowedAt(Window window, int x, int y)
{
    // The position plays no part: a window takes drops everywhere or nowhere.
    return fDropWindow(window) != 0;
}

bool X11DragAndDrop::FilesDropped(Window window, int x, int y, const std::vector<std::string>& paths)
{
    const uint32 id = fDropWindow(window);
    if (id == 0 || paths.empty())
        return false;
    int rootX = x, rootY = y;
    Window child = 0;
    XTranslateCoordinates(fDisplay, window, DefaultRootWindow(fDisplay), x, y, &rootX, &rootY, &child);
    BackendEvent event;
    event.type = BackendEvent::Type::FilesDropped;
    event.window = id;
    event.where = BPoint(float(x), float(y));
    event.screenWhere = BPoint(float(rootX), float(rootY));
    event.paths = paths;
    fEmit(event);
    return true;
}

void X11DragAndDrop::DirectSaveRequested(const std::string& folder, const std::string& name)
{
    // The answer is given from a callback that holds `this`, so this object must outlive it.
    fExport->SaveInto(folder, name, [this](bool written) { fEngine.AnswerDirectSave(written); });
}

void X11DragAndDrop::FileRequested()
{
    fExport->ProvideFile([this](const std::optional<std::string>& path) { fEngine.AnswerFile(path); });
}

void X11DragAndDrop::FileDeleteRequested()
{
    fExport->DeleteFile();
}

void X11DragAndDrop::DragEnded(DragResult)
{
    fDragging = false;
    fSource = 0;
}

} // namespace server
