// Background pictures loaded from the open panel and by drops and removed from both menus; the
// save panel's format menu and settings windows; saving the picture in every format, read back
// by ImageMagick.
#include <Errors.h>
#include <MessageFilter.h>
#include <TranslatorRoster.h>
#include <TypeConstants.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <set>
#include <sys/wait.h>
#include <vector>

#include "HeadlessDisplay.h"
#include "MenuDriver.h"
#include "ProgramFixture.h"
#include "TranslatorSavePanel.h"

namespace {

namespace fs = std::filesystem;

// The helpers find a window by its exact title: the menu, click and view calls take one of these
// strings, and Shown compares it for equality. A title changed in the program has to change here
// too, or the lookups find no window.
const char* const kMainTitle = "Gyrelle v1.5";
const char* const kOpenTitle = "Open";
const char* const kSaveTitle = "Save Image";
const char* const kSettingsTitle = "Translator Settings";

// What the canvas shows when no picture is loaded and no background colour was chosen from the
// menu; the failed-load tests expect the canvas to stay this colour.
const rgb_color kGrey {216, 216, 216, 255};
// No two of the four picture colours share a value in any channel, so one picture on the canvas
// can't be counted as another. Keep that true when changing them.
const rgb_color kTeal {0, 128, 128, 255};
const rgb_color kOrange {250, 140, 10, 255};
const rgb_color kPlum {120, 40, 90, 255};
const rgb_color kLime {160, 230, 20, 255};

// Alpha is left out, as in CanvasCount, so colours that differ only there count as the same.
bool SameRgb(rgb_color a, rgb_color b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// A folder of its own for each test, removed with everything in it afterwards.
class ScratchFolder
{
public:
    ScratchFolder()
    {
        // mkdtemp replaces the six X's in place, so the pattern has to be a writable string and
        // holds the real path afterwards. If it fails, fPath stays empty, which SetUp checks.
        std::string pattern = (fs::temp_directory_path() / "gyrelle-exchange-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            fPath = pattern;
    }
    ~ScratchFolder()
    {
        // The overload with an error code doesn't throw on a failed removal; an exception leaving
        // a destructor would end the whole test run.
        std::error_code ignored;
        if (!fPath.empty())
            fs::remove_all(fPath, ignored);
    }
    // A copy would remove the folder in its own destructor while the original is still in use.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& Path() const { return fPath; }
    std::string operator/(const std::string& name) const { return fPath + "/" + name; }

private:
    std::string fPath;
};

std::string Contents(const std::string& path)
{
    // A file that can't be opened gives an empty string, not an error. Two unreadable files would
    // therefore compare equal, which is why the saving tests first assert that the contents they
    // compare against aren't empty.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteContents(const std::string& path, const std::string& contents)
{
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // program can read the file right after. An existing file is truncated first.
    std::ofstream(path, std::ios::binary) << contents;
}

std::set<std::string> Entries(const std::string& folder)
{
    // A set makes the comparison independent of the order in which the directory is listed. Since
    // it holds whatever lies directly in the folder, a temporary file left behind by a save shows
    // up in it.
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Runs a shell command and returns what it wrote on standard output and error.
std::string Shell(const std::string& command, int* status = nullptr)
{
    std::string output;
    // The redirection merges standard error into the pipe. DifferingPixels depends on it, because
    // ImageMagick's compare prints its count there and not on standard output.
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        // -1 stands for a command that could not be started or did not exit by itself, and can't
        // be mistaken for an exit status, which lies between 0 and 255.
        if (status != nullptr)
            *status = -1;
        return output;
    }
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        output.append(buffer, got);
    // The output is read to its end before pclose waits for the command; waiting first could hang
    // on a command blocked by a full pipe.
    int result = pclose(pipe);
    if (status != nullptr)
        *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    return output;
}

std::string Quoted(const std::string& path)
{
    // Single quotes keep spaces and shell characters in the path literal. The path itself must not
    // contain a single quote.
    return "'" + path + "'";
}

// ImageMagick's name of the file's format and its size: "PNG 501 502".
std::string Identify(const std::string& path)
{
    return Shell("identify -format '%m %w %h' " + Quoted(path));
}

// How many pixels of two pictures differ, as ImageMagick counts them; its message when it
// can't compare them.
std::string DifferingPixels(const std::string& a, const std::string& b)
{
    // "null:" throws away the picture of the differences, so just the count is left. Identical
    // pictures give the string "0".
    return Shell("compare -metric AE " + Quoted(a) + " " + Quoted(b) + " null:");
}

// Writes a picture as a PNG file, each pixel coloured by `colour`.
void WritePicture(const std::string& path, int32 width, int32 height,
    const std::function<rgb_color(int32 x, int32 y)>& colour)
{
    HeadlessImage image;
    image.width = width;
    image.height = height;
    // The cast comes first so that the product is computed in size_t and not in 32 bits.
    image.bits.resize(size_t(width) * height * 4);
    for (int32 y = 0; y < height; y++) {
        for (int32 x = 0; x < width; x++) {
            const rgb_color c = colour(x, y);
            // Rows follow each other without padding, four bytes a pixel in the order blue, green,
            // red, alpha. In a picture 40 wide, pixel (3, 2) starts at byte (2 * 40 + 3) * 4 =
            // 332.
            uint8* pixel = &image.bits[(size_t(y) * width + x) * 4];
            pixel[0] = c.blue;
            pixel[1] = c.green;
            pixel[2] = c.red;
            pixel[3] = 255;
        }
    }
    // A failed ASSERT leaves just this function, not the calling test, which goes on and fails
    // later for want of the file. The same holds for the other helpers that use ASSERT.
    ASSERT_EQ(HeadlessScreen::WritePng(image, path), B_OK) << path;
}

void WriteSolidPicture(const std::string& path, rgb_color colour)
{
    // 40 by 30 is smaller than the canvas in both directions, so a solid canvas afterwards shows
    // that the picture was stretched.
    WritePicture(path, 40, 30, [&](int32, int32) { return colour; });
}

// The output format that the save panel offers for each translator, in the roster's order.
struct OfferedFormat
{
    translator_id id;
    uint32 type;
    std::string name;
};

std::vector<OfferedFormat> OfferedFormats()
{
    // The list is worked out from the live roster and not written down, so it also holds after
    // FailingSaveTest has added its translator to the same roster.
    std::vector<OfferedFormat> offered;
    BTranslatorRoster* roster = BTranslatorRoster::Default();
    translator_id* ids = nullptr;
    int32 count = 0;
    roster->GetAllTranslators(&ids, &count);
    for (int32 i = 0; i < count; i++) {
        const translation_format* formats = nullptr;
        int32 formatCount = 0;
        if (roster->GetOutputFormats(ids[i], &formats, &formatCount) != B_OK)
            continue;
        for (int32 f = 0; f < formatCount; f++) {
            // The plain bitmap format is passed over, because it is the translators' common
            // exchange format and not a file format to save in. The break keeps the first match,
            // which gives at most one entry for a translator.
            if (formats[f].group == B_TRANSLATOR_BITMAP && formats[f].type != B_TRANSLATOR_BITMAP) {
                offered.push_back({ids[i], formats[f].type, formats[f].name});
                break;
            }
        }
    }
    // The array of ids belongs to the caller of GetAllTranslators. The format arrays belong to
    // their translators and must not be freed here.
    delete[] ids;
    return offered;
}

OfferedFormat FormatNamed(const std::string& name)
{
    for (const OfferedFormat& format : OfferedFormats()) {
        if (format.name == name)
            return format;
    }
    // ASSERT can't be used in a function that returns a value, so the failure is recorded and an
    // empty format is returned; the caller's comparisons then fail as well.
    ADD_FAILURE() << "no format " << name;
    return {};
}

// Keeps a copy of every SAVE_PANEL_DONE that reaches the main window, then lets it through.
// It runs in the window's thread with the window locked; read `seen` with the lock held.
class SaveMessageWatch : public BMessageFilter
{
public:
    // Passing the code to the base class limits the filter to SAVE_PANEL_DONE messages. The vector
    // is borrowed, so it has to live as long as the filter is installed.
    explicit SaveMessageWatch(std::vector<BMessage>* seen)
        : BMessageFilter(SAVE_PANEL_DONE)
        , fSeen(seen)
    {
    }

    filter_result Filter(BMessage* message, BHandler**) override
    {
        // The looper deletes a message once it has been dispatched, so a kept pointer would
        // dangle.
        fSeen->push_back(*message);
        return B_DISPATCH_MESSAGE;
    }

private:
    std::vector<BMessage>* fSeen;
};

class ImageExchangeTest : public ProgramTest
{
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        // With an empty path, folder / "teal.png" would name "/teal.png" in the root directory. A
        // fatal failure in SetUp keeps the test's body from running, so nothing is written there.
        ASSERT_FALSE(folder.Path().empty());
    }

    static HeadlessScreen& Screen() { return harness::HeadlessDisplay::Screen(); }

    BPoint CanvasOnScreen(BPoint canvasPoint)
    {
        // Drops and mouse clicks take screen coordinates, while the tests think in canvas pixels:
        // the view's top left corner on the screen is added to the point.
        return person.windows.ViewFrameOnScreen("Drawing", kMainTitle).LeftTop() + canvasPoint;
    }

    std::string PanelFolder(BFilePanel* panel)
    {
        entry_ref ref;
        panel->GetPanelDirectory(&ref);
        // An entry_ref here holds the parent folder and the last name separately. A folder
        // directly under the root has the parent "/", and joining it as usual would give "//tmp"
        // in place of "/tmp", which would not equal the path it is compared with.
        return ref.directory == "/" ? "/" + ref.name : ref.directory + "/" + ref.name;
    }

    // Replaces the text of a panel's field as a person does: a click into it, Ctrl+A, typing.
    void TypeIntoField(const char* field, const char* panelTitle, const std::string& text)
    {
        ASSERT_TRUE(person.ClickView(field, panelTitle));
        bool focused = false;
        ASSERT_TRUE(person.windows.WithView(
            field, [&](BView* view) { focused = view->IsFocus(); }, panelTitle));
        // Typed keys go to the view with the focus. Without this check, Ctrl+A and the text could
        // land in another view, and the failure would show up far from its cause.
        ASSERT_TRUE(focused) << field << " did not take the focus from the click";
        person.Shortcut('a');
        person.Type(text);
    }

    // Clicks the middle of a view without waiting until the program is idle: what the click
    // starts may hold a window in an alert.
    void ClickWithoutWaiting(const char* view, const char* windowTitle)
    {
        const BRect frame = person.windows.ViewFrameOnScreen(view, windowTitle);
        ASSERT_TRUE(frame.IsValid()) << view;
        // The middle is cut to whole pixels: a view from 10 to 85 has its middle at 47.5 and is
        // clicked at 47.
        person.mouse.Click(BPoint(int(frame.left + frame.Width() / 2), int(frame.top + frame.Height() / 2)));
    }

    // Clicks a button of the alert with `text`, not waiting either: another alert may follow.
    void PressInAlert(const std::string& label, const std::string& text)
    {
        harness::AlertInfo alert;
        ASSERT_TRUE(alerts.WaitForAlert(&alert, text));
        // The button is clicked through its frame, and the function returns without waiting for
        // the alert to close. FailedTranslationLeavesTheOldFileWholeAndASecondSaveWorks needs
        // this, since its "Replace" leads straight to the next alert.
        for (const harness::AlertButtonInfo& button : alert.buttons) {
            if (button.label == label) {
                const BRect& f = button.frame;
                person.mouse.Click(BPoint(int(f.left + f.Width() / 2), int(f.top + f.Height() / 2)));
                return;
            }
        }
        FAIL() << "no button " << label << " in " << alert.text;
    }

    // Shows the open panel with the menu item at `menuPath` and opens the file `leaf` of the
    // test's folder: the folder's path typed into the folder field and the file picked by
    // typing its first letters, or the file's whole path typed there; then "Open". What
    // follows (the picture shown, an alert) is the caller's to wait for.
    void OpenFromPanel(const std::string& menuPath, const std::string& leaf, bool typeWholePath)
    {
        ASSERT_TRUE(menus.Invoke(menuPath, kMainTitle));
        ASSERT_TRUE(person.WaitIdle());
        ASSERT_TRUE(window->openpanel->IsShowing());
        if (typeWholePath) {
            TypeIntoField("folder field", kOpenTitle, folder / leaf + "\n");
            ASSERT_TRUE(person.WaitIdle());
        } else {
            // The newline is the Enter that makes the panel go to the typed folder. The wait after
            // it lets the panel settle there before letters are typed to pick a file.
            TypeIntoField("folder field", kOpenTitle, folder.Path() + "\n");
            ASSERT_TRUE(person.WaitIdle());
            // Three letters have to be enough to tell the file from the others in the folder:
            // "tea", "ora" and "plu" are. A new test file with the same beginning would make the
            // choice ambiguous.
            person.Type(leaf.substr(0, 3));
            ASSERT_TRUE(person.WaitIdle());
        }
        // Both ways of choosing end in the test's folder: typing a file's whole path moves the
        // panel to the folder that holds it.
        EXPECT_EQ(PanelFolder(window->openpanel), folder.Path());
        ClickWithoutWaiting("default button", kOpenTitle);
    }

    // Shows the save panel with "Save As...", chooses `format` (unless empty), goes to `where`
    // and types `name` and Enter into the name field. What follows (the save, an alert) is
    // the caller's to wait for.
    void SaveThroughPanel(
        const std::string& name, const std::string& format = "", const std::string& where = "")
    {
        ASSERT_TRUE(menus.Invoke("File/Save As...", kMainTitle));
        ASSERT_TRUE(person.WaitIdle());
        ASSERT_TRUE(window->savepanel->IsShowing());
        if (!format.empty()) {
            ASSERT_TRUE(menus.ChooseFromField("FormatMenuField", format, kSaveTitle));
        }
        // Read before the save starts, so that a caller who passes no format can check which one
        // the panel had kept from its last use.
        shownFormat = menus.FieldText("FormatMenuField", kSaveTitle);
        if (!format.empty()) {
            ASSERT_EQ(shownFormat, format);
        }
        const std::string target = where.empty() ? folder.Path() : where;
        TypeIntoField("folder field", kSaveTitle, target + "\n");
        ASSERT_TRUE(person.WaitIdle());
        // The comparison is by text, so `where` has to be written as PanelFolder writes it,
        // without a slash at the end.
        ASSERT_EQ(PanelFolder(window->savepanel), target);
        // The name comes last because its newline confirms the panel and starts the save; format
        // and folder must be settled by then.
        TypeIntoField("text view", kSaveTitle, name + "\n");
    }

    // Saves and waits until the file is written.
    void Save(const std::string& name, const std::string& format = "")
    {
        // Meant for a name not yet in the folder. Over an existing file the panel asks before
        // replacing it, and this function doesn't answer: the open question would be reported
        // below as a failure.
        SaveThroughPanel(name, format);
        ASSERT_TRUE(person.WaitIdle());
        EXPECT_FALSE(window->savepanel->IsShowing());
        for (const harness::AlertInfo& alert : alerts.OpenAlerts())
            ADD_FAILURE() << "alert: " << alert.text;
    }

    // Waits for the program's one-button alert with `text`, checks it and presses "OK".
    void AnswerAlert(const std::string& text)
    {
        harness::AlertInfo alert;
        ASSERT_TRUE(alerts.WaitForAlert(&alert, text));
        // WaitForAlert also accepts part of a text, as the tests use it with "already exists", so
        // the whole text is compared here.
        EXPECT_EQ(alert.text, text);
        EXPECT_EQ(alert.title, "");
        ASSERT_EQ(alert.buttons.size(), 1u);
        EXPECT_EQ(alert.buttons[0].label, "OK");
        ASSERT_TRUE(alerts.Press("OK", text));
        // Besides waiting for the answered alert to close, this catches a second alert that stays
        // open behind it.
        ASSERT_TRUE(alerts.WaitForNoAlert());
        ASSERT_TRUE(person.WaitIdle());
    }

    void Drop(BPoint screen, const std::vector<std::string>& paths)
    {
        Screen().DropFiles(screen, paths);
        // A file that can't be read ends in an alert, which holds the window, so the wait accepts
        // either a settled program or an alert.
        ASSERT_TRUE(SettleOrAlert());
    }

    // How many pixels of the canvas's picture within `area` have exactly `colour`.
    int32 CanvasCount(BRect area, rgb_color colour)
    {
        // The pixels are counted with the window locked, so that the picture can't be replaced or
        // drawn into half-way through.
        return Locked([&] {
            const BBitmap* image = window->Drawing->image;
            const uint8* bits = static_cast<const uint8*>(image->Bits());
            int32 count = 0;
            for (int32 y = int32(area.top); y <= int32(area.bottom); y++) {
                for (int32 x = int32(area.left); x <= int32(area.right); x++) {
                    // The row length comes from the bitmap, since it may be more than four bytes
                    // times the width. Both edges of the area are included, as in Area.
                    const uint8* p = bits + y * image->BytesPerRow() + x * 4;
                    // The comparison is exact, with no tolerance, and its result is added as 0 or
                    // 1. A single blended pixel is enough to make a count fall short of the area.
                    count += p[2] == colour.red && p[1] == colour.green && p[0] == colour.blue;
                }
            }
            return count;
        });
    }

    // A BRect's width is the distance between its edge pixels, one less than the number of pixels.
    // For (0, 0, 124, 501) that gives 125 * 502 = 62750.
    static int32 Area(BRect r) { return (r.IntegerWidth() + 1) * (r.IntegerHeight() + 1); }

    void ExpectCanvasAll(rgb_color colour)
    {
        const BRect all = DrawView::ImageBounds();
        EXPECT_EQ(CanvasCount(all, colour), Area(all));
    }

    // "Remove" of the Background menu and "Delete layer" of the Layers menu's Background entry.
    std::pair<bool, bool> RemovalItemsEnabled()
    {
        harness::MenuItemState remove, deleteLayer;
        EXPECT_TRUE(menus.Item("Background/Remove", &remove, kMainTitle));
        EXPECT_TRUE(menus.Item("Layers/Background/Delete layer", &deleteLayer, kMainTitle));
        // The Background menu's item comes first in the pair. Both are read separately because
        // they are two menu items that have to be switched together.
        return {remove.enabled, deleteLayer.enabled};
    }

    BBitmap* Picture()
    {
        // The lock is released on return. The pointer serves to tell whether the canvas still
        // holds the same picture; read through it just while the program is idle, and don't delete
        // it.
        return Locked([&] { return window->Drawing->bgimage; });
    }

    // The shown windows with this title, top-most first.
    std::vector<HeadlessWindow> Shown(const std::string& title)
    {
        std::vector<HeadlessWindow> shown;
        for (const HeadlessWindow& w : Screen().Windows()) {
            if (w.visible && w.title == title)
                shown.push_back(w);
        }
        // The order of the screen's window list is kept, so element 0 is the one in front.
        return shown;
    }

    // Writes the canvas's picture as a PNG file, opaque, as the reference for lossless saves.
    void WriteCanvasReference(const std::string& path)
    {
        HeadlessImage image;
        Locked([&] {
            const BBitmap* canvas = window->Drawing->image;
            image.width = canvas->Bounds().IntegerWidth() + 1;
            image.height = canvas->Bounds().IntegerHeight() + 1;
            image.bits.resize(size_t(image.width) * image.height * 4);
            // Rows are copied one by one because the canvas's rows may have padding at their end,
            // while the picture to be written has none.
            for (int32 y = 0; y < image.height; y++) {
                std::memcpy(&image.bits[size_t(y) * image.width * 4],
                    static_cast<const uint8*>(canvas->Bits()) + y * canvas->BytesPerRow(),
                    size_t(image.width) * 4);
            }
        });
        // Byte 3 of each pixel is alpha. Setting it to 255 keeps ImageMagick from counting a
        // difference in transparency as a difference in the picture.
        for (size_t i = 3; i < image.bits.size(); i += 4)
            image.bits[i] = 255;
        ASSERT_EQ(HeadlessScreen::WritePng(image, path), B_OK);
    }

    ScratchFolder folder;
    // What the save panel's "Format:" field showed when SaveThroughPanel last confirmed it.
    std::string shownFormat;
    // The SAVE_PANEL_DONE messages a SaveMessageWatch saw; it outlives the window.
    std::vector<BMessage> savesSeen;
    harness::MenuDriver menus;
    harness::AlertDriver alerts;
};

// ---- Loading and removing the background picture

TEST_F(ImageExchangeTest, EachLoadItemShowsTheOpenPanelAndTheChosenPictureFillsTheCanvas)
{
    struct Case
    {
        const char* menuPath;
        const char* leaf;
        rgb_color colour;
        bool typeWholePath;
    };
    // The cases run in one program, so from the second on a new picture replaces the one before
    // it. A different colour for each shows that the canvas took the new one.
    const Case cases[] = {
        {"File/Open as background...", "teal.png", kTeal, false},
        {"Background/Load image...", "orange.png", kOrange, true},
        {"Layers/Background/Load image...", "plum.png", kPlum, false},
    };
    for (const Case& c : cases)
        WriteSolidPicture(folder / c.leaf, c.colour);
    // Both items have to be disabled at the start, or finding them enabled after a load would
    // prove nothing.
    ASSERT_EQ(RemovalItemsEnabled(), std::make_pair(false, false));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.menuPath);
        OpenFromPanel(c.menuPath, c.leaf, c.typeWholePath);
        ASSERT_TRUE(person.WaitIdle());
        EXPECT_FALSE(window->openpanel->IsShowing());
        EXPECT_TRUE(alerts.OpenAlerts().empty());
        ASSERT_NE(Picture(), nullptr);
        EXPECT_EQ(Picture()->Bounds(), BRect(0, 0, 39, 29));
        ExpectCanvasAll(c.colour);
        EXPECT_EQ(RemovalItemsEnabled(), std::make_pair(true, true));
    }
}

TEST_F(ImageExchangeTest, PictureIsStretchedOrShrunkOverTheWholeCanvas)
{
    struct Case
    {
        const char* leaf;
        int32 width, height;
        rgb_color left, right;
    };
    const Case cases[] = {
        {"small-solid.png", 40, 30, kTeal, kTeal},
        {"large-solid.png", 1200, 900, kOrange, kOrange},
        {"tiny-halves.png", 2, 1, kPlum, kLime},
        {"large-halves.png", 1000, 400, kLime, kTeal},
    };
    // A quarter of the canvas at each side takes the colour of its half whether the picture
    // is stretched or shrunk.
    const BRect leftQuarter(0, 0, 124, 501);
    // The canvas is 501 pixels wide, so columns 0 to 124 and 376 to 500 are 125 each. The columns
    // between them are not checked, which leaves room for how scaling treats the border of the two
    // halves.
    const BRect rightQuarter(376, 0, 500, 501);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leaf);
        // The first half of the columns gets the left colour: of two columns, column 0; of 1000,
        // columns 0 to 499.
        WritePicture(folder / c.leaf, c.width, c.height,
            [&](int32 x, int32) { return x < c.width / 2 ? c.left : c.right; });
        Drop(CanvasOnScreen(BPoint(250, 250)), {folder / c.leaf});
        ASSERT_NE(Picture(), nullptr);
        // A side longer than the canvas's is read at the canvas's length.
        EXPECT_EQ(Picture()->Bounds(),
            BRect(0, 0, std::min(c.width, int32(501)) - 1, std::min(c.height, int32(502)) - 1));
        EXPECT_EQ(CanvasCount(leftQuarter, c.left), Area(leftQuarter));
        EXPECT_EQ(CanvasCount(rightQuarter, c.right), Area(rightQuarter));
        // With one colour on both sides there is no border to leave out, so the middle can be
        // checked as well.
        if (SameRgb(c.left, c.right))
            ExpectCanvasAll(c.left);
    }
}

