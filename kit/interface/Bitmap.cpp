/*
 * Keeps a block of 32-bit pixels and lets views draw straight into it. Both constructors end in
 * _Init, which checks the request, allocates the pixels and, when views are accepted, builds a
 * BitmapTarget and a ViewRoot; the status becomes B_OK only at its end, so each early return
 * leaves an error behind. Child and lookup calls are passed on to that root, and the queries
 * answer false, 0 or nullptr when there is none. One lock, fLock, serves both the public calls and
 * the LockOwner overrides. SetBits does not take it, so callers that share the bitmap between
 * threads lock first.
 */
#include <Bitmap.h>

#include <Check.h>
#include <View.h>

#include "DrawingTarget.h"
#include "ViewRoot.h"

#include <algorithm>
#include <cstring>

namespace {

// Bitmaps beyond this many bytes are refused rather than attempted: a picture
// file must not be able to make the kit ask for gigabytes.
constexpr int64 kMaxBitmapBytes = int64(1) << 30;

} // namespace

namespace kit {

// A bitmap's pixels as its views draw into them: one device pixel a view pixel, drawn at
// once, with nothing to present and nothing painted on its own.
class BitmapTarget final : public DrawingTarget
{
public:
    // Only the reference is kept, so the target can be made while the bitmap is still being set
    // up, and it must not outlive the bitmap.
    explicit BitmapTarget(const BBitmap& bitmap)
        : fBitmap(bitmap)
    {
    }

    raster::Surface Surface() const override
    {
        BRect bounds = fBitmap.Bounds();
        return raster::Surface::Wrap(
            fBitmap.Bits(), bounds.IntegerWidth() + 1, bounds.IntegerHeight() + 1, fBitmap.BytesPerRow());
    }
    int32 Scale() const override { return 1; }
    bool KeepsAlpha() const override { return fBitmap.ColorSpace() != B_RGB32; }
    bool IsLockedByCaller() const override { return fBitmap.IsLocked(); }
    std::string LockName() const override { return "its bitmap"; }
    bool TracksChanges() const override { return false; }
    void PixelsChanged(const raster::IntRect&) override { }
    void Invalidate(BRect) override { }

private:
    const BBitmap& fBitmap;
};

} // namespace kit

BBitmap::BBitmap(BRect bounds, uint32 flags, color_space colorSpace, int32 bytesPerRow)
    : fLock("bitmap")
{
    _Init(bounds, flags, colorSpace, bytesPerRow);
}

BBitmap::BBitmap(BRect bounds, color_space colorSpace, bool acceptsViews, bool needsContiguous)
    : fLock("bitmap")
{
    uint32 flags
        = (acceptsViews ? B_BITMAP_ACCEPTS_VIEWS : 0) | (needsContiguous ? B_BITMAP_IS_CONTIGUOUS : 0);
    _Init(bounds, flags, colorSpace, B_ANY_BYTES_PER_ROW);
}

void BBitmap::_Init(BRect bounds, uint32 flags, color_space colorSpace, int32 bytesPerRow)
{
    fFlags = flags;
    fColorSpace = colorSpace;
    if (colorSpace != B_RGB32 && colorSpace != B_RGBA32) {
        fInitStatus = B_BAD_VALUE;
        return;
    }
    // Both edges are inside: 0..500 is 501 pixels. Sizes are taken from the
    // rounded edges so that fractional rectangles behave like their pixels.
    if (!(bounds.left <= bounds.right && bounds.top <= bounds.bottom)) {
        fInitStatus = B_BAD_VALUE;
        return;
    }
    // Counted in double, because multiplying the sides as int32 could overflow before the limit is
    // tested. 16384 by 16384 pixels is exactly 2^30 bytes and passes; one more column is refused.
    // Past this test the byte count fits an int32.
    double width = double(bounds.IntegerWidth()) + 1;
    double height = double(bounds.IntegerHeight()) + 1;
    if (width < 1 || height < 1 || width * height * 4 > double(kMaxBitmapBytes)) {
        fInitStatus = B_BAD_VALUE;
        return;
    }
    int32 w = int32(width);
    int32 h = int32(height);
    if (bytesPerRow != B_ANY_BYTES_PER_ROW && bytesPerRow != 4 * w) {
        fInitStatus = B_BAD_VALUE;
        return;
    }
    fBytesPerRow = 4 * w;
    fBitsLength = fBytesPerRow * h;
    fBits = raster::PixelMemory(size_t(fBitsLength));
    if (!fBits) {
        fBytesPerRow = 0;
        fBitsLength = 0;
        fInitStatus = B_NO_MEMORY;
        return;
    }
    if ((flags & B_BITMAP_CLEAR_TO_WHITE) != 0)
        memset(fBits.get(), 0xFF, size_t(fBitsLength));
    // The origin is dropped here: a request for 10, 10, 19, 14 gives 0, 0, 9, 4. The root view
    // takes its frame from this, so it has to be set first.
    fBounds = BRect(0, 0, float(w - 1), float(h - 1));
    if ((flags & B_BITMAP_ACCEPTS_VIEWS) != 0) {
        fTarget = std::make_unique<kit::BitmapTarget>(*this);
        fRootView = new kit::ViewRoot(fBounds, *this, *fTarget, *this);
        fRootView->SetViewColor(B_TRANSPARENT_COLOR);
    }
    fInitStatus = B_OK;
}

