/*
 * Draws and edits a one-line field beside a label, leaving the text, caret and selection to
 * fBuffer and keeping the scroll offset here. The mouse handlers turn an x position into a byte
 * offset with _OffsetAt, keys go through _EditByKey, and after changing the buffer both scroll to
 * the caret and invalidate. Changes made by the user pass through _Edited, which notes them for
 * the Invoke on losing the focus and sends the modification message. The scroll offset has to stay
 * a character boundary inside the text, so whatever changes the text or the field's width calls
 * _ScrollToCaret.
 */
#include "TextControl.h"

#include "ControlLook.h"

#include <AppDefs.h>
#include <DisplayServer.h>
#include <Message.h>
#include <Messenger.h>
#include <OS.h>
#include <Window.h>

#include <algorithm>
#include <cctype>
#include <cmath>

using kit::ControlLook;

namespace {

// Space between the field's outline and its text.
const float kTextInset = 3;

// Only a space ends a word here, so punctuation belongs to it. No byte of a multi-byte UTF-8
// character equals a space, which lets _SelectWordAt step by single bytes and still stop on
// character boundaries.
bool IsWordByte(char c)
{
    return c != ' ';
}

} // namespace

// B_FRAME_EVENTS is added whatever flags the caller gives, because FrameResized must fit the
// scroll offset to the new width. The divider starts 6 past the rounded-up label width: a label
// 50.3 wide puts it at 57. With no label it is 0 and the field fills the control.
BTextControl::BTextControl(BRect frame, const char* name, const char* label, const char* initialText,
    BMessage* message, uint32 resizingMode, uint32 flags)
    : BControl(frame, name, label, message, resizingMode, flags | B_FRAME_EVENTS)
{
    fBuffer.SetText(initialText != nullptr ? initialText : "");
    fDivider = label != nullptr ? std::ceil(StringWidth(label)) + 6 : 0;
    ApplyNaturalHeight();
}

BTextControl::~BTextControl() = default;

// Keeps the present width unless the label and its gap would then leave the field fewer than 60
// pixels. Either pointer may be null.
void BTextControl::GetPreferredSize(float* width, float* height)
{
    if (width != nullptr) {
        const float labelWidth = Label() != nullptr ? std::ceil(StringWidth(Label())) + 6 : 0;
        *width = std::max(Frame().Width(), labelWidth + 60 - 1);
    }
    if (height != nullptr)
        *height = ControlLook::LineHeight(this) + 2 * kTextInset - 1;
}

// The divider is held inside the bounds: a negative one gives the field the whole width, one past
// the right edge a field of no width, which Draw leaves out.
BRect BTextControl::_FieldFrame() const
{
    BRect field = Bounds();
    field.left = std::min(std::max(field.left, field.left + fDivider), field.right);
    return field;
}

BRect BTextControl::_TextFrame() const
{
    return _FieldFrame().InsetByCopy(kTextInset, 1);
}

// Alignment counts only while the text is unscrolled and fits. In a frame from 10 to 109, text 40
// wide starts at 70 when right-aligned and at 40 when centred. An offset before the scroll offset
// gives an x left of the visible text, which Draw clips for the selection.
float BTextControl::_TextX(size_t offset) const
{
    const std::string& text = fBuffer.Text();
    const BRect frame = _TextFrame();
    float x = frame.left;
    const float whole = StringWidth(text.c_str());
    if (fScrollOffset == 0 && whole <= frame.Width() + 1) {
        if (fTextAlignment == B_ALIGN_RIGHT)
            x = frame.right + 1 - whole;
        else if (fTextAlignment == B_ALIGN_CENTER)
            x = frame.left + std::floor((frame.Width() + 1 - whole) / 2);
    }
    if (offset >= fScrollOffset)
        return x + StringWidth(text.c_str() + fScrollOffset, int32(offset - fScrollOffset));
    return x - StringWidth(text.c_str() + offset, int32(fScrollOffset - offset));
}

size_t BTextControl::_OffsetAt(float x) const
{
    const size_t length = fBuffer.Text().size();
    // Left of the visible text: one character further back, so a drag scrolls.
    if (x < _TextFrame().left && fScrollOffset > 0)
        return fBuffer.PreviousBoundary(fScrollOffset);
    // Measures each boundary from the scroll offset on and keeps the nearest to x, so a press on
    // the right half of a character puts the caret after it. On a tie the earlier boundary stays.
    // Once a boundary right of x is no nearer, later ones cannot be either.
    size_t best = fScrollOffset;
    float bestDistance = std::fabs(_TextX(best) - x);
    for (size_t offset = fBuffer.NextBoundary(fScrollOffset); offset <= length;) {
        const float distance = std::fabs(_TextX(offset) - x);
        if (distance < bestDistance) {
            best = offset;
            bestDistance = distance;
        } else if (_TextX(offset) > x) {
            break;
        }
        // NextBoundary returns the length again at the end of the text, so without this break the
        // loop would not finish.
        if (offset == length)
            break;
        offset = fBuffer.NextBoundary(offset);
    }
    return best;
}