TEST_F(ImageExchangeTest, ASmallPictureStretchedShowsItsPixelsAsBlocks)
{
    // Each pixel of a 2 x 2 picture becomes one solid quarter of the canvas: the pixel
    // under each canvas pixel's centre, with no colour in between.
    const rgb_color quarters[2][2] = {{kTeal, kOrange}, {kPlum, kLime}};
    // The array is indexed row first: teal and orange are the upper row, plum and lime the lower.
    WritePicture(folder / "quarters.png", 2, 2, [&](int32 x, int32 y) { return quarters[y][x]; });
    Drop(CanvasOnScreen(BPoint(250, 250)), {folder / "quarters.png"});
    ASSERT_NE(Picture(), nullptr);
    // The canvas is 501 by 502. Column 249 has its centre at 249.5 * 2 / 501 = 0.996, still
    // picture column 0, and column 250 at exactly 1, so the left blocks are 250 wide and the right
    // ones 251. Vertically, 250.5 * 2 / 502 = 0.998 and 251.5 * 2 / 502 = 1.002, which makes both
    // rows 251 high.
    const BRect blocks[2][2] = {{BRect(0, 0, 249, 250), BRect(250, 0, 500, 250)},
        {BRect(0, 251, 249, 501), BRect(250, 251, 500, 501)}};
    for (int y = 0; y < 2; y++) {
        for (int x = 0; x < 2; x++)
            EXPECT_EQ(CanvasCount(blocks[y][x], quarters[y][x]), Area(blocks[y][x])) << x << "," << y;
    }
}

