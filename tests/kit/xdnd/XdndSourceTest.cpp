// The engine as a drag source, against PeerTarget playing the file managers' part.
#include "XdndFixture.h"

#include <X11/Xatom.h>

#include <fstream>
#include <sstream>

using server::DragResult;
using server::XdndDragParams;

namespace {

// A file that is missing or can't be opened gives an empty string and no exception, so a
// comparison with the expected contents simply fails.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

// A property of `window` as another program sees it: its type and its 8- or 32-bit items.
struct SeenProperty
{
    // Stays None when the window has no such property, which is how the tests check that one was
    // removed.
    Atom type = None;
    std::string bytes;
    // Xlib hands over 32-bit items as an array of long, which is 8 bytes per item on 64-bit Linux,
    // so these can't be read as 32-bit integers.
    std::vector<unsigned long> longs;
};

// Our connection is synchronised first, so that the other program sees what we did.
SeenProperty See(Display* ours, Display* display, Window window, Atom property)
{
    XSync(ours, False);
    SeenProperty seen;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // The length counts 32-bit units, so 4096 reads up to 16384 bytes. Delete is False, so looking
    // at a property leaves it in place for the peer.
    XGetWindowProperty(display, window, property, 0, 4096, False, AnyPropertyType, &seen.type, &format,
        &count, &after, &data);
    // An absent property gives no data, and then both containers stay empty. A property with
    // 16-bit items would be freed without being stored.
    if (data != nullptr) {
        if (format == 8)
            seen.bytes.assign(reinterpret_cast<const char*>(data), count);
        else if (format == 32)
            seen.longs.assign(reinterpret_cast<const unsigned long*>(data),
                reinterpret_cast<const unsigned long*>(data) + count);
        XFree(data);
    }
    return seen;
}

} // namespace

// Each test offers something from fSourceWindow, steers the pointer through the engine's
// DragMotion and DragRelease, and lets fLoop carry the messages between the two connections. It
// then compares two records: what the peer received, and what the engine reported to fCallbacks.
// The pointer is never really moved; the coordinates passed in are root coordinates that have to
// fall inside the peer's window.
class XdndSourceTest : public XdndFixture
{
protected:
    // Moves onto the peer, lets it answer, releases and waits for the end.
    void DragOnto(PeerTarget& peer, int x, int y)
    {
        // The ASSERT macros here return from this helper alone, so after a failure the calling
        // test still runs on to its own checks.
        fEngine->DragMotion(x, y, CurrentTime);
        // Where a test reuses a peer whose count is already above zero, this holds at once, and
        // the Settle below is what gives the new messages time to pass.
        ASSERT_TRUE(fLoop.RunUntil([&] { return peer.positions > 0; }));
        fLoop.Settle();
        // The release comes after the peer's status has had time to arrive. A release before it
        // takes another path, which ReleaseBeforeTheStatusDropsWhenTheStatusComes covers.
        fEngine->DragRelease(CurrentTime);
        // Ended() looks at whether any result is recorded, so a test that drags more than once
        // must clear fCallbacks.results before each call, or this returns before the new drag is
        // over.
        ASSERT_TRUE(fLoop.RunUntil([&] { return Ended(); }));
    }

    std::string SaveUrl(const std::string& leaf) const
    {
        return "file://" + Hostname() + fFolderString + "/" + leaf;
    }

    void SetUp() override
    {
        XdndFixture::SetUp();
        fFolderString = Folder().string();
        // With an empty folder, SaveUrl("a.tga") would name a file in the root directory.
        ASSERT_FALSE(fFolderString.empty());
    }

    // A copy of Folder() as text, since SaveUrl is const and can't call Folder(), which is not.
    std::string fFolderString;
};

