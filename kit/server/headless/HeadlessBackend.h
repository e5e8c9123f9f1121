// HeadlessBackend: a screen in memory. It keeps the windows in stacking order with their last
// frames and routes injected input as an X server would (see HeadlessScreen.h for the rules).
#pragma once

#include "Backend.h"
#include "HeadlessScreen.h"

#include <condition_variable>
#include <memory>
#include <mutex>

namespace server {

class HeadlessBackend : public Backend
{
public:
    struct Window
    {
        uint32 id = 0;
        WindowKind kind = WindowKind::Normal;
        std::string title;
        BRect frame;
        bool visible = false;
        bool peer = false;
        uint32 owner = 0;
        FolderPeer folder; // peers only: what it plays...
        int32 drops = 0; // ... and what it heard (see HeadlessScreen)
        std::string answers;
        std::vector<std::string> files;
        HeadlessImage image; // the last frame
    };

    HeadlessBackend(int32 width, int32 height);

    status_t Open(std::string& error) override;
    BRect ScreenFrame() const override;
    int32 DesktopScale() const override;
    void SetListener(BackendListener& listener) override;
    void CreateWindow(uint32 id, const WindowParams& params) override;
    void DestroyWindow(uint32 id) override;
    void ShowWindow(uint32 id) override;
    void HideWindow(uint32 id) override;
    void MoveWindow(uint32 id, int32 left, int32 top) override;
    void ResizeWindow(uint32 id, int32 width, int32 height) override;
    void SetTitle(uint32 id, const std::string& title) override;
    void SetSizeLimits(uint32 id, const WindowParams& params) override;
    void Activate(uint32 id) override;
    void SetOwner(uint32 id, const WindowParams& params) override;
    void Present(uint32 id, const uint8* bits, int32 width, int32 height, int32 stride,
        const ServerRect* dirty, int32 dirtyCount) override;
    void Flush() override;
    void SetPrimaryText(const std::string& text) override;
    std::string PrimaryText() override;
    void SetClipboardText(const std::string& text) override;
    std::string ClipboardText() override;
    void SetDragExport(DragExport& files) override;
    void BeginDrag(const DragParams& params, uint32 imageWindow) override;
    uint32 DragOver(BPoint screen) override;
    void EndDrag(BPoint screen, bool offer) override;
    void Pump(bigtime_t timeout) override;
    void Wake() override;

    // ---- The screen's own side, on the server thread (HeadlessScreen).
    // `type` is MouseDown, MouseUp or MouseMoved; `buttons` the buttons pressed or released.
    void InjectPointer(BackendEvent::Type type, BPoint screen, uint32 buttons, int32 clicks, uint32 modifiers,
        bigtime_t when);
    void InjectWheel(float deltaX, float deltaY, uint32 modifiers, bigtime_t when);
    void InjectKey(
        bool down, const std::string& bytes, int32 key, int32 rawChar, uint32 modifiers, bigtime_t when);
    void InjectFileDrop(BPoint screen, const std::vector<std::string>& paths, bigtime_t when);
    void InjectClose(uint32 id, bigtime_t when);

    // Top-most first.
    const std::vector<std::unique_ptr<Window>>& Stack() const { return fStack; }
    const Window* Find(uint32 id) const;
    uint32 ActiveWindow() const { return fActive; }
    void AddPeer(uint32 id, const FolderPeer& peer);
    const HeadlessDrag& LastDrag() const { return fLastDrag; }
    HeadlessImage Compose() const;

private:
    Window* FindWindow(uint32 id);
    // The top-most visible window under the point (DragImage windows are skipped), or null.
    Window* WindowAt(BPoint screen);
    uint32 PointerTarget(BPoint screen);
    uint32 MenuGrab() const;
    void Raise(Window& window);
    void SetActive(uint32 id);
    void Emit(BackendEvent event);
    void AnswerDrop(Window& peer);
    // A list peer asks for the drag's file; on the drop it copies the file into its folder.
    void AskForFile(Window& peer, bool dropped);

    const int32 fWidth;
    const int32 fHeight;
    BackendListener* fListener = nullptr;
    std::vector<std::unique_ptr<Window>> fStack;
    std::vector<uint32> fMenus; // shown Menu windows, in the order they were shown
    uint32 fActive = 0;
    uint32 fPressed = 0; // the window holding the pointer while buttons are down
    uint32 fHovered = 0; // the window the pointer is over
    uint32 fButtons = 0;
    BPoint fPointer;
    std::string fClipboard;
    std::string fPrimary;
    HeadlessDrag fLastDrag;
    DragParams fDrag;
    bool fCopyTargetDrag = false;
    DragExport* fExport = nullptr;

    std::mutex fWakeLock;
    std::condition_variable fWakeCondition;
    bool fWoken = false;
};

} // namespace server
