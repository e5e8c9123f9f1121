/*
 * Answers the kit's fixed colours, derives lighter and darker shades from a colour, and reports
 * the latest modifier keys. Colours and tints depend on their arguments alone; the shared state is
 * the atomic gLastModifiers, which modifiers() just reads.
 */
#include <InterfaceDefs.h>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace kit {
// The modifiers of the latest input event, written by every window's thread.
std::atomic<uint32> gLastModifiers {0};
} // namespace kit

rgb_color ui_color(color_which which)
{
    switch (which) {
    case B_PANEL_BACKGROUND_COLOR:
        return make_color(216, 216, 216);
    case B_MENU_BACKGROUND_COLOR:
        return make_color(232, 232, 232);
    case B_WINDOW_TAB_COLOR:
        return make_color(255, 203, 0);
    case B_KEYBOARD_NAVIGATION_COLOR:
        return make_color(0, 0, 229);
    case B_DESKTOP_COLOR:
        return make_color(51, 102, 152);
    case B_MENU_SELECTED_BACKGROUND_COLOR:
        return make_color(168, 168, 168);
    case B_MENU_ITEM_TEXT_COLOR:
    case B_MENU_SELECTED_ITEM_TEXT_COLOR:
    case B_PANEL_TEXT_COLOR:
    case B_DOCUMENT_TEXT_COLOR:
    case B_CONTROL_TEXT_COLOR:
    case B_TOOL_TIP_TEXT_COLOR:
    case B_WINDOW_TEXT_COLOR:
        return make_color(0, 0, 0);
    case B_MENU_SELECTED_BORDER_COLOR:
        return make_color(96, 96, 96);
    case B_DOCUMENT_BACKGROUND_COLOR:
    case B_CONTROL_BACKGROUND_COLOR:
    case B_SHINE_COLOR:
        return make_color(255, 255, 255);
    case B_CONTROL_BORDER_COLOR:
        return make_color(96, 96, 96);
    case B_CONTROL_HIGHLIGHT_COLOR:
        return make_color(102, 152, 203);
    case B_NAVIGATION_PULSE_COLOR:
        return make_color(0, 0, 0);
    case B_SHADOW_COLOR:
        return make_color(0, 0, 0);
    case B_TOOL_TIP_BACKGROUND_COLOR:
        return make_color(255, 255, 216);
    case B_SUCCESS_COLOR:
        return make_color(0, 160, 0);
    case B_FAILURE_COLOR:
        return make_color(200, 0, 0);
    }
    return make_color(0, 0, 0);
}

rgb_color tint_color(rgb_color color, float tint)
{
    // NaN would slip through the min and max below and reach lround, whose result for it is
    // unspecified.
    if (std::isnan(tint))
        tint = B_NO_TINT;
    auto apply = [tint](uint8 c) -> uint8 {
        float v;
        // Lightening scales the distance to white, darkening the value itself. For a channel of
        // 216, tint 0.590 gives 255 - 39 * 0.590, rounded to 232, and tint 1.147 gives 216 *
        // 0.853, rounded to 184.
        if (tint < 1.0f)
            v = 255.0f - (255.0f - c) * std::max(tint, 0.0f);
        else
            v = c * (2.0f - std::min(tint, 2.0f));
        return uint8(std::clamp(std::lround(v), 0L, 255L));
    };
    return make_color(apply(color.red), apply(color.green), apply(color.blue), color.alpha);
}

uint32 modifiers()
{
    // Relaxed order is enough for the value alone; it does not make other data written by the
    // window's thread visible.
    return kit::gLastModifiers.load(std::memory_order_relaxed);
}
