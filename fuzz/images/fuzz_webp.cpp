// Fuzzes the WEBP reader.
#include "FuzzReader.h"
#include "translators/webp/WebPTranslator.h"

// The template's static translator serves all inputs of the process.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzReader<kit::WebPTranslator>(data, size);
}
