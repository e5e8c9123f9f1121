/*
 * Answers screen queries by asking the default display server each time, caching nothing.
 */
#include <Screen.h>

#include <DisplayServer.h>

bool BScreen::IsValid() const
{
    return DisplayServer::Default().InitCheck() == B_OK;
}

BRect BScreen::Frame() const
{
    return DisplayServer::Default().ScreenFrame();
}