TEST_F(ImageExchangeTest, DropLoadsTheFirstFileOnlyAndKeepsThePictureWhenItCannotBeRead)
{
    WriteSolidPicture(folder / "teal.png", kTeal);
    WriteSolidPicture(folder / "orange.png", kOrange);
    WriteContents(folder / "broken.png", "this is no picture at all");
    const std::string whole = Contents(folder / "teal.png");
    // Half of a valid file starts like a PNG but ends before its data does, so it fails later than
    // "broken.png", which isn't recognisable as a picture from its first bytes.
    WriteContents(folder / "truncated.png", whole.substr(0, whole.size() / 2));
    fs::create_directory(folder / "pictures.png");

    struct Case
    {
        const char* what;
        std::vector<std::string> files;
        bool onCanvas;
        bool loads;
        rgb_color shown;
    };
    // The order matters: `shown` is the state left by the cases before. The second case leaves
    // orange, the three failures after it must keep orange, and the last one brings teal back. The
    // third case also shows that a good second file is not tried when the first fails.
    const Case cases[] = {
        {"two files", {folder / "teal.png", folder / "orange.png"}, true, true, kTeal},
        {"the same two the other way", {folder / "orange.png", folder / "teal.png"}, true, true, kOrange},
        {"a broken file before a good one", {folder / "broken.png", folder / "teal.png"}, true, false,
            kOrange},
        {"a truncated file", {folder / "truncated.png"}, true, false, kOrange},
        {"a folder", {folder / "pictures.png"}, true, false, kOrange},
        {"a file beside the canvas", {folder / "teal.png"}, false, true, kTeal},
    };
    // Below the controls, left of the canvas: the window's own background.
    const BPoint besideCanvas = person.windows.WindowFrame(kMainTitle).LeftTop() + BPoint(50, 500);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken before the drop, so that a failed load can be shown to keep the very same bitmap
        // object and not just an equal picture.
        BBitmap* before = Picture();
        Drop(c.onCanvas ? CanvasOnScreen(BPoint(250, 250)) : besideCanvas, c.files);
        if (!c.loads) {
            // The alert is answered first because it holds the window until then.
            AnswerAlert("Could not load the image.");
            EXPECT_EQ(Picture(), before);
        } else {
            EXPECT_TRUE(alerts.OpenAlerts().empty());
            EXPECT_NE(Picture(), nullptr);
        }
        ExpectCanvasAll(c.shown);
        EXPECT_EQ(RemovalItemsEnabled(), std::make_pair(true, true));
    }
}

