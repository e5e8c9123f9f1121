// The kit's own 256-colour palette.
#include <GraphicsDefs.h>

#include <algorithm>

namespace {

constexpr int kCubeLevels = 6;
constexpr int kCubeStep = 51;
constexpr int kGreyCount = 24;
constexpr int kFirstGrey = 216;
constexpr int kFirstExtra = kFirstGrey + kGreyCount;

// The colours of the kit's panels and bevels, and a few plain ones the cube lacks.
constexpr rgb_color kExtras[] = {
    {216, 216, 216, 255},
    {232, 232, 232, 255},
    {184, 184, 184, 255},
    {152, 152, 152, 255},
    {96, 96, 96, 255},
    {255, 255, 224, 255},
    {255, 203, 0, 255},
    {255, 128, 0, 255},
    {0, 0, 128, 255},
    {0, 128, 0, 255},
    {128, 0, 0, 255},
    {128, 0, 128, 255},
    {0, 128, 128, 255},
    {128, 128, 0, 255},
    {128, 128, 255, 255},
};
static_assert(kFirstExtra + sizeof(kExtras) / sizeof(kExtras[0]) == B_TRANSPARENT_MAGIC_CMAP8,
    "the palette fills every index below the transparent one");

constexpr int Distance(const rgb_color& c, int red, int green, int blue)
{
    const int dr = c.red - red, dg = c.green - green, db = c.blue - blue;
    return dr * dr + dg * dg + db * db;
}

// The cube is a grid, so its nearest colour is the nearest level on each channel; a channel
// never lies half way between two levels, which are an odd 51 apart, so that colour is the only
// nearest one of the cube. Of the greys, the nearest is the level nearest the mean of the three
// channels, the lower one when the mean lies half way. The cube, that grey and then the extras,
// in the order of their indices, are each taken only when strictly nearer, so the lowest index
// wins a tie, as in a search of the whole palette.
constexpr uint8 Nearest(const color_map& map, int red, int green, int blue)
{
    auto level = [](int value) { return (value + kCubeStep / 2) / kCubeStep; };
    int best = 36 * level(red) + 6 * level(green) + level(blue);
    int bestDistance = Distance(map.color_list[best], red, green, blue);
    // Grey k is 10 (k + 1): it lies half way when red + green + blue - 30 is 30 k + 15.
    const int sum = red + green + blue;
    const int grey = kFirstGrey + (sum < 30 ? 0 : std::min(kGreyCount - 1, (sum - 30 + 14) / 30));
    auto consider = [&](int index) {
        const int distance = Distance(map.color_list[index], red, green, blue);
        if (distance < bestDistance) {
            best = index;
            bestDistance = distance;
        }
    };
    consider(grey);
    for (int i = kFirstExtra; i < B_TRANSPARENT_MAGIC_CMAP8; i++)
        consider(i);
    return uint8(best);
}

// Worked out by the compiler, so that a start pays nothing for the 32,768 nearest colours.
constexpr color_map BuildSystemColors()
{
    color_map built {};
    color_map* map = &built;
    map->id = 1;
    for (int r = 0; r < kCubeLevels; r++) {
        for (int g = 0; g < kCubeLevels; g++) {
            for (int b = 0; b < kCubeLevels; b++) {
                map->color_list[36 * r + 6 * g + b]
                    = rgb_color {uint8(r * kCubeStep), uint8(g * kCubeStep), uint8(b * kCubeStep), 255};
            }
        }
    }
    for (int i = 0; i < kGreyCount; i++) {
        const uint8 level = uint8(10 * (i + 1));
        map->color_list[kFirstGrey + i] = rgb_color {level, level, level, 255};
    }
    int index = kFirstExtra;
    for (const rgb_color& extra : kExtras)
        map->color_list[index++] = extra;
    map->color_list[B_TRANSPARENT_MAGIC_CMAP8] = B_TRANSPARENT_COLOR;

    for (int i = 0; i < 32768; i++) {
        // Each 5-bit channel widened to 8 bits the usual way, so 31 becomes 255.
        const int r5 = i >> 10 & 31, g5 = i >> 5 & 31, b5 = i & 31;
        map->index_map[i] = Nearest(*map, r5 << 3 | r5 >> 2, g5 << 3 | g5 >> 2, b5 << 3 | b5 >> 2);
    }
    for (int i = 0; i < B_TRANSPARENT_MAGIC_CMAP8; i++) {
        const rgb_color& c = map->color_list[i];
        map->inversion_map[i] = Nearest(*map, 255 - c.red, 255 - c.green, 255 - c.blue);
    }
    map->inversion_map[B_TRANSPARENT_MAGIC_CMAP8] = B_TRANSPARENT_MAGIC_CMAP8;
    return built;
}

constexpr color_map kSystemColors = BuildSystemColors();

} // namespace

const color_map* system_colors()
{
    return &kSystemColors;
}
