// Starts the real application object on the headless screen and gives the tests what they
// need to act on it like a person and to look inside the main window with its lock held.
#pragma once

#include <Autolock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "AlertDriver.h"
#include "AppRunner.h"
#include "DrawView.h"
#include "DrawingPace.h"
#include "DrawingSession.h"
#include "Idle.h"
#include "LayerItem.h"
#include "Person.h"
#include "clsApp.h"
#include "clsMainWindow.h"

class ProgramTest : public testing::Test
{
protected:
    void SetUp() override
    {
        runner = std::make_unique<harness::AppRunner>([] { return new clsApp(); });
        ASSERT_TRUE(runner->IsRunning());
        window = runner->AppAs<clsApp>()->iMainWindow;
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(person.WaitIdle());
    }

    void TearDown() override
    {
        if (!runner->IsRunning())
            return;
        // A drawing still running would keep the window busy; it is stopped first. A drawing
        // that ends meanwhile makes the stop say so in an alert, which is answered.
        if (window->LockWithTimeout(10000000) == B_OK) {
            if (window->threadID > 0)
                window->PostMessage(STOP_DRAWING);
            window->Unlock();
        }
        harness::AlertDriver alerts;
        for (int i = 0; i < 3 && SettleOrAlert() && !alerts.OpenAlerts().empty(); i++)
            alerts.Press(alerts.OpenAlerts().front().buttons.back().label);
        EXPECT_TRUE(runner->Stop());
        DrawingPace::SetPauseAfterBatch(std::chrono::milliseconds(0));
    }

    // Runs `f` with the main window locked and returns its result. A window held by another
    // thread for longer than a few seconds (one waiting in an alert) fails the test instead of
    // hanging it.
    template<typename F> auto Locked(F f)
    {
        bool locked = window->LockWithTimeout(10000000) == B_OK;
        EXPECT_TRUE(locked) << "the main window stayed locked";
        struct Unlocker
        {
            BWindow* window;
            bool locked;
            ~Unlocker()
            {
                if (locked)
                    window->Unlock();
            }
        } unlocker {window, locked};
        return f();
    }

    void Post(uint32 what)
    {
        window->PostMessage(what);
        person.WaitIdle();
    }

    void Post(BMessage* message)
    {
        window->PostMessage(message);
        person.WaitIdle();
    }

    // A layer command as the item of the entry in `slot` sends it.
    void PostLayerCommand(uint32 what, int slot)
    {
        BMessage message(what);
        message.AddPointer("sender", Locked([&] { return window->layers[slot]; }));
        Post(&message);
    }

    void SetFields(const char* main, const char* gear, const char* hole)
    {
        Locked([&] {
            window->main_rad->SetText(main);
            window->int_rad->SetText(gear);
            window->hole_pos->SetText(hole);
        });
    }

    bool Drawing()
    {
        return Locked([&] { return window->threadID > 0; });
    }

    // Clicks the draw button without waiting for the program to be idle: the drawing thread may
    // hold the window while it shows an alert.
    void ClickDrawButton()
    {
        BRect frame = person.windows.ViewFrameOnScreen("draw");
        ASSERT_TRUE(frame.IsValid());
        person.mouse.Click(BPoint(int(frame.left + frame.Width() / 2), int(frame.top + frame.Height() / 2)));
    }

    // Waits until the program is idle or shows an alert.
    bool SettleOrAlert()
    {
        harness::AlertDriver alerts;
        return harness::Idle::WaitFor(
            [&] { return harness::Idle::Wait(100000) || !alerts.OpenAlerts().empty(); });
    }

    // Presses "Draw!" and waits until the curve is a layer.
    void DrawAndWait()
    {
        ASSERT_TRUE(person.ClickView("draw"));
        ASSERT_TRUE(harness::Idle::WaitFor([&] { return !Drawing(); }, 60000000));
        ASSERT_TRUE(person.WaitIdle());
    }

    // Presses "Draw!" and waits until the drawing thread is stroking. The longest curve with the
    // widest pen, paced at 300 ms a batch, takes some seconds, long enough for what a test does
    // meanwhile.
    void StartLongDrawing()
    {
        DrawingPace::SetPauseAfterBatch(std::chrono::milliseconds(300));
        Locked([&] {
            window->angle->SetValue(0);
            window->pen_width->SetValue(10);
        });
        SetFields("250", "249", "248");
        ASSERT_TRUE(person.ClickView("draw"));
        ASSERT_TRUE(harness::Idle::WaitFor([&] {
            return Locked(
                [&] { return window->Session() != nullptr && window->Session()->Bitmap() != nullptr; });
        }));
    }

    std::string EntryLabel(int slot)
    {
        return Locked([&] { return std::string(window->layers[slot] ? window->layers[slot]->Name() : "-"); });
    }

    rgb_color ImagePixel(int x, int y)
    {
        return Locked([&] {
            const uint8* p = static_cast<const uint8*>(window->Drawing->image->Bits())
                + y * window->Drawing->image->BytesPerRow() + x * 4;
            return rgb_color {p[2], p[1], p[0], p[3]};
        });
    }

    // The invariants of the layer stack, true whenever no command is being handled.
    void ExpectConsistentStack()
    {
        Locked([&] {
            int n = 0;
            while (n < MAX_LAYERS && window->layers[n + 1] != nullptr)
                n++;
            BBitmap* inProgress = window->Session() ? window->Session()->Bitmap() : nullptr;
            for (int slot = 1; slot <= MAX_LAYERS; slot++) {
                bool hasEntry = window->layers[slot] != nullptr;
                bool hasBitmap = window->Drawing->layers[slot - 1] != nullptr;
                if (hasBitmap && !hasEntry) {
                    EXPECT_EQ(window->Drawing->layers[slot - 1], inProgress) << "slot " << slot;
                    EXPECT_EQ(slot, n + 1) << "the layer being drawn is on top";
                } else {
                    EXPECT_EQ(hasEntry, hasBitmap) << "slot " << slot;
                }
                EXPECT_EQ(hasEntry, slot <= n) << "slot " << slot;
                if (hasEntry) {
                    BMenuItem* item = window->M_layers->ItemAt(slot + 1);
                    EXPECT_TRUE(item != nullptr && item->Submenu() == window->layers[slot])
                        << "slot " << slot;
                }
            }
            EXPECT_EQ(overall_number, n + 1);
            EXPECT_EQ(window->M_layers->CountItems(), n + 2);
        });
    }

    std::unique_ptr<harness::AppRunner> runner;
    clsMainWindow* window = nullptr;
    harness::Person person;
};
