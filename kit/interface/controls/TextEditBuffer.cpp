/*
 * Holds one line of UTF-8 text with a caret and an anchor, and applies every edit and caret move
 * to them. New text passes through Insert, which cleans it with Sanitize, removes the selection
 * and cuts the rest to the byte limit. Since the stored text is therefore well-formed, _Snap and
 * the boundary functions can find characters by looking at continuation bytes alone. The moves and
 * SetCaret snap their offsets, and the deletions work from such offsets, so caret and anchor stay
 * on boundaries.
 */
#include "TextEditBuffer.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace kit {

namespace {

    // Continuation bytes have the form 10xxxxxx, which no lead byte and no ASCII byte has.
    bool IsContinuation(unsigned char byte)
    {
        return (byte & 0xC0) == 0x80;
    }

    // Decodes one code point at `text[i]`; returns its length in bytes, or 0 when the bytes
    // there are not a well-formed, shortest-form sequence of a scalar value.
    size_t DecodeOne(std::string_view text, size_t i, uint32_t* codePoint)
    {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        size_t length;
        uint32_t value;
        // The lead byte gives the length and the top bits of the value. C0, C1 and F5 upwards fall
        // through to 0, as they can start no valid sequence.
        if (lead < 0x80) {
            *codePoint = lead;
            return 1;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            value = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            value = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            value = lead & 0x07;
        } else {
            return 0;
        }
        if (i + length > text.size())
            return 0;
        for (size_t k = 1; k < length; k++) {
            const unsigned char byte = static_cast<unsigned char>(text[i + k]);
            if (!IsContinuation(byte))
                return 0;
            // Each continuation byte adds six bits: E2 82 AC goes from 2 to 0x82 to 0x20AC.
            value = (value << 6) | (byte & 0x3F);
        }
        // Refuses values written longer than needed, surrogates and anything beyond U+10FFFF. E0
        // 80 80 has the right shape but gives 0, which is below 0x800.
        if ((length == 3 && value < 0x800) || (length == 4 && value < 0x10000) || value > 0x10FFFF
            || (value >= 0xD800 && value <= 0xDFFF))
            return 0;
        *codePoint = value;
        return length;
    }

} // namespace

TextEditBuffer::TextEditBuffer(size_t maxBytes)
    : fMaxBytes(maxBytes)
{
}

std::string TextEditBuffer::Sanitize(std::string_view utf8)
{
    std::string clean;
    clean.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        uint32_t codePoint = 0;
        const size_t length = DecodeOne(utf8, i, &codePoint);
        if (length == 0) {
            // One U+FFFD stands for the bad byte and the continuation bytes after it, so ED A0 80,
            // a surrogate, gives one mark and not three.
            clean += "\xEF\xBF\xBD";
            // Skip the lead byte and any continuation bytes that belonged to it.
            i++;
            while (i < utf8.size() && IsContinuation(static_cast<unsigned char>(utf8[i])))
                i++;
            continue;
        }
        if (codePoint >= 0x20 && codePoint != 0x7F)
            clean.append(utf8.substr(i, length));
        i += length;
    }
    return clean;
}

void TextEditBuffer::SetText(std::string_view utf8)
{
    fText.clear();
    // Reset together with the text, because Insert puts the new text at the caret and would first
    // delete any selection.
    fCaret = fAnchor = 0;
    Insert(utf8);
}

std::string TextEditBuffer::SelectedText() const
{
    return fText.substr(SelectionStart(), SelectionEnd() - SelectionStart());
}

// An offset past the end becomes the length, which is a boundary itself and is not looked up in
// the text. In "aé", three bytes long, offset 2 moves back to 1.
size_t TextEditBuffer::_Snap(size_t offset) const
{
    offset = std::min(offset, fText.size());
    while (offset > 0 && offset < fText.size() && IsContinuation(static_cast<unsigned char>(fText[offset])))
        offset--;
    return offset;
}

size_t TextEditBuffer::PreviousBoundary(size_t offset) const
{
    offset = _Snap(offset);
    if (offset == 0)
        return 0;
    return _Snap(offset - 1);
}

size_t TextEditBuffer::NextBoundary(size_t offset) const
{
    offset = _Snap(offset);
    if (offset >= fText.size())
        return fText.size();
    offset++;
    while (offset < fText.size() && IsContinuation(static_cast<unsigned char>(fText[offset])))
        offset++;
    return offset;
}

