// Drawing through a view attached to a bitmap: where pixels land, which colour
// they take, and how DrawBitmap combines pixels in each mode.
#include <Bitmap.h>
#include <CheckRecorder.h>
#include <View.h>

#include <Painter.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Draws through views attached to bitmaps and compares the pixels with worked-out values, with
// raster::Painter, or with a second way of drawing the same thing. Layer does the setup: it
// attaches one view and holds the lock for as long as it lives, so tests can draw at once. Pixel
// and Fill work on the bitmap's memory directly and so bypass pen, drawing mode and clipping. The
// first test builds its bitmap by hand, because it needs one that is not locked.
constexpr uint32 kMagic = B_TRANSPARENT_MAGIC_RGBA32;

// Does no range check: x and y must lie inside the bitmap.
uint32 Pixel(const BBitmap& bitmap, int32 x, int32 y)
{
    const uint8* row = static_cast<const uint8*>(bitmap.Bits()) + y * bitmap.BytesPerRow();
    uint32 value;
    memcpy(&value, row + 4 * x, 4);
    return value;
}

// Stores the value as it is, alpha included. That is how kMagic gets into a B_RGB32 bitmap, where
// a pen's alpha is made opaque.
void Fill(BBitmap& bitmap, uint32 value)
{
    uint32* pixels = static_cast<uint32*>(bitmap.Bits());
    for (int32 i = 0; i < bitmap.BitsLength() / 4; i++)
        pixels[i] = value;
}

// A bitmap with one view attached over all of it, locked for the test's thread.
class Layer
{
public:
    explicit Layer(BRect bounds, color_space space = B_RGB32, BRect viewFrame = BRect())
        : fBitmap(bounds, space, true)
    {
        // A default BRect is not valid, which here means "cover the whole bitmap". A valid frame
        // places the view inside it, with its own origin.
        fView = new BView(viewFrame.IsValid() ? viewFrame : fBitmap.Bounds(), "pen", B_FOLLOW_NONE, 0);
        fBitmap.AddChild(fView);
        // The lock belongs to the constructing thread, so the Layer must be used and destroyed on
        // that same thread.
        fView->LockLooper();
    }
    ~Layer()
    {
        // Unlocking comes first, while the view still has a bitmap to unlock. The view is then
        // taken out before it is deleted, so that the bitmap, destroyed after this body, holds no
        // pointer to it.
        fView->UnlockLooper();
        fBitmap.RemoveChild(fView);
        delete fView;
    }
    BBitmap& Bitmap() { return fBitmap; }
    BView* View() { return fView; }

private:
    BBitmap fBitmap;
    // Owned by the Layer, which deletes it after removing it from the bitmap.
    BView* fView;
};

// Every drawing call of a view in a bitmap that the calling thread has not locked is
// reported by name in a checked build.
TEST(ViewDrawing, DrawingOnAnUnlockedBitmapIsReported)
{
    if (!kit::kChecksEnabled)
        GTEST_SKIP() << "a release build does not check";
    BBitmap bitmap(BRect(0, 0, 9, 9), B_RGB32, true);
    BView* view = new BView(bitmap.Bounds(), "pen", B_FOLLOW_NONE, 0);
    bitmap.AddChild(view);
    BBitmap source(BRect(0, 0, 1, 1), B_RGB32);
    const BPoint points[2] = {BPoint(0, 0), BPoint(5, 5)};
    {
        // The block limits the recorder to the calls made without the lock; the locked call gets a
        // recorder of its own.
        kit::CheckRecorder checks;
        view->FillRect(BRect(0, 0, 3, 3));
        view->StrokeLine(BPoint(0, 0), BPoint(9, 9));
        view->StrokeLines(points, 1);
        view->DrawBitmap(&source);
        view->DrawString("x", BPoint(1, 8));
        std::vector<std::string> expected;
        // The order matches the calls above, and each call may report only once, even if it were
        // to draw by way of another one.
        for (const char* call : {"FillRect", "StrokeLine", "StrokeLines", "DrawBitmap", "DrawString"}) {
            expected.push_back(std::string("BView::") + call
                + ": view \"pen\" draws while its bitmap is not locked by the calling thread");
        }
        EXPECT_EQ(checks.Messages(), expected);
    }
    {
        kit::CheckRecorder checks;
        // Locking the bitmap itself is enough; the lock need not be taken through the view.
        ASSERT_TRUE(bitmap.Lock());
        view->FillRect(BRect(0, 0, 3, 3));
        bitmap.Unlock();
        EXPECT_TRUE(checks.Messages().empty());
    }
    bitmap.RemoveChild(view);
    delete view;
}

