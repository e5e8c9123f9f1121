/*
 * Draws a folder's entries as rows of equal height and turns mouse, key and wheel input into
 * selection and scrolling. ShowFolder fills fListing and resets fSelection to the same number of
 * rows, so one row number indexes both. Selection changes end in _SelectionChanged, which redraws
 * and tells the listener. Scrolling goes through _ScrollTo, which moves the scroll bars where they
 * are set, so their ranges must be current before a scroll.
 */
#include "PoseView.h"

#include <AppDefs.h>
#include <ControlLook.h>
#include <Message.h>
#include <OS.h>
#include <ScrollBar.h>
#include <Window.h>

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

    // Letters typed within this time of each other make one name prefix to look for.
    constexpr bigtime_t kTypeAheadPause = 1000000;
    constexpr float kIconWidth = 22;
    constexpr float kTextInset = 4;
    // Rows scrolled by one notch of the mouse wheel.
    constexpr float kWheelRows = 3;

    bool StartsWithFolded(const std::string& name, const std::string& prefix)
    {
        // Only ASCII letters are folded; other bytes, such as those of accented letters in UTF-8,
        // must match exactly. An empty prefix matches every name.
        if (prefix.size() > name.size())
            return false;
        for (size_t i = 0; i < prefix.size(); i++) {
            char a = name[i];
            char b = prefix[i];
            if (a >= 'A' && a <= 'Z')
                a = char(a - 'A' + 'a');
            if (b >= 'A' && b <= 'Z')
                b = char(b - 'A' + 'a');
            if (a != b)
                return false;
        }
        return true;
    }

} // namespace

PoseView::PoseView(BRect frame, Listener* listener, bool multipleSelection, uint32 resizingMode)
    : BView(frame, "PoseView", resizingMode, B_WILL_DRAW | B_NAVIGABLE | B_FRAME_EVENTS)
    , fListener(listener)
    , fSelection(multipleSelection)
{
    SetViewColor(ui_color(B_DOCUMENT_BACKGROUND_COLOR));
    fRowHeight = ControlLook::LineHeight(this) + 6;
}

PoseView::~PoseView() = default;

void PoseView::SetScrollBars(BScrollBar* horizontal, BScrollBar* vertical)
{
    fHorizontal = horizontal;
    fVertical = vertical;
    _UpdateScrollBars();
}

void PoseView::AttachedToWindow()
{
    BView::AttachedToWindow();
    _UpdateScrollBars();
}

status_t PoseView::ShowFolder(
    const std::string& folder, const FolderListing::Filter& filter, const std::string& selectName)
{
    const status_t status = fListing.Read(folder, filter);
    // Done whatever the status is, so that the selection has as many rows as the listing even
    // after a failed read.
    fSelection.Reset(fListing.CountItems());
    fTyped.clear();
    // The order matters: this sets the scroll ranges for the new rows, then the list returns to
    // the top, and only then may SelectRow scroll down to the chosen entry. Each branch below
    // tells the listener once.
    _ContentChanged();
    _ScrollTo(0, 0);
    const int32 row = selectName.empty() ? -1 : fListing.IndexOf(selectName);
    if (row >= 0)
        SelectRow(row);
    else
        _SelectionChanged();
    return status;
}

void PoseView::SelectRow(int32 row)
{
    fSelection.Select(row);
    _ScrollToRow(row);
    _SelectionChanged();
}

BRect PoseView::RowFrame(int32 row) const
{
    const BRect bounds = Bounds();
    const float top = row * fRowHeight;
    // A BRect includes both its edges, hence the 1 taken off: with rows 20 high, row 2 covers 40
    // to 59. The row is at least as wide as the view, even when the names are short.
    return BRect(0, top, std::max(fContentWidth, bounds.right), top + fRowHeight - 1);
}

int32 PoseView::RowAt(BPoint where) const
{
    if (where.y < 0)
        return -1;
    // Dividing leaves no gap between rows: with rows 20 high, y = 39.5 still belongs to row 1,
    // although its frame ends at 39. A point below the last row gives -1.
    const int32 row = int32(std::floor(where.y / fRowHeight));
    return row < fListing.CountItems() ? row : -1;
}

