/*
 * Turns the ending of an output path into what a writer needs: the SVG flag, or a translator and
 * its type code. A fixed table gives the MIME type for the ending, and the installed translators
 * are then searched for one that writes it. A known ending therefore still gives no format where
 * no installed translator offers its type.
 */
#include "OutputFormat.h"

#include <cstring>
#include <memory>
#include <strings.h>

#include <TranslatorFormats.h>
#include <TranslatorRoster.h>

namespace {

// Extensions by the MIME type of the format they name.
const struct
{
    const char* extension;
    const char* mime;
} kExtensions[] = {
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"webp", "image/webp"},
    {"tif", "image/tiff"},
    {"tiff", "image/tiff"},
    {"gif", "image/gif"},
    {"bmp", "image/bmp"},
    {"tga", "image/x-targa"},
    {"ppm", "image/x-portable-pixmap"},
};

// The translator writing the bitmap format of type `mime`, as the save panel offers it.
std::optional<OutputFormat> TranslatorFor(const char* mime)
{
    BTranslatorRoster* roster = BTranslatorRoster::Default();
    translator_id* ids = nullptr;
    int32 count = 0;
    if (roster->GetAllTranslators(&ids, &count) != B_OK)
        return std::nullopt;
    // The roster allocates the id list for its caller; this owner frees it on every return below.
    std::unique_ptr<translator_id[]> owned(ids);
    for (int32 i = 0; i < count; i++) {
        const translation_format* formats = nullptr;
        int32 formatCount = 0;
        if (roster->GetOutputFormats(ids[i], &formats, &formatCount) != B_OK)
            continue;
        for (int32 f = 0; f < formatCount; f++) {
            // The interchange bitmap, which translators share among themselves, is skipped
            // whatever its MIME type; the first match ends the search.
            if (formats[f].group == B_TRANSLATOR_BITMAP && formats[f].type != B_TRANSLATOR_BITMAP
                && strcasecmp(formats[f].MIME, mime) == 0)
                return OutputFormat {false, ids[i], formats[f].type};
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<OutputFormat> OutputFormatOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a folder: in "out.d/picture" the dot is at 3 and the
    // slash at 5, so no extension is found.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::nullopt;
    const std::string extension = path.substr(dot + 1);
    if (strcasecmp(extension.c_str(), "svg") == 0)
        return OutputFormat {true, 0, 0};
    for (const auto& known : kExtensions) {
        if (strcasecmp(extension.c_str(), known.extension) == 0)
            return TranslatorFor(known.mime);
    }
    return std::nullopt;
}
