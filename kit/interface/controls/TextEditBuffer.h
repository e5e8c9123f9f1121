// TextEditBuffer: the text, caret and selection of a one-line editable field, kept apart
// from any drawing so that the editing rules can be checked on their own.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kit {

// The text is UTF-8. Every offset the buffer hands out or keeps (caret, anchor) lies on a
// code point boundary, so the caret never splits a multi-byte character. The selection is
// the range between the anchor and the caret; it is empty when they meet.
//
// Text that enters the buffer (SetText, Insert) is cleaned first: malformed UTF-8 becomes
// U+FFFD, and control characters (below U+0020, and U+007F), line breaks included, are
// dropped, because the field holds one line. A length limit in bytes keeps pasted text from
// growing the field without bound; text beyond it is cut at a code point boundary.
class TextEditBuffer
{
public:
    static constexpr size_t kDefaultMaxBytes = 64 * 1024;

    explicit TextEditBuffer(size_t maxBytes = kDefaultMaxBytes);

    const std::string& Text() const { return fText; }
    // Replaces the whole text; the caret goes to its end, with no selection.
    void SetText(std::string_view utf8);

    size_t Caret() const { return fCaret; }
    size_t Anchor() const { return fAnchor; }
    size_t SelectionStart() const { return fCaret < fAnchor ? fCaret : fAnchor; }
    size_t SelectionEnd() const { return fCaret < fAnchor ? fAnchor : fCaret; }
    bool HasSelection() const { return fCaret != fAnchor; }
    std::string SelectedText() const;

    // Moves the caret to `offset` (clamped to the text and moved back to the start of the
    // code point it falls in). With `extend` the anchor stays, so the selection grows or
    // shrinks; without it the selection collapses at the caret.
    void SetCaret(size_t offset, bool extend = false);
    void Select(size_t from, size_t to);
    void SelectAll();

    // Caret moves. Without `extend`, Left/Right on a selection collapse it to its start/end.
    void MoveLeft(bool extend);
    void MoveRight(bool extend);
    void MoveHome(bool extend);
    void MoveEnd(bool extend);
    // Word moves: to the start of the word before the caret, or past the end of the word after
    // it. A word is a run of letters, digits and underscores; every code point beyond ASCII
    // counts as a letter, so accented and non-Latin words move as one.
    void MoveWordLeft(bool extend);
    void MoveWordRight(bool extend);

    // Editing. Each returns whether the text changed.
    bool Insert(std::string_view utf8); // replaces the selection
    bool Backspace(); // the selection, or the code point before the caret
    bool Delete(); // the selection, or the code point after the caret
    bool DeleteSelection();

    // Offsets of the code point boundaries around `offset`.
    size_t PreviousBoundary(size_t offset) const;
    size_t NextBoundary(size_t offset) const;

    // The cleaned form of `utf8` as described above, without the length limit.
    static std::string Sanitize(std::string_view utf8);

private:
    size_t _Snap(size_t offset) const;
    bool _IsWordAt(size_t offset) const;

    std::string fText;
    size_t fCaret = 0;
    size_t fAnchor = 0;
    size_t fMaxBytes;
};

} // namespace kit
