// The real application object started on the headless screen, driven the way the program tests
// drive it: fields and controls set with the main window locked, commands posted to the window.
#pragma once

#include <Autolock.h>

#include <memory>
#include <optional>

#include "AppRunner.h"
#include "clsMainWindow.h"

class RunningProgram
{
public:
    // Starts the program and waits until it is idle; check IsRunning() afterwards.
    RunningProgram();
    // Stops a drawing still running, then quits the program.
    ~RunningProgram();

    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    bool IsRunning() const;
    clsMainWindow* Window() const { return fWindow; }

    // Runs `f` with the main window locked and returns its result.
    template<typename F> auto Locked(F f)
    {
        BAutolock lock(fWindow);
        return f();
    }

    // The gear fields and "Fixed angle", as a person would leave them before pressing "Draw!".
    void SetCurve(int ring, int gear, int hole, bool fixedAngle);
    // The pen width slider and either the red or the random pen.
    void SetPen(int width, bool random);

    // Presses "Draw!" and waits until the drawing thread has ended and DRAWING_COMPLETE has
    // been handled, so the curve is a layer and the canvas recomposed. Returns the seconds
    // from the press to then, or nothing when the drawing did not end within two minutes.
    std::optional<double> DrawAndWait();

    // Draws `count` layers of varied curves and pen widths (the defaults' ring and gear, so
    // each takes a few milliseconds); false when one did not end.
    bool DrawLayers(int count);

    // "Clear": removes every drawn layer; then waits until the program is idle.
    void Clear();
    void WaitIdle();

    // Drawn layers, the Background entry not counted.
    int LayerCount();

private:
    std::unique_ptr<harness::AppRunner> fRunner;
    clsMainWindow* fWindow;
};
