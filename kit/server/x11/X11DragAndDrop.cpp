#include "X11DragAndDrop.h"

#include "EntryPaths.h"

#include <AppDefs.h>

#include <sys/stat.h>

namespace server {

namespace {

bool OffersCopy(const BMessage& message)
{
    int32 action = 0;
    for (int32 i = 0; message.FindInt32("be:actions", i, &action) == B_OK; i++) {
        if (uint32(action) == B_COPY_TARGET)
            return true;
    }
    return false;
}

}  // namespace

X11DragAndDrop::X11DragAndDrop(Display* display, std::function<uint32(Window)> dropWindow,
                               std::function<void(BackendEvent&)> emit)
    : fDisplay(display),
      fDropWindow(std::move(dropWindow)),
      fEmit(std::move(emit)),
      fEngine(display, *this)
{
}

void X11DragAndDrop::BeginDrag(const DragParams& params, Window source, Window image, Time time)
{
    if (fDragging)
        fEngine.CancelDrag();
    XdndDragParams offer;
    offer.source = source;
    offer.image = image;
    if (OffersCopy(params.message)) {
        offer.kind = XdndDragParams::Kind::DirectSave;
        params.message.FindString("be:clip_name", &offer.saveName);
    } else {
        entry_ref ref;
        for (int32 i = 0; params.message.FindRef("refs", i, &ref) == B_OK; i++)
            offer.paths.push_back(PathForRef(ref));
        if (offer.paths.empty())
            return;
        offer.kind = XdndDragParams::Kind::UriList;
    }
    fReplyTo = params.replyTo;
    fSource = source;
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
    SaveWatch watch;
    watch.path = folder + (folder.size() > 0 && folder.back() == '/' ? "" : "/") + name;
    struct stat before {};
    if (stat(watch.path.c_str(), &before) == 0) {
        watch.existed = true;
        watch.device = before.st_dev;
        watch.inode = before.st_ino;
    }
    watch.deadline = Clock::now() + kSaveTimeout;

    BMessage request(B_COPY_TARGET);
    const entry_ref directory = RefForPath(folder);
    request.AddRef("directory", &directory);
    request.AddString("name", name);
    if (fReplyTo.SendMessage(&request) != B_OK) {
        fEngine.AnswerDirectSave(false);
        return;
    }
    fSave = watch;
}

void X11DragAndDrop::DragEnded(DragResult result)
{
    fDragging = false;
    fSource = 0;
    fSave.reset();
}

void X11DragAndDrop::CheckTimeouts()
{
    fEngine.CheckTimeouts();
    if (!fSave)
        return;
    // The file counts as written once the name stands for a file it did not stand for
    // before: a new one, or one renamed over the old.
    struct stat now {};
    const bool written = stat(fSave->path.c_str(), &now) == 0 && S_ISREG(now.st_mode)
        && (!fSave->existed || now.st_dev != fSave->device || now.st_ino != fSave->inode);
    if (written || Clock::now() >= fSave->deadline) {
        fSave.reset();
        fEngine.AnswerDirectSave(written);
    }
}

std::optional<X11DragAndDrop::Clock::time_point> X11DragAndDrop::NextDeadline() const
{
    std::optional<Clock::time_point> deadline = fEngine.NextDeadline();
    if (fSave) {
        const Clock::time_point poll = std::min(Clock::now() + kSavePoll, fSave->deadline);
        deadline = deadline ? std::min(*deadline, poll) : poll;
    }
    return deadline;
}

}  // namespace server
