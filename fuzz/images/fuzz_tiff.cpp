// Fuzzes the TIFF reader.
#include "FuzzReader.h"
#include "translators/tiff/TIFFTranslator.h"

// Returns 0 for rejected input too; broken promises abort instead.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzReader<kit::TIFFTranslator>(data, size);
}
