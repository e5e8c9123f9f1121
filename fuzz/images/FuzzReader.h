// The body every image fuzz target shares: any bytes go through one translator's
// Identify and Translate, and a translation that succeeds must have written a
// well-formed baseline stream of exactly the size its header announces. That picture is
// then written in the translator's own format, so odd pictures reach the writer too.
// The bytes are also read at a small fit size, so that reduction runs on them.
#pragma once

#include <Errors.h>
#include <MallocIO.h>
#include <MemoryIO.h>
#include <TranslationDefs.h>

#include <stdint.h>
#include <stdlib.h>

#include <Message.h>

#include "BaselineImage.h"
#include "ImageTranslator.h"

template<typename Translator>
int FuzzReader(const uint8_t* data, size_t size, uint32 outType = B_TRANSLATOR_BITMAP)
{
    static Translator* sTranslator = new Translator;
    BMemoryIO source(static_cast<const void*>(data), size);
    translator_info info;
    if (sTranslator->Identify(&source, nullptr, nullptr, &info, outType) != B_OK || source.Position() != 0)
        return 0;
    if (outType == B_TRANSLATOR_BITMAP && size > 0) {
        BMessage fit;
        fit.AddInt32(kit::kFitWidthField, 1 + data[size - 1] % 37);
        fit.AddInt32(kit::kFitHeightField, 1 + data[size - 1] % 29);
        BMallocIO reduced;
        sTranslator->Translate(&source, &info, &fit, outType, &reduced);
        source.Seek(0, SEEK_SET);
    }
    BMallocIO destination;
    if (sTranslator->Translate(&source, &info, nullptr, outType, &destination) != B_OK
        || outType != B_TRANSLATOR_BITMAP)
        return 0;
    const uint8* written = static_cast<const uint8*>(destination.Buffer());
    TranslatorBitmap header;
    if (destination.BufferLength() < B_TRANSLATOR_BITMAP_HEADER_SIZE
        || kit::BaselineImage::ParseHeader(written, &header, nullptr, nullptr) != B_OK
        || destination.BufferLength() != B_TRANSLATOR_BITMAP_HEADER_SIZE + header.dataSize)
        abort();
    int32 count = 0;
    uint32 ownType = sTranslator->OutputFormats(&count)[0].type;
    BMemoryIO picture(destination.Buffer(), destination.BufferLength());
    BMallocIO encoded;
    sTranslator->Translate(&picture, nullptr, nullptr, ownType, &encoded);
    return 0;
}
