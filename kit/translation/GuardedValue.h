// A value that one thread may change while others read it: a translator's settings,
// changed from a settings view while a save reads them.
#pragma once

#include <mutex>

namespace kit {

template<typename T> class GuardedValue
{
public:
    explicit GuardedValue(const T& initial)
        : fValue(initial)
    {
    }

    T Get() const
    {
        std::lock_guard<std::mutex> lock(fLock);
        return fValue;
    }
    void Set(const T& value)
    {
        std::lock_guard<std::mutex> lock(fLock);
        fValue = value;
    }

private:
    mutable std::mutex fLock;
    T fValue;
};

} // namespace kit
