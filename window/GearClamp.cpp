#include "GearClamp.h"

#include <cstdlib>

namespace {

// The rolling parts must stay inside what they roll in: `limit` or more becomes limit - 1,
// otherwise `floor` or less becomes `lowest`.
int Below(int value, int limit, int floor, int lowest)
{
    if (value >= limit)
        return limit - 1;
    if (value <= floor)
        return lowest;
    return value;
}

} // namespace

GearValues ClampGears(const char* main_text, const char* sub_text, const char* int_text,
    const char* hole_text, bool third_gear, int old_sub_R)
{
    GearValues values {};
    values.main_R = std::atoi(main_text);
    if (values.main_R > 250)
        values.main_R = 250;
    else if (values.main_R <= 1)
        values.main_R = 2;

    int ring = values.main_R;
    if (third_gear) {
        values.sub_R = Below(std::atoi(sub_text), values.main_R, 2, 3);
        ring = values.sub_R;
    } else {
        values.sub_R = old_sub_R;
    }
    values.int_R = Below(std::atoi(int_text), ring, 0, 1);
    values.hole_P = Below(std::atoi(hole_text), values.int_R, 0, 0);
    return values;
}