void BTextControl::_ScrollToCaret()
{
    const size_t caret = fBuffer.Caret();
    const float room = _TextFrame().Width();
    const std::string& text = fBuffer.Text();
    if (caret < fScrollOffset)
        fScrollOffset = caret;
    // Drops characters from the left until the run up to the caret fits the field.
    while (fScrollOffset < caret
        && StringWidth(text.c_str() + fScrollOffset, int32(caret - fScrollOffset)) > room)
        fScrollOffset = fBuffer.NextBoundary(fScrollOffset);
    // Show as much text as fits when the end comes into view.
    while (fScrollOffset > 0) {
        const size_t earlier = fBuffer.PreviousBoundary(fScrollOffset);
        // Goes back only while everything from there to the end fits. With characters 10 wide and
        // room for 100, 15 characters with the caret last scroll to 5; after three are deleted at
        // the end, this returns to 2 and the field is full again.
        if (StringWidth(text.c_str() + earlier) > room)
            break;
        fScrollOffset = earlier;
    }
}

void BTextControl::Draw(BRect updateRect)
{
    const BRect bounds = Bounds();
    const float baseline = ControlLook::CenteredBaseline(this, bounds);
    if (const char* label = Label()) {
        // The 4 keeps a gap before the field. The constructor's divider of 57 leaves 53 for a
        // label 50.3 wide, so it is not shortened.
        const float room = std::max(0.0f, fDivider - 4);
        const std::string shown = ControlLook::Truncate(this, label, room);
        float x = bounds.left;
        const float width = StringWidth(shown.c_str());
        if (fLabelAlignment == B_ALIGN_RIGHT)
            x = bounds.left + room - width;
        else if (fLabelAlignment == B_ALIGN_CENTER)
            x = bounds.left + std::floor((room - width) / 2);
        SetHighColor(LabelColor());
        DrawString(shown.c_str(), BPoint(std::floor(x), baseline));
    }

    const BRect field = _FieldFrame();
    if (field.Width() < 2)
        return;
    ControlLook::DrawFieldFrame(this, field, IsEnabled());
    const bool focused = IsFocus() && IsEnabled();
    if (focused) {
        ControlLook::DrawFocusFrame(this, field);
        ControlLook::DrawFocusFrame(this, field.InsetByCopy(1, 1));
    }

    const BRect textFrame = _TextFrame();
    const std::string& text = fBuffer.Text();
    // Filled before the text is drawn, or it would cover the letters. Both ends are clipped to the
    // text area, and a selection scrolled wholly out of sight ends up with x1 < x0 and is skipped.
    if (focused && fBuffer.HasSelection()) {
        const float x0 = std::max(textFrame.left, _TextX(fBuffer.SelectionStart()));
        const float x1 = std::min(textFrame.right, _TextX(fBuffer.SelectionEnd()) - 1);
        if (x1 >= x0) {
            SetHighColor(ControlLook::Selection());
            FillRect(BRect(x0, field.top + 2, x1, field.bottom - 2));
        }
    }

    // Only whole characters are drawn: the visible run from the scroll offset on.
    size_t end = fScrollOffset;
    while (end < text.size()) {
        const size_t next = fBuffer.NextBoundary(end);
        if (_TextX(next) > textFrame.right + 1)
            break;
        end = next;
    }
    SetHighColor(IsEnabled() ? ControlLook::Text() : ControlLook::TextDisabled());
    DrawString(
        text.c_str() + fScrollOffset, int32(end - fScrollOffset), BPoint(_TextX(fScrollOffset), baseline));

    if (focused && !fBuffer.HasSelection()) {
        // Holds the caret inside the text area when its position falls just past the right edge.
        const float x = std::min(textFrame.right, _TextX(fBuffer.Caret()));
        SetHighColor(ControlLook::Text());
        FillRect(BRect(x, field.top + 3, x, field.bottom - 3));
    }
}

// Compares the focus before and after the base call, so asking for the state it already has
// neither selects the text again nor invokes.
void BTextControl::MakeFocus(bool focus)
{
    const bool was = IsFocus();
    BControl::MakeFocus(focus);
    if (IsFocus() == was)
        return;
    if (IsFocus()) {
        fBuffer.SelectAll();
        _ScrollToCaret();
    } else if (fChangedSinceInvoke) {
        // Cleared before Invoke, so one run of edits is reported once even if Invoke leads to
        // another focus change.
        fChangedSinceInvoke = false;
        Invoke();
    }
}

