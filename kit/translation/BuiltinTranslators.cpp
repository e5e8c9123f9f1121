#include "BuiltinTranslators.h"

#include <TranslatorRoster.h>

#include "translators/png/PNGTranslator.h"
#include "translators/tga/TGATranslator.h"

namespace kit {

void AddBuiltinTranslators(BTranslatorRoster* roster)
{
    roster->AddTranslator(new PNGTranslator);
    roster->AddTranslator(new TGATranslator);
}

}  // namespace kit
