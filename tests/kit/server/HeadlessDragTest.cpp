// Drag sessions on the headless screen: drops on the program's windows, cancelling, the drag
// image window, and folder peers that answer like a file manager.
#include "HeadlessFixture.h"

#include <AppDefs.h>

#include <filesystem>

namespace {

constexpr uint32 kDragWhat = 'drgt';

// Two windows with a log each: the source covers x 100 to 299 and the target 400 to 599, both y
// 100 to 299. The gap between them and the space to the right are bare desktop. A third log,
// without a window, receives the replies to a drag.
class HeadlessDragTest : public HeadlessFixture
{
protected:
    void SetUp() override
    {
        // The base makes the server that ShowWindow needs, so it goes first.
        HeadlessFixture::SetUp();
        fSource = ShowWindow(BRect(100, 100, 299, 299), WindowKind::Normal, &fSourceLog, "source");
        fTarget = ShowWindow(BRect(400, 100, 599, 299), WindowKind::Normal, &fTargetLog, "target");
        fReplyLog = MessageLog::Start("reply");
        // ShowWindow registers the logs it starts; this one is started by hand and must be added
        // here for TearDown to stop it.
        fLogs.push_back(fReplyLog);
    }

    // Presses in the source window and starts a drag there, as BView::DragMessage does.
    void StartDrag(BMessage message, BPoint press = BPoint(150, 150))
    {
        fScreen->MouseDown(press);
        ASSERT_TRUE(fSourceLog->WaitFor(B_MOUSE_DOWN).has_value());
        DragParams params;
        params.message = std::move(message);
        params.width = 4;
        params.height = 3;
        params.bits.assign(4 * 3 * 4, 0);
        // Each pixel is four bytes with blue first and alpha last. Blue and green stay 0, so read
        // as one number a pixel is 0x7fc80000: alpha 127 is 0x7f and red 200 is 0xc8.
        for (size_t i = 0; i < params.bits.size(); i += 4) {
            params.bits[i + 2] = 200; // red
            params.bits[i + 3] = 127; // half transparent
        }
        // The point of the image that sits under the pointer, so the image's corner lies one pixel
        // left of the pointer and two above it.
        params.offset = BPoint(1, 2);
        params.blendAlpha = true;
        params.sourceWindow = fSource;
        params.replyTo = fReplyLog->Messenger();
        fServer->StartDrag(std::move(params));
    }