TEST(ViewDrawing, FillRectCoversBothEdges)
{
    Layer layer(BRect(0, 0, 9, 9));
    layer.View()->SetHighColor(10, 20, 30);
    layer.View()->FillRect(BRect(2, 3, 4, 5));
    for (int32 y = 0; y < 10; y++) {
        for (int32 x = 0; x < 10; x++) {
            // Columns 2 to 4 and rows 3 to 5, both edges included: 3 x 3 pixels. The colour 10,
            // 20, 30 is 0A141E in hex, and a new bitmap is zero elsewhere.
            bool inside = x >= 2 && x <= 4 && y >= 3 && y <= 5;
            EXPECT_EQ(Pixel(layer.Bitmap(), x, y), inside ? 0xFF0A141Eu : 0u) << x << "," << y;
        }
    }
}

TEST(ViewDrawing, PenColourAlphaIsOpaqueOnRgb32Only)
{
    Layer rgb(BRect(0, 0, 3, 3), B_RGB32);
    Layer rgba(BRect(0, 0, 3, 3), B_RGBA32);
    // Even a pen colour with the transparent value's bytes must not make a
    // transparent pixel in a B_RGB32 layer.
    for (Layer* layer : {&rgb, &rgba}) {
        layer->View()->SetHighColor(B_TRANSPARENT_COLOR);
        layer->View()->StrokeLine(BPoint(0, 0), BPoint(3, 0));
        layer->View()->SetHighColor(1, 2, 3, 40);
        // Rows 2 and 3, clear of the line in row 0, so both colours can be checked in one bitmap.
        layer->View()->FillRect(BRect(0, 2, 3, 3));
    }
    // The colour bytes are kept but the alpha becomes 0xFF, which sets the pixel apart from
    // kMagic.
    EXPECT_EQ(Pixel(rgb.Bitmap(), 1, 0), 0xFFFF00FFu);
    EXPECT_NE(Pixel(rgb.Bitmap(), 1, 0), kMagic);
    EXPECT_EQ(Pixel(rgb.Bitmap(), 1, 2), 0xFF010203u);
    // A B_RGBA32 bitmap keeps the pen's alpha, so this pixel really is transparent; below, alpha
    // 40 shows up as 0x28.
    EXPECT_EQ(Pixel(rgba.Bitmap(), 1, 0), kMagic);
    EXPECT_EQ(Pixel(rgba.Bitmap(), 1, 2), 0x28010203u);
}

TEST(ViewDrawing, LowPatternDrawsTheLowColour)
{
    Layer layer(BRect(0, 0, 3, 3));
    layer.View()->SetHighColor(255, 0, 0);
    layer.View()->SetLowColor(0, 0, 255);
    // The pattern picks the colour: solid low takes the low colour (blue), solid high the high
    // colour (red).
    layer.View()->StrokeLine(BPoint(0, 1), BPoint(3, 1), B_SOLID_LOW);
    layer.View()->StrokeLine(BPoint(0, 2), BPoint(3, 2), B_SOLID_HIGH);
    EXPECT_EQ(Pixel(layer.Bitmap(), 2, 1), 0xFF0000FFu);
    EXPECT_EQ(Pixel(layer.Bitmap(), 2, 2), 0xFFFF0000u);
}

