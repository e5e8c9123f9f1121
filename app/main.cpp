#include <Application.h>

#include "clsApp.h"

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
    return AppReturnValue;
}
