// Reordering and deleting layers through their entries' commands.
#include <string>
#include <vector>

#include "ProgramFixture.h"

namespace {

// Draws curves through the window's own controls, posts layer commands and checks that two
// parallel stacks stay in step. The menu entries in window->layers keep slot 0 for the background,
// while the bitmaps in Drawing->layers start at index 0 with the lowest curve, so slot n pairs
// with bitmap n - 1. Higher slots lie on top. Tests draw first, then post a command by slot, then
// read the result back through Order, MoveStates or a pixel of the composed image.
class LayerStackTest : public ProgramTest
{
protected:
    // Draws small curves, one per pen, so that each layer can be told by its name.
    void DrawLayers(std::initializer_list<uint32> pens)
    {
        SetFields("40", "30", "20");
        for (uint32 pen : pens) {
            const char* name = pen == PEN_RED ? "red"
                : pen == PEN_GREEN            ? "green"
                : pen == PEN_BLUE             ? "blue"
                                              : "yellow";
            ASSERT_TRUE(person.ClickView(name));
            DrawAndWait();
        }
    }

    std::vector<std::string> Order()
    {
        std::vector<std::string> names;
        // Slot 0 is the background, so reading starts at 1. The first "-" ends the list, so a gap
        // left in the middle would cut off the names above it and fail the comparison.
        for (int slot = 1; slot <= MAX_LAYERS && EntryLabel(slot) != "-"; slot++)
            names.push_back(EntryLabel(slot));
        return names;
    }

    std::vector<std::string> MoveStates(int slot)
    {
        return Locked([&] {
            LayerItem* e = window->layers[slot];
            std::vector<std::string> states;
            // The order of the result is front, forward, backward, back; the expected lists depend
            // on it.
            for (BMenuItem* item : {e->bring_front, e->bring_fw, e->send_bw, e->send_back})
                states.push_back(item->IsEnabled() ? "on" : "off");
            return states;
        });
    }

