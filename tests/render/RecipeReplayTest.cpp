// Every layer keeps the recipe it was drawn from: replayed into a fresh bitmap it gives the
// layer's pixels exactly, whatever the pen did, and it follows its layer wherever it moves.
#include <ctime>
#include <memory>
#include <thread>

#include "Palette.h"
#include "PixelCompare.h"
#include "ProgramFixture.h"
#include "RecipeRenderer.h"

namespace {

class RecipeReplayTest : public ProgramTest
{
protected:
    struct Config
    {
        const char* name;
        const char* ring;
        const char* gear;
        const char* hole;
        const char* third; // null: no third gear
        bool fixedAngle;
        const char* pen; // the radio button's view name
        int width;
    };

    void Configure(const Config& d)
    {
        SetFields(d.ring, d.gear, d.hole);
        Locked([&] {
            window->trdg->SetValue(d.third != nullptr);
            if (d.third != nullptr)
                window->sub_rad->SetText(d.third);
            window->angle->SetValue(d.fixedAngle);
            window->pen_width->SetValue(d.width);
        });
        ASSERT_TRUE(person.ClickView(d.pen));
        ASSERT_TRUE(person.WaitIdle());
    }

    // The recipe of the layer in `slot`, copied, and whether its replay gives the layer's pixels.
    LayerRecipe ExpectReplayed(int slot)
    {
        LayerRecipe recipe;
        Locked([&] {
            const BBitmap* layer = window->Drawing->layers[slot - 1];
            ASSERT_NE(layer, nullptr);
            const LayerRecipe* kept = window->Drawing->RecipeOf(layer);
            ASSERT_NE(kept, nullptr) << "slot " << slot << " has no recipe";
            recipe = *kept;
            std::unique_ptr<BBitmap> replayed(recipe_renderer::Layer(recipe));
            EXPECT_EQ(PixelDifference(replayed.get(), layer), "") << "slot " << slot;
        });
        return recipe;
    }

    // Starts the longest curve with the widest pen (after `before`), does `during` once the
    // feed has read the pen the drawing starts with (a command taken before that would change
    // the start rather than the drawing) and stops it;
    // the slot of the stopped layer, or 0 when `during` failed or every one of three drawings
    // ended before it was stopped.
    template<typename During, typename Before = void (*)()>
    int StopALongDrawing(
        During during, Before before = [] {})
    {
        for (int slot = 1; slot <= 3; slot++) {
            before();
            StartLongDrawing();
            harness::Idle::WaitFor([&] { return !Drawing() || BatchesFed() > 0; }, 60000000);
            if (!during())
                return 0;
            if (Drawing()) {
                Stop();
                return slot;
            }
            person.WaitIdle();
        }
        return 0;
    }

    // The batches the feed of the drawing in progress has got ready; 0 without a drawing.
    std::uint64_t BatchesFed()
    {
        return Locked([&] { return window->Session() != nullptr ? window->Session()->BatchesFed() : 0; });
    }

