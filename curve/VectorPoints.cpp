#include "VectorPoints.h"

#include <cpuid.h>
#include <dlfcn.h>
#include <immintrin.h>

namespace gear {

// Why kMargin bounds the two roads' difference. The angles deg, a2 and third are the same
// doubles on both roads. Each cosine and sine lies within 2^-40 of the true value on either
// road (the scalar functions within one unit of 2^-53, the vector ones within four), so the two
// roads' values differ by at most 2^-39. They are multiplied by ring - gear, hole and offset,
// each below 2^8, which makes at most 2^-31 each and 2^-29 for the two terms of x or y and
// the third gear's. The roundings that follow (two products, a sum, the centre, the shift, all
// below 2^10 in size) add at most 2^-43 each on either road, 2^-39 together. The whole
// difference is below 2^-28.9, under kMargin.

VectorTrig::Function VectorTrig::sCos = nullptr;
VectorTrig::Function VectorTrig::sSin = nullptr;

namespace {

    // Asked of the processor rather than through GCC's __builtin_cpu_supports, whose start-up code
    // would ask it some twenty questions as every start begins, each trapped by a virtual machine.
    // AVX2 counts where the system also saves the vector registers.
    bool ProcessorHasAvx2()
    {
        unsigned eax, ebx, ecx, edx;
        if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx) || (ecx & bit_OSXSAVE) == 0 || (ecx & bit_AVX) == 0)
            return false;
        unsigned saved, savedHigh;
        __asm__("xgetbv" : "=a"(saved), "=d"(savedHigh) : "c"(0));
        const unsigned kVectorState = 0x6; // SSE and AVX
        return (saved & kVectorState) == kVectorState && __get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)
            && (ebx & bit_AVX2) != 0;
    }

} // namespace

bool VectorTrig::Available()
{
    // The library is loaded by its soname, from where the loader finds the C library's own.
    static const bool available = [] {
        if (!ProcessorHasAvx2())
            return false;
        void* library = dlopen("libmvec.so.1", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
            return false;
        sCos = reinterpret_cast<Function>(dlsym(library, "_ZGVdN4v_cos"));
        sSin = reinterpret_cast<Function>(dlsym(library, "_ZGVdN4v_sin"));
        return sCos != nullptr && sSin != nullptr;
    }();
    return available;
}

} // namespace gear
