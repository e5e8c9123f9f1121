// Fuzzes the JPEG reader.
#include "FuzzReader.h"
#include "translators/jpeg/JPEGTranslator.h"

// Keeps the default `outType`, so reduction and re-encoding run too.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzReader<kit::JPEGTranslator>(data, size);
}
