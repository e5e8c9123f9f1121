#include "WindowSurface.h"

#include <Check.h>
#include <DisplayServer.h>
#include <Font.h>
#include <InterfaceDefs.h>
#include <Looper.h>

#include "ViewRoot.h"
#include "raster/BandPool.h"
#include "raster/FontFace.h"
#include "raster/Painter.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace kit {

namespace {

    // The largest back buffer side in device pixels; a window beyond it shows nothing rather
    // than asking for an absurd amount of memory.
    constexpr int32 kMaxSide = 16384;

    // Outward: every pixel the rectangle touches.
    raster::IntRect TouchedPixels(BRect rect)
    {
        if (!rect.IsValid())
            return raster::IntRect {};
        auto clamp = [](double v) { return int32(std::clamp(v, -1e9, 1e9)); };
        return raster::IntRect {clamp(std::floor(rect.left)), clamp(std::floor(rect.top)),
            clamp(std::ceil(rect.right)), clamp(std::ceil(rect.bottom))};
    }

    // Runs `work` on a thread of its own, or not at all where no thread can be had: what it
    // prepares is then made when it is first needed.
    template<typename Work> void RunBeside(Work work)
    {
        try {
            std::thread(work).detach();
        } catch (const std::system_error&) {
        }
    }

    // How long the glyphs of the text the first window measures are rendered ahead after the
    // last of it: longer than the build spends making the drawing's picture, which measures
    // none.
    constexpr std::chrono::milliseconds kRenderAheadIdle {2};

    // The first surface has made beside its window's build what the window's first frame
    // would otherwise wait for. The faces of the shared fonts: opening one and setting up its
    // hinting, which the first glyph drawn does, takes a quarter to half a millisecond each,
    // and each glyph some ten microseconds more the first time it is drawn. The plain face's
    // glyphs are rendered as the build measures its labels, with a FreeType face of their
    // own, while the build goes on; the bold face is first needed only as the frame is
    // painted. The painter's band threads: starting them takes about half a millisecond.
    void PrepareFirstFrameBeside()
    {
        static std::once_flag once;
        std::call_once(once, [] {
            RunBeside([] {
                if (raster::FontFace* face = be_plain_font->RenderFace())
                    face->RenderAhead(kRenderAheadIdle);
            });
            RunBeside([] {
                raster::BandPool::Shared();
                if (raster::FontFace* face = be_bold_font->RenderFace())
                    face->PrepareToDraw("x", be_bold_font->Size());
            });
        });
    }

} // namespace

WindowSurface::WindowSurface(const BLooper& window, std::function<int32()> scale, std::function<void()> wake)
    : fWindow(window)
    , fScaleSource(std::move(scale))
    , fWake(std::move(wake))
{
    PrepareFirstFrameBeside();
}

WindowSurface::~WindowSurface() = default;

int32 WindowSurface::Scale() const
{
    if (fScale == 0)
        fScale = std::max(fScaleSource(), 1);
    return fScale;
}

void WindowSurface::Resize(int32 width, int32 height)
{
    if (width == fViewWidth && height == fViewHeight)
        return;
    fBits.reset();
    fViewWidth = width < 1 || height < 1 ? 0 : width;
    fViewHeight = width < 1 || height < 1 ? 0 : height;
    fWidth = fHeight = 0;
}

bool WindowSurface::HasBits() const
{
    if (fBits || fViewWidth == 0)
        return bool(fBits);
    // Made when first drawn into: a window built but not shown, such as a panel waiting to be
    // opened, costs a start neither the memory nor the time to fill it. A size too large for
    // a back buffer, or memory that cannot be had, leaves the window without pixels until its
    // size changes.
    const int64 deviceWidth = int64(fViewWidth) * Scale();
    const int64 deviceHeight = int64(fViewHeight) * Scale();
    if (deviceWidth <= kMaxSide && deviceHeight <= kMaxSide)
        fBits = raster::PixelMemory(size_t(deviceWidth) * size_t(deviceHeight) * 4);
    if (!fBits) {
        fViewWidth = fViewHeight = 0;
        return false;
    }
    fWidth = int32(deviceWidth);
    fHeight = int32(deviceHeight);
    raster::Surface surface = raster::Surface::Wrap(fBits.get(), fWidth, fHeight, fWidth * 4);
    rgb_color panel = ui_color(B_PANEL_BACKGROUND_COLOR);
    // The memory comes mapped in, so the fill is a run through a megabyte or two, which the
    // band threads are not woken for: waking them took longer (0.3 ms as a program starts).
    raster::Painter(surface).FillRect(
        surface.Bounds(), raster::PackColor(panel.red, panel.green, panel.blue, 255));
    return true;
}

void WindowSurface::PaintInvalid(ViewRoot& root)
{
    if (!HasBits()) {
        fInvalid.Clear();
        return;
    }
    // A Draw() may invalidate again; a few rounds settle any sane view, and a
    // view that invalidates itself on every Draw() waits for the next message.
    for (int round = 0; round < 3 && !fInvalid.IsEmpty(); round++) {
        std::vector<raster::IntRect> rects = fInvalid.Rects();
        fInvalid.Clear();
        for (const raster::IntRect& rect : rects) {
            fInUpdate = true;
            fUpdateClip = DevicePixels(rect, Scale());
            root.Paint(BRect(float(rect.left), float(rect.top), float(rect.right), float(rect.bottom)));
            fInUpdate = false;
            fChanged.Include(fUpdateClip);
        }
    }
}

void WindowSurface::Present(uint32 serverId)
{
    if (fChanged.IsEmpty() || serverId == 0 || !fBits)
        return;
    std::vector<ServerRect> rects;
    for (const raster::IntRect& r : fChanged.Rects())
        rects.push_back(ServerRect {r.left, r.top, r.right, r.bottom});
    fChanged.Clear();
    DisplayServer::Default().Present(
        serverId, fBits.get(), fWidth, fHeight, fWidth * 4, rects.data(), int32(rects.size()));
}

raster::Surface WindowSurface::Surface() const
{
    if (!HasBits())
        return raster::Surface {};
    raster::Surface surface = raster::Surface::Wrap(fBits.get(), fWidth, fHeight, fWidth * 4);
    if (fInUpdate)
        surface.clip = fUpdateClip;
    return surface;
}

bool WindowSurface::IsLockedByCaller() const
{
    return fWindow.IsLocked();
}

std::string WindowSurface::LockName() const
{
    return std::string("the window \"") + CheckName(fWindow.Name()) + "\"";
}

void WindowSurface::PixelsChanged(const raster::IntRect& pixels)
{
    // What an update paints is presented whole once it ends.
    if (fInUpdate)
        return;
    raster::IntRect changed = pixels.Intersect(raster::IntRect {0, 0, fWidth - 1, fHeight - 1});
    if (!changed.IsValid())
        return;
    fChanged.Include(changed);
    fWake();
}

void WindowSurface::Invalidate(BRect rect)
{
    raster::IntRect pixels
        = TouchedPixels(rect).Intersect(raster::IntRect {0, 0, fViewWidth - 1, fViewHeight - 1});
    if (!pixels.IsValid())
        return;
    fInvalid.Include(pixels);
    fWake();
}

} // namespace kit
