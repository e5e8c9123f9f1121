// Reading pictures into bitmaps through a translator roster in one call.
#pragma once

#include <EntryRef.h>
#include <PositionIO.h>

class BBitmap;
class BTranslatorRoster;

class BTranslationUtils
{
public:
    // A new bitmap (owned by the caller) with the picture the stream holds from its
    // position on, read by whichever translator of the roster (the default roster when
    // nullptr) recognises it; nullptr when none does or the picture can't be read.
    static BBitmap* GetBitmap(BPositionIO* stream, BTranslatorRoster* roster = nullptr);
    // The same for a file: nullptr also when the path is not a readable regular file.
    static BBitmap* GetBitmapFile(const char* path, BTranslatorRoster* roster = nullptr);
    static BBitmap* GetBitmap(const entry_ref* ref, BTranslatorRoster* roster = nullptr);
    // The picture of a file for showing at no more than fitWidth x fitHeight pixels: a
    // longer side is box filtered down to that length while the file is read, so that
    // pictures larger than a bitmap may hold (up to 65535 pixels a side) are read too,
    // with memory for the result and a few rows only.
    static BBitmap* GetBitmapFile(
        const char* path, uint32 fitWidth, uint32 fitHeight, BTranslatorRoster* roster = nullptr);

    BTranslationUtils() = delete;
};
