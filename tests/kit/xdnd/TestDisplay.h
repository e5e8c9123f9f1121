// TestDisplay: a private X server for one test (an e2e::XSession), and connections to it.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

#include "XSession.h"

class TestDisplay
{
public:
    TestDisplay();
    ~TestDisplay();
    TestDisplay(const TestDisplay&) = delete;
    TestDisplay& operator=(const TestDisplay&) = delete;

    bool IsRunning() const { return fSession.IsUp(); }
    const std::string& Name() const { return fSession.Display(); }
    // A new connection, closed with the TestDisplay.
    Display* Open();

private:
    e2e::XSession fSession {1024, 768};
    std::vector<Display*> fConnections;
};
