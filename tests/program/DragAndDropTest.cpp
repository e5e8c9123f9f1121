// Dragging the canvas's picture out on the headless screen: the delayed drag start, the drag it
// offers, and the file a folder window's answer makes it write. Files dropped onto the window
// and the canvas's drag dropped back onto it are tested with the background pictures.
#include <MessageFilter.h>
#include <Messenger.h>
#include <TranslationUtils.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include <sys/stat.h>

#include "HeadlessDisplay.h"
#include "ProgramFixture.h"

namespace {

namespace fs = std::filesystem;

// A folder of its own for each test, removed with everything in it afterwards.
class TempFolder
{
public:
    TempFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "gyrelle-dnd-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            fPath = pattern;
    }
    ~TempFolder()
    {
        std::error_code ignored;
        if (!fPath.empty())
            fs::remove_all(fPath, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return fPath; }
    std::string operator/(const std::string& name) const { return fPath + "/" + name; }

private:
    std::string fPath;
};

std::set<std::string> Entries(const std::string& folder)
{
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

std::string Contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What the canvas looked like when its drag timer's message arrived.
struct DragStartSeen
{
    int arrivals = 0;
    bool timerPending = false;
    bool pressed = false;
};

// Notes the canvas's state at the moment each DRAG_START reaches it, before it is handled.
class DragStartWatch : public BMessageFilter
{
public:
    DragStartWatch(DrawView* canvas, DragStartSeen* seen)
        : BMessageFilter(DRAG_START)
        , fCanvas(canvas)
        , fSeen(seen)
    {
    }

    filter_result Filter(BMessage*, BHandler**) override
    {
        fSeen->arrivals++;
        fSeen->timerPending = fCanvas->messagerunner != nullptr;
        fSeen->pressed = fCanvas->drag_to_tracker;
        return B_DISPATCH_MESSAGE;
    }

private:
    DrawView* fCanvas;
    DragStartSeen* fSeen;
};

// Counts the B_COPY_TARGET requests that reach the canvas: each has it write a file.
class CopyTargetCount : public BMessageFilter
{
public:
    CopyTargetCount()
        : BMessageFilter(B_COPY_TARGET)
    {
    }

    filter_result Filter(BMessage*, BHandler**) override
    {
        count++;
        return B_DISPATCH_MESSAGE;
    }

    int count = 0;
};

class DragAndDropTest : public ProgramTest
{
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        ASSERT_FALSE(folder.Path().empty());
        canvasOrigin = person.windows.ViewFrameOnScreen("Drawing").LeftTop();
        ASSERT_EQ(canvasOrigin, BPoint(201, 125));
        for (const HeadlessWindow& w : Screen().Windows()) {
            if (w.title == "Gyrelle v1.5")
                windowId = w.id;
        }
        ASSERT_NE(windowId, 0u);
    }

    void TearDown() override
    {
        if (peerId != 0)
            Screen().RemoveFolderPeer(peerId);
        if (watch != nullptr) {
            Locked([&] { window->Drawing->RemoveFilter(watch); });
            delete watch;
        }
        ProgramTest::TearDown();
    }

    static HeadlessScreen& Screen() { return harness::HeadlessDisplay::Screen(); }

    BPoint OnScreen(BPoint canvasPoint) const { return canvasOrigin + canvasPoint; }

    void Watch()
    {
        watch = new DragStartWatch(window->Drawing, &seen);
        Locked([&] { window->Drawing->AddFilter(watch); });
    }

    DragStartSeen Seen()
    {
        return Locked([&] { return seen; });
    }

    // The screen's last drag, when it was started by this test's window.
    bool DragStartedHere()
    {
        const HeadlessDrag drag = Screen().LastDrag();
        return drag.started && drag.sourceWindow == windowId;
    }

    // Presses on the canvas and holds the button until the drag has started.
    void PressAndHold(BPoint canvasPoint)
    {
        person.mouse.MoveTo(OnScreen(canvasPoint));
        person.mouse.Down();
        ASSERT_TRUE(harness::Idle::WaitFor([&] { return DragStartedHere(); }));
    }

    // Moves the held pointer in steps to `screen` and releases it there.
    void DragTo(BPoint screen)
    {
        const BPoint from = person.mouse.Position();
        for (int step = 1; step <= 6; step++)
            person.mouse.MoveTo(BPoint(
                int(from.x + (screen.x - from.x) * step / 6), int(from.y + (screen.y - from.y) * step / 6)));
        person.mouse.Up();
        ASSERT_TRUE(person.WaitIdle());
    }

    void AddPeer(const std::string& name) { AddPeer(FolderPeer {BRect(), folder.Path(), name}); }

    void AddPeer(FolderPeer peer)
    {
        peer.frame = BRect(800, 150, 1099, 449);
        peerId = Screen().AddFolderPeer(peer);
    }

    // Drags the canvas onto the peer.
    void DropOnPeer()
    {
        PressAndHold(BPoint(250, 250));
        DragTo(BPoint(950, 300));
    }

    // The peer's answers once there are `count` of them.
    std::string Answers(size_t count)
    {
        std::string answers;
        EXPECT_TRUE(harness::Idle::WaitFor(
            [&] { return (answers = Screen().FolderPeerAnswers(peerId)).size() >= count; }));
        EXPECT_TRUE(person.WaitIdle());
        return Screen().FolderPeerAnswers(peerId);
    }

    // A small curve, so that the picture is not one colour.
    void DrawSmallCurve()
    {
        SetFields("120", "70", "50");
        DrawAndWait();
    }

    // The canvas's picture, pixel by pixel as 0xRRGGBB.
    std::vector<uint32> CanvasPixels()
    {
        return Locked([&] { return RgbPixels(window->Drawing->image); });
    }

    static std::vector<uint32> RgbPixels(const BBitmap* picture)
    {
        std::vector<uint32> pixels;
        const BRect bounds = picture->Bounds();
        const uint8* bits = static_cast<const uint8*>(picture->Bits());
        for (int32 y = 0; y <= bounds.IntegerHeight(); y++) {
            const uint8* row = bits + y * picture->BytesPerRow();
            for (int32 x = 0; x <= bounds.IntegerWidth(); x++)
                pixels.push_back(uint32(row[x * 4 + 2]) << 16 | uint32(row[x * 4 + 1]) << 8 | row[x * 4]);
        }
        return pixels;
    }

    // The picture a file holds, read back through the translators.
    void ExpectCanvasPicture(const std::string& path)
    {
        std::unique_ptr<BBitmap> picture(BTranslationUtils::GetBitmapFile(path.c_str()));
        ASSERT_NE(picture, nullptr) << path;
        EXPECT_EQ(picture->Bounds(), BRect(0, 0, 500, 501));
        EXPECT_TRUE(RgbPixels(picture.get()) == CanvasPixels()) << path << " holds another picture";
    }

    void Reply(BMessage* reply)
    {
        BMessenger canvas(window->Drawing);
        ASSERT_EQ(canvas.SendMessage(reply), B_OK);
        ASSERT_TRUE(person.WaitIdle());
    }

    TempFolder folder;
    BPoint canvasOrigin;
    uint32 windowId = 0;
    uint32 peerId = 0;
    DragStartWatch* watch = nullptr;
    DragStartSeen seen;
};

TEST_F(DragAndDropTest, ShortClickStartsNoDragAndItsTimerIsDeleted)
{
    Watch();
    person.mouse.Click(OnScreen(BPoint(200, 200)));
    ASSERT_TRUE(harness::Idle::WaitFor([&] { return Seen().arrivals == 1; }));
    ASSERT_TRUE(person.WaitIdle());

    // The timer was still there when its message came, and the message found the button up.
    const DragStartSeen when = Seen();
    EXPECT_TRUE(when.timerPending);
    EXPECT_FALSE(when.pressed);
    Locked([&] {
        EXPECT_EQ(window->Drawing->messagerunner, nullptr);
        EXPECT_FALSE(window->Drawing->drag_to_tracker);
    });
    EXPECT_FALSE(DragStartedHere());
    EXPECT_EQ(Seen().arrivals, 1);
}

TEST_F(DragAndDropTest, HoldingStartsTheDragWithoutMovement)
{
    Watch();
    PressAndHold(BPoint(200, 200));
    const HeadlessDrag drag = Screen().LastDrag();
    EXPECT_TRUE(drag.active);
    EXPECT_EQ(person.mouse.Position(), OnScreen(BPoint(200, 200)));
    const DragStartSeen when = Seen();
    EXPECT_EQ(when.arrivals, 1);
    EXPECT_TRUE(when.timerPending);
    EXPECT_TRUE(when.pressed);
    Locked([&] {
        EXPECT_EQ(window->Drawing->messagerunner, nullptr);
        EXPECT_FALSE(window->Drawing->drag_to_tracker);
    });
    person.mouse.Up();
    ASSERT_TRUE(person.WaitIdle());
    EXPECT_FALSE(Screen().LastDrag().active);
}

TEST_F(DragAndDropTest, DragOffersTheHalfTransparentPictureHeldAtThePressPointAndCopyToTarget)
{
    DrawSmallCurve();
    const std::vector<uint32> canvas = CanvasPixels();
    PressAndHold(BPoint(123, 321));
    const HeadlessDrag drag = Screen().LastDrag();

    EXPECT_EQ(drag.offset, BPoint(123, 321));
    EXPECT_TRUE(drag.blendAlpha);
    ASSERT_EQ(drag.image.width, 501);
    ASSERT_EQ(drag.image.height, 502);
    size_t differences = 0;
    for (int32 y = 0; y < drag.image.height; y++) {
        for (int32 x = 0; x < drag.image.width; x++) {
            const uint32 expected = 0x7f000000u | canvas[size_t(y) * 501 + x];
            differences += drag.image.Pixel(x, y) != expected;
        }
    }
    EXPECT_EQ(differences, 0u);
    // The curve is there: the picture is not the plain background.
    EXPECT_GT(std::count(canvas.begin(), canvas.end(), 0xff0000u), 100);

    const BMessage& message = drag.message;
    EXPECT_EQ(message.what, B_SIMPLE_DATA);
    int32 action = 0;
    EXPECT_EQ(message.FindInt32("be:actions", &action), B_OK);
    EXPECT_EQ(uint32(action), B_COPY_TARGET);
    EXPECT_NE(message.FindInt32("be:actions", 1, &action), B_OK) << "copy to target is the only action";
    const char* text = nullptr;
    ASSERT_EQ(message.FindString("be:filetypes", &text), B_OK);
    EXPECT_STREQ(text, "application/octet-stream");
    ASSERT_EQ(message.FindString("be:types", &text), B_OK);
    EXPECT_STREQ(text, "application/octet-stream");
    ASSERT_EQ(message.FindString("be:clip_name", &text), B_OK);
    EXPECT_STREQ(text, "Gyrelle Bitmap");
    EXPECT_FALSE(message.HasRef("refs"));

    person.mouse.Up();
    ASSERT_TRUE(person.WaitIdle());
}

struct PeerCase
{
    const char* peerName; // "" answers with the drag's clip name
    const char* fileName;
};

class FolderPeerDropTest : public DragAndDropTest, public testing::WithParamInterface<PeerCase>
{
};

TEST_P(FolderPeerDropTest, WritesTheCanvasPictureAsTgaUnderTheAnsweredName)
{
    DrawSmallCurve();
    AddPeer(GetParam().peerName);
    PressAndHold(BPoint(250, 250));
    DragTo(BPoint(950, 300));
    EXPECT_EQ(Screen().FolderPeerDrops(peerId), 1);

    // The target hears 'S' once the canvas has written the file.
    EXPECT_EQ(Answers(1), "S");
    const std::string path = folder / GetParam().fileName;
    EXPECT_EQ(Entries(folder.Path()), std::set<std::string> {GetParam().fileName});
    // Truevision TGA: no colour map, uncompressed (2) or run-length (10) true colour.
    const std::string bytes = Contents(path);
    ASSERT_GT(bytes.size(), 18u);
    EXPECT_EQ(bytes[1], 0);
    EXPECT_TRUE(bytes[2] == 2 || bytes[2] == 10) << int(bytes[2]);
    ExpectCanvasPicture(path);
    harness::AlertDriver alerts;
    EXPECT_TRUE(alerts.OpenAlerts().empty());
}

INSTANTIATE_TEST_SUITE_P(Names, FolderPeerDropTest,
    testing::Values(PeerCase {"", "Gyrelle Bitmap.tga"}, PeerCase {"curve.tga", "curve.tga"}));

// A direct save the canvas does not carry out is answered 'E' as soon as it is done with the
// request, and leaves nothing behind.
TEST_F(DragAndDropTest, ADirectSaveTheCanvasRefusesOrCannotWriteIsAnsweredE)
{
    struct Case
    {
        const char* label;
        std::string directory;
        const char* name;
    };
    const Case cases[] = {
        {"a name with a slash", folder.Path(), "a/b.tga"},
        {"a name that climbs out", folder.Path(), "../x.tga"},
        {"a missing folder", folder / "missing", ""},
        {"a folder nobody can write in", "/proc/self", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        AddPeer(FolderPeer {BRect(), c.directory, c.name});
        DropOnPeer();
        EXPECT_EQ(Answers(1), "E");
        EXPECT_TRUE(Entries(folder.Path()).empty());
        EXPECT_FALSE(fs::exists(fs::path(c.directory) / "Gyrelle Bitmap.tga"));
        harness::AlertDriver alerts;
        EXPECT_TRUE(alerts.OpenAlerts().empty());
        Screen().RemoveFolderPeer(peerId);
        peerId = 0;
    }
}

// A name taken by a pipe or a folder is refused, and what stands there stays as it was.
TEST_F(DragAndDropTest, ANameThatIsNoRegularFileIsRefusedAndLeftAlone)
{
    ASSERT_EQ(mkfifo((folder / "pipe.tga").c_str(), 0600), 0);
    fs::create_directories(folder / "folder.tga");
    for (const char* name : {"pipe.tga", "folder.tga"}) {
        SCOPED_TRACE(name);
        AddPeer(name);
        DropOnPeer();
        EXPECT_EQ(Answers(1), "E");
        Screen().RemoveFolderPeer(peerId);
        peerId = 0;
    }
    EXPECT_EQ(Entries(folder.Path()), (std::set<std::string> {"folder.tga", "pipe.tga"}));
    EXPECT_TRUE(fs::is_fifo(folder / "pipe.tga"));
    EXPECT_TRUE(fs::is_empty(folder / "folder.tga"));
}

// A target that asks again in the same drop is refused: one drop writes one file.
TEST_F(DragAndDropTest, OneDropSavesOneFile)
{
    FolderPeer peer {BRect(), folder.Path(), ""};
    peer.saveRequests = 3;
    AddPeer(peer);
    DropOnPeer();
    std::string answers = Answers(3);
    std::sort(answers.begin(), answers.end());
    EXPECT_EQ(answers, "EES");
    EXPECT_EQ(Entries(folder.Path()), std::set<std::string> {"Gyrelle Bitmap.tga"});
    ExpectCanvasPicture(folder / "Gyrelle Bitmap.tga");
}

// A target that copies the file named in a list asks for it while the pointer moves over it,
// and again on the drop: the canvas writes it once, on the first request, into a private
// folder, which stays after the drop (some targets copy later) and goes at the next drag.
TEST_F(DragAndDropTest, AListTargetGetsOneFileWrittenOnceInAPrivateFolder)
{
    DrawSmallCurve();
    CopyTargetCount writes;
    Locked([&] { window->Drawing->AddFilter(&writes); });
    FolderPeer peer {BRect(), folder.Path(), ""};
    peer.road = FolderPeer::Road::List;
    AddPeer(peer);
    DropOnPeer();
    ASSERT_TRUE(harness::Idle::WaitFor([&] { return fs::exists(folder / "Gyrelle Bitmap.tga"); }));
    ASSERT_TRUE(person.WaitIdle());
    Locked([&] { window->Drawing->RemoveFilter(&writes); });

    const std::string answers = Screen().FolderPeerAnswers(peerId);
    EXPECT_GE(answers.size(), 2u) << "asked during the motion and on the drop";
    EXPECT_EQ(answers, std::string(answers.size(), 'F'));
    EXPECT_EQ(Locked([&] { return writes.count; }), 1);
    const std::vector<std::string> files = Screen().FolderPeerFiles(peerId);
    ASSERT_FALSE(files.empty());
    EXPECT_EQ(std::count(files.begin(), files.end(), files.front()), long(files.size()));
    const fs::path file = files.front();
    EXPECT_EQ(file.filename(), "Gyrelle Bitmap.tga");
    EXPECT_EQ(file.parent_path().parent_path(), fs::temp_directory_path());
    EXPECT_EQ(fs::status(file.parent_path()).permissions(), fs::perms::owner_all);
    ExpectCanvasPicture(file.string());
    ExpectCanvasPicture(folder / "Gyrelle Bitmap.tga");

    PressAndHold(BPoint(100, 100));
    ASSERT_TRUE(harness::Idle::WaitFor([&] { return Screen().LastDrag().active; }));
    EXPECT_FALSE(fs::exists(file.parent_path())) << "the next drag removes the last one's file";
    person.mouse.Up();
    ASSERT_TRUE(person.WaitIdle());
}

// A target that moved the file asks for it to be deleted (DELETE): it goes, and the copy stays.
TEST_F(DragAndDropTest, ATargetThatMovedTheFileHasItRemoved)
{
    FolderPeer peer {BRect(), folder.Path(), ""};
    peer.road = FolderPeer::Road::List;
    peer.movesFile = true;
    AddPeer(peer);
    DropOnPeer();
    ASSERT_TRUE(harness::Idle::WaitFor([&] { return fs::exists(folder / "Gyrelle Bitmap.tga"); }));
    ASSERT_TRUE(person.WaitIdle());
    const std::vector<std::string> files = Screen().FolderPeerFiles(peerId);
    ASSERT_FALSE(files.empty());
    EXPECT_FALSE(fs::exists(files.front()));
    ExpectCanvasPicture(folder / "Gyrelle Bitmap.tga");
}

TEST_F(DragAndDropTest, ReplyWithoutAPlainNameInAnExistingFolderWritesNothing)
{
    // The reply names the inner folder; the outer one and a sub-folder show any escape.
    const std::string inner = folder / "inner";
    fs::create_directories(inner + "/a");
    std::ofstream(folder / "plain-file") << "not a folder";
    const entry_ref innerRef(folder.Path(), "inner");

    struct Case
    {
        const char* label;
        bool withDirectory;
        entry_ref directory;
        bool withName;
        const char* name;
    };
    const Case cases[] = {
        {"no directory", false, {}, true, "x.tga"},
        {"no name", true, innerRef, false, ""},
        {"parent", true, innerRef, true, "../x"},
        {"sub-folder", true, innerRef, true, "a/b"},
        {"empty", true, innerRef, true, ""},
        {"dot", true, innerRef, true, "."},
        {"dot dot", true, innerRef, true, ".."},
        {"a name with a slash at the end", true, innerRef, true, "x/"},
        {"missing folder", true, entry_ref(inner, "missing"), true, "x.tga"},
        {"folder that is a file", true, entry_ref(folder.Path(), "plain-file"), true, "x.tga"},
        {"an existing folder as the name", true, innerRef, true, "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        BMessage reply(B_COPY_TARGET);
        if (c.withDirectory)
            reply.AddRef("directory", &c.directory);
        if (c.withName)
            reply.AddString("name", c.name);
        Reply(&reply);
        EXPECT_EQ(Entries(folder.Path()), (std::set<std::string> {"inner", "plain-file"}));
        EXPECT_EQ(Entries(inner), std::set<std::string> {"a"});
        EXPECT_TRUE(Entries(inner + "/a").empty());
        EXPECT_EQ(Contents(folder / "plain-file"), "not a folder");
        harness::AlertDriver alerts;
        EXPECT_TRUE(alerts.OpenAlerts().empty());
    }

    // The same reply with a plain name does write: the cases above failed only by their flaw.
    BMessage good(B_COPY_TARGET);
    good.AddRef("directory", &innerRef);
    good.AddString("name", "x.tga");
    Reply(&good);
    ExpectCanvasPicture(inner + "/x.tga");
}

TEST_F(DragAndDropTest, ReplyReplacesAnExistingFileWhole)
{
    DrawSmallCurve();
    const std::string fresh = folder / "fresh";
    const std::string old = folder / "old";
    fs::create_directories(fresh);
    fs::create_directories(old);
    // Far longer than any picture of the canvas, so that a leftover tail would show.
    std::ofstream(old + "/picture.tga", std::ios::binary) << std::string(8 << 20, 'Z');

    for (const std::string& target : {fresh, old}) {
        BMessage reply(B_COPY_TARGET);
        const entry_ref ref(folder.Path(), fs::path(target).filename().string());
        reply.AddRef("directory", &ref);
        reply.AddString("name", "picture.tga");
        Reply(&reply);
    }
    const std::string written = Contents(old + "/picture.tga");
    EXPECT_EQ(written.find("ZZZZ"), std::string::npos);
    EXPECT_TRUE(written == Contents(fresh + "/picture.tga"))
        << "sizes " << written.size() << " and " << Contents(fresh + "/picture.tga").size();
    EXPECT_EQ(Entries(old), std::set<std::string> {"picture.tga"});
    ExpectCanvasPicture(old + "/picture.tga");
}

} // namespace
