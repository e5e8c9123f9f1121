// Test names show bytes outside printable ASCII as \xNN.
#pragma once

#include <cstdio>
#include <string>

// Copies printable ASCII unchanged and writes each other byte as two hex digits, so "é" in UTF-8
// becomes \xC3\xA9.
inline std::string Escaped(const char* text)
{
    std::string out;
    for (const char* c = text; *c != '\0'; c++) {
        // Unsigned, so bytes above 0x7f do not turn negative.
        const unsigned char byte = static_cast<unsigned char>(*c);
        if (byte >= 0x20 && byte < 0x7f) {
            out += char(byte);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof(hex), "\\x%02X", byte);
            out += hex;
        }
    }
    return out;
}
