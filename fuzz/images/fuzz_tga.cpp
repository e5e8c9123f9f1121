// Fuzzes the TGA reader.
#include "FuzzReader.h"
#include "translators/tga/TGATranslator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzReader<kit::TGATranslator>(data, size);
}