int32 PoseView::_RowsPerPage() const
{
    // One row less than fits, so that a page move keeps a row of the previous page in sight: a
    // view 200 high with rows of 20 moves by 9. A very low view still moves by 1.
    return std::max<int32>(1, int32((Bounds().Height() + 1) / fRowHeight) - 1);
}

void PoseView::_ContentChanged()
{
    float widest = 0;
    for (int32 row = 0; row < fListing.CountItems(); row++)
        widest = std::max(widest, StringWidth(fListing.ItemAt(row)->name.c_str()));
    // Room for the icon, the widest name and an inset on each side of it. The horizontal range
    // depends on this, so the bars are updated after it.
    fContentWidth = std::ceil(kIconWidth + widest + 2 * kTextInset);
    _UpdateScrollBars();
    Invalidate();
}

void PoseView::_UpdateScrollBars()
{
    const BRect bounds = Bounds();
    const float visibleWidth = bounds.Width() + 1;
    const float visibleHeight = bounds.Height() + 1;
    const float contentHeight = fListing.CountItems() * fRowHeight;
    if (fVertical != nullptr) {
        // With 30 rows of 20 in a view 200 high, the range is 400, the proportion a third and the
        // large step 180, which leaves one row of overlap. Content that fits gives a range of 0
        // and a proportion of 1.
        const float range = std::max(0.0f, contentHeight - visibleHeight);
        fVertical->SetRange(0, range);
        fVertical->SetProportion(contentHeight > 0 ? std::min(1.0f, visibleHeight / contentHeight) : 1.0f);
        fVertical->SetSteps(fRowHeight, std::max(fRowHeight, visibleHeight - fRowHeight));
    }
    if (fHorizontal != nullptr) {
        const float range = std::max(0.0f, fContentWidth - visibleWidth);
        fHorizontal->SetRange(0, range);
        fHorizontal->SetProportion(fContentWidth > 0 ? std::min(1.0f, visibleWidth / fContentWidth) : 1.0f);
        fHorizontal->SetSteps(10, std::max(10.0f, visibleWidth - 20));
    }
}

void PoseView::FrameResized(float width, float height)
{
    _UpdateScrollBars();
    // The selection band and focus frame reach to the view's right edge, so a new width changes
    // rows that were visible before.
    Invalidate();
}

void PoseView::_ScrollToRow(int32 row)
{
    if (row < 0 || row >= fListing.CountItems())
        return;
    const BRect bounds = Bounds();
    const BRect frame = RowFrame(row);
    // Moves as little as possible: a row above the view goes to its top, one below it to its
    // bottom. With 0 to 199 visible, row 12 at 240 to 259 gives a top of 60. A visible row causes
    // no scroll.
    float top = bounds.top;
    if (frame.top < bounds.top)
        top = frame.top;
    else if (frame.bottom > bounds.bottom)
        top = frame.bottom - bounds.Height();
    if (top != bounds.top)
        _ScrollTo(bounds.left, top);
}

void PoseView::_ScrollTo(float x, float y)
{
    // The scroll bars scroll the list, so that they stay in step with it.
    if (fHorizontal != nullptr)
        fHorizontal->SetValue(x);
    if (fVertical != nullptr)
        fVertical->SetValue(y);
    // An axis without a scroll bar is scrolled directly. Bounds() is read after the bars have
    // moved, so the other axis keeps the position its bar has just set.
    if (fHorizontal == nullptr || fVertical == nullptr)
        ScrollTo(fHorizontal != nullptr ? Bounds().left : x, fVertical != nullptr ? Bounds().top : y);
}

void PoseView::_SelectionChanged()
{
    // The whole view is redrawn because a new range or a clear can touch any number of rows. The
    // listener is called last, when the selection is complete.
    Invalidate();
    if (fListener != nullptr)
        fListener->PoseSelectionChanged();
}

void PoseView::MakeFocus(bool focus)
{
    const bool was = IsFocus();
    BView::MakeFocus(focus);
    // Compares the real state before and after, so a call that changes nothing causes no redraw.
    // The redraw is needed because the focus frame depends on IsFocus().
    if (was != IsFocus())
        Invalidate();
}