TEST_F(ImageExchangeTest, EitherRemovalItemTakesThePictureAwayAndShowsTheColourAgain)
{
    WriteSolidPicture(folder / "teal.png", kTeal);
    WriteSolidPicture(folder / "orange.png", kOrange);
    // Choosing a colour other than the starting grey tells a return to the chosen background from
    // a return to the default one.
    ASSERT_TRUE(menus.Invoke("Background/Blue", kMainTitle));
    const rgb_color blue {0, 0, 250, 255};

    for (const char* removal : {"Background/Remove", "Layers/Background/Delete layer"}) {
        SCOPED_TRACE(removal);
        for (const char* leaf : {"teal.png", "orange.png"}) {
            // The second picture comes after a removal: the canvas must show it, not a
            // stretched copy of the one removed.
            Drop(CanvasOnScreen(BPoint(100, 100)), {folder / leaf});
            ExpectCanvasAll(std::string(leaf) == "teal.png" ? kTeal : kOrange);
            ASSERT_EQ(RemovalItemsEnabled(), std::make_pair(true, true));
            ASSERT_TRUE(menus.Invoke(removal, kMainTitle));
            ASSERT_TRUE(person.WaitIdle());
            EXPECT_EQ(Picture(), nullptr);
            ExpectCanvasAll(blue);
            EXPECT_EQ(RemovalItemsEnabled(), std::make_pair(false, false));
        }
    }
    // Checked besides the pixels: four loads and four removals must leave the stored background
    // colour as it was chosen.
    EXPECT_TRUE(SameRgb(Locked([&] { return window->Drawing->bgcolor; }), blue));
    ExpectConsistentStack();
}