// The view's lines are the painter's lines: every pen size, thin and thick.
TEST(ViewDrawing, StrokesMatchThePainterAndTheBatch)
{
    const float penSizes[] = {1, 2, 3, 10};
    // Segment i runs from point 2i to point 2i + 1. The third one starts and ends at (12, 30),
    // which covers a segment of no length.
    const BPoint points[]
        = {{3.2f, 4.7f}, {40.5f, 9.5f}, {40.5f, 9.5f}, {12, 30}, {12, 30}, {12, 30}, {5, 44.25f}, {45, 2}};
    const int32 segments = 4;
    for (float pen : penSizes) {
        Layer single(BRect(0, 0, 49, 49));
        Layer batch(BRect(0, 0, 49, 49));
        std::vector<uint32> expected(50 * 50, 0);
        // 200 is the row length in bytes: 50 pixels of 4 bytes.
        raster::Surface surface = raster::Surface::Wrap(expected.data(), 50, 50, 200);
        uint32 color = raster::PackColor(9, 99, 199);
        single.View()->SetHighColor(9, 99, 199);
        single.View()->SetPenSize(pen);
        batch.View()->SetHighColor(9, 99, 199);
        batch.View()->SetPenSize(pen);
        for (int32 i = 0; i < segments; i++) {
            single.View()->StrokeLine(points[2 * i], points[2 * i + 1]);
            // Draws the same segment without any view, giving a reference that both layers must
            // match pixel for pixel.
            raster::Painter(surface).StrokeLine(
                {points[2 * i].x, points[2 * i].y}, {points[2 * i + 1].x, points[2 * i + 1].y}, pen, color);
        }
        batch.View()->StrokeLines(points, segments);
        // A batch leaves the pen at the end of its last segment, here (45, 2).
        EXPECT_EQ(batch.View()->PenLocation(), points[2 * segments - 1]);
        for (int32 y = 0; y < 50; y++) {
            for (int32 x = 0; x < 50; x++) {
                ASSERT_EQ(Pixel(single.Bitmap(), x, y), expected[size_t(y * 50 + x)])
                    << "pen " << pen << " at " << x << "," << y;
                ASSERT_EQ(Pixel(batch.Bitmap(), x, y), expected[size_t(y * 50 + x)])
                    << "pen " << pen << " at " << x << "," << y;
            }
        }
    }
}

// A batch with a colour per segment paints what StrokeLine paints with each segment's colour
// set as the high colour, in order; in a view placed inside its bitmap (whose points are
// translated) and in one over all of it (whose points are read in place), long enough for the
// painter's bands and for the view's chunks (the last one short), on both colour spaces
// (B_RGB32 makes every pixel opaque).
TEST(ViewDrawing, ColouredBatchEqualsStrokeLineInEachColour)
{
    const int32 segments = 9000;
    std::vector<BPoint> points;
    std::vector<rgb_color> colors;
    // A fixed seed gives the same segments on each run, so a failure can be repeated. The unsigned
    // arithmetic wraps by definition.
    uint32 state = 12345;
    auto next = [&state](uint32 range) {
        state = state * 1103515245u + 12345u;
        // Drops the low bits, which repeat after short periods in a generator of this kind.
        return (state >> 8) % range;
    };
    BPoint at(20, 20);
    for (int32 i = 0; i < segments; i++) {
        // Values from -10 to 59.9, so some lines leave the bitmap and clipping is exercised too.
        BPoint to(float(next(700)) / 10 - 10, float(next(700)) / 10 - 10);
        // Two of three segments become short steps of at most 2 pixels each way from the last
        // point, like a drawn curve; every third remains a long jump.
        if (i % 3 != 0)
            to = BPoint(at.x + float(next(40)) / 10 - 2, at.y + float(next(40)) / 10 - 2);
        points.push_back(at);
        points.push_back(to);
        // One colour per segment but two points per segment. The alpha varies as well, which shows
        // on B_RGBA32.
        colors.push_back(make_color(uint8(next(256)), uint8(next(256)), uint8(next(256)), uint8(next(256))));
        at = to;
    }
    // Differs from the batch's own colours by intent of the check below: the call must leave the
    // high colour as it found it.
    const rgb_color high = make_color(1, 2, 3);
    for (color_space space : {B_RGB32, B_RGBA32}) {
        // The first frame is inset by 4 and 3 pixels, the second covers the full 70 x 60 bitmap.
        for (const BRect& frame : {BRect(4, 3, 63, 55), BRect(0, 0, 69, 59)}) {
            for (float pen : {1.0f, 2.0f, 3.0f, 10.0f}) {
                Layer single(BRect(0, 0, 69, 59), space, frame);
                Layer batch(BRect(0, 0, 69, 59), space, frame);
                for (Layer* layer : {&single, &batch}) {
                    // Both layers need the same start, as the comparison takes in the pixels that
                    // no line touches.
                    Fill(layer->Bitmap(), kMagic);
                    layer->View()->SetPenSize(pen);
                }
                for (int32 i = 0; i < segments; i++) {
                    single.View()->SetHighColor(colors[size_t(i)]);
                    single.View()->StrokeLine(points[2 * size_t(i)], points[2 * size_t(i) + 1]);
                }
                batch.View()->SetHighColor(high);
                batch.View()->StrokeLines(points.data(), colors.data(), segments);
                EXPECT_EQ(batch.View()->HighColor(), high);
                EXPECT_EQ(batch.View()->PenLocation(), points.back());
                // Compares the entire memory, so a difference in alpha or outside the view's frame
                // counts as well.
                ASSERT_EQ(memcmp(single.Bitmap().Bits(), batch.Bitmap().Bits(),
                              size_t(single.Bitmap().BitsLength())),
                    0)
                    << "pen " << pen << (space == B_RGB32 ? ", B_RGB32" : ", B_RGBA32") << ", view at "
                    << frame.left << "," << frame.top;
            }
        }
    }
}

