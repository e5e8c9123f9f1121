// A picture as the tests see it: the pixels of a baseline bitmap stream, and the ways
// to make one through a translator, to compare two, and to read a file with ImageMagick.
#pragma once

#include <SupportDefs.h>
#include <TranslatorRoster.h>

#include <optional>
#include <string>
#include <vector>

struct Picture
{
    Picture() = default;
    Picture(uint32 w, uint32 h, bool a)
        : width(w)
        , height(h)
        , alpha(a)
        , pixels(size_t(w) * h * 4, 0)
    {
    }

    uint32 width = 0;
    uint32 height = 0;
    bool alpha = false; // B_RGBA32 rather than B_RGB32
    std::vector<uint8> pixels; // blue, green, red, alpha; 4 * width bytes a row

    const uint8* At(uint32 x, uint32 y) const { return &pixels[(size_t(y) * width + x) * 4]; }
    uint8* At(uint32 x, uint32 y) { return &pixels[(size_t(y) * width + x) * 4]; }
};

// What a comparison asks of the alpha bytes.
enum class AlphaRule {
    kExact, // alpha is kept
    kOpaque, // the result is B_RGB32 and every pixel opaque
    kBinary, // alpha below 128 became 0, the rest 255
};

std::vector<uint8> ReadFixture(const std::string& name);

// The baseline stream of a picture, and back. FromStream fails the test on a bad stream.
std::vector<uint8> ToStream(const Picture& picture);
Picture FromStream(const void* data, size_t size);

// Translates bytes with the roster (a translator id of 0: the roster chooses).
status_t TranslateBytes(BTranslatorRoster* roster, translator_id id, const std::vector<uint8>& input,
    uint32 outType, std::vector<uint8>* output, BMessage* ioExtension = nullptr);
status_t TranslateBytes(
    BTranslator* translator, const std::vector<uint8>& input, uint32 outType, std::vector<uint8>* output);

// Checks every pixel; colours may differ by tolerance in each channel. Colours of pixels
// that end up fully transparent are not compared.
void ExpectSamePicture(const Picture& actual, const Picture& expected, int tolerance, AlphaRule rule);

// ImageMagick's reading of a file, turned as its orientation says, or nothing when
// ImageMagick is not installed.
std::optional<Picture> ReadWithImageMagick(const std::string& path);
// Runs ImageMagick's convert with the arguments; false when it fails or is not installed.
bool ConvertWithImageMagick(const std::string& arguments);
// "width height" as ImageMagick's identify sees the file.
std::string IdentifySize(const std::string& path);

// Writes the bytes to a new file of that extension in the temporary folder; the caller
// removes it.
std::string WriteTemporaryFile(const std::vector<uint8>& bytes, const std::string& extension);
