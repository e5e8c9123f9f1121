// Turns what the user typed into the four number fields into a gear configuration the curve
// can be drawn from.
#pragma once

struct GearValues
{
    int main_R;
    int sub_R;
    int int_R;
    int hole_P;
};

// Reads each text as atoi does (text that is no number reads as 0) and clamps the values in
// order: the ring to 2..250, then, with the third gear, the third gear below the ring, the
// rolling gear below the third gear and the hole below the rolling gear; without it the rolling
// gear below the ring and the hole below the gear. Without the third gear sub_R keeps
// `old_sub_R` and its text is not read.
GearValues ClampGears(const char* main_text, const char* sub_text, const char* int_text,
    const char* hole_text, bool third_gear, int old_sub_R);
