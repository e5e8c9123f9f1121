// ScreenScale: the integer scale a desktop asks its programs to draw at.
#pragma once

#include <SupportDefs.h>

#include <string>

namespace server {

// What the desktop says, as GTK and Qt programs read it: GDK_SCALE (a whole number), else
// QT_SCALE_FACTOR (a number, rounded to the nearest whole one), else the Xft.dpi resource
// (96 dots an inch a unit, rounded half up: 144 and more is 2). Empty strings are unset;
// anything unreadable, below 1 or beyond 4 counts as unset. Without any, the scale is 1.
int32 ScreenScale(const std::string& gdkScale, const std::string& qtScaleFactor, const std::string& xftDpi);

// The same from the environment, with the Xft.dpi resource the screen gives ("" for none).
int32 ScreenScaleFromEnvironment(const std::string& xftDpi);

} // namespace server
