// Saving the picture as SVG: real SVG renderers show the canvas's curves where the canvas has
// them, Inkscape sees one group a layer, the file carries the recipes, and a failed save
// leaves the file it would replace whole.
#include <TranslationUtils.h>

#include <csignal>
#include <memory>
#include <sys/resource.h>

#include "AlertDriver.h"
#include "MenuDriver.h"
#include "PixelCompare.h"
#include "ProgramFixture.h"
#include "RenderCommand.h"
#include "ScratchFolder.h"
#include "SvgSave.h"
#include "TranslatorSavePanel.h"

namespace {

namespace fs = std::filesystem;

const char* const kMainTitle = "Gyrelle v1.5";
const rgb_color kGrey {216, 216, 216, 255};

int Difference(uint32_t rgb, rgb_color colour)
{
    const int red = int(rgb >> 16 & 0xff) - colour.red;
    const int green = int(rgb >> 8 & 0xff) - colour.green;
    const int blue = int(rgb & 0xff) - colour.blue;
    return std::max({std::abs(red), std::abs(green), std::abs(blue)});
}

// How many pixels of `a` that differ from `background` by more than `strong` have no pixel of
// `b` within one pixel that differs by more than `weak`.
int64_t Unmatched(const BBitmap* a, const BBitmap* b, rgb_color background, int strong, int weak)
{
    const int32_t width = a->Bounds().IntegerWidth() + 1;
    const int32_t height = a->Bounds().IntegerHeight() + 1;
    int64_t unmatched = 0;
    for (int32_t y = 0; y < height; y++) {
        for (int32_t x = 0; x < width; x++) {
            if (Difference(Rgb(a, x, y), background) <= strong)
                continue;
            bool near = false;
            for (int32_t dy = -1; dy <= 1 && !near; dy++) {
                for (int32_t dx = -1; dx <= 1 && !near; dx++) {
                    const int32_t nx = x + dx;
                    const int32_t ny = y + dy;
                    near = nx >= 0 && ny >= 0 && nx < width && ny < height
                        && Difference(Rgb(b, nx, ny), background) > weak;
                }
            }
            unmatched += !near;
        }
    }
    return unmatched;
}

int Shell(const std::string& command)
{
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class SvgExportTest : public ProgramTest
{
protected:
    // Three layers: the defaults in red, a thick blue third-gear curve and a random pen.
    void DrawThreeLayers()
    {
        DrawAndWait();
        Locked([&] {
            window->trdg->SetValue(1);
            window->sub_rad->SetText("170");
            window->pen_width->SetValue(6);
        });
        ASSERT_TRUE(person.ClickView("blue"));
        SetFields("240", "80", "50");
        DrawAndWait();
        Locked([&] {
            window->trdg->SetValue(0);
            window->pen_width->SetValue(2);
        });
        ASSERT_TRUE(person.ClickView("random"));
        SetFields("200", "130", "90");
        DrawAndWait();
    }

    // Saves as the save panel's "SVG" item asks and waits until the program is idle or shows
    // an alert.
    void SaveSvg(const std::string& name)
    {
        PostSvgSave(name);
        ASSERT_TRUE(SettleOrAlert());
    }

    void PostSvgSave(const std::string& name)
    {
        BMessage save(SAVE_PANEL_DONE);
        const translator_id none = 0;
        save.AddData("translator_id", B_RAW_TYPE, &none, sizeof(none), true, 1);
        save.AddInt32("translator_format", int32(SVG_FORMAT));
        const entry_ref directory(
            fs::path(folder.Path()).parent_path().string(), fs::path(folder.Path()).filename().string());
        save.AddRef("directory", &directory);
        save.AddString("name", name.c_str());
        window->PostMessage(&save);
    }

    ScratchFolder folder;
};

TEST_F(SvgExportTest, TheFormatMenuOffersSvgAfterTheImageFormats)
{
    harness::MenuDriver menus;
    ASSERT_TRUE(menus.Invoke("File/Save As...", kMainTitle));
    ASSERT_TRUE(person.WaitIdle());
    ASSERT_TRUE(menus.ChooseFromField("FormatMenuField", "SVG", "Save Image"));
    EXPECT_EQ(menus.FieldText("FormatMenuField", "Save Image"), "SVG");
    ASSERT_TRUE(person.windows.WithWindow(BMessenger(window->savepanel->Window()), [&](BWindow*) {
        BPopUpMenu* menu = window->savepanel->formatpopupmenu;
        const int32 last = menu->CountItems() - 1;
        ASSERT_GE(last, 8);
        auto* svg = dynamic_cast<TranslatorMenuItem*>(menu->ItemAt(last));
        ASSERT_NE(svg, nullptr);
        EXPECT_STREQ(svg->Label(), "SVG");
        EXPECT_EQ(svg->format, SVG_FORMAT);
        EXPECT_TRUE(svg->IsMarked());
        for (int32 i = 0; i < last; i++)
            EXPECT_NE(dynamic_cast<TranslatorMenuItem*>(menu->ItemAt(i))->id, 0u) << "a translator's format";
    }));
}

// rsvg-convert draws the saved file at the canvas's size; its curves lie where the canvas's
// are, within a pixel, both ways. The renderer smooths the edges, so a pixel of the canvas
// clearly off the background needs a pixel of the render off it a little, and the other way.
TEST_F(SvgExportTest, RsvgShowsTheCanvasCurvesWithinOnePixel)
{
    if (!fs::exists("/usr/bin/rsvg-convert"))
        GTEST_SKIP() << "rsvg-convert is not installed";
    DrawThreeLayers();
    SaveSvg("picture.svg");
    ASSERT_TRUE(fs::is_regular_file(folder / "picture.svg"));
    ASSERT_EQ(
        Shell("rsvg-convert -w 501 -h 502 -o '" + folder / "rsvg.png" + "' '" + folder / "picture.svg" + "'"),
        0);
    std::unique_ptr<BBitmap> rendered(BTranslationUtils::GetBitmapFile((folder / "rsvg.png").c_str()));
    ASSERT_NE(rendered, nullptr);
    ASSERT_EQ(rendered->Bounds(), DrawView::ImageBounds());
    Locked([&] {
        const BBitmap* canvas = window->Drawing->image;
        EXPECT_EQ(Unmatched(canvas, rendered.get(), kGrey, 96, 24), 0)
            << "canvas pixels without ink near them";
        EXPECT_EQ(Unmatched(rendered.get(), canvas, kGrey, 96, 0), 0) << "ink without canvas pixels near it";
    });
}

// A background picture is embedded and stretched over the whole picture, as on the canvas.
TEST_F(SvgExportTest, TheBackgroundPictureIsStretchedAsOnTheCanvas)
{
    if (!fs::exists("/usr/bin/rsvg-convert"))
        GTEST_SKIP() << "rsvg-convert is not installed";
    // Four flat quadrants at half the canvas's size.
    const uint32 quadrants[4] = {0x208040, 0xe0c020, 0x4060d0, 0x902070};
    BBitmap* picture = new BBitmap(BRect(0, 0, 249, 250), B_RGB32);
    for (int32 y = 0; y < 251; y++) {
        for (int32 x = 0; x < 250; x++)
            static_cast<uint32*>(picture->Bits())[y * 250 + x]
                = 0xff000000 | quadrants[(y >= 125) * 2 + (x >= 125)];
    }
    Locked([&] {
        window->Drawing->SetBackgroundImage(picture);
        window->Drawing->Draw();
    });
    SaveSvg("background.svg");
    EXPECT_NE(
        ReadWhole(folder / "background.svg").find("xlink:href=\"data:image/png;base64,"), std::string::npos);
    ASSERT_EQ(Shell("rsvg-convert -w 501 -h 502 -o '" + folder / "rsvg.png" + "' '"
                  + folder / "background.svg" + "'"),
        0);
    std::unique_ptr<BBitmap> rendered(BTranslationUtils::GetBitmapFile((folder / "rsvg.png").c_str()));
    ASSERT_NE(rendered, nullptr);
    // Away from the quadrants' borders, where smoothing differs, the colours are the canvas's.
    Locked([&] {
        const BBitmap* canvas = window->Drawing->image;
        for (const BPoint p : {BPoint(20, 20), BPoint(480, 30), BPoint(30, 480), BPoint(470, 490),
                 BPoint(240, 240), BPoint(260, 262)}) {
            EXPECT_EQ(Rgb(rendered.get(), int32(p.x), int32(p.y)), Rgb(canvas, int32(p.x), int32(p.y)))
                << p.x << "," << p.y;
        }
    });
}

TEST_F(SvgExportTest, TheFileNamesGyrelleAndCarriesEachLayersRecipe)
{
    DrawThreeLayers();
    SaveSvg("recipes.svg");
    const std::string svg = ReadWhole(folder / "recipes.svg");
    EXPECT_NE(svg.find("viewBox=\"0 0 501 502\""), std::string::npos);
    EXPECT_NE(svg.find("<desc>Made by Gyrelle 1.5.0"), std::string::npos);
    EXPECT_NE(
        svg.find("<gyrelle:layer name=\"Red\" ring=\"250\" gear=\"200\" hole=\"100\" third-gear=\"off\" "
                 "fixed-angle=\"on\" pen-width=\"1\" pen=\"#ff0000\"/>"),
        std::string::npos);
    EXPECT_NE(svg.find("<gyrelle:layer name=\"Blue\" ring=\"240\" gear=\"80\" hole=\"50\" third-gear=\"170\" "
                       "fixed-angle=\"on\" pen-width=\"6\" pen=\"#0000ff\"/>"),
        std::string::npos);
    const LayerRecipe random = Locked([&] { return *window->Drawing->RecipeOf(window->Drawing->layers[2]); });
    char first[8];
    std::snprintf(
        first, sizeof(first), "#%02x%02x%02x", random.colour.red, random.colour.green, random.colour.blue);
    EXPECT_NE(svg.find(std::string("pen=\"random\" first-colour=\"") + first
                  + "\">\n<gyrelle:second point=\"0\" clock=\"" + std::to_string(random.seconds.at(0).second)
                  + "\"/>"),
        std::string::npos);
    for (const char* group : {"<g id=\"layer1\" inkscape:groupmode=\"layer\" inkscape:label=\"Red\"",
             "<g id=\"layer2\" inkscape:groupmode=\"layer\" inkscape:label=\"Blue\"",
             "<g id=\"layer3\" inkscape:groupmode=\"layer\" inkscape:label=\"Random\""})
        EXPECT_NE(svg.find(group), std::string::npos) << group;
    EXPECT_NE(svg.find("stroke-linecap=\"round\" stroke-linejoin=\"round\""), std::string::npos);
}

// A layer still being drawn has no recipe yet: the file holds its pixels as drawn so far.
TEST_F(SvgExportTest, ALayerBeingDrawnIsWrittenAsItsPixels)
{
    StartLongDrawing();
    PostSvgSave("drawing.svg");
    ASSERT_TRUE(harness::Idle::WaitFor([&] { return fs::exists(folder / "drawing.svg"); }, 10000000));
    ASSERT_TRUE(Drawing()) << "the drawing ended before the save";
    const std::string svg = ReadWhole(folder / "drawing.svg");
    EXPECT_EQ(svg.find("<gyrelle:layer "), std::string::npos);
    EXPECT_NE(svg.find("<g id=\"layer1\" inkscape:groupmode=\"layer\" inkscape:label=\"Drawing\">\n<image "),
        std::string::npos);
}

// Inkscape opens the file, exports it at its size, and lists one group a layer.
TEST_F(SvgExportTest, InkscapeOpensItWithOneGroupPerLayer)
{
    if (!fs::exists("/usr/bin/inkscape"))
        GTEST_SKIP() << "Inkscape is not installed";
    DrawThreeLayers();
    SaveSvg("inkscape.svg");
    const std::string environment = "env -i PATH=/usr/bin:/bin HOME='" + folder.Path() + "' ";
    ASSERT_EQ(Shell(environment + "inkscape --export-type=png --export-filename='" + folder / "inkscape.png"
                  + "' '" + folder / "inkscape.svg" + "' > /dev/null 2>&1"),
        0);
    std::unique_ptr<BBitmap> exported(BTranslationUtils::GetBitmapFile((folder / "inkscape.png").c_str()));
    ASSERT_NE(exported, nullptr);
    EXPECT_EQ(exported->Bounds(), DrawView::ImageBounds());

    ASSERT_EQ(Shell(environment + "inkscape --query-all '" + folder / "inkscape.svg" + "' > '"
                  + folder / "query.txt" + "' 2> /dev/null"),
        0);
    const std::string query = ReadWhole(folder / "query.txt");
    int groups = 0;
    for (std::size_t at = query.find("\nlayer"); at != std::string::npos; at = query.find("\nlayer", at + 1))
        groups++;
    EXPECT_EQ(groups, 3) << query.substr(0, 400);
}

// The file is written beside the target and takes its place only when all of it is written: a
// save cut short by the file size limit shows "Could not save the image." and leaves the old
// file whole, with nothing else beside it; a save that fits replaces it whole.
TEST_F(SvgExportTest, ASaveCutShortLeavesTheOldFileWhole)
{
    DrawThreeLayers();
    const std::string old(1000, 'Z');
    {
        std::ofstream(folder / "kept.svg") << old;
    }
    rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    SaveSvg("kept.svg");
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    harness::AlertDriver alerts;
    harness::AlertInfo alert;
    ASSERT_TRUE(alerts.WaitForAlert(&alert, "Could not save the image."));
    ASSERT_TRUE(alerts.Press("OK", "Could not save the image."));
    ASSERT_TRUE(person.WaitIdle());
    EXPECT_EQ(ReadWhole(folder / "kept.svg"), old);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);

    SaveSvg("kept.svg");
    EXPECT_TRUE(alerts.OpenAlerts().empty());
    const std::string saved_svg = ReadWhole(folder / "kept.svg");
    EXPECT_EQ(saved_svg.rfind("<?xml", 0), 0u);
    EXPECT_EQ(saved_svg.substr(saved_svg.size() - 7), "</svg>\n");
}

} // namespace
