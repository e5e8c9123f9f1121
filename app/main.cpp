#include <Application.h>

#include "clsApp.h"

namespace {

// The shell sees only the low byte of what main returns, and the low byte of B_NO_MEMORY
// (0x80000000) is 0, which would read as success; the failure is reported as ENOMEM instead.
const int kExitNoMemory = 12;

int ExitStatus(int returnValue)
{
    return returnValue == B_NO_MEMORY ? kExitNoMemory : returnValue;
}

} // namespace

int main(int, char**)
{
    AppReturnValue = B_ERROR;
    new clsApp();
    if (be_app != nullptr) {
        if (AppReturnValue != B_NO_MEMORY)
            AppReturnValue = B_OK;
        be_app->Run();
    } else {
        AppReturnValue = B_NO_MEMORY;
    }
    if (be_app != nullptr)
        delete be_app;
    return ExitStatus(AppReturnValue);
}
