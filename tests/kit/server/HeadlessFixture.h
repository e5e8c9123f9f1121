// HeadlessFixture: a display server of its own on a headless screen, with helpers to make
// windows whose targets are message logs and to wait until everything posted has arrived.
#pragma once

#include "MessageLog.h"

#include <DisplayServer.h>
#include <HeadlessScreen.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class HeadlessFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A shown window of `kind` with its own log; the log is ended with the fixture.
    uint32 ShowWindow(BRect frame, WindowKind kind, MessageLog** log, const char* title = "window");
    // A solid frame of `argb` (0xAARRGGBB) for the window, presented whole.
    void PresentSolid(uint32 id, int32 width, int32 height, uint32 argb);
    // Returns once every message the server posted so far has been dispatched by `log`.
    void Settle(MessageLog* log);

    std::unique_ptr<DisplayServer> fServer;
    HeadlessScreen* fScreen = nullptr;
    std::vector<MessageLog*> fLogs;
};

// Field readers that fail the test when the field is missing.
BPoint PointOf(const BMessage& message, const char* name);
int32 Int32Of(const BMessage& message, const char* name);
std::string StringOf(const BMessage& message, const char* name);
bool BoolOf(const BMessage& message, const char* name);
float FloatOf(const BMessage& message, const char* name);