TEST(ViewDrawing, FloatBatchEqualsPointBatch)
{
    Layer a(BRect(0, 0, 19, 19));
    Layer b(BRect(0, 0, 19, 19));
    const float coordinates[] = {1, 1, 18, 3, 18, 3, 4, 17};
    const BPoint points[] = {{1, 1}, {18, 3}, {18, 3}, {4, 17}};
    a.View()->SetPenSize(2);
    b.View()->SetPenSize(2);
    // The count is in segments for both forms: 2 segments are 4 points or 8 floats.
    a.View()->StrokeLines(coordinates, 2);
    b.View()->StrokeLines(points, 2);
    EXPECT_EQ(memcmp(a.Bitmap().Bits(), b.Bitmap().Bits(), size_t(a.Bitmap().BitsLength())), 0);
    // Two blank bitmaps would be equal too; this shows that something was drawn, in the default
    // black.
    EXPECT_EQ(Pixel(a.Bitmap(), 1, 1), 0xFF000000u);
}

TEST(ViewDrawing, ViewOffsetScrollAndClip)
{
    // A view at 10, 10 sized 5 x 5 within a 30 x 30 bitmap.
    Layer layer(BRect(0, 0, 29, 29), B_RGB32, BRect(10, 10, 14, 14));
    layer.View()->SetHighColor(255, 255, 255);
    // Reaches far beyond the view on all sides, yet only the view's own 5 x 5 pixels may change.
    layer.View()->FillRect(BRect(-100, -100, 100, 100));
    for (int32 y = 0; y < 30; y++) {
        for (int32 x = 0; x < 30; x++) {
            bool inside = x >= 10 && x <= 14 && y >= 10 && y <= 14;
            ASSERT_EQ(Pixel(layer.Bitmap(), x, y), inside ? 0xFFFFFFFFu : 0u) << x << "," << y;
        }
    }
    // Scrolling moves the view's coordinates, not its place in the bitmap: (2, 3) now lands on
    // bitmap pixel (10, 10).
    layer.View()->ScrollTo(BPoint(2, 3));
    EXPECT_EQ(layer.View()->Bounds(), BRect(2, 3, 6, 7));
    layer.View()->SetHighColor(1, 1, 1);
    layer.View()->FillRect(BRect(2, 3, 2, 3)); // the view's top-left pixel after the scroll
    EXPECT_EQ(Pixel(layer.Bitmap(), 10, 10), 0xFF010101u);
    EXPECT_EQ(Pixel(layer.Bitmap(), 11, 10), 0xFFFFFFFFu);
}

TEST(ViewDrawing, HiddenOrUnattachedViewsDrawNothing)
{
    Layer layer(BRect(0, 0, 4, 4));
    layer.View()->Hide();
    layer.View()->FillRect(BRect(0, 0, 4, 4));
    EXPECT_EQ(Pixel(layer.Bitmap(), 2, 2), 0u);
    layer.View()->Show();
    // The same call as above now paints, so it was the hiding that kept the pixel at 0.
    layer.View()->FillRect(BRect(0, 0, 4, 4));
    EXPECT_EQ(Pixel(layer.Bitmap(), 2, 2), 0xFF000000u);
    BView loose(BRect(0, 0, 4, 4), "loose", B_FOLLOW_NONE, 0);
    loose.FillRect(BRect(0, 0, 4, 4)); // nothing to draw into; must not crash
}

// DrawBitmap in each mode, unscaled: a 2 x 1 source of one transparent and one
// half-transparent pixel over an opaque grey destination.
struct ModeCase
{
    drawing_mode mode;
    uint32 left; // result over the transparent source pixel
    uint32 right; // result over the pixel 0x80FF0000 (red, alpha 128)
};

class DrawBitmapModes : public testing::TestWithParam<ModeCase>
{
};

