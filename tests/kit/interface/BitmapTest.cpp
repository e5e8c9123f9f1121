// BBitmap: geometry, pixel storage, SetBits, its lock and attached views.
#include <Bitmap.h>
#include <CheckRecorder.h>
#include <View.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace {

// Follows a bitmap from construction through raw pixel writes to its lock and its child views.
// PixelAt reads a pixel's four bytes as one number, so on a little-endian machine the expected
// values read as alpha, red, green, blue while memory holds blue first. The later tests tie the
// parts together: a bitmap takes views only when made for them, and such a view locks through its
// bitmap. A second thread probes the lock, because the owning thread can take it again at will.
uint32 PixelAt(const BBitmap& bitmap, int32 x, int32 y)
{
    const uint8* row = static_cast<const uint8*>(bitmap.Bits()) + y * bitmap.BytesPerRow();
    uint32 value;
    memcpy(&value, row + 4 * x, 4);
    return value;
}

// Width and height count pixels. They stay 0 for refused bitmaps, where the test returns before
// using them.
struct GeometryCase
{
    BRect bounds;
    color_space space;
    status_t status;
    int32 width;
    int32 height;
};

class BitmapGeometry : public testing::TestWithParam<GeometryCase>
{
};

TEST_P(BitmapGeometry, SizesFollowTheInclusiveEdges)
{
    const GeometryCase& c = GetParam();
    BBitmap bitmap(c.bounds, c.space);
    ASSERT_EQ(bitmap.InitCheck(), c.status);
    EXPECT_EQ(bitmap.IsValid(), c.status == B_OK);
    // A refused bitmap has no pixel memory, so the size checks below do not apply to it.
    if (c.status != B_OK) {
        EXPECT_EQ(bitmap.Bits(), nullptr);
        return;
    }
    // Rows are packed at 4 bytes a pixel with no padding; the test file's loops over whole bitmaps
    // by byte offset rely on that.
    EXPECT_EQ(bitmap.BytesPerRow(), 4 * c.width);
    EXPECT_EQ(bitmap.BitsLength(), 4 * c.width * c.height);
    // The bounds move to the origin: BRect(10, 20, 19, 29) becomes (0, 0, 9, 9), still 10 x 10.
    EXPECT_EQ(bitmap.Bounds(), BRect(0, 0, c.width - 1, c.height - 1));
    EXPECT_EQ(bitmap.ColorSpace(), c.space);
}

// Edges are inclusive, so right = -1 means a width of 0 and is refused. So are the B_CMAP8 colour
// space and a square of a million pixels a side, which would need about 4e12 bytes, more than a
// 32-bit length can count.
INSTANTIATE_TEST_SUITE_P(Cases, BitmapGeometry,
    testing::Values(GeometryCase {BRect(0, 0, 500, 501), B_RGB32, B_OK, 501, 502},
        GeometryCase {BRect(0, 0, 0, 0), B_RGBA32, B_OK, 1, 1},
        GeometryCase {BRect(10, 20, 19, 29), B_RGB32, B_OK, 10, 10},
        GeometryCase {BRect(0, 0, -1, 5), B_RGB32, B_BAD_VALUE, 0, 0},
        GeometryCase {BRect(0, 0, 9, 9), B_CMAP8, B_BAD_VALUE, 0, 0},
        GeometryCase {BRect(0, 0, 1e6, 1e6), B_RGB32, B_BAD_VALUE, 0, 0}));

