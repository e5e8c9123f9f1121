// The application object takes its icons from the palette icons of its own executable, which
// carries the test table, and hands them on as pixels.
#include <Application.h>
#include <GraphicsDefs.h>

#include <gtest/gtest.h>

#include "TestTable.h"

namespace {

// What the palette icon of `size` must become: its size, then its pixels as 0xAARRGGBB.
void AppendIcon(std::vector<uint32>& pixels, int size)
{
    pixels.push_back(uint32(size));
    for (uint8 index : testtable::Icon(size)) {
        const rgb_color c = system_colors()->color_list[index];
        pixels.push_back(index == B_TRANSPARENT_MAGIC_CMAP8
                ? 0u
                : 0xff000000u | uint32(c.red) << 16 | uint32(c.green) << 8 | c.blue);
    }
}

TEST(ApplicationIcons, AreTheExecutablesPaletteIconsAsPixels)
{
    std::vector<uint32> expected;
    AppendIcon(expected, 32);
    AppendIcon(expected, 16);
    // Two pixels worked out by hand: (1, 31) of the large icon is index 187, cube (5, 1, 1), and
    // (0, 0) is transparent.
    ASSERT_EQ(expected[1 + 31 * 32 + 1], 0xffff3333u);
    ASSERT_EQ(expected[1], 0u);

    BApplication app("application/x-vnd.test-icons");
    const BApplication::IconPixels icons = app.Icons();
    ASSERT_NE(icons, nullptr);
    EXPECT_EQ(*icons, expected);

    // Set icons replace them, for the windows made from then on.
    app.SetIcons(std::make_shared<const std::vector<uint32>>(std::vector<uint32> {1, 0xff123456u}));
    EXPECT_EQ(*app.Icons(), (std::vector<uint32> {1, 0xff123456u}));
}

} // namespace