// Both source pixels go through one mode at a time. B_OP_COPY stores even the transparent value
// and B_OP_OVER skips just that one, storing 0x80FF0000 unblended. Only B_OP_BLEND weighs by
// alpha: 178 is 0xB2 and 50 is 0x32. The layer is B_RGB32, yet copied pixels keep their alpha,
// unlike those drawn with the pen.
TEST_P(DrawBitmapModes, CombineAsDocumented)
{
    BBitmap source(BRect(0, 0, 1, 0), B_RGBA32);
    const uint32 pixels[] = {kMagic, 0x80FF0000u};
    source.SetBits(pixels, 8, 0, B_RGBA32);
    Layer layer(BRect(0, 0, 1, 0));
    // 0x64 is 100, the grey used in the blend sum.
    Fill(layer.Bitmap(), 0xFF646464u);
    layer.View()->SetDrawingMode(GetParam().mode);
    layer.View()->DrawBitmap(&source, BPoint(0, 0));
    EXPECT_EQ(Pixel(layer.Bitmap(), 0, 0), GetParam().left);
    EXPECT_EQ(Pixel(layer.Bitmap(), 1, 0), GetParam().right);
}

// Blend: red (255*128 + 100*127 + 127) / 255 = 178, green and blue (100*127 + 127) / 255 = 50.
INSTANTIATE_TEST_SUITE_P(Modes, DrawBitmapModes,
    testing::Values(ModeCase {B_OP_COPY, kMagic, 0x80FF0000u}, ModeCase {B_OP_OVER, 0xFF646464u, 0x80FF0000u},
        ModeCase {B_OP_BLEND, 0xFF646464u, 0xFFB23232u}));

TEST(ViewDrawing, DrawBitmapForms)
{
    BBitmap source(BRect(0, 0, 3, 3), B_RGB32);
    uint32* s = static_cast<uint32*>(source.Bits());
    for (int32 i = 0; i < 16; i++)
        s[i] = 0xFF000000u | uint32(i);

    Layer atPoint(BRect(0, 0, 9, 9));
    atPoint.View()->DrawBitmap(&source, BPoint(5, 6));
    EXPECT_EQ(Pixel(atPoint.Bitmap(), 5, 6), 0xFF000000u);
    // Source pixel (3, 3) has index 15, or 0x0F, and lands at (5 + 3, 6 + 3).
    EXPECT_EQ(Pixel(atPoint.Bitmap(), 8, 9), 0xFF00000Fu);
    EXPECT_EQ(Pixel(atPoint.Bitmap(), 4, 6), 0u);

    Layer atOrigin(BRect(0, 0, 9, 9));
    atOrigin.View()->MovePenTo(3, 3); // the pen does not move the bitmap
    atOrigin.View()->DrawBitmap(&source);
    EXPECT_EQ(Pixel(atOrigin.Bitmap(), 0, 0), 0xFF000000u);
    EXPECT_EQ(Pixel(atOrigin.Bitmap(), 3, 3), 0xFF00000Fu);

    Layer part(BRect(0, 0, 9, 9));
    // Source rectangle first, then destination. Both are 2 x 2, so nothing is scaled: (1, 1) with
    // index 5 goes to (7, 0), and (2, 2) with index 10 to (8, 1).
    part.View()->DrawBitmap(&source, BRect(1, 1, 2, 2), BRect(7, 0, 8, 1));
    EXPECT_EQ(Pixel(part.Bitmap(), 7, 0), 0xFF000005u);
    EXPECT_EQ(Pixel(part.Bitmap(), 8, 1), 0xFF00000Au);
    EXPECT_EQ(Pixel(part.Bitmap(), 6, 0), 0u);
}

