// FontFace: the shared faces, measuring, drawing, UTF-8 and threads.
#include <FontFace.h>
#include <Utf8Reader.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "TestCanvas.h"

using raster::FontFace;
using raster::FontStyle;
using raster::IntRect;
using raster::PackColor;

namespace {

constexpr uint32_t kPaper = PackColor(255, 255, 255);
constexpr uint32_t kBlack = PackColor(0, 0, 0);

// The bounding box of every pixel that is no longer paper.
IntRect InkBounds(const TestCanvas& canvas)
{
    // Starts inside out, so the first inked pixel sets all four sides and a canvas without ink
    // keeps a box that is not valid. Right and bottom are inclusive: a single inked pixel at 3,4
    // gives {3, 4, 3, 4}.
    IntRect box {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int32_t y = 0; y < canvas.surface().height; ++y) {
        for (int32_t x = 0; x < canvas.surface().width; ++x) {
            if (canvas.At(x, y) == kPaper)
                continue;
            box = IntRect {
                std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
        }
    }
    return box;
}

// Throws instead of asserting, because gtest's ASSERT macros work only in functions returning
// void. The exception fails the calling test before a null face is used.
FontFace& Regular()
{
    FontFace* face = FontFace::Default(FontStyle::kRegular);
    if (face == nullptr)
        throw std::runtime_error("no font");
    return *face;
}

// Looks for the library among the files mapped into this process, which Linux lists in
// /proc/self/maps. If that cannot be opened the answer is false, so a test needs a check for true
// as well to show that the probe works.
bool FontconfigMapped()
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find("/libfontconfig.so") != std::string::npos)
            return true;
    return false;
}

// Each test runs in a process of its own: fontconfig is loaded only when a face is looked
// for through it, not for the default faces, whose files lie where the system keeps them.
TEST(FontFace, FontconfigIsLoadedOnlyToLookForAFamily)
{
    // Both default faces have to be fetched before the check for false, and Match called only
    // after it, since Match is what brings the library in.
    ASSERT_NE(FontFace::Default(FontStyle::kRegular), nullptr);
    ASSERT_NE(FontFace::Default(FontStyle::kBold), nullptr);
    EXPECT_FALSE(FontconfigMapped());

    // What fontconfig offers depends on the machine's configuration, which need not list
    // DejaVu Sans at all.
    std::unique_ptr<FontFace> face = FontFace::Match({"DejaVu Sans", "sans-serif"}, FontStyle::kBold);
    ASSERT_NE(face, nullptr);
    EXPECT_FALSE(face->FamilyName().empty());
    EXPECT_GT(face->StringWidth("Draw!", 12), 0);
    EXPECT_TRUE(FontconfigMapped());
}

TEST(FontFace, DefaultFacesAreDejaVuSansBookAndBold)
{
    FontFace* regular = FontFace::Default(FontStyle::kRegular);
    FontFace* bold = FontFace::Default(FontStyle::kBold);
    ASSERT_NE(regular, nullptr);
    ASSERT_NE(bold, nullptr);
    EXPECT_EQ(regular->FamilyName(), "DejaVu Sans");
    EXPECT_EQ(bold->FamilyName(), "DejaVu Sans");
    EXPECT_EQ(regular->StyleName(), "Book");
    EXPECT_EQ(bold->StyleName(), "Bold");
    EXPECT_EQ(FontFace::Default(FontStyle::kRegular), regular); // shared
    // Bold letters advance further, so this fails if both styles were served from the same face.
    EXPECT_GT(bold->StringWidth("Draw!", 12), regular->StringWidth("Draw!", 12));
}

TEST(FontFace, WidthOfDrawIsWhereTheInkIs)
{
    FontFace& face = Regular();
    const float width = face.StringWidth("Draw!", 12);
    EXPECT_GT(width, 20);
    EXPECT_LT(width, 50);
    // Exact equality holds only if the advances simply add up, with no adjustment where the "!"
    // meets the next "D".
    EXPECT_EQ(face.StringWidth("Draw!Draw!", 12), 2 * width);
    // Not quite twice, because hinted advances do not grow strictly in proportion to the size.
    EXPECT_GT(face.StringWidth("Draw!", 24), 1.8f * width);

    TestCanvas canvas(100, 30, kPaper);
    face.DrawString(canvas.surface(), 10, 20, "Draw!", 12, kBlack);
    const IntRect ink = InkBounds(canvas);
    ASSERT_TRUE(ink.IsValid());
    // The glyphs start near the origin and end within the advance.
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.left, 12);
    EXPECT_LE(ink.right, 10 + width);
    EXPECT_GE(ink.right, 10 + width - 4);
    // Capitals stand on the baseline and reach up about 0.73 em.
    EXPECT_EQ(ink.bottom, 19);
    // At 12 px, 0.73 em is 8.76, so about 9 rows. The last inked row is 19, which makes 20 - top
    // the number of rows; tops from 10 to 12 pass.
    EXPECT_NEAR(20 - ink.top, 9, 1);
    // Fully covered stems are the colour itself, and edges are antialiased.
    bool solid = false, partial = false;
    for (uint32_t p : canvas.pixels()) {
        solid |= p == kBlack;
        partial |= p != kBlack && p != kPaper;
    }
    EXPECT_TRUE(solid);
    EXPECT_TRUE(partial);
}

