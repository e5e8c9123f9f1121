#include "FileManager.h"

#include <cstdio>
#include <filesystem>
#include <thread>

#include <sys/stat.h>

namespace e2e {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

    // The status bar, whose text follows the folder's contents, is about this high in both.
    const int kStatusBarHeight = 40;

    // The box of the pixels that differ between two pictures of the same size, as ImageMagick
    // gives it: "WxH+X+Y", with a width of 0 when they are the same.
    bool DifferenceBox(const std::string& a, const std::string& b, ScreenRect* box)
    {
        std::string text = Run("convert '" + a + "' '" + b
            + "' -compose difference -composite -threshold 0 -format '%@' info: 2>/dev/null");
        return std::sscanf(text.c_str(), "%dx%d+%d+%d", &box->width, &box->height, &box->left, &box->top)
            == 4;
    }

} // namespace

FileManager::FileManager(
    XSession& x, const std::string& binary, const std::string& titleSuffix, const std::string& folder)
    : FileManager(x, {binary, folder}, "^" + fs::path(folder).filename().string() + titleSuffix + "$")
{
}

FileManager::FileManager(XSession& x, const std::vector<std::string>& command, const std::string& titleRegex)
    : fX(x)
    , fTitle(titleRegex)
{
    const std::string home = x.Folder() + "/home-" + command.front();
    for (const char* sub : {"", "/config", "/cache", "/data", "/runtime"})
        fs::create_directories(home + sub);
    chmod((home + "/runtime").c_str(), 0700);
    std::vector<std::string> argv {"dbus-run-session", "--"};
    argv.insert(argv.end(), command.begin(), command.end());
    x.Start(argv, "",
        {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config", "XDG_CACHE_HOME=" + home + "/cache",
            "XDG_DATA_HOME=" + home + "/data", "XDG_RUNTIME_DIR=" + home + "/runtime", "NO_AT_BRIDGE=1"});
}

bool FileManager::Installed(const std::string& binary)
{
    int status = -1;
    Run("command -v '" + binary + "' >/dev/null 2>&1", &status);
    return status == 0;
}

bool FileManager::Place(const ScreenRect& frame)
{
    if (!WaitUntil([&] { return !(fWindow = fX.FindWindow(fTitle)).empty(); }, 60s))
        return false;
    fFrame = frame;
    const std::string expected = "Absolute upper-left X:  " + std::to_string(frame.left)
        + "\n  Absolute upper-left Y:  " + std::to_string(frame.top) + "\n";
    const std::string size
        = "Width: " + std::to_string(frame.width) + "\n  Height: " + std::to_string(frame.height) + "\n";
    return WaitUntil([&] {
        fX.X("xdotool windowmove " + fWindow + " " + std::to_string(frame.left) + " "
            + std::to_string(frame.top) + " windowsize " + fWindow + " " + std::to_string(frame.width) + " "
            + std::to_string(frame.height));
        std::string info = fX.X("xwininfo -id " + fWindow);
        return info.find(expected) != std::string::npos && info.find(size) != std::string::npos;
    });
}

std::string FileManager::Crop(const std::string& shot) const
{
    const std::string cropped = shot + ".view.png";
    Run("convert '" + shot + "' -crop " + std::to_string(fFrame.width) + "x"
        + std::to_string(fFrame.height - kStatusBarHeight) + "+" + std::to_string(fFrame.left) + "+"
        + std::to_string(fFrame.top) + " +repage '" + cropped + "' 2>/dev/null");
    return cropped;
}

bool FileManager::NewItem(const std::function<void()>& change, int* x, int* y)
{
    fX.X("xdotool mousemove 5 5");
    auto shot = [&] { return Crop(fX.Screenshot("file-manager-" + std::to_string(fShots++) + ".png")); };
    // The view is drawn once the window shows; wait until it holds still before the change.
    std::string before = shot();
    ScreenRect box;
    if (!WaitUntil(
            [&] {
                std::string next = shot();
                bool still = DifferenceBox(before, next, &box) && box.width == 0;
                before = next;
                return still;
            },
            30s)) {
        return false;
    }
    change();
    // The item shows, perhaps first with a plain icon and then with a thumbnail: wait until two
    // looks in a row give the same box.
    ScreenRect last;
    std::string previous = before;
    bool found = WaitUntil(
        [&] {
            std::this_thread::sleep_for(200ms);
            std::string next = shot();
            ScreenRect settled;
            if (!DifferenceBox(before, next, &box) || box.width == 0
                || !DifferenceBox(previous, next, &settled))
                return false;
            previous = next;
            bool same = settled.width == 0 && box.left == last.left && box.top == last.top
                && box.width == last.width && box.height == last.height;
            last = box;
            return same;
        },
        30s);
    if (!found)
        return false;
    // The icon is above the item's label.
    *x = fFrame.left + box.left + box.width / 2;
    *y = fFrame.top + box.top + box.height / 3;
    return true;
}

} // namespace e2e
