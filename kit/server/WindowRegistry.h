// WindowRegistry: the server thread's record of the program's windows. It carries out the
// requests of DisplayServer on the backend, and turns what the backend reports into messages
// posted to the windows' targets: click counting, drag sessions and drops happen here, the
// same for every backend.
#pragma once

#include "Backend.h"
#include "ClickCounter.h"

#include <atomic>
#include <map>
#include <set>
#include <vector>

namespace server {

class WindowRegistry : public BackendListener
{
public:
    // Drag image windows take their ids from `nextId`, like the program's windows.
    WindowRegistry(Backend& backend, std::atomic<uint32>& nextId);

    void Create(uint32 id, const WindowParams& params);
    void Destroy(uint32 id);
    void Show(uint32 id);
    void Hide(uint32 id);
    void Move(uint32 id, BPoint leftTop);
    void Resize(uint32 id, int32 width, int32 height);
    void SetTitle(uint32 id, const std::string& title);
    void SetSizeLimits(uint32 id, float minWidth, float maxWidth, float minHeight, float maxHeight);
    void Activate(uint32 id);
    void SetOwner(uint32 id, uint32 owner);
    void Present(uint32 id, const uint8* bits, int32 width, int32 height, int32 stride,
        const ServerRect* dirty, int32 dirtyCount);
    void StartDrag(DragParams params);

    // The window's parameters as they are now (frame and title follow changes), or nullptr.
    const WindowParams* Find(uint32 id) const;
    bool IsDragging() const { return fDrag.active; }

    void HandleEvent(const BackendEvent& event) override;

private:
    struct Drag
    {
        bool active = false;
        DragParams params;
        uint32 image = 0; // the DragImage window, 0 for none
        uint32 over = 0; // the window of ours under the pointer
    };

    // The Modal window shown last among those that block `id`, 0 when none does.
    uint32 BlockingModal(uint32 id) const;
    // The window leaves the screen: it forgets it as shown, and a window that had the focus
    // hands it back to its owner.
    void Withdraw(uint32 id, bool destroy);
    void Post(uint32 id, BMessage& message) const;
    void PostPointer(uint32 what, const BackendEvent& event, uint32 id, BPoint where) const;
    BPoint ToWindow(uint32 id, BPoint screen) const;
    void DragMoved(const BackendEvent& event);
    void FinishDrag(BPoint screen, bool dropped);

    Backend& fBackend;
    std::atomic<uint32>& fNextId;
    std::map<uint32, WindowParams> fWindows;
    std::set<uint32> fShown;
    std::vector<uint32> fShownModals; // in the order they were shown
    uint32 fActive = 0; // as last asked for or reported by the backend, whichever came last
    ClickCounter fClicks;
    uint32 fButtons = 0;
    BPoint fPointer;
    Drag fDrag;
};

} // namespace server
