#include "MimeGuess.h"

#include <algorithm>
#include <cstring>

namespace kit {

namespace {

struct Extension {
    const char* extension;
    const char* type;
};

constexpr Extension kExtensions[] = {
    {"png", "image/png"},      {"jpg", "image/jpeg"},       {"jpeg", "image/jpeg"},
    {"gif", "image/gif"},      {"bmp", "image/bmp"},        {"tif", "image/tiff"},
    {"tiff", "image/tiff"},    {"webp", "image/webp"},      {"tga", "image/x-targa"},
    {"ppm", "image/x-portable-pixmap"}, {"pgm", "image/x-portable-graymap"},
    {"pbm", "image/x-portable-bitmap"}, {"txt", "text/plain"}, {"html", "text/html"},
};

}  // namespace

const char* GuessMimeType(const std::string& name, bool isFolder, bool isLink)
{
    if (isFolder)
        return "application/x-vnd.Be-directory";
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot + 1 < name.size()) {
        std::string extension = name.substr(dot + 1);
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
        for (const Extension& known : kExtensions) {
            if (extension == known.extension)
                return known.type;
        }
    }
    return isLink ? "application/x-vnd.Be-symlink" : "application/octet-stream";
}

}  // namespace kit
