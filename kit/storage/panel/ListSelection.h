// ListSelection: which rows of a list are selected, with the cursor (the row the
// keyboard acts on) and the anchor that Shift extends from, following the usual
// desktop rules: a click selects one row, Shift+click the range from the anchor,
// Ctrl+click toggles one row; arrows move the cursor and select its row, Shift+arrows
// extend the range. Without multiple selection every extension or toggle acts as a
// plain selection of the row.
#pragma once

#include <SupportDefs.h>

#include <vector>

namespace kit {

class ListSelection
{
public:
    explicit ListSelection(bool multiple = true)
        : fMultiple(multiple)
    {
    }

    // A fresh list of `count` rows, nothing selected, no cursor.
    void Reset(int32 count);

    int32 CountRows() const { return int32(fSelected.size()); }
    bool IsSelected(int32 row) const;
    int32 CountSelected() const { return fCountSelected; }
    // The first selected row at or after `from`, or -1.
    int32 NextSelected(int32 from = 0) const;
    int32 Cursor() const { return fCursor; }

    // A click on `row` (-1: on no row, which clears the selection unless a modifier
    // is held). `extend` is Shift, `toggle` is Ctrl.
    void Click(int32 row, bool extend, bool toggle);
    // Keyboard movement: the cursor goes to `row` (clamped to the list) and selects it,
    // or with `extend` the range from the anchor to it.
    void MoveTo(int32 row, bool extend);
    // Selects exactly `row` (and makes it cursor and anchor); -1 clears.
    void Select(int32 row);
    void SelectAll();
    void Clear();

private:
    void _SelectRange(int32 from, int32 to);
    void _Set(int32 row, bool selected);

    std::vector<bool> fSelected;
    int32 fCountSelected = 0;
    int32 fCursor = -1;
    int32 fAnchor = -1;
    const bool fMultiple;
};

} // namespace kit