    // Stops the drawing in progress and waits until its layer is appended.
    void Stop()
    {
        Post(STOP_DRAWING);
        ASSERT_TRUE(harness::Idle::WaitFor([&] { return !Drawing(); }, 60000000));
        ASSERT_TRUE(person.WaitIdle());
    }
};

TEST_F(RecipeReplayTest, ReplayingEachRecipeGivesItsLayersPixels)
{
    const Config drawings[] = {
        {"the defaults", "250", "200", "100", nullptr, true, "red", 1},
        {"clamped values", "300", "260", "-3", nullptr, true, "blue", 3},
        {"a third gear", "250", "100", "60", "180", true, "violet", 4},
        {"a whole curve", "120", "35", "20", nullptr, false, "green", 10},
        {"the random pen", "250", "200", "100", nullptr, true, "random", 2},
        {"the random pen on a third gear", "200", "77", "50", "150", false, "random", 5},
        {"a curve without a defined point", "2", "1", "1", "5", true, "yellow", 3},
    };
    int slot = 0;
    for (const Config& d : drawings) {
        SCOPED_TRACE(d.name);
        Configure(d);
        DrawAndWait();
        const LayerRecipe recipe = ExpectReplayed(++slot);
        EXPECT_EQ(recipe.random, std::string(d.pen) == "random");
        EXPECT_EQ(recipe.penWidth, d.width);
        EXPECT_EQ(recipe.curve.fixed_angle, d.fixedAngle);
        EXPECT_EQ(recipe.curve.third_gear, d.third != nullptr);
        EXPECT_FALSE(recipe.segments.has_value()) << "a whole curve names no count";
        Locked([&] {
            EXPECT_EQ(recipe.curve.main_R, window->main_R);
            EXPECT_EQ(recipe.curve.int_R, window->int_R);
            EXPECT_EQ(recipe.curve.hole_P, window->hole_P);
        });
    }
}

// A long drawing started just before the clock passes into the next second and stopped just
// after it: the random pen has taken steps from two seconds, and the layer holds only the
// segments stroked before the stop.
TEST_F(RecipeReplayTest, AStoppedRandomLayerReplaysItsSecondsAndItsSegments)
{
    ASSERT_TRUE(person.ClickView("random"));
    const int slot = StopALongDrawing(
        [&] {
            const std::time_t started = std::time(nullptr);
            const bool passed = harness::Idle::WaitFor([&] { return std::time(nullptr) > started; }, 2000000);
            // The second batch the feed begins after that holds points of the new second.
            const std::uint64_t fed = BatchesFed();
            harness::Idle::WaitFor([&] { return !Drawing() || BatchesFed() >= fed + 2; }, 60000000);
            return passed;
        },
        [] {
            // Started close before the clock passes into the next second: the drawing takes
            // little more than a quarter of a second.
            using namespace std::chrono;
            const auto now = system_clock::now().time_since_epoch();
            std::this_thread::sleep_for(
                milliseconds(900) - duration_cast<milliseconds>(now % seconds(1)) % seconds(1));
        });
    ASSERT_GT(slot, 0);
    const LayerRecipe recipe = ExpectReplayed(slot);
    ASSERT_TRUE(recipe.segments.has_value());
    EXPECT_GT(*recipe.segments, 0u);
    EXPECT_GE(recipe.seconds.size(), 2u);
    EXPECT_TRUE(recipe.switches.empty());
}

// The pen changed while the curve is drawn: from random to a fixed pen, which keeps the colour
// the random pen had reached, and back to random, which drifts on from the window's colour.
TEST_F(RecipeReplayTest, APenChangedDuringTheDrawingReplaysAsDrawn)
{
    ASSERT_TRUE(person.ClickView("random"));
    const int slot = StopALongDrawing([&] {
        // The pen commands the radio buttons send.
        for (const uint32 pen : {PEN_ORANGE, PEN_RANDOM}) {
            window->PostMessage(pen);
            if (!harness::Idle::WaitFor(
                    [&] { return window->RandomPenOn() == (pen == PEN_RANDOM); }, 5000000))
                return false;
            // The feed may be batches ahead of the stroke, or still filling the batch it began
            // before the command: the second batch it begins after it has the new pen.
            const std::uint64_t fed = BatchesFed();
            harness::Idle::WaitFor([&] { return !Drawing() || BatchesFed() >= fed + 2; }, 60000000);
        }
        return true;
    });
    ASSERT_GT(slot, 0);
    const LayerRecipe recipe = ExpectReplayed(slot);
    ASSERT_EQ(recipe.switches.size(), 2u);
    EXPECT_FALSE(recipe.switches[0].random);
    EXPECT_TRUE(recipe.switches[1].random);
    // The orange command is never lost under the random pen's drift.
    const rgb_color orange = kPenColours[4].colour;
    EXPECT_EQ(recipe.switches[1].colour, orange);
}

TEST_F(RecipeReplayTest, AStoppedFixedPenLayerReplaysTheSegmentsDrawn)
{
    const int slot = StopALongDrawing([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return true;
    });
    ASSERT_GT(slot, 0);
    const LayerRecipe recipe = ExpectReplayed(slot);
    ASSERT_TRUE(recipe.segments.has_value());
    EXPECT_FALSE(recipe.random);
    EXPECT_TRUE(recipe.seconds.empty()) << "a fixed pen needs no clock";
}

// Three layers told apart by their rings; the recipes go with the bitmaps through moves, a
// delete and a clear.
TEST_F(RecipeReplayTest, RecipesFollowTheirLayersThroughReorderDeleteAndClear)
{
    for (const char* ring : {"240", "180", "120"}) {
        SetFields(ring, "70", "30");
        DrawAndWait();
    }
    auto rings = [&] {
        return Locked([&] {
            std::vector<int> found;
            for (BBitmap* layer : window->Drawing->layers) {
                if (layer != nullptr) {
                    const LayerRecipe* recipe = window->Drawing->RecipeOf(layer);
                    found.push_back(recipe != nullptr ? recipe->curve.main_R : -1);
                }
            }
            return found;
        });
    };
    ASSERT_EQ(rings(), (std::vector<int> {240, 180, 120}));
    PostLayerCommand(SEND_TO_BACK, 3);
    EXPECT_EQ(rings(), (std::vector<int> {120, 240, 180}));
    PostLayerCommand(BRING_FORWARD, 1);
    EXPECT_EQ(rings(), (std::vector<int> {240, 120, 180}));
    PostLayerCommand(BRING_TO_FRONT, 1);
    EXPECT_EQ(rings(), (std::vector<int> {120, 180, 240}));
    PostLayerCommand(DELETE_LAYER, 2);
    EXPECT_EQ(rings(), (std::vector<int> {120, 240}));
    ExpectReplayed(1);
    ExpectReplayed(2);

    const std::vector<const BBitmap*> cleared = Locked([&] {
        return std::vector<const BBitmap*> {window->Drawing->layers[0], window->Drawing->layers[1]};
    });
    Post(MENU_FILE_CLEAR);
    Locked([&] {
        for (const BBitmap* gone : cleared)
            EXPECT_EQ(window->Drawing->RecipeOf(gone), nullptr) << "a cleared layer's recipe is kept";
    });
    SetFields("250", "200", "100");
    DrawAndWait();
    ExpectReplayed(1);
}

} // namespace