    using Names = std::vector<std::string>;
};

struct MoveCase
{
    uint32 command;
    int slot;
    std::vector<std::string> order;
};

class LayerMoveTest : public LayerStackTest, public testing::WithParamInterface<MoveCase>
{
};

TEST_P(LayerMoveTest, MovesEntryAndBitmapTogether)
{
    DrawLayers({PEN_RED, PEN_GREEN, PEN_BLUE, PEN_YELLOW});
    ExpectConsistentStack();
    // Bitmap and name are both noted before the command, because afterwards the slot may hold
    // another layer. The four pens differ, so the name finds the entry again.
    BBitmap* moved = Locked([&] { return window->Drawing->layers[GetParam().slot - 1]; });
    std::string name = EntryLabel(GetParam().slot);
    PostLayerCommand(GetParam().command, GetParam().slot);
    // Compaction renumbers before the next command; any command will do.
    Post(MENU_FILE_PRINT);
    EXPECT_EQ(Order(), GetParam().order);
    ExpectConsistentStack();
    Locked([&] {
        for (int slot = 1; slot <= 4; slot++) {
            EXPECT_EQ(window->layers[slot]->num_layer, slot);
            // For BRING_TO_FRONT on slot 2, Green is found in slot 4, and its bitmap must have
            // gone from index 1 to index 3.
            if (window->layers[slot]->Name() == name) {
                EXPECT_EQ(window->Drawing->layers[slot - 1], moved) << "the bitmap moves with its entry";
            }
        }
    });
}

// Each case starts from Red, Green, Blue, Yellow, listed from bottom to top. SEND_TO_BACK on slot
// 3 takes Blue to slot 1 and shifts Red and Green up by one, while Yellow keeps slot 4.
INSTANTIATE_TEST_SUITE_P(Commands, LayerMoveTest,
    testing::Values(MoveCase {BRING_TO_FRONT, 2, {"Red", "Blue", "Yellow", "Green"}},
        MoveCase {SEND_TO_BACK, 3, {"Blue", "Red", "Green", "Yellow"}},
        MoveCase {BRING_FORWARD, 1, {"Green", "Red", "Blue", "Yellow"}},
        MoveCase {SEND_BACKWARD, 4, {"Red", "Green", "Yellow", "Blue"}},
        // The ends stay where they are.
        MoveCase {BRING_TO_FRONT, 4, {"Red", "Green", "Blue", "Yellow"}},
        MoveCase {SEND_TO_BACK, 1, {"Red", "Green", "Blue", "Yellow"}},
        MoveCase {SEND_BACKWARD, 1, {"Red", "Green", "Blue", "Yellow"}},
        // The top's forward move goes into the empty slot above and is undone by compaction.
        MoveCase {BRING_FORWARD, 4, {"Red", "Green", "Blue", "Yellow"}}));

TEST_F(LayerStackTest, RebuildEnablesAllButTheEndsMoves)
{
    // Three layers are the fewest that give a bottom, a top and one entry with neighbours on both
    // sides.
    DrawLayers({PEN_RED, PEN_GREEN, PEN_BLUE});
    EXPECT_EQ(MoveStates(1), (Names {"on", "on", "off", "off"}));
    EXPECT_EQ(MoveStates(2), (Names {"on", "on", "on", "on"}));
    EXPECT_EQ(MoveStates(3), (Names {"off", "off", "on", "on"}));
}

TEST_F(LayerStackTest, DeletingTheMiddleLayerClosesTheGap)
{
    DrawLayers({PEN_RED, PEN_GREEN, PEN_BLUE, PEN_YELLOW, PEN_RED});
    BBitmap* fourth = Locked([&] { return window->Drawing->layers[3]; });
    PostLayerCommand(DELETE_LAYER, 3);
    // Unlike the move test, this one posts no further command before reading: the gap must already
    // be closed.
    EXPECT_EQ(Order(), (Names {"Red", "Green", "Yellow", "Red"}));
    Locked([&] {
        // The count includes the background: five curves make 6, and one deletion leaves 5.
        EXPECT_EQ(overall_number, 5);
        // The bitmap from index 3 has slid down to index 2, and the vacated last index is cleared.
        EXPECT_EQ(window->Drawing->layers[2], fourth);
        EXPECT_EQ(window->Drawing->layers[4], nullptr);
    });
    Post(MENU_FILE_PRINT);
    ExpectConsistentStack();
}

TEST_F(LayerStackTest, DeletingTheOnlyLayerLeavesTheBackgroundEntry)
{
    DrawLayers({PEN_BLUE});
    PostLayerCommand(DELETE_LAYER, 1);
    Locked([&] {
        // The same two items and the same count of 1 as in a window where nothing has been drawn.
        EXPECT_EQ(window->M_layers->CountItems(), 2);
        EXPECT_EQ(overall_number, 1);
    });
    ExpectConsistentStack();
}

TEST_F(LayerStackTest, CommandsForAnEntryThatIsGoneChangeNothing)
{
    DrawLayers({PEN_RED, PEN_GREEN});
    // The pointer is kept only to be sent as a value; the test never reads through it after the
    // deletion.
    LayerItem* gone = Locked([&] { return window->layers[1]; });
    PostLayerCommand(DELETE_LAYER, 1);
    for (uint32 command : {DELETE_LAYER, BRING_TO_FRONT, SEND_TO_BACK, BRING_FORWARD, SEND_BACKWARD}) {
        // Built by hand because the deleted entry no longer has a slot to name it by; the "sender"
        // pointer stands for the entry instead.
        BMessage message(command);
        message.AddPointer("sender", gone);
        Post(&message);
    }
    EXPECT_EQ(Order(), (Names {"Green"}));
    ExpectConsistentStack();
    // Every lock the handlers took was given back.
    EXPECT_TRUE(window->LockWithTimeout(1000000) == B_OK);
    // The one lock counted is the one this test has just taken. The timeout above makes a lock
    // still held elsewhere fail the test instead of hanging it.
    EXPECT_EQ(window->CountLocks(), 1);
    window->Unlock();
}

TEST_F(LayerStackTest, ClearKeepsTheBackgroundColourAndEntry)
{
    // Pink differs from the grey the window starts with, so a clear that reset the background
    // would show.
    Post(BG_PINK);
    DrawLayers({PEN_RED, PEN_GREEN});
    ASSERT_TRUE(person.ClickView("clear"));
    ASSERT_TRUE(person.WaitIdle());
    Locked([&] {
        EXPECT_EQ(overall_number, 1);
        EXPECT_STREQ(window->M_backgr->FindMarked()->Label(), "Pink");
        // The radius typed by DrawLayers survives as well; the window starts with 250 here.
        EXPECT_STREQ(window->main_rad->Text(), "40");
    });
    rgb_color centre = ImagePixel(250, 250);
    EXPECT_EQ(centre.red, 250);
    EXPECT_EQ(centre.green, 170);
    ExpectConsistentStack();
}

TEST_F(LayerStackTest, TheHigherLayerCoversTheLowerOne)
{
    DrawLayers({PEN_RED, PEN_BLUE});
    // Both curves start at the same point; the blue one, drawn later, is on top.
    rgb_color start = ImagePixel(40 - 30 + 20 + 250, 250);
    EXPECT_EQ(start.blue, 255);
    EXPECT_EQ(start.red, 0);
    // Red is in slot 1 because it was drawn first. Raising it must also recompose the image, so
    // the same pixel, x = 280, turns from blue to red.
    PostLayerCommand(BRING_TO_FRONT, 1);
    start = ImagePixel(40 - 30 + 20 + 250, 250);
    EXPECT_EQ(start.red, 255);
    EXPECT_EQ(start.blue, 0);
}

} // namespace
