// Drawing in a window on a screen at twice the density: shapes and pictures land on the
// device pixels of the view pixels they would cover at 96 dpi, each a 2 x 2 block, and text
// is rendered afresh at twice the size, so it stays crisp.
#include <AppRunner.h>
#include <Person.h>

#include <Application.h>
#include <Bitmap.h>
#include <DisplayServer.h>
#include <HeadlessScreen.h>
#include <View.h>
#include <Window.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// Before anything starts the display server, as a desktop's environment would be.
const bool kScaled = setenv("GDK_SCALE", "2", 1) == 0;

constexpr int32 kSide = 40;
constexpr const char* kTitle = "Scaled";

// A view that paints what it is given over white, in a bitmap and in a window alike.
class PaintingView : public BView
{
public:
    explicit PaintingView(std::function<void(BView*)> paint)
        : BView(BRect(0, 0, kSide - 1, kSide - 1), "painting", B_FOLLOW_NONE, B_WILL_DRAW)
        , fPaint(std::move(paint))
    {
        SetViewColor(255, 255, 255);
    }
    void Draw(BRect) override
    {
        SetHighColor(255, 255, 255);
        FillRect(Bounds());
        fPaint(this);
    }

private:
    std::function<void(BView*)> fPaint;
};

class PaintingApp : public BApplication
{
public:
    explicit PaintingApp(std::function<void(BView*)> paint)
        : BApplication("application/x-vnd.gyrelle-scaled-test")
    {
        BWindow* window
            = new BWindow(BRect(50, 50, 50 + kSide - 1, 50 + kSide - 1), kTitle, B_TITLED_WINDOW, 0);
        window->AddChild(new PaintingView(paint));
        window->Show();
    }
};

// The pixels as 0xRRGGBB, row by row.
struct Pixels
{
    int32 width = 0;
    std::vector<uint32> rgb;
    uint32 At(int32 x, int32 y) const { return rgb[size_t(y) * size_t(width) + size_t(x)]; }
};

// What `paint` draws at 96 dpi: into a bitmap, whose pixels are always the views' own.
Pixels InBitmap(const std::function<void(BView*)>& paint)
{
    BBitmap bitmap(BRect(0, 0, kSide - 1, kSide - 1), B_RGB32, true);
    PaintingView* view = new PaintingView(paint);
    bitmap.AddChild(view);
    bitmap.Lock();
    view->Draw(view->Bounds());
    bitmap.Unlock();
    bitmap.RemoveChild(view);
    delete view;
    Pixels pixels {kSide, {}};
    const uint32* bits = static_cast<const uint32*>(bitmap.Bits());
    for (int32 i = 0; i < kSide * kSide; i++)
        pixels.rgb.push_back(bits[i] & 0xFFFFFF);
    return pixels;
}

// What `paint` draws in a shown window, as the screen has it.
Pixels InWindow(const std::function<void(BView*)>& paint)
{
    harness::AppRunner runner([paint] { return new PaintingApp(paint); });
    harness::Person person;
    EXPECT_TRUE(person.WaitIdle());
    uint32 id = 0;
    person.windows.WithWindow(
        person.windows.WindowByTitle(kTitle), [&](BWindow* w) { id = w->ServerWindowId(); });
    HeadlessImage frame = DisplayServer::Default().Headless()->ReadFrame(id);
    Pixels pixels {frame.width, {}};
    for (int32 y = 0; y < frame.height; y++) {
        for (int32 x = 0; x < frame.width; x++)
            pixels.rgb.push_back(frame.Pixel(x, y) & 0xFFFFFF);
    }
    EXPECT_TRUE(runner.Stop());
    return pixels;
}

void Shapes(BView* view)
{
    view->SetHighColor(200, 0, 0);
    view->FillRect(BRect(2, 3, 5, 6));
    view->SetHighColor(0, 0, 200);
    view->StrokeLine(BPoint(1, 12), BPoint(20, 12));
    view->StrokeLine(BPoint(30, 1), BPoint(30, 20));
    view->StrokeRect(BRect(8, 15, 18, 25));
    BBitmap picture(BRect(0, 0, 2, 1), B_RGB32);
    uint32* bits = static_cast<uint32*>(picture.Bits());
    for (int32 i = 0; i < 6; i++)
        bits[i] = 0xFF000000 | uint32(40 * i) << 16 | uint32(250 - 40 * i);
    view->DrawBitmap(&picture, BPoint(22, 30));
}

TEST(ScaledDrawing, ShapesAndPicturesAreTheirCoarsePixelsInBlocks)
{
    ASSERT_TRUE(kScaled);
    const Pixels coarse = InBitmap(Shapes);
    const Pixels fine = InWindow(Shapes);
    ASSERT_EQ(DisplayServer::Default().Scale(), 2);
    ASSERT_EQ(fine.width, 2 * kSide);
    ASSERT_EQ(fine.rgb.size(), size_t(4 * kSide * kSide));
    int32 mismatches = 0;
    for (int32 y = 0; y < 2 * kSide; y++) {
        for (int32 x = 0; x < 2 * kSide; x++)
            mismatches += fine.At(x, y) != coarse.At(x / 2, y / 2);
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(fine.At(2 * 22, 2 * 30 + 1), coarse.At(22, 30)); // the picture's first pixel, unsmoothed
}

// The rows that hold anything but white.
int32 InkRows(const Pixels& pixels)
{
    int32 rows = 0;
    for (size_t y = 0; y < pixels.rgb.size() / size_t(pixels.width); y++) {
        bool ink = false;
        for (int32 x = 0; x < pixels.width; x++)
            ink |= pixels.At(x, int32(y)) != 0xFFFFFF;
        rows += ink;
    }
    return rows;
}

TEST(ScaledDrawing, TextIsRenderedAtTwiceTheSize)
{
    auto text = [](BView* view) {
        view->SetHighColor(0, 0, 0);
        view->SetFontSize(12);
        view->DrawString("Hg", BPoint(4, 20));
    };
    const Pixels coarse = InBitmap(text);
    const Pixels fine = InWindow(text);
    ASSERT_EQ(fine.width, 2 * kSide);
    const int32 coarseRows = InkRows(coarse);
    ASSERT_GT(coarseRows, 8);
    EXPECT_NEAR(InkRows(fine), 2 * coarseRows, 2);
    // Crisp: not the coarse glyphs in blocks, so some 2 x 2 block holds two shades.
    int32 mixedBlocks = 0;
    for (int32 y = 0; y < kSide; y++) {
        for (int32 x = 0; x < kSide; x++) {
            const uint32 p = fine.At(2 * x, 2 * y);
            mixedBlocks += p != fine.At(2 * x + 1, 2 * y) || p != fine.At(2 * x, 2 * y + 1)
                || p != fine.At(2 * x + 1, 2 * y + 1);
        }
    }
    EXPECT_GT(mixedBlocks, 10);
}

} // namespace
