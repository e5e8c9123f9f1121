// WindowSurface: a window's back buffer, which its views draw into.
#pragma once

#include <SupportDefs.h>

#include "DirtyRegion.h"
#include "DrawingTarget.h"
#include "PixelMemory.h"

#include <functional>
#include <string>

class BLooper;

namespace kit {

class ViewRoot;

// The pixels of a window's content at the screen's scale, the parts of them that wait to be
// painted (in view units) and those painted but not yet presented (in device pixels). It holds
// the one rule of when a window has something to show: whatever is invalidated, and whatever
// is drawn outside an update, calls `wake`, which makes the window's thread paint and present.
// Every call is made with the window locked.
class WindowSurface final : public DrawingTarget
{
public:
    // `scale` gives the screen's scale; it is asked once, when the surface is first drawn
    // into, since a program builds its first window while it connects to the screen.
    WindowSurface(const BLooper& window, std::function<int32()> scale, std::function<void()> wake);
    ~WindowSurface();

    // Makes the back buffer width x height view units, filled with the panel colour once it
    // is first drawn into; a size that is empty or too large for a back buffer, or memory that
    // cannot be had then, leaves it without pixels.
    void Resize(int32 width, int32 height);
    // Paints every part that waits to be painted by walking `root`, and keeps it to present.
    void PaintInvalid(ViewRoot& root);
    bool NeedsPainting() const { return !fInvalid.IsEmpty(); }
    bool HasWork() const { return !fInvalid.IsEmpty() || !fChanged.IsEmpty(); }
    // Hands what changed since the last time to the display server as window `serverId`.
    void Present(uint32 serverId);

    raster::Surface Surface() const override;
    int32 Scale() const override;
    bool KeepsAlpha() const override { return false; }
    bool IsLockedByCaller() const override;
    std::string LockName() const override;
    bool TracksChanges() const override { return !fInUpdate; }
    void PixelsChanged(const raster::IntRect& pixels) override;
    void Invalidate(BRect rect) override;

private:
    // Whether the back buffer has pixels, making them if they are still to be made.
    bool HasBits() const;

    const BLooper& fWindow;
    std::function<int32()> fScaleSource;
    mutable int32 fScale = 0; // 0 until asked
    std::function<void()> fWake;
    mutable raster::PixelMemory fBits;
    mutable int32 fViewWidth = 0, fViewHeight = 0; // view units
    mutable int32 fWidth = 0, fHeight = 0; // device pixels, once the back buffer is made
    bool fInUpdate = false;
    raster::IntRect fUpdateClip; // during an update: the device pixels being painted
    DirtyRegion fInvalid; // view units, to paint
    DirtyRegion fChanged; // device pixels, painted, to present
};

} // namespace kit
