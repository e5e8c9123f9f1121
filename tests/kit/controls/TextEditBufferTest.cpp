// The editing rules of a one-line field, on their own: caret moves over whole UTF-8
// characters, selection, deletion, and what typed or pasted text may bring in.
#include <TextEditBuffer.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "EscapedText.h"

using kit::TextEditBuffer;

namespace {

// Drives a one-line text buffer through two tables of cases and two direct tests. An edit case
// loads its start text into a fresh buffer, runs one lambda on it, and compares the text, caret
// and anchor left behind. SetText leaves the caret at the end, so lambdas that need another
// position move there first. The second table passes raw bytes straight to the static Sanitize,
// with no buffer involved. The direct tests cover the byte limit and the selection, whose results
// depend on calls made one after the other on the same buffer.
struct EditCase
{
    const char* name;
    const char* start; // the text; the caret starts at its end
    std::function<void(TextEditBuffer&)> edit;
    const char* text;
    // A byte offset, not a character count: past the "€" of "€b" it is 3.
    size_t caret;
    // The end of the selection that stays put. It equals the caret when nothing is selected.
    size_t anchor;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EditCase. Without it a failure would dump the struct's raw bytes.
void PrintTo(const EditCase& c, std::ostream* out)
{
    *out << c.name;
}

// "é" is 2 bytes, "€" 3 and "𝄞" 4.
const EditCase kEdits[] = {
    {"left over a two-byte character", "aé", [](TextEditBuffer& b) { b.MoveLeft(false); }, "aé", 1, 1},
    {"left over a four-byte character", "a𝄞", [](TextEditBuffer& b) { b.MoveLeft(false); }, "a𝄞", 1, 1},
    {"right from the start over three bytes", "€b",
        [](TextEditBuffer& b) {
            b.MoveHome(false);
            b.MoveRight(false);
        },
        "€b", 3, 3},
    {"backspace removes a whole character", "a€", [](TextEditBuffer& b) { b.Backspace(); }, "a", 1, 1},
    {"delete removes a whole character", "𝄞z",
        [](TextEditBuffer& b) {
            b.MoveHome(false);
            b.Delete();
        },
        "z", 0, 0},
    {"shift+left selects backwards", "abc",
        [](TextEditBuffer& b) {
            // With true the anchor stays at 3 while the caret steps 3, 2, 1. With false the two
            // would move together.
            b.MoveLeft(true);
            b.MoveLeft(true);
        },
        "abc", 1, 3},
    {"shift+home selects to the start", "héllo", [](TextEditBuffer& b) { b.MoveHome(true); }, "héllo", 0, 6},
    {"left collapses a selection to its start", "abcd",
        [](TextEditBuffer& b) {
            b.Select(1, 3);
            b.MoveLeft(false);
        },
        "abcd", 1, 1},
    {"right collapses a selection to its end", "abcd",
        [](TextEditBuffer& b) {
            // The ends are given in reverse, so the collapse has to pick the larger offset, 3,
            // whatever order the selection was made in.
            b.Select(3, 1);
            b.MoveRight(false);
        },
        "abcd", 3, 3},
    {"typing replaces the selection", "hello world",
        [](TextEditBuffer& b) {
            // Bytes 6 to 11 are "world". The replacement takes 6 bytes because of its "ö", so the
            // caret ends at 6 + 6 = 12.
            b.Select(6, 11);
            b.Insert("wörld");
        },
        "hello wörld", 12, 12},
    {"backspace deletes the selection only", "abcdef",
        [](TextEditBuffer& b) {
            // Only "cd" goes. The "b" before the selection must survive, as one Backspace does one
            // deletion.
            b.Select(2, 4);
            b.Backspace();
        },
        "abef", 2, 2},
    {"backspace at the start does nothing", "ab",
        [](TextEditBuffer& b) {
            b.MoveHome(false);
            b.Backspace();
        },
        "ab", 0, 0},
    {"a caret inside a character snaps to its start", "é", [](TextEditBuffer& b) { b.SetCaret(1); }, "é", 0,
        0},
    {"insert in the middle", "ac",
        [](TextEditBuffer& b) {
            b.MoveLeft(false);
            b.Insert("€");
        },
        "a€c", 4, 4},
    {"select all", "xyz", [](TextEditBuffer& b) { b.SelectAll(); }, "xyz", 3, 0},
    {"word left skips the spaces, then the word", "one two  ",
        [](TextEditBuffer& b) { b.MoveWordLeft(false); }, "one two  ", 4, 4},
    {"word left twice reaches the start", "one, two",
        [](TextEditBuffer& b) {
            // Two moves must get from 8 to 0, so the comma and space between the words cannot
            // count as a word of their own.
            b.MoveWordLeft(false);
            b.MoveWordLeft(false);
        },
        "one, two", 0, 0},
    {"word right stops past the word", "my file.png",
        [](TextEditBuffer& b) {
            b.MoveHome(false);
            // The first move passes "my", the second stops at 7, before the dot: punctuation ends
            // a word.
            b.MoveWordRight(false);
            b.MoveWordRight(false);
        },
        "my file.png", 7, 7},
    {"word moves keep accented words whole", "a grün", [](TextEditBuffer& b) { b.MoveWordLeft(false); },
        "a grün", 2, 2},
    {"shift+word left selects the word", "ring 250", [](TextEditBuffer& b) { b.MoveWordLeft(true); },
        "ring 250", 5, 8},
    {"word right at the end stays", "ab", [](TextEditBuffer& b) { b.MoveWordRight(false); }, "ab", 2, 2},
};

class Edits : public testing::TestWithParam<EditCase>
{
};

TEST_P(Edits, LeaveTextCaretAndAnchor)
{
    const EditCase& c = GetParam();
    TextEditBuffer buffer;
    // Must come before the edit, since it also puts the caret at the end of the text.
    buffer.SetText(c.start);
    c.edit(buffer);
    EXPECT_EQ(buffer.Text(), c.text);
    EXPECT_EQ(buffer.Caret(), c.caret);
    EXPECT_EQ(buffer.Anchor(), c.anchor);
}

INSTANTIATE_TEST_SUITE_P(
    TextEditBuffer, Edits, testing::ValuesIn(kEdits), [](const testing::TestParamInfo<EditCase>& info) {
        std::string name = info.param.name;
        // GoogleTest accepts only letters, digits and underscores in these names, and they must be
        // unique. "shift+left selects backwards" becomes "shift_left_selects_backwards", so two
        // case names may not differ in punctuation alone.
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

struct SanitizeCase
{
    const char* input;
    const char* output;
};

// Escaped, because some inputs hold control bytes or broken UTF-8 that would garble the log.
void PrintTo(const SanitizeCase& c, std::ostream* out)
{
    *out << Escaped(c.input);
}

class Sanitize : public testing::TestWithParam<SanitizeCase>
{
};

TEST_P(Sanitize, CleansIncomingText)
{
    EXPECT_EQ(TextEditBuffer::Sanitize(GetParam().input), GetParam().output);
}

// Control characters vanish, while a malformed sequence becomes one U+FFFD (EF BF BD). The three
// bytes of the surrogate give a single mark, and the "z" after a lone lead byte is kept, not
// swallowed as its continuation.
INSTANTIATE_TEST_SUITE_P(TextEditBuffer, Sanitize,
    testing::Values(SanitizeCase {"plain", "plain"}, SanitizeCase {"two\nlines\ttab", "twolinestab"},
        SanitizeCase {"del\x7f", "del"}, SanitizeCase {"bad\xff!", "bad\xEF\xBF\xBD!"},
        // A lead byte whose continuation is missing.
        SanitizeCase {"\xC3z", "\xEF\xBF\xBDz"},
        // Overlong "/" and an encoded surrogate are refused.
        SanitizeCase {"\xC0\xAF", "\xEF\xBF\xBD"}, SanitizeCase {"\xED\xA0\x80x", "\xEF\xBF\xBDx"},
        SanitizeCase {"ok €𝄞", "ok €𝄞"}));

TEST(TextEditBuffer, LengthLimitCutsAtACharacterBoundary)
{
    TextEditBuffer buffer(5);
    buffer.SetText("abc");
    EXPECT_FALSE(buffer.Insert("€€")); // 6 bytes offered, 2 fit: not even the first €
    EXPECT_EQ(buffer.Text(), "abc");
    // Two bytes are free, so "de" goes in and "!" is dropped. A partial insert still returns true;
    // false above meant that nothing went in.
    EXPECT_TRUE(buffer.Insert("de!"));
    EXPECT_EQ(buffer.Text(), "abcde");
}

TEST(TextEditBuffer, SelectedTextIsTheBytesBetweenAnchorAndCaret)
{
    TextEditBuffer buffer;
    buffer.SetText("grüße");
    // The offsets are bytes: "g" 0, "r" 1, "ü" 2 to 3, "ß" 4 to 5, "e" 6.
    buffer.Select(2, 6);
    EXPECT_EQ(buffer.SelectedText(), "üß");
    EXPECT_TRUE(buffer.DeleteSelection());
    EXPECT_EQ(buffer.Text(), "gre");
    // The first deletion left an empty selection, and deleting that reports false.
    EXPECT_FALSE(buffer.DeleteSelection());
}

} // namespace
