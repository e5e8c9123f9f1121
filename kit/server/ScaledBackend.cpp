/*
 * Lets the kit work in its own pixels on a screen whose pixels are fScale times finer. Calls going
 * to the wrapped backend are multiplied up, and its events are divided down before they reach the
 * listener, so SetListener has to come before the first event. fSizes keeps each window's size in
 * kit pixels, from which Present decides whether a frame needs enlarging.
 */
#include "ScaledBackend.h"

#include <cmath>

namespace server {

ScaledBackend::ScaledBackend(std::unique_ptr<Backend> screen, int32 scale)
    : fScreen(std::move(screen))
    , fScale(scale)
{
}

status_t ScaledBackend::Open(std::string& error)
{
    return fScreen->Open(error);
}

void ScaledBackend::Settle()
{
    fScreen->Settle();
}

BRect ScaledBackend::ScreenFrame() const
{
    BRect frame = fScreen->ScreenFrame();
    // Edges are inclusive, hence the + 1 and - 1: 1367 device pixels at scale 2 give 683 whole kit
    // pixels and a right edge of 682.
    return BRect(0, 0, std::floor((frame.Width() + 1) / float(fScale)) - 1,
        std::floor((frame.Height() + 1) / float(fScale)) - 1);
}

void ScaledBackend::SetListener(BackendListener& listener)
{
    fListener = &listener;
    fScreen->SetListener(*this);
}

// A kit pixel covers device pixels s * x to s * x + s - 1, so a device point goes back to
// the kit pixel that holds it.
BPoint ScaledBackend::Down(BPoint point) const
{
    // Rounds down, not toward zero: at scale 2, device -1 belongs to kit pixel -1, not 0.
    return BPoint(std::floor(point.x / float(fScale)), std::floor(point.y / float(fScale)));
}

WindowParams ScaledBackend::Scaled(const WindowParams& params) const
{
    WindowParams scaled = params;
    const float s = float(fScale);
    const BRect& f = params.frame;
    // At scale 2, a frame from 10 to 109 is 100 pixels wide and becomes 20 to 219, which takes in
    // both device pixels of the last kit pixel.
    scaled.frame = BRect(f.left * s, f.top * s, f.left * s + float(f.IntegerWidth() + 1) * s - 1,
        f.top * s + float(f.IntegerHeight() + 1) * s - 1);
    scaled.minWidth = params.minWidth * s;
    scaled.maxWidth = params.maxWidth * s;
    scaled.minHeight = params.minHeight * s;
    scaled.maxHeight = params.maxHeight * s;
    return scaled;
}

void ScaledBackend::CreateWindow(uint32 id, const WindowParams& params)
{
    fSizes[id] = Size {params.frame.IntegerWidth() + 1, params.frame.IntegerHeight() + 1};
    fScreen->CreateWindow(id, Scaled(params));
}

void ScaledBackend::DestroyWindow(uint32 id)
{
    fSizes.erase(id);
    fScreen->DestroyWindow(id);
}

void ScaledBackend::MoveWindow(uint32 id, int32 left, int32 top)
{
    fScreen->MoveWindow(id, left * fScale, top * fScale);
}

void ScaledBackend::ResizeWindow(uint32 id, int32 width, int32 height)
{
    fSizes[id] = Size {width, height};
    fScreen->ResizeWindow(id, width * fScale, height * fScale);
}

void ScaledBackend::SetSizeLimits(uint32 id, const WindowParams& params)
{
    fScreen->SetSizeLimits(id, Scaled(params));
}

void ScaledBackend::Present(uint32 id, const uint8* bits, int32 width, int32 height, int32 stride,
    const ServerRect* dirty, int32 dirtyCount)
{
    auto size = fSizes.find(id);
    // A frame that is not of the recorded size, or whose window is not recorded, goes through
    // unscaled with its rectangles as given.
    if (size == fSizes.end() || size->second.width != width || size->second.height != height) {
        fScreen->Present(id, bits, width, height, stride, dirty, dirtyCount);
        return;
    }
    const int32 w = width * fScale;
    const int32 h = height * fScale;
    // One buffer serves all windows, so the whole frame is filled in even when little is dirty:
    // the rest may hold another window's pixels. The next enlarged frame overwrites it.
    fBlocks.resize(size_t(w) * size_t(h));
    for (int32 y = 0; y < h; y++) {
        const uint32* row = reinterpret_cast<const uint32*>(bits + size_t(y / fScale) * size_t(stride));
        uint32* out = fBlocks.data() + size_t(y) * size_t(w);
        for (int32 x = 0; x < w; x++)
            out[x] = row[x / fScale];
    }
    std::vector<ServerRect> rects;
    for (int32 i = 0; i < dirtyCount; i++) {
        const ServerRect& r = dirty[i];
        // The inclusive far edge moves to the last device pixel of its block: at scale 2, 2 to 4
        // becomes 4 to 9.
        rects.push_back(ServerRect {
            r.left * fScale, r.top * fScale, r.right * fScale + fScale - 1, r.bottom * fScale + fScale - 1});
    }
    fScreen->Present(id, reinterpret_cast<const uint8*>(fBlocks.data()), w, h, w * 4,
        dirty != nullptr ? rects.data() : nullptr, dirtyCount);
}

void ScaledBackend::BeginDrag(const DragParams& params, uint32 imageWindow)
{
    DragParams scaled = params;
    scaled.offset = Up(params.offset);
    fScreen->BeginDrag(scaled, imageWindow);
}

void ScaledBackend::HandleEvent(const BackendEvent& event)
{
    BackendEvent scaled = event;
    scaled.where = Down(event.where);
    scaled.screenWhere = Down(event.screenWhere);
    scaled.width = event.width / fScale;
    scaled.height = event.height / fScale;
    fListener->HandleEvent(scaled);
}

} // namespace server