void TextEditBuffer::SetCaret(size_t offset, bool extend)
{
    fCaret = _Snap(offset);
    if (!extend)
        fAnchor = fCaret;
}

void TextEditBuffer::Select(size_t from, size_t to)
{
    // `from` may be greater than `to`; the caret goes to `to`, so a selection can run backwards.
    fAnchor = _Snap(from);
    fCaret = _Snap(to);
}

void TextEditBuffer::SelectAll()
{
    Select(0, fText.size());
}

void TextEditBuffer::MoveLeft(bool extend)
{
    if (!extend && HasSelection())
        SetCaret(SelectionStart());
    else
        SetCaret(PreviousBoundary(fCaret), extend);
}

void TextEditBuffer::MoveRight(bool extend)
{
    if (!extend && HasSelection())
        SetCaret(SelectionEnd());
    else
        SetCaret(NextBoundary(fCaret), extend);
}

// The offset must be below the text's length, which both callers check first. Bytes from 0x80 up
// are accepted before isalnum is asked, so the locale has no say in them.
bool TextEditBuffer::_IsWordAt(size_t offset) const
{
    const unsigned char c = static_cast<unsigned char>(fText[offset]);
    return c >= 0x80 || std::isalnum(c) || c == '_';
}

// Skips separators first, then the word: in "foo, bar" the caret goes from 8 to 5, then to 0.
void TextEditBuffer::MoveWordLeft(bool extend)
{
    size_t offset = fCaret;
    while (offset > 0 && !_IsWordAt(PreviousBoundary(offset)))
        offset = PreviousBoundary(offset);
    while (offset > 0 && _IsWordAt(PreviousBoundary(offset)))
        offset = PreviousBoundary(offset);
    SetCaret(offset, extend);
}

// The same two steps forwards: in "foo, bar" from 0 to 3, then to 8.
void TextEditBuffer::MoveWordRight(bool extend)
{
    size_t offset = fCaret;
    while (offset < fText.size() && !_IsWordAt(offset))
        offset = NextBoundary(offset);
    while (offset < fText.size() && _IsWordAt(offset))
        offset = NextBoundary(offset);
    SetCaret(offset, extend);
}

void TextEditBuffer::MoveHome(bool extend)
{
    SetCaret(0, extend);
}

void TextEditBuffer::MoveEnd(bool extend)
{
    SetCaret(fText.size(), extend);
}

bool TextEditBuffer::DeleteSelection()
{
    if (!HasSelection())
        return false;
    const size_t start = SelectionStart();
    fText.erase(start, SelectionEnd() - start);
    fCaret = fAnchor = start;
    return true;
}

bool TextEditBuffer::Insert(std::string_view utf8)
{
    std::string clean = Sanitize(utf8);
    const bool removed = DeleteSelection();
    // Measured after the selection is gone, so replacing text may reuse the bytes it took.
    const size_t room = fMaxBytes > fText.size() ? fMaxBytes - fText.size() : 0;
    if (clean.size() > room) {
        size_t cut = room;
        // Backs up to the start of the character the limit falls in. With room for 4 bytes, "abc€"
        // is 6 long and clean[4] is a continuation byte, so the cut moves to 3 and "abc" remains.
        while (cut > 0 && IsContinuation(static_cast<unsigned char>(clean[cut])))
            cut--;
        clean.resize(cut);
    }
    // With nothing left to insert, the text has still changed if a selection was removed.
    if (clean.empty())
        return removed;
    fText.insert(fCaret, clean);
    fCaret += clean.size();
    fAnchor = fCaret;
    return true;
}

bool TextEditBuffer::Backspace()
{
    if (DeleteSelection())
        return true;
    if (fCaret == 0)
        return false;
    const size_t start = PreviousBoundary(fCaret);
    fText.erase(start, fCaret - start);
    fCaret = fAnchor = start;
    return true;
}

bool TextEditBuffer::Delete()
{
    if (DeleteSelection())
        return true;
    if (fCaret >= fText.size())
        return false;
    const size_t end = NextBoundary(fCaret);
    // The caret stays put, and the anchor is already there because no selection exists at this
    // point.
    fText.erase(fCaret, end - fCaret);
    return true;
}

} // namespace kit