TEST_F(XdndSourceTest, DirectSaveWritesTheFileWhereTheTargetSaysAndTrustsItsOwnAnswer)
{
    PeerTarget& peer = AddPeerTarget(100, 100, 300, 200);
    peer.saveUrl = SaveUrl("my%20picture.tga");
    peer.reportSuccess = false; // as Caja and Nemo do after an 'S'
    ASSERT_TRUE(BeginSave("picture.tga"));

    // The offer is already on the source window before the first motion, so a target can read the
    // proposed name at any time during the drag.
    const SeenProperty proposed = See(fOurs, fTheirs, fSourceWindow, fAtoms->directSave);
    EXPECT_EQ(proposed.type, fAtoms->textPlain);
    // With its terminating NUL, which pcmanfm reads as a C string.
    EXPECT_EQ(proposed.bytes, std::string("picture.tga", sizeof("picture.tga")));
    // The order counts: direct save stands before the list, and the peer must see the same order
    // in the enter message below.
    EXPECT_EQ(See(fOurs, fTheirs, fSourceWindow, fAtoms->typeList).longs,
        (std::vector<unsigned long> {fAtoms->directSave, fAtoms->uriList}));
    EXPECT_EQ(XGetSelectionOwner(fOurs, fAtoms->selection), fSourceWindow);

    DragOnto(peer, 200, 150);

    EXPECT_EQ(peer.enters, 1);
    EXPECT_EQ(peer.enterVersion, 5);
    EXPECT_EQ(peer.enterTypes, (std::vector<Atom> {fAtoms->directSave, fAtoms->uriList}));
    ASSERT_FALSE(peer.points.empty());
    // Positions carry root coordinates: the peer's window starts at (100, 100), yet it is told
    // (200, 150) and not (100, 50).
    EXPECT_EQ(peer.points[0], std::make_pair(200, 150));
    for (Atom action : peer.actions)
        EXPECT_EQ(action, fAtoms->actionCopy);
    EXPECT_EQ(peer.drops, 1);
    ASSERT_EQ(fCallbacks.saves.size(), 1u);
    EXPECT_EQ(fCallbacks.saves[0].folder, fFolderString);
    // The target's choice wins over the proposed "picture.tga", and the program gets it decoded
    // and split from its folder.
    EXPECT_EQ(fCallbacks.saves[0].name, "my picture.tga");
    EXPECT_EQ(peer.reply, std::optional<std::string>("S"));
    // Delivered although the peer reported failure: once 'S' was sent, the engine goes by its own
    // knowledge that the file was written.
    EXPECT_EQ(fCallbacks.results, std::vector<DragResult> {DragResult::Delivered});
    EXPECT_EQ(ReadFile(Folder() / "my picture.tga"), "picture");
    // The drag leaves nothing behind on the source window.
    EXPECT_EQ(See(fOurs, fTheirs, fSourceWindow, fAtoms->directSave).type, Atom(None));
    EXPECT_EQ(See(fOurs, fTheirs, fSourceWindow, fAtoms->typeList).type, Atom(None));
    EXPECT_EQ(XGetSelectionOwner(fOurs, fAtoms->selection), Window(None));
}

TEST_F(XdndSourceTest, TakesTheUrlsFileManagersWrite)
{
    // The same folder in three spellings: this machine's name as host, an empty host and
    // localhost. The NUL is appended as a string of its own because a literal would end at it.
    const std::string urls[] = {
        SaveUrl("with-host.tga"), // Thunar, Caja, Nemo
        "file://" + fFolderString + "/no-host.tga" + std::string(1, '\0'), // pcmanfm, with its NUL
        "file://localhost" + fFolderString + "/localhost.tga",
    };
    const std::string names[] = {"with-host.tga", "no-host.tga", "localhost.tga"};
    PeerTarget& peer = AddPeerTarget(100, 100, 300, 200);
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(names[i]);
        peer.saveUrl = urls[i];
        // DragOnto waits for a result, so the one from the previous pass has to go first. The peer
        // and the engine stay the same for all three drags.
        fCallbacks.results.clear();
        ASSERT_TRUE(BeginSave("proposed.tga"));
        DragOnto(peer, 200, 150);
        EXPECT_EQ(peer.reply, std::optional<std::string>("S"));
        EXPECT_EQ(fCallbacks.results, std::vector<DragResult> {DragResult::Delivered});
        EXPECT_EQ(ReadFile(Folder() / names[i]), "picture");
    }
}

TEST_F(XdndSourceTest, ReleaseBeforeTheStatusDropsWhenTheStatusComes)
{
    PeerTarget& peer = AddPeerTarget(100, 100, 300, 200);
    peer.saveUrl = SaveUrl("late.tga");
    // The peer counts the position but keeps its status back until SendHeldStatus is called.
    peer.statusMode = PeerTarget::StatusMode::Hold;
    ASSERT_TRUE(BeginSave("late.tga"));
    fEngine->DragMotion(200, 150, CurrentTime);
    ASSERT_TRUE(fLoop.RunUntil([&] { return peer.positions == 1; }));
    fEngine->DragRelease(CurrentTime);
    fLoop.Settle();
    // Without a status the engine can't know whether the drop is welcome, so it sends neither a
    // drop nor a leave and keeps the drag open.
    EXPECT_EQ(peer.drops, 0);
    EXPECT_EQ(peer.leaves, 0);
    EXPECT_FALSE(Ended());

    peer.SendHeldStatus();
    // The user has already let go, so the accepting status alone has to set off the drop, with no
    // further call into the engine.
    ASSERT_TRUE(fLoop.RunUntil([&] { return Ended(); }));
    EXPECT_EQ(peer.drops, 1);
    EXPECT_EQ(peer.reply, std::optional<std::string>("S"));
    EXPECT_EQ(fCallbacks.results, std::vector<DragResult> {DragResult::Delivered});
    EXPECT_TRUE(std::filesystem::exists(Folder() / "late.tga"));
}