TEST_F(ImageExchangeTest, RemovalItemsAreEnabledByAnyLoadAttemptEvenOneThatLoadsNothing)
{
    WriteContents(folder / "broken.png", "not a picture");
    ASSERT_EQ(RemovalItemsEnabled(), std::make_pair(false, false));

    struct Case
    {
        const char* what;
        std::function<void()> attempt;
        const char* alert;
    };
    // `alert` is null where the attempt must pass silently. The lambdas work on the fixture
    // itself, and an ASSERT that fails inside one ends just that lambda.
    const Case cases[] = {
        {"the open panel's message without refs", [&] { Post(OPEN_PANEL_DONE); }, nullptr},
        {"a drag from the canvas dropped back onto it",
            [&] {
                person.mouse.MoveTo(CanvasOnScreen(BPoint(100, 100)));
                person.mouse.Down();
                // The drag has to be under way before the mouse moves on, or the release could
                // come too early to be a drop. The five steps then go from (140, 130) to (300,
                // 250), which stays within the canvas.
                ASSERT_TRUE(harness::Idle::WaitFor([] { return Screen().LastDrag().active; }));
                for (int step = 1; step <= 5; step++)
                    person.mouse.MoveTo(CanvasOnScreen(BPoint(100 + 40 * step, 100 + 30 * step)));
                person.mouse.Up();
                ASSERT_TRUE(person.WaitIdle());
                EXPECT_FALSE(Screen().LastDrag().active);
            },
            nullptr},
        {"an unreadable file from the open panel",
            [&] { OpenFromPanel("File/Open as background...", "broken.png", true); },
            "Could not load the image."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.attempt();
        if (c.alert != nullptr)
            AnswerAlert(c.alert);
        else
            EXPECT_TRUE(alerts.OpenAlerts().empty());
        EXPECT_EQ(Picture(), nullptr);
        ExpectCanvasAll(kGrey);
        EXPECT_EQ(RemovalItemsEnabled(), std::make_pair(true, true));

        // Removing with no picture held still disables both items.
        ASSERT_TRUE(menus.Invoke("Background/Remove", kMainTitle));
        ASSERT_TRUE(person.WaitIdle());
        // Ending with both items disabled is also the starting point of the next case, whose
        // attempt has to enable them again.
        EXPECT_EQ(RemovalItemsEnabled(), std::make_pair(false, false));
    }
}

// ---- The save panel

TEST_F(ImageExchangeTest, FormatMenuOffersOneFormatPerTranslatorInTheRostersOrderWithTheFirstMarked)
{
    const std::vector<OfferedFormat> expected = OfferedFormats();
    // Checked with ASSERT because the loop below indexes the first eight entries. More are
    // allowed, since further translators may be in the roster.
    ASSERT_GE(expected.size(), 8u);
    const char* const builtIn[] = {"PNG image", "JPEG image", "WebP image", "TIFF image", "GIF image",
        "BMP image", "TGA image", "PPM image"};
    for (size_t i = 0; i < std::size(builtIn); i++)
        EXPECT_EQ(expected[i].name, builtIn[i]);

    ASSERT_TRUE(menus.Invoke("File/Save As...", kMainTitle));
    ASSERT_TRUE(person.WaitIdle());
    EXPECT_EQ(Shown(kSaveTitle).size(), 1u);
    EXPECT_EQ(menus.FieldText("FormatMenuField", kSaveTitle), "PNG image");
    // The menu belongs to the panel's window, so it is read through WithWindow and not under the
    // main window's lock.
    ASSERT_TRUE(person.windows.WithWindow(BMessenger(window->savepanel->Window()), [&](BWindow*) {
        BPopUpMenu* menu = window->savepanel->formatpopupmenu;
        ASSERT_NE(menu, nullptr);
        // The translators' formats, then "SVG", which no translator writes.
        ASSERT_EQ(menu->CountItems(), int32(expected.size()) + 1);
        for (int32 i = 0; i < int32(expected.size()); i++) {
            TranslatorMenuItem* item = dynamic_cast<TranslatorMenuItem*>(menu->ItemAt(i));
            ASSERT_NE(item, nullptr) << i;
            EXPECT_EQ(item->Label(), expected[i].name);
            EXPECT_EQ(item->id, expected[i].id) << item->Label();
            EXPECT_EQ(item->format, expected[i].type) << item->Label();
            EXPECT_EQ(item->IsMarked(), i == 0) << item->Label();
        }
    }));
}

TEST_F(ImageExchangeTest, PanelMessageNamesTheChosenTranslatorAndFormatAndKeepsThemAfterCancel)
{
    Locked([&] { window->AddCommonFilter(new SaveMessageWatch(&savesSeen)); });

    struct Case
    {
        const char* leaf;
        const char* choose; // "" keeps the format shown
        bool cancelFirst; // cancel the panel once before saving
        const char* expected;
    };
    // The third case chooses nothing and expects the TGA format kept from the save before. The
    // fourth chooses JPEG, cancels, and expects it still shown when the panel opens again.
    const Case cases[] = {
        {"first.png", "", false, "PNG image"},
        {"second.tga", "TGA image", false, "TGA image"},
        {"third.tga", "", false, "TGA image"},
        {"fourth.jpg", "JPEG image", true, "JPEG image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leaf);
        if (c.cancelFirst) {
            ASSERT_TRUE(menus.Invoke("File/Save As...", kMainTitle));
            ASSERT_TRUE(menus.ChooseFromField("FormatMenuField", c.choose, kSaveTitle));
            ASSERT_TRUE(person.ClickView("cancel button", kSaveTitle));
            EXPECT_FALSE(window->savepanel->IsShowing());
            SaveThroughPanel(c.leaf);
        } else {
            SaveThroughPanel(c.leaf, c.choose);
        }
        ASSERT_TRUE(person.WaitIdle());
        EXPECT_EQ(shownFormat, c.expected);

        const OfferedFormat format = FormatNamed(c.expected);
        // Calling back() on an empty vector is undefined, so an empty message stands in when none
        // was seen; its code then fails the next check.
        BMessage sent = Locked([&] { return savesSeen.empty() ? BMessage() : savesSeen.back(); });
        ASSERT_EQ(sent.what, SAVE_PANEL_DONE);
        type_code type = 0;
        int32 count = 0;
        ASSERT_EQ(sent.GetInfo("translator_id", &type, &count), B_OK);
        EXPECT_EQ(type, type_code(B_RAW_TYPE));
        EXPECT_EQ(count, 1);
        const void* data = nullptr;
        ssize_t size = 0;
        ASSERT_EQ(sent.FindData("translator_id", B_RAW_TYPE, &data, &size), B_OK);
        // The size is checked before the copy so that memcpy doesn't read past the data. Copying
        // also avoids relying on the alignment of the message's buffer.
        ASSERT_EQ(size, ssize_t(sizeof(translator_id)));
        translator_id id = 0;
        std::memcpy(&id, data, sizeof(id));
        EXPECT_EQ(id, format.id);
        int32 written = 0;
        ASSERT_EQ(sent.FindInt32("translator_format", &written), B_OK);
        // The message carries the format code as a signed number; the cast brings it back to the
        // unsigned type of the roster's code.
        EXPECT_EQ(uint32(written), format.type);
        entry_ref directory;
        ASSERT_EQ(sent.FindRef("directory", &directory), B_OK);
        EXPECT_EQ(directory.directory + "/" + directory.name, folder.Path());
        std::string name;
        EXPECT_EQ(sent.FindString("name", &name), B_OK);
        EXPECT_EQ(name, c.leaf);
        EXPECT_TRUE(fs::is_regular_file(folder / c.leaf));
    }
    // Four saves give four messages. One more would mean that cancelling the panel had sent one
    // too.
    EXPECT_EQ(Locked([&] { return savesSeen.size(); }), std::size(cases));
}

TEST_F(ImageExchangeTest, PanelAnswersTheNextClickAfterAFormatChosenWithTheButtonHeldUntilTheMenuShowed)
{
    ASSERT_TRUE(menus.Invoke("File/Save As...", kMainTitle));
    ASSERT_TRUE(person.WaitIdle());

    // A person presses on the field, sees the menu open and only then lets go: the release
    // goes to the menu, not to the panel's window.
    BPoint press;
    ASSERT_TRUE(person.windows.WithView(
        "FormatMenuField",
        [&](BView* view) {
            BMenuField* field = dynamic_cast<BMenuField*>(view);
            ASSERT_NE(field, nullptr);
            const BRect button = field->ConvertToScreen(field->MenuFrame());
            // The point lies inside the field's menu button, 10 pixels from its left edge and
            // half-way down. It is kept in a variable because the mouse acts after WithView has
            // returned.
            press = BPoint(int(button.left + 10), int((button.top + button.bottom) / 2));
        },
        kSaveTitle));
    person.mouse.MoveTo(press);
    person.mouse.Down();
    // Waiting between press and release is the heart of this test: a plain click could let go
    // before the menu is open, and the release would then go to the panel's window.
    ASSERT_TRUE(harness::Idle::WaitFor([&] { return menus.AnyMenuOpen(); }));
    ASSERT_TRUE(person.WaitIdle());
    person.mouse.Up();
    ASSERT_TRUE(person.WaitIdle());
    // The release may leave the menu open or close it by choosing the item under the mouse. An
    // item is clicked just in the first case.
    if (menus.AnyMenuOpen()) {
        BPoint item;
        ASSERT_TRUE(person.windows.WithView(
            "FormatMenuField",
            [&](BView* view) {
                BMenu* menu = dynamic_cast<BMenuField*>(view)->Menu();
                BMenuItem* tga = menu->FindItem("TGA image");
                ASSERT_NE(tga, nullptr);
                const BRect frame = tga->Frame();
                // The item's frame is in the menu's own coordinates. Taking off the corner of the
                // menu's bounds before adding its place on the screen keeps the result right even
                // if the menu is scrolled.
                item = menu->ScreenLocation() - menu->Bounds().LeftTop()
                    + BPoint(int((frame.left + frame.right) / 2), int((frame.top + frame.bottom) / 2));
            },
            kSaveTitle));
        person.mouse.Click(item);
        ASSERT_TRUE(person.WaitIdle());
    }
    ASSERT_FALSE(menus.AnyMenuOpen());

    // This is the click under test: a panel that still believed the button held down would not
    // react to it and would stay open.
    ASSERT_TRUE(person.ClickView("cancel button", kSaveTitle));
    EXPECT_FALSE(window->savepanel->IsShowing());
}

TEST_F(ImageExchangeTest, SecondSettingsPressReplacesTheFirstSettingsWindow)
{
    ASSERT_TRUE(menus.Invoke("File/Save As...", kMainTitle));
    ASSERT_TRUE(person.WaitIdle());
    // A round leaves its last settings window open, so from the second format on the first press
    // also has a window to replace.
    for (const char* format : {"PNG image", "JPEG image", "TGA image"}) {
        SCOPED_TRACE(format);
        ASSERT_TRUE(menus.ChooseFromField("FormatMenuField", format, kSaveTitle));
        ASSERT_TRUE(person.ClickView("Settings", kSaveTitle));
        ASSERT_TRUE(harness::Idle::WaitFor([&] { return Shown(kSettingsTitle).size() == 1; }));
        const HeadlessWindow first = Shown(kSettingsTitle)[0];
        EXPECT_EQ(first.frame.LeftTop(), BPoint(100, 100));

        ASSERT_TRUE(person.ClickView("Settings", kSaveTitle));
        ASSERT_TRUE(harness::Idle::WaitFor([&] {
            const std::vector<HeadlessWindow> shown = Shown(kSettingsTitle);
            // Both conditions are needed. The count alone already holds while the old window is
            // still the one shown, and the id alone would accept a moment with both windows.
            return shown.size() == 1 && shown[0].id != first.id;
        }));
        ASSERT_TRUE(person.WaitIdle());
        EXPECT_EQ(Shown(kSettingsTitle).size(), 1u);

        // Closed by the user first, the window is simply replaced by a new one.
        const HeadlessWindow second = Shown(kSettingsTitle)[0];
        // The request is handled later by the settings window's own thread, so the test waits for
        // the window to go before pressing again.
        ASSERT_EQ(second.target.SendMessage(B_QUIT_REQUESTED), B_OK);
        ASSERT_TRUE(harness::Idle::WaitFor([&] { return Shown(kSettingsTitle).empty(); }));
        ASSERT_TRUE(person.ClickView("Settings", kSaveTitle));
        ASSERT_TRUE(harness::Idle::WaitFor([&] { return Shown(kSettingsTitle).size() == 1; }));
        EXPECT_NE(Shown(kSettingsTitle)[0].id, second.id);
    }
    EXPECT_TRUE(alerts.OpenAlerts().empty());
}

TEST_F(ImageExchangeTest, FormatWithoutSettingsExplainsInAnAlertAndKeepsTheOpenSettingsWindow)
{
    ASSERT_TRUE(menus.Invoke("File/Save As...", kMainTitle));
    ASSERT_TRUE(person.ClickView("Settings", kSaveTitle));
    ASSERT_TRUE(harness::Idle::WaitFor([&] { return Shown(kSettingsTitle).size() == 1; }));
    const uint32 pngSettings = Shown(kSettingsTitle)[0].id;

    // The expected text comes from the C library, so the test doesn't depend on its wording.
    const std::string why = std::strerror(EOPNOTSUPP);
    for (const char* format : {"GIF image", "BMP image", "PPM image"}) {
        SCOPED_TRACE(format);
        ASSERT_TRUE(menus.ChooseFromField("FormatMenuField", format, kSaveTitle));
        ClickWithoutWaiting("Settings", kSaveTitle);
        AnswerAlert(why);
        const std::vector<HeadlessWindow> shown = Shown(kSettingsTitle);
        ASSERT_EQ(shown.size(), 1u);
        // The same id shows that the PNG window stayed open, and was not closed and opened again
        // for the new format.
        EXPECT_EQ(shown[0].id, pngSettings);
    }
    EXPECT_TRUE(window->savepanel->IsShowing());
}

// ---- Saving

TEST_F(ImageExchangeTest, SavesInEveryFormatThatImageMagickReadsBackWithTheCanvasPixels)
{
    // An asymmetric picture of few colours under the default curve, as large as the canvas so
    // that it is not stretched: a flipped, mirrored or channel-swapped file can't match it.
    WritePicture(folder / "quadrants.png", 501, 502,
        [](int32 x, int32 y) { return x < 200 ? (y < 150 ? kTeal : kPlum) : (y < 300 ? kLime : kOrange); });
    Drop(CanvasOnScreen(BPoint(250, 250)), {folder / "quadrants.png"});
    ASSERT_NE(Picture(), nullptr);
    DrawAndWait();
    // Makes sure that the curve is really on top of the picture before the reference is taken.
    ASSERT_TRUE(SameRgb(ImagePixel(400, 250), rgb_color {255, 0, 0, 255}));
    const std::string reference = folder / "reference.png";
    // The reference is written straight from the canvas's pixels, without the save panel, so an
    // error common to all saves can't hide.
    WriteCanvasReference(reference);

    struct Case
    {
        const char* format;
        const char* leaf;
        const char* magick;
        bool lossless;
    };
    // PNG has to stay first because the lossless files after it are compared with "saved.png".
    // JPEG and WebP change colours slightly, so just their format and size are checked. GIF counts
    // as lossless here because the picture has fewer colours than the 256 its palette can hold.
    const Case cases[] = {
        {"PNG image", "saved.png", "PNG", true},
        {"JPEG image", "saved.jpg", "JPEG", false},
        {"WebP image", "saved.webp", "WEBP", false},
        {"TIFF image", "saved.tif", "TIFF", true},
        {"GIF image", "saved.gif", "GIF", true},
        {"BMP image", "saved.bmp", "BMP3", true},
        {"TGA image", "saved.tga", "TGA", true},
        {"PPM image", "saved.ppm", "PPM", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        Save(c.leaf, c.format);
        ASSERT_TRUE(fs::is_regular_file(folder / c.leaf));
        EXPECT_EQ(Identify(folder / c.leaf), std::string(c.magick) + " 501 502");
        if (c.lossless) {
            EXPECT_EQ(DifferingPixels(folder / c.leaf, folder / "saved.png"), "0");
            EXPECT_EQ(DifferingPixels(folder / c.leaf, reference), "0");
        }
    }
}

TEST_F(ImageExchangeTest, SavingOverAnExistingFileReplacesItWholeAndKeepsItsPermissions)
{
    DrawAndWait();
    Save("fresh.png");
    const std::string fresh = Contents(folder / "fresh.png");
    ASSERT_FALSE(fresh.empty());

    // Much longer than the picture, so that any of it left behind shows.
    WriteContents(folder / "old.png", std::string(4 * fresh.size() + 100000, 'Z'));
    // 0640 differs from the 0644 that a new file gets under the common umask 022, so permissions
    // not carried over to the saved file would show.
    fs::permissions(folder / "old.png", fs::perms(0640));
    SaveThroughPanel("old.png");
    harness::AlertInfo ask;
    ASSERT_TRUE(alerts.WaitForAlert(&ask, "already exists"));
    ASSERT_TRUE(alerts.Press("Replace", "already exists"));
    ASSERT_TRUE(person.WaitIdle());
    EXPECT_TRUE(alerts.OpenAlerts().empty());

    // Compared inside EXPECT_TRUE so that a failure prints the two sizes and not the binary
    // contents. It relies on the same canvas giving the same bytes each time it is saved as PNG.
    EXPECT_TRUE(Contents(folder / "old.png") == fresh)
        << "sizes " << Contents(folder / "old.png").size() << " and " << fresh.size();
    EXPECT_EQ(Identify(folder / "old.png"), "PNG 501 502");
    EXPECT_EQ(fs::status(folder / "old.png").permissions() & fs::perms::all, fs::perms(0640));
    // A temporary file left beside the saved one would appear here. The extra parentheses keep the
    // macro from taking the comma in the list as a separator between its arguments.
    EXPECT_EQ(Entries(folder.Path()), (std::set<std::string> {"fresh.png", "old.png"}));
}

TEST_F(ImageExchangeTest, FolderThatCannotBeOpenedGivesCouldNotCreateFile)
{
    WriteContents(folder / "plain-file", "a file, not a folder");
    const OfferedFormat png = FormatNamed("PNG image");
    // Three ways for a folder not to open: it doesn't exist, its parent doesn't exist either, or
    // the name belongs to an ordinary file.
    const entry_ref cases[] = {
        entry_ref(folder.Path(), "missing"),
        entry_ref(folder / "missing", "deeper"),
        entry_ref(folder.Path(), "plain-file"),
    };
    for (const entry_ref& directory : cases) {
        SCOPED_TRACE(directory.directory + "/" + directory.name);
        // The message is built by hand with the fields that the panel sends, so the window gets a
        // folder that was not chosen in the panel.
        BMessage save(SAVE_PANEL_DONE);
        save.AddData("translator_id", B_RAW_TYPE, &png.id, sizeof(png.id), true, 1);
        save.AddInt32("translator_format", int32(png.type));
        save.AddRef("directory", &directory);
        save.AddString("name", "picture.png");
        window->PostMessage(&save);
        AnswerAlert("Could not create file.");
        EXPECT_EQ(Entries(folder.Path()), std::set<std::string> {"plain-file"});
    }
    // The file named as the folder must not have been written to either.
    EXPECT_EQ(Contents(folder / "plain-file"), "a file, not a folder");
}

// A translator that takes the bitmap stream, writes the start of a file and then fails, as a
// translator does when its codec gives up half-way.
class FailingTranslator : public BTranslator
{
public:
    static constexpr uint32 kFormat = 'tFAI';
    static constexpr const char* kFormatName = "Failing test image";

    FailingTranslator()
    {
        // Taking the plain bitmap as input lets the roster hand it the canvas. The output's own
        // type in the bitmap group is what makes OfferedFormats list it, like a real picture
        // format.
        fInput = MakeFormat(B_TRANSLATOR_BITMAP, "image/x-be-bitmap", "Be Bitmap image");
        fOutput = MakeFormat(kFormat, "image/x-failing-test", kFormatName);
    }

    const char* TranslatorName() const override { return "Failing test images"; }
    const char* TranslatorInfo() const override { return "Fails every translation half-way"; }
    int32 TranslatorVersion() const override { return 100; }
    const translation_format* InputFormats(int32* outCount) const override
    {
        *outCount = 1;
        // The pointer leads into the translator itself, so the formats are members and stay valid
        // as long as it lives.
        return &fInput;
    }
    const translation_format* OutputFormats(int32* outCount) const override
    {
        *outCount = 1;
        return &fOutput;
    }

    status_t Identify(
        BPositionIO*, const translation_format*, BMessage*, translator_info* outInfo, uint32 outType) override
    {
        // Refusing other types keeps this translator out of loads and of saves in other formats.
        // It accepts a source without looking at it, so without this line the roster could choose
        // it there and make them fail.
        if (outType != kFormat)
            return B_NO_TRANSLATOR;
        *outInfo = {};
        outInfo->type = B_TRANSLATOR_BITMAP;
        outInfo->group = B_TRANSLATOR_BITMAP;
        outInfo->quality = fInput.quality;
        outInfo->capability = fInput.capability;
        std::strcpy(outInfo->name, fInput.name);
        std::strcpy(outInfo->MIME, fInput.MIME);
        return B_OK;
    }

    status_t Translate(
        BPositionIO*, const translator_info*, BMessage*, uint32, BPositionIO* destination) override
    {
        const char start[] = "FAILING TEST IMAGE, half written";
        // Writing before failing matters: a save that wrote straight onto the old file would have
        // damaged it by now. The size includes the closing zero, 33 bytes in all.
        destination->Write(start, sizeof(start));
        return B_IO_ERROR;
    }

private:
    static translation_format MakeFormat(uint32 type, const char* mime, const char* name)
    {
        // The fields start as zero. The two strings are copied without a length check, so they
        // have to fit the structure's fixed arrays.
        translation_format format = {};
        format.type = type;
        format.group = B_TRANSLATOR_BITMAP;
        format.quality = 0.5f;
        format.capability = 0.5f;
        std::strcpy(format.MIME, mime);
        std::strcpy(format.name, name);
        return format;
    }

    translation_format fInput;
    translation_format fOutput;
};

// The default roster with the failing translator added, before the program builds its panel.
class FailingSaveTest : public ImageExchangeTest
{
protected:
    void SetUp() override
    {
        static std::once_flag added;
        // The roster is shared by the whole process while SetUp runs for each test, so the flag
        // keeps the translator from being added twice. It stays there for tests that run later in
        // the same process.
        std::call_once(added, [] { BTranslatorRoster::Default()->AddTranslator(new FailingTranslator()); });
        ImageExchangeTest::SetUp();
    }
};

TEST_F(FailingSaveTest, FailedTranslationLeavesTheOldFileWholeAndASecondSaveWorks)
{
    DrawAndWait();
    EXPECT_EQ(OfferedFormats().back().name, FailingTranslator::kFormatName);
    Save("keep.png");
    const std::string kept = Contents(folder / "keep.png");
    ASSERT_FALSE(kept.empty());
    // The bitmap's address and a pixel of the curve are noted before the failure, to show
    // afterwards that the canvas kept both its bitmap and its drawing.
    BBitmap* canvas = Locked([&] { return window->Drawing->image; });
    const rgb_color curve = ImagePixel(400, 250);

    SaveThroughPanel("keep.png", FailingTranslator::kFormatName);
    // Pressed without waiting for quiet, because the failed translation raises the next alert at
    // once.
    PressInAlert("Replace", "already exists");
    AnswerAlert("Could not save the image.");

    EXPECT_TRUE(Contents(folder / "keep.png") == kept);
    // The half-written output must be gone as well, under whatever name it was written.
    EXPECT_EQ(Entries(folder.Path()), std::set<std::string> {"keep.png"});
    EXPECT_EQ(Locked([&] { return window->Drawing->image; }), canvas);
    EXPECT_TRUE(SameRgb(ImagePixel(400, 250), curve));

    // The format is named because the panel keeps the last one chosen, here the failing one. The
    // equal bytes show that the failure left nothing behind that changes a later save.
    Save("again.png", "PNG image");
    EXPECT_TRUE(Contents(folder / "again.png") == kept);
    EXPECT_EQ(Entries(folder.Path()), (std::set<std::string> {"again.png", "keep.png"}));
}

} // namespace
