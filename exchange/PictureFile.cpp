/*
 * Writes a bitmap through a translator into an atomic file, then commits or aborts according to
 * the translator's status. Both public Write overloads lead to _Write, where a null translator
 * pointer means that the roster chooses.
 */
#include "PictureFile.h"

#include <BitmapStream.h>
#include <TranslatorRoster.h>

// fFile is built from fDirectory, so fDirectory must stay declared first in the class; members are
// initialised in that order.
PictureFile::PictureFile(const entry_ref& directory, const char* name)
    : fDirectory(&directory)
    , fFile(&fDirectory, name)
{
}

status_t PictureFile::InitCheck() const
{
    status_t status = fDirectory.InitCheck();
    return status != B_OK ? status : fFile.InitCheck();
}

status_t PictureFile::Write(BBitmap** image, translator_id translator, uint32 format)
{
    return _Write(image, &translator, format);
}

status_t PictureFile::Write(BBitmap** image, uint32 format)
{
    return _Write(image, nullptr, format);
}

status_t PictureFile::_Write(BBitmap** image, const translator_id* translator, uint32 format)
{
    if (InitCheck() != B_OK)
        return InitCheck();
    BTranslatorRoster* roster = BTranslatorRoster::Default();
    status_t status;
    {
        BBitmapStream stream(*image);
        if (translator != nullptr)
            status = roster->Translate(*translator, &stream, nullptr, &fFile, format);
        else
            status = roster->Translate(&stream, nullptr, nullptr, &fFile, format);
        // The stream owns the bitmap until it is detached and would delete it on destruction. This
        // therefore runs before the scope ends, whether the translation worked or not.
        stream.DetachBitmap(image);
    }
    if (status != B_OK) {
        fFile.Abort();
        return status;
    }
    return fFile.Commit();
}