void BTextControl::SetEnabled(bool enabled)
{
    BControl::SetEnabled(enabled);
    // Ends a drag in progress, so later mouse moves leave the selection alone.
    fSelecting = false;
}

// Widens from the offset both ways: in "one two", offset 5 selects 4 to 7. Between two spaces the
// selection is empty.
void BTextControl::_SelectWordAt(size_t offset)
{
    const std::string& text = fBuffer.Text();
    size_t start = std::min(offset, text.size());
    size_t end = start;
    while (start > 0 && IsWordByte(text[start - 1]))
        start--;
    while (end < text.size() && IsWordByte(text[end]))
        end++;
    fBuffer.Select(start, end);
}

void BTextControl::MouseDown(BPoint where)
{
    if (!IsEnabled())
        return;
    // Without a current message, or without these fields in it, the press counts as a single click
    // of the primary button.
    int32 clicks = 1;
    int32 buttons = B_PRIMARY_MOUSE_BUTTON;
    if (BMessage* current = Window() != nullptr ? Window()->CurrentMessage() : nullptr) {
        current->FindInt32("clicks", &clicks);
        current->FindInt32("buttons", &buttons);
    }
    // The offset is taken from the text as shown, before the focus selects it all.
    const size_t offset = _OffsetAt(where.x);
    if (!IsFocus())
        MakeFocus(true);
    // True only when the middle button is down and the primary one is not. It returns before
    // fSelecting is set, so a paste never starts a drag.
    if ((buttons & (B_PRIMARY_MOUSE_BUTTON | B_TERTIARY_MOUSE_BUTTON)) == B_TERTIARY_MOUSE_BUTTON) {
        _PastePrimaryAt(offset);
        return;
    }
    if (clicks >= 3) {
        fBuffer.SelectAll();
        _ClaimPrimary();
    } else if (clicks == 2) {
        _SelectWordAt(offset);
        _ClaimPrimary();
    } else {
        // With Shift the anchor stays and the selection reaches to the press; otherwise both ends
        // meet there, ready for MouseMoved to extend.
        fBuffer.SetCaret(offset, (CurrentModifiers() & B_SHIFT_KEY) != 0);
        fSelecting = true;
        // Keeps the pointer events coming when the drag leaves the view, which MouseMoved needs
        // for scrolling and MouseUp for ending the drag.
        SetMouseEventMask(B_POINTER_EVENTS, B_LOCK_WINDOW_FOCUS);
    }
    _ScrollToCaret();
    Invalidate();
}

void BTextControl::MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage)
{
    if (!fSelecting)
        return;
    size_t offset = _OffsetAt(where.x);
    // Past the right edge the caret goes one character further than the nearest one, so
    // _ScrollToCaret brings more text into view with each move.
    if (where.x > _TextFrame().right && offset < fBuffer.Text().size())
        offset = fBuffer.NextBoundary(offset);
    if (offset == fBuffer.Caret())
        return;
    fBuffer.SetCaret(offset, true);
    _ScrollToCaret();
    Invalidate();
}

void BTextControl::MouseUp(BPoint where)
{
    if (fSelecting)
        _ClaimPrimary();
    fSelecting = false;
}

void BTextControl::KeyDown(const char* bytes, int32 numBytes)
{
    // A selection made with the keys (Shift and a move, Ctrl+A) becomes the primary one.
    const size_t start = fBuffer.SelectionStart();
    const size_t end = fBuffer.SelectionEnd();
    _EditByKey(bytes, numBytes);
    if (fBuffer.SelectionStart() != start || fBuffer.SelectionEnd() != end)
        _ClaimPrimary();
}

void BTextControl::_EditByKey(const char* bytes, int32 numBytes)
{
    if (!IsEnabled() || numBytes <= 0) {
        BControl::KeyDown(bytes, numBytes);
        return;
    }
    const uint32 modifiers = CurrentModifiers();
    const bool shift = (modifiers & B_SHIFT_KEY) != 0;
    if ((modifiers & B_COMMAND_KEY) != 0) {
        // The cast is needed because tolower is undefined for negative char values. Lowering makes
        // the letters work with Shift or Caps Lock too.
        switch (std::tolower(static_cast<unsigned char>(bytes[0]))) {
        case B_LEFT_ARROW:
            fBuffer.MoveWordLeft(shift);
            break;
        case B_RIGHT_ARROW:
            fBuffer.MoveWordRight(shift);
            break;
        case 'a':
            fBuffer.SelectAll();
            break;
        case 'c':
            _Copy();
            return;
        case 'x':
            _Copy();
            if (fBuffer.DeleteSelection())
                _Edited();
            break;
        case 'v':
            _Paste();
            break;
        default:
            BControl::KeyDown(bytes, numBytes);
            return;
        }
        _ScrollToCaret();
        Invalidate();
        return;
    }

    const unsigned char first = static_cast<unsigned char>(bytes[0]);
    // Keys such as the arrows and Enter arrive as a single control byte. Those not handled here,
    // Tab among them, go to the base class and are not inserted.
    if (numBytes == 1 && first < 0x20) {
        switch (first) {
        case B_LEFT_ARROW:
            fBuffer.MoveLeft(shift);
            break;
        case B_RIGHT_ARROW:
            fBuffer.MoveRight(shift);
            break;
        case B_HOME:
        case B_UP_ARROW:
            fBuffer.MoveHome(shift);
            break;
        case B_END:
        case B_DOWN_ARROW:
            fBuffer.MoveEnd(shift);
            break;
        case B_BACKSPACE:
            if (fBuffer.Backspace())
                _Edited();
            break;
        case B_ENTER:
            // Enter reports the edits itself, so the flag is cleared to keep the later focus loss
            // from invoking a second time.
            fChangedSinceInvoke = false;
            Invoke();
            return;
        default:
            BControl::KeyDown(bytes, numBytes);
            return;
        }
    } else if (numBytes == 1 && first == B_DELETE) {
        if (fBuffer.Delete())
            _Edited();
    } else {
        if (fBuffer.Insert(std::string_view(bytes, size_t(numBytes))))
            _Edited();
    }
    _ScrollToCaret();
    Invalidate();
}

