// The kit's 8-bit palette: its layout, the nearest-colour map and the inversion map.
#include <GraphicsDefs.h>

#include <gtest/gtest.h>

namespace {

// Checks the shared colour map in two steps: the fixed places of its colours, then the lookup from
// RGB to an index. Key drops the low three bits of each channel to form the 15-bit position in
// index_map, so 104, 152, 200 becomes 13, 19, 25 and key 13945. Distance gives the squared
// difference by which the second test judges every key against the palette.
int Key(int red, int green, int blue)
{
    return (red >> 3) << 10 | (green >> 3) << 5 | (blue >> 3);
}

int Distance(const rgb_color& a, int red, int green, int blue)
{
    return (a.red - red) * (a.red - red) + (a.green - green) * (a.green - green)
        + (a.blue - blue) * (a.blue - blue);
}

TEST(PaletteTest, CubeGreysAndTransparentIndexLieWhereDocumented)
{
    const color_map* map = system_colors();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(system_colors(), map);
    for (int r = 0; r < 6; r++) {
        for (int g = 0; g < 6; g++) {
            for (int b = 0; b < 6; b++) {
                EXPECT_EQ(map->color_list[36 * r + 6 * g + b],
                    make_color(uint8(51 * r), uint8(51 * g), uint8(51 * b)));
                // The opposite of a cube colour is the cube colour at the mirrored index.
                EXPECT_EQ(map->inversion_map[36 * r + 6 * g + b], 215 - (36 * r + 6 * g + b));
            }
        }
    }
    for (int i = 0; i < 24; i++)
        EXPECT_EQ(
            map->color_list[216 + i], make_color(uint8(10 + 10 * i), uint8(10 + 10 * i), uint8(10 + 10 * i)));
    EXPECT_EQ(map->color_list[240], make_color(216, 216, 216));
    EXPECT_EQ(map->color_list[B_TRANSPARENT_MAGIC_CMAP8], B_TRANSPARENT_COLOR);
    EXPECT_EQ(map->inversion_map[B_TRANSPARENT_MAGIC_CMAP8], B_TRANSPARENT_MAGIC_CMAP8);
    // Duplicates below index 255 would leave two equally good answers for one colour, so each pair
    // is compared once.
    for (int i = 0; i < 255; i++) {
        EXPECT_EQ(map->color_list[i].alpha, 255) << i;
        for (int j = 0; j < i; j++)
            EXPECT_NE(map->color_list[i], map->color_list[j]) << i << " and " << j;
    }
}

TEST(PaletteTest, IndexMapGivesTheNearestColourAndNeverTheTransparentIndex)
{
    const color_map* map = system_colors();
    struct Case
    {
        int red, green, blue;
        int index;
    } cases[] = {
        {0, 0, 0, 0},
        {255, 255, 255, 215},
        {255, 0, 0, 180},
        {0, 0, 255, 5},
        {0, 255, 0, 30},
        {255, 0, 255, 185},
        {104, 152, 200, 94}, // 107, 156, 206 widened: cube 2, 3, 4
        {120, 120, 120, 227}, // 123 widened: grey 120
        {0, 0, 128, 248},
        {255, 128, 0, 247},
    };
    for (const Case& c : cases)
        EXPECT_EQ(map->index_map[Key(c.red, c.green, c.blue)], c.index)
            << c.red << "," << c.green << "," << c.blue;

    for (int key = 0; key < 32768; key++) {
        const int r5 = key >> 10 & 31, g5 = key >> 5 & 31, b5 = key & 31;
        // Repeating the top bits in the low ones spreads 0..31 over 0..255: 31 becomes 248 | 7 =
        // 255, and 13 becomes 104 | 3 = 107.
        const int red = r5 << 3 | r5 >> 2, green = g5 << 3 | g5 >> 2, blue = b5 << 3 | b5 >> 2;
        const uint8 chosen = map->index_map[key];
        ASSERT_NE(chosen, B_TRANSPARENT_MAGIC_CMAP8) << key;
        const int best = Distance(map->color_list[chosen], red, green, blue);
        for (int i = 0; i < 255; i++) {
            const int d = Distance(map->color_list[i], red, green, blue);
            // On equal distance the lowest index must win, so an equally near entry passes only at
            // or after the chosen one.
            ASSERT_TRUE(d > best || (d == best && i >= chosen))
                << "key " << key << ": " << i << " is nearer than " << int(chosen);
        }
    }
}

} // namespace
