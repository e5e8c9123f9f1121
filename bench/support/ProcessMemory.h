// What the kernel says of this process's memory, for the benchmarks that report their peak.
#pragma once

#include <fstream>
#include <string>

namespace bench {

// A "Vm..." line of /proc/self/status in megabytes (10^6 bytes); 0 when missing.
inline double StatusMegabytes(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, key.size() + 1, key + ":") == 0)
            return std::stod(line.substr(key.size() + 1)) * 1024 / 1e6;
    }
    return 0;
}

// Makes VmHWM the present resident size; false where the kernel does not allow it.
inline bool ResetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return bool(clear);
}

} // namespace bench
