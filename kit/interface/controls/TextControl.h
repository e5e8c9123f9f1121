// BTextControl: a label and a one-line editable text field beside it.
#pragma once

#include <Control.h>
#include <TextEditBuffer.h>

#include <memory>

// The label sits left of the divider (in the control's coordinates), the field right of
// it. A label too wide for its place keeps the control's font size and is shortened with an
// ellipsis, so that the labels of a column of fields look alike.
//
// The field edits UTF-8 text: a caret, selection with the mouse (drag; a double click
// selects a word, a triple click everything) and with Shift and the arrow keys, Home and
// End, Backspace and Delete, typed text of any script, and Ctrl+A (select all), Ctrl+C,
// Ctrl+X and Ctrl+V through the display server's clipboard. Tab moves the focus on (the
// window's navigation); coming into the field by the keyboard selects its text.
//
// The X conventions hold as well: text the user selects, with the mouse or the keys, becomes
// the primary selection, and a press of the middle button inserts the primary selection at
// the point pressed, leaving what the field had selected in place.
//
// Messages: the control's message is sent (Invoke) when Enter reaches the field, and when
// the field loses the focus after its text was edited. The modification message, if set,
// is sent after every edit by the user, with "when" and "source". SetText changes the text
// without sending either.
//
// A disabled field shows its text greyed, takes no focus and refuses every edit.
class BTextControl : public BControl
{
public:
    BTextControl(BRect frame, const char* name, const char* label, const char* initialText, BMessage* message,
        uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP, uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
    virtual ~BTextControl();

    virtual void Draw(BRect updateRect) override;
    virtual void MouseDown(BPoint where) override;
    virtual void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage) override;
    virtual void MouseUp(BPoint where) override;
    virtual void KeyDown(const char* bytes, int32 numBytes) override;
    virtual void MakeFocus(bool focus = true) override;
    virtual void SetEnabled(bool enabled) override;
    virtual void GetPreferredSize(float* width, float* height) override;
    virtual void FrameResized(float width, float height) override;

    virtual void SetText(const char* text);
    const char* Text() const { return fBuffer.Text().c_str(); }
    int32 TextLength() const { return int32(fBuffer.Text().size()); }

    // Takes ownership of `message` (nullptr removes it) and deletes the previous one.
    virtual void SetModificationMessage(BMessage* message);
    BMessage* ModificationMessage() const { return fModificationMessage.get(); }

    virtual void SetDivider(float xCoordinate);
    float Divider() const { return fDivider; }

    // How the label and the text are placed in their areas. The text keeps to the left
    // while it is wider than the field.
    virtual void SetAlignment(alignment forLabel, alignment forText);
    void GetAlignment(alignment* forLabel, alignment* forText) const;

    // Kit extensions for tests and keyboard users: the caret and selection as byte
    // offsets into Text() (always on character boundaries).
    int32 CaretOffset() const { return int32(fBuffer.Caret()); }
    void GetSelection(int32* start, int32* end) const;
    void Select(int32 start, int32 end);

private:
    BRect _FieldFrame() const;
    BRect _TextFrame() const;
    float _TextX(size_t offset) const; // in view coordinates, for the present scroll
    size_t _OffsetAt(float x) const;
    void _ScrollToCaret();
    void _Edited();
    void _SendModification();
    void _EditByKey(const char* bytes, int32 numBytes);
    void _Copy() const;
    void _Paste();
    void _ClaimPrimary() const;
    void _PastePrimaryAt(size_t offset);
    void _SelectWordAt(size_t offset);

    kit::TextEditBuffer fBuffer;
    float fDivider;
    alignment fLabelAlignment = B_ALIGN_LEFT;
    alignment fTextAlignment = B_ALIGN_LEFT;
    size_t fScrollOffset = 0; // the first character shown
    bool fSelecting = false;
    bool fChangedSinceInvoke = false;
    std::unique_ptr<BMessage> fModificationMessage;
};