uint32 PoseView::_CurrentModifiers() const
{
    // The modifiers are taken from the event being handled, not from the keyboard's present state,
    // so they fit the click or key even if it is handled late. Without a message none count as
    // held.
    BMessage* current = Window() != nullptr ? Window()->CurrentMessage() : nullptr;
    int32 modifiers = 0;
    if (current != nullptr && current->FindInt32("modifiers", &modifiers) == B_OK)
        return uint32(modifiers);
    return 0;
}

void PoseView::Draw(BRect updateRect)
{
    const int32 count = fListing.CountItems();
    const int32 first = std::max<int32>(0, int32(std::floor(updateRect.top / fRowHeight)));
    // Only rows touched by the update are drawn: 45 to 85 with rows 20 high gives rows 2 to 4. In
    // an empty list last is -1 and the loop doesn't run.
    const int32 last = std::min<int32>(count - 1, int32(std::floor(updateRect.bottom / fRowHeight)));
    for (int32 row = first; row <= last; row++)
        _DrawRow(row, RowFrame(row));
}

void PoseView::_DrawRow(int32 row, BRect frame)
{
    const FolderItem* item = fListing.ItemAt(row);
    const BRect bounds = Bounds();
    // The band follows the visible edges, so it fills the view's width even when the list is
    // scrolled sideways. The icon and name have fixed positions and scroll away.
    BRect band(bounds.left, frame.top, bounds.right, frame.bottom);
    if (fSelection.IsSelected(row)) {
        SetHighColor(ControlLook::Selection());
        FillRect(band);
    }

    // A folder is marked by a small folder with a tab, a file by a page.
    const float midY = std::floor((frame.top + frame.bottom) / 2);
    if (item->isFolder) {
        BRect body(5, midY - 4, 17, midY + 5);
        SetHighColor(make_color(236, 200, 96));
        FillRect(body);
        FillRect(BRect(5, midY - 6, 10, midY - 5));
        SetHighColor(make_color(150, 110, 30));
        StrokeRect(body);
    } else {
        BRect page(7, midY - 6, 15, midY + 6);
        SetHighColor(ControlLook::Field());
        FillRect(page);
        SetHighColor(ControlLook::Shadow());
        StrokeRect(page);
    }

    SetHighColor(ControlLook::Text());
    DrawString(
        item->name.c_str(), BPoint(kIconWidth + kTextInset, ControlLook::CenteredBaseline(this, frame)));

    // The frame shows where keys will act, so it needs the focus and an active window. The
    // cursor's row needn't be selected, for instance after a toggle has switched it off.
    if (IsFocus() && row == fSelection.Cursor() && Window() != nullptr && Window()->IsActive()) {
        ControlLook::DrawFocusFrame(this, band);
    }
}

void PoseView::MouseDown(BPoint where)
{
    if (!IsFocus())
        MakeFocus(true);
    BMessage* current = Window() != nullptr ? Window()->CurrentMessage() : nullptr;
    int32 clicks = 1;
    if (current != nullptr)
        current->FindInt32("clicks", &clicks);
    const uint32 modifiers = _CurrentModifiers();
    const bool extend = (modifiers & B_SHIFT_KEY) != 0;
    const bool toggle = (modifiers & (B_COMMAND_KEY | B_CONTROL_KEY)) != 0;
    const int32 row = RowAt(where);

    // With Shift, Ctrl or Command held, a second click is treated as another plain click: two
    // quick Ctrl+clicks toggle a row twice and invoke nothing.
    if (clicks >= 2 && row >= 0 && !extend && !toggle) {
        // The first click of a double-click has selected the row already.
        if (fSelection.CountSelected() != 1 || !fSelection.IsSelected(row))
            SelectRow(row);
        if (fListener != nullptr)
            fListener->PoseInvoked();
        return;
    }
    fSelection.Click(row, extend, toggle);
    _SelectionChanged();
}

