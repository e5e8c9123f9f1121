// Random commands fired at the window while curves are drawn: the layer stack must hold its
// invariants after every one, with no false alarm and nothing lost.
#include <random>

#include "AlertDriver.h"
#include "ProgramFixture.h"

namespace {

TEST_F(ProgramTest, RandomCommandsDuringDrawingsKeepTheStackConsistent)
{
    std::mt19937 random(20261222);
    const uint32 plain[] = {BG_RED, BG_GREY, BG_CYAN, PEN_GREEN, PEN_RED, PEN_RANDOM, MENU_FILE_PRINT};
    const uint32 layerCommands[] = {BRING_TO_FRONT, BRING_FORWARD, SEND_BACKWARD, SEND_TO_BACK, DELETE_LAYER};
    harness::AlertDriver alerts;

    Locked([&] { window->angle->SetValue(0); });
    SetFields("120", "77", "50");
    for (int step = 0; step < 150; step++) {
        switch (random() % 6) {
        case 0:
            // "Draw!" or "Pause", whichever the button says.
            ClickDrawButton();
            break;
        case 1:
            if (random() % 8 == 0)
                window->PostMessage(MENU_FILE_CLEAR);
            else
                window->PostMessage(plain[random() % std::size(plain)]);
            break;
        default: {
            int slot = 1 + int(random() % MAX_LAYERS);
            LayerItem* entry = Locked([&] { return window->layers[slot]; });
            if (entry == nullptr)
                break;
            BMessage message(layerCommands[random() % std::size(layerCommands)]);
            message.AddPointer("sender", entry);
            window->PostMessage(&message);
            break;
        }
        }
        ASSERT_TRUE(SettleOrAlert());
        // Twenty layers give the limit's alert, which is expected; any other alert is a fault.
        for (const harness::AlertInfo& alert : alerts.OpenAlerts()) {
            ASSERT_EQ(alert.text, "Maximum number of layers exceeded, delete some first!");
            ASSERT_TRUE(alerts.Press("Ok, I'll do it!"));
            ASSERT_TRUE(SettleOrAlert());
        }
        // A forward move of the top layer leaves a gap that the next command's compaction
        // closes; the invariants are those every command finds after compaction.
        window->PostMessage(MENU_FILE_PRINT);
        ASSERT_TRUE(SettleOrAlert());
        if (!alerts.OpenAlerts().empty())
            continue;
        ExpectConsistentStack();
        if (HasFailure())
            return;
    }
}

} // namespace