TEST_F(XdndSourceTest, NoNewPositionBeforeTheLastStatusOnlyTheLatestPoint)
{
    PeerTarget& peer = AddPeerTarget(100, 100, 300, 200);
    peer.saveUrl = SaveUrl("moved.tga");
    peer.statusMode = PeerTarget::StatusMode::Hold;
    ASSERT_TRUE(BeginSave("moved.tga"));
    fEngine->DragMotion(150, 150, CurrentTime);
    ASSERT_TRUE(fLoop.RunUntil([&] { return peer.positions == 1; }));
    // Both motions fall in the time when the first status is still owed, so neither may be sent
    // yet.
    fEngine->DragMotion(160, 150, CurrentTime);
    fEngine->DragMotion(170, 155, CurrentTime);
    fLoop.Settle();
    EXPECT_EQ(peer.positions, 1);

    peer.SendHeldStatus();
    ASSERT_TRUE(fLoop.RunUntil([&] { return peer.positions == 2; }));
    // The point (160, 150) was overtaken by (170, 155) and never reaches the peer. A queue of
    // positions would have shown it here.
    EXPECT_EQ(peer.points[1], std::make_pair(170, 155));
    // Released while the second status is awaited: that status decides.
    fEngine->DragRelease(CurrentTime);
    // The release must not send a drop on the strength of the first status, since that one
    // answered an older point.
    fLoop.Settle();
    EXPECT_EQ(peer.positions, 2);
    EXPECT_EQ(peer.drops, 0);
    peer.SendHeldStatus();
    ASSERT_TRUE(fLoop.RunUntil([&] { return Ended(); }));
    EXPECT_EQ(peer.drops, 1);
    EXPECT_EQ(fCallbacks.results, std::vector<DragResult> {DragResult::Delivered});
}

TEST_F(XdndSourceTest, RepliesToPlacesItCannotOrMustNotWrite)
{
    // Stands in the way as a file where "plainfile/a.tga" needs a folder, and is the one entry the
    // count at the end expects. The temporary stream is closed at the end of this statement.
    std::ofstream(Folder() / "plainfile") << "x";
    const std::string host = Hostname();
    // 'F' answers a well-formed URL that leads elsewhere, to another host or by a scheme other
    // than file. 'E' answers the rest: a folder that is missing or is a file, an empty name, names
    // that decode to "..", to one with a slash or to one with a NUL, a query, and text that is no
    // URL at all.
    const struct
    {
        std::string url;
        char answer;
    } cases[] = {
        {"file://elsewhere.example" + fFolderString + "/a.tga", 'F'},
        {"sftp://" + host + fFolderString + "/a.tga", 'F'}, {SaveUrl("missing/a.tga"), 'E'},
        {SaveUrl("plainfile/a.tga"), 'E'}, {SaveUrl(""), 'E'}, {SaveUrl("%2E%2E"), 'E'},
        {SaveUrl("a%2Fb.tga"), 'E'}, {SaveUrl("a%00.tga"), 'E'}, {SaveUrl("a.tga?x"), 'E'},
        {fFolderString + "/a.tga", 'E'}, {"a.tga", 'E'}, // the proposed name, never replaced by a URL
    };
    PeerTarget& peer = AddPeerTarget(100, 100, 300, 200);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        peer.saveUrl = c.url;
        // Clears the last case's letter, so that a drag that gets no answer can't pass with an old
        // one.
        peer.reply.reset();
        fCallbacks.results.clear();
        ASSERT_TRUE(BeginSave("a.tga"));
        DragOnto(peer, 200, 150);
        EXPECT_EQ(peer.reply, std::optional<std::string>(std::string(1, c.answer)));
        EXPECT_EQ(fCallbacks.results, std::vector<DragResult> {DragResult::Failed});
    }
    // The engine turned down every one of these places by itself, before the program was asked to
    // write anything.
    EXPECT_TRUE(fCallbacks.saves.empty());
    // Nothing but "plainfile" is in the folder, so no case left a file or created the missing
    // folder.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(Folder()), std::filesystem::directory_iterator()),
        1);
}

TEST_F(XdndSourceTest, AFileThatCouldNotBeWrittenIsAnsweredWithE)
{
    PeerTarget& peer = AddPeerTarget(100, 100, 300, 200);
    peer.saveUrl = SaveUrl("a.tga");
    // The URL is good and the program is asked, but its write fails. That is why one save is
    // recorded here, where the refused URLs above recorded none.
    fCallbacks.writeFile = false;
    ASSERT_TRUE(BeginSave("a.tga"));
    DragOnto(peer, 200, 150);
    EXPECT_EQ(fCallbacks.saves.size(), 1u);
    EXPECT_EQ(peer.reply, std::optional<std::string>("E"));
    EXPECT_EQ(fCallbacks.results, std::vector<DragResult> {DragResult::Failed});
}

