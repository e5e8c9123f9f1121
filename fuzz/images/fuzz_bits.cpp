// Fuzzes the reader of the baseline bitmap stream, writing what it reads as TGA, as a
// drag to the file manager does.
#include "FuzzReader.h"
#include "translators/tga/TGATranslator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzReader<kit::TGATranslator>(data, size, B_TGA_FORMAT);
}
