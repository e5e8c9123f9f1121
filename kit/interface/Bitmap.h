// BBitmap: pixels in memory, which views can be attached to and draw into.
#pragma once

#include <GraphicsDefs.h>
#include <Handler.h>
#include <Locker.h>
#include <Rect.h>
#include <SupportDefs.h>

#include <PixelMemory.h>

#include <memory>

class BView;

namespace kit {
class ViewRoot;
class BitmapTarget;
}

// Bitmap flags.
const uint32 B_BITMAP_CLEAR_TO_WHITE = 0x00000001;
const uint32 B_BITMAP_ACCEPTS_VIEWS = 0x00000002;
const uint32 B_BITMAP_IS_AREA = 0x00000004;
const uint32 B_BITMAP_IS_LOCKED = 0x00000008 | B_BITMAP_IS_AREA;
const uint32 B_BITMAP_IS_CONTIGUOUS = 0x00000010 | B_BITMAP_IS_LOCKED;
const uint32 B_BITMAP_IS_OFFSCREEN = 0x00000020;

const int32 B_ANY_BYTES_PER_ROW = -1;

// A bitmap holds its pixels in one block of memory (always contiguous), rows one
// after the other, 4 bytes a pixel in the order blue, green, red, alpha; rows are
// exactly 4 * width bytes. Only B_RGB32 and B_RGBA32 hold pixels; a bitmap asked
// for another colour space, or for an empty or absurdly large rectangle, is not
// valid. A new bitmap's pixels are all zero, or white (255 in every byte) with
// B_BITMAP_CLEAR_TO_WHITE.
//
// Bounds() always starts at 0, 0: the rectangle given to the constructor only
// sets the size (IntegerWidth() + 1 by IntegerHeight() + 1 pixels).
//
// Views: a bitmap made with B_BITMAP_ACCEPTS_VIEWS takes views with AddChild.
// Such a view draws into the bitmap's pixels, in the bitmap's coordinates, and
// its LockLooper() locks this bitmap's own lock. A view draws only while the
// bitmap is locked by the drawing thread; drawing is immediate (Sync() has
// nothing to wait for). The bitmap does not own attached views: remove them
// before deleting it (the destructor detaches any that are left, without
// deleting them).
//
// Threads: the lock is recursive and belongs to the bitmap alone. Whoever reads
// or writes the pixels while another thread may draw holds it; BView::DrawBitmap
// takes the source bitmap's lock for the copy unless the calling thread holds it
// already. Lock order: a window's lock before any bitmap's lock.
class BBitmap : private kit::LockOwner
{
public:
    BBitmap(BRect bounds, uint32 flags, color_space colorSpace, int32 bytesPerRow = B_ANY_BYTES_PER_ROW);
    BBitmap(BRect bounds, color_space colorSpace, bool acceptsViews = false, bool needsContiguous = false);
    virtual ~BBitmap();

    BBitmap(const BBitmap&) = delete;
    BBitmap& operator=(const BBitmap&) = delete;

    // B_OK; B_BAD_VALUE for a colour space without pixels here, an empty or
    // over-large rectangle, or a bytesPerRow other than B_ANY_BYTES_PER_ROW and
    // 4 * width; B_NO_MEMORY when the pixels could not be allocated.
    status_t InitCheck() const { return fInitStatus; }
    bool IsValid() const { return fInitStatus == B_OK; }

    void* Bits() const { return fBits.get(); }
    int32 BitsLength() const { return fBitsLength; }
    int32 BytesPerRow() const { return fBytesPerRow; }
    color_space ColorSpace() const { return fColorSpace; }
    BRect Bounds() const { return fBounds; }
    uint32 Flags() const { return fFlags; }

    // Writes `length` bytes of `data`, given in colorSpace, into the pixels from
    // byte `offset` on. B_RGB32 and B_RGBA32 data are copied byte for byte;
    // B_RGB24 data (blue, green, red) and B_GRAY8 data are expanded to 4 bytes a
    // pixel with alpha 255, `offset` still counting bytes of this bitmap. Whatever
    // would fall outside the pixels is cut off; other colour spaces, a negative
    // offset or length, or a nullptr data pointer write nothing.
    void SetBits(const void* data, int32 length, int32 offset, color_space colorSpace);

    // Attached views (B_BITMAP_ACCEPTS_VIEWS only; otherwise AddChild does
    // nothing). A view already attached elsewhere is not taken.
    void AddChild(BView* view);
    bool RemoveChild(BView* view);
    int32 CountChildren() const;
    BView* ChildAt(int32 index) const;
    BView* FindView(const char* name) const; // searches the attached trees
    BView* FindView(BPoint point) const; // the top-most view at a point

    bool Lock();
    void Unlock();
    bool IsLocked() const; // true when the calling thread holds the lock
    BLocker* Locker() const { return &fLock; }

private:
    status_t LockOwnerWithTimeout(bigtime_t timeout) override;
    void UnlockOwner() override;
    void _Init(BRect bounds, uint32 flags, color_space colorSpace, int32 bytesPerRow);

    status_t fInitStatus = B_NO_INIT;
    BRect fBounds;
    uint32 fFlags = 0;
    color_space fColorSpace = B_NO_COLOR_SPACE;
    int32 fBytesPerRow = 0;
    int32 fBitsLength = 0;
    raster::PixelMemory fBits;
    std::unique_ptr<kit::BitmapTarget> fTarget; // what the attached views draw into
    kit::ViewRoot* fRootView = nullptr; // the parent of the attached views; frame = bounds
    mutable BLocker fLock;
};