// A target that names another place and asks again (one seen rewriting the property over and
// over made one drag write hundreds of files) gets one file per drop.
TEST_F(XdndSourceTest, OneDropSavesOneFileLaterRequestsAreRefused)
{
    PeerTarget& peer = AddPeerTarget(100, 100, 300, 200);
    // The second request names a different file in the first pass and the same file in the next,
    // so even a repeat of the accepted place is refused.
    for (const char* second : {"again.tga", "first.tga"}) {
        SCOPED_TRACE(second);
        peer.saveUrl = SaveUrl("first.tga");
        peer.secondSaveUrl = SaveUrl(second);
        peer.reply.reset();
        // Both answers are optional values left from the previous pass and must be empty again for
        // the checks below to mean anything.
        peer.secondSaveRefused.reset();
        fCallbacks.saves.clear();
        fCallbacks.results.clear();
        ASSERT_TRUE(BeginSave("first.tga"));
        DragOnto(peer, 200, 150);
        EXPECT_EQ(peer.reply, std::optional<std::string>("S"));
        EXPECT_EQ(peer.secondSaveRefused, std::optional<bool>(true));
        ASSERT_EQ(fCallbacks.saves.size(), 1u);
        EXPECT_EQ(fCallbacks.saves[0].name, "first.tga");
        EXPECT_FALSE(std::filesystem::exists(Folder() / "again.tga"));
    }
}

// The list beside direct save names one file, which the program writes when a target first
// asks for it (GTK file managers ask as soon as the pointer enters) and names again for every
// later request; the targets that take the list copy the file themselves.
TEST_F(XdndSourceTest, TheListOfADirectSaveDragNamesTheFileWrittenOnTheFirstRequest)
{
    PeerTarget& peer = AddPeerTarget(100, 100, 300, 200);
    peer.requestListOnEnter = true;
    // The callback leaves the request open, so the test can check the time in between and then
    // answer through AnswerFile as the program would.
    fCallbacks.answerFiles = false;
    ASSERT_TRUE(BeginSave("Picture One.tga"));
    fEngine->DragMotion(200, 150, CurrentTime);
    ASSERT_TRUE(fLoop.RunUntil([&] { return fCallbacks.fileRequests == 1; }));
    fLoop.Settle();
    EXPECT_FALSE(peer.earlyList.has_value()) << "answered before the file was written";

    EXPECT_TRUE(fEngine->AnswerFile(std::string("/run/user/0/drag/Picture One.tga")));
    // The request was settled by the first answer, so a second is turned down and its path must
    // not show up in the list.
    EXPECT_FALSE(fEngine->AnswerFile(std::string("/elsewhere")));
    const std::string list = "file:///run/user/0/drag/Picture%20One.tga\r\n";
    ASSERT_TRUE(fLoop.RunUntil([&] { return peer.earlyList.has_value(); }));
    EXPECT_EQ(*peer.earlyList, list);

    fLoop.Settle();
    fEngine->DragRelease(CurrentTime);
    ASSERT_TRUE(fLoop.RunUntil([&] { return Ended(); }));
    // No saveUrl is set for this peer, and what it takes at the drop is the list. It gets the same
    // text as on entering, without the program being asked for a file again.
    EXPECT_EQ(peer.reply, std::optional<std::string>(list));
    EXPECT_EQ(fCallbacks.fileRequests, 1);
    EXPECT_TRUE(fCallbacks.saves.empty());
    EXPECT_EQ(fCallbacks.results, std::vector<DragResult> {DragResult::Delivered});
}

// A target that moved the file away (Nautilus, when the action is a move) asks the source to
// delete it.
TEST_F(XdndSourceTest, ADeleteRequestAfterTheListHasTheFileRemoved)
{
    PeerTarget& peer = AddPeerTarget(100, 100, 300, 200);
    peer.requestDelete = true;
    fCallbacks.filePath = "/run/user/0/drag/a.tga";
    ASSERT_TRUE(BeginSave("a.tga"));
    DragOnto(peer, 200, 150);
    EXPECT_EQ(peer.reply, std::optional<std::string>("file:///run/user/0/drag/a.tga\r\n"));
    EXPECT_EQ(peer.deleteAnswered, std::optional<bool>(true));
    // The reply to DELETE is an empty property of type NULL.
    EXPECT_EQ(peer.deleteReplyType, std::optional<std::string>("NULL"));
    // The removal is left to the program: the engine passes the request on through the callback,
    // once, and the test checks that count and not the disk.
    EXPECT_EQ(fCallbacks.deletes, 1);
}