BBitmap::~BBitmap()
{
    // Children are detached before the root goes, because the bitmap does not own them. Index 0 is
    // taken each time, as the list shortens. The root is deleted here, while fTarget, a member
    // destroyed after this body, still exists.
    if (fRootView != nullptr) {
        while (fRootView->CountChildren() > 0)
            fRootView->RemoveChild(fRootView->ChildAt(0));
        delete fRootView;
    }
}

void BBitmap::SetBits(const void* data, int32 length, int32 offset, color_space colorSpace)
{
    if (data == nullptr || length < 0 || offset < 0 || offset >= fBitsLength || !fBits)
        return;
    const uint8* source = static_cast<const uint8*>(data);
    uint8* target = fBits.get() + offset;
    int32 room = fBitsLength - offset;
    switch (colorSpace) {
    case B_RGB32:
    case B_RGBA32:
        memcpy(target, source, size_t(std::min(length, room)));
        break;
    case B_RGB24: {
        // Whole pixels only, by the tighter of source and room: 10 source bytes with 12 bytes of
        // room give min(3, 3) = 3 pixels, and the tenth byte is ignored.
        int32 pixels = std::min(length / 3, room / 4);
        for (int32 i = 0; i < pixels; i++) {
            target[4 * i + 0] = source[3 * i + 0];
            target[4 * i + 1] = source[3 * i + 1];
            target[4 * i + 2] = source[3 * i + 2];
            target[4 * i + 3] = 255;
        }
        break;
    }
    case B_GRAY8: {
        int32 pixels = std::min(length, room / 4);
        for (int32 i = 0; i < pixels; i++) {
            target[4 * i + 0] = target[4 * i + 1] = target[4 * i + 2] = source[i];
            target[4 * i + 3] = 255;
        }
        break;
    }
    default:
        break;
    }
}

void BBitmap::AddChild(BView* view)
{
    if (KIT_CHECK(
            fRootView != nullptr, "BBitmap::AddChild: the bitmap was made without B_BITMAP_ACCEPTS_VIEWS"))
        fRootView->AddChild(view);
}

bool BBitmap::RemoveChild(BView* view)
{
    return fRootView != nullptr && fRootView->RemoveChild(view);
}

int32 BBitmap::CountChildren() const
{
    return fRootView != nullptr ? fRootView->CountChildren() : 0;
}

BView* BBitmap::ChildAt(int32 index) const
{
    return fRootView != nullptr ? fRootView->ChildAt(index) : nullptr;
}

BView* BBitmap::FindView(const char* name) const
{
    if (fRootView == nullptr || name == nullptr)
        return nullptr;
    return fRootView->FindView(name);
}

BView* BBitmap::FindView(BPoint point) const
{
    if (fRootView == nullptr)
        return nullptr;
    return fRootView->ViewAt(point);
}

bool BBitmap::Lock()
{
    return fLock.Lock();
}

void BBitmap::Unlock()
{
    fLock.Unlock();
}

status_t BBitmap::LockOwnerWithTimeout(bigtime_t timeout)
{
    return fLock.LockWithTimeout(timeout);
}

void BBitmap::UnlockOwner()
{
    fLock.Unlock();
}

bool BBitmap::IsLocked() const
{
    return fLock.IsLocked();
}
