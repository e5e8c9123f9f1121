// Drag and drop between the program and real file managers, as a person does it: the canvas
// held and dragged onto a folder window, which makes the program write a TGA file there; and
// a picture dragged out of a folder window onto the program, which shows it as the background.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

#include "FileManager.h"
#include "XSession.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const e2e::Rgb kRed {255, 0, 0};
const e2e::Rgb kGrey {216, 216, 216};
// Without a window manager the program's window content sits where it asked, at 100, 100, and
// the canvas at 101, 25 in it; the canvas's last column lies beyond the window's edge.
const int kCanvasLeft = 201;
const int kCanvasTop = 125;
const int kCanvasShownWidth = 500;
const int kCanvasHeight = 502;
// Beside the program's window, so that neither covers the other.
const e2e::ScreenRect kFileManagerFrame {720, 100, 540, 500};
// A point of the folder view with no item under it, in both file managers.
const int kFolderViewX = kFileManagerFrame.left + 350;
const int kFolderViewY = kFileManagerFrame.top + 300;

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::set<std::string> Entries(const std::string& folder)
{
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

e2e::Rgb PixelOf(const std::string& png, int x, int y)
{
    std::vector<e2e::Rgb> pixels = e2e::XSession::Pixels(png, x, y, 1, 1);
    return pixels.size() == 1 ? pixels[0] : e2e::Rgb {-1, -1, -1};
}

struct FileManagerCase
{
    const char* name;
    const char* binary;
    const char* titleSuffix;
    bool directSave = false; // takes the direct save rather than the file in the list
    const char* dropMenuKey = ""; // answers the menu it shows on a drop with this key
};

void PrintTo(const FileManagerCase& c, std::ostream* os)
{
    *os << c.name;
}

// The program, started in an X server of its own, with a runtime folder of its own in which
// its drags keep the files they offer (or, with `offerFiles` false, one in which no file can be
// made, so that its drags offer none).
class ProgramUnderX
{
protected:
    void StartProgram(bool offerFiles = true)
    {
        ASSERT_TRUE(x.IsUp());
        // The server names its display once it listens, but a server of another test that had
        // the same number and is still ending can hold the display's abstract socket for a
        // moment; clients connecting then fail. Wait until one gets through.
        ASSERT_TRUE(e2e::WaitUntil([&] {
            int status = -1;
            x.X("xdpyinfo >/dev/null 2>&1", &status);
            return status == 0;
        }));
        trace = x.Folder() + "/trace.txt";
        runtime = x.Folder() + "/runtime-gyrelle";
        fs::create_directories(runtime);
        fs::permissions(runtime, fs::perms::owner_all);
        program = x.Start({std::string(GYRELLE_BINARY_DIR) + "/gyrelle"}, trace,
            {"XDG_RUNTIME_DIR=" + (offerFiles ? runtime : std::string("/proc/self"))});
        ASSERT_TRUE(e2e::WaitUntil([&] { return !x.FindWindow("^Gyrelle v1.5$").empty(); }, 60s))
            << ReadFile(x.Folder() + "/stderr-gyrelle");
    }

    // Draws the default curve with "Draw!" and returns a screenshot that shows it.
    std::string DrawDefaultCurve()
    {
        x.X("xdotool mousemove 150 440 click 1");
        EXPECT_TRUE(e2e::WaitUntil([&] { return ReadFile(trace).find("'comp'") != std::string::npos; }, 60s))
            << ReadFile(trace);
        std::string canvasShot;
        EXPECT_TRUE(e2e::WaitUntil([&] {
            canvasShot = x.Screenshot("canvas.png");
            return PixelOf(canvasShot, kCanvasLeft + 400, kCanvasTop + 250) == kRed;
        }));
        return canvasShot;
    }

    // The files the program's drags offer in lists, in its runtime folder.
    std::set<std::string> OfferedFiles() const
    {
        std::set<std::string> files;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(runtime)) {
            if (entry.is_regular_file())
                files.insert(entry.path().filename().string());
        }
        return files;
    }

    // Presses on the canvas, holds the button until the program has started its drag (its
    // drag image shows, a quarter of a second after the press), then moves in small steps with
    // pauses to the target and releases there.
    void DragCanvasTo(int fromX, int fromY, int toX, int toY)
    {
        x.X("xdotool mousemove " + std::to_string(fromX) + " " + std::to_string(fromY));
        x.X("xdotool mousedown 1");
        const bool started = e2e::WaitUntil([&] { return !x.FindWindow("^drag image$").empty(); });
        const int steps = 20;
        for (int i = 1; started && i <= steps; i++) {
            x.X("xdotool mousemove " + std::to_string(fromX + (toX - fromX) * i / steps) + " "
                + std::to_string(fromY + (toY - fromY) * i / steps));
            std::this_thread::sleep_for(50ms);
        }
        std::this_thread::sleep_for(500ms);
        x.X("xdotool mouseup 1");
        ASSERT_TRUE(started) << "holding the button on the canvas started no drag";
    }

    // What the file manager and its D-Bus session wrote on standard error.
    std::string FileManagerLog() const { return ReadFile(x.Folder() + "/stderr-dbus-run-session"); }

    e2e::XSession x;
    e2e::Child* program = nullptr;
    std::string trace;
    std::string runtime;
};

