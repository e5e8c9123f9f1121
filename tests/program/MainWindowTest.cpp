// The main window as it starts, and the commands that belong to the window itself.
#include <Button.h>
#include <RadioButton.h>
#include <Slider.h>

#include "ProgramFixture.h"

namespace {

// Checks the window's state before any input, then sends it commands or clicks and compares
// controls, menu marks and image pixels with what is expected. Tests that give a control's
// starting value a new one rely on the state pinned down in StartsInItsFirstState. Pen and
// background commands run as tables of cases, and the last two tests end the application. Colours
// are compared by red, green and blue alone, so alpha never decides a result.
bool SameRgb(rgb_color a, rgb_color b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

TEST_F(ProgramTest, StartsInItsFirstState)
{
    Locked([&] {
        EXPECT_STREQ(window->Title(), "Gyrelle v1.5");
        // The frame is in screen coordinates and the bounds start at 0: 700 - 100 gives 600 and
        // 630 - 100 gives 530.
        EXPECT_EQ(window->Frame(), BRect(100, 100, 700, 630));
        EXPECT_EQ(window->Bounds(), BRect(0, 0, 600, 530));
        EXPECT_TRUE(window->Flags() & B_NOT_RESIZABLE);
        EXPECT_TRUE(window->Flags() & B_NOT_ZOOMABLE);

        EXPECT_TRUE(SameRgb(window->Colour.load(), rgb_color {255, 0, 0, 255}));
        EXPECT_STREQ(window->drawB->Label(), "Draw!");
        EXPECT_EQ(window->drawB->Message()->what, DRAW_BUTTON);
        EXPECT_EQ(window->DefaultButton(), window->drawB);
        EXPECT_EQ(window->threadID, 0);

        EXPECT_STREQ(window->main_rad->Text(), "250");
        EXPECT_STREQ(window->sub_rad->Text(), "225");
        EXPECT_STREQ(window->int_rad->Text(), "200");
        EXPECT_STREQ(window->hole_pos->Text(), "100");
        // The field is off because the trdg box starts at 0;
        // ThirdGearEnablesItsFieldAndKeepsTheText covers the link between them.
        EXPECT_FALSE(window->sub_rad->IsEnabled());
        EXPECT_TRUE(window->main_rad->IsEnabled());
        EXPECT_EQ(window->main_rad->Divider(), 60);
        EXPECT_EQ(window->angle->Value(), 1);
        EXPECT_EQ(window->trdg->Value(), 0);
        EXPECT_EQ(window->pen_width->Value(), 1);

        // Fields and buttons keep the listed left, top and right edges and take their own height.
        EXPECT_EQ(window->main_rad->Frame().LeftTop(), BPoint(3, 235));
        EXPECT_EQ(window->main_rad->Frame().right, 98);
        EXPECT_GT(window->main_rad->Frame().Height(), 0);
        EXPECT_EQ(window->drawB->Frame().LeftTop(), BPoint(20, 330));
        EXPECT_EQ(window->Drawing->Frame(), BRect(101, 25, 600, 526));

        // FindView returns a plain BView, so the cast is needed to reach Value and IsEnabled.
        auto radio = [&](const char* name) { return dynamic_cast<BRadioButton*>(window->FindView(name)); };
        EXPECT_EQ(radio("red")->Value(), 1);
        for (const char* name : {"green", "blue", "yellow", "violet", "orange", "rainbow", "random"})
            EXPECT_EQ(radio(name)->Value(), 0) << name;
        EXPECT_FALSE(radio("rainbow")->IsEnabled());

        // The background counts as one, so 1 means that no curve has been drawn.
        EXPECT_EQ(overall_number, 1);
        EXPECT_EQ(window->M_layers->CountItems(), 2);
        LayerItem* background = window->layers[0];
        EXPECT_STREQ(background->Name(), "Background");
        // The background can be neither moved nor deleted; loading an image is the command checked
        // as available on it.
        for (BMenuItem* item : {background->bring_front, background->bring_fw, background->send_bw,
                 background->send_back, background->del})
            EXPECT_FALSE(item->IsEnabled()) << item->Label();
        // The load item is taken by position, so it has to stay last in the entry's menu.
        BMenuItem* load = background->ItemAt(background->CountItems() - 1);
        EXPECT_STREQ(load->Label(), "Load image...");
        EXPECT_TRUE(load->IsEnabled());
        EXPECT_FALSE(window->MI_del->IsEnabled());
        EXPECT_STREQ(window->M_backgr->FindMarked()->Label(), "Grey");
        EXPECT_FALSE(window->M_file->FindItem("Page Setup")->IsEnabled());
        EXPECT_FALSE(window->M_file->FindItem("Print...")->IsEnabled());
        for (BBitmap* layer : window->Drawing->layers)
            EXPECT_EQ(layer, nullptr);
    });
    // Two opposite corners are read, so the grey must reach both ends of the image and not just
    // its middle.
    EXPECT_TRUE(SameRgb(ImagePixel(0, 0), rgb_color {216, 216, 216, 255}));
    EXPECT_TRUE(SameRgb(ImagePixel(500, 501), rgb_color {216, 216, 216, 255}));
}

struct PenCase
{
    uint32 code;
    rgb_color colour;
};

class PenTest : public ProgramTest, public testing::WithParamInterface<PenCase>
{
};

TEST_P(PenTest, SetsThePenColour)
{
    // The window starts with red, so without this step the PEN_RED case would pass even if its
    // command did nothing. It also gives the rainbow case a colour to leave alone.
    Post(PEN_BLUE);
    Post(GetParam().code);
    EXPECT_TRUE(SameRgb(Locked([&] { return window->Colour.load(); }), GetParam().colour));
}

INSTANTIATE_TEST_SUITE_P(Pens, PenTest,
    testing::Values(PenCase {PEN_RED, {255, 0, 0, 255}}, PenCase {PEN_GREEN, {0, 255, 0, 255}},
        PenCase {PEN_YELLOW, {255, 255, 0, 255}}, PenCase {PEN_ORANGE, {255, 140, 0, 255}},
        PenCase {PEN_VIOLET, {190, 0, 140, 255}},
        // The rainbow pen changes nothing: blue stays.
        PenCase {PEN_RAINBOW, {0, 0, 255, 255}}));

TEST_F(ProgramTest, RandomPenTurnsItsButtonOnEvenWhenOn)
{
    ASSERT_TRUE(person.ClickView("random"));
    // The click has already turned the button on. The same code sent again must leave it at 1,
    // which a handler that merely toggled would not.
    Post(PEN_RANDOM);
    EXPECT_EQ(Locked([&] { return dynamic_cast<BControl*>(window->FindView("random"))->Value(); }), 1);
    EXPECT_TRUE(window->RandomPenOn());
}

struct BackgroundCase
{
    uint32 code;
    const char* label;
    rgb_color colour;
};

class BackgroundTest : public ProgramTest, public testing::WithParamInterface<BackgroundCase>
{
};

TEST_P(BackgroundTest, MarksOneItemAndRecomposes)
{
    Post(GetParam().code);
    Locked([&] {
        BMenuItem* marked = window->M_backgr->FindMarked();
        // A failed ASSERT returns from this lambda only, so the pixel check after it still runs.
        ASSERT_NE(marked, nullptr);
        EXPECT_STREQ(marked->Label(), GetParam().label);
        // FindMarked stops at the first marked item, so a second mark would go unnoticed. If Grey
        // kept its mark after BG_RED, the count would be 2.
        int markedCount = 0;
        for (int32 i = 0; i < window->M_backgr->CountItems(); i++)
            markedCount += window->M_backgr->ItemAt(i)->IsMarked() ? 1 : 0;
        EXPECT_EQ(markedCount, 1);
        EXPECT_TRUE(SameRgb(window->Drawing->bgcolor, GetParam().colour));
    });
    // The stored colour alone would not show that the image was composed again; the pixel does.
    EXPECT_TRUE(SameRgb(ImagePixel(250, 250), GetParam().colour));
}

// Grey is already marked at the start, so its case checks that choosing the current colour again
// keeps exactly one mark.
INSTANTIATE_TEST_SUITE_P(Colours, BackgroundTest,
    testing::Values(BackgroundCase {BG_RED, "Red", {250, 0, 0, 255}},
        BackgroundCase {BG_GREEN, "Green", {0, 250, 0, 255}},
        BackgroundCase {BG_BLUE, "Blue", {0, 0, 250, 255}},
        BackgroundCase {BG_CYAN, "Cyan", {250, 250, 180, 255}},
        BackgroundCase {BG_YELLOW, "Yellow", {250, 250, 0, 255}},
        BackgroundCase {BG_PINK, "Pink", {250, 170, 250, 255}},
        BackgroundCase {BG_GREY, "Grey", {216, 216, 216, 255}}));

TEST_F(ProgramTest, ThirdGearEnablesItsFieldAndKeepsTheText)
{
    // The first click switches the box on and the second switches it off again. The text must
    // outlast both changes.
    ASSERT_TRUE(person.ClickView("trdg"));
    EXPECT_TRUE(Locked([&] { return window->sub_rad->IsEnabled(); }));
    ASSERT_TRUE(person.ClickView("trdg"));
    EXPECT_FALSE(Locked([&] { return window->sub_rad->IsEnabled(); }));
    // The text is copied into a std::string inside the lambda, so the comparison does not read the
    // control's own buffer after Locked has returned.
    EXPECT_STREQ(Locked([&] { return std::string(window->sub_rad->Text()); }).c_str(), "225");
}

TEST_F(ProgramTest, CodesWithoutACaseChangeNothingAndAreTraced)
{
    // Capturing has to start before the first post and end after the last, or some codes would be
    // absent from the trace.
    testing::internal::CaptureStdout();
    // The last code belongs to no named constant and stands for any command the window does not
    // know.
    for (uint32 code : {FIXED_ANGLE_TOGGLED, MENU_FILE_PAGESETUP, MENU_FILE_PRINT, MENU_FILE_CLOSE,
             MENU_FILE_SAVE, MENU_OPT_HELLO, uint32('zzzz')})
        Post(code);
    std::string trace = testing::internal::GetCapturedStdout();
    for (const char* code : {"'ang'", "'MFps'", "'MFpr'", "'MFcl'", "'MFsv'", "'MOhl'", "'zzzz'"})
        EXPECT_NE(trace.find(code), std::string::npos) << code << " in\n" << trace;
    // Red and 1 are the starting values, so neither the pen nor the layer count has moved.
    EXPECT_TRUE(SameRgb(Locked([&] { return window->Colour.load(); }), rgb_color {255, 0, 0, 255}));
    EXPECT_EQ(Locked([&] { return overall_number; }), 1);
    EXPECT_TRUE(runner->IsRunning());
}

TEST_F(ProgramTest, QuitEndsTheApplication)
{
    // Sent with PostMessage, and the test then waits for the application's exit, since that is the
    // result to be checked.
    window->PostMessage(MENU_FILE_QUIT);
    EXPECT_TRUE(runner->WaitForExit(10000000));
}

TEST_F(ProgramTest, ClosingTheWindowEndsTheApplication)
{
    // B_QUIT_REQUESTED is the message a window receives when its close button is pressed, so this
    // covers the other way out besides the menu.
    window->PostMessage(B_QUIT_REQUESTED);
    EXPECT_TRUE(runner->WaitForExit(10000000));
}

} // namespace
