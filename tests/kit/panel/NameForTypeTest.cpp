// The name a save panel offers once a file type is chosen: the type's extension in place of
// a known one, anything else left as typed.
#include "MimeGuess.h"

#include <gtest/gtest.h>

namespace {

struct NameCase
{
    const char* typed;
    const char* type;
    const char* offered;
};

TEST(NameForType, ReplacesAKnownExtensionWithTheTypesFirstOne)
{
    const NameCase cases[] = {
        {"x.png", "image/jpeg", "x.jpg"},
        {"x.jpeg", "image/png", "x.png"},
        {"Spiral.PNG", "image/x-targa", "Spiral.tga"},
        {"two.dots.gif", "image/tiff", "two.dots.tif"},
        {"x.png", "image/png", "x.png"},
        {"x.png", "image/svg+xml", "x.svg"},
        {"x", "image/jpeg", "x"},
        {".png", "image/jpeg", ".png"},
        {"x.", "image/jpeg", "x."},
        {"notes.draft", "image/png", "notes.draft"},
        {"x.png", "application/x-unheard-of", "x.png"},
        {"x.png", nullptr, "x.png"},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(kit::NameForType(c.typed, c.type), c.offered)
            << c.typed << " as " << (c.type ? c.type : "none");
}

} // namespace
