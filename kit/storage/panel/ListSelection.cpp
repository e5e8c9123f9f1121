/*
 * Keeps one flag per row and a running count of the set flags, so the count needs no scan. Clicks
 * and key moves end in Select or _SelectRange, which clear first and then set rows through _Set; a
 * toggle changes one row in place. Reset has to give the row count first, because the row checks
 * compare with it.
 */
#include "ListSelection.h"

#include <algorithm>

namespace kit {

void ListSelection::Reset(int32 count)
{
    fSelected.assign(size_t(std::max<int32>(count, 0)), false);
    fCountSelected = 0;
    fCursor = -1;
    fAnchor = -1;
}

bool ListSelection::IsSelected(int32 row) const
{
    return row >= 0 && row < CountRows() && fSelected[size_t(row)];
}

int32 ListSelection::NextSelected(int32 from) const
{
    for (int32 row = std::max<int32>(from, 0); row < CountRows(); row++) {
        if (fSelected[size_t(row)])
            return row;
    }
    return -1;
}

void ListSelection::_Set(int32 row, bool selected)
{
    // Leaving early when nothing changes keeps fCountSelected equal to the number of set flags; a
    // row set twice would otherwise count twice.
    if (fSelected[size_t(row)] == selected)
        return;
    fSelected[size_t(row)] = selected;
    fCountSelected += selected ? 1 : -1;
}

void ListSelection::Clear()
{
    // The cursor and anchor stay as they are, so a range can be rebuilt from the same anchor.
    std::fill(fSelected.begin(), fSelected.end(), false);
    fCountSelected = 0;
}

void ListSelection::Select(int32 row)
{
    Clear();
    if (row < 0 || row >= CountRows()) {
        fCursor = fAnchor = -1;
        return;
    }
    _Set(row, true);
    fCursor = fAnchor = row;
}

void ListSelection::SelectAll()
{
    if (!fMultiple || CountRows() == 0)
        return;
    std::fill(fSelected.begin(), fSelected.end(), true);
    fCountSelected = CountRows();
    if (fCursor < 0)
        fCursor = fAnchor = 0;
}

void ListSelection::_SelectRange(int32 from, int32 to)
{
    Clear();
    // Either order works: from 5 to 2 sets rows 2 to 5. Both ends must be valid rows, since _Set
    // doesn't check them.
    for (int32 row = std::min(from, to); row <= std::max(from, to); row++)
        _Set(row, true);
}

void ListSelection::Click(int32 row, bool extend, bool toggle)
{
    if (row < 0 || row >= CountRows()) {
        if (!extend && !toggle)
            Clear();
        return;
    }
    if (!fMultiple || (!extend && !toggle)) {
        Select(row);
        return;
    }
    if (extend) {
        // Shift keeps the anchor, so successive Shift+clicks re-span from the same row.
        if (fAnchor < 0)
            fAnchor = row;
        _SelectRange(fAnchor, row);
        fCursor = row;
        return;
    }
    _Set(row, !fSelected[size_t(row)]);
    fCursor = fAnchor = row;
}

void ListSelection::MoveTo(int32 row, bool extend)
{
    if (CountRows() == 0)
        return;
    row = std::clamp<int32>(row, 0, CountRows() - 1);
    if (extend && fMultiple && fAnchor >= 0) {
        _SelectRange(fAnchor, row);
        fCursor = row;
        return;
    }
    Select(row);
}

} // namespace kit
