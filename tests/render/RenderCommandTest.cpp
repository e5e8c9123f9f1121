// gyrelle-render: its pictures equal the program's canvas, its sizes, its messages and its
// exit statuses.
#include <TranslationUtils.h>

#include <memory>

#include "PixelCompare.h"
#include "ProgramFixture.h"
#include "RenderCommand.h"
#include "ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

// Runs gyrelle-render and judges it by its exit status, its output and the files it leaves. The
// fixture's tests first draw in the program's window, then give the command the matching arguments
// and compare its PNG with the canvas. The other tests open no window themselves and check scale,
// formats, clamping and failures. Each test writes into its own ScratchFolder, and pictures are
// read back through the translators as bitmaps the caller owns, null when the file gives none.
std::unique_ptr<BBitmap> ReadPicture(const std::string& path)
{
    return std::unique_ptr<BBitmap>(BTranslationUtils::GetBitmapFile(path.c_str()));
}

class RenderCommandTest : public ProgramTest
{
protected:
    // The canvas's picture against the command's PNG, by red, green and blue.
    void ExpectCanvasEquals(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> all = arguments;
        all.insert(all.end(), {"-o", folder / "render.png"});
        const CommandResult run = RunRenderCommand(all, folder.Path());
        // A failed ASSERT leaves only this helper; the calling test goes on after it.
        ASSERT_EQ(run.status, 0) << run.err;
        const std::unique_ptr<BBitmap> rendered = ReadPicture(folder / "render.png");
        ASSERT_NE(rendered, nullptr);
        Locked([&] { EXPECT_EQ(PixelDifference(window->Drawing->image, rendered.get(), true), ""); });
    }

    // The test framework builds a new fixture for each test, so no test finds another's
    // render.png.
    ScratchFolder folder;
};

TEST_F(RenderCommandTest, TheDefaultsGiveTheCanvasAfterDrawPixelForPixel)
{
    DrawAndWait();
    // Pen, width and angle are not given, so this also holds the command's defaults to the
    // settings the program starts with.
    ExpectCanvasEquals({"--curve", "250,200,100"});
}

// Two layers with other pens, widths and gears over a background picture that the canvas
// shrinks to its size, and a background colour with a third-gear curve.
TEST_F(RenderCommandTest, OtherPensGearsAndBackgroundsGiveTheCanvasToo)
{
    // The picture: a curve of the command itself at twice the size, on blue.
    const CommandResult made = RunRenderCommand({"--scale", "2", "--background", "blue", "--pen", "yellow",
                                                    "--curve", "200,90,70", "-o", folder / "bg.png"},
        folder.Path());
    // At scale 2 the picture is 1002 by 1004 pixels, against the canvas's 501 by 502.
    ASSERT_EQ(made.status, 0) << made.err;
    Locked([&] {
        window->Drawing->SetBackgroundImage(BTranslationUtils::GetBitmapFile((folder / "bg.png").c_str()));
        window->Drawing->Draw();
    });
    Locked([&] { window->pen_width->SetValue(4); });
    ASSERT_TRUE(person.ClickView("violet"));
    SetFields("250", "120", "90");
    DrawAndWait();
    Locked([&] {
        window->pen_width->SetValue(7);
        window->angle->SetValue(0);
    });
    ASSERT_TRUE(person.ClickView("green"));
    SetFields("150", "35", "30");
    DrawAndWait();
    // The options stand before the curve they describe, in the order of the drawing: violet and 4
    // for the first layer, then green, 7 and the angle switched off for the second. With
    // --no-fixed-angle any earlier, the first curve would no longer match its layer.
    ExpectCanvasEquals({"--background", folder / "bg.png", "--pen", "violet", "--width", "4", "--curve",
        "250,120,90", "--pen", "green", "--width", "7", "--no-fixed-angle", "--curve", "150,35,30"});

    // The picture and both layers have to go first, or they would still be on the canvas in the
    // second comparison.
    Locked([&] { window->Drawing->SetBackgroundImage(nullptr); });
    Post(MENU_FILE_CLEAR);
    Post(BG_PINK);
    Locked([&] {
        window->trdg->SetValue(1);
        window->sub_rad->SetText("170");
        // Back on after the green layer switched it off, since the arguments below don't contain
        // --no-fixed-angle.
        window->angle->SetValue(1);
        window->pen_width->SetValue(2);
    });
    ASSERT_TRUE(person.ClickView("orange"));
    SetFields("240", "80", "50");
    DrawAndWait();
    // The third gear has no option of its own: the fourth number of --curve, the 170 set in
    // sub_rad, asks for it.
    ExpectCanvasEquals(
        {"--background", "Pink", "--pen", "orange", "--width", "2", "--curve", "240,80,50,170"});
}

