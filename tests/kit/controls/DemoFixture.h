// DemoFixture: runs the controls demo on the headless screen for one test.
#pragma once

#include <AlertDriver.h>
#include <AppRunner.h>
#include <MenuDriver.h>
#include <Person.h>

#include "ControlsApp.h"
#include "ControlsWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Starts a new ControlsApp for each test and stops it afterwards, so every test begins with a new
// window. SetUp waits for idle before it looks the window up, and the helpers then reach it
// through fWindow under its lock. Tests use the drivers directly.
class DemoFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        fRunner = std::make_unique<harness::AppRunner>([] { return new ControlsApp(); });
        ASSERT_TRUE(fRunner->IsRunning());
        ASSERT_TRUE(person.WaitIdle());
        fWindow = person.windows.WindowByTitle(ControlsWindow::kTitle);
        ASSERT_TRUE(fWindow.IsValid());
    }
    void TearDown() override { EXPECT_TRUE(fRunner->Stop()); }

    // Runs `action` on the demo window with it locked.
    void WithWindow(const std::function<void(ControlsWindow*)>& action)
    {
        // A failed ASSERT leaves only this helper, so callers go on with their starting value,
        // such as -1 in Count.
        ASSERT_TRUE(person.windows.WithWindow(
            fWindow, [&](BWindow* window) { action(static_cast<ControlsWindow*>(window)); }));
    }
    int32 Count(uint32 what)
    {
        int32 count = -1;
        WithWindow([&](ControlsWindow* window) { count = window->CountReceived(what); });
        return count;
    }
    BRect Frame() { return person.windows.WindowFrame(ControlsWindow::kTitle); }

    harness::Person person;
    harness::MenuDriver menus;
    harness::AlertDriver alerts;
    BMessenger fWindow;

private:
    std::unique_ptr<harness::AppRunner> fRunner;
};
