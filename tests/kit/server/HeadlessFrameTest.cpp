// Frames on the headless screen: what Present keeps, dirty rectangles, screenshots and PNG.
#include "HeadlessFixture.h"

#include "FrameCopy.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace {

constexpr uint32 kRed = 0xffff0000;
constexpr uint32 kGreen = 0xff00ff00;
constexpr uint32 kBlue = 0xff0000ff;
constexpr uint32 kDesktop = 0xff336698;
constexpr uint32 kPanel = 0xffd8d8d8;

using FrameTest = HeadlessFixture;

// ServerRect edges are inclusive, so a 10 by 8 frame spans 0..9 and 0..7. {8, 6, 20, 20} is
// therefore cut to {8, 6, 9, 7}, {10, 0, 12, 3} starts one column past the frame and vanishes, and
// {4, 4, 3, 5} is dropped because its right edge lies left of its left one. {0, 0, 0, 0} is one
// pixel and stays.
TEST(ClipDirtyRectsTest, ClipsToTheFrameAndDropsEmptyRectangles)
{
    struct Case
    {
        std::vector<ServerRect> dirty;
        // Stands for a caller that gives no list: the pointer is null, the count 0, and the full
        // frame is expected back as one rectangle.
        bool whole;
        std::vector<ServerRect> expected;
    };
    const Case cases[] = {
        {{}, true, {{0, 0, 9, 7}}},
        {{{2, 3, 4, 5}}, false, {{2, 3, 4, 5}}},
        {{{-5, -5, 3, 2}}, false, {{0, 0, 3, 2}}},
        {{{8, 6, 20, 20}}, false, {{8, 6, 9, 7}}},
        {{{10, 0, 12, 3}}, false, {}},
        {{{4, 4, 3, 5}}, false, {}},
        {{{0, 0, 0, 0}, {9, 7, 9, 7}}, false, {{0, 0, 0, 0}, {9, 7, 9, 7}}},
    };
    for (const Case& c : cases) {
        const std::vector<ServerRect> clipped
            = server::ClipDirtyRects(c.whole ? nullptr : c.dirty.data(), int32(c.dirty.size()), 10, 8);
        // Fatal on purpose: the loop below indexes `expected` by the size of `clipped`.
        ASSERT_EQ(clipped.size(), c.expected.size());
        for (size_t i = 0; i < clipped.size(); i++) {
            EXPECT_EQ(clipped[i].left, c.expected[i].left);
            EXPECT_EQ(clipped[i].top, c.expected[i].top);
            EXPECT_EQ(clipped[i].right, c.expected[i].right);
            EXPECT_EQ(clipped[i].bottom, c.expected[i].bottom);
        }
    }
}

TEST_F(FrameTest, PresentCopiesOnlyTheDirtyRectanglesAndTheCallerMayReuseItsBuffer)
{
    const uint32 id = ShowWindow(BRect(10, 10, 49, 39), WindowKind::Normal, nullptr);
    // Red goes in whole first, so that a pixel the second Present leaves alone can be told from
    // one it copies.
    PresentSolid(id, 40, 30, kRed);

    // A buffer with a wider stride than the frame, green everywhere; only two rectangles of
    // it are given as dirty.
    const int32 stride = 64 * 4;
    std::vector<uint32> buffer(64 * 30, kGreen);
    const ServerRect dirty[] = {{0, 0, 4, 2}, {30, 20, 39, 29}};
    fServer->Present(id, reinterpret_cast<const uint8*>(buffer.data()), 40, 30, stride, dirty, 2);
    // Blue in the frame read back would mean that the server still looked at this memory after
    // Present had returned.
    std::fill(buffer.begin(), buffer.end(), kBlue);

    const HeadlessImage frame = fScreen->ReadFrame(id);
    ASSERT_EQ(frame.width, 40);
    ASSERT_EQ(frame.height, 30);
    for (int32 y = 0; y < 30; y++) {
        for (int32 x = 0; x < 40; x++) {
            // With inclusive edges the first rectangle covers 5 by 3 pixels: (4, 2) is green, (5,
            // 2) still red.
            const bool inDirty = (x <= 4 && y <= 2) || (x >= 30 && y >= 20);
            ASSERT_EQ(frame.Pixel(x, y), inDirty ? kGreen : kRed) << x << "," << y;
        }
    }
}

TEST_F(FrameTest, FrameOfANewSizeIsCopiedWhole)
{
    const uint32 id = ShowWindow(BRect(0, 0, 19, 19), WindowKind::Normal, nullptr);
    PresentSolid(id, 20, 20, kRed);
    std::vector<uint32> bigger(30 * 25, kBlue);
    // Names one pixel as changed, but the last frame was 20 by 20 and this one is 30 by 25, so the
    // list must not count: (15, 15), inside the old size and outside the rectangle, has to turn
    // blue too.
    const ServerRect dirty[] = {{0, 0, 0, 0}};
    fServer->Present(id, reinterpret_cast<const uint8*>(bigger.data()), 30, 25, 30 * 4, dirty, 1);
    const HeadlessImage frame = fScreen->ReadFrame(id);
    ASSERT_EQ(frame.width, 30);
    ASSERT_EQ(frame.height, 25);
    EXPECT_EQ(frame.Pixel(29, 24), kBlue);
    EXPECT_EQ(frame.Pixel(15, 15), kBlue);
}

