// The resources that the build links into the test programs (written by generator/), so the
// tests can check what they read out of a real executable against what went in.
#pragma once

#include <GraphicsDefs.h>
#include <SupportDefs.h>

#include <string>
#include <vector>

namespace testtable {

struct Entry
{
    type_code type;
    int32 id;
    std::string name;
    std::vector<uint8> data;
};

// A palette icon of `size` x `size` pixels with some transparent pixels and a spread of
// colours, different for each size.
inline std::vector<uint8> Icon(int size)
{
    std::vector<uint8> pixels(size_t(size) * size);
    for (int y = 0; y < size; y++) {
        for (int x = 0; x < size; x++) {
            const bool corner = x + y < size / 4;
            pixels[size_t(y) * size + x]
                = corner ? B_TRANSPARENT_MAGIC_CMAP8 : uint8((x * 7 + y * 13 + size) % 255);
        }
    }
    return pixels;
}

inline std::vector<uint8> Bytes(const std::string& text)
{
    return std::vector<uint8>(text.begin(), text.end());
}

// Names, ids, sizes (padding from 0 to 3 bytes) and an empty resource.
inline std::vector<Entry> Entries()
{
    return {
        {'MIMS', 1, "app-identity", Bytes(std::string("application/x-vnd.test-tables", 30))},
        {'ICON', 101, "large-icon", Icon(32)},
        {'MICN', 101, "mini-icon", Icon(16)},
        {'APPF', 1, "launch-flags", {1, 0, 0, 0}},
        {'TEXT', -7, "", Bytes("odd")},
        {'TEXT', 8, "empty", {}},
        {0x00010203, 0x7fffffff, "x", Bytes("12345")},
    };
}

} // namespace testtable
