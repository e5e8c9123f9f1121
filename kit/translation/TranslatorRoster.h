// The set of translators a program can use, and the choice of a translator for a
// stream. Default() holds the built-in translators in a fixed order: PNG, JPEG, WebP,
// TIFF, GIF, BMP, TGA, PPM. Translator ids are small positive numbers given in the
// order the translators were added; 0 is never an id. All calls may come from any
// thread.
#pragma once

#include <PositionIO.h>
#include <SupportDefs.h>
#include <TranslationDefs.h>
#include <Translator.h>

#include <memory>
#include <mutex>
#include <vector>

class BMessage;
class BRect;
class BView;

class BTranslatorRoster
{
public:
    BTranslatorRoster();
    ~BTranslatorRoster();
    BTranslatorRoster(const BTranslatorRoster&) = delete;
    BTranslatorRoster& operator=(const BTranslatorRoster&) = delete;

    // The program's roster with the built-in translators; it lives as long as the
    // process and must not be deleted.
    static BTranslatorRoster* Default();

    // Adds a translator after the others; the roster owns it from then on. Its id goes
    // to outId when that is given.
    status_t AddTranslator(BTranslator* translator, translator_id* outId = nullptr);

    // All translator ids in the roster's order, in a new array the caller frees with
    // delete[]. An empty roster gives nullptr and 0.
    status_t GetAllTranslators(translator_id** outList, int32* outCount);
    status_t GetTranslatorInfo(
        translator_id id, const char** outName, const char** outInfo, int32* outVersion);
    // The translator's formats, owned by the roster.
    status_t GetInputFormats(translator_id id, const translation_format** outFormats, int32* outCount);
    status_t GetOutputFormats(translator_id id, const translation_format** outFormats, int32* outCount);

    // Finds the translator that reads the stream best (the highest quality times
    // capability; the earlier translator on a tie) and can turn it into wantType
    // (0: any type). The stream's position is left as it was. B_NO_TRANSLATOR when
    // no translator recognises it.
    status_t Identify(BPositionIO* source, BMessage* ioExtension, translator_info* outInfo,
        uint32 hintType = 0, const char* hintMIME = nullptr, uint32 wantType = 0);

    // Translates source into wantOutType, with the translator named in info, or, when
    // info is nullptr, with the one Identify chooses for wantOutType.
    status_t Translate(BPositionIO* source, const translator_info* info, BMessage* ioExtension,
        BPositionIO* destination, uint32 wantOutType, uint32 hintType = 0, const char* hintMIME = nullptr);
    // Translates with the translator id, which must recognise the source.
    status_t Translate(translator_id id, BPositionIO* source, BMessage* ioExtension, BPositionIO* destination,
        uint32 wantOutType);

    // The translator's settings view (see BTranslator::MakeConfigurationView).
    status_t MakeConfigurationView(
        translator_id id, BMessage* ioExtension, BView** outView, BRect* outExtent);

private:
    BTranslator* Find(translator_id id) const;

    mutable std::mutex fLock;
    std::vector<std::unique_ptr<BTranslator>> fTranslators;
};