// The advances are read without loading the glyphs; they are the ones the lightly hinted
// glyphs themselves carry, which these widths were taken from.
TEST(FontFace, WidthsAreThoseOfTheHintedGlyphs)
{
    const std::string_view text = "The quick brown fox jumps over the lazy dog: 0123456789, {[(\"!?\")]}";
    const struct
    {
        float size;
        float width;
    } kCases[] = {{9, 330}, {11, 393}, {12, 427}, {13.5f, 474}, {20, 700}};
    FontFace& face = Regular();
    // The expected widths are whole numbers even at 13.5 px, so they can be compared exactly.
    // Scaling one size to another would not pass: 427 at 12 px would become about 712 at 20 px,
    // where the table has 700.
    for (const auto& c : kCases)
        EXPECT_EQ(face.StringWidth(text, c.size), c.width) << "at " << c.size << " px";
}

TEST(FontFace, MetricsBoundTheGlyphs)
{
    FontFace& face = Regular();
    const raster::FontMetrics m = face.Metrics(20);
    EXPECT_GT(m.ascent, 14);
    EXPECT_GT(m.descent, 3);
    EXPECT_GE(m.leading, 0);
    EXPECT_LT(m.ascent + m.descent + m.leading, 30);
    TestCanvas canvas(120, 60, kPaper);
    // The accented capital tests the ascent, and the letters with tails and the bar test the
    // descent. Both metrics are positive distances from the baseline, here at y = 30.
    face.DrawString(canvas.surface(), 4, 30, "Éjgy|", 20, kBlack);
    const IntRect ink = InkBounds(canvas);
    EXPECT_GE(ink.top, 30 - m.ascent);
    EXPECT_LE(ink.bottom, 30 + m.descent);
    EXPECT_GT(ink.bottom, 30); // the descenders go below the baseline
}

TEST(FontFace, Utf8AccentRenders)
{
    FontFace& face = Regular();
    TestCanvas plain(30, 30, kPaper), accented(30, 30, kPaper);
    face.DrawString(plain.surface(), 5, 20, "e", 16, kBlack);
    face.DrawString(accented.surface(), 5, 20, "\xC3\xA9", 16, kBlack); // é
    const IntRect e = InkBounds(plain), eAcute = InkBounds(accented);
    ASSERT_TRUE(eAcute.IsValid());
    EXPECT_EQ(eAcute.bottom, e.bottom);
    // y grows down the page, so the accented letter has to begin at least three rows higher than
    // the plain one.
    EXPECT_LT(eAcute.top, e.top - 2); // the accent above the x-height
    // Two bytes must count as one character; measuring them separately would give a different
    // width.
    EXPECT_EQ(face.StringWidth("\xC3\xA9", 16), face.StringWidth("e", 16));
}

TEST(FontFace, ClipAndTransparentColourAreHonoured)
{
    FontFace& face = Regular();
    TestCanvas whole(80, 30, kPaper), clipped(80, 30, kPaper);
    // The clip begins to the right of the text's origin at x = 10, so it cuts through the word
    // instead of merely surrounding it.
    clipped.surface().clip = IntRect {15, 5, 30, 25};
    face.DrawString(whole.surface(), 10, 20, "Draw!", 14, kBlack);
    face.DrawString(clipped.surface(), 10, 20, "Draw!", 14, kBlack);
    for (int32_t y = 0; y < 30; ++y) {
        for (int32_t x = 0; x < 80; ++x) {
            // Inside the clip the pixels must equal those of the unclipped drawing, so clipping
            // may neither shift a glyph nor change its edges.
            ASSERT_EQ(clipped.At(x, y), clipped.surface().clip.Contains(x, y) ? whole.At(x, y) : kPaper);
        }
    }
    TestCanvas untouched(80, 30, kPaper);
    // Three calls that must leave no ink: a colour with zero alpha, a size of zero, and a position
    // that is huge in x and not a number in y. They share a canvas, so a failure does not tell
    // which one drew.
    face.DrawString(untouched.surface(), 10, 20, "Draw!", 14, PackColor(0, 0, 0, 0));
    face.DrawString(untouched.surface(), 10, 20, "Draw!", 0, kBlack);
    face.DrawString(untouched.surface(), 1e30f, NAN, "Draw!", 14, kBlack);
    EXPECT_FALSE(InkBounds(untouched).IsValid());
}

