// DrawingTarget: what a view draws into, a window's back buffer or a bitmap's pixels.
#pragma once

#include <Rect.h>
#include <SupportDefs.h>

#include "raster/Surface.h"

#include <algorithm>
#include <string>

namespace kit {

// Every drawing call of a view asks its target for the pixels, draws within the clip that
// comes with them, and tells the target which pixels it changed; when the change is shown is
// the target's own rule. The target also hears which parts of the views need painting again.
//
// Views work in their own coordinates, the target's "view units"; the pixels may be finer:
// Scale() device pixels a unit along each axis, so view pixel (x, y) of the target covers the
// device pixels s * x to s * x + s - 1 across and s * y to s * y + s - 1 down.
class DrawingTarget
{
public:
    // The pixels, in device pixels, with the clip every call keeps to (during a window's
    // update, the part being updated). No bits: there is nothing to draw into.
    virtual raster::Surface Surface() const = 0;
    // Device pixels per view unit: 1, or a window's screen scale.
    virtual int32 Scale() const = 0;
    // Whether pen colours keep their alpha (B_RGBA32) rather than being drawn opaque.
    virtual bool KeepsAlpha() const = 0;
    // Whether the calling thread holds the lock that guards the pixels, and what that lock
    // is called in a message ("the window \"Gyrelle\"", "its bitmap").
    virtual bool IsLockedByCaller() const = 0;
    virtual std::string LockName() const = 0;
    // Whether the target wants to hear which pixels a call changes; when not, a call need not
    // work them out.
    virtual bool TracksChanges() const = 0;
    // A drawing call changed these device pixels.
    virtual void PixelsChanged(const raster::IntRect& pixels) = 0;
    // This part (view units of the target) needs painting again.
    virtual void Invalidate(BRect rect) = 0;

protected:
    ~DrawingTarget() = default;
};

// The device pixels of a rectangle of view pixels at `scale` (edges far off the target are
// held within reach of int32).
constexpr raster::IntRect DevicePixels(const raster::IntRect& pixels, int32 scale)
{
    if (!pixels.IsValid() || scale == 1)
        return pixels;
    auto edge = [scale](int32 v, int32 add) {
        return int32(std::clamp<int64>(int64(v) * scale + add, -1000000000, 1000000000));
    };
    return raster::IntRect {edge(pixels.left, 0), edge(pixels.top, 0), edge(pixels.right, scale - 1),
        edge(pixels.bottom, scale - 1)};
}

} // namespace kit