TEST_F(XdndSourceTest, AListFileThatCouldNotBeWrittenIsRefused)
{
    PeerTarget& peer = AddPeerTarget(100, 100, 300, 200);
    peer.requestListOnEnter = true;
    // With no path to give, the callback reports that the file could not be written.
    fCallbacks.filePath.reset();
    ASSERT_TRUE(BeginSave("a.tga"));
    DragOnto(peer, 200, 150);
    // An empty string and not an unset value: the request was answered, with a refusal, so the
    // peer isn't left waiting.
    EXPECT_EQ(peer.earlyList, std::optional<std::string>(""));
    EXPECT_TRUE(peer.replyRefused);
    // The failure is remembered. The peer asks again at the drop and is refused without the
    // program being asked a second time.
    EXPECT_EQ(fCallbacks.fileRequests, 1);
    EXPECT_EQ(fCallbacks.results, std::vector<DragResult> {DragResult::Failed});
}

TEST_F(XdndSourceTest, TheSaveMayBeAnsweredLater)
{
    PeerTarget& peer = AddPeerTarget(100, 100, 300, 200);
    peer.saveUrl = SaveUrl("later.tga");
    fCallbacks.answerSaves = false;
    ASSERT_TRUE(BeginSave("later.tga"));
    fEngine->DragMotion(200, 150, CurrentTime);
    ASSERT_TRUE(fLoop.RunUntil([&] { return peer.positions > 0; }));
    fLoop.Settle();
    fEngine->DragRelease(CurrentTime);
    ASSERT_TRUE(fLoop.RunUntil([&] { return !fCallbacks.saves.empty(); }));
    fLoop.Settle();
    // The peer's request stays open while the program works, and the drag can't end before it is
    // answered.
    EXPECT_FALSE(peer.reply.has_value());
    EXPECT_FALSE(Ended());

    // The test takes the program's part here: the file has to exist before the answer says it
    // does.
    std::ofstream(Folder() / "later.tga") << "later";
    EXPECT_TRUE(fEngine->AnswerDirectSave(true));
    // There is nothing left to answer after the first call, so the second returns false.
    EXPECT_FALSE(fEngine->AnswerDirectSave(true));
    ASSERT_TRUE(fLoop.RunUntil([&] { return Ended(); }));
    EXPECT_EQ(peer.reply, std::optional<std::string>("S"));
    EXPECT_EQ(fCallbacks.results, std::vector<DragResult> {DragResult::Delivered});
}

TEST_F(XdndSourceTest, ATargetThatNeverAnswersEndsTheDragByItself)
{
    server::XdndTimeouts timeouts;
    // The other time-outs keep their defaults. The engine is replaced before BeginSave, since a
    // drag belongs to the engine that began it.
    timeouts.status = std::chrono::seconds(1);
    MakeEngine(timeouts);
    PeerTarget& peer = AddPeerTarget(100, 100, 300, 200);
    peer.statusMode = PeerTarget::StatusMode::Silent;
    ASSERT_TRUE(BeginSave("a.tga"));
    fEngine->DragMotion(200, 150, CurrentTime);
    ASSERT_TRUE(fLoop.RunUntil([&] { return peer.positions == 1; }));
    fEngine->DragRelease(CurrentTime);
    ASSERT_TRUE(fLoop.RunUntil([&] { return Ended(); }));
    fLoop.Settle();
    EXPECT_EQ(fCallbacks.results, std::vector<DragResult> {DragResult::TimedOut});
    // A target that was entered is told of the end even if it never spoke, and since it never
    // accepted, it gets a leave and no drop.
    EXPECT_EQ(peer.leaves, 1);
    EXPECT_EQ(peer.drops, 0);
    EXPECT_FALSE(fEngine->IsDragging());
}

TEST_F(XdndSourceTest, ATargetThatGoesQuietAfterTheDropEndsTheDragByItself)
{
    const struct
    {
        bool requestOnDrop;
        DragResult result;
    } cases[] = {
        // The file was written and 'S' sent: the missing XdndFinished changes nothing.
        {true, DragResult::Delivered},
        // The target took the drop and never asked for the file.
        {false, DragResult::TimedOut},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.requestOnDrop);
        server::XdndTimeouts timeouts;
        timeouts.finish = std::chrono::seconds(1);
        // Each pass gets a new engine and a new peer, so the peer's drop count starts from zero.
        MakeEngine(timeouts);
        fCallbacks.results.clear();
        PeerTarget& peer = AddPeerTarget(100, 100, 300, 200);
        peer.saveUrl = SaveUrl("quiet.tga");
        peer.sendFinished = false;
        peer.requestOnDrop = c.requestOnDrop;
        ASSERT_TRUE(BeginSave("quiet.tga"));
        DragOnto(peer, 200, 150);
        EXPECT_EQ(fCallbacks.results, std::vector<DragResult> {c.result});
        EXPECT_EQ(peer.drops, 1);
    }
}

