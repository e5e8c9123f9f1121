// The translators built into the kit, added to a roster in their fixed order.
#pragma once

class BTranslatorRoster;

namespace kit {

// PNG, JPEG, WebP, TIFF, GIF, BMP, TGA, PPM: PNG first, so that it is the format a save
// panel offers first. The first five are modules of TranslatorModuleFolder(), loaded when
// first used (ModuleTranslator); BMP, TGA and PPM need no library and are part of the kit.
void AddBuiltinTranslators(BTranslatorRoster* roster);

} // namespace kit