class DragAndDropUnderX : public ProgramUnderX, public testing::TestWithParam<FileManagerCase>
{
protected:
    void SetUp() override
    {
        if (!e2e::FileManager::Installed(GetParam().binary))
            GTEST_SKIP() << GetParam().binary << " is not installed (scripts/install-deps installs it)";
        StartProgram(!GetParam().directSave);
    }

    std::unique_ptr<e2e::FileManager> StartFileManager(const std::string& folder)
    {
        fs::create_directories(folder);
        return std::make_unique<e2e::FileManager>(x, GetParam().binary, GetParam().titleSuffix, folder);
    }
};

// The canvas dragged out onto every common file manager: each takes the road it prefers.
class CanvasDraggedOutUnderX : public DragAndDropUnderX
{
};

TEST_P(CanvasDraggedOutUnderX, CanvasDroppedOnAFolderWindowIsWrittenThereAsTga)
{
    const std::string canvasShot = DrawDefaultCurve();
    ASSERT_FALSE(HasFailure());

    const std::string folder = x.Folder() + "/gyrelle-drop";
    std::unique_ptr<e2e::FileManager> manager = StartFileManager(folder);
    ASSERT_TRUE(manager->Place(kFileManagerFrame)) << FileManagerLog();

    // The menu opens at the drop point; its first row, mostly as white as an empty folder
    // view, is told from it by its text.
    auto dropArea = [&](const std::string& png) {
        return e2e::XSession::Pixels(png, kFolderViewX, kFolderViewY, 120, 40);
    };
    const std::vector<e2e::Rgb> belowDrop = dropArea(x.Screenshot("before-drop.png"));
    DragCanvasTo(kCanvasLeft + 250, kCanvasTop + 250, kFolderViewX, kFolderViewY);
    if (GetParam().dropMenuKey[0] != '\0') {
        // The menu shows at the drop point, above the folder window.
        ASSERT_TRUE(e2e::WaitUntil([&] { return dropArea(x.Screenshot("drop-menu.png")) != belowDrop; }));
        std::this_thread::sleep_for(500ms);
        x.X(std::string("xdotool key ") + GetParam().dropMenuKey);
    }

    // The file is named after the clip name with the extension of what it holds, so that
    // ImageMagick, told nothing, reads it as TGA.
    const std::string file = folder + "/Gyrelle Bitmap.tga";
    ASSERT_TRUE(e2e::WaitUntil([&] { return fs::exists(file); }, 30s))
        << "folder holds: " << testing::PrintToString(Entries(folder)) << "\n"
        << FileManagerLog();
    EXPECT_EQ(Entries(folder), std::set<std::string> {"Gyrelle Bitmap.tga"});
    EXPECT_EQ(e2e::Run("identify -format '%m %wx%h' '" + file + "' 2>&1"), "TGA 501x502");
    const std::string picture = x.Folder() + "/dropped.png";
    ASSERT_EQ(e2e::Run("convert '" + file + "' -alpha off '" + picture + "' 2>&1"), "");

    EXPECT_EQ(PixelOf(picture, 400, 250), kRed);
    EXPECT_EQ(PixelOf(picture, 250, 250), kGrey);
    // Every pixel the screen showed of the canvas, and the column beyond the window's edge, which
    // the default curve does not reach.
    const std::vector<e2e::Rgb> written
        = e2e::XSession::Pixels(picture, 0, 0, kCanvasShownWidth, kCanvasHeight);
    const std::vector<e2e::Rgb> shown
        = e2e::XSession::Pixels(canvasShot, kCanvasLeft, kCanvasTop, kCanvasShownWidth, kCanvasHeight);
    ASSERT_EQ(written.size(), size_t(kCanvasShownWidth * kCanvasHeight));
    EXPECT_TRUE(written == shown) << "the file holds another picture than the canvas showed";
    const std::vector<e2e::Rgb> lastColumn = e2e::XSession::Pixels(picture, 500, 0, 1, kCanvasHeight);
    ASSERT_EQ(lastColumn.size(), size_t(kCanvasHeight));
    EXPECT_EQ(std::count(lastColumn.begin(), lastColumn.end(), kGrey), kCanvasHeight);

    // The others copy the file the program wrote into its own folder, which stays there for
    // them until the next drag. Where the program can offer no such file, the one that takes
    // direct save has it write the file into the folder.
    if (GetParam().directSave)
        return;
    EXPECT_EQ(OfferedFiles(), std::set<std::string> {"Gyrelle Bitmap.tga"});
    // Quitting removes it.
    x.X("xdotool mousemove 400 300 key ctrl+q");
    int status = -1;
    ASSERT_TRUE(e2e::WaitUntil([&] { return program->Exited(&status); }));
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(OfferedFiles().empty()) << testing::PrintToString(OfferedFiles());
    EXPECT_TRUE(fs::is_empty(runtime));
}

