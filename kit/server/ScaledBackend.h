// ScaledBackend: a screen drawn at a whole-number scale, shown to the kit at its own size.
#pragma once

#include "Backend.h"

#include <map>
#include <memory>
#include <vector>

namespace server {

// Wraps the backend of a screen that wants every window at `scale` device pixels a kit pixel.
// Window places and sizes go down multiplied; events come up divided, so the kit and the
// program keep their coordinates. Frames go down as they come: a window's kit draws at the
// scale already. A frame at the window's own kit size (a drag image, made of a bitmap) is
// scaled up first, each pixel a block.
class ScaledBackend final : public Backend, private BackendListener
{
public:
    ScaledBackend(std::unique_ptr<Backend> screen, int32 scale);

    Backend& Screen() const { return *fScreen; }

    status_t Open(std::string& error) override;
    void Settle() override;
    int32 DesktopScale() const override { return fScale; }
    BRect ScreenFrame() const override;
    void SetListener(BackendListener& listener) override;
    void CreateWindow(uint32 id, const WindowParams& params) override;
    void DestroyWindow(uint32 id) override;
    void ShowWindow(uint32 id) override { fScreen->ShowWindow(id); }
    void HideWindow(uint32 id) override { fScreen->HideWindow(id); }
    void MoveWindow(uint32 id, int32 left, int32 top) override;
    void ResizeWindow(uint32 id, int32 width, int32 height) override;
    void SetTitle(uint32 id, const std::string& title) override { fScreen->SetTitle(id, title); }
    void SetSizeLimits(uint32 id, const WindowParams& params) override;
    void Activate(uint32 id) override { fScreen->Activate(id); }
    void SetOwner(uint32 id, const WindowParams& params) override { fScreen->SetOwner(id, Scaled(params)); }
    void Present(uint32 id, const uint8* bits, int32 width, int32 height, int32 stride,
        const ServerRect* dirty, int32 dirtyCount) override;
    void Flush() override { fScreen->Flush(); }
    void SetClipboardText(const std::string& text) override { fScreen->SetClipboardText(text); }
    std::string ClipboardText() override { return fScreen->ClipboardText(); }
    void SetPrimaryText(const std::string& text) override { fScreen->SetPrimaryText(text); }
    std::string PrimaryText() override { return fScreen->PrimaryText(); }
    void SetDragExport(DragExport& files) override { fScreen->SetDragExport(files); }
    void BeginDrag(const DragParams& params, uint32 imageWindow) override;
    uint32 DragOver(BPoint screen) override { return fScreen->DragOver(Up(screen)); }
    void EndDrag(BPoint screen, bool offer) override { fScreen->EndDrag(Up(screen), offer); }
    void Pump(bigtime_t timeout) override { fScreen->Pump(timeout); }
    void Wake() override { fScreen->Wake(); }

private:
    struct Size
    {
        int32 width, height;
    };

    void HandleEvent(const BackendEvent& event) override;
    BPoint Up(BPoint point) const { return BPoint(point.x * float(fScale), point.y * float(fScale)); }
    BPoint Down(BPoint point) const;
    WindowParams Scaled(const WindowParams& params) const;

    std::unique_ptr<Backend> fScreen;
    const int32 fScale;
    BackendListener* fListener = nullptr;
    std::map<uint32, Size> fSizes; // each window's size in kit pixels
    std::vector<uint32> fBlocks; // a frame scaled up
};

} // namespace server
