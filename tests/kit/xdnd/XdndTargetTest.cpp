// The engine as a drop target, against PeerSource playing a file manager that drags files.
#include "XdndFixture.h"

#include <X11/Xatom.h>

// These tests turn the roles round: the peer sends the messages of a drag to fTarget, and the
// engine answers through the loop and hands accepted files to fCallbacks. The window must be
// registered with the engine in use, so a test that calls MakeEngine has to add it again.
class XdndTargetTest : public XdndFixture
{
protected:
    void SetUp() override
    {
        XdndFixture::SetUp();
        fTarget = MakeOwnWindow(100, 100, 300, 200);
        fEngine->AddDropWindow(fTarget);
    }

    // Enters, moves to (rootX, rootY), waits for the status, drops and waits for the finish.
    void DropOnto(PeerSource& peer, int rootX, int rootY)
    {
        // Needs a peer that hasn't dropped before: its statuses and finish are kept, so with a
        // used one both waits would end at once.
        peer.Enter(fTarget);
        peer.Position(fTarget, rootX, rootY);
        ASSERT_TRUE(fLoop.RunUntil([&] { return !peer.statuses.empty(); }));
        // The drop is sent even if the status refused it, so tests can check that the engine still
        // finishes such a drag.
        peer.Drop(fTarget);
        ASSERT_TRUE(fLoop.RunUntil([&] { return peer.finished.has_value(); }));
    }

    Window fTarget = None;
};

