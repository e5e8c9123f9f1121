// End-to-end tests run real programs in an X server of their own (Xvfb) and drive them with
// real input (xdotool). These are the pieces they share.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

namespace e2e {

// Runs a shell command and returns what it wrote on standard output; `status` gets its exit
// status (-1 when it did not exit normally).
std::string Run(const std::string& command, int* status = nullptr);

// Polls `condition` every 50 ms until it holds; false when it still does not at the time-out.
bool WaitUntil(
    const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(20));

// A child process in a process group of its own, with extra environment variables; its
// standard output and error go to the given files (or nowhere). Killed when destroyed.
class Child
{
public:
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
        const std::string& outFile = "", const std::string& errFile = "");
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // True once it has ended by itself; `status` then holds its exit status (-1 for a signal).
    bool Exited(int* status);
    void Stop();
    pid_t Pid() const { return fPid; }

private:
    pid_t fPid = -1;
};

struct Rgb
{
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

// An Xvfb server on a free display number, so that tests running at the same time never
// collide, with a private folder for screenshots and files.
class XSession
{
public:
    XSession(int width = 1280, int height = 800);
    ~XSession();

    bool IsUp() const { return !fDisplay.empty(); }
    const std::string& Display() const { return fDisplay; }
    std::string Environment() const { return "DISPLAY=" + fDisplay; }
    const std::string& Folder() const { return fFolder; }

    // Runs a command with DISPLAY set to this server.
    std::string X(const std::string& command, int* status = nullptr) const;
    // Starts a program on this server.
    Child* Start(const std::vector<std::string>& argv, const std::string& outFile = "",
        const std::vector<std::string>& environment = {});
    // What a program started here wrote on its standard error, for failure messages.
    std::string ErrorsOf(const std::string& program) const;
    // The id of the visible window whose title matches the regular expression, or "".
    std::string FindWindow(const std::string& titleRegex) const;
    // A screenshot of the whole screen as a PNG file in Folder().
    std::string Screenshot(const std::string& name) const;
    // Pixels of a region of a PNG file, row by row.
    static std::vector<Rgb> Pixels(const std::string& png, int x, int y, int width, int height);
    // Moves the pointer in small steps with pauses, as a person drags, with the button held.
    void Drag(int fromX, int fromY, int toX, int toY, int steps = 20) const;

private:
    void StartServer(int number, const std::string& geometry);

    std::unique_ptr<Child> fServer;
    std::vector<std::unique_ptr<Child>> fChildren;
    std::string fDisplay;
    std::string fFolder;
};

} // namespace e2e
