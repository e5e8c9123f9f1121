// Runs the built kitdemo under its own Xvfb and drives it with xdotool: the window
// has its size and title, shows its lines and bitmap, draws a dot where it is
// clicked and shows what is typed. Without a display it refuses in one line.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string RunCommand(const std::string& command, int* status = nullptr)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return output;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    int result = pclose(pipe);
    if (status != nullptr)
        *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    return output;
}

template<typename Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds timeout = 20s)
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition())
            return true;
        std::this_thread::sleep_for(50ms);
    }
    return condition();
}

// A child process with its own environment; killed when the object goes.
class Child {
public:
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& errFile = "")
    {
        fPid = fork();
        if (fPid == 0) {
            setpgid(0, 0);
            for (const std::string& e : env)
                putenv(const_cast<char*>(e.c_str()));
            int devnull = open("/dev/null", O_RDWR);
            dup2(devnull, 0);
            dup2(devnull, 1);
            int err = errFile.empty() ? devnull : open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(err, 2);
            std::vector<char*> args;
            for (const std::string& a : argv)
                args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execvp(args[0], args.data());
            _exit(127);
        }
    }
    ~Child() { Stop(); }

    // The exit status once it ended by itself, -1 while it runs or when killed.
    bool Exited(int* status)
    {
        if (fPid <= 0)
            return true;
        int result = 0;
        if (waitpid(fPid, &result, WNOHANG) == fPid) {
            *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
            fPid = -1;
            return true;
        }
        return false;
    }

    void Stop()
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

private:
    pid_t fPid = -1;
};

std::string DemoPath()
{
    return KITDEMO_PATH;
}

struct Rgb {
    int r, g, b;
};

// Pixels of a PNG region, row by row, read through ImageMagick.
std::vector<Rgb> ReadPixels(const std::string& png, int x, int y, int w, int h)
{
    std::string text = RunCommand("convert '" + png + "' -crop " + std::to_string(w) + "x" + std::to_string(h) + "+"
                           + std::to_string(x) + "+" + std::to_string(y) + " +repage -depth 8 txt:- 2>/dev/null");
    std::vector<Rgb> pixels;
    std::regex hex("#([0-9A-Fa-f]{2})([0-9A-Fa-f]{2})([0-9A-Fa-f]{2})");
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::smatch m;
        if (line.empty() || line[0] == '#' || !std::regex_search(line, m, hex))
            continue;
        pixels.push_back(Rgb{std::stoi(m[1], nullptr, 16), std::stoi(m[2], nullptr, 16), std::stoi(m[3], nullptr, 16)});
    }
    return pixels;
}

int CountDark(const std::vector<Rgb>& pixels)
{
    int dark = 0;
    for (const Rgb& p : pixels)
        dark += p.r < 100 && p.g < 100 && p.b < 100;
    return dark;
}

