/*
 * Guesses a MIME type from a name's extension and swaps an extension for the one that suits a
 * type, both through the same table. The table is searched from the top, so its order decides
 * which extension a type with several gets.
 */
#include "MimeGuess.h"

#include <algorithm>
#include <cstring>

namespace kit {

namespace {

    struct Extension
    {
        const char* extension;
        const char* type;
    };

    // The first extension of a type is the one a new file of it gets.
    constexpr Extension kExtensions[] = {
        {"png", "image/png"},
        {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},
        {"gif", "image/gif"},
        {"bmp", "image/bmp"},
        {"tif", "image/tiff"},
        {"tiff", "image/tiff"},
        {"webp", "image/webp"},
        {"tga", "image/x-targa"},
        {"ppm", "image/x-portable-pixmap"},
        {"pgm", "image/x-portable-graymap"},
        {"pbm", "image/x-portable-bitmap"},
        {"svg", "image/svg+xml"},
        {"txt", "text/plain"},
        {"html", "text/html"},
    };

    // Where the name's extension starts (after its dot), or npos; a leading dot starts no
    // extension (".profile").
    size_t ExtensionStart(const std::string& name)
    {
        // Only the last dot counts: "a.tar.gz" gives 6, the start of "gz". A name that ends in a
        // dot has no extension.
        const size_t dot = name.rfind('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 >= name.size())
            return std::string::npos;
        return dot + 1;
    }

    const Extension* KnownExtension(const std::string& name)
    {
        const size_t start = ExtensionStart(name);
        if (start == std::string::npos)
            return nullptr;
        std::string extension = name.substr(start);
        // Folds ASCII letters only, whatever the locale, as the table is in lower case.
        std::transform(extension.begin(), extension.end(), extension.begin(),
            [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
        for (const Extension& known : kExtensions) {
            if (extension == known.extension)
                return &known;
        }
        return nullptr;
    }

} // namespace

const char* GuessMimeType(const std::string& name, bool isFolder, bool isLink)
{
    if (isFolder)
        return "application/x-vnd.Be-directory";
    // The extension is tried before isLink, so a link called "a.png" is an image and only an
    // unrecognised name yields the symlink type.
    if (const Extension* known = KnownExtension(name))
        return known->type;
    return isLink ? "application/x-vnd.Be-symlink" : "application/octet-stream";
}

std::string NameForType(const std::string& name, const char* mimeType)
{
    if (mimeType == nullptr || KnownExtension(name) == nullptr)
        return name;
    // KnownExtension has succeeded, so ExtensionStart can't be npos here. For "photo.PNG" and
    // "image/tiff" the part kept is "photo." and the first match adds "tif".
    for (const Extension& candidate : kExtensions) {
        if (std::strcmp(candidate.type, mimeType) == 0)
            return name.substr(0, ExtensionStart(name)) + candidate.extension;
    }
    return name;
}

} // namespace kit
