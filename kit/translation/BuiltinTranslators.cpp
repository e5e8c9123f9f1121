#include "BuiltinTranslators.h"

#include <TranslatorRoster.h>

#include "translators/bmp/BMPTranslator.h"
#include "translators/gif/GIFTranslator.h"
#include "translators/jpeg/JPEGTranslator.h"
#include "translators/png/PNGTranslator.h"
#include "translators/ppm/PPMTranslator.h"
#include "translators/tga/TGATranslator.h"
#include "translators/tiff/TIFFTranslator.h"
#include "translators/webp/WebPTranslator.h"

namespace kit {

void AddBuiltinTranslators(BTranslatorRoster* roster)
{
    roster->AddTranslator(new PNGTranslator);
    roster->AddTranslator(new JPEGTranslator);
    roster->AddTranslator(new WebPTranslator);
    roster->AddTranslator(new TIFFTranslator);
    roster->AddTranslator(new GIFTranslator);
    roster->AddTranslator(new BMPTranslator);
    roster->AddTranslator(new TGATranslator);
    roster->AddTranslator(new PPMTranslator);
}

} // namespace kit
