/*
 * Joins the two halves of drag and drop, the target that receives files and the source that offers
 * them, behind one object. Calls about drop windows go to fTarget and calls about an outgoing drag
 * to fSource, while events and time-outs may concern either. The source also asks the target half
 * which windows are the program's own, so that it offers them nothing.
 */
#include "XdndEngine.h"

#include <unistd.h>

namespace server {

namespace {

    std::string ThisHostname()
    {
        // One byte is held back from gethostname, so a name cut to fit still ends in NUL.
        char name[256] = {};
        if (gethostname(name, sizeof(name) - 1) != 0)
            return std::string();
        return name;
    }

} // namespace

// Both halves are built from fAtoms and fHostname, so those members must stay declared before
// fTarget and fSource.
XdndEngine::XdndEngine(Display* display, XdndCallbacks& callbacks, const XdndTimeouts& timeouts)
    : fDisplay(display)
    , fAtoms(display)
    , fHostname(ThisHostname())
    , fTarget(display, fAtoms, callbacks, fHostname, timeouts.dropData)
    , fSource(display, fAtoms, callbacks, fHostname, timeouts,
          [this](Window window) { return fTarget.IsDropWindow(window); })
{
}

void XdndEngine::AddDropWindow(Window window)
{
    fTarget.AddWindow(window);
}

void XdndEngine::RemoveDropWindow(Window window)
{
    fTarget.RemoveWindow(window);
}

bool XdndEngine::BeginDrag(const XdndDragParams& params, Time time)
{
    return fSource.Begin(params, time);
}

void XdndEngine::DragMotion(int rootX, int rootY, Time time)
{
    fSource.Motion(rootX, rootY, time);
}

void XdndEngine::DragRelease(Time time)
{
    fSource.Release(time);
}

void XdndEngine::CancelDrag()
{
    fSource.Cancel();
}

bool XdndEngine::AnswerDirectSave(bool written)
{
    return fSource.AnswerDirectSave(written);
}

bool XdndEngine::AnswerFile(const std::optional<std::string>& path)
{
    return fSource.AnswerFile(path);
}

bool XdndEngine::HandleEvent(const XEvent& event)
{
    switch (event.type) {
    case ClientMessage:
        // The source sees only the messages that the target half declined.
        return fTarget.HandleClientMessage(event.xclient) || fSource.HandleClientMessage(event.xclient);
    case SelectionRequest:
        // Requests for other selections, such as the clipboard, stay with the caller.
        if (event.xselectionrequest.selection != fAtoms.selection)
            return false;
        fSource.HandleSelectionRequest(event.xselectionrequest);
        return true;
    case SelectionNotify:
        return fTarget.HandleSelectionNotify(event.xselection);
    case PropertyNotify:
        return fSource.HandlePropertyNotify(event.xproperty);
    default:
        return false;
    }
}

void XdndEngine::CheckTimeouts()
{
    const Clock::time_point now = Clock::now();
    fTarget.CheckTimeouts(now);
    fSource.CheckTimeouts(now);
}

std::optional<XdndEngine::Clock::time_point> XdndEngine::NextDeadline() const
{
    const std::optional<Clock::time_point> target = fTarget.NextDeadline();
    const std::optional<Clock::time_point> source = fSource.NextDeadline();
    if (target && source)
        return std::min(*target, *source);
    return target ? target : source;
}

} // namespace server
