// The desktop's scale, read as GTK and Qt programs read it, and a headless screen at twice
// the density: places, sizes and input in the kit's pixels, frames at the screen's.
#include "HeadlessFixture.h"

#include "ScreenScale.h"
#include "headless/HeadlessBackend.h"

#include <AppDefs.h>

#include <cstdlib>

namespace {

TEST(ScreenScale, FollowsGdkThenQtThenXftDpi)
{
    struct Case
    {
        const char* gdk;
        const char* qt;
        const char* dpi;
        int32 scale;
    };
    const Case cases[] = {
        {"", "", "", 1}, {"", "", "96", 1}, {"", "", "143", 1}, {"", "", "144", 2}, {"", "", "192", 2},
        {"", "", "288", 3}, {"", "", "96.0", 1}, {"", "", "dpi", 1},
        {"2", "", "96", 2}, // GDK_SCALE comes first
        {"1", "", "192", 1}, {"", "2", "96", 2}, // then QT_SCALE_FACTOR
        {"", "1.5", "", 2}, {"", "1.25", "", 1}, {"3", "2", "192", 3},
        {"1.5", "", "192", 2}, // GDK_SCALE is a whole number or nothing
        {"0", "", "", 1}, {"-2", "", "192", 2}, {"100", "", "", 1}, // beyond any screen
    };
    for (const Case& c : cases)
        EXPECT_EQ(server::ScreenScale(c.gdk, c.qt, c.dpi), c.scale)
            << c.gdk << " | " << c.qt << " | " << c.dpi;
}

// A headless screen asked for twice the density by GDK_SCALE.
class ScaledScreenTest : public HeadlessFixture
{
protected:
    void SetUp() override
    {
        setenv("GDK_SCALE", "2", 1);
        HeadlessFixture::SetUp();
        unsetenv("GDK_SCALE");
    }
};

TEST_F(ScaledScreenTest, PlacesWindowsAtTheScaleAndInputInTheKitsPixels)
{
    ASSERT_EQ(fServer->Scale(), 2);
    EXPECT_EQ(fServer->ScreenFrame(), BRect(0, 0, 639, 399));
    MessageLog* log = nullptr;
    const uint32 id = ShowWindow(BRect(10, 20, 109, 69), WindowKind::Normal, &log);
    PresentSolid(id, 200, 100, 0xFF102030);
    Settle(log);
    std::vector<HeadlessWindow> windows = fScreen->Windows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].frame, BRect(20, 40, 219, 139));
    EXPECT_EQ(fScreen->ReadFrame(id).width, 200);
    EXPECT_EQ(fScreen->Screenshot().Pixel(219, 139), 0xFF102030u);

    // Both device pixels of a kit pixel are that pixel.
    for (BPoint device : {BPoint(20 + 2 * 7, 40 + 2 * 3), BPoint(20 + 2 * 7 + 1, 40 + 2 * 3 + 1)}) {
        log->Clear();
        fScreen->MouseDown(device);
        fScreen->MouseUp(device);
        std::optional<BMessage> down = log->WaitFor(B_MOUSE_DOWN);
        ASSERT_TRUE(down.has_value());
        EXPECT_EQ(PointOf(*down, "where"), BPoint(7, 3));
        EXPECT_EQ(PointOf(*down, "screen_where"), BPoint(17, 23));
    }

    fServer->MoveWindow(id, BPoint(30, 40));
    fServer->ResizeWindow(id, 50, 60);
    Settle(log);
    windows = fScreen->Windows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].frame, BRect(60, 80, 159, 199));
}

// A frame at the window's own kit size (a drag image is made so) is shown in blocks.
TEST_F(ScaledScreenTest, ShowsAFrameAtTheKitsSizeInBlocks)
{
    MessageLog* log = nullptr;
    const uint32 id = ShowWindow(BRect(0, 0, 1, 0), WindowKind::Normal, &log);
    const uint32 pixels[2] = {0xFF0000FF, 0xFF00FF00};
    fServer->Present(id, reinterpret_cast<const uint8*>(pixels), 2, 1, 8, nullptr, 0);
    Settle(log);
    HeadlessImage frame = fScreen->ReadFrame(id);
    ASSERT_EQ(frame.width, 4);
    ASSERT_EQ(frame.height, 2);
    for (int32 y = 0; y < 2; y++) {
        for (int32 x = 0; x < 4; x++)
            EXPECT_EQ(frame.Pixel(x, y), pixels[x / 2]) << x << "," << y;
    }
}

} // namespace