TEST(FontFace, ManyThreadsDrawTheSamePixelsAsOne)
{
    FontFace& face = Regular();
    const std::vector<std::string> texts = {"Draw!", "Main Radius", "\xC3\xA9t\xC3\xA9", "Hole Position"};
    // Four texts and seven sizes have no common factor, so the indices 0 to 27 give each pairing
    // exactly once. Index 9, for example, draws "Main Radius" at 9 + 2 * 2.5 = 14 px.
    auto render = [&](size_t i) {
        TestCanvas canvas(160, 40, kPaper);
        face.DrawString(canvas.surface(), 3, 28, texts[i % texts.size()], 9.0f + float(i % 7) * 2.5f, kBlack);
        return canvas.pixels();
    };
    std::vector<std::vector<uint32_t>> expected;
    for (size_t i = 0; i < 28; ++i)
        expected.push_back(render(i));
    // Sized before the threads start, so each one writes to elements of its own and no lock is
    // needed. Thread 1 fills 1, 5, 9 and so on up to 25.
    std::vector<std::vector<uint32_t>> results(28);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < 4; ++t) {
        // t is captured by value because the loop goes on changing it while the thread runs.
        threads.emplace_back([&, t] {
            for (size_t i = t; i < 28; i += 4)
                results[i] = render(i);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(results, expected);
}

TEST(FontFace, GlyphsRenderedAheadAreThoseTheTextDraws)
{
    const std::vector<std::string> texts = {"Draw!", "Main Radius", "\xC3\xA9t\xC3\xA9", "Hole Position"};
    auto size = [](size_t i) { return 9.0f + float(i) * 2.5f; };
    // Two separate faces from the same font file: only the first is told to render ahead, so the
    // second serves as the reference.
    std::unique_ptr<FontFace> ahead = FontFace::Open(Regular().Path());
    std::unique_ptr<FontFace> asDrawn = FontFace::Open(Regular().Path());
    ASSERT_TRUE(ahead && asDrawn);
    // RenderAhead needs a thread of its own because the texts have to be measured while it is
    // running.
    std::thread renderer([&] { ahead->RenderAhead(std::chrono::milliseconds(100)); });
    // Time for the renderer to begin recording; text measured before it is drawn as it comes.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (size_t i = 0; i < texts.size(); ++i)
        ahead->StringWidth(texts[i], size(i));
    // Drawing starts only after RenderAhead has returned. The pixels must match whether or not a
    // glyph was rendered ahead.
    renderer.join();
    for (size_t i = 0; i < texts.size(); ++i) {
        TestCanvas drawnAhead(160, 40, kPaper), drawnNow(160, 40, kPaper);
        ahead->DrawString(drawnAhead.surface(), 3, 28, texts[i], size(i), kBlack);
        asDrawn->DrawString(drawnNow.surface(), 3, 28, texts[i], size(i), kBlack);
        EXPECT_EQ(drawnAhead.pixels(), drawnNow.pixels()) << texts[i];
    }
}

struct Utf8Case
{
    // Ends at the first zero byte, so a case cannot contain U+0000.
    const char* bytes;
    std::u32string expected;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of Utf8Case.
// It prints the bytes in hex, as many of the cases are not valid text.
void PrintTo(const Utf8Case& c, std::ostream* out)
{
    // char may be signed: without the mask 0xC3 would be widened to a negative int and print as
    // ffffffc3.
    for (const char* b = c.bytes; *b != 0; ++b)
        *out << std::hex << (int(*b) & 0xFF) << ' ';
}

class Utf8 : public testing::TestWithParam<Utf8Case>
{
};

TEST_P(Utf8, DecodesOrReplaces)
{
    raster::Utf8Reader reader(GetParam().bytes);
    std::u32string decoded;
    char32_t c;
    while (reader.Next(&c))
        decoded += c;
    EXPECT_EQ(decoded, GetParam().expected);
}

// The first case has sequences of one to four bytes; C3 A9, for instance, gives 3 * 64 + 0x29 =
// 0xE9. In the others each byte that belongs to no valid sequence yields one U+FFFD of its own, so
// a surrogate in three bytes gives three, and decoding resumes with the next byte, as the "x"
// after the stray 0x80 shows.
INSTANTIATE_TEST_SUITE_P(Cases, Utf8,
    testing::Values(Utf8Case {"a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", U"a\u00E9\u20AC\U0001F600"},
        Utf8Case {"\xC3", U"\uFFFD"}, // truncated
        Utf8Case {"\xE2\x82", U"\uFFFD\uFFFD"}, // truncated
        Utf8Case {"\x80x", U"\uFFFDx"}, // stray continuation
        Utf8Case {"\xC0\xAF", U"\uFFFD\uFFFD"}, // overlong '/'
        Utf8Case {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"}, // surrogate
        Utf8Case {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"}, // above U+10FFFF
        Utf8Case {"\xFF", U"\uFFFD"}));

} // namespace
