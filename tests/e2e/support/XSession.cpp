#include "XSession.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <regex>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace e2e {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string Run(const std::string& command, int* status)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        if (status != nullptr)
            *status = -1;
        return output;
    }
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    int result = pclose(pipe);
    if (status != nullptr)
        *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    return output;
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition())
            return true;
        std::this_thread::sleep_for(50ms);
    }
    return condition();
}

Child::Child(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
    const std::string& outFile, const std::string& errFile)
{
    // Everything the child needs is prepared before fork: between fork and exec a process with
    // threads may only make calls that take no locks.
    std::vector<std::string> variables;
    for (char** e = environ; *e != nullptr; e++) {
        std::string name = std::string(*e).substr(0, std::string(*e).find('='));
        bool overridden = std::any_of(environment.begin(), environment.end(),
            [&](const std::string& v) { return v.compare(0, name.size() + 1, name + "=") == 0; });
        if (!overridden)
            variables.push_back(*e);
    }
    variables.insert(variables.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    for (std::string& v : variables)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const char* out = outFile.empty() ? "/dev/null" : outFile.c_str();
    const char* err = errFile.empty() ? "/dev/null" : errFile.c_str();

    fPid = fork();
    if (fPid != 0)
        return;
    setpgid(0, 0);
    int devnull = open("/dev/null", O_RDWR);
    dup2(devnull, 0);
    dup2(open(out, O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
    dup2(open(err, O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
    execvpe(args[0], args.data(), envp.data());
    _exit(127);
}

Child::~Child()
{
    Stop();
}

bool Child::Exited(int* status)
{
    if (fPid <= 0)
        return true;
    int result = 0;
    if (waitpid(fPid, &result, WNOHANG) != fPid)
        return false;
    *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    fPid = -1;
    return true;
}

void Child::Stop()
{
    if (fPid <= 0)
        return;
    kill(-fPid, SIGTERM);
    int result;
    for (int i = 0; i < 100 && waitpid(fPid, &result, WNOHANG) != fPid; i++)
        std::this_thread::sleep_for(20ms);
    kill(-fPid, SIGKILL);
    waitpid(fPid, &result, 0);
    fPid = -1;
}

namespace {

    // The display numbers sessions take. Each session starts at a place of its own in the range,
    // given by its process id, and steps by a number prime to the range's size, so that a number
    // another test has just given back is rarely the next one taken: a server that is still
    // shutting down may hold a display's socket or lock.
    constexpr int kFirstNumber = 20;
    constexpr int kNumbers = 880;
    constexpr int kStep = 13;
    constexpr int kAttempts = 40;

} // namespace

XSession::XSession(int width, int height)
{
    fFolder = (fs::temp_directory_path() / ("gyrelle-e2e-" + std::to_string(getpid()))).string();
    fs::create_directories(fFolder);
    const std::string geometry = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const int first = int(getpid() % kNumbers);
    for (int attempt = 0; attempt < kAttempts && fDisplay.empty(); attempt++)
        StartServer(kFirstNumber + (first + attempt * kStep) % kNumbers, geometry);
}

void XSession::StartServer(int number, const std::string& geometry)
{
    // Only the writing end goes to the server; the reading end must not leak into it, or the
    // pipe would never report the end of a server that could not take the number.
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return;
    fcntl(fds[1], F_SETFD, 0);
    const std::string display = ":" + std::to_string(number);
    fServer = std::make_unique<Child>(
        std::vector<std::string> {"Xvfb", display, "-displayfd", std::to_string(fds[1]), "-screen", "0",
            geometry, "-nolisten", "tcp", "-noreset"},
        std::vector<std::string> {});
    close(fds[1]);
    // Xvfb writes the number once it accepts connections; one that cannot take the number
    // exits, which ends the pipe without a word.
    std::string answer;
    pollfd watch {fds[0], POLLIN, 0};
    while (poll(&watch, 1, 20000) > 0) {
        char c;
        if (read(fds[0], &c, 1) != 1)
            break;
        answer += c;
        if (c == '\n')
            break;
    }
    close(fds[0]);
    if (answer.empty() || answer.back() != '\n') {
        fServer.reset();
        return;
    }
    // The display is ours once a client gets through. The server must not reset when that
    // client leaves (-noreset): a reset refuses the clients that come meanwhile.
    if (WaitUntil([&] {
            int status = 1;
            Run("DISPLAY=" + display + " xdpyinfo >/dev/null 2>&1", &status);
            return status == 0;
        }))
        fDisplay = display;
    else
        fServer.reset();
}

XSession::~XSession()
{
    fChildren.clear();
    fServer.reset();
    std::error_code ignored;
    fs::remove_all(fFolder, ignored);
}

std::string XSession::X(const std::string& command, int* status) const
{
    return Run(Environment() + " " + command, status);
}

Child* XSession::Start(const std::vector<std::string>& argv, const std::string& outFile,
    const std::vector<std::string>& environment)
{
    std::vector<std::string> env = environment;
    env.push_back(Environment());
    fChildren.push_back(std::make_unique<Child>(
        argv, env, outFile, Folder() + "/stderr-" + fs::path(argv[0]).filename().string()));
    return fChildren.back().get();
}

std::string XSession::ErrorsOf(const std::string& program) const
{
    return Run("cat '" + Folder() + "/stderr-" + fs::path(program).filename().string() + "' 2>/dev/null");
}

std::string XSession::FindWindow(const std::string& titleRegex) const
{
    std::string ids = X("xdotool search --onlyvisible --name '" + titleRegex + "' 2>/dev/null");
    std::istringstream lines(ids);
    std::string first;
    std::getline(lines, first);
    return first;
}

std::string XSession::Screenshot(const std::string& name) const
{
    std::string path = Folder() + "/" + name;
    X("import -window root '" + path + "' 2>/dev/null");
    return path;
}

std::vector<Rgb> XSession::Pixels(const std::string& png, int x, int y, int width, int height)
{
    std::string text
        = Run("convert '" + png + "' -crop " + std::to_string(width) + "x" + std::to_string(height) + "+"
            + std::to_string(x) + "+" + std::to_string(y) + " +repage -depth 8 txt:- 2>/dev/null");
    std::vector<Rgb> pixels;
    std::regex hex("#([0-9A-Fa-f]{2})([0-9A-Fa-f]{2})([0-9A-Fa-f]{2})");
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::smatch m;
        if (line.empty() || line[0] == '#' || !std::regex_search(line, m, hex))
            continue;
        pixels.push_back(
            Rgb {std::stoi(m[1], nullptr, 16), std::stoi(m[2], nullptr, 16), std::stoi(m[3], nullptr, 16)});
    }
    return pixels;
}

void XSession::Drag(int fromX, int fromY, int toX, int toY, int steps) const
{
    X("xdotool mousemove " + std::to_string(fromX) + " " + std::to_string(fromY));
    std::this_thread::sleep_for(300ms);
    X("xdotool mousedown 1");
    std::this_thread::sleep_for(200ms);
    for (int i = 1; i <= steps; i++) {
        X("xdotool mousemove " + std::to_string(fromX + (toX - fromX) * i / steps) + " "
            + std::to_string(fromY + (toY - fromY) * i / steps));
        std::this_thread::sleep_for(50ms);
    }
    std::this_thread::sleep_for(500ms);
    X("xdotool mouseup 1");
}

} // namespace e2e
