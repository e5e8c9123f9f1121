// Fuzzes the PNG reader.
#include "FuzzReader.h"
#include "translators/png/PNGTranslator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzReader<kit::PNGTranslator>(data, size);
}
