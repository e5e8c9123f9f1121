// Fuzzes the PPM reader.
#include "FuzzReader.h"
#include "translators/ppm/PPMTranslator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzReader<kit::PPMTranslator>(data, size);
}
