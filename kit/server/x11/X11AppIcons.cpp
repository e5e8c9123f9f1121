/*
 * Converts a program's palette icons into one flat list for an X11 property: width, height, then
 * the pixels as ARGB, one icon after the other. The process's own list is read from its executable
 * once and kept.
 */
#include "X11AppIcons.h"

#include <File.h>
#include <GraphicsDefs.h>
#include <Resources.h>

namespace {

struct IconKind {
    type_code type;
    int32 id;
    int size;
};

const IconKind kIcons[] = {{'ICON', 101, 32}, {'MICN', 101, 16}};

// Xlib passes 32-bit property items as longs, whatever the size of a long.
unsigned long Argb(uint8 index, const color_map& palette)
{
    if (index == B_TRANSPARENT_MAGIC_CMAP8)
        return 0;
    const rgb_color& c = palette.color_list[index];
    // Opaque alpha over the palette colour: red 255, green 128, blue 0 gives 0xffff8000.
    return 0xff000000ul | (unsigned long)c.red << 16 | (unsigned long)c.green << 8 | c.blue;
}

} // namespace

std::vector<unsigned long> X11AppIcons::From(BResources& resources)
{
    const color_map& palette = *system_colors();
    std::vector<unsigned long> property;
    for (const IconKind& icon : kIcons) {
        size_t length = 0;
        const uint8* pixels = static_cast<const uint8*>(resources.LoadResource(icon.type, icon.id, &length));
        // A missing or wrongly sized icon is skipped whole. With both present the list has 2 +
        // 1024 + 2 + 256 = 1284 entries.
        if (pixels == nullptr || length != size_t(icon.size) * size_t(icon.size))
            continue;
        property.push_back((unsigned long)icon.size);
        property.push_back((unsigned long)icon.size);
        for (size_t i = 0; i < length; i++)
            property.push_back(Argb(pixels[i], palette));
    }
    return property;
}

const std::vector<unsigned long>& X11AppIcons::OfThisProcess()
{
    // Initialised on the first call, even with several threads calling.
    static const std::vector<unsigned long> property = [] {
        BFile self("/proc/self/exe", B_READ_ONLY);
        BResources resources(&self);
        return From(resources);
    }();
    return property;
}
