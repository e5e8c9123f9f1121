// One thread strokes into a layer while another copies the layer out with
// DrawBitmap again and again, as a recomposition does during a long curve. Each
// copy must see whole batches only (DrawBitmap holds the layer's lock), and the
// run must be clean under ThreadSanitizer.
#include <Bitmap.h>
#include <View.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace {

constexpr int32 kWidth = 64;
constexpr int32 kRows = 120;
constexpr uint32 kBackground = 0xFF102030u;

rgb_color RowColor(int32 row)
{
    return make_color(uint8(row + 1), uint8(255 - row), 77);
}

uint32 RowPixel(int32 row)
{
    rgb_color c = RowColor(row);
    return 0xFF000000u | uint32(c.red) << 16 | uint32(c.green) << 8 | c.blue;
}

void FillWith(BBitmap& bitmap, uint32 value)
{
    uint32* pixels = static_cast<uint32*>(bitmap.Bits());
    for (int32 i = 0; i < bitmap.BitsLength() / 4; i++)
        pixels[i] = value;
}

// The first row that is not complete, or -1 when some row is torn (mixed).
int32 CompleteRows(const BBitmap& image)
{
    const uint32* pixels = static_cast<const uint32*>(image.Bits());
    int32 complete = 0;
    for (int32 row = 0; row < kRows; row++) {
        const uint32* line = pixels + row * kWidth;
        bool drawn = line[0] == RowPixel(row);
        for (int32 x = 0; x < kWidth; x++) {
            if (line[x] != (drawn ? RowPixel(row) : kBackground))
                return -1;
        }
        if (drawn) {
            if (complete != row)
                return -1; // a later row done before an earlier one
            complete = row + 1;
        }
    }
    return complete;
}

TEST(BitmapThreading, CopiesSeeWholeBatchesWhileAnotherThreadStrokes)
{
    BRect bounds(0, 0, kWidth - 1, kRows - 1);
    BBitmap layer(bounds, B_RGB32, true, true);
    BBitmap image(bounds, B_RGB32, true, true);
    const uint32 magic = B_TRANSPARENT_MAGIC_RGBA32;
    for (int32 offset = 0; offset < layer.BitsLength(); offset += 4)
        layer.SetBits(&magic, 4, offset, B_RGB32);

    BView* pen = new BView(bounds, "pen", B_FOLLOW_NONE, 0);
    layer.AddChild(pen);
    BView* drawer = new BView(bounds, "drawer", B_FOLLOW_NONE, B_WILL_DRAW);
    image.AddChild(drawer);

    std::atomic<bool> done {false};
    std::thread stroker([&] {
        // One batch per row, giving the lock up between batches.
        for (int32 row = 0; row < kRows; row++) {
            ASSERT_TRUE(pen->LockLooper());
            pen->SetHighColor(RowColor(row));
            pen->SetPenSize(1);
            BPoint segment[2] = {BPoint(0, row), BPoint(kWidth - 1, row)};
            pen->StrokeLines(segment, 1);
            pen->Sync();
            pen->UnlockLooper();
        }
        done = true;
    });

    int32 copies = 0;
    int32 lastSeen = 0;
    bool finalCopy = false;
    while (!finalCopy) {
        finalCopy = done.load();
        ASSERT_TRUE(drawer->LockLooper());
        FillWith(image, kBackground);
        drawer->SetDrawingMode(B_OP_OVER);
        drawer->DrawBitmap(&layer);
        drawer->Sync();
        int32 seen = CompleteRows(image);
        drawer->UnlockLooper();
        ASSERT_GE(seen, 0) << "a copy saw a torn batch";
        ASSERT_GE(seen, lastSeen) << "rows went missing";
        lastSeen = seen;
        copies++;
    }
    stroker.join();
    EXPECT_EQ(lastSeen, kRows);
    EXPECT_GE(copies, 1);

    layer.RemoveChild(pen);
    image.RemoveChild(drawer);
    delete pen;
    delete drawer;
}

} // namespace
