/*
 * Fills a roster with a ModuleTranslator for each of the five codec formats, then with three
 * translators constructed directly; the order of the calls is the order in which they are added.
 */
#include "BuiltinTranslators.h"

#include <TranslatorRoster.h>

#include "CodecFormats.h"
#include "ModuleTranslator.h"
#include "translators/bmp/BMPTranslator.h"
#include "translators/ppm/PPMTranslator.h"
#include "translators/tga/TGATranslator.h"

namespace kit {

void AddBuiltinTranslators(BTranslatorRoster* roster)
{
    const std::string folder = TranslatorModuleFolder() + "/";
    const struct
    {
        const ImageFormat& format;
        const char* module;
    } kCodecs[] = {{kPNGFormat, "png"}, {kJPEGFormat, "jpeg"}, {kWebPFormat, "webp"}, {kTIFFFormat, "tiff"},
        {kGIFFormat, "gif"}};
    // The entry "png" yields the path folder + "png.so"; constructing the wrapper only stores that
    // path and opens no module.
    for (const auto& codec : kCodecs)
        roster->AddTranslator(new ModuleTranslator(codec.format, folder + codec.module + ".so"));
    roster->AddTranslator(new BMPTranslator);
    roster->AddTranslator(new TGATranslator);
    roster->AddTranslator(new PPMTranslator);
}

} // namespace kit
