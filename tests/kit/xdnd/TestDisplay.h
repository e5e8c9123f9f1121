// TestDisplay: a private Xvfb server for one test, and connections to it. The server is
// started on a display number derived from the process id (the next one when that is taken)
// and is killed with the test.
#ifndef GYRELLE_TEST_XDND_TEST_DISPLAY_H
#define GYRELLE_TEST_XDND_TEST_DISPLAY_H

#include <X11/Xlib.h>

#include <string>
#include <sys/types.h>
#include <vector>

class TestDisplay {
public:
    TestDisplay();
    ~TestDisplay();
    TestDisplay(const TestDisplay&) = delete;
    TestDisplay& operator=(const TestDisplay&) = delete;

    bool IsRunning() const { return fServer > 0; }
    const std::string& Name() const { return fName; }
    // A new connection, closed with the TestDisplay.
    Display* Open();

private:
    bool Start(int number);

    pid_t fServer = -1;
    std::string fName;
    std::vector<Display*> fConnections;
};

#endif