TEST_P(DragAndDropUnderX, PictureDraggedFromAFolderWindowBecomesTheBackground)
{
    const std::string folder = x.Folder() + "/gyrelle-pictures";
    std::unique_ptr<e2e::FileManager> manager = StartFileManager(folder);
    ASSERT_TRUE(manager->Place(kFileManagerFrame)) << FileManagerLog();

    const e2e::Rgb colour {12, 200, 90};
    const std::string file = folder + "/green.png";
    int itemX = 0, itemY = 0;
    // Written under a hidden name and renamed, so that the folder window shows it only whole.
    ASSERT_TRUE(manager->NewItem(
        [&] {
            e2e::Run("convert -size 64x48 'xc:rgb(12,200,90)' '" + folder + "/.green.png' && mv '" + folder
                + "/.green.png' '" + file + "'");
        },
        &itemX, &itemY));

    x.Drag(itemX, itemY, kCanvasLeft + 250, kCanvasTop + 250);

    std::string shot;
    ASSERT_TRUE(e2e::WaitUntil(
        [&] {
            shot = x.Screenshot("background.png");
            return PixelOf(shot, kCanvasLeft + 100, kCanvasTop + 75) == colour;
        },
        30s))
        << ReadFile(trace);
    const std::vector<e2e::Rgb> canvas
        = e2e::XSession::Pixels(shot, kCanvasLeft, kCanvasTop, kCanvasShownWidth, kCanvasHeight);
    ASSERT_EQ(canvas.size(), size_t(kCanvasShownWidth * kCanvasHeight));
    EXPECT_EQ(std::count(canvas.begin(), canvas.end(), colour), kCanvasShownWidth * kCanvasHeight);
    const std::string text = ReadFile(trace);
    EXPECT_NE(text.find("'DATA'"), std::string::npos) << text;
    EXPECT_NE(text.find("entry_ref(\"" + folder + "\", \"green.png\")"), std::string::npos) << text;
}

// GIMP takes the file in the list and opens it as an image of its own.
class GimpUnderX : public ProgramUnderX, public testing::Test
{
protected:
    void SetUp() override
    {
        if (!e2e::FileManager::Installed("gimp"))
            GTEST_SKIP() << "gimp is not installed (scripts/install-deps installs it)";
        StartProgram();
    }
};

TEST_F(GimpUnderX, CanvasDroppedOnGimpOpensAnImageWindowOfThePicture)
{
    DrawDefaultCurve();
    ASSERT_FALSE(HasFailure());
    e2e::FileManager gimp(x, {"gimp", "--no-splash", "--new-instance"}, "^GNU Image Manipulation Program$");
    ASSERT_TRUE(gimp.Place(kFileManagerFrame)) << FileManagerLog();
    DragCanvasTo(kCanvasLeft + 250, kCanvasTop + 250, kFolderViewX, kFolderViewY);
    // The title names the image and its size.
    EXPECT_TRUE(e2e::WaitUntil([&] { return !x.FindWindow("Gyrelle Bitmap.*501x502").empty(); }, 60s))
        << FileManagerLog();
}

auto CaseName
    = [](const testing::TestParamInfo<FileManagerCase>& info) { return std::string(info.param.name); };

INSTANTIATE_TEST_SUITE_P(FileManagers, DragAndDropUnderX,
    testing::Values(
        FileManagerCase {"Thunar", "thunar", " - Thunar"}, FileManagerCase {"Pcmanfm", "pcmanfm", ""}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(FileManagers, CanvasDraggedOutUnderX,
    testing::Values(FileManagerCase {"Thunar", "thunar", " - Thunar"},
        FileManagerCase {"Pcmanfm", "pcmanfm", ""}, FileManagerCase {"Caja", "caja", ""},
        FileManagerCase {"Nemo", "nemo", "", true}, FileManagerCase {"Nautilus", "nautilus", ""},
        FileManagerCase {"Dolphin", "dolphin", "", false, "c"}),
    CaseName);

} // namespace