TEST_F(XdndTargetTest, AnnouncesVersionFiveAndStopsWhenRemoved)
{
    // The property is set on our connection and read on theirs, so it has to reach the server
    // first.
    XSync(fOurs, False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(
        fTheirs, fTarget, fAtoms->aware, 0, 1, False, AnyPropertyType, &type, &format, &count, &after, &data);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(type, XA_ATOM);
    EXPECT_EQ(count, 1u);
    // The item is a 32-bit one, which Xlib stores in a long.
    EXPECT_EQ(*reinterpret_cast<const unsigned long*>(data), 5u);
    XFree(data);

    fEngine->RemoveDropWindow(fTarget);
    XSync(fOurs, False);
    // The old pointer was freed above and must not be looked at or freed again.
    data = nullptr;
    XGetWindowProperty(
        fTheirs, fTarget, fAtoms->aware, 0, 1, False, AnyPropertyType, &type, &format, &count, &after, &data);
    EXPECT_EQ(type, Atom(None));
    if (data != nullptr)
        XFree(data);
}

TEST_F(XdndTargetTest, TwoDroppedFilesArriveDecodedAtTheWindowsPoint)
{
    PeerSource& peer = AddPeerSource();
    // %C3%A9 is one letter in UTF-8, and its two bytes must come out unchanged. The second URL
    // checks that localhost counts as this machine.
    peer.Offer({"text/uri-list"}, "file:///tmp/a%20b%C3%A9.png\r\nfile://localhost/tmp/c.png\r\n");
    DropOnto(peer, 150, 160);

    ASSERT_EQ(peer.statuses.size(), 1u);
    EXPECT_EQ(peer.statuses[0].from, fTarget);
    EXPECT_TRUE(peer.statuses[0].flag);
    EXPECT_EQ(peer.statuses[0].action, fAtoms->actionCopy);
    ASSERT_EQ(fCallbacks.asked.size(), 1u);
    // The peer sends root coordinates and the program gets the window's own: 150 - 100 = 50 and
    // 160 - 100 = 60.
    EXPECT_EQ(fCallbacks.asked[0].x, 50);
    EXPECT_EQ(fCallbacks.asked[0].y, 60);

    ASSERT_EQ(fCallbacks.drops.size(), 1u);
    EXPECT_EQ(fCallbacks.drops[0].window, fTarget);
    EXPECT_EQ(fCallbacks.drops[0].x, 50);
    EXPECT_EQ(fCallbacks.drops[0].y, 60);
    EXPECT_EQ(fCallbacks.drops[0].paths, (std::vector<std::string> {"/tmp/a b\xc3\xa9.png", "/tmp/c.png"}));
    EXPECT_EQ(peer.finished->from, fTarget);
    EXPECT_TRUE(peer.finished->flag);
    EXPECT_EQ(peer.finished->action, fAtoms->actionCopy);
    // The dropped list does not stay on our window.
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // Atoms are the same for all connections to a server, so the name can be looked up on theirs.
    XGetWindowProperty(fTheirs, fTarget, XInternAtom(fTheirs, "_GYRELLE_XDND_DROP", False), 0, 1, False,
        AnyPropertyType, &type, &format, &count, &after, &data);
    EXPECT_EQ(type, Atom(None));
    if (data != nullptr)
        XFree(data);
}

TEST_F(XdndTargetTest, OnlyLocalFileUrlsAreTaken)
{
    const std::string host = Hostname();
    // Lines may end in CR LF or in LF alone. Other schemes, other hosts, comments, bare paths and
    // broken escapes such as %zz are skipped one by one, so the first list still delivers
    // /tmp/ok.png. The drop fails when no path is left.
    const struct
    {
        std::string list;
        std::vector<std::string> paths; // empty: the drop fails
    } cases[] = {
        {"http://example.com/a.png\r\n# a comment\r\nfile:///tmp/ok.png\r\nfile://otherhost/tmp/no.png\n",
            {"/tmp/ok.png"}},
        {"file://" + host + "/tmp/here.png\nsmb://server/share/x.png\n", {"/tmp/here.png"}},
        {"https://example.com/a.png\r\nfile://otherhost/tmp/b.png\r\n", {}},
        {"file:relative.png\r\n/tmp/bare-path.png\r\nfile:///tmp/bad%zz.png\r\n", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        fCallbacks.drops.clear();
        // A new peer for each list, as DropOnto needs one without an earlier status or finish.
        PeerSource& peer = AddPeerSource();
        peer.Offer({"text/uri-list"}, c.list);
        DropOnto(peer, 150, 160);
        EXPECT_EQ(peer.finished->flag, !c.paths.empty());
        if (c.paths.empty()) {
            EXPECT_TRUE(fCallbacks.drops.empty());
        } else {
            ASSERT_EQ(fCallbacks.drops.size(), 1u);
            EXPECT_EQ(fCallbacks.drops[0].paths, c.paths);
        }
    }
}

TEST_F(XdndTargetTest, AcceptsOnlyWhereFilesAreOfferedAndWelcome)
{
    const struct
    {
        std::vector<std::string> types;
        bool allowed;
        bool accepted;
    } cases[] = {
        {{"text/uri-list"}, true, true},
        {{"text/plain", "UTF8_STRING"}, true, false},
        // More than three types come in XdndTypeList.
        {{"text/plain", "UTF8_STRING", "STRING", "text/x-moz-url", "text/uri-list"}, true, true},
        {{"text/plain", "UTF8_STRING", "STRING", "text/x-moz-url", "TEXT"}, true, false},
        {{"text/uri-list"}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.types.back());
        fCallbacks.allowDrops = c.allowed;
        fCallbacks.drops.clear();
        PeerSource& peer = AddPeerSource();
        peer.Offer(c.types, "file:///tmp/a.png\r\n");
        DropOnto(peer, 150, 160);
        ASSERT_EQ(peer.statuses.size(), 1u);
        EXPECT_EQ(peer.statuses[0].flag, c.accepted);
        EXPECT_EQ(peer.statuses[0].action, c.accepted ? fAtoms->actionCopy : Atom(None));
        // A refused drop is still answered with a finish, its flag unset, so the source doesn't
        // wait in vain.
        EXPECT_EQ(peer.finished->flag, c.accepted);
        EXPECT_EQ(fCallbacks.drops.size(), c.accepted ? 1u : 0u);
        // The data isn't even asked for when the drop was refused.
        EXPECT_EQ(peer.requests, c.accepted ? 1 : 0);
    }
}

TEST_F(XdndTargetTest, LeaveForgetsTheDrag)
{
    PeerSource& peer = AddPeerSource();
    peer.Offer({"text/uri-list"}, "file:///tmp/a.png\r\n");
    peer.Enter(fTarget);
    peer.Position(fTarget, 150, 160);
    ASSERT_TRUE(fLoop.RunUntil([&] { return !peer.statuses.empty(); }));
    peer.Leave(fTarget);
    // The peer has left, so this position belongs to no drag and must bring no second status.
    peer.Position(fTarget, 160, 160);
    fLoop.Settle();
    EXPECT_EQ(peer.statuses.size(), 1u);
    peer.Drop(fTarget);
    ASSERT_TRUE(fLoop.RunUntil([&] { return peer.finished.has_value(); }));
    // A drop without an enter before it fails, but it does get its finish.
    EXPECT_FALSE(peer.finished->flag);
    EXPECT_EQ(peer.requests, 0);
    EXPECT_TRUE(fCallbacks.drops.empty());
}

TEST_F(XdndTargetTest, ADropWhoseDataNeverComesFailsAfterItsTimeOut)
{
    server::XdndTimeouts timeouts;
    timeouts.dropData = std::chrono::milliseconds(300);
    MakeEngine(timeouts);
    // The new engine knows nothing of the window that SetUp registered with the old one.
    fEngine->AddDropWindow(fTarget);
    PeerSource& peer = AddPeerSource();
    peer.Offer({"text/uri-list"}, "file:///tmp/a.png\r\n");
    peer.answerRequests = false;
    DropOnto(peer, 150, 160);
    EXPECT_EQ(peer.requests, 1);
    EXPECT_FALSE(peer.finished->flag);
    EXPECT_TRUE(fCallbacks.drops.empty());
}

TEST_F(XdndTargetTest, ALargeListIsReadWhole)
{
    std::string list;
    std::vector<std::string> paths;
    // Each line has 69 bytes plus the digits of its number, which makes 1035000 + 63890 = 1098890
    // bytes, enough to meet the size check below. Every path has to arrive, in order.
    for (int i = 0; i < 15000; i++) {
        paths.push_back(
            "/home/someone/pictures/holiday/picture-" + std::to_string(i) + "-of-a-long-series.png");
        list += "file://" + paths.back() + "\r\n";
    }
    ASSERT_GT(list.size(), 1000000u);
    PeerSource& peer = AddPeerSource();
    peer.Offer({"text/uri-list"}, list);
    DropOnto(peer, 150, 160);
    EXPECT_TRUE(peer.finished->flag);
    ASSERT_EQ(fCallbacks.drops.size(), 1u);
    EXPECT_EQ(fCallbacks.drops[0].paths, paths);
}

TEST_F(XdndTargetTest, SpeaksWithSourcesOfVersionThreeToFive)
{
    // Version 6 gets no answer, although as a source the engine does speak to a target that
    // announces 9: there it can lower the version itself, while here the peer has already chosen
    // one above the announced 5.
    const struct
    {
        int version;
        bool answered;
    } cases[] = {{5, true}, {4, true}, {3, true}, {6, false}, {2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        PeerSource& peer = AddPeerSource();
        peer.Offer({"text/uri-list"}, "file:///tmp/a.png\r\n");
        peer.Enter(fTarget, c.version);
        peer.Position(fTarget, 150, 160);
        // Settles and doesn't wait for a status, because versions 6 and 2 must get none.
        fLoop.Settle();
        EXPECT_EQ(peer.statuses.size(), c.answered ? 1u : 0u);
        peer.Leave(fTarget);
    }
}
