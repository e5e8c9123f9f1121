// Fuzzes the BMP reader.
#include "FuzzReader.h"
#include "translators/bmp/BMPTranslator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzReader<kit::BMPTranslator>(data, size);
}