TEST_F(XdndSourceTest, AnUnansweredSaveIsTold_E_AfterItsTimeOut)
{
    server::XdndTimeouts timeouts;
    timeouts.save = std::chrono::milliseconds(300);
    MakeEngine(timeouts);
    PeerTarget& peer = AddPeerTarget(100, 100, 300, 200);
    peer.saveUrl = SaveUrl("never.tga");
    fCallbacks.answerSaves = false;
    ASSERT_TRUE(BeginSave("never.tga"));
    // The wait inside DragOnto covers the 300 ms after which the engine gives up on the program
    // and answers for it.
    DragOnto(peer, 200, 150);
    EXPECT_EQ(fCallbacks.saves.size(), 1u);
    EXPECT_EQ(peer.reply, std::optional<std::string>("E"));
    EXPECT_EQ(fCallbacks.results, std::vector<DragResult> {DragResult::Failed});
    // An answer that comes after the time-out is too late: the peer already has its 'E', so it
    // can't be turned into a success.
    EXPECT_FALSE(fEngine->AnswerDirectSave(true));
}

TEST_F(XdndSourceTest, ARefusingTargetOrNoTargetIsToldNothingAndRefuses)
{
    PeerTarget& peer = AddPeerTarget(100, 100, 300, 200);
    peer.statusMode = PeerTarget::StatusMode::Refuse;
    ASSERT_TRUE(BeginSave("a.tga"));
    // The peer's status says no, so the release turns into a leave and the drag ends as refused.
    DragOnto(peer, 200, 150);
    fLoop.Settle();
    EXPECT_EQ(peer.leaves, 1);
    EXPECT_EQ(peer.drops, 0);
    EXPECT_EQ(fCallbacks.results, std::vector<DragResult> {DragResult::Refused});

    ASSERT_TRUE(BeginSave("a.tga"));
    // The peer covers x from 100 to 399 and y from 100 to 299, so this point lies over no target.
    // With nobody to wait for, the release ends the drag.
    fEngine->DragMotion(600, 500, CurrentTime);
    fEngine->DragRelease(CurrentTime);
    // The first result is still recorded, so waiting for Ended() would prove nothing. The results
    // are compared as a list of two instead.
    fLoop.Settle();
    EXPECT_EQ(peer.enters, 1);
    EXPECT_EQ(fCallbacks.results, (std::vector<DragResult> {DragResult::Refused, DragResult::Refused}));
}

TEST_F(XdndSourceTest, ChangingTargetsLeavesTheOldOneAndOurOwnWindowsAreNoTarget)
{
    PeerTarget& first = AddPeerTarget(100, 100, 200, 200);
    PeerTarget& second = AddPeerTarget(400, 100, 200, 200);
    const Window own = MakeOwnWindow(700, 100, 100, 100);
    // As a registered drop window it announces itself like any other target, so the engine has to
    // recognise it as its own and pass it over.
    fEngine->AddDropWindow(own);
    ASSERT_TRUE(BeginSave("a.tga"));

    fEngine->DragMotion(150, 150, CurrentTime);
    ASSERT_TRUE(fLoop.RunUntil([&] { return first.positions == 1; }));
    fEngine->DragMotion(450, 150, CurrentTime);
    ASSERT_TRUE(fLoop.RunUntil([&] { return second.positions == 1; }));
    fLoop.Settle();
    EXPECT_EQ(first.leaves, 1);
    EXPECT_EQ(second.enters, 1);
    EXPECT_EQ(second.leaves, 0);

    // This point is inside our own window, which spans x from 700 to 799. The second peer is left
    // just as if the pointer were over nothing.
    fEngine->DragMotion(750, 150, CurrentTime);
    ASSERT_TRUE(fLoop.RunUntil([&] { return second.leaves == 1; }));
    fLoop.Settle();
    EXPECT_EQ(first.enters, 1);
    EXPECT_EQ(second.enters, 1);
    EXPECT_TRUE(fCallbacks.asked.empty());

    fEngine->CancelDrag();
    // Checked without running the loop: the result is reported within CancelDrag itself.
    EXPECT_EQ(fCallbacks.results, std::vector<DragResult> {DragResult::Cancelled});
}

