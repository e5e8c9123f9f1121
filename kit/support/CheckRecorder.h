// CheckRecorder: collects the reports of failed checks instead of aborting, for tests.
#pragma once

#include "Check.h"

#include <mutex>
#include <string>
#include <vector>

namespace kit {

// While it lives, every failed KIT_CHECK is recorded here and the call goes on its quiet way.
class CheckRecorder
{
public:
    CheckRecorder()
        : fPrevious(SetCheckHandler([this](const CheckReport& report) {
            std::lock_guard lock(fLock);
            fMessages.push_back(report.message);
        }))
    {
    }
    ~CheckRecorder() { SetCheckHandler(fPrevious); }

    CheckRecorder(const CheckRecorder&) = delete;
    CheckRecorder& operator=(const CheckRecorder&) = delete;

    std::vector<std::string> Messages() const
    {
        std::lock_guard lock(fLock);
        return fMessages;
    }

private:
    mutable std::mutex fLock;
    std::vector<std::string> fMessages;
    CheckHandler fPrevious;
};

} // namespace kit
