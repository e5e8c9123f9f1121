/*
 * Stands in for a translator that lives in a shared library and forwards calls to it. Identify,
 * Translate and MakeConfigurationView each go through Loaded(), which runs Load() a single time
 * and keeps either the translator or the error text. Load() accepts a module only if it opens,
 * exports the entry function, returns a translator for this build and reports the expected name.
 * The folder of the modules is derived from the resolved path of the running executable.
 */
#include "ModuleTranslator.h"

#include <Errors.h>
#include <MemoryIO.h>

#include <dlfcn.h>
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <typeinfo>

namespace kit {

// A module takes the kit's classes from the program that loads it, and a program links only
// the parts of the kit it uses itself. The classes a module may use where its program does
// not are named here, which keeps them in every program with the translation kit.
extern const std::type_info* const kKeptForModules[];
// The extern declaration above gives this const array external linkage, which it would not have by
// default.
const std::type_info* const kKeptForModules[] = {&typeid(BMemoryIO)};

namespace {

    // Resolves symbolic links, so that the paths compared below have one spelling; a path that
    // cannot be resolved gives an empty string.
    std::string RealPath(const char* path)
    {
        char resolved[PATH_MAX];
        return realpath(path, resolved) != nullptr ? std::string(resolved) : std::string();
    }

} // namespace

std::string TranslatorModuleFolder()
{
    const std::string executable = RealPath("/proc/self/exe");
    const std::string buildTree = RealPath(GYRELLE_BUILD_TREE);
    // The slash is part of the comparison so that only whole folder names match: with a build tree
    // of /src/out, /src/out/app matches and /src/out2/app does not. An unresolved build tree is
    // ruled out first, since it would leave just "/" to compare, which begins every absolute path.
    if (!buildTree.empty() && executable.compare(0, buildTree.size() + 1, buildTree + "/") == 0)
        return GYRELLE_BUILT_TRANSLATORS;
    // Keeps the path up to and including its last slash: /opt/bin/app gives /opt/bin/.
    return executable.substr(0, executable.rfind('/') + 1) + GYRELLE_INSTALLED_TRANSLATORS;
}

ModuleTranslator::ModuleTranslator(const ImageFormat& format, std::string path)
    : FormatTranslator(format)
    , fPath(std::move(path))
{
}

status_t ModuleTranslator::Identify(BPositionIO* source, const translation_format* hint,
    BMessage* ioExtension, translator_info* outInfo, uint32 outType)
{
    BTranslator* translator = Loaded();
    // A module that failed to load answers like a translator that does not know the stream.
    if (translator == nullptr)
        return B_NO_TRANSLATOR;
    return translator->Identify(source, hint, ioExtension, outInfo, outType);
}

status_t ModuleTranslator::Translate(BPositionIO* source, const translator_info* info, BMessage* ioExtension,
    uint32 outType, BPositionIO* destination)
{
    BTranslator* translator = Loaded();
    if (translator == nullptr)
        return B_ERROR;
    return translator->Translate(source, info, ioExtension, outType, destination);
}

status_t ModuleTranslator::MakeConfigurationView(BMessage* ioExtension, BView** outView, BRect* outExtent)
{
    BTranslator* translator = Loaded();
    if (translator == nullptr)
        return BTranslator::MakeConfigurationView(ioExtension, outView, outExtent);
    return translator->MakeConfigurationView(ioExtension, outView, outExtent);
}

std::string ModuleTranslator::LoadError()
{
    // Called for its effect: once call_once has returned, fLoadError is no longer written, so it
    // can be read without a lock.
    Loaded();
    return fLoadError;
}

BTranslator* ModuleTranslator::Loaded()
{
    // Concurrent first callers wait here until one of them has finished loading. A failed load
    // also completes the call, so it is neither tried nor reported again.
    std::call_once(fLoadOnce, [this] {
        std::string error;
        fLoaded = Load(&error);
        if (fLoaded == nullptr) {
            fLoadError
                = "cannot load the translator of " + std::string(fFormat.translatorName) + ": " + error;
            fprintf(stderr, "%s: %s\n", program_invocation_short_name, fLoadError.c_str());
        }
    });
    return fLoaded.get();
}

std::unique_ptr<BTranslator> ModuleTranslator::Load(std::string* error) const
{
    // Never closed: code of the module may still run in views or settings it made.
    void* module = dlopen(fPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        // dlerror may return null, from which a std::string must not be built.
        const char* why = dlerror();
        *error = why != nullptr ? why : fPath + ": not a loadable module";
        return nullptr;
    }
    auto entry = reinterpret_cast<TranslatorModuleEntry>(dlsym(module, kTranslatorModuleEntry));
    if (entry == nullptr) {
        *error = fPath + " is not a translator module";
        return nullptr;
    }
    // Owned from the start, so the refusal for a wrong name below also deletes the translator.
    std::unique_ptr<BTranslator> translator(entry(kTranslatorModuleBuild));
    if (translator == nullptr) {
        *error = fPath + " belongs to another build of the program";
        return nullptr;
    }
    // Catches a file under the wrong name, such as a png.so that holds the TIFF translator.
    if (strcmp(translator->TranslatorName(), fFormat.translatorName) != 0) {
        *error = fPath + " holds the translator of " + translator->TranslatorName();
        return nullptr;
    }
    return translator;
}

} // namespace kit