    uint32 fSource = 0, fTarget = 0;
    MessageLog* fSourceLog = nullptr;
    MessageLog* fTargetLog = nullptr;
    MessageLog* fReplyLog = nullptr;
};

TEST_F(HeadlessDragTest, DropOnAnotherWindowDeliversTheMessageThereMarkedDropped)
{
    BMessage message(kDragWhat);
    message.AddString("payload", "gear");
    StartDrag(message);
    fScreen->MouseMove(BPoint(300, 200));
    fScreen->MouseMove(BPoint(450, 160));

    // While the drag goes on the image follows the pointer, offset included.
    const HeadlessDrag drag = fScreen->LastDrag();
    EXPECT_TRUE(drag.started);
    EXPECT_TRUE(drag.active);
    EXPECT_EQ(drag.offset, BPoint(1, 2));
    EXPECT_EQ(drag.image.Pixel(0, 0), 0x7fc80000u);
    EXPECT_EQ(drag.sourceWindow, fSource);
    bool imageShown = false;
    for (const HeadlessWindow& window : fScreen->Windows()) {
        if (window.kind == WindowKind::DragImage) {
            imageShown = window.visible;
            // The pointer at (450, 160) less the offset (1, 2) gives the corner (449, 158); four
            // by three pixels with inclusive edges end at (452, 160).
            EXPECT_EQ(window.frame, BRect(449, 158, 452, 160));
        }
    }
    EXPECT_TRUE(imageShown);
    // The image is blended by its alpha over what lies below.
    const HeadlessImage shot = fScreen->Screenshot();
    // This pixel lies inside the image. Plain opaque red would mean that the alpha was ignored,
    // yet the screen itself must stay fully opaque.
    const uint32 blended = shot.Pixel(450, 159);
    EXPECT_NE(blended, 0xffc80000u);
    EXPECT_EQ(blended >> 24, 0xffu);

    std::optional<BMessage> hover = fTargetLog->WaitFor(B_MOUSE_MOVED);
    ASSERT_TRUE(hover.has_value());
    EXPECT_TRUE(hover->HasMessage("be:drag_message"));
    // The window's own coordinates: (450, 160) less the target's corner (400, 100).
    EXPECT_EQ(PointOf(*hover, "where"), BPoint(50, 60));

    fScreen->MouseUp(BPoint(460, 170));
    std::optional<BMessage> drop = fTargetLog->WaitFor(kDragWhat);
    ASSERT_TRUE(drop.has_value());
    EXPECT_TRUE(drop->WasDropped());
    BPoint offset;
    // The drop point stays in screen coordinates, while "where" below is relative to the window:
    // (460, 170) less (400, 100) is (60, 70).
    EXPECT_EQ(drop->DropPoint(&offset), BPoint(460, 170));
    EXPECT_EQ(offset, BPoint(1, 2));
    EXPECT_EQ(PointOf(*drop, "where"), BPoint(60, 70));
    EXPECT_EQ(StringOf(*drop, "payload"), "gear");
    // Answers to a dropped message go to the messenger given as replyTo, not to the source window.
    EXPECT_EQ(drop->ReturnAddress(), fReplyLog->Messenger());

    // The source hears the release, and the image is gone.
    ASSERT_TRUE(fSourceLog->WaitFor(B_MOUSE_UP).has_value());
    EXPECT_FALSE(fScreen->LastDrag().active);
    for (const HeadlessWindow& window : fScreen->Windows())
        EXPECT_NE(window.kind, WindowKind::DragImage);
    // That a message did not come can only be checked once all that was under way has arrived,
    // hence the Settle before the log is read.
    Settle(fSourceLog);
    EXPECT_TRUE(fSourceLog->Messages(kDragWhat).empty());
}

TEST_F(HeadlessDragTest, DropBackOnTheSourceWindowGoesToTheSource)
{
    StartDrag(BMessage(kDragWhat));
    fScreen->MouseMove(BPoint(200, 220));
    fScreen->MouseUp(BPoint(200, 220));
    std::optional<BMessage> drop = fSourceLog->WaitFor(kDragWhat);
    ASSERT_TRUE(drop.has_value());
    EXPECT_TRUE(drop->WasDropped());
    // The source window's corner is (100, 100), so the release at (200, 220) is at (100, 120)
    // inside it.
    EXPECT_EQ(PointOf(*drop, "where"), BPoint(100, 120));
}

TEST_F(HeadlessDragTest, EscapeAndDropsOnTheDesktopDeliverNothing)
{
    StartDrag(BMessage(kDragWhat));
    fScreen->MouseMove(BPoint(450, 160));
    // Escape ends the drag while the pointer is over the target. The release that follows must
    // drop nothing, and the key itself must not reach the window either.
    fScreen->KeyDown(std::string(1, char(B_ESCAPE)));
    fScreen->MouseUp(BPoint(450, 160));
    Settle(fTargetLog);
    EXPECT_TRUE(fTargetLog->Messages(kDragWhat).empty());
    EXPECT_TRUE(fTargetLog->Messages(B_KEY_DOWN).empty());
    EXPECT_FALSE(fScreen->LastDrag().active);

    StartDrag(BMessage(kDragWhat));
    // On the 1280 x 800 screen but outside both windows.
    fScreen->MouseMove(BPoint(900, 600));
    fScreen->MouseUp(BPoint(900, 600));
    // The 1 skips the release that the source heard in the first half and waits for the second
    // one.
    ASSERT_TRUE(fSourceLog->WaitFor(B_MOUSE_UP, 1).has_value());
    Settle(fTargetLog);
    Settle(fSourceLog);
    EXPECT_TRUE(fTargetLog->Messages(kDragWhat).empty());
    EXPECT_TRUE(fSourceLog->Messages(kDragWhat).empty());
}

TEST_F(HeadlessDragTest, DragStartedAfterTheReleaseDropsWhereThePointerIs)
{
    fScreen->MouseDown(BPoint(150, 150));
    fScreen->MouseMove(BPoint(500, 200));
    fScreen->MouseUp(BPoint(500, 200));
    // Waiting for the release makes sure that the button is already up when StartDrag is called.
    // No further mouse event follows, so the drop has to come from StartDrag itself.
    ASSERT_TRUE(fSourceLog->WaitFor(B_MOUSE_UP).has_value());
    DragParams params;
    params.message = BMessage(kDragWhat);
    params.sourceWindow = fSource;
    fServer->StartDrag(std::move(params));
    std::optional<BMessage> drop = fTargetLog->WaitFor(kDragWhat);
    ASSERT_TRUE(drop.has_value());
    // The pointer was left at (500, 200), which is (100, 100) inside the target.
    EXPECT_EQ(PointOf(*drop, "where"), BPoint(100, 100));
}

// A folder peer stands for a file manager's window. After a drop it asks for a file, and that
// request reaches the reply messenger as B_COPY_TARGET with a directory and a name. Each case adds
// its own peer and clears up after itself.
TEST_F(HeadlessDragTest, ADirectSavePeerAsksTheReplyMessengerForTheFileOnlyForCopyTargetDrags)
{
    const std::string folder = "/tmp/gyrelle-peer-folder";
    struct Case
    {
        const char* label;
        bool offerCopy;
        const char* peerName;
        std::string name; // expected in the request; "" for no request
    };
    const Case cases[] = {
        {"proposed name", true, "", "curve.tga"},
        {"own name", true, "other.tga", "other.tga"},
        {"no copy offered", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        FolderPeer peer;
        peer.frame = BRect(700, 100, 899, 299);
        peer.directory = folder;
        peer.name = c.peerName;
        const uint32 id = fScreen->AddFolderPeer(peer);
        // The log is shared by the cases; without this, a request left from the case before would
        // satisfy the wait below.
        fReplyLog->Clear();
        BMessage message(B_SIMPLE_DATA);
        message.AddString("be:clip_name", "curve");
        // Moving is offered in every case and copying is added as a second value of the same
        // field, so the last case shows that a move alone brings no request.
        message.AddInt32("be:actions", int32(B_MOVE_TARGET));
        if (c.offerCopy)
            message.AddInt32("be:actions", int32(B_COPY_TARGET));
        StartDrag(message);
        fScreen->MouseMove(BPoint(800, 200));
        fScreen->MouseUp(BPoint(800, 200));
        fServer->Sync();
        // The peer counts the drop even when no copy was offered; only the request for a file is
        // missing then.
        EXPECT_EQ(fScreen->FolderPeerDrops(id), 1);
        if (!c.name.empty()) {
            std::optional<BMessage> request = fReplyLog->WaitFor(B_COPY_TARGET);
            ASSERT_TRUE(request.has_value());
            entry_ref directory;
            EXPECT_EQ(request->FindRef("directory", &directory), B_OK);
            // The peer's directory arrives as a ref, split into the parent folder and the last
            // part of the path.
            EXPECT_EQ(directory, entry_ref("/tmp", "gyrelle-peer-folder"));
            EXPECT_EQ(StringOf(*request, "name"), c.name);
            // The log writes nothing: once it has let the request go, the peer hears 'E'.
            std::string answers;
            // The answer comes from another thread at no known moment, so it is polled every 10
            // ms, for 5 seconds at most.
            for (int i = 0; i < 500 && answers.empty(); i++, snooze(10000))
                answers = fScreen->FolderPeerAnswers(id);
            EXPECT_EQ(answers, "E");
        } else {
            Settle(fReplyLog);
            EXPECT_TRUE(fReplyLog->Messages(B_COPY_TARGET).empty());
            EXPECT_EQ(fScreen->FolderPeerAnswers(id), "");
        }
        // Nothing of ours lay under the drop.
        Settle(fTargetLog);
        EXPECT_TRUE(fTargetLog->Messages(B_SIMPLE_DATA).empty());
        // The next case puts its peer at the same place, so this one has to go first.
        fScreen->RemoveFolderPeer(id);
        // StartDrag waits for a B_MOUSE_DOWN in this log; an old one left here would end that wait
        // too early.
        fSourceLog->Clear();
    }
}

TEST_F(HeadlessDragTest, FilesDroppedByAnotherProgramArriveAsRefs)
{
    fScreen->DropFiles(
        BPoint(450, 120), {"/tmp/first.png", "/home/ann/second file.jpg", "/", "relative.png"});
    std::optional<BMessage> drop = fTargetLog->WaitFor(B_SIMPLE_DATA);
    ASSERT_TRUE(drop.has_value());
    EXPECT_TRUE(drop->WasDropped());
    // Unlike a drag begun by StartDrag, this drop comes from outside the program, and the message
    // says so.
    EXPECT_TRUE(drop->IsSourceRemote());
    EXPECT_EQ(PointOf(*drop, "where"), BPoint(50, 20));
    EXPECT_EQ(drop->DropPoint(), BPoint(450, 120));
    entry_ref ref;
    std::vector<entry_ref> refs;
    // The refs share one field name and are read by index until none is left, so the comparison
    // covers their number and order too.
    for (int32 i = 0; drop->FindRef("refs", i, &ref) == B_OK; i++)
        refs.push_back(ref);
    // Neither the root nor a relative path names a file.
    const std::vector<entry_ref> expected
        = {entry_ref("/tmp", "first.png"), entry_ref("/home/ann", "second file.jpg")};
    EXPECT_EQ(refs, expected);

    // A drop of nothing usable, or on the desktop, delivers nothing.
    fScreen->DropFiles(BPoint(450, 120), {"/"});
    fScreen->DropFiles(BPoint(1000, 700), {"/tmp/first.png"});
    Settle(fTargetLog);
    // The one message is the first drop's; neither of the later two added another.
    EXPECT_EQ(fTargetLog->Messages(B_SIMPLE_DATA).size(), 1u);
}

} // namespace
