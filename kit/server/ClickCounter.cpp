/*
 * Press compares a press with the stored previous one, then stores it for the next comparison.
 */
#include "ClickCounter.h"

#include <cmath>

namespace server {

int32 ClickCounter::Press(uint32 window, uint32 buttons, BPoint screenWhere, bigtime_t when, int32 given)
{
    // Both limits are inclusive: 400000 microseconds and 4 pixels still continue. A zero count,
    // initially or after Reset, cannot.
    const bool continues = fCount > 0 && window == fWindow && buttons == fButtons && when >= fWhen
        && when - fWhen <= kDoubleClickTime && std::fabs(screenWhere.x - fWhere.x) <= kDoubleClickDistance
        && std::fabs(screenWhere.y - fWhere.y) <= kDoubleClickDistance;
    fCount = given > 0 ? given : (continues ? fCount + 1 : 1);
    fWindow = window;
    fButtons = buttons;
    fWhere = screenWhere;
    fWhen = when;
    return fCount;
}

void ClickCounter::Reset()
{
    fCount = 0;
}

} // namespace server
