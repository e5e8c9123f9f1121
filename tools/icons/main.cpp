// Draws the program's icons into a folder of the build tree: PNG files for the desktop's icon
// theme, an SVG for its scalable icons, and the two palette icons stored in the executable.
//   gyrelle-icons <folder>
#include "IconArt.h"

#include <Bitmap.h>
#include <BitmapStream.h>
#include <File.h>
#include <GraphicsDefs.h>
#include <TranslatorFormats.h>
#include <TranslatorRoster.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

bool WriteBytes(const std::string& path, const void* data, size_t size)
{
    BFile file(path.c_str(), B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE);
    return file.InitCheck() == B_OK && file.WriteExactly(data, size) == B_OK;
}

bool WritePng(const IconArt& art, int size, const std::string& path)
{
    const std::vector<uint8> rgba = art.Render(size);
    BBitmap* bitmap = new BBitmap(BRect(0, 0, size - 1, size - 1), B_RGBA32);
    if (!bitmap->IsValid()) {
        delete bitmap;
        return false;
    }
    uint8* bits = static_cast<uint8*>(bitmap->Bits());
    for (size_t i = 0; i < rgba.size(); i += 4) {
        bits[i + 0] = rgba[i + 2];
        bits[i + 1] = rgba[i + 1];
        bits[i + 2] = rgba[i + 0];
        bits[i + 3] = rgba[i + 3];
    }
    BBitmapStream stream(bitmap);
    BFile file(path.c_str(), B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE);
    const bool written = file.InitCheck() == B_OK
        && BTranslatorRoster::Default()->Translate(&stream, nullptr, nullptr, &file, B_PNG_FORMAT) == B_OK;
    stream.DetachBitmap(&bitmap);
    delete bitmap;
    return written;
}

// One palette index a pixel: the nearest colour of the system palette, or the transparent
// index where the picture is more than half transparent (a palette icon has no partial
// transparency).
bool WritePaletteIcon(const IconArt& art, int size, const std::string& path)
{
    const std::vector<uint8> rgba = art.Render(size);
    const color_map* palette = system_colors();
    std::vector<uint8> indices(static_cast<size_t>(size) * size);
    for (size_t i = 0; i < indices.size(); i++) {
        const uint8* p = &rgba[i * 4];
        indices[i] = p[3] < 128 ? B_TRANSPARENT_MAGIC_CMAP8
                                : palette->index_map[((p[0] >> 3) << 10) | ((p[1] >> 3) << 5) | (p[2] >> 3)];
    }
    return WriteBytes(path, indices.data(), indices.size());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const IconArt art;
    bool ok = true;
    for (int size : {16, 32, 48, 128, 256})
        ok = WritePng(art, size, folder + "/gyrelle-" + std::to_string(size) + ".png") && ok;
    const std::string svg = art.Svg();
    ok = WriteBytes(folder + "/gyrelle.svg", svg.data(), svg.size()) && ok;
    ok = WritePaletteIcon(art, 32, folder + "/gyrelle-32.cmap8") && ok;
    ok = WritePaletteIcon(art, 16, folder + "/gyrelle-16.cmap8") && ok;
    if (!ok) {
        std::fprintf(stderr, "%s: could not write the icons into %s\n", argv[0], folder.c_str());
        return 1;
    }
    return 0;
}