TEST(RenderCommand, ScaleFourIsFourTimesTheCanvasAndPenWidth)
{
    ScratchFolder folder;
    const CommandResult run = RunRenderCommand(
        {"--scale", "4", "--width", "3", "--curve", "250,200,100", "-o", folder / "big.png"}, folder.Path());
    ASSERT_EQ(run.status, 0) << run.err;
    // Nothing was clamped, so nothing may be said.
    EXPECT_EQ(run.err, "");
    const std::unique_ptr<BBitmap> big = ReadPicture(folder / "big.png");
    ASSERT_NE(big, nullptr);
    // IntegerWidth() is one less than the number of pixels: 501 * 4 = 2004 across and 502 * 4 =
    // 2008 down.
    EXPECT_EQ(big->Bounds().IntegerWidth() + 1, 2004);
    EXPECT_EQ(big->Bounds().IntegerHeight() + 1, 2008);
    // The first point, a dot of the pen at (400, 250) of the canvas, is a dot of twelve pixels
    // across at the middle of the square that pixel becomes.
    const int32_t x = 400 * 4 + 1;
    // Canvas pixel (400, 250) becomes the square from (1600, 1000) to (1603, 1003); the added 1
    // takes the scan line to (1601, 1001), near its middle.
    const int32_t y = 250 * 4 + 1;
    int32_t across = 0;
    // Looks at 21 pixels, 1591 to 1611, more than the 14 allowed below, so that a dot drawn too
    // wide is counted as too wide. The red is the default pen's.
    for (int32_t dx = -10; dx <= 10; dx++)
        across += Rgb(big.get(), x + dx, y) == 0xff0000;
    EXPECT_GE(across, 11);
    EXPECT_LE(across, 14);

    // An SVG four times the size keeps the canvas's coordinates.
    const CommandResult svg = RunRenderCommand(
        {"--scale", "4", "--curve", "250,200,100", "-o", folder / "big.svg"}, folder.Path());
    ASSERT_EQ(svg.status, 0) << svg.err;
    EXPECT_NE(ReadWhole(folder / "big.svg").find("width=\"2004\" height=\"2008\" viewBox=\"0 0 501 502\""),
        std::string::npos);
}

// Every image format of the translators, told by the file's own signature and read back by
// them, and SVG.
TEST(RenderCommand, TheExtensionNamesTheFormat)
{
    ScratchFolder folder;
    const struct
    {
        const char* extension;
        // A std::string because the TGA mark ends in a zero byte, which a plain C string would
        // lose; hence the length 18, 17 characters and the zero.
        std::string signature;
        // TGA has its mark in a footer, so the last bytes are compared instead of the first.
        bool atEnd;
    } cases[] = {
        {"png", "\x89PNG", false},
        {"PNG", "\x89PNG", false},
        {"jpg", "\xff\xd8\xff", false},
        {"jpeg", "\xff\xd8\xff", false},
        {"webp", "RIFF", false},
        {"tif", "II*", false},
        {"tiff", "II*", false},
        {"gif", "GIF8", false},
        {"bmp", "BM", false},
        {"tga", std::string("TRUEVISION-XFILE.\0", 18), true},
        {"ppm", "P6", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extension);
        const std::string path = folder / (std::string("picture.") + c.extension);
        const CommandResult run = RunRenderCommand({"--curve", "250,200,100", "-o", path}, folder.Path());
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string contents = ReadWhole(path);
        // A file shorter than its signature would make the subtraction below wrap around and
        // substr throw.
        ASSERT_GE(contents.size(), c.signature.size());
        EXPECT_EQ(contents.substr(c.atEnd ? contents.size() - c.signature.size() : 0, c.signature.size()),
            c.signature);
        const std::unique_ptr<BBitmap> read = ReadPicture(path);
        ASSERT_NE(read, nullptr);
        // Only the size is compared, as a format such as JPEG doesn't keep the pixels exactly.
        EXPECT_EQ(read->Bounds(), DrawView::ImageBounds());
    }
    const CommandResult svg
        = RunRenderCommand({"--curve", "250,200,100", "-o", folder / "picture.svg"}, folder.Path());
    ASSERT_EQ(svg.status, 0) << svg.err;
    // With 0 as its start, rfind can match only at the beginning, so this asks whether the text
    // starts with the prefix.
    EXPECT_EQ(ReadWhole(folder / "picture.svg").rfind("<?xml", 0), 0u);
}

TEST(RenderCommand, ValuesAreClampedAsTheProgramClampsThemAndSaidOnStandardError)
{
    ScratchFolder folder;
    const CommandResult run
        = RunRenderCommand({"--curve", "300,250,-3", "-o", folder / "c.png"}, folder.Path());
    // Clamping is no failure: the status stays 0 and the picture is written.
    EXPECT_EQ(run.status, 0);
    // The gear's limit comes from the ring already clamped: 300 becomes 250, so the gear may be
    // 249 at most and 250 is too large. Against the 300 asked for it would have passed.
    EXPECT_EQ(run.err,
        "gyrelle-render: curve 300,250,-3: ring 300 clamped to 250\n"
        "gyrelle-render: curve 300,250,-3: gear 250 clamped to 249\n"
        "gyrelle-render: curve 300,250,-3: hole -3 clamped to 0\n");
    EXPECT_TRUE(fs::is_regular_file(folder / "c.png"));
}

