// The kit's own 256-colour palette.
#include <GraphicsDefs.h>

namespace {

const int kCubeLevels = 6;
const int kCubeStep = 51;
const int kGreyCount = 24;
const int kFirstGrey = 216;
const int kFirstExtra = kFirstGrey + kGreyCount;

// The colours of the kit's panels and bevels, and a few plain ones the cube lacks.
const rgb_color kExtras[] = {
    {216, 216, 216, 255}, {232, 232, 232, 255}, {184, 184, 184, 255}, {152, 152, 152, 255},
    {96, 96, 96, 255},    {255, 255, 224, 255}, {255, 203, 0, 255},   {255, 128, 0, 255},
    {0, 0, 128, 255},     {0, 128, 0, 255},     {128, 0, 0, 255},     {128, 0, 128, 255},
    {0, 128, 128, 255},   {128, 128, 0, 255},   {128, 128, 255, 255},
};
static_assert(kFirstExtra + sizeof(kExtras) / sizeof(kExtras[0]) == B_TRANSPARENT_MAGIC_CMAP8,
              "the palette fills every index below the transparent one");

int Distance(const rgb_color& c, int red, int green, int blue)
{
    const int dr = c.red - red, dg = c.green - green, db = c.blue - blue;
    return dr * dr + dg * dg + db * db;
}

// The cube is a grid, so its nearest colour is the nearest level on each channel; a channel
// never lies half way between two levels, which are an odd 51 apart, so that colour is the only
// nearest one of the cube. The greys and extras, all at higher indices, are then tried in
// order, each only when strictly nearer: the lowest index wins a tie, as in a search of the
// whole palette.
uint8 Nearest(const color_map& map, int red, int green, int blue)
{
    auto level = [](int value) { return (value + kCubeStep / 2) / kCubeStep; };
    int best = 36 * level(red) + 6 * level(green) + level(blue);
    int bestDistance = Distance(map.color_list[best], red, green, blue);
    for (int i = kFirstGrey; i < B_TRANSPARENT_MAGIC_CMAP8; i++) {
        const int distance = Distance(map.color_list[i], red, green, blue);
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return uint8(best);
}

color_map* BuildSystemColors()
{
    color_map* map = new color_map{};
    map->id = 1;
    for (int r = 0; r < kCubeLevels; r++) {
        for (int g = 0; g < kCubeLevels; g++) {
            for (int b = 0; b < kCubeLevels; b++) {
                map->color_list[36 * r + 6 * g + b] =
                    make_color(uint8(r * kCubeStep), uint8(g * kCubeStep), uint8(b * kCubeStep));
            }
        }
    }
    for (int i = 0; i < kGreyCount; i++) {
        const uint8 level = uint8(10 * (i + 1));
        map->color_list[kFirstGrey + i] = make_color(level, level, level);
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
    return map;
}

} // namespace

const color_map* system_colors()
{
    static const color_map* const map = BuildSystemColors();
    return map;
}