TEST(Bitmap, StartsZeroedOrWhite)
{
    BBitmap zero(BRect(0, 0, 3, 3), B_RGB32);
    BBitmap white(BRect(0, 0, 3, 3), B_BITMAP_CLEAR_TO_WHITE, B_RGB32);
    EXPECT_EQ(PixelAt(zero, 2, 3), 0u);
    EXPECT_EQ(PixelAt(white, 2, 3), 0xFFFFFFFFu);
    // A picture's size, whose memory is mapped for it alone.
    BBitmap large(BRect(0, 0, 499, 502), B_BITMAP_CLEAR_TO_WHITE, B_RGB32);
    // The first and the last pixel together show that the clearing reached both ends of the
    // memory.
    EXPECT_EQ(PixelAt(large, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(PixelAt(large, 499, 502), 0xFFFFFFFFu);
}

TEST(Bitmap, FlagsFromTheBooleanConstructor)
{
    BBitmap plain(BRect(0, 0, 3, 3), B_RGB32);
    // The third argument asks for views, the fourth for contiguous memory.
    BBitmap layer(BRect(0, 0, 3, 3), B_RGB32, true, true);
    EXPECT_EQ(plain.Flags() & B_BITMAP_ACCEPTS_VIEWS, 0u);
    EXPECT_EQ(layer.Flags() & B_BITMAP_ACCEPTS_VIEWS, B_BITMAP_ACCEPTS_VIEWS);
    EXPECT_EQ(layer.Flags() & B_BITMAP_IS_CONTIGUOUS, B_BITMAP_IS_CONTIGUOUS);
}

TEST(Bitmap, SetBitsCopiesAndExpands)
{
    BBitmap bitmap(BRect(0, 0, 3, 0), B_RGB32); // 4 pixels, 16 bytes
    const uint32 magic = B_TRANSPARENT_MAGIC_RGBA32;
    // The offset counts bytes in the bitmap, so a step of 4 is one pixel.
    for (int32 offset = 0; offset < bitmap.BitsLength(); offset += 4)
        bitmap.SetBits(&magic, 4, offset, B_RGB32);
    for (int32 x = 0; x < 4; x++)
        EXPECT_EQ(PixelAt(bitmap, x, 0), magic);

    const uint8 bgr[] = {1, 2, 3, 4, 5, 6};
    // The length counts source bytes, the offset destination bytes. Six bytes of B_RGB24 make two
    // pixels from pixel 1 on; 1, 2, 3 are blue, green, red and the alpha is filled with 0xFF.
    bitmap.SetBits(bgr, 6, 4, B_RGB24);
    EXPECT_EQ(PixelAt(bitmap, 0, 0), magic);
    EXPECT_EQ(PixelAt(bitmap, 1, 0), 0xFF030201u);
    EXPECT_EQ(PixelAt(bitmap, 2, 0), 0xFF060504u);

    const uint8 grey[] = {7, 9, 11}; // the third pixel falls outside and is cut off
    // Byte 8 is pixel 2. Each grey byte is repeated in all three colour channels.
    bitmap.SetBits(grey, 3, 8, B_GRAY8);
    EXPECT_EQ(PixelAt(bitmap, 2, 0), 0xFF070707u);
    EXPECT_EQ(PixelAt(bitmap, 3, 0), 0xFF090909u);

    const uint8 tail[8] = {0xAA, 0xAA, 0xAA, 0xAA, 0xBB, 0xBB, 0xBB, 0xBB};
    bitmap.SetBits(tail, 8, 12, B_RGBA32); // only 4 bytes fit
    EXPECT_EQ(PixelAt(bitmap, 3, 0), 0xAAAAAAAAu);
    // Offsets before the start or at the very end (16 of 16 bytes) write nothing.
    bitmap.SetBits(tail, 4, -4, B_RGB32);
    bitmap.SetBits(tail, 4, 16, B_RGB32);
    EXPECT_EQ(PixelAt(bitmap, 0, 0), magic);
}

TEST(Bitmap, LockIsRecursiveAndExclusive)
{
    BBitmap bitmap(BRect(0, 0, 3, 3), B_RGB32, true);
    ASSERT_TRUE(bitmap.Lock());
    ASSERT_TRUE(bitmap.Lock());
    EXPECT_TRUE(bitmap.IsLocked());
    // Starts as true so that only a failed attempt in the other thread can make it false.
    std::atomic<bool> otherGot {true};
    // It must be another thread, since this one would simply nest its lock. The timeout keeps
    // join() from waiting forever.
    std::thread([&] { otherGot = bitmap.Locker()->LockWithTimeout(1000) == B_OK; }).join();
    EXPECT_FALSE(otherGot);
    bitmap.Unlock();
    // Two locks need two unlocks; the first only undoes one level.
    EXPECT_TRUE(bitmap.IsLocked());
    bitmap.Unlock();
    EXPECT_FALSE(bitmap.IsLocked());
}

TEST(Bitmap, AttachedViewLocksTheBitmap)
{
    BBitmap bitmap(BRect(0, 0, 9, 9), B_RGB32, true);
    BView* view = new BView(bitmap.Bounds(), "pen", B_FOLLOW_NONE, 0);
    bitmap.AddChild(view);
    EXPECT_EQ(bitmap.CountChildren(), 1);
    EXPECT_EQ(bitmap.ChildAt(0), view);
    EXPECT_EQ(bitmap.FindView("pen"), view);
    EXPECT_EQ(view->Bitmap(), &bitmap);
    // A view directly in a bitmap is top-level: it has neither a parent view nor a window.
    EXPECT_EQ(view->Parent(), nullptr);
    EXPECT_EQ(view->Window(), nullptr);

    ASSERT_TRUE(view->LockLooper());
    EXPECT_TRUE(bitmap.IsLocked());
    std::atomic<bool> otherGot {true};
    std::thread([&] { otherGot = bitmap.Locker()->LockWithTimeout(1000) == B_OK; }).join();
    EXPECT_FALSE(otherGot);
    view->UnlockLooper();
    EXPECT_FALSE(bitmap.IsLocked());

    // Removal hands the view back to the caller, hence the delete at the end. A second removal
    // finds nothing and returns false.
    EXPECT_TRUE(bitmap.RemoveChild(view));
    EXPECT_FALSE(bitmap.RemoveChild(view));
    EXPECT_EQ(bitmap.CountChildren(), 0);
    EXPECT_FALSE(view->LockLooper()); // attached to nothing now
    delete view;
}

TEST(Bitmap, RefusesViewsWithoutTheFlag)
{
    BBitmap bitmap(BRect(0, 0, 9, 9), B_RGB32);
    BView view(bitmap.Bounds(), "pen", B_FOLLOW_NONE, 0);
    // Must exist before AddChild is called, or the message would not be recorded here.
    kit::CheckRecorder checks;
    bitmap.AddChild(&view);
    EXPECT_EQ(bitmap.CountChildren(), 0);
    EXPECT_EQ(view.Bitmap(), nullptr);
    // The view is refused in any build; only the message depends on the checks being compiled in.
    if (kit::kChecksEnabled) {
        EXPECT_EQ(checks.Messages(),
            std::vector<std::string> {
                "BBitmap::AddChild: the bitmap was made without B_BITMAP_ACCEPTS_VIEWS"});
    }
}

} // namespace
