// XdndSource: the drag-source half of XDND version 5, with direct save (XDS, XdndDirectSave0)
// beside a text/uri-list of a file written on the first request, or a text/uri-list of files
// written beforehand. It finds the target under the pointer,
// keeps the conversation with it, answers its requests for the data and reports the outcome.
#pragma once

#include "XdndAtoms.h"
#include "XdndCallbacks.h"
#include "XdndTimeouts.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace server {

struct XdndDragParams
{
    enum class Kind {
        DirectSave, // offers XdndDirectSave0, proposing `saveName`, and text/uri-list of a
                    // file of that name that the program writes when a target first asks
        UriList, // offers only text/uri-list of `paths`
    };
    Kind kind = Kind::DirectSave;
    Window source = None; // a window of ours: owns XdndSelection and receives the answers
    Window image = None; // the drag image under the pointer, looked through; None for none
    std::string saveName; // DirectSave: a plain file name, no folder
    std::vector<std::string> paths; // UriList: absolute paths of existing files
};

class XdndSource
{
public:
    using Clock = std::chrono::steady_clock;

    // `isOwnWindow` tells the program's own drop windows, which are never offered the drag.
    XdndSource(Display* display, const XdndAtoms& atoms, XdndCallbacks& callbacks, std::string hostname,
        const XdndTimeouts& timeouts, std::function<bool(Window)> isOwnWindow);

    bool Begin(const XdndDragParams& params, Time time);
    void Motion(int rootX, int rootY, Time time);
    void Release(Time time);
    void Cancel();
    bool AnswerDirectSave(bool written);
    // The answer to FileRequested: the file's absolute path, or nullopt when it could not be
    // written. False when no request waits for one.
    bool AnswerFile(const std::optional<std::string>& path);
    bool IsDragging() const { return fState != State::Idle; }

    // XdndStatus and XdndFinished; false for other messages.
    bool HandleClientMessage(const XClientMessageEvent& event);
    // Requests for XdndSelection: TARGETS and the offered types at any moment, except that
    // XdndDirectSave0 is served only after the drop (before it the target has named no place),
    // and once per drop.
    void HandleSelectionRequest(const XSelectionRequestEvent& event);
    // The steps of INCR transfers; false when the event belongs to none.
    bool HandlePropertyNotify(const XPropertyEvent& event);

    void CheckTimeouts(Clock::time_point now);
    std::optional<Clock::time_point> NextDeadline() const;

private:
    enum class State {
        Idle,
        Moving, // the button is held
        Releasing, // released while a status was awaited: the status decides
        Dropped, // XdndDrop sent: requests are served until XdndFinished
    };
    struct Target
    {
        Window window = None; // the window the pointer is over
        Window messages = None; // where messages go: the window, or its proxy
        int version = 0;
    };
    struct PendingPoint
    {
        int x = 0, y = 0;
        Time time = CurrentTime;
    };
    // A request for the data that waits for an answer of the program.
    struct PendingRequest
    {
        Window requestor = None;
        Atom property = None;
        Atom target = None;
        Time time = CurrentTime;
        Clock::time_point deadline;
    };
    // An answer too large for one property, handed over in pieces (INCR).
    struct Transfer
    {
        Window requestor = None;
        Atom property = None;
        Atom type = None;
        std::string data;
        size_t offset = 0;
        long previousMask = 0;
        Clock::time_point deadline;
    };

    Target FindTarget(int rootX, int rootY) const;
    Window ChildAt(Window parent, int rootX, int rootY) const;
    // The target a window makes, if it is XdndAware (through its proxy, if it has one);
    // `aware` says whether the search stops there.
    Target TargetOf(Window window, bool& aware) const;
    void SendToTarget(Atom type, long l1, long l2, long l3, long l4);
    void SendPosition(const PendingPoint& point);
    void SendDrop(Time time);
    void LeaveTarget();
    void End(DragResult result);
    std::vector<Atom> OfferedTypes() const;
    void ServeDirectSave(const XSelectionRequestEvent& event, Atom property);
    void ServeFileList(const XSelectionRequestEvent& event, Atom property);
    void RefuseFileRequests();
    void ReplyByte(Window requestor, Atom property, Atom target, Time time, char byte);
    void ServeData(const XSelectionRequestEvent& event, Atom property, const std::string& data);
    void Notify(Window requestor, Atom target, Atom property, Time time);
    void FinishTransfer(size_t index);

    Display* fDisplay;
    const XdndAtoms& fAtoms;
    XdndCallbacks& fCallbacks;
    std::string fHostname;
    XdndTimeouts fTimeouts;
    std::function<bool(Window)> fIsOwnWindow;
    size_t fIncrLimit;

    State fState = State::Idle;
    XdndDragParams fParams;
    std::string fUriList;
    Target fTarget;
    bool fAccepted = false;
    bool fAwaitingStatus = false;
    Clock::time_point fStatusDeadline;
    std::optional<PendingPoint> fPendingPoint;
    Time fReleaseTime = CurrentTime;
    std::optional<Clock::time_point> fFinishDeadline;
    std::optional<PendingRequest> fSaveRequest;
    bool fSaveAsked = false; // the drop's one direct save has been asked for
    bool fSaved = false;
    // The file of a DirectSave drag for a list, and the requests waiting for it.
    enum class FileState { NotAsked, Writing, Ready, Failed };
    FileState fFileState = FileState::NotAsked;
    std::string fFileList;
    std::vector<PendingRequest> fFileRequests;
    std::vector<Transfer> fTransfers;
};

} // namespace server
