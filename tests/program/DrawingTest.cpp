// Drawing curves into layers, stopping them, and commands that come while one is drawn.
#include <Button.h>

#include <ctime>
#include <vector>

#include "GearCurve.h"
#include "RandomPen.h"
#include "SegmentGenerator.h"

#include "AlertDriver.h"
#include "ProgramFixture.h"

namespace {

bool IsRed(rgb_color c)
{
    return c.red == 255 && c.green == 0 && c.blue == 0;
}

TEST_F(ProgramTest, DrawingTheDefaultsMakesARedLayer)
{
    DrawAndWait();
    EXPECT_EQ(EntryLabel(1), "Red");
    Locked([&] {
        EXPECT_EQ(overall_number, 2);
        EXPECT_NE(window->Drawing->layers[0], nullptr);
        EXPECT_EQ(window->cur_GCD, 50);
        EXPECT_STREQ(window->drawB->Label(), "Draw!");
        EXPECT_EQ(window->drawB->Message()->what, DRAW_BUTTON);
        // A single layer can be moved nowhere; it can be deleted.
        LayerItem* entry = window->layers[1];
        EXPECT_EQ(entry->num_layer, 1);
        for (BMenuItem* item : {entry->bring_front, entry->bring_fw, entry->send_bw, entry->send_back})
            EXPECT_FALSE(item->IsEnabled()) << item->Label();
        EXPECT_TRUE(entry->del->IsEnabled());
    });
    // The first point of the default curve is stroked at (400, 250) of the layer.
    EXPECT_TRUE(IsRed(ImagePixel(400, 250)));
    EXPECT_FALSE(IsRed(ImagePixel(250, 250)));
    ExpectConsistentStack();
}

// The random pen starts at the first colour of the clock second's seed and drifts once for
// every point, in order, whatever threads compute, colour and stroke the segments: the pen's
// colour after the defaults is the first colour drifted once per point. A drawing that
// straddles a clock second is drawn again.
TEST_F(ProgramTest, TheRandomPenDriftsOncePerPointFromItsFirstColour)
{
    std::vector<gear::Segment> batch(4096);
    gear::SegmentGenerator generator(gear::GearCurve::Of(250, 200, 100, true));
    uint64 points = 0;
    while (size_t n = generator.NextBatch(batch.data(), batch.size()))
        points = batch[n - 1].point + 1;
    ASSERT_GT(points, 50000u);

    ASSERT_TRUE(person.ClickView("random"));
    for (int attempt = 0; attempt < 3; attempt++) {
        const std::time_t before = std::time(nullptr);
        DrawAndWait();
        if (std::time(nullptr) != before)
            continue;
        const unsigned seed = gear::RandomPen::SeedOf(before);
        gear::RandomPen::Channels expected = gear::RandomPen::FirstColour(seed);
        const gear::RandomPen::Drifter drift(seed);
        for (uint64 point = 0; point < points; point++)
            expected = drift(expected);
        const rgb_color pen = Locked([&] { return window->Colour.load(); });
        EXPECT_EQ(pen.red, expected.red);
        EXPECT_EQ(pen.green, expected.green);
        EXPECT_EQ(pen.blue, expected.blue);
        EXPECT_EQ(EntryLabel(attempt + 1), "Random");
        return;
    }
    FAIL() << "every drawing straddled a clock second";
}

TEST_F(ProgramTest, ClampedValuesAreShownInTheFields)
{
    Locked([&] {
        window->trdg->SetValue(1);
        window->main_rad->SetText("2");
        window->sub_rad->SetText("5");
        window->int_rad->SetText("7");
        window->hole_pos->SetText("3");
    });
    DrawAndWait();
    Locked([&] {
        EXPECT_STREQ(window->main_rad->Text(), "2");
        EXPECT_STREQ(window->sub_rad->Text(), "1");
        EXPECT_STREQ(window->int_rad->Text(), "0");
        EXPECT_STREQ(window->hole_pos->Text(), "-1");
    });
    // No point of that curve is defined: the layer is empty but has its entry and name.
    EXPECT_EQ(EntryLabel(1), "Red");
    ExpectConsistentStack();
}

TEST_F(ProgramTest, ThePenWidthWidensTheStroke)
{
    SetFields("250", "200", "100");
    Locked([&] { window->pen_width->SetValue(10); });
    DrawAndWait();
    // A pen of 10 covers the pixels within 5 of the first point.
    EXPECT_TRUE(IsRed(ImagePixel(400, 254)));
    EXPECT_TRUE(IsRed(ImagePixel(404, 250)));
}

TEST_F(ProgramTest, PauseKeepsWhatWasDrawnAsALayer)
{
    StartLongDrawing();
    ASSERT_TRUE(person.ClickView("draw"));
    ASSERT_TRUE(person.WaitIdle());
    EXPECT_FALSE(Drawing());
    EXPECT_TRUE(harness::AlertDriver().OpenAlerts().empty());
    Locked([&] {
        EXPECT_STREQ(window->drawB->Label(), "Draw!");
        EXPECT_EQ(window->drawB->Message()->what, DRAW_BUTTON);
        EXPECT_EQ(window->Session(), nullptr);
    });
    EXPECT_EQ(EntryLabel(1), "Red");
    ExpectConsistentStack();

    // The next drawing finds its place free: no "already taken" alert.
    SetFields("250", "200", "100");
    Locked([&] { window->angle->SetValue(1); });
    DrawAndWait();
    EXPECT_TRUE(harness::AlertDriver().OpenAlerts().empty());
    EXPECT_EQ(EntryLabel(2), "Red");
    ExpectConsistentStack();
}

TEST_F(ProgramTest, CommandsDuringADrawingRaiseNoInconsistency)
{
    StartLongDrawing();
    // The layer is named after the pen button on when the drawing ends, not when it began.
    Locked([&] { dynamic_cast<BControl*>(window->FindView("green"))->SetValue(1); });
    // The commands are queued at once, while the curve is being drawn, and handled as they come.
    ASSERT_TRUE(Drawing());
    for (uint32 code : {BG_PINK, PEN_GREEN, BG_GREY, MENU_FILE_PRINT})
        window->PostMessage(code);
    ASSERT_TRUE(SettleOrAlert());
    EXPECT_TRUE(harness::AlertDriver().OpenAlerts().empty());
    ExpectConsistentStack();
    if (Drawing())
        Post(STOP_DRAWING);
    ASSERT_TRUE(harness::Idle::WaitFor([&] { return !Drawing(); }, 60000000));
    ASSERT_TRUE(person.WaitIdle());
    EXPECT_EQ(EntryLabel(1), "Green");
}

TEST_F(ProgramTest, ClearDuringADrawingStopsItAndRemovesEveryLayer)
{
    SetFields("100", "30", "20");
    DrawAndWait();
    StartLongDrawing();
    ASSERT_TRUE(person.ClickView("clear"));
    ASSERT_TRUE(person.WaitIdle());
    EXPECT_FALSE(Drawing());
    Locked([&] {
        EXPECT_EQ(overall_number, 1);
        EXPECT_STREQ(window->drawB->Label(), "Draw!");
        for (BBitmap* layer : window->Drawing->layers)
            EXPECT_EQ(layer, nullptr);
    });
    ExpectConsistentStack();
}

TEST_F(ProgramTest, StopWithNothingDrawingSaysSoAndRestoresTheButton)
{
    window->PostMessage(STOP_DRAWING);
    harness::AlertDriver alerts;
    ASSERT_TRUE(alerts.WaitForAlert(nullptr, "Can't stop drawing the curve, since nothing draws it!"));
    ASSERT_TRUE(alerts.Press("Ok"));
    ASSERT_TRUE(person.WaitIdle());
    EXPECT_STREQ(Locked([&] { return std::string(window->drawB->Label()); }).c_str(), "Draw!");
}

TEST_F(ProgramTest, PauseThatArrivesAfterItsDrawingEndedSaysNothing)
{
    StartLongDrawing();
    // What "Pause" sends, kept as a press queued just as the drawing ends would be.
    BMessage pause = Locked([&] { return *window->drawB->Message(); });
    Post(STOP_DRAWING);
    ASSERT_FALSE(Drawing());
    Post(&pause);
    EXPECT_TRUE(harness::AlertDriver().OpenAlerts().empty());
    EXPECT_EQ(EntryLabel(1), "Red");
    ExpectConsistentStack();
}

TEST_F(ProgramTest, DrawingStartedBeforeAForwardMoveOfTheTopFindsItsPlaceFree)
{
    SetFields("30", "20", "10");
    DrawAndWait();
    DrawAndWait();
    // Both are queued together, so the move of the top layer is handled before the drawing
    // thread takes its place and leaves a gap that no later command closes first.
    Locked([&] {
        window->PostMessage(DRAW_BUTTON);
        BMessage forward(BRING_FORWARD);
        forward.AddPointer("sender", window->layers[2]);
        window->PostMessage(&forward);
    });
    harness::AlertDriver alerts;
    ASSERT_TRUE(SettleOrAlert());
    ASSERT_TRUE(harness::Idle::WaitFor([&] { return !Drawing() || !alerts.OpenAlerts().empty(); }, 60000000));
    ASSERT_TRUE(SettleOrAlert());
    EXPECT_TRUE(alerts.OpenAlerts().empty());
    Post(MENU_FILE_PRINT);
    EXPECT_EQ(Locked([&] { return overall_number; }), 4);
    ExpectConsistentStack();
}

TEST_F(ProgramTest, TheTwentyFirstLayerIsRefused)
{
    SetFields("30", "20", "10");
    for (int i = 0; i < MAX_LAYERS; i++)
        DrawAndWait();
    ExpectConsistentStack();
    ClickDrawButton();
    harness::AlertDriver alerts;
    ASSERT_TRUE(alerts.WaitForAlert(nullptr, "Maximum number of layers exceeded, delete some first!"));
    ASSERT_TRUE(alerts.Press("Ok, I'll do it!"));
    ASSERT_TRUE(harness::Idle::WaitFor([&] { return !Drawing(); }));
    ASSERT_TRUE(person.WaitIdle());
    Locked([&] {
        EXPECT_EQ(overall_number, MAX_LAYERS + 1);
        EXPECT_STREQ(window->drawB->Label(), "Draw!");
    });
    ExpectConsistentStack();

    // Deleting one makes room again.
    PostLayerCommand(DELETE_LAYER, 5);
    DrawAndWait();
    EXPECT_EQ(Locked([&] { return overall_number; }), MAX_LAYERS + 1);
    ExpectConsistentStack();
}

} // namespace

namespace {

TEST_F(ProgramTest, QuittingDuringADrawingEndsCleanly)
{
    StartLongDrawing();
    window->PostMessage(MENU_FILE_QUIT);
    EXPECT_TRUE(runner->WaitForExit(20000000));
}

} // namespace