class KitDemoUnderXvfb : public testing::Test {
protected:
    void SetUp() override
    {
        fDir = fs::temp_directory_path() / ("kitdemo-e2e-" + std::to_string(getpid()));
        fs::create_directories(fDir);
        // Xvfb picks a free display number itself and writes it to the pipe, so
        // parallel tests never share or steal a display.
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        fXvfb = std::make_unique<Child>(std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen",
                                                                 "0", "1024x768x24", "-nolisten", "tcp"},
                                        std::vector<std::string>{});
        close(fds[1]);
        std::string number;
        pollfd waiting{fds[0], POLLIN, 0};
        while (poll(&waiting, 1, 20000) > 0) {
            char c;
            if (read(fds[0], &c, 1) != 1 || c == '\n')
                break;
            number += c;
        }
        close(fds[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start";
        fDisplay = ":" + number;
        ASSERT_TRUE(WaitUntil([&] {
            int status = 1;
            RunCommand("DISPLAY=" + fDisplay + " xdpyinfo >/dev/null 2>&1", &status);
            return status == 0;
        })) << "Xvfb does not answer on " << fDisplay;
    }

    void TearDown() override
    {
        fDemo.reset();
        fXvfb.reset();
        std::error_code ignored;
        fs::remove_all(fDir, ignored);
    }

    std::string X(const std::string& command) { return RunCommand("DISPLAY=" + fDisplay + " " + command + " 2>/dev/null"); }

    std::string Screenshot(const std::string& name)
    {
        std::string path = (fDir / name).string();
        X("import -window root '" + path + "'");
        return path;
    }

    std::string fDisplay;
    fs::path fDir;
    std::unique_ptr<Child> fXvfb;
    std::unique_ptr<Child> fDemo;
};

TEST_F(KitDemoUnderXvfb, ShowsDrawsAndReacts)
{
    fDemo = std::make_unique<Child>(std::vector<std::string>{DemoPath()},
                                    std::vector<std::string>{"DISPLAY=" + fDisplay});
    std::string window;
    ASSERT_TRUE(WaitUntil([&] {
        window = X("xdotool search --onlyvisible --name '^Kit Demo$'");
        return !window.empty();
    })) << "the demo window did not appear";
    window = window.substr(0, window.find('\n'));

    std::string info = X("xwininfo -id " + window);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(info, m, std::regex("Width: (\\d+)")));
    EXPECT_EQ(std::stoi(m[1]), 400);
    ASSERT_TRUE(std::regex_search(info, m, std::regex("Height: (\\d+)")));
    EXPECT_EQ(std::stoi(m[1]), 300);
    ASSERT_TRUE(std::regex_search(info, m, std::regex("Absolute upper-left X: +(-?\\d+)")));
    int left = std::stoi(m[1]);
    ASSERT_TRUE(std::regex_search(info, m, std::regex("Absolute upper-left Y: +(-?\\d+)")));
    int top = std::stoi(m[1]);
    EXPECT_NE(X("xprop -id " + window + " _NET_WM_NAME").find("\"Kit Demo\""), std::string::npos);

    // The first frame: the 1-pixel black line starts at (20, 30) and the bitmap's
    // top-left cell is yellow, the 10-pixel orange line runs around (120, 160).
    std::string before;
    ASSERT_TRUE(WaitUntil([&] {
        before = Screenshot("before.png");
        std::vector<Rgb> start = ReadPixels(before, left + 20, top + 30, 1, 1);
        return start.size() == 1 && start[0].r == 0 && start[0].g == 0 && start[0].b == 0;
    })) << "the first frame never showed";
    std::vector<Rgb> cell = ReadPixels(before, left + 256, top + 22, 1, 1);
    ASSERT_EQ(cell.size(), 1u);
    EXPECT_EQ(cell[0].r, 255);
    EXPECT_EQ(cell[0].g, 255);
    EXPECT_EQ(cell[0].b, 0);
    std::vector<Rgb> thick = ReadPixels(before, left + 120, top + 160, 1, 1);
    ASSERT_EQ(thick.size(), 1u);
    EXPECT_EQ(thick[0].r, 255);
    EXPECT_EQ(thick[0].g, 128);
    EXPECT_EQ(thick[0].b, 0);
    EXPECT_EQ(CountDark(ReadPixels(before, left + 15, top + 250, 200, 30)), 0);

    X("xdotool mousemove --window " + window + " 300 200 click 1");
    X("xdotool type --delay 20 'Hello'");
    ASSERT_TRUE(WaitUntil([&] {
        std::string after = Screenshot("after.png");
        std::vector<Rgb> dot = ReadPixels(after, left + 300, top + 200, 1, 1);
        bool dotShown = dot.size() == 1 && dot[0].r == 0 && dot[0].g == 0 && dot[0].b == 255;
        return dotShown && CountDark(ReadPixels(after, left + 15, top + 250, 200, 30)) > 40;
    })) << "the click or the typing did not show";
}

TEST(KitDemoWithoutDisplay, RefusesWithOneLine)
{
    fs::path dir = fs::temp_directory_path() / ("kitdemo-nodisplay-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::string errors = (dir / "stderr.txt").string();
    // A display number nobody serves: the first without a lock file or socket.
    int free = 1000 + int(getpid() % 800);
    while (fs::exists("/tmp/.X" + std::to_string(free) + "-lock") || fs::exists("/tmp/.X11-unix/X" + std::to_string(free)))
        free++;
    std::string display = ":" + std::to_string(free);
    Child demo({DemoPath()}, {"DISPLAY=" + display}, errors);
    int status = -1;
    ASSERT_TRUE(WaitUntil([&] { return demo.Exited(&status); })) << "the demo did not give up";
    EXPECT_EQ(status, 1);
    std::ifstream in(errors);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    fs::remove_all(dir);
}

}  // namespace
