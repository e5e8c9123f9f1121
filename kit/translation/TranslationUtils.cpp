#include "TranslationUtils.h"

#include <Bitmap.h>
#include <BitmapStream.h>
#include <Errors.h>
#include <File.h>
#include <Path.h>
#include <TranslatorRoster.h>

BBitmap* BTranslationUtils::GetBitmap(BPositionIO* stream, BTranslatorRoster* roster)
{
    if (stream == NULL)
        return NULL;
    if (roster == NULL)
        roster = BTranslatorRoster::Default();
    translator_info info;
    if (roster->Identify(stream, NULL, &info, 0, NULL, B_TRANSLATOR_BITMAP) != B_OK)
        return NULL;
    BBitmapStream pictures;
    if (roster->Translate(stream, &info, NULL, &pictures, B_TRANSLATOR_BITMAP) != B_OK)
        return NULL;
    BBitmap* bitmap = NULL;
    if (pictures.DetachBitmap(&bitmap) != B_OK)
        return NULL;
    return bitmap;
}

BBitmap* BTranslationUtils::GetBitmapFile(const char* path, BTranslatorRoster* roster)
{
    if (path == NULL)
        return NULL;
    BFile file(path, B_READ_ONLY);
    if (file.InitCheck() != B_OK)
        return NULL;
    return GetBitmap(&file, roster);
}

BBitmap* BTranslationUtils::GetBitmap(const entry_ref* ref, BTranslatorRoster* roster)
{
    BPath path(ref);
    if (path.InitCheck() != B_OK)
        return NULL;
    return GetBitmapFile(path.Path(), roster);
}
