// A translator converts data between its own formats and the baseline format of a
// group (for pictures, the bitmap stream of TranslatorFormats.h). A translator reads
// from the source's current position and writes at the destination's current
// position. It may be used from several threads at once; its settings are kept in
// memory and guarded, so that a change made in a settings view applies to later saves.
#pragma once

#include <PositionIO.h>
#include <SupportDefs.h>
#include <TranslationDefs.h>

class BMessage;
class BRect;
class BView;

class BTranslator
{
public:
    BTranslator() = default;
    virtual ~BTranslator();
    BTranslator(const BTranslator&) = delete;
    BTranslator& operator=(const BTranslator&) = delete;

    virtual const char* TranslatorName() const = 0;
    virtual const char* TranslatorInfo() const = 0;
    virtual int32 TranslatorVersion() const = 0;

    // The formats, owned by the translator and valid as long as it lives.
    virtual const translation_format* InputFormats(int32* outCount) const = 0;
    virtual const translation_format* OutputFormats(int32* outCount) const = 0;

    // Whether the stream at source's position is in one of the input formats and can be
    // translated to outType (0: the group's baseline format). Fills outInfo (all but
    // its translator field, which the roster sets) and leaves the position unchanged.
    // B_NO_TRANSLATOR when it is not.
    virtual status_t Identify(BPositionIO* source, const translation_format* hint, BMessage* ioExtension,
        translator_info* outInfo, uint32 outType)
        = 0;

    // Translates the stream to outType. info, from Identify, names the source format;
    // with nullptr the translator identifies the source itself. B_NO_TRANSLATOR when the
    // source is not in an input format or outType is not an output format,
    // B_ILLEGAL_DATA when the source is damaged or larger than the translator accepts.
    virtual status_t Translate(BPositionIO* source, const translator_info* info, BMessage* ioExtension,
        uint32 outType, BPositionIO* destination)
        = 0;

    // A view that shows and changes the translator's settings, owned by the caller;
    // outExtent receives the size the view wants. A translator without settings
    // returns B_NOT_SUPPORTED, which is what this base version does.
    virtual status_t MakeConfigurationView(BMessage* ioExtension, BView** outView, BRect* outExtent);
};
