/*
 * Paints a striped list of numbered lines, working out from the update rectangle which lines to
 * draw, so that scrolling repaints only what was uncovered.
 */
#include "ItemListView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

ItemListView::ItemListView(BRect frame)
    : BView(frame, "list", B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW)
{
    SetViewColor(255, 255, 255);
}

void ItemListView::Draw(BRect updateRect)
{
    // Both ends are clamped to existing lines. An update from 40 to 100 gives floor(2.5) = 2 to
    // floor(6.25) = 6, which draws "Item 3" to "Item 7".
    const int32 first = std::max<int32>(0, int32(std::floor(updateRect.top / kLineHeight)));
    const int32 last = std::min<int32>(kLineCount - 1, int32(std::floor(updateRect.bottom / kLineHeight)));
    for (int32 line = first; line <= last; line++) {
        const float top = line * kLineHeight;
        if (line % 2 == 1) {
            SetHighColor(240, 240, 240);
            FillRect(BRect(Bounds().left, top, Bounds().right, top + kLineHeight - 1));
        }
        char text[32];
        std::snprintf(text, sizeof(text), "Item %d", int(line + 1));
        SetHighColor(0, 0, 0);
        DrawString(text, BPoint(6, top + 12));
    }
}
