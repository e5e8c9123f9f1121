/*
 * Checks the rules by which clicks and cursor moves change the selected rows of a list. Most rules
 * are table cases: a sequence of steps is replayed on a fresh selection of eight rows, then the
 * rows, the cursor and the selected count are compared. Two separate tests cover selecting all
 * rows and resetting. Reset() sets the number of rows, so it comes before the other calls.
 */
#include <ListSelection.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The selection as a string of '1' and '0', one per row, for compact expectations.
std::string Rows(const kit::ListSelection& selection)
{
    std::string rows;
    for (int32 row = 0; row < selection.CountRows(); row++)
        rows += selection.IsSelected(row) ? '1' : '0';
    return rows;
}

struct Step
{
    enum Kind { kClick, kMove } kind;
    int32 row;
    bool extend;
    // Used by clicks alone; the replay loop does not pass it on for a move.
    bool toggle;
};

struct Case
{
    // Becomes part of the generated test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    bool multiple;
    std::vector<Step> steps;
    const char* rows;
    int32 cursor;
};

class ListSelectionSteps : public testing::TestWithParam<Case>
{
};

TEST_P(ListSelectionSteps, EndsWithTheExpectedRowsAndCursor)
{
    const Case& c = GetParam();
    kit::ListSelection selection(c.multiple);
    selection.Reset(8);
    for (const Step& step : c.steps) {
        if (step.kind == Step::kClick)
            selection.Click(step.row, step.extend, step.toggle);
        else
            selection.MoveTo(step.row, step.extend);
    }
    EXPECT_EQ(Rows(selection), c.rows);
    EXPECT_EQ(selection.Cursor(), c.cursor);
    int32 counted = 0;
    // The search includes the row it starts from, hence the + 1 to get past the last hit; a
    // negative result ends the loop. With row 7 selected the final call starts at 8, one past the
    // end.
    for (int32 row = selection.NextSelected(); row >= 0; row = selection.NextSelected(row + 1))
        counted++;
    EXPECT_EQ(selection.CountSelected(), counted);
}

constexpr Step::Kind C = Step::kClick;
constexpr Step::Kind M = Step::kMove;

// Shift spans from the anchor, not from the previous end: clicks on 4, shift 7 and shift 1 leave
// rows 1 to 4. A toggling click moves the anchor and the cursor even when it deselects, so 1, ctrl
// 3, ctrl 6, ctrl 3 leaves rows 1 and 6 with the cursor on 3. Row -1 stands for a click on no row
// and leaves the cursor alone. Moves are clamped, so -5 lands on 0 and 99 on 7.
INSTANTIATE_TEST_SUITE_P(Rules, ListSelectionSteps,
    testing::Values(
        Case {"ClickSelectsOne", true, {{C, 2, false, false}, {C, 5, false, false}}, "00000100", 5},
        Case {"ShiftClickSpansFromAnchor", true, {{C, 2, false, false}, {C, 5, true, false}}, "00111100", 5},
        Case {"ShiftClickAgainRespansFromSameAnchor", true,
            {{C, 4, false, false}, {C, 7, true, false}, {C, 1, true, false}}, "01111000", 1},
        Case {"CtrlClickToggles", true,
            {{C, 1, false, false}, {C, 3, false, true}, {C, 6, false, true}, {C, 3, false, true}}, "01000010",
            3},
        Case {"ShiftClickAfterCtrlClickSpansFromToggledRow", true,
            {{C, 0, false, false}, {C, 4, false, true}, {C, 6, true, false}}, "00001110", 6},
        Case {"ClickOnNothingClears", true, {{C, 3, false, false}, {C, -1, false, false}}, "00000000", 3},
        Case {"ShiftClickOnNothingKeeps", true, {{C, 3, false, false}, {C, -1, true, false}}, "00010000", 3},
        Case {"SingleModeIgnoresShiftAndCtrl", false,
            {{C, 2, false, false}, {C, 5, true, false}, {C, 6, false, true}}, "00000010", 6},
        Case {"ArrowsMoveTheSelection", true, {{C, 2, false, false}, {M, 3, false, false}}, "00010000", 3},
        Case {"ShiftArrowsExtend", true,
            {{C, 2, false, false}, {M, 3, true, false}, {M, 4, true, false}, {M, 3, true, false}}, "00110000",
            3},
        Case {"MovePastTheEndsIsClamped", true, {{M, -5, false, false}, {M, 99, true, false}}, "11111111", 7},
        Case {"ShiftHomeFromTheMiddle", true, {{C, 5, false, false}, {M, 0, true, false}}, "11111100", 0},
        Case {"SingleModeShiftArrowMovesOnly", false, {{C, 5, false, false}, {M, 6, true, false}}, "00000010",
            6}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(ListSelection, SelectAllOnlyWithMultipleSelection)
{
    kit::ListSelection single(false);
    single.Reset(3);
    single.SelectAll();
    EXPECT_EQ(single.CountSelected(), 0);
    kit::ListSelection multiple(true);
    multiple.Reset(3);
    multiple.SelectAll();
    EXPECT_EQ(Rows(multiple), "111");
    // With no earlier click or move, selecting all puts the cursor on the first row.
    EXPECT_EQ(multiple.Cursor(), 0);
}

TEST(ListSelection, ResetForgetsEverything)
{
    kit::ListSelection selection;
    selection.Reset(4);
    // Row 2 does not exist after the next Reset(), so a cursor or anchor left over from this click
    // would show up.
    selection.Click(2, false, false);
    selection.Reset(2);
    EXPECT_EQ(Rows(selection), "00");
    EXPECT_EQ(selection.Cursor(), -1);
    selection.MoveTo(1, true); // no anchor yet: a plain selection
    EXPECT_EQ(Rows(selection), "01");
}

} // namespace
