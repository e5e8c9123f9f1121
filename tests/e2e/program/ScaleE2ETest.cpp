// The program on a high-density screen: with Xft.dpi at 192 in the X resource database, as a
// desktop sets it, the main window is drawn at twice its size, its controls at twice their
// frames, and the canvas after "Draw!" is the 96-dpi canvas with every pixel a 2 x 2 block.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <thread>

#include "XSession.h"

namespace {

using namespace std::chrono_literals;

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A picture as rows of red, green, blue bytes.
struct Picture
{
    int width = 0;
    int height = 0;
    std::string rgb;

    e2e::Rgb At(int x, int y) const
    {
        const size_t i = 3 * (size_t(y) * size_t(width) + size_t(x));
        return e2e::Rgb {uint8_t(rgb[i]), uint8_t(rgb[i + 1]), uint8_t(rgb[i + 2])};
    }
};

Picture Crop(const std::string& png, int x, int y, int width, int height)
{
    Picture picture {width, height,
        e2e::Run("convert '" + png + "' -crop " + std::to_string(width) + "x" + std::to_string(height) + "+"
            + std::to_string(x) + "+" + std::to_string(y) + " +repage -depth 8 rgb:-")};
    EXPECT_EQ(picture.rgb.size(), size_t(3 * width * height)) << png;
    return picture;
}

// The main window's content, in window pixels of the screen, after "Draw!" has drawn the
// default curve; at `scale` as the screen's resource database asks.
Picture DrawnWindow(int scale)
{
    e2e::XSession x(1400 * scale, 700 * scale);
    EXPECT_TRUE(x.IsUp());
    if (scale != 1) {
        // What xrdb -merge does with a line "Xft.dpi: 192".
        x.X("xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER 'Xft.dpi:\t"
            + std::to_string(96 * scale) + "\n'");
    }
    const std::string trace = x.Folder() + "/trace.txt";
    const std::string binary = std::string(GYRELLE_BINARY_DIR) + "/gyrelle";
    x.Start({binary}, trace);
    EXPECT_TRUE(e2e::WaitUntil([&] { return !x.FindWindow("^Gyrelle v1.5$").empty(); }, 60s))
        << "stderr: " << x.ErrorsOf(binary);
    const std::string window = x.FindWindow("^Gyrelle v1.5$");
    const std::string geometry = x.X("xwininfo -id " + window);
    // The window asked for 100, 100 and 601 x 531; a finer screen gets all of it at its scale.
    EXPECT_NE(geometry.find("Absolute upper-left X:  " + std::to_string(100 * scale)), std::string::npos)
        << geometry;
    EXPECT_NE(geometry.find("Width: " + std::to_string(601 * scale)), std::string::npos) << geometry;
    EXPECT_NE(geometry.find("Height: " + std::to_string(531 * scale)), std::string::npos) << geometry;

    // "Draw!" spans 20 to 80 across and 330 to 356 down in the window.
    x.X("xdotool mousemove " + std::to_string((100 + 50) * scale) + " " + std::to_string((100 + 340) * scale)
        + " click 1");
    EXPECT_TRUE(e2e::WaitUntil([&] { return ReadFile(trace).find("'comp'") != std::string::npos; }, 60s))
        << ReadFile(trace);
    std::this_thread::sleep_for(300ms);
    return Crop(x.Screenshot("drawn.png"), 100 * scale, 100 * scale, 601 * scale, 531 * scale);
}

// How many pixels of `area` (window pixels at 96 dpi) are not the 2 x 2 block of the fine picture.
int Mismatches(
    const Picture& coarse, const Picture& fine, int left, int top, int right, int bottom, bool outline)
{
    int mismatches = 0;
    for (int y = top; y <= bottom; y++) {
        for (int x = left; x <= right; x++) {
            if (outline && y != top && y != bottom && x != left && x != right)
                continue;
            const e2e::Rgb expected = coarse.At(x, y);
            for (int dy = 0; dy < 2; dy++) {
                for (int dx = 0; dx < 2; dx++)
                    mismatches += !(fine.At(2 * x + dx, 2 * y + dy) == expected);
            }
        }
    }
    return mismatches;
}

TEST(ProgramAtTwiceTheDensity, DrawsEveryWindowPixelAsABlockOfFour)
{
    const Picture coarse = DrawnWindow(1);
    const Picture fine = DrawnWindow(2);
    ASSERT_EQ(coarse.rgb.size(), size_t(601 * 531 * 3));
    ASSERT_EQ(fine.rgb.size(), size_t(1202 * 1062 * 3));

    // The canvas: every pixel, exactly, with the curve in it.
    EXPECT_EQ(Mismatches(coarse, fine, 101, 25, 600, 526, false), 0);
    int red = 0;
    for (int y = 25; y <= 526; y++) {
        for (int x = 101; x <= 600; x++)
            red += coarse.At(x, y) == e2e::Rgb {255, 0, 0};
    }
    EXPECT_GT(red, 2000);

    // The controls stand at twice their frames: the outline of each frame, where their
    // bevels and boxes are, is the same block for block. (The labels of the two number fields
    // whose labels are shrunk to fit reach the outline; their text is rendered afresh at the
    // finer size, so it is no block copy.)
    struct Control
    {
        const char* name;
        int left, top, right, bottom;
    };
    for (const Control& c : {Control {"menu bar", 0, 0, 600, 21}, Control {"Draw!", 20, 330, 80, 356},
             Control {"Clear", 20, 370, 80, 396}, Control {"Color box", 3, 30, 100, 235},
             Control {"Int. Radius", 3, 275, 98, 295}, Control {"Fixed angle", 3, 405, 93, 421},
             Control {"Pen Width", 6, 178, 98, 228}})
        EXPECT_EQ(Mismatches(coarse, fine, c.left, c.top, c.right, c.bottom, true), 0) << c.name;
}

} // namespace
