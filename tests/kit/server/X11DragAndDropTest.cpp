// Drag and drop between the X11 backend and other programs, through the display server:
// files dropped by another program's XDND source, and a direct save into another program's
// folder window. The other programs are the protocol peers of the XDND engine's own tests.
#include "HeadlessFixture.h"

#include "x11/X11Backend.h"

#include "PeerAtoms.h"
#include "PeerSource.h"
#include "PeerTarget.h"
#include "TestLoop.h"
#include "WindowProperty.h"
#include "XSession.h"

#include <AppDefs.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

class X11DragAndDropTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fSession.IsUp());
        fServer = std::make_unique<DisplayServer>(std::make_unique<server::X11Backend>(fSession.Display()));
        ASSERT_EQ(fServer->InitCheck(), B_OK);
        fPeerDisplay = XOpenDisplay(fSession.Display().c_str());
        ASSERT_NE(fPeerDisplay, nullptr);
        fAtoms = std::make_unique<PeerAtoms>(fPeerDisplay);
        fLog = MessageLog::Start("drop window");
        fReplyLog = MessageLog::Start("drag replies");
        fFolder = std::filesystem::temp_directory_path() / ("gyrelle-server-dnd-" + std::to_string(getpid()));
        std::filesystem::create_directories(fFolder);

        WindowParams params;
        params.frame = BRect(100, 100, 299, 299);
        params.title = "Gyrelle drop window";
        params.target = fLog->Messenger();
        fWindowId = fServer->CreateWindow(params);
        fServer->ShowWindow(fWindowId);
        fServer->Sync();
        std::string found;
        ASSERT_TRUE(e2e::WaitUntil([&] { return !(found = fSession.FindWindow(params.title)).empty(); }));
        fWindow = Window(std::stoul(found));
    }

    void TearDown() override
    {
        fServer.reset();
        fTarget.reset();
        fSource.reset();
        fAtoms.reset();
        if (fPeerDisplay != nullptr)
            XCloseDisplay(fPeerDisplay);
        // A set-up that failed early leaves the logs and the folder unmade.
        for (MessageLog* log : {fLog, fReplyLog}) {
            if (log != nullptr)
                log->Stop();
        }
        if (!fFolder.empty())
            std::filesystem::remove_all(fFolder);
    }

    std::string Xdotool(const std::string& arguments) { return fSession.X("xdotool " + arguments); }

    e2e::XSession fSession;
    std::unique_ptr<DisplayServer> fServer;
    Display* fPeerDisplay = nullptr;
    std::unique_ptr<PeerAtoms> fAtoms;
    std::unique_ptr<PeerSource> fSource;
    std::unique_ptr<PeerTarget> fTarget;
    TestLoop fLoop;
    MessageLog* fLog = nullptr;
    MessageLog* fReplyLog = nullptr;
    std::filesystem::path fFolder;
    uint32 fWindowId = 0;
    Window fWindow = 0;
};

TEST_F(X11DragAndDropTest, FilesDroppedByAnotherProgramArriveAsRefsAtTheDropPoint)
{
    fSource = std::make_unique<PeerSource>(fPeerDisplay, *fAtoms);
    fLoop.Add(fPeerDisplay, [this](XEvent& event) { fSource->Handle(event); });
    fSource->Offer({"text/uri-list"},
        "file:///tmp/a%20b.png\r\n# a comment\r\nhttp://example.org/c.png\r\nfile:///etc/hosts\r\n");
    fSource->Enter(fWindow);
    fSource->Position(fWindow, 150, 130);
    ASSERT_TRUE(fLoop.RunUntil([&] { return !fSource->statuses.empty(); }));
    EXPECT_TRUE(fSource->statuses.back().flag);
    fSource->Drop(fWindow);
    ASSERT_TRUE(fLoop.RunUntil([&] { return fSource->finished.has_value(); }));
    EXPECT_TRUE(fSource->finished->flag);

    std::optional<BMessage> drop = fLog->WaitFor(B_SIMPLE_DATA);
    ASSERT_TRUE(drop.has_value());
    EXPECT_TRUE(drop->WasDropped());
    EXPECT_TRUE(drop->IsSourceRemote());
    EXPECT_EQ(PointOf(*drop, "where"), BPoint(50, 30));
    EXPECT_EQ(drop->DropPoint(), BPoint(150, 130));
    entry_ref first, second, none;
    EXPECT_EQ(drop->FindRef("refs", 0, &first), B_OK);
    EXPECT_EQ(drop->FindRef("refs", 1, &second), B_OK);
    EXPECT_NE(drop->FindRef("refs", 2, &none), B_OK);
    EXPECT_EQ(first, entry_ref("/tmp", "a b.png"));
    EXPECT_EQ(second, entry_ref("/etc", "hosts"));
}

