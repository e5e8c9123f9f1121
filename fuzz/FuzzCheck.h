// What a fuzz target asserts: a broken promise aborts, which libFuzzer and the corpus replay
// both report as a crash with the input that caused it.
#pragma once

#include <cstdlib>

inline void Check(bool condition)
{
    if (!condition)
        std::abort();
}
