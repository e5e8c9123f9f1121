// The entry of a translator module. The build compiles it once for each module, naming
// the translator's header and class.
#include <string.h>

#include "ModuleTranslator.h"
#include TRANSLATOR_HEADER

extern "C" __attribute__((visibility("default"))) BTranslator* GyrelleTranslatorModule(const char* build)
{
    static_assert(std::is_same_v<decltype(&GyrelleTranslatorModule), kit::TranslatorModuleEntry>);
    if (strcmp(build, kit::kTranslatorModuleBuild) != 0)
        return nullptr;
    return new TRANSLATOR_CLASS;
}