// A file that can't be written is a failure of its own, status 1, and leaves what is there.
TEST(RenderCommand, AFileThatCannotBeWrittenGivesStatusOne)
{
    ScratchFolder folder;
    // The folder "missing" doesn't exist, so neither the image nor the SVG can be created.
    for (const char* leaf : {"missing/picture.png", "missing/picture.svg"}) {
        SCOPED_TRACE(leaf);
        const CommandResult run
            = RunRenderCommand({"--curve", "250,200,100", "-o", folder / leaf}, folder.Path());
        EXPECT_EQ(run.status, 1);
        // Only the start is compared; the reason after the colon is left open.
        EXPECT_EQ(run.err.rfind("gyrelle-render: could not write '" + folder / leaf + "': ", 0), 0u)
            << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1);
    }
    // Neither a partial file nor the folder "missing" may have been made.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 0);
}

TEST(RenderCommand, HelpAndVersion)
{
    ScratchFolder folder;
    const CommandResult help = RunRenderCommand({"--help"}, folder.Path());
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: gyrelle-render ", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("--no-fixed-angle"), std::string::npos);
    const CommandResult version = RunRenderCommand({"--version"}, folder.Path());
    EXPECT_EQ(version.status, 0);
    // Compared whole, so a new version number has to be entered here too.
    EXPECT_EQ(version.out, "gyrelle-render 1.5.0\n");
}

TEST(RenderCommand, EachBadArgumentGivesOneLineAndStatusTwoAndWritesNothing)
{
    ScratchFolder folder;
    const std::string out = folder / "out.png";
    struct Case
    {
        std::vector<std::string> arguments;
        // Without the program's name and the hint at --help, which are added below; OUT stands for
        // the scratch folder, whose name is known only when the test runs.
        const char* message;
    };
    // Most cases name an output file, so that the bad argument is the only thing to complain
    // about; a lone --curve shows that its missing value is reported before the missing file. The
    // scales 0 and 17 and the width 11 lie just outside their ranges.
    const Case cases[] = {
        {{"--curve", "250,200,100"}, "no output file: give -o FILE"},
        {{"--bogus", "-o", out}, "unknown option '--bogus'"},
        {{"--curve"}, "--curve needs a value"},
        {{"--curve", "250,200", "-o", out},
            "--curve takes RING,GEAR,HOLE or RING,GEAR,HOLE,THIRD in whole numbers, not '250,200'"},
        {{"--curve", "250,2x0,100", "-o", out},
            "--curve takes RING,GEAR,HOLE or RING,GEAR,HOLE,THIRD in whole numbers, not '250,2x0,100'"},
        {{"--curve", "1,2,3,4,5", "-o", out},
            "--curve takes RING,GEAR,HOLE or RING,GEAR,HOLE,THIRD in whole numbers, not '1,2,3,4,5'"},
        {{"--scale", "0", "-o", out}, "--scale takes a whole number from 1 to 16, not '0'"},
        {{"--scale", "17", "-o", out}, "--scale takes a whole number from 1 to 16, not '17'"},
        {{"--scale", "two", "-o", out}, "--scale takes a whole number from 1 to 16, not 'two'"},
        {{"--width", "11", "-o", out}, "--width takes a whole number from 1 to 10, not '11'"},
        {{"--pen", "rainbow", "-o", out},
            "--pen takes red, green, blue, yellow, orange, violet, random or #RRGGBB, not 'rainbow'"},
        {{"--pen", "#12345", "-o", out},
            "--pen takes red, green, blue, yellow, orange, violet, random or #RRGGBB, not '#12345'"},
        {{"-o", folder / "out.xyz"}, "the extension of 'OUT/out.xyz' names no format that can be written"},
        {{"-o", folder / "out"}, "the extension of 'OUT/out' names no format that can be written"},
        {{"--background", folder / "missing.png", "-o", out},
            "cannot read the background picture 'OUT/missing.png'"},
    };
    for (const Case& c : cases) {
        std::string expected = c.message;
        if (std::size_t at = expected.find("OUT"); at != std::string::npos)
            expected.replace(at, 3, folder.Path());
        SCOPED_TRACE(expected);
        const CommandResult run = RunRenderCommand(c.arguments, folder.Path());
        // Status 2 tells a bad argument from a file that can't be written, which gives 1.
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        // The unreadable background picture is the one case whose message ends without the hint at
        // --help.
        const bool fromParser = expected.rfind("cannot read", 0) != 0;
        EXPECT_EQ(run.err, "gyrelle-render: " + expected + (fromParser ? " (see --help)\n" : "\n"));
        // Counted after each case, so that the trace names the one that wrote something.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 0)
            << "a file was written";
    }
}

} // namespace
