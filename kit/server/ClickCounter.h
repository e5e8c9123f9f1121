// ClickCounter: turns presses into click counts (1 single, 2 double, ...). A press continues a
// series when it comes within kDoubleClickTime of the previous one, in the same window, with
// the same buttons, no farther than kDoubleClickDistance pixels away on either axis.
#pragma once

#include <Point.h>
#include <SupportDefs.h>

namespace server {

class ClickCounter
{
public:
    static constexpr bigtime_t kDoubleClickTime = 400000;
    static constexpr float kDoubleClickDistance = 4;

    // The count of a press. `given` > 0 imposes the count (scripted input) and the series
    // carries on from it.
    int32 Press(uint32 window, uint32 buttons, BPoint screenWhere, bigtime_t when, int32 given = 0);
    // Forgets the series (the window went away).
    void Reset();

private:
    uint32 fWindow = 0;
    uint32 fButtons = 0;
    BPoint fWhere;
    bigtime_t fWhen = 0;
    int32 fCount = 0;
};

} // namespace server
