// Where the build put the program that the end-to-end tests start.
#pragma once

#include <string>

namespace e2e {

inline std::string ProgramBinary()
{
    return std::string(GYRELLE_BINARY_DIR) + "/gyrelle";
}

} // namespace e2e
