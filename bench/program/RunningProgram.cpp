/*
 * Runs the application in the benchmark's own process and drives it from outside: control values
 * are set under the window's lock, while commands are posted as messages. Completion is then seen
 * by waiting for idle or, for a timed draw, by polling the window's state. A draw uses whatever
 * SetCurve and SetPen last left in the controls. Callers must check IsRunning() before using the
 * other methods, since they use the window pointer without testing it.
 */
#include "RunningProgram.h"

#include <RadioButton.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "Idle.h"
#include "clsApp.h"

namespace {

// Between two looks at the window: short against the 50,001-point curve's few milliseconds,
// long enough that the polling does not crowd the window's lock.
constexpr auto kPollInterval = std::chrono::microseconds(50);
constexpr auto kDrawingTimeout = std::chrono::seconds(120);

} // namespace

RunningProgram::RunningProgram()
    : fRunner(std::make_unique<harness::AppRunner>([] { return new clsApp(); }))
    , fWindow(nullptr)
{
    // Returning here leaves fWindow null, which IsRunning() and the destructor test.
    if (!fRunner->IsRunning())
        return;
    fWindow = fRunner->AppAs<clsApp>()->iMainWindow;
    WaitIdle();
}

RunningProgram::~RunningProgram()
{
    if (fWindow != nullptr && fRunner->IsRunning()) {
        if (Locked([&] { return fWindow->threadID > 0; })) {
            fWindow->PostMessage(STOP_DRAWING);
            WaitIdle();
        }
    }
    fRunner->Stop();
}

bool RunningProgram::IsRunning() const
{
    return fWindow != nullptr && fRunner->IsRunning();
}

void RunningProgram::SetCurve(int ring, int gear, int hole, bool fixedAngle)
{
    // Sixteen characters hold any 32-bit int: at most eleven with the sign, plus the terminator.
    char text[3][16];
    std::snprintf(text[0], sizeof(text[0]), "%d", ring);
    std::snprintf(text[1], sizeof(text[1]), "%d", gear);
    std::snprintf(text[2], sizeof(text[2]), "%d", hole);
    Locked([&] {
        fWindow->main_rad->SetText(text[0]);
        fWindow->int_rad->SetText(text[1]);
        fWindow->hole_pos->SetText(text[2]);
        fWindow->angle->SetValue(fixedAngle ? 1 : 0);
    });
}

void RunningProgram::SetPen(int width, bool random)
{
    Locked([&] {
        fWindow->pen_width->SetValue(width);
        if (BRadioButton* button = dynamic_cast<BRadioButton*>(fWindow->FindView(random ? "random" : "red")))
            button->SetValue(1);
    });
    fWindow->PostMessage(random ? PEN_RANDOM : PEN_RED);
    WaitIdle();
}

std::optional<double> RunningProgram::DrawAndWait()
{
    using Clock = std::chrono::steady_clock;
    const int before = LayerCount();
    const Clock::time_point pressed = Clock::now();
    fWindow->PostMessage(DRAW_BUTTON);
    // The press is handled once a layer more exists; the drawing is over once threadID is 0
    // again, which the window sets when it handles DRAWING_COMPLETE.
    for (;;) {
        // With 3 layers before, overall_number must reach 5, as it also counts the Background
        // entry. Without that test, the 0 in threadID before the press is handled would end the
        // wait at once.
        const bool done = Locked([&] { return fWindow->threadID == 0 && overall_number - 1 > before; });
        const Clock::time_point now = Clock::now();
        if (done)
            return std::chrono::duration<double>(now - pressed).count();
        // Tested after `done`, so a drawing found finished is still reported however late.
        if (now - pressed > kDrawingTimeout)
            return std::nullopt;
        std::this_thread::sleep_for(kPollInterval);
    }
}

bool RunningProgram::DrawLayers(int count)
{
    for (int i = 0; i < count; i++) {
        // For 20 layers the hole runs from 40 to 192, staying below the gear's 200.
        SetCurve(250, 200, 40 + 8 * i, true);
        SetPen(1 + i % 5, false);
        if (!DrawAndWait())
            return false;
    }
    WaitIdle();
    return true;
}

void RunningProgram::Clear()
{
    fWindow->PostMessage(MENU_FILE_CLEAR);
    WaitIdle();
}

void RunningProgram::WaitIdle()
{
    harness::Idle::Wait();
}

int RunningProgram::LayerCount()
{
    return Locked([] { return overall_number - 1; });
}