class X11DirectSaveTest : public X11DragAndDropTest, public ::testing::WithParamInterface<bool>
{
};

// The program's half of a direct save is the reply handler writing the file; the server
// answers the folder window 'S' once the handler has written it, 'E' as soon as the handler is
// done without writing it: a file that another process puts there later counts for nothing.
TEST_P(X11DirectSaveTest, DirectSaveAsksTheReplyHandlerAndAnswersTheTargetByWhatItDid)
{
    const bool write = GetParam();
    const std::filesystem::path chosen = fFolder / "chosen.tga";
    fReplyLog->SetHandler([&](const BMessage& message) {
        // Written as the program saves: a temporary file renamed into place.
        if (message.what == B_COPY_TARGET && write) {
            const std::filesystem::path temporary = fFolder / ".chosen.tga.partial";
            std::ofstream(temporary) << "picture";
            std::filesystem::rename(temporary, chosen);
        }
    });
    fTarget = std::make_unique<PeerTarget>(fPeerDisplay, *fAtoms, 600, 100, 300, 300);
    fTarget->saveUrl = "file://" + (fFolder / "chosen.tga").string();
    fLoop.Add(fPeerDisplay, [this](XEvent& event) { fTarget->Handle(event); });
    fLoop.Settle();

    Xdotool("mousemove 150 150 mousedown 1");
    ASSERT_TRUE(fLog->WaitFor(B_MOUSE_DOWN).has_value());
    DragParams drag;
    drag.message = BMessage(B_SIMPLE_DATA);
    drag.message.AddInt32("be:actions", int32(B_COPY_TARGET));
    drag.message.AddString("be:clip_name", "curve");
    drag.width = drag.height = 16;
    drag.bits.assign(16 * 16 * 4, 0x7f);
    drag.offset = BPoint(8, 8);
    drag.blendAlpha = true;
    drag.sourceWindow = fWindowId;
    drag.replyTo = fReplyLog->Messenger();
    fServer->StartDrag(std::move(drag));
    fServer->Sync();
    for (int x = 200; x <= 700; x += 100) {
        Xdotool("mousemove " + std::to_string(x) + " 200");
        fLoop.RunUntil([] { return false; }, std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(fLoop.RunUntil([&] { return fTarget->positions > 0; }));
    EXPECT_EQ(fTarget->enterTypes, (std::vector<Atom> {fAtoms->directSave, fAtoms->uriList}));
    // The proposed name is the clip name with the extension of what is written, ending in NUL.
    EXPECT_EQ(server::ReadBytesProperty(fPeerDisplay, fTarget->source, fAtoms->directSave, 256, false, None),
        std::optional<std::string>(std::string("curve.tga", sizeof("curve.tga"))));
    Xdotool("mouseup 1");

    std::optional<BMessage> request;
    ASSERT_TRUE(fLoop.RunUntil([&] {
        const std::vector<BMessage> requests = fReplyLog->Messages(B_COPY_TARGET);
        if (!requests.empty())
            request = requests.front();
        return request.has_value();
    }));
    entry_ref directory;
    ASSERT_EQ(request->FindRef("directory", &directory), B_OK);
    EXPECT_EQ(directory, entry_ref(fFolder.parent_path().string(), fFolder.filename().string()));
    EXPECT_EQ(StringOf(*request, "name"), "chosen.tga");

    if (!write)
        std::ofstream(chosen) << "another program's";
    const auto asked = std::chrono::steady_clock::now();
    ASSERT_TRUE(fLoop.RunUntil([&] { return fTarget->reply.has_value(); }, std::chrono::seconds(30)));
    EXPECT_EQ(*fTarget->reply, write ? "S" : "E");
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(2))
        << "the answer was not at once";
    // Nothing of ours was under the drop.
    fServer->Sync();
    EXPECT_TRUE(fLog->Messages(B_SIMPLE_DATA).empty());
}

INSTANTIATE_TEST_SUITE_P(WrittenOrNot, X11DirectSaveTest, ::testing::Values(true, false),
    [](const auto& info) { return info.param ? "Written" : "NeverWritten"; });

} // namespace
