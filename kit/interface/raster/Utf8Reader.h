// Utf8Reader: decodes UTF-8 text one code point at a time.
#pragma once

#include <cstddef>
#include <string_view>

namespace raster {

// Reads code points from a byte string without ever reading past its end.
// Every malformed or truncated sequence, overlong form, surrogate or value
// above U+10FFFF yields one U+FFFD and skips one byte, so decoding always
// makes progress.
class Utf8Reader
{
public:
    static constexpr char32_t kReplacement = 0xFFFD;

    explicit Utf8Reader(std::string_view text)
        : fText(text)
    {
    }

    // The next code point into *out; false at the end of the text.
    bool Next(char32_t* out)
    {
        if (fPosition >= fText.size())
            return false;
        const unsigned char lead = Byte(0);
        if (lead < 0x80) {
            *out = lead;
            fPosition += 1;
            return true;
        }
        size_t length;
        char32_t value, minimum;
        if ((lead & 0xE0) == 0xC0) {
            length = 2, value = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, value = lead & 0x0F, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, value = lead & 0x07, minimum = 0x10000;
        } else {
            return Replace(out);
        }
        if (fText.size() - fPosition < length)
            return Replace(out);
        for (size_t i = 1; i < length; ++i) {
            const unsigned char next = Byte(i);
            if ((next & 0xC0) != 0x80)
                return Replace(out);
            value = value << 6 | (next & 0x3F);
        }
        if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
            return Replace(out);
        }
        *out = value;
        fPosition += length;
        return true;
    }

private:
    unsigned char Byte(size_t offset) const { return static_cast<unsigned char>(fText[fPosition + offset]); }
    bool Replace(char32_t* out)
    {
        *out = kReplacement;
        fPosition += 1;
        return true;
    }

    std::string_view fText;
    size_t fPosition = 0;
};

} // namespace raster
