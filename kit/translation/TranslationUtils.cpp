/*
 * Reads a picture from a stream, path or entry into a new bitmap. The overloads for entries and
 * paths lead to the sized GetBitmapFile, which opens the file and packs the bounds into a message;
 * it and the stream overload end in ReadBitmap, where the roster identifies the stream and
 * translates it into a BBitmapStream. A failure at any step gives nullptr.
 */
#include "TranslationUtils.h"

#include <Bitmap.h>
#include <BitmapStream.h>
#include <Errors.h>
#include <File.h>
#include <Message.h>
#include <Path.h>
#include <TranslatorRoster.h>

#include "ImageTranslator.h"

namespace {

BBitmap* ReadBitmap(BPositionIO* stream, BTranslatorRoster* roster, BMessage* ioExtension)
{
    if (stream == nullptr)
        return nullptr;
    if (roster == nullptr)
        roster = BTranslatorRoster::Default();
    translator_info info;
    // Identify puts the stream back where it was, so Translate below starts at the same byte.
    if (roster->Identify(stream, nullptr, &info, 0, nullptr, B_TRANSLATOR_BITMAP) != B_OK)
        return nullptr;
    BBitmapStream pictures;
    if (roster->Translate(stream, &info, ioExtension, &pictures, B_TRANSLATOR_BITMAP) != B_OK)
        return nullptr;
    BBitmap* bitmap = nullptr;
    // Detaching takes the bitmap out of the stream object, which would otherwise delete it on
    // return.
    if (pictures.DetachBitmap(&bitmap) != B_OK)
        return nullptr;
    return bitmap;
}

} // namespace

BBitmap* BTranslationUtils::GetBitmap(BPositionIO* stream, BTranslatorRoster* roster)
{
    return ReadBitmap(stream, roster, nullptr);
}

BBitmap* BTranslationUtils::GetBitmapFile(const char* path, BTranslatorRoster* roster)
{
    return GetBitmapFile(path, 0, 0, roster);
}

BBitmap* BTranslationUtils::GetBitmapFile(
    const char* path, uint32 fitWidth, uint32 fitHeight, BTranslatorRoster* roster)
{
    if (path == nullptr)
        return nullptr;
    BFile file(path, B_READ_ONLY);
    if (file.InitCheck() != B_OK)
        return nullptr;
    // No bound (0) leaves the picture at its size.
    BMessage fit;
    // The message field is signed, so a bound above INT32_MAX is capped instead of turning
    // negative.
    fit.AddInt32(kit::kFitWidthField, int32(min_c(fitWidth, uint32(INT32_MAX))));
    fit.AddInt32(kit::kFitHeightField, int32(min_c(fitHeight, uint32(INT32_MAX))));
    return ReadBitmap(&file, roster, &fit);
}

BBitmap* BTranslationUtils::GetBitmap(const entry_ref* ref, BTranslatorRoster* roster)
{
    BPath path(ref);
    if (path.InitCheck() != B_OK)
        return nullptr;
    return GetBitmapFile(path.Path(), roster);
}
