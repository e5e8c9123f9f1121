// A translator kept in a loadable module of its own, loaded the first time it is asked to
// identify or translate a stream or for its settings view. Until then the codec library
// the module links is neither mapped nor relocated, which spares a start that reads no
// picture; the translator's name and formats come from its description, so a roster lists
// them without loading anything. A module that cannot be loaded leaves a translator that
// recognises and translates nothing, and says why once on standard error and in
// LoadError(). A loaded module stays loaded: views and settings it made may outlive the
// translator.
#pragma once

#include <Translator.h>

#include <memory>
#include <mutex>
#include <string>

#include "ImageTranslator.h"

namespace kit {

// The function a translator module exports under kTranslatorModuleEntry: given the build of
// the program that loads it, a new translator, or nullptr when the module belongs to
// another build, whose classes may differ from the program's.
using TranslatorModuleEntry = BTranslator* (*)(const char* build);
inline constexpr char kTranslatorModuleEntry[] = "GyrelleTranslatorModule";
inline constexpr char kTranslatorModuleBuild[] = GYRELLE_TRANSLATOR_BUILD;

// The folder of the program's translator modules, found from where its executable lies,
// never from the environment or the current folder: the build's folder for a program of
// the build tree, and for an installed program the folder its installation put beside it
// (lib/gyrelle/translators under the same prefix).
std::string TranslatorModuleFolder();

class ModuleTranslator : public FormatTranslator
{
public:
    // `path`: the module's file, which holds the translator of `format`.
    ModuleTranslator(const ImageFormat& format, std::string path);

    status_t Identify(BPositionIO* source, const translation_format* hint, BMessage* ioExtension,
        translator_info* outInfo, uint32 outType) override;
    // B_ERROR when the module cannot be loaded.
    status_t Translate(BPositionIO* source, const translator_info* info, BMessage* ioExtension,
        uint32 outType, BPositionIO* destination) override;
    status_t MakeConfigurationView(BMessage* ioExtension, BView** outView, BRect* outExtent) override;

    // Loads the module unless that was tried before; why it could not be loaded, or empty.
    std::string LoadError();

private:
    // The module's translator, loaded on the first call; nullptr when it cannot be.
    BTranslator* Loaded();
    std::unique_ptr<BTranslator> Load(std::string* error) const;

    std::string fPath;
    std::once_flag fLoadOnce;
    std::unique_ptr<BTranslator> fLoaded;
    std::string fLoadError;
};

} // namespace kit
