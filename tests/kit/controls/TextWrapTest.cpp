// Line breaking of alert texts, measured in characters so that the expected lines are
// plain to read.
#include <TextWrap.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EscapedText.h"

namespace {

// Every code point is 1 pixel wide.
float CodePoints(std::string_view text)
{
    float count = 0;
    for (unsigned char c : text)
        count += (c & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

struct WrapCase
{
    const char* text;
    float width;
    std::vector<std::string> lines;
};

void PrintTo(const WrapCase& c, std::ostream* out)
{
    *out << Escaped(c.text) << " in " << c.width;
}

class Wrap : public testing::TestWithParam<WrapCase>
{
};

TEST_P(Wrap, BreaksIntoLines)
{
    EXPECT_EQ(kit::WrapText(GetParam().text, GetParam().width, CodePoints), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(TextWrap, Wrap,
    testing::Values(WrapCase {"", 10, {}}, WrapCase {"fits", 10, {"fits"}},
        WrapCase {"one two three", 7, {"one two", "three"}},
        WrapCase {"one two three", 6, {"one", "two", "three"}},
        // Spaces at a break are dropped; several of them too.
        WrapCase {"aa   bb", 3, {"aa", "bb"}}, WrapCase {"first\nsecond", 20, {"first", "second"}},
        WrapCase {"a\n\nb", 20, {"a", "", "b"}},
        // A word longer than the line is cut between characters.
        WrapCase {"abcdefgh", 3, {"abc", "def", "gh"}}, WrapCase {"ééééé", 2, {"éé", "éé", "é"}},
        // However narrow, every line holds a character.
        WrapCase {"xyz", 0, {"x", "y", "z"}},
        WrapCase {"Maximum number of layers exceeded, delete some first!", 20,
            {"Maximum number of", "layers exceeded,", "delete some first!"}}));

} // namespace
