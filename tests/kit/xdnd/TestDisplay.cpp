#include "TestDisplay.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The other side of a conversation may vanish at any time; its windows' errors are expected.
int IgnoreError(Display*, XErrorEvent*)
{
    return 0;
}

}  // namespace

TestDisplay::TestDisplay()
{
    XSetErrorHandler(IgnoreError);
    const int first = 300 + int(getpid() % 600);
    for (int attempt = 0; attempt < 40 && fServer <= 0; attempt++)
        Start(300 + (first - 300 + attempt * 7) % 600);
}

TestDisplay::~TestDisplay()
{
    for (Display* display : fConnections)
        XCloseDisplay(display);
    if (fServer > 0) {
        kill(fServer, SIGTERM);
        waitpid(fServer, nullptr, 0);
    }
}

bool TestDisplay::Start(int number)
{
    int ready[2];
    if (pipe(ready) != 0)
        return false;
    const std::string display = ":" + std::to_string(number);
    const std::string fd = std::to_string(ready[1]);
    const pid_t child = fork();
    if (child == 0) {
        // The server goes with the test, however the test ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(ready[0]);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execlp("Xvfb", "Xvfb", display.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-displayfd",
               fd.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ready[1]);
    if (child < 0) {
        close(ready[0]);
        return false;
    }
    // Xvfb writes its display number to the pipe once it accepts connections; a server that
    // cannot take the number exits, which closes the pipe without a word.
    std::string answer;
    for (;;) {
        pollfd p{ready[0], POLLIN, 0};
        if (poll(&p, 1, 20000) <= 0)
            break;
        char buffer[16];
        const ssize_t n = read(ready[0], buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        answer.append(buffer, size_t(n));
        if (answer.find('\n') != std::string::npos)
            break;
    }
    close(ready[0]);
    if (answer.find('\n') == std::string::npos) {
        kill(child, SIGTERM);
        waitpid(child, nullptr, 0);
        return false;
    }
    fServer = child;
    fName = display;
    return true;
}

Display* TestDisplay::Open()
{
    if (fServer <= 0)
        return nullptr;
    Display* display = XOpenDisplay(fName.c_str());
    if (display != nullptr)
        fConnections.push_back(display);
    return display;
}