TEST_F(XdndSourceTest, EscapeOverATargetLeavesIt)
{
    PeerTarget& peer = AddPeerTarget(100, 100, 300, 200);
    ASSERT_TRUE(BeginSave("a.tga"));
    fEngine->DragMotion(200, 150, CurrentTime);
    ASSERT_TRUE(fLoop.RunUntil([&] { return peer.positions == 1; }));
    fEngine->CancelDrag();
    ASSERT_TRUE(fLoop.RunUntil([&] { return peer.leaves == 1; }));
    fLoop.Settle();
    EXPECT_EQ(peer.drops, 0);
    EXPECT_EQ(fCallbacks.results, std::vector<DragResult> {DragResult::Cancelled});
}

TEST_F(XdndSourceTest, AProxyReceivesTheMessagesForItsWindow)
{
    PeerTarget& peer = AddPeerTarget(100, 100, 300, 200);
    peer.UseProxy(ProxyConnection());
    peer.saveUrl = SaveUrl("proxied.tga");
    ASSERT_TRUE(BeginSave("proxied.tga"));
    DragOnto(peer, 200, 150);
    // Each enter, position and drop came in through the proxy window. The sum would be larger if
    // any had gone straight to the peer's own window.
    EXPECT_EQ(peer.proxyMessages, peer.enters + peer.positions + peer.drops);
    EXPECT_EQ(peer.enters, 1);
    EXPECT_EQ(peer.drops, 1);
    EXPECT_EQ(peer.reply, std::optional<std::string>("S"));
    EXPECT_EQ(fCallbacks.results, std::vector<DragResult> {DragResult::Delivered});
}

TEST_F(XdndSourceTest, SpeaksTheTargetsVersionFromThreeToFive)
{
    // The spoken version is the lower of the announced one and 5, so 9 becomes 5 and 4 stays 4.
    // Below 3 the window is treated as no target.
    const struct
    {
        long announced;
        int spoken; // 0: not a target
    } cases[] = {{5, 5}, {4, 4}, {3, 3}, {9, 5}, {2, 0}};
    PeerTarget& peer = AddPeerTarget(100, 100, 300, 200);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.announced);
        peer.SetVersion(c.announced);
        // The peer lives through all cases and its count goes on growing, so each case compares
        // with the count before it.
        const int enters = peer.enters;
        ASSERT_TRUE(BeginSave("a.tga"));
        fEngine->DragMotion(200, 150, CurrentTime);
        // Settles and doesn't wait for an enter, because for version 2 none may come.
        fLoop.Settle();
        EXPECT_EQ(peer.enters, enters + (c.spoken > 0 ? 1 : 0));
        if (c.spoken > 0) {
            EXPECT_EQ(peer.enterVersion, c.spoken);
        }
        // The next BeginSave would be refused while this drag is still running.
        fEngine->CancelDrag();
        fLoop.Settle();
    }
}