void PoseView::KeyDown(const char* bytes, int32 numBytes)
{
    if (numBytes <= 0)
        return;
    const uint32 modifiers = _CurrentModifiers();
    const bool shift = (modifiers & B_SHIFT_KEY) != 0;
    const bool command = (modifiers & (B_COMMAND_KEY | B_CONTROL_KEY)) != 0;
    const int32 count = fListing.CountItems();
    const int32 cursor = fSelection.Cursor();

    int32 target = -2; // -2: not a movement key
    switch (uint8(bytes[0])) {
    case B_UP_ARROW:
        // With no cursor yet, Up starts at the last row and Down at the first.
        target = cursor < 0 ? count - 1 : cursor - 1;
        break;
    case B_DOWN_ARROW:
        target = cursor < 0 ? 0 : cursor + 1;
        break;
    case B_HOME:
        target = 0;
        break;
    case B_END:
        target = count - 1;
        break;
    case B_PAGE_UP:
        target = std::max<int32>(cursor, 0) - _RowsPerPage();
        break;
    case B_PAGE_DOWN:
        target = std::max<int32>(cursor, 0) + _RowsPerPage();
        break;
    case B_BACKSPACE:
        if (fListener != nullptr)
            fListener->PoseGoUp();
        return;
    default:
        break;
    }
    if (target != -2) {
        if (count == 0)
            return;
        fSelection.MoveTo(target, shift);
        // MoveTo may have clamped the target: Down on the last of 10 rows asks for row 10 and
        // stays on 9. The cursor is therefore read back for scrolling.
        _ScrollToRow(fSelection.Cursor());
        _SelectionChanged();
        return;
    }

    BMessage* current = Window() != nullptr ? Window()->CurrentMessage() : nullptr;
    int32 rawChar = 0;
    if (current != nullptr)
        current->FindInt32("raw_char", &rawChar);
    // Control can turn the letter's byte into a control character, so raw_char, the key without
    // its modifiers, is checked as well.
    if (command && (rawChar == 'a' || rawChar == 'A' || bytes[0] == 'a' || bytes[0] == 'A')) {
        fSelection.SelectAll();
        _SelectionChanged();
        return;
    }
    // The cast lets the lead bytes of UTF-8 characters pass even where char is signed. Tab, Enter
    // and Escape lie below B_SPACE and go on to BView.
    if (!command && uint8(bytes[0]) > B_SPACE && uint8(bytes[0]) != B_DELETE) {
        _TypeAhead(bytes, numBytes);
        return;
    }
    BView::KeyDown(bytes, numBytes);
}

void PoseView::MessageReceived(BMessage* message)
{
    if (message->what != B_MOUSE_WHEEL_CHANGED) {
        BView::MessageReceived(message);
        return;
    }
    float dx = 0;
    float dy = 0;
    message->FindFloat("be:wheel_delta_x", &dx);
    message->FindFloat("be:wheel_delta_y", &dy);
    const BRect bounds = Bounds();
    // The same limits as the scroll bar ranges, so the wheel also stops at the ends on an axis
    // without a bar. With rows 20 high, one notch moves 60.
    const float maxTop = std::max(0.0f, fListing.CountItems() * fRowHeight - (bounds.Height() + 1));
    const float maxLeft = std::max(0.0f, fContentWidth - (bounds.Width() + 1));
    _ScrollTo(std::clamp(bounds.left + dx * kWheelRows * fRowHeight, 0.0f, maxLeft),
        std::clamp(bounds.top + dy * kWheelRows * fRowHeight, 0.0f, maxTop));
}

void PoseView::_TypeAhead(const char* bytes, int32 numBytes)
{
    const bigtime_t now = system_time();
    // The pause is measured from the previous key, not from the first, so a long prefix may take
    // longer than a second in all. Typing "d" and then "o" in time looks for "do".
    if (now - fLastTyped > kTypeAheadPause)
        fTyped.clear();
    fLastTyped = now;
    fTyped.append(bytes, size_t(numBytes));
    // Each key searches again from row 0 with the whole prefix, and the first match wins. Without
    // a match the selection stays, but the typed text is kept until a pause.
    for (int32 row = 0; row < fListing.CountItems(); row++) {
        if (StartsWithFolded(fListing.ItemAt(row)->name, fTyped)) {
            SelectRow(row);
            return;
        }
    }
}

} // namespace kit
