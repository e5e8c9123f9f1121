#include "ScreenScale.h"

#include <cmath>
#include <cstdlib>

namespace server {

namespace {

    // The largest scale taken: beyond it a window of the program no longer fits any screen.
    constexpr int32 kMaxScale = 4;

    // The number `text` holds in full, or NAN.
    double Number(const std::string& text)
    {
        if (text.empty())
            return NAN;
        char* end = nullptr;
        double value = std::strtod(text.c_str(), &end);
        return end != nullptr && *end == '\0' ? value : NAN;
    }

    int32 Whole(double value)
    {
        return std::isfinite(value) && value >= 1 && value <= kMaxScale ? int32(value) : 0;
    }

} // namespace

int32 ScreenScale(const std::string& gdkScale, const std::string& qtScaleFactor, const std::string& xftDpi)
{
    double gdk = Number(gdkScale);
    if (int32 scale = gdk == std::floor(gdk) ? Whole(gdk) : 0)
        return scale;
    if (int32 scale = Whole(std::floor(Number(qtScaleFactor) + 0.5)))
        return scale;
    if (int32 scale = Whole(std::floor(Number(xftDpi) / 96 + 0.5)))
        return scale;
    return 1;
}

int32 ScreenScaleFromEnvironment(const std::string& xftDpi)
{
    auto variable = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value != nullptr ? value : "");
    };
    return ScreenScale(variable("GDK_SCALE"), variable("QT_SCALE_FACTOR"), xftDpi);
}

} // namespace server