TEST_F(FrameTest, WindowWithoutAFrameReadsBackInvalid)
{
    const uint32 id = ShowWindow(BRect(0, 0, 19, 19), WindowKind::Normal, nullptr);
    EXPECT_FALSE(fScreen->ReadFrame(id).IsValid());
    // An id this test made no window for gives an invalid image, just like a window without a
    // frame.
    EXPECT_FALSE(fScreen->ReadFrame(9999).IsValid());
}

// Reads a PNG written by the screen back as 0xAARRGGBB pixels.
std::vector<uint32> ReadPng(const std::string& path, int32& width, int32& height)
{
    // Comes back empty when the file can't be opened or isn't 8-bit RGBA; the caller's check of
    // the pixel count catches both.
    std::vector<uint32> pixels;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return pixels;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_read_info(png, info);
        width = int32(png_get_image_width(png, info));
        height = int32(png_get_image_height(png, info));
        if (png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB_ALPHA && png_get_bit_depth(png, info) == 8) {
            std::vector<uint8> row(size_t(width) * 4);
            pixels.resize(size_t(width) * size_t(height));
            for (int32 y = 0; y < height; y++) {
                png_read_row(png, row.data(), nullptr);
                for (int32 x = 0; x < width; x++) {
                    const uint8* p = &row[size_t(x) * 4];
                    // PNG rows hold the bytes red, green, blue, alpha: FF 00 00 FF becomes
                    // 0xffff0000, the layout of the constants above.
                    pixels[size_t(y) * size_t(width) + size_t(x)]
                        = uint32(p[3]) << 24 | uint32(p[0]) << 16 | uint32(p[1]) << 8 | p[2];
                }
            }
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return pixels;
}

TEST_F(FrameTest, ScreenshotComposesVisibleWindowsInStackingOrderAndWritesPng)
{
    // `bottom` spans 100..199 and `top` 150..249; in the shared square 150..199 the window shown
    // later must win.
    const uint32 bottom = ShowWindow(BRect(100, 100, 199, 199), WindowKind::Normal, nullptr, "bottom");
    const uint32 top = ShowWindow(BRect(150, 150, 249, 249), WindowKind::Normal, nullptr, "top");
    const uint32 hidden = ShowWindow(BRect(0, 0, 49, 49), WindowKind::Normal, nullptr, "hidden");
    const uint32 partial = ShowWindow(BRect(400, 400, 449, 449), WindowKind::Normal, nullptr, "partial");
    PresentSolid(bottom, 100, 100, kRed);
    PresentSolid(top, 100, 100, kGreen);
    PresentSolid(hidden, 50, 50, kBlue);
    PresentSolid(partial, 20, 50, kBlue); // narrower than the window: panel grey beside it
    // Hidden after its frame is there, so that the desktop colour at (10, 10) proves that
    // visibility, not a missing frame, keeps it out.
    fServer->HideWindow(hidden);

    // The process id keeps test runs at the same time from overwriting each other's file.
    const std::string path = std::filesystem::temp_directory_path()
        / ("gyrelle-server-shot-" + std::to_string(getpid()) + ".png");
    ASSERT_EQ(fScreen->WriteScreenshot(path), B_OK);
    int32 width = 0, height = 0;
    const std::vector<uint32> pixels = ReadPng(path, width, height);
    std::filesystem::remove(path);
    // These checks come before the probes, which compute an index from a width of 1280.
    ASSERT_EQ(width, 1280);
    ASSERT_EQ(height, 800);
    ASSERT_EQ(pixels.size(), size_t(1280 * 800));

    struct Probe
    {
        int32 x, y;
        uint32 expected;
    };
    // The probes sit on both sides of inclusive edges: (249, 249) is the last pixel of `top`,
    // (250, 250) desktop. The frame of `partial` fills columns 400..419, so (410, 410) is blue and
    // (430, 410) panel grey.
    const Probe probes[] = {
        {120, 120, kRed},
        {175, 175, kGreen},
        {199, 199, kGreen},
        {249, 249, kGreen},
        {250, 250, kDesktop},
        {10, 10, kDesktop},
        {99, 150, kDesktop},
        {410, 410, kBlue},
        {430, 410, kPanel},
        {449, 449, kPanel},
        {450, 450, kDesktop},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(pixels[size_t(p.y) * 1280 + size_t(p.x)], p.expected) << p.x << "," << p.y;
}

TEST_F(FrameTest, WritingToAnImpossiblePathFails)
{
    ShowWindow(BRect(0, 0, 9, 9), WindowKind::Normal, nullptr);
    EXPECT_EQ(fScreen->WriteScreenshot("/nonexistent-folder-of-gyrelle/x.png"), B_ERROR);
    // The fault is in the image here and not in the path, so another code is expected than for the
    // file error above.
    EXPECT_EQ(HeadlessScreen::WritePng(HeadlessImage(), "/tmp/never-written.png"), B_BAD_VALUE);
}

} // namespace
