// Fuzzes the GIF reader.
#include "FuzzReader.h"
#include "translators/gif/GIFTranslator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzReader<kit::GIFTranslator>(data, size);
}