TEST_F(XdndSourceTest, TheDragImageUnderThePointerIsLookedThrough)
{
    PeerTarget& peer = AddPeerTarget(100, 100, 300, 200);
    XSetWindowAttributes attributes = {};
    attributes.override_redirect = True;
    // Covers x from 150 to 249 and y from 120 to 219, so it lies over the peer at the point (200,
    // 150) used below. Override-redirect keeps a window manager from moving or framing it.
    const Window image = XCreateWindow(fOurs, DefaultRootWindow(fOurs), 150, 120, 100, 100, 0, CopyFromParent,
        InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
    XMapRaised(fOurs, image);
    XSync(fOurs, False);

    // Without being told, the image is just a window of ours that hides the target.
    ASSERT_TRUE(BeginSave("a.tga"));
    fEngine->DragMotion(200, 150, CurrentTime);
    fLoop.Settle();
    EXPECT_EQ(peer.enters, 0);
    fEngine->CancelDrag();

    XdndDragParams params;
    params.source = fSourceWindow;
    // Naming the image in the offer is the one difference from the drag before, and it is what
    // lets the engine look beneath it.
    params.image = image;
    params.saveName = "a.tga";
    ASSERT_TRUE(fEngine->BeginDrag(params, CurrentTime));
    fEngine->DragMotion(200, 150, CurrentTime);
    ASSERT_TRUE(fLoop.RunUntil([&] { return peer.positions == 1; }));
    EXPECT_EQ(peer.enters, 1);
    fEngine->CancelDrag();
}

TEST_F(XdndSourceTest, AnswersRequestsDuringTheMotionAndNamesNoPlaceBeforeTheDrop)
{
    PeerTarget& peer = AddPeerTarget(100, 100, 300, 200);
    peer.saveUrl = SaveUrl("asked.tga");
    peer.requestTargetsOnEnter = true;
    peer.requestSaveOnEnter = true;
    ASSERT_TRUE(BeginSave("asked.tga"));
    fEngine->DragMotion(200, 150, CurrentTime);
    ASSERT_TRUE(fLoop.RunUntil([&] { return peer.targetsReply && peer.earlySaveRefused; }));
    // The answer to TARGETS lists TARGETS itself first, then the offered types in the order of the
    // type list.
    EXPECT_EQ(*peer.targetsReply, (std::vector<Atom> {fAtoms->targets, fAtoms->directSave, fAtoms->uriList}));
    // Direct save has to be refused while the pointer is still moving, as the user has not chosen
    // the place yet. The refusal doesn't spoil the drag: after the release the same request gets
    // its 'S'.
    EXPECT_TRUE(*peer.earlySaveRefused);
    EXPECT_TRUE(fCallbacks.saves.empty());

    fLoop.Settle();
    fEngine->DragRelease(CurrentTime);
    ASSERT_TRUE(fLoop.RunUntil([&] { return Ended(); }));
    EXPECT_EQ(peer.reply, std::optional<std::string>("S"));
    EXPECT_EQ(fCallbacks.results, std::vector<DragResult> {DragResult::Delivered});
}

TEST_F(XdndSourceTest, AUriListDragHandsOverItsListLargeOnesInPieces)
{
    // Each line has 71 bytes plus the digits of its number. Two lines make 144 bytes; 4000 make
    // 284000 + 14890 = 298890, which is past the 262144 where the peer must see the list come in
    // pieces.
    const std::vector<size_t> counts = {2, 4000};
    for (size_t count : counts) {
        SCOPED_TRACE(count);
        fCallbacks.results.clear();
        PeerTarget& peer = AddPeerTarget(100, 100, 300, 200);
        XdndDragParams params;
        params.kind = XdndDragParams::Kind::UriList;
        params.source = fSourceWindow;
        std::string expected;
        for (size_t i = 0; i < count; i++) {
            const std::string leaf = "picture number " + std::to_string(i) + " with a rather long name.tga";
            params.paths.push_back("/tmp/" + leaf);
            expected += "file:///tmp/picture%20number%20" + std::to_string(i)
                + "%20with%20a%20rather%20long%20name.tga\r\n";
        }
        ASSERT_TRUE(fEngine->BeginDrag(params, CurrentTime));
        // A list drag must not offer direct save, since it has no name to propose.
        EXPECT_EQ(See(fOurs, fTheirs, fSourceWindow, fAtoms->typeList).longs,
            std::vector<unsigned long> {fAtoms->uriList});
        DragOnto(peer, 200, 150);
        EXPECT_EQ(peer.enterTypes, std::vector<Atom> {fAtoms->uriList});
        EXPECT_EQ(peer.usedIncr, expected.size() > 256 * 1024);
        EXPECT_EQ(peer.reply, std::optional<std::string>(expected));
        EXPECT_EQ(fCallbacks.results, std::vector<DragResult> {DragResult::Delivered});
    }
}

TEST_F(XdndSourceTest, MalformedOffersStartNoDrag)
{
    // The names are empty, special, hold a slash or a NUL, or have 256 bytes, one more than Linux
    // file systems commonly allow. The NUL case gives its length because the literal would
    // otherwise end after "a". A list is refused when empty, and one relative path spoils it
    // whole.
    const struct
    {
        XdndDragParams::Kind kind;
        std::string name;
        std::vector<std::string> paths;
    } cases[] = {
        {XdndDragParams::Kind::DirectSave, "", {}},
        {XdndDragParams::Kind::DirectSave, ".", {}},
        {XdndDragParams::Kind::DirectSave, "..", {}},
        {XdndDragParams::Kind::DirectSave, "a/b.tga", {}},
        {XdndDragParams::Kind::DirectSave, std::string("a\0b", 3), {}},
        {XdndDragParams::Kind::DirectSave, std::string(256, 'a'), {}},
        {XdndDragParams::Kind::UriList, "", {}},
        {XdndDragParams::Kind::UriList, "", {"/tmp/a.tga", "relative.tga"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        XdndDragParams params;
        params.kind = c.kind;
        params.source = fSourceWindow;
        params.saveName = c.name;
        params.paths = c.paths;
        EXPECT_FALSE(fEngine->BeginDrag(params, CurrentTime));
        EXPECT_FALSE(fEngine->IsDragging());
    }
    XdndDragParams noSource;
    noSource.saveName = "a.tga";
    EXPECT_FALSE(fEngine->BeginDrag(noSource, CurrentTime));

    ASSERT_TRUE(BeginSave("a.tga"));
    // One drag at a time: the second offer is refused and must not touch the first, whose name is
    // still on the source window.
    EXPECT_FALSE(BeginSave("b.tga"));
    EXPECT_EQ(
        See(fOurs, fTheirs, fSourceWindow, fAtoms->directSave).bytes, std::string("a.tga", sizeof("a.tga")));
    fEngine->CancelDrag();
    EXPECT_EQ(fCallbacks.results, std::vector<DragResult> {DragResult::Cancelled});
}