// Called only for changes by the user; SetText bypasses it and so sends nothing.
void BTextControl::_Edited()
{
    fChangedSinceInvoke = true;
    _SendModification();
}

void BTextControl::_SendModification()
{
    if (!fModificationMessage)
        return;
    // The fields go into a copy, or each edit would add another "when" and "source" to the stored
    // message.
    BMessage copy(*fModificationMessage);
    copy.AddInt64("when", system_time());
    copy.AddPointer("source", this);
    // Falls back to the window when no valid target is set.
    BMessenger target = Messenger();
    if (!target.IsValid() && Window() != nullptr)
        target = BMessenger(Window());
    target.SendMessage(&copy);
}

void BTextControl::_Copy() const
{
    // An empty selection leaves the clipboard as it was.
    if (fBuffer.HasSelection())
        DisplayServer::Default().SetClipboardText(fBuffer.SelectedText());
}

void BTextControl::_Paste()
{
    const std::string text = DisplayServer::Default().ClipboardText();
    if (fBuffer.Insert(text))
        _Edited();
}

void BTextControl::_ClaimPrimary() const
{
    if (fBuffer.HasSelection())
        DisplayServer::Default().SetPrimaryText(fBuffer.SelectedText());
}

void BTextControl::_PastePrimaryAt(size_t offset)
{
    // As in every X program, the text lands where the middle button was pressed, whatever
    // the field had selected.
    const std::string text = DisplayServer::Default().PrimaryText();
    // Collapses the selection first, since Insert would otherwise replace the selected text.
    fBuffer.SetCaret(offset);
    if (fBuffer.Insert(text))
        _Edited();
    _ScrollToCaret();
    Invalidate();
}

void BTextControl::SetText(const char* text)
{
    fBuffer.SetText(text != nullptr ? text : "");
    // The old offset may lie beyond the end of the new text, and measuring from there would read
    // past the string.
    fScrollOffset = 0;
    if (IsFocus())
        fBuffer.SelectAll();
    _ScrollToCaret();
    Invalidate();
}

void BTextControl::SetModificationMessage(BMessage* message)
{
    // Setting the same message again must do nothing: reset would delete it and keep a dangling
    // pointer.
    if (message != fModificationMessage.get())
        fModificationMessage.reset(message);
}

void BTextControl::SetDivider(float xCoordinate)
{
    if (xCoordinate == fDivider)
        return;
    fDivider = xCoordinate;
    _ScrollToCaret();
    Invalidate();
}

void BTextControl::SetAlignment(alignment forLabel, alignment forText)
{
    fLabelAlignment = forLabel;
    fTextAlignment = forText;
    Invalidate();
}

void BTextControl::GetAlignment(alignment* forLabel, alignment* forText) const
{
    if (forLabel != nullptr)
        *forLabel = fLabelAlignment;
    if (forText != nullptr)
        *forText = fTextAlignment;
}

void BTextControl::GetSelection(int32* start, int32* end) const
{
    if (start != nullptr)
        *start = int32(fBuffer.SelectionStart());
    if (end != nullptr)
        *end = int32(fBuffer.SelectionEnd());
}

void BTextControl::Select(int32 start, int32 end)
{
    // Negative offsets become 0 before the cast, which would turn them into huge values that the
    // buffer clamps to the end.
    fBuffer.Select(size_t(std::max(0, start)), size_t(std::max(0, end)));
    _ScrollToCaret();
    Invalidate();
}

void BTextControl::FrameResized(float width, float height)
{
    _ScrollToCaret();
    Invalidate();
}