TEST(ViewDrawing, DrawBitmapStretchesToTheDestination)
{
    // 2 x 2 black and white quarters stretched over 8 x 4 and shrunk into 1 x 1.
    BBitmap source(BRect(0, 0, 1, 1), B_RGB32);
    // Row by row: black, white, then white, black.
    const uint32 quarters[] = {0xFF000000u, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFF000000u};
    source.SetBits(quarters, 16, 0, B_RGB32);

    Layer big(BRect(0, 0, 7, 3));
    big.View()->DrawBitmap(&source, BRect(0, 0, 7, 3));
    EXPECT_EQ(Pixel(big.Bitmap(), 0, 0), 0xFF000000u); // corners keep the corner colours
    EXPECT_EQ(Pixel(big.Bitmap(), 7, 0), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(big.Bitmap(), 0, 3), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(big.Bitmap(), 7, 3), 0xFF000000u);

    Layer small(BRect(0, 0, 0, 0));
    small.View()->DrawBitmap(&source, BRect(0, 0, 0, 0));
    uint32 mean = Pixel(small.Bitmap(), 0, 0);
    // Two black and two white pixels average to 127.5, so rounding either way passes, while a
    // single sampled pixel would give 0 or 255.
    EXPECT_NEAR(int(mean & 0xFF), 128, 1); // area averaging, not one sampled pixel

    // Over, scaled: transparent source pixels stay out.
    BBitmap holes(BRect(0, 0, 1, 0), B_RGB32);
    const uint32 hole[] = {kMagic, 0xFF0000FFu};
    holes.SetBits(hole, 8, 0, B_RGB32);
    Layer over(BRect(0, 0, 3, 0));
    Fill(over.Bitmap(), 0xFF111111u);
    over.View()->SetDrawingMode(B_OP_OVER);
    // Each source pixel covers two of the four destination pixels. The exact values also show that
    // the transparent value's colour does not bleed into its neighbour.
    over.View()->DrawBitmap(&holes, BRect(0, 0, 3, 0));
    EXPECT_EQ(Pixel(over.Bitmap(), 0, 0), 0xFF111111u);
    EXPECT_EQ(Pixel(over.Bitmap(), 1, 0), 0xFF111111u);
    EXPECT_EQ(Pixel(over.Bitmap(), 2, 0), 0xFF0000FFu);
    EXPECT_EQ(Pixel(over.Bitmap(), 3, 0), 0xFF0000FFu);
}

TEST(ViewDrawing, ScaledBlendMixesTheFilteredPicture)
{
    BBitmap source(BRect(0, 0, 0, 0), B_RGBA32);
    const uint32 half = 0x80FF0000u;
    source.SetBits(&half, 4, 0, B_RGBA32);
    Layer layer(BRect(0, 0, 3, 3));
    Fill(layer.Bitmap(), 0xFF646464u);
    layer.View()->SetDrawingMode(B_OP_BLEND);
    // All samples of a one-pixel source have the same colour, so scaling cannot alter it and the
    // blend gives the same 0xFFB23232 as the unscaled case. The corners outside (1, 1) to (2, 2)
    // keep the grey.
    layer.View()->DrawBitmap(&source, BRect(1, 1, 2, 2));
    EXPECT_EQ(Pixel(layer.Bitmap(), 0, 0), 0xFF646464u);
    EXPECT_EQ(Pixel(layer.Bitmap(), 1, 1), 0xFFB23232u);
    EXPECT_EQ(Pixel(layer.Bitmap(), 2, 2), 0xFFB23232u);
    EXPECT_EQ(Pixel(layer.Bitmap(), 3, 3), 0xFF646464u);
}

TEST(ViewDrawing, DrawStringUsesTheHighColour)
{
    Layer layer(BRect(0, 0, 59, 19));
    // White first, so that any dark pixel found later belongs to the text.
    Fill(layer.Bitmap(), 0xFFFFFFFFu);
    layer.View()->SetHighColor(0, 0, 0);
    float width = layer.View()->StringWidth("Hi!");
    EXPECT_GT(width, 8);
    EXPECT_LT(width, 30);
    // The pen sets the left end and the baseline of the text, not its top.
    layer.View()->MovePenTo(2, 14);
    layer.View()->DrawString("Hi!");
    // Drawing moves the pen on by exactly the width that StringWidth reported.
    EXPECT_FLOAT_EQ(layer.View()->PenLocation().x, 2 + width);
    int dark = 0;
    for (int32 y = 0; y < 20; y++) {
        for (int32 x = 0; x < 60; x++) {
            uint32 p = Pixel(layer.Bitmap(), x, y);
            // One channel is enough, as black on white gives greys. The limit of 100 leaves out
            // the pale edges of smoothed letters.
            if ((p & 0xFF) < 100) {
                dark++;
                // One pixel of slack beyond the measured width, which int32 rounds down.
                EXPECT_LE(x, 2 + int32(width) + 1);
                // No letter of "Hi!" goes below the baseline at 14.
                EXPECT_LE(y, 14);
            }
        }
    }
    // Without this the loop would also pass on an empty picture.
    EXPECT_GT(dark, 10);
}

} // namespace
